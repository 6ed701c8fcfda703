// SPDX-License-Identifier: GPL-3.0-or-later

// "plltuner --import FILE --to LIST" and "plltuner --export LIST --format
// gqrx|chirp --to FILE", run as a user runs them, on a terminal without a
// display: the files they write, what standard error says, the exit status.
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The -1 remains when the program did not end by itself or crashed. It differs from the statuses
// the tests expect: 0 for everything taken, 1 for entries skipped or nothing taken, 2 for a
// conversion refused or failed.
struct ProgramRun {
    int exitCode = -1;
    QStringList err; // the lines of standard error
};

// The macro is a string literal from the build, joined with the rest of the path at compile time.
// The file is read before main() starts, and the expected line numbers and counts in the import
// tests depend on its content.
const QByteArray GqrxFile = readFile(QStringLiteral(PLLTUNER_TEST_DATA "/gqrx/bookmarks.csv"));

// CHIRP gives frequencies in MHz, so 0.153000 stands for 153 kHz. The lines end in CR LF.
const QByteArray ChirpFile =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
    "1,DLF,0.153000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,9.00,,50W,,,,,\r\n"
    "2,AFN,0.873000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,9.00,,50W,,,,,\r\n";

} // namespace

// The program runs as a process of its own, so the tests see it through its arguments, files,
// standard error and exit status. A test writes its files first, calls run(), then compares.
class TestStationTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir; // the files, and the configuration folder
    // For the test's own access to files. The arguments given to the program use bare names
    // instead, which work because run() starts it in this same folder, and which its messages
    // repeat as they were given.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Runs the program as on a terminal without a display: the run would end
    // in Qt's abort if the program opened the window system.
    ProgramRun run(const QStringList &arguments) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a value such as offscreen in the tester's environment would
        // let a window open unnoticed.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        // Keeps the tester's own settings out of the run. The folder is missing unless
        // rememberState() made it, and the program then checks against the design state.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(m_dir->path());
        program.start(QStringLiteral(PLLTUNER_BINARY), arguments);
        ProgramRun result;
        // After 30 seconds the program is killed, and the second wait lets it end before QProcess
        // is destroyed. The result then has exit code -1 and no lines, so a comparison in the test
        // fails instead of the test hanging.
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            return result;
        }
        // After a crash QProcess has no meaningful exit code, so the -1 is left in place.
        if (program.exitStatus() == QProcess::NormalExit) {
            result.exitCode = program.exitCode();
        }
        // Dropping empty parts removes the one after the last newline, so the lists expected by
        // the tests hold just the messages.
        result.err = QString::fromLocal8Bit(program.readAllStandardError())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }

    // Must come before run(). The bytes given are added to the [window] section, so each line in
    // them needs its own newline, as in "chip=2\nifKHz=0\n". The version line before them is
    // needed for the state to be used at all.
    void rememberState(const QByteArray &window) {
        QVERIFY(QDir().mkpath(path(QStringLiteral("config/plltuner"))));
        writeFile(path(QStringLiteral("config/plltuner/plltuner.conf")),
                  "[port]\nsimulate=true\n\n[window]\nversion=1\n" + window);
    }

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void importOfGqrxBookmarks() {
        writeFile(path(QStringLiteral("bookmarks.csv")), GqrxFile);
        const ProgramRun r = run({QStringLiteral("--import"), QStringLiteral("bookmarks.csv"),
                                  QStringLiteral("--to"), QStringLiteral("radiosta.txt")});
        QCOMPARE(
            r.err,
            (QStringList{
                "plltuner: --import: Gqrx bookmarks in bookmarks.csv; each station checked "
                "for the SAA1057 at IF 455 kHz (the design state: none is remembered)",
                "plltuner: --import: bookmarks.csv, line 8: \"FT8 20 m\" skipped: 14074500 Hz "
                "is off the whole-kHz grid",
                "plltuner: --import: bookmarks.csv, line 9: \"FM station\" skipped: receiver "
                "100000 kHz: VCO 100455 kHz does not fit the SAA1057's divider (512 to 32767 "
                "kHz: receiver 57 to 32312 kHz at IF 455)",
                "plltuner: --import: bookmarks.csv, line 10 skipped: 3 fields, a bookmark has 5",
                "plltuner: --import: bookmarks.csv, line 7: the name \"WINS New York, NY\": "
                "its commas became ';'",
                "plltuner: --import: 3 of 6 entries taken, written to radiosta.txt; 3 skipped",
            }));
        // The list is written although three entries were skipped; status 1 tells a script that it
        // is not complete.
        QCOMPARE(r.exitCode, 1);
        // In the list a comma separates the name from the frequency, so one inside a name has to
        // give way. The entries keep their order in the source.
        QCOMPARE(
            readFile(path(QStringLiteral("radiosta.txt"))),
            QByteArray("Deutschlandfunk,153\r\nWINS New York; NY,702\r\nRadio Pacific,6000\r\n"));
    }

    void importOfAChirpFileTakesAll() {
        writeFile(path(QStringLiteral("chirp.csv")), ChirpFile);
        const ProgramRun r = run({QStringLiteral("--import"), QStringLiteral("chirp.csv"),
                                  QStringLiteral("--to"), QStringLiteral("radiosta.txt")});
        QCOMPARE(r.exitCode, 0);
        // Status 0 needs every entry taken. Only the closing line is compared here, the header
        // before it is not.
        QCOMPARE(r.err.last(), QStringLiteral("plltuner: --import: 2 of 2 entries taken, written "
                                              "to radiosta.txt; 0 skipped"));
        QCOMPARE(readFile(path(QStringLiteral("radiosta.txt"))),
                 QByteArray("DLF,153\r\nAFN,873\r\n"));
    }

    // The IF and the chip the window was left with decide what fits;
    // --fresh checks against the design state instead.
    void importChecksForTheRememberedReceiver_data() {
        // The columns are the arguments added to the command line, the end of the header line and
        // the list that must result from the same bookmarks.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QByteArray>("list");
        // At IF 0 the LM7001 does not take the station at 6000 kHz, and the list ends one entry
        // earlier. For the SAA1057 at IF 455 its VCO is 6000 + 455 = 6455 kHz, inside 512 to
        // 32767, so the next row has it.
        QTest::newRow("remembered LM7001 at IF 0")
            << QStringList{} << "for the LM7001 at IF 0 kHz (the remembered state)"
            << QByteArray("Deutschlandfunk,153\r\nWINS New York; NY,702\r\n");
        // The same state is remembered in this row too, so the longer list shows that it was
        // passed over.
        QTest::newRow("--fresh") << QStringList{QStringLiteral("--fresh")}
                                 << "for the SAA1057 at IF 455 kHz (the design state, --fresh)"
                                 << QByteArray("Deutschlandfunk,153\r\nWINS New York; NY,702\r\n"
                                               "Radio Pacific,6000\r\n");
    }

    void importChecksForTheRememberedReceiver() {
        QFETCH(QStringList, extra);
        QFETCH(QString, header);
        QFETCH(QByteArray, list);
        rememberState("chip=2\nifKHz=0\n");
        // Read back before the run, to be compared byte for byte after it.
        const QByteArray settings = readFile(path(QStringLiteral("config/plltuner/plltuner.conf")));
        writeFile(path(QStringLiteral("bookmarks.csv")), GqrxFile);
        const ProgramRun r =
            run(QStringList{QStringLiteral("--import"), QStringLiteral("bookmarks.csv"),
                            QStringLiteral("--to"), QStringLiteral("radiosta.txt")} +
                extra);
        // value(0) gives an empty string if the program said nothing, where first() on an empty
        // list would stop the test program itself.
        QVERIFY2(r.err.value(0).endsWith(header), qPrintable(r.err.join(u'\n')));
        QCOMPARE(readFile(path(QStringLiteral("radiosta.txt"))), list);
        // Both receivers skip some of the bookmarks, so the status is 1 in either row.
        QCOMPARE(r.exitCode, 1);
        // Read, never written.
        QCOMPARE(readFile(path(QStringLiteral("config/plltuner/plltuner.conf"))), settings);
    }

    void importThatCannotBeDone_data() {
        QTest::addColumn<QByteArray>("source"); // empty: none
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("said");
        // The source is named on the command line but not created, and the reason is the system's
        // own wording.
        QTest::newRow("no such file") << QByteArray() << "radiosta.txt"
                                      << "plltuner: --import: bookmarks.csv: No such file or "
                                         "directory";
        // The program's own list format is no source for an import: the kind of file is told from
        // its content, and this content matches neither.
        QTest::newRow("a station list") << QByteArray("Deutschlandfunk,153\r\n") << "radiosta.txt"
                                        << "plltuner: --import: bookmarks.csv is neither Gqrx "
                                           "bookmarks nor a CHIRP CSV file (whose header begins "
                                           "Location,Name,Frequency,)";
        // Here the source is good and the conversion itself works; it is the saving that fails.
        QTest::newRow("target in a missing folder")
            << GqrxFile << "nowhere/radiosta.txt"
            << "plltuner: --import: Cannot save nowhere/radiosta.txt: No such file or directory";
    }

    void importThatCannotBeDone() {
        QFETCH(QByteArray, source);
        QFETCH(QString, target);
        QFETCH(QString, said);
        // An empty source means that the file is not made at all, not that it is made empty.
        if (!source.isEmpty()) {
            writeFile(path(QStringLiteral("bookmarks.csv")), source);
        }
        const ProgramRun r = run({QStringLiteral("--import"), QStringLiteral("bookmarks.csv"),
                                  QStringLiteral("--to"), target});
        // Status 2 means that no conversion came about, in contrast to 1, where one ran but
        // skipped entries.
        QCOMPARE(r.exitCode, 2);
        // The message is looked for among the lines, since a run that fails at saving has already
        // reported on the entries.
        QVERIFY2(r.err.contains(said), qPrintable(r.err.join(u'\n')));
        QVERIFY(!QFile::exists(path(target)));
    }

    // An export imported again gives the same list, byte for byte; the file
    // each replaces is kept beside it with a '~'.
    void exportImportedAgainGivesTheSameList_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("gqrx") << "gqrx";
        QTest::newRow("chirp") << "chirp";
    }

    void exportImportedAgainGivesTheSameList() {
        QFETCH(QString, format);
        // Each line tries something the formats could spoil: a letter of two bytes in UTF-8, a ';'
        // (the separator of Gqrx bookmarks), an empty name, quotes, and a name of 40 characters.
        // 32312 kHz is the highest frequency that fits, as 32312 + 455 = 32767. No name has a
        // comma, as the import would change it and the lists would differ.
        const QByteArray list =
            "Deutschlandfunk,153\r\n\xC3\x96sterreich 1; Wien,1476\r\n,603\r\n"
            "Say \"hi\",9410\r\nRadio Paradise West Indies 50KW Kingstow,32312\r\n";
        writeFile(path(QStringLiteral("radiosta.txt")), list);
        // Both targets exist beforehand, so that each run has a file to replace and keep.
        writeFile(path(QStringLiteral("bookmarks.csv")), "old bookmarks\n");
        writeFile(path(QStringLiteral("again.txt")), "old list\r\n");

        // The target has the same name for both formats, so the import below cannot tell the
        // format from the file name.
        const ProgramRun out = run({QStringLiteral("--export"), QStringLiteral("radiosta.txt"),
                                    QStringLiteral("--format"), format, QStringLiteral("--to"),
                                    QStringLiteral("bookmarks.csv")});
        QCOMPARE(out.err, QStringList{QStringLiteral("plltuner: --export: 5 of 5 lines of "
                                                     "radiosta.txt written to bookmarks.csv as %1; "
                                                     "0 skipped")
                                          .arg(format == QLatin1String("gqrx")
                                                   ? QStringLiteral("Gqrx bookmarks")
                                                   : QStringLiteral("CHIRP CSV"))});
        QCOMPARE(out.exitCode, 0);
        QCOMPARE(readFile(path(QStringLiteral("bookmarks.csv~"))), QByteArray("old bookmarks\n"));

        // No --format is given: the import finds out by itself which of the two it reads.
        const ProgramRun in = run({QStringLiteral("--import"), QStringLiteral("bookmarks.csv"),
                                   QStringLiteral("--to"), QStringLiteral("again.txt")});
        QCOMPARE(in.exitCode, 0);
        QCOMPARE(readFile(path(QStringLiteral("again.txt"))), list);
        // The second run keeps the file it replaces as well, so the "~" is made by import and
        // export alike.
        QCOMPARE(readFile(path(QStringLiteral("again.txt~"))), QByteArray("old list\r\n"));
    }

    void exportSkipsWhatIsNoStation() {
        writeFile(path(QStringLiteral("radiosta.txt")),
                  "AFN,873\r\n,0\r\nRadio B, 700 \r\nDLF,153\r\n");
        const ProgramRun r = run({QStringLiteral("--export"), QStringLiteral("radiosta.txt"),
                                  QStringLiteral("--format"), QStringLiteral("chirp"),
                                  QStringLiteral("--to"), QStringLiteral("out.csv")});
        QCOMPARE(r.err, (QStringList{
                            "plltuner: --export: radiosta.txt, line 2 skipped: an empty memory",
                            "plltuner: --export: radiosta.txt, line 3 skipped: ' 700 ' is not a "
                            "valid integer value",
                            "plltuner: --export: 2 of 4 lines of radiosta.txt written to out.csv "
                            "as CHIRP CSV; 2 skipped",
                        }));
        QCOMPARE(r.exitCode, 1);
        // Splitting a text that ends in a newline leaves an empty last part, hence four parts for
        // three lines.
        const QList<QByteArray> rows = readFile(path(QStringLiteral("out.csv"))).split('\n');
        QCOMPARE(rows.size(), 4); // the header, two rows, the end of the last
        QVERIFY(rows.at(1).startsWith("1,AFN,0.873000,"));
        QVERIFY(rows.at(2).startsWith("2,DLF,0.153000,"));
    }

    // The files of the folder and their bytes; links as what they point to.
    QMap<QString, QByteArray> files() const {
        // A map is sorted by name, so two snapshots compare equal whatever order the folder lists
        // its files in. Folders are left out, and with them the configuration.
        QMap<QString, QByteArray> out;
        // QDir::System also lists links whose target is gone; without it such a link would vanish
        // from the snapshot.
        for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files | QDir::System)) {
            const QFileInfo info(path(name));
            // A link is noted by its target, so a link replaced by a plain file with the same
            // bytes still shows as a change.
            out.insert(name, info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                                              : readFile(path(name)));
        }
        return out;
    }

    // A conversion never writes over the file it reads, however the target
    // names it: a second run would otherwise read its own output and lose
    // the list, the "~" included.
    void aTargetThatIsTheSourceIsRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // The underscore is there because export is a C++ keyword.
        const QString export_ = QStringLiteral("plltuner: --export: ");
        // The places are the source, the target and the word export or import. Both names appear
        // as they were typed, so ./radiosta.txt is not shortened in the message.
        const QString same = QStringLiteral("%1 and %2 are the same file: the %3 would replace "
                                            "what it reads. Name another file after --to.");
        const QStringList toGqrx = {"--format", "gqrx", "--to"};
        QTest::newRow("export onto itself")
            << QStringList{"--export", "radiosta.txt"} + toGqrx + QStringList{"radiosta.txt"}
            << export_ + same.arg("radiosta.txt", "radiosta.txt", "export");
        QTest::newRow("export onto ./itself")
            << QStringList{"--export", "radiosta.txt"} + toGqrx + QStringList{"./radiosta.txt"}
            << export_ + same.arg("radiosta.txt", "./radiosta.txt", "export");
        QTest::newRow("export onto a link to it")
            << QStringList{"--export", "radiosta.txt"} + toGqrx + QStringList{"link.txt"}
            << export_ + same.arg("radiosta.txt", "link.txt", "export");
        // A hard link has a name of its own and no target to follow, so comparing resolved paths
        // would miss it. What tells is that both names lead to the same file.
        QTest::newRow("export onto a hard link to it")
            << QStringList{"--export", "radiosta.txt"} + toGqrx + QStringList{"hard.txt"}
            << export_ + same.arg("radiosta.txt", "hard.txt", "export");
        // The two names are different files here. Saving radiosta.txt would first keep its old
        // content as radiosta.txt~ and so replace the very list being exported.
        QTest::newRow("export of the target's ~")
            << QStringList{"--export", "radiosta.txt~"} + toGqrx + QStringList{"radiosta.txt"}
            << export_ + "radiosta.txt~ is where radiosta.txt keeps the file it replaces: the "
                         "export would replace what it reads. Name another file after --to.";
        QTest::newRow("import onto itself")
            << QStringList{"--import", "bookmarks.csv", "--to", "bookmarks.csv"}
            << "plltuner: --import: " + same.arg("bookmarks.csv", "bookmarks.csv", "import");
    }

    void aTargetThatIsTheSourceIsRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        // The files are the same for each row, whichever of them its arguments name, so the
        // snapshot also covers the files that a row does not touch.
        writeFile(path(QStringLiteral("radiosta.txt")), "Deutschlandfunk,153\r\nAFN,873\r\n");
        writeFile(path(QStringLiteral("radiosta.txt~")), "Older,603\r\n");
        writeFile(path(QStringLiteral("bookmarks.csv")), GqrxFile);
        // The link's target is given as a bare name and is looked up in the folder of the link
        // itself.
        QVERIFY(QFile::link(QStringLiteral("radiosta.txt"), path(QStringLiteral("link.txt"))));
        // QFile::link() makes symbolic links, so the hard link takes the POSIX call, which returns
        // 0 on success.
        QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("radiosta.txt"))).constData(),
                        QFile::encodeName(path(QStringLiteral("hard.txt"))).constData()),
                 0);
        // Taken once both links exist, so that what differs later comes from the run.
        const QMap<QString, QByteArray> before = files();

        const ProgramRun r = run(arguments);
        // One line and nothing else: the refusal comes before any report on entries.
        QCOMPARE(r.err, QStringList{said});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(files(), before);
    }

    // A conversion that takes no station writes nothing: the target and its
    // "~" stay as they were, however often it runs, and the exit status says
    // that something was skipped.
    void aConversionThatTakesNothingWritesNothing_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        // The one entry is off the whole-kHz grid, as 14074500 Hz is 14074.5 kHz, so none is left
        // to write.
        QTest::newRow("import of bookmarks that are all skipped")
            << QByteArray("    14074500; FT8 20 m ; USB ; 3000 ; Untagged\n")
            << QStringList{"--import", "source", "--to", "target"}
            << "plltuner: --import: 0 of 1 entries taken, nothing written: target stays as it "
               "was; 1 skipped";
        // The header alone is enough for the file to count as CHIRP. It has no entries, and the
        // result is treated like one where all were skipped.
        QTest::newRow("import of a CHIRP file without rows")
            << QByteArray("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                          "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,"
                          "RPT1CALL,RPT2CALL,DVCODE\r\n")
            << QStringList{"--import", "source", "--to", "target"}
            << "plltuner: --import: 0 of 0 entries taken, nothing written: target stays as it "
               "was; 0 skipped";
        QTest::newRow("export of empty memories")
            << QByteArray(",0\r\n,0\r\n")
            << QStringList{"--export", "source", "--format", "gqrx", "--to", "target"}
            << "plltuner: --export: 0 of 2 lines of source taken: nothing written, target stays "
               "as it was; 2 skipped";
        // An empty file is accepted as a list of 0 lines; it does not count as a failure with
        // status 2.
        QTest::newRow("export of an empty list")
            << QByteArray()
            << QStringList{"--export", "source", "--format", "chirp", "--to", "target"}
            << "plltuner: --export: 0 of 0 lines of source taken: nothing written, target stays "
               "as it was; 0 skipped";
    }

    void aConversionThatTakesNothingWritesNothing() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        writeFile(path(QStringLiteral("source")), source);
        writeFile(path(QStringLiteral("target")), "the target\n");
        writeFile(path(QStringLiteral("target~")), "its previous version\n");
        const QMap<QString, QByteArray> before = files();
        // Two runs, because a single save would move the target into its "~" and a second one
        // would lose the previous version for good. The snapshot is compared after each.
        for (int run_ = 1; run_ <= 2; ++run_) {
            const ProgramRun r = run(arguments);
            // Reasons for skipped entries may come before, so just the last line is compared. The
            // test for an empty list goes first, as last() needs an element.
            QVERIFY2(!r.err.isEmpty() && r.err.last() == said, qPrintable(r.err.join(u'\n')));
            // The status is 1 in the rows with 0 skipped too: what counts is that nothing was
            // taken.
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(files(), before);
        }
    }

    void commandLinesThatAreRefused_data() {
        // None of the files named in these rows exists. The message is nevertheless about the
        // options, so the command line is checked before a file is opened.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("import without --to")
            << QStringList{"--import", "b.csv"}
            << "plltuner: --import FILE needs --to LIST, the station list to write.";
        QTest::newRow("export without --format")
            << QStringList{"--export", "l.txt", "--to", "b.csv"}
            << "plltuner: --export LIST needs --format gqrx or --format chirp.";
        QTest::newRow("unknown format")
            << QStringList{"--export", "l.txt", "--format", "csv", "--to", "b.csv"}
            << "plltuner: --format: 'csv' is neither gqrx nor chirp";
        QTest::newRow("both") << QStringList{"--import", "b.csv", "--export", "l.txt", "--to", "x"}
                              << "plltuner: --import and --export exclude each other.";
        QTest::newRow("--to alone")
            << QStringList{"--to", "x"} << "plltuner: --to goes with --import or --export.";
        // An extra option is refused and not ignored, even though the rest of the command would do
        // for an import.
        QTest::newRow("format with import")
            << QStringList{"--import", "b.csv", "--format", "gqrx", "--to", "x"}
            << "plltuner: --format goes with --export (an import tells the format by itself).";
        // An empty name after --to is told apart from a missing --to, which the first row covers
        // with another message.
        QTest::newRow("empty target") << QStringList{"--import", "b.csv", "--to", ""}
                                      << "plltuner: --to: the file name is empty";
    }

    void commandLinesThatAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const ProgramRun r = run(arguments);
        // The whole output is compared, so a refusal is one line, without a usage text after it.
        QCOMPARE(r.err, QStringList{said});
        QCOMPARE(r.exitCode, 2);
        // The folder starts without files and must stay so: a refused command leaves no target
        // behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{});
    }
};

// The tests themselves need no display either, as this main creates a QCoreApplication, which is
// enough for QProcess.
QTEST_GUILESS_MAIN(TestStationTransfer)
#include "tst_stationtransfer.moc"
