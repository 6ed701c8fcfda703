// SPDX-License-Identifier: GPL-3.0-or-later

// The channel list file: how a line splits into name and frequency, how file
// bytes become lines, and what the four list buttons do to the listing
// window, the station table, the file name field and the files on disk.
#include "app/Application.h"
#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "bus/FramePlayer.h"
#include "core/Checked.h"
#include "stations/ChannelListFile.h"
#include "stations/StationTable.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/HeldClock.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The blank at the start belongs to the text: tests put the count in front of it. The spelling is
// what the window shows, so correcting it here alone would fail the comparisons.
const QString CountLine = QStringLiteral(" Lines succesful loaded");
// What Edit9 shows once the fixed file has been opened, although the file lies in the test's home
// folder. A store takes the name from Edit9 and maps it back to that same place.
const QString OpenedName = QStringLiteral("c:\\radiosta.txt");

// Lines "<prefix><i>,<base + i>" for i = 1 to count, each ended by CR LF.
QByteArray stationLines(int count, const QByteArray &prefix, int base) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += prefix + QByteArray::number(i) + ',' + QByteArray::number(base + i) + "\r\n";
    }
    return bytes;
}

// The listing window's lines as a user sees them; no-break spaces stay
// (toPlainText() would turn them into blanks).
QStringList listingLines(const QPlainTextEdit *listing) {
    QStringList lines;
    // A document has one block even without text, so an empty window would otherwise count as one
    // empty line. A window showing a single empty line ends here too and gives no lines.
    if (listing->document()->isEmpty()) {
        return lines;
    }
    for (QTextBlock b = listing->document()->begin(); b.isValid(); b = b.next()) {
        lines << b.text();
    }
    return lines;
}

} // namespace

// QObject has to be the first base for moc; WindowFixture brings the window, the home folder and
// the bus. Most tests call the button handlers directly: Button34 shows a file in the listing,
// Button50 loads it into StationTable, Button44 stores the listing's text and Button49 clears the
// listing. With CheckBox1 checked, show and load use the fixed file and a store uses the name in
// Edit9; without it a file dialog opens.
class TestChannelList : public QObject, private WindowFixture {
    Q_OBJECT

  private:
    // The folder the test program was started in. It is taken once, before the first init() moves
    // the process into a scratch home.
    QString m_savedCwd;

    QString home(const QString &name = QString()) const {
        return name.isEmpty() ? m_home->path() : m_home->filePath(name);
    }
    QString fixedFile() const { return home(QStringLiteral("radiosta.txt")); }

    // Load with the fixed file; returns the error text, if any.
    QString loadFixed(const QByteArray &bytes) {
        // The file has to be in place before the handler runs. errorOf() gives back the text of
        // the error the handler raised, or an empty string, so tests compare with QString() for
        // success.
        writeFile(fixedFile(), bytes);
        m_form->CheckBox1->setChecked(true);
        return errorOf([&] { m_form->Button50Click(); });
    }

    // The 50 ms waits the bus saw since the recorder was last cleared. The
    // lines of a list are read without the wait the original took before
    // each: it reached no chip and held the next tuning back.
    int lineWaits() const {
        int n = 0;
        for (const BusEvent &e : m_bus->recorder.events()) {
            if (e.kind == BusEvent::Wait) {
                // A wait of another length gives -1, so it fails the comparison with 0 just as a
                // line wait would.
                if (e.ms != 50) {
                    return -1;
                }
                ++n;
            }
        }
        return n;
    }

  private slots:
    void initTestCase() { m_savedCwd = QDir::currentPath(); }

    void init() {
        // The home folder stands for the "C:\" of the fixed file and the
        // dialogs, and is the current folder as well.
        QVERIFY(openWindow({.scratchHome = true}));
        // Names without a folder in Edit9 are resolved in the current folder; this keeps their
        // files inside the scratch home.
        QDir::setCurrent(m_home->path());
        // A known starting text, so that a test can tell whether a handler has set the field.
        m_form->Edit9->setText(QStringLiteral("Frequenzlisten_Name"));
    }

    void cleanup() {
        // The current folder goes back before the window closes, so the process is not left
        // standing in this test's scratch folder.
        QDir::setCurrent(m_savedCwd);
        closeWindow();
    }

    // --- one line -------------------------------------------------------

    void parseLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("error");
        const QString none;
        const QString name41 = QStringLiteral("Radiotelevisione Italiana RAI Internatio1");
        QTest::newRow("name,freq") << "Station A,702"
                                   << "Station A" << 702 << none;
        // Blanks before the number are passed over, while a blank after it is an error, as a row
        // further down shows.
        QTest::newRow("blank before digits") << "Station B, 711"
                                             << "Station B" << 711 << none;
        // Without a comma the whole line is the frequency and the name stays empty.
        QTest::newRow("no comma") << "603"
                                  << "" << 603 << none;
        QTest::newRow("empty name") << ",828"
                                    << "" << 828 << none;
        // In rows with an error the name and the 0 are fillers: parseLine() compares them just for
        // lines that convert.
        QTest::newRow("unit after digits")
            << "Station C,711 kHz" << none << 0 << "'711 kHz' is not a valid integer value";
        // Blanks on both sides of the name belong to it; nothing is trimmed.
        QTest::newRow("blanks kept in name") << "  Radio Bremen  ,  936"
                                             << "  Radio Bremen  " << 936 << none;
        QTest::newRow("plus sign") << "P,+1010"
                                   << "P" << 1010 << none;
        QTest::newRow("minus sign") << "M, -455"
                                    << "M" << -455 << none;
        QTest::newRow("blank after digits")
            << "T,702 " << none << 0 << "'702 ' is not a valid integer value";
        QTest::newRow("decimal point")
            << "D,70.2" << none << 0 << "'70.2' is not a valid integer value";
        QTest::newRow("letter") << "L,7O2" << none << 0 << "'7O2' is not a valid integer value";
        // The first comma splits the line, so a second one becomes part of the number and makes it
        // fail. A name can therefore hold no comma in this format.
        QTest::newRow("second comma")
            << "A,702,711" << none << 0 << "'702,711' is not a valid integer value";
        QTest::newRow("empty frequency")
            << "Nothing," << none << 0 << "'' is not a valid integer value";
        QTest::newRow("empty line") << "" << none << 0 << "'' is not a valid integer value";
        // A tab is not passed over as a blank is.
        QTest::newRow("tab before digits")
            << "Tab,\t702" << none << 0 << "'\t702' is not a valid integer value";
        QTest::newRow("sign only") << "S,-" << none << 0 << "'-' is not a valid integer value";
        // Both limits of a 32-bit int convert, and a figure one larger is an error and does not
        // wrap round. Parsing knows nothing of what the receiver can tune: -455 passes as well.
        QTest::newRow("largest") << "Max,2147483647"
                                 << "Max" << 2147483647 << none;
        // 2147483648 does not fit an int, so the literal is a long long. The cast gives the value
        // the type of its column, which QTest checks.
        QTest::newRow("smallest") << "Min,-2147483648"
                                  << "Min" << int(-2147483648LL) << none;
        QTest::newRow("beyond 32 bits")
            << "Big,2147483648" << none << 0 << "'2147483648' is not a valid integer value";
        // The 41st character is cut off without an error. With 40, as in the next row, the name
        // stays whole.
        QTest::newRow("41 characters") << name41 + ",6070" << name41.left(40) << 6070 << none;
        QTest::newRow("40 characters")
            << name41.left(40) + ",6070" << name41.left(40) << 6070 << none;
        QTest::newRow("umlauts") << QStringLiteral("Südwestfunk Baden-Baden,1017")
                                 << QStringLiteral("Südwestfunk Baden-Baden") << 1017 << none;
    }

    void parseLine() {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(int, frequency);
        QFETCH(QString, error);
        StationRecord record;
        // The record is declared outside the lambda so that it can be read after the call. When
        // the line fails, the assignment does not happen.
        const QString raised = errorOf([&] { record = ParseChannelLine(line); });
        QCOMPARE(raised, error);
        if (error.isEmpty()) {
            QCOMPARE(record.Name, name);
            QCOMPARE(record.FrequencyKHz, frequency);
        }
    }

    // --- file bytes to lines ------------------------------------------------

    void splitBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("A,1\r\nB,2\r\n") << QStringList{"A,1", "B,2"};
        QTest::newRow("LF") << QByteArray("A,1\nB,2\n") << QStringList{"A,1", "B,2"};
        QTest::newRow("no final line end") << QByteArray("A,1\r\nB,2") << QStringList{"A,1", "B,2"};
        // Ctrl-Z is the old DOS end-of-file mark: the text before it still counts as a line, and
        // what follows is ignored. The literal is split because the C would be read as another hex
        // digit.
        QTest::newRow("Ctrl-Z ends the text") << QByteArray("A,1\r\nB,2\x1A"
                                                            "C,3\r\n")
                                              << QStringList{"A,1", "B,2"};
        QTest::newRow("Ctrl-Z first") << QByteArray("\x1A"
                                                    "A,1\r\n")
                                      << QStringList{};
        // A CR alone is dropped and does not end the line, so A and B run together.
        // ReadBookmarks() differs here: it accepts files whose line ends are single CRs.
        QTest::newRow("lone CR ignored")
            << QByteArray("A\rB,1\r\nC,2\r") << QStringList{"AB,1", "C,2"};
        QTest::newRow("empty line kept")
            << QByteArray("A,1\r\n\r\nB,2\r\n") << QStringList{"A,1", "", "B,2"};
        // One line end makes one empty line, while the empty file in the next row has no line at
        // all. A store has to keep the two apart.
        QTest::newRow("single empty line") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("CR CR LF") << QByteArray("A,1\r\r\n") << QStringList{"A,1"};
    }

    void splitBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const QByteArray &line : SplitListBytes(bytes)) {
            // Latin-1 maps each byte to one character, so this comparison does not depend on the
            // encoding detection.
            got << QString::fromLatin1(line);
        }
        QCOMPARE(got, lines);
    }

    void encodingDetection_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("windows1252");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("WINS New York,1010") << false
                               << QStringLiteral("WINS New York,1010");
        // C3 BC is a valid UTF-8 pair. In the next row FC followed by n is not, and that makes the
        // text Windows-1252.
        QTest::newRow("UTF-8 umlaut") << QByteArray("M\xC3\xBC"
                                                    "nchen,801")
                                      << false << QStringLiteral("München,801");
        QTest::newRow("1252 umlaut") << QByteArray("M\xFC"
                                                   "nchen,801")
                                     << true << QStringLiteral("München,801");
        // From 80 to 9F Latin-1 has control characters where Windows-1252 has the euro sign and
        // the curly quotes, so this row tells the two apart.
        QTest::newRow("1252 euro and quotes")
            << QByteArray("\x80 \x84x\x93 \x9F") << true << QStringLiteral("€ „x“ Ÿ");
        // Windows-1252 assigns no character to 81. It is read as U+0081, so that writing it back
        // gives the same byte.
        QTest::newRow("1252 undefined byte")
            << QByteArray("a\x81z") << true << QString(QStringLiteral("a") + QChar(0x81) + "z");
        QTest::newRow("UTF-8 Cyrillic") << QByteArray("\xD0\x9C\xD0\xB8\xD0\xBD\xD1\x81\xD0\xBA")
                                        << false << QStringLiteral("Минск");
    }

    void encodingDetection() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, windows1252);
        QFETCH(QString, text);
        const ListEncoding encoding = DetectListEncoding(bytes);
        QCOMPARE(encoding == ListEncoding::Windows1252, windows1252);
        QCOMPARE(DecodeListText(bytes, encoding), text);
        // The way back has to give the same bytes, or a file that was merely shown and stored
        // would change.
        QCOMPARE(EncodeListText(text, encoding), bytes);
    }

    void everyWindows1252ByteSurvives() {
        QByteArray all;
        for (int b = 0; b < 256; ++b) {
            all.append(char(b));
        }
        const QString text = DecodeListText(all, ListEncoding::Windows1252);
        // 256 characters mean one for each byte, the NUL and the unassigned bytes included.
        QCOMPARE(text.size(), 256);
        QVERIFY(FitsWindows1252(text));
        QCOMPARE(EncodeListText(text, ListEncoding::Windows1252), all);
        // A character without a Windows-1252 byte makes the whole text UTF-8.
        QCOMPARE(EncodeListText(QStringLiteral("Ü Ω"), ListEncoding::Windows1252),
                 QByteArray("\xC3\x9C \xCE\xA9"));
    }

    // --- LoadAndStore -------------------------------------------------------

    void loadSingleLine() {
        QCOMPARE(loadFixed("Station A,702\r\n"), QString());
        QCOMPARE(StationTable[1].Name, QStringLiteral("Station A"));
        QCOMPARE(StationTable[1].FrequencyKHz, 702);
        QCOMPARE(StationTable[2].Name, QString());
        QCOMPARE(m_form->Listing1->toPlainText(), "1" + CountLine);
        // Edit5 to Edit8 show how the last line was split. The comma is character 10, counted from
        // 1, after a name of 9, and the whole line has 10 + 3 = 13.
        QCOMPARE(m_form->Edit5->text(), QStringLiteral("10"));
        QCOMPARE(m_form->Edit6->text(), QStringLiteral("Station A"));
        QCOMPARE(m_form->Edit7->text(), QStringLiteral("13"));
        QCOMPARE(m_form->Edit8->text(), QStringLiteral("702"));
        QCOMPARE(m_form->Edit9->text(), OpenedName);
        QCOMPARE(lineWaits(), 0);
    }

    void loadDiagnosticsShowUncutName() {
        const QString name41 = QStringLiteral("Radio Paradise West Indies 50KW St. Kitts");
        QCOMPARE(name41.size(), 41);
        QCOMPARE(loadFixed(("603\r\n" + name41 + ", 825\r\n").toUtf8()), QString());
        QCOMPARE(StationTable[1].Name, QString());
        QCOMPARE(StationTable[1].FrequencyKHz, 603);
        QCOMPARE(StationTable[2].Name, name41.left(40));
        QCOMPARE(StationTable[2].FrequencyKHz, 825);
        QCOMPARE(m_form->Edit5->text(), QStringLiteral("42"));
        QCOMPARE(m_form->Edit6->text(), name41);
        QCOMPARE(m_form->Edit7->text(), QStringLiteral("46"));
        QCOMPARE(m_form->Edit8->text(), QStringLiteral(" 825"));
        QCOMPARE(m_form->Listing1->toPlainText(), "2" + CountLine);
        QCOMPARE(lineWaits(), 0);
    }

    // A UTF-8 byte order mark marks the file's encoding; line 1 is read as if
    // it were not there.
    void loadSkipsTheByteOrderMark_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QString>("commaPos");
        QTest::addColumn<QString>("length");
        QTest::newRow("name and frequency")
            << QByteArray("Station A,702") << "Station A" << 702 << "10"
            << "13";
        // With the mark left in place the line would start with U+FEFF and 603 would not convert.
        // A comma position of 0 means that there is no comma.
        QTest::newRow("frequency alone") << QByteArray("603") << "" << 603 << "0"
                                         << "3";
        // Positions count characters and not bytes: the ü takes two bytes in UTF-8, yet the comma
        // is at 8 and the length is 11.
        QTest::newRow("umlaut") << QByteArray("M\xC3\xBC"
                                              "nchen,801")
                                << QStringLiteral("München") << 801 << "8"
                                << "11";
    }

    void loadSkipsTheByteOrderMark() {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(int, frequency);
        QFETCH(QString, commaPos);
        QFETCH(QString, length);
        QCOMPARE(loadFixed("\xEF\xBB\xBF" + line + "\r\n"), QString());
        QCOMPARE(StationTable[1].Name, name);
        QCOMPARE(StationTable[1].FrequencyKHz, frequency);
        QCOMPARE(m_form->Listing1->toPlainText(), "1" + CountLine);
        QCOMPARE(m_form->Edit5->text(), commaPos);
        QCOMPARE(m_form->Edit6->text(), name);
        QCOMPARE(m_form->Edit7->text(), length);
    }

    void loadFailsAtLine_data() {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QByteArray>("badLine");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("commaPos");
        QTest::addColumn<QString>("frequencyText");
        // An empty line has no comma, so the position is 0, and the text that fails to convert is
        // empty.
        QTest::newRow("empty line 5")
            << 5 << QByteArray("") << "radiosta.txt, line 5: '' is not a valid integer value"
            << "0"
            << "";
        QTest::newRow("unit on line 7")
            << 7 << QByteArray("Station C,711 kHz")
            << "radiosta.txt, line 7: '711 kHz' is not a valid integer value"
            << "10"
            << "711 kHz";
        QTest::newRow("decimal on line 1")
            << 1 << QByteArray("DLF,153.5")
            << "radiosta.txt, line 1: '153.5' is not a valid integer value"
            << "4"
            << "153.5";
        QTest::newRow("too large on line 10")
            << 10 << QByteArray("Big,99999999999")
            << "radiosta.txt, line 10: '99999999999' is not a valid integer value"
            << "4"
            << "99999999999";
    }

    void loadFailsAtLine() {
        QFETCH(int, failing);
        QFETCH(QByteArray, badLine);
        QFETCH(QString, error);
        QFETCH(QString, commaPos);
        QFETCH(QString, frequencyText);
        // The old records reach beyond the ten lines of the file. They show what a load that
        // breaks off leaves alone: the frequency at the bad line and the records after it, 11 to
        // 20 included, which a load read to its end would have emptied.
        for (int n = 1; n <= 20; ++n) {
            StationTable[n] = {QStringLiteral("Old %1").arg(n), 5000 + n};
        }
        QByteArray bytes;
        for (int n = 1; n <= 10; ++n) {
            bytes +=
                (n == failing ? badLine
                              : "New " + QByteArray::number(n) + ',' + QByteArray::number(100 + n));
            bytes += "\r\n";
        }
        QCOMPARE(loadFixed(bytes), error);

        // The expected name comes from the program's own splitting function, which gives it uncut;
        // the bad lines' names are short enough for the table to hold them whole.
        const QString badName = SplitChannelLine(QString::fromUtf8(badLine)).nameText;
        for (int n = 1; n <= 20; ++n) {
            const StationRecord &r = StationTable[n];
            if (n < failing) {
                QCOMPARE(r.Name, QStringLiteral("New %1").arg(n));
                QCOMPARE(r.FrequencyKHz, 100 + n);
            } else if (n == failing) {
                QCOMPARE(r.Name, badName); // the name is stored before the frequency fails
                QCOMPARE(r.FrequencyKHz, 5000 + n);
            } else {
                QCOMPARE(r.Name, QStringLiteral("Old %1").arg(n));
                QCOMPARE(r.FrequencyKHz, 5000 + n);
            }
        }
        QCOMPARE(m_form->Listing1->toPlainText(),
                 failing == 1 ? QString() : QString::number(failing - 1) + CountLine);
        QCOMPARE(m_form->Edit5->text(), commaPos);
        QCOMPARE(m_form->Edit6->text(), badName);
        // size() counts bytes, which equals the characters here because the bad lines are plain
        // ASCII.
        QCOMPARE(m_form->Edit7->text(), QString::number(badLine.size()));
        QCOMPARE(m_form->Edit8->text(), frequencyText);
        // The file had been opened before the bad line was met, so Edit9 names it in spite of the
        // error.
        QCOMPARE(m_form->Edit9->text(), OpenedName);
        QCOMPARE(lineWaits(), 0);
    }

    void loadSeventyLines() {
        // A message box waits for an answer and would hold the test. The answerer has to exist
        // before the load starts; it closes the boxes and keeps their texts.
        ModalAnswerer answerer;
        QCOMPARE(loadFixed(stationLines(70, "S", 1000)), QString());
        QStringList expected;
        // Position 64 is the last memory, but the table goes on to 128. Each line from 65 on is
        // stored and brings up the message once, which makes six for 70 lines.
        for (int i = 65; i <= 70; ++i) {
            expected << QStringLiteral("Reaching the last storage position number 64");
        }
        QCOMPARE(answerer.texts(), expected);
        for (int n = 1; n <= 70; ++n) {
            QCOMPARE(StationTable[n].Name, QStringLiteral("S%1").arg(n));
            QCOMPARE(StationTable[n].FrequencyKHz, 1000 + n);
        }
        QCOMPARE(StationTable[71].Name, QString());
        QCOMPARE(m_form->Listing1->toPlainText(), "70" + CountLine);
        QCOMPARE(lineWaits(), 0);
    }

    void loadStopsAtTheEndOfTheTable() {
        ModalAnswerer answerer;
        QCOMPARE(loadFixed(stationLines(130, "S", 1000)), QString());
        QCOMPARE(answerer.count(), 64 + 1);
        QCOMPARE(
            answerer.texts().count(QStringLiteral("Reaching the last storage position number 64")),
            64);
        QCOMPARE(answerer.texts().last(),
                 QStringLiteral("Station table full: only the first 128 lines were loaded"));
        for (int n = 1; n <= StationCount; ++n) {
            QCOMPARE(StationTable[n].FrequencyKHz, 1000 + n);
        }
        QCOMPARE(m_form->Listing1->toPlainText(), "128" + CountLine);
        QCOMPARE(m_form->Edit8->text(), QStringLiteral("1128"));
        QCOMPARE(lineWaits(), 0);
    }

    void loadOfExactly128LinesSaysNothingMore() {
        ModalAnswerer answerer;
        QCOMPARE(loadFixed(stationLines(128, "S", 1000)), QString());
        QCOMPARE(answerer.count(), 64);
        QCOMPARE(m_form->Listing1->toPlainText(), "128" + CountLine);
    }

    // A load read whole replaces the whole table: no station of the longer
    // list stays behind the shorter one, and a save writes the shorter list.
    void shorterFileEmptiesTheTail() {
        QCOMPARE(loadFixed(stationLines(20, "Long ", 2000)), QString());
        QCOMPARE(loadFixed(stationLines(10, "Short ", 3000)), QString());
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(StationTable[n].Name, QStringLiteral("Short %1").arg(n));
            QCOMPARE(StationTable[n].FrequencyKHz, 3000 + n);
        }
        for (int n = 11; n <= StationCount; ++n) {
            QVERIFY(StationTable[n].empty());
        }
        QCOMPARE(m_form->Listing1->toPlainText(), "10" + CountLine);
        QCOMPARE(StationListLines(StationTable).size(), 10);
    }

    void emptyFile_data() {
        QTest::addColumn<bool>("load");
        QTest::newRow("ReadAndShow") << false;
        QTest::newRow("LoadAndStore") << true;
    }

    // An empty list loaded whole is a list of no stations: the table
    // empties. ReadAndShow parses nothing and leaves it.
    void emptyFile() {
        QFETCH(bool, load);
        StationTable[1] = {QStringLiteral("Kept"), 999};
        writeFile(fixedFile(), QByteArray());
        m_form->CheckBox1->setChecked(true);
        // Text put there beforehand shows that the button empties the listing even when the file
        // has nothing to show.
        m_form->Listing1->setPlainText(QStringLiteral("typed"));
        QCOMPARE(errorOf([&] { load ? m_form->Button50Click() : m_form->Button34Click(); }),
                 QString());
        QCOMPARE(m_form->Listing1->toPlainText(), QString());
        QCOMPARE(StationTable[1],
                 load ? StationRecord{} : (StationRecord{QStringLiteral("Kept"), 999}));
        QCOMPARE(m_form->Edit9->text(), OpenedName);
        QCOMPARE(lineWaits(), 0);
    }

    void unreadableFixedFile_data() {
        QTest::addColumn<bool>("load");
        QTest::addColumn<bool>("folder"); // a folder of that name instead of a missing file
        QTest::newRow("ReadAndShow, missing") << false << false;
        QTest::newRow("LoadAndStore, missing") << true << false;
        QTest::newRow("ReadAndShow, folder") << false << true;
        QTest::newRow("LoadAndStore, folder") << true << true;
    }

    void unreadableFixedFile() {
        QFETCH(bool, load);
        QFETCH(bool, folder);
        if (folder) {
            // On Linux a folder can be opened for reading like a file, and the read is what fails,
            // so this is a case of its own beside the missing file.
            QVERIFY(QDir(home()).mkdir(QStringLiteral("radiosta.txt")));
        }
        StationTable[1] = {QStringLiteral("Kept"), 999};
        m_form->CheckBox1->setChecked(true);
        m_form->Listing1->setPlainText(QStringLiteral("typed"));
        const QString error =
            errorOf([&] { load ? m_form->Button50Click() : m_form->Button34Click(); });
        // An error of the file itself begins with the full path, while an error in one of its
        // lines begins with the bare file name and the line number.
        QCOMPARE(error, fixedFile() + (folder ? QStringLiteral(": Is a directory")
                                              : QStringLiteral(": No such file or directory")));
        // The listing is emptied even though nothing could be read. Edit9 and the table keep what
        // they had.
        QCOMPARE(m_form->Listing1->toPlainText(), QString());
        QCOMPARE(m_form->Edit9->text(), QStringLiteral("Frequenzlisten_Name"));
        QCOMPARE(StationTable[1].Name, QStringLiteral("Kept"));
        QCOMPARE(lineWaits(), 0);
    }

    // The whole road of a user's click: button, handler, error box, and the
    // window goes on (a second click works).
    void clickedLoadShowsItsErrorAndTheWindowGoesOn() {
        // The click goes through the button's signal, so no errorOf() stands around the handler.
        // The recorder collects the error texts meant for the user.
        ErrorRecorder shown;
        m_form->show();
        m_form->CheckBox1->setChecked(true);
        QTest::mouseClick(m_form->Button50, Qt::LeftButton);
        QCOMPARE(shown.texts(),
                 QStringList{fixedFile() + QStringLiteral(": No such file or directory")});
        writeFile(fixedFile(), "Magic 828 Leeds (GB),828\r\n");
        QTest::mouseClick(m_form->Button50, Qt::LeftButton);
        // Still the one text from the first click: the second load brought no error.
        QCOMPARE(shown.texts().size(), 1);
        QCOMPARE(m_form->Listing1->toPlainText(), "1" + CountLine);
        QCOMPARE(StationTable[1].FrequencyKHz, 828);
    }

    // A FIFO or a device where the list should be is refused before it is
    // read: a FIFO nobody writes to would hold the window for ever, a
    // device would never end.
    void whatIsNoFileIsRefused_data() {
        QTest::addColumn<bool>("load");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        for (const bool load : {false, true}) {
            const char *button = load ? "LoadAndStore" : "ReadAndShow";
            QTest::addRow("%s, FIFO", button) << load << "fifo"
                                              << ": Is a FIFO, not a regular file";
            QTest::addRow("%s, link to a device", button) << load << "device"
                                                          << ": Is a device, not a regular file";
        }
    }

    void whatIsNoFileIsRefused() {
        QFETCH(bool, load);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("fifo")) {
            // mkfifo() takes the name as bytes of the file system, hence encodeName(). Nothing
            // opens the other end, so a plain open for reading would block and the test would
            // hang.
            QCOMPARE(::mkfifo(QFile::encodeName(fixedFile()).constData(), 0600), 0);
        } else {
            // The list's name is a link here, and the kind of its target is what counts. /dev/zero
            // delivers bytes without end.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), fixedFile()));
        }
        StationTable[1] = {QStringLiteral("Kept"), 999};
        m_form->CheckBox1->setChecked(true);
        m_form->Listing1->setPlainText(QStringLiteral("typed"));
        QCOMPARE(errorOf([&] { load ? m_form->Button50Click() : m_form->Button34Click(); }),
                 fixedFile() + reason);
        QCOMPARE(m_form->Listing1->toPlainText(), QString());
        QCOMPARE(m_form->Edit9->text(), QStringLiteral("Frequenzlisten_Name"));
        QCOMPARE(StationTable[1].FrequencyKHz, 999);
        QCOMPARE(lineWaits(), 0);
    }

    // A line longer than 64 KiB is no station: it is refused with its number
    // once the lines before it are done, as a line that does not convert is.
    void overlongLineIsRefused_data() {
        QTest::addColumn<bool>("load");
        QTest::addColumn<int>("nameBytes"); // the third line: "<name>,1008"
        QTest::addColumn<QString>("error");
        const QString refused =
            QStringLiteral("radiosta.txt, line 3: Line longer than 65536 bytes");
        // The text ,1008 has five bytes, so a name of 65536 - 4 makes a line of 65537, one too
        // many. With 65536 - 5 the line has exactly 65536 and passes; the CR LF is not counted.
        QTest::newRow("ReadAndShow, 64 KiB + 1") << false << 65536 - 4 << refused;
        QTest::newRow("LoadAndStore, 64 KiB + 1") << true << 65536 - 4 << refused;
        QTest::newRow("LoadAndStore, 15 MB") << true << 15000000 << refused;
        QTest::newRow("ReadAndShow, exactly 64 KiB") << false << 65536 - 5 << QString();
        QTest::newRow("LoadAndStore, exactly 64 KiB") << true << 65536 - 5 << QString();
    }

    void overlongLineIsRefused() {
        QFETCH(bool, load);
        QFETCH(int, nameBytes);
        QFETCH(QString, error);
        const QByteArray third = QByteArray(nameBytes, 'N') + ",1008";
        // A good line follows the long one. It is reached when the third line is accepted, which
        // gives four lines, and left out when the third is refused.
        writeFile(fixedFile(), "A,702\r\nB,711\r\n" + third + "\r\nD,828\r\n");
        StationTable[3] = {QStringLiteral("Kept"), 999};
        m_form->CheckBox1->setChecked(true);
        QCOMPARE(errorOf([&] { load ? m_form->Button50Click() : m_form->Button34Click(); }), error);
        if (error.isEmpty()) {
            QCOMPARE(lineWaits(), 0);
            if (load) {
                QCOMPARE(StationTable[3].FrequencyKHz, 1008);
                QCOMPARE(m_form->Listing1->toPlainText(), "4" + CountLine);
            } else {
                QCOMPARE(listingLines(m_form->Listing1).size(), 4);
            }
            return;
        }
        // Lines 1 and 2 are done; nothing of line 3 reaches a field or the table.
        QCOMPARE(lineWaits(), 0);
        QCOMPARE(StationTable[3].Name, QStringLiteral("Kept"));
        QCOMPARE(StationTable[3].FrequencyKHz, 999);
        if (load) {
            QCOMPARE(StationTable[2].FrequencyKHz, 711);
            QCOMPARE(m_form->Listing1->toPlainText(), "2" + CountLine);
            QCOMPARE(m_form->Edit8->text(), QStringLiteral("711"));
        } else {
            QCOMPARE(listingLines(m_form->Listing1), (QStringList{"A,702", "B,711"}));
        }
    }

    // A list load is no transmission: its lines reach no chip, so nothing
    // goes on the bus, no progress bar or busy cursor shows, the refresh
    // follows the slider, and a tuning clicked after the load is the only
    // frame the player has: it goes out at once.
    void aLoadSendsNothingAndATuningAfterItGoesOutAtOnce_data() {
        QTest::addColumn<bool>("load");
        QTest::addColumn<int>("lines");
        QTest::newRow("LoadAndStore of 64 lines") << true << 64;
        QTest::newRow("ReadAndShow of 200 lines") << false << 200;
    }

    void aLoadSendsNothingAndATuningAfterItGoesOutAtOnce() {
        QFETCH(bool, load);
        QFETCH(int, lines);
        auto clock = std::make_unique<HeldClock>(0);
        // The bus takes the clock over, but the test steers it, so the raw pointer is fetched
        // before the move. It is good for as long as the bus keeps this clock.
        HeldClock *held = clock.get();
        m_bus->bus.install(std::make_unique<SimulatedBus>(), std::move(clock));
        FramePlayer &player = m_bus->bus.player();
        // A failed QCOMPARE returns from the test at once. The guard then releases the clock, so
        // the player is not left waiting on it.
        const auto releaseAtEnd = qScopeGuard([held] { held->release(); });
        // The cursor and the recorder learn of traffic through the bus's taps, so both have to be
        // in place before the load starts.
        BusyCursor busyCursor(m_bus->bus.taps());
        BusRecorder recorder(m_bus->bus.taps());
        // The number of the last queued frame is compared and not just busy(): a frame that had
        // already been played would leave the player idle but the number raised.
        const std::uint64_t before = player.lastQueued();
        writeFile(fixedFile(), stationLines(lines, "S", 1000));
        m_form->CheckBox1->setChecked(true);
        QCOMPARE(errorOf([&] { load ? m_form->Button50Click() : m_form->Button34Click(); }),
                 QString());
        QCOMPARE(player.lastQueued(), before);
        QVERIFY(!player.busy());
        QVERIFY(m_form->FrameProgress->isHidden());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        if (load) {
            QCOMPARE(StationTable[64], (StationRecord{QStringLiteral("S64"), 1064}));
        }

        // The refresh is called by hand, so the test need not wait for the timer. Edit2 taking
        // over the slider's 1000 shows that the load does not hold the refresh back.
        m_form->ScrollBar1->setValue(1000);
        m_form->Timer1Timer();
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("1000"));

        m_form->Button9->click();
        // Exactly one frame more than before the load, so the tuning has nothing in front of it in
        // the queue.
        QCOMPARE(player.lastQueued(), before + 1);
        // The order matters: the player has to reach the held clock first, and the clock has to be
        // released before waitForIdle(), which would otherwise run into its ten seconds.
        held->waitUntilHeld();
        held->release();
        QVERIFY(player.waitForIdle(10000));
        QCoreApplication::processEvents();
        // The one word on the bus carries 1001: the bar stood at 1000, and this button goes one
        // step up.
        QCOMPARE(decode(recorder.events()).saaA, QList<int>{1001});
    }

    // --- ReadAndShow ---------------------------------------------------------

    void readAndShowShowsEveryLine() {
        StationTable[1] = {QStringLiteral("Kept"), 999};
        writeFile(fixedFile(), "Station A,702\r\n\r\nnot a station at all\nStation C,711 kHz");
        m_form->CheckBox1->setChecked(true);
        QCOMPARE(errorOf([&] { m_form->Button34Click(); }), QString());
        QCOMPARE(listingLines(m_form->Listing1),
                 (QStringList{"Station A,702", "", "not a station at all", "Station C,711 kHz"}));
        QCOMPARE(m_form->Edit9->text(), OpenedName);
        QCOMPARE(StationTable[1].Name, QStringLiteral("Kept")); // nothing is parsed
        QCOMPARE(lineWaits(), 0);
    }

    void clearEmptiesTheListingOnly() {
        m_form->Listing1->setPlainText(QStringLiteral("a\nb"));
        m_form->Edit9->setText(QStringLiteral("name"));
        m_form->Button49Click();
        QCOMPARE(m_form->Listing1->toPlainText(), QString());
        // The name stays, so a store with CheckBox1 checked still goes to the file that Edit9
        // names.
        QCOMPARE(m_form->Edit9->text(), QStringLiteral("name"));
    }

    // --- the open dialog -------------------------------------------------------

    void openDialog_data() {
        QTest::addColumn<bool>("load");
        QTest::addColumn<QString>("choose"); // file name in the home folder; empty: cancel
        QTest::addColumn<QString>("edit9");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<int>("record1");
        const QString unchanged = QStringLiteral("Frequenzlisten_Name");
        const QString none;
        // The expected listing is empty although the test puts text there first: even a cancelled
        // dialog leaves it blank. The table and Edit9 keep their contents.
        QTest::newRow("ReadAndShow cancelled")
            << false << "" << unchanged << QStringList{} << none << "" << 999;
        QTest::newRow("LoadAndStore cancelled")
            << true << "" << unchanged << QStringList{} << none << "" << 999;
        // The load answers a chosen file that is not there with a message box, raises no error and
        // leaves Edit9 alone.
        QTest::newRow("LoadAndStore, file missing")
            << true << "nothere.txt" << unchanged << QStringList{"Datei existiert nicht"} << none
            << "" << 999;
        // Showing behaves differently from the load: Edit9 already has the chosen name when the
        // opening fails, and the failure is an error with the path in it.
        QTest::newRow("ReadAndShow, file missing")
            << false << "nothere.txt"
            << "<chosen>" << QStringList{} << "<chosen>: No such file or directory"
            << "" << 999;
        // The file name field names the file in use.
        QTest::newRow("ReadAndShow, file chosen")
            << false << "list.txt"
            << "<chosen>" << QStringList{} << none << "WINS New York,1010" << 999;
        QTest::newRow("LoadAndStore, file chosen")
            << true << "list.txt"
            << "<chosen>" << QStringList{} << none << "1" + CountLine << 1010;
    }

    void openDialog() {
        QFETCH(bool, load);
        QFETCH(QString, choose);
        QFETCH(QString, edit9);
        QFETCH(QStringList, messages);
        QFETCH(QString, error);
        QFETCH(QString, listing);
        QFETCH(int, record1);
        writeFile(home(QStringLiteral("list.txt")), "WINS New York,1010\r\n");
        StationTable[1] = {QStringLiteral("Kept"), 999};
        m_form->Listing1->setPlainText(QStringLiteral("typed"));
        const QString chosen = choose.isEmpty() ? QString() : home(choose);
        ModalAnswerer driver;
        // An empty name makes the answerer cancel the dialog. The answer has to be set up
        // beforehand, because the dialog runs inside the handler.
        driver.chooseFiles({chosen});
        // The rows are built before init() has made the home folder, so they cannot hold its path;
        // <chosen> stands for it until here.
        QCOMPARE(errorOf([&] { load ? m_form->Button50Click() : m_form->Button34Click(); }),
                 QString(error).replace(QStringLiteral("<chosen>"), chosen));
        QCOMPARE(driver.dialogs(), QStringList{QStringLiteral("OpenDialog1")});
        // The dialog starts at the fixed file, whichever file is picked afterwards.
        QCOMPARE(driver.startedAt(), QStringList{fixedFile()});
        QCOMPARE(driver.messages(), messages);
        QCOMPARE(m_form->Edit9->text(), edit9 == "<chosen>" ? chosen : edit9);
        QCOMPARE(m_form->Listing1->toPlainText(), listing);
        QCOMPARE(StationTable[1].FrequencyKHz, record1);
    }

    // --- StoreAllTo ----------------------------------------------------------

    void storeToTheNamedFile_data() {
        QTest::addColumn<QString>("edit9");
        QTest::addColumn<QString>("file");
        QTest::newRow("fixed file in the home folder") << OpenedName << "radiosta.txt";
        // The drive letter counts in upper case as well, the root of the drive is the home folder,
        // and backslashes separate folders.
        QTest::newRow("upper-case drive") << "C:\\lists\\mw.txt"
                                          << "lists/mw.txt";
        // A name without a drive or folder goes to the current folder, which init() has set to the
        // home folder.
        QTest::newRow("design name, current folder") << "Frequenzlisten_Name"
                                                     << "Frequenzlisten_Name";
    }

    void storeToTheNamedFile() {
        QFETCH(QString, edit9);
        QFETCH(QString, file);
        QDir(home()).mkdir(QStringLiteral("lists"));
        // The file exists beforehand, so the comparison also shows that a store replaces the
        // contents and does not append.
        writeFile(home(file), "old contents\r\n");
        m_form->CheckBox1->setChecked(true);
        m_form->Edit9->setText(edit9);
        // The text is stored as it stands and is not parsed: the empty line and the blank before
        // 711 survive, and each line gets CR LF, the last one too.
        m_form->Listing1->setPlainText(QStringLiteral("Station A,702\n\nStation B, 711"));
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }), QString());
        QCOMPARE(readFile(home(file)), QByteArray("Station A,702\r\n\r\nStation B, 711\r\n"));
        QCOMPARE(m_form->Edit9->text(), edit9);
    }

    void storeAfterLoadWritesTheCountLine() {
        QCOMPARE(loadFixed("Station A,702\r\nStation B,711\r\n"), QString());
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }), QString());
        // A store writes the listing and not the station table. After a load the listing holds the
        // count line alone, so that line takes the place of the two stations in the file.
        QCOMPARE(readFile(fixedFile()), QByteArray("2 Lines succesful loaded\r\n"));
    }

    void storeOfAnEmptyListingWritesAnEmptyFile() {
        m_form->CheckBox1->setChecked(true);
        m_form->Edit9->setText(OpenedName);
        writeFile(fixedFile(), "old\r\n");
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }), QString());
        // A listing without lines gives a file of zero bytes, not a single line end.
        QCOMPARE(readFile(fixedFile()), QByteArray());
    }

    void storeThroughTheSaveDialog_data() {
        QTest::addColumn<QString>("choose"); // empty: cancel
        QTest::newRow("chosen, replaced without asking") << "chosen.txt";
        QTest::newRow("cancelled") << "";
    }

    void storeThroughTheSaveDialog() {
        QFETCH(QString, choose);
        const QString target = home(QStringLiteral("chosen.txt"));
        writeFile(target, "old\r\n");
        m_form->Listing1->setPlainText(QStringLiteral("Radio Vaticana,1530"));
        ModalAnswerer driver;
        driver.chooseFiles({choose.isEmpty() ? QString() : target});
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }), QString());
        QCOMPARE(driver.dialogs(), QStringList{QStringLiteral("SaveDialog1")});
        QCOMPARE(driver.startedAt(), QStringList{fixedFile()});
        QCOMPARE(driver.messages(), QStringList{}); // no question before replacing
        if (choose.isEmpty()) {
            QCOMPARE(readFile(target), QByteArray("old\r\n"));
            QCOMPARE(m_form->Edit9->text(), QStringLiteral("Frequenzlisten_Name"));
        } else {
            QCOMPARE(readFile(target), QByteArray("Radio Vaticana,1530\r\n"));
            // After the store Edit9 names the chosen file, so it shows the file in use, as after a
            // load.
            QCOMPARE(m_form->Edit9->text(), target);
        }
        // The dialog started at this name, but nothing may be created there when another file is
        // chosen or the dialog is cancelled.
        QVERIFY(!QFile::exists(fixedFile()));
    }

    void failedStoreKeepsTheOldFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("folder does not exist") << "nofolder";
        QTest::newRow("read-only folder") << "readonly";
    }

    void failedStoreKeepsTheOldFile() {
        QFETCH(QString, kind);
        QString target;
        const QByteArray old("Station A,702\r\n");
        if (kind == "folder") {
            target = home(QStringLiteral("dir.txt"));
            QVERIFY(QDir(home()).mkdir(QStringLiteral("dir.txt")));
            // The file inside shows afterwards that the folder was neither replaced nor emptied.
            writeFile(home(QStringLiteral("dir.txt/inside")), old);
        } else if (kind == "nofolder") {
            target = home(QStringLiteral("missing/radiosta.txt"));
        } else {
            // Permission bits do not hold root back: the store would succeed and the row could not
            // show a failure.
            if (geteuid() == 0) {
                QSKIP("root writes into read-only folders");
            }
            QDir(home()).mkdir(QStringLiteral("ro"));
            target = home(QStringLiteral("ro/radiosta.txt"));
            writeFile(target, old);
            // Read and execute without write: the old file can still be reached, but no new file
            // can be created beside it or renamed over it.
            QFile::setPermissions(home(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        }
        m_form->CheckBox1->setChecked(true);
        m_form->Edit9->setText(target);
        m_form->Listing1->setPlainText(QStringLiteral("new,1"));
        const QString error = errorOf([&] { m_form->Button44Click(); });
        QVERIFY2(!error.isEmpty(), "a failed store must say so");
        QCOMPARE(m_form->Edit9->text(), target);
        if (kind == "folder") {
            QVERIFY(QFileInfo(target).isDir());
            QCOMPARE(readFile(home(QStringLiteral("dir.txt/inside"))), old);
            QCOMPARE(QDir(home()).entryList(QDir::Files), QStringList{}); // no temporary file left
        } else if (kind == "nofolder") {
            QVERIFY(!QFile::exists(target));
        } else {
            // The right to write comes back so that the scratch home can be deleted with its
            // contents.
            QFile::setPermissions(home(QStringLiteral("ro")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(readFile(target), old);
        }
    }

    // --- round trips ---------------------------------------------------------

    void showAndStoreReproducesTheFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QByteArray>("stored");
        // The literals are split where the next character, such as the 1 after A0 or the d after
        // FC, would be read as a further hex digit. The bytes above 7F have to come back as they
        // are, which they do if the store keeps the encoding the file was shown in.
        const QByteArray cp1252("M\xFC"
                                "nchen B\xE4yern\xA0"
                                "1,801\r\nS\xFC"
                                "dfunk \x80\x85,1017\r\n\r\nx\r\n");
        const QByteArray utf8("\xEF\xBB\xBF"
                              "M\xC3\xBC"
                              "nchen,801\r\n\xD0\x9C\xD0\xB8\xD0\xBD\xD1\x81\xD0\xBA,1035\r\n");
        QTest::newRow("Windows-1252")
            << cp1252 << QStringLiteral("München Bäyern\u00A01,801") << cp1252;
        // Unlike a load, showing keeps the byte order mark as the first character of the listing,
        // and the stored file starts with it again.
        QTest::newRow("UTF-8 with BOM")
            << utf8 << QString(QChar(0xFEFF) + QStringLiteral("München,801")) << utf8;
        QTest::newRow("LF becomes CR LF")
            << QByteArray("A,1\nB,2\n") << QStringLiteral("A,1") << QByteArray("A,1\r\nB,2\r\n");
        QTest::newRow("last line gets its line end")
            << QByteArray("A,1\r\nB,2") << QStringLiteral("A,1") << QByteArray("A,1\r\nB,2\r\n");
        // The first line is empty, but the file is not: the store has to write a line end here,
        // and nothing for the empty file in the last row.
        QTest::newRow("one empty line") << QByteArray("\r\n") << QString() << QByteArray("\r\n");
        QTest::newRow("one empty line, LF") << QByteArray("\n") << QString() << QByteArray("\r\n");
        QTest::newRow("empty file") << QByteArray() << QString() << QByteArray();
    }

    void showAndStoreReproducesTheFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstLine);
        QFETCH(QByteArray, stored);
        writeFile(fixedFile(), bytes);
        m_form->CheckBox1->setChecked(true);
        QCOMPARE(errorOf([&] { m_form->Button34Click(); }), QString());
        // For a window with one empty line listingLines() gives an empty list. value(0) then
        // returns an empty string, where indexing would run past the end.
        QCOMPARE(listingLines(m_form->Listing1).value(0), firstLine);
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }),
                 QString()); // Edit9 now names the fixed file
        QCOMPARE(readFile(fixedFile()), stored);
    }

    // A shown list of one empty line looks like an empty window; what the
    // user does next decides what a store writes.
    void oneEmptyLineShownThen_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("MemoWindow Clear") << "clear" << QByteArray();
        QTest::newRow("an empty file shown") << "show empty" << QByteArray();
        QTest::newRow("a line typed") << "type" << QByteArray("A,1\r\n");
    }

    void oneEmptyLineShownThen() {
        QFETCH(QString, action);
        QFETCH(QByteArray, stored);
        writeFile(fixedFile(), "\r\n");
        m_form->CheckBox1->setChecked(true);
        QCOMPARE(errorOf([&] { m_form->Button34Click(); }), QString());
        // With one empty line shown, the document has no text, just as if nothing had been shown,
        // so its text alone cannot tell a store what to write. Each of the three actions has to
        // end that state.
        if (action == "clear") {
            m_form->Button49Click();
        } else if (action == "show empty") {
            writeFile(fixedFile(), QByteArray());
            QCOMPARE(errorOf([&] { m_form->Button34Click(); }), QString());
        } else {
            // The typed text goes onto the empty line that is already there, so the file gets one
            // line and no empty one beside it.
            QTest::keyClicks(m_form->Listing1, QStringLiteral("A,1"));
        }
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }), QString());
        QCOMPARE(readFile(fixedFile()), stored);
    }

    void loadShowsWindows1252NamesOnTheTable() {
        QCOMPARE(loadFixed("Radio Z\xFC"
                           "rich,558\r\n"),
                 QString());
        // Read as UTF-8, the byte FC would have become a replacement character in place of the ü.
        QCOMPARE(StationTable[1].Name, QStringLiteral("Radio Zürich"));
    }

    void textOutsideWindows1252IsStoredAsUtf8() {
        writeFile(fixedFile(), "M\xFC"
                               "nchen,801\r\n");
        m_form->CheckBox1->setChecked(true);
        QCOMPARE(errorOf([&] { m_form->Button34Click(); }), QString());
        // Windows-1252 has no omega, so the file cannot keep its encoding. The text becomes UTF-8
        // as a whole, and the ü of the old line changes from FC to C3 BC, since a file mixing both
        // could not be decoded properly.
        m_form->Listing1->appendPlainText(QStringLiteral("Ωmega,999"));
        QCOMPARE(errorOf([&] { m_form->Button44Click(); }), QString());
        QCOMPARE(readFile(fixedFile()), QByteArray("M\xC3\xBC"
                                                   "nchen,801\r\n\xCE\xA9mega,999\r\n"));
    }

    // --- the sample list -----------------------------------------------------

    void sampleListLoads() {
        const QByteArray sample =
            readFile(QStringLiteral(PLLTUNER_SOURCE_DIR "/data/radiosta.txt"));
        // readFile() returns this text for a file that is not there, so a wrong path is told apart
        // from a list that does not load.
        QVERIFY(sample != "<missing>");
        QCOMPARE(loadFixed(sample), QString());
        const int lines = int(SplitListBytes(sample).size());
        // Within MemoryChannelCount lines the load shows no message about the last position. This
        // test has no answerer to close such a box.
        QVERIFY(lines >= 20 && lines <= MemoryChannelCount);
        QCOMPARE(m_form->Listing1->toPlainText(), QString::number(lines) + CountLine);
        for (int n = 1; n <= lines; ++n) {
            QVERIFY(!StationTable[n].Name.isEmpty());
            QVERIFY(StationTable[n].Name.size() <= StationNameMaxChars);
            // Receivable with the default IF: VCO = f + 455 within the bar's 0 to 30455.
            QVERIFY(StationTable[n].FrequencyKHz > 0 && StationTable[n].FrequencyKHz <= 30000);
        }
    }
};

int main(int argc, char **argv) {
    // The usual QTest macro would create a plain Qt application in place of this program's own
    // class. It is made before the test object because widgets need it, and by the order of
    // destruction it outlives that object.
    Application app(argc, argv);
    TestChannelList test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_channellist.moc"
