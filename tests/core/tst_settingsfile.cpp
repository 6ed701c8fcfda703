// SPDX-License-Identifier: GPL-3.0-or-later

// The settings file: it reads what QSettings wrote and writes what QSettings
// reads; a file that cannot be read or holds absurd values is ignored with
// a reason that names it; nothing is saved over a file that could not be
// read, and a save that fails leaves the file as it was.
#include "core/SafeFile.h"
#include "core/SettingsFile.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Texts that need quoting or escapes in the file.
const QList<std::pair<QString, QString>> &awkwardValues() {
    // Built once and shared by both directions of the comparison with QSettings. Unquoted commas
    // would make a list, a leading @ marks a typed value, a semicolon starts a comment and outer
    // blanks would be trimmed. The control text is split after \x1b so that the compiler does not
    // take "1f" into the escape; in the file, too, these hex digits must not run into the escape
    // before them.
    static const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("port/device"), QStringLiteral("/dev/serial/by-id/usb-FTDI_A1-if00")},
        {QStringLiteral("port/simulate"), QStringLiteral("false")},
        {QStringLiteral("wiring"), QStringLiteral("data=txd,clb=dtr,dlen=rts")},
        {QStringLiteral("list/last"), QStringLiteral("C:\\Listen\\radiosta \"neu\".txt")},
        {QStringLiteral("list/blanks"), QStringLiteral("  both ends  ")},
        {QStringLiteral("list/at"), QStringLiteral("@home")},
        {QStringLiteral("list/umlauts"), QStringLiteral("Sender M\u00fcnchen \u20ac")},
        {QStringLiteral("list/control"), QStringLiteral("tab\there, bell\a, esc\x1b"
                                                        "1f")},
        {QStringLiteral("list/comment"), QStringLiteral("a;b")},
        {QStringLiteral("list/empty"), QString()},
    };
    return values;
}

} // namespace

// Checks SettingsFile against real files, with QSettings as the second reader and writer of the
// format. Read settles one of four states: Read, Missing, Spoilt or Unreadable. The state decides
// what a later save may do: write the file, make it, start afresh beside a kept copy, or refuse.
// Problems and errors are texts, and an empty one means that all went well.
class TestSettingsFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Without an argument this is the settings file itself; other names give its neighbours, such
    // as the copies of spoilt files.
    QString path(const QString &name = QStringLiteral("plltuner.conf")) const {
        return m_dir->filePath(name);
    }

  private slots:
    void init() {
        // Each row needs an empty folder: a copy left by an earlier row would shift the numbering
        // of the .spoilt files and show up in the folder listings.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void readsWhatQSettingsWrote() {
        {
            // The QSettings object lives only in this block, so it has finished with the file
            // before SettingsFile reads it.
            QSettings qt(path(), QSettings::IniFormat);
            for (const auto &[key, value] : awkwardValues()) {
                qt.setValue(key, value);
            }
            // QSettings stores the count as wirings/size and numbers the entries from 1, so index
            // 0 here becomes 1\device in the file.
            qt.beginWriteArray(QStringLiteral("wirings"), 2);
            for (int i = 0; i < 2; ++i) {
                qt.setArrayIndex(i);
                qt.setValue(QStringLiteral("device"), QStringLiteral("/dev/ttyUSB%1").arg(i));
                qt.setValue(QStringLiteral("wiring"), QStringLiteral("data=dtr,clb=rts,dlen=txd"));
            }
            qt.endArray();
            // Writes the file now, so that the status checked next covers the writing too.
            qt.sync();
            QCOMPARE(qt.status(), QSettings::NoError);
        }
        const SettingsFile settings = SettingsFile::Read(path());
        QCOMPARE(settings.state(), SettingsFile::State::Read);
        QCOMPARE(settings.problem(), QString());
        for (const auto &[key, value] : awkwardValues()) {
            // A null and an empty QString compare equal, so list/empty passes whichever of the two
            // is returned.
            QCOMPARE(settings.value(key), value);
        }
        const QList<SettingsFile::Entry> wirings = settings.array(QStringLiteral("wirings"));
        QCOMPARE(wirings.size(), 2);
        // The list counts from 0 and the file from 1: wirings[1] is the entry 2\device, written
        // with i = 1 as /dev/ttyUSB1.
        QCOMPARE(wirings[1].value(QStringLiteral("device")), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(wirings[1].value(QStringLiteral("wiring")),
                 QStringLiteral("data=dtr,clb=rts,dlen=txd"));
    }

    void writesWhatQSettingsReads() {
        SettingsFile settings(path());
        for (const auto &[key, value] : awkwardValues()) {
            settings.setValue(key, value);
        }
        // A list with one entry, and that entry with two keys.
        settings.setArray(
            QStringLiteral("wirings"),
            {{{QStringLiteral("device"), QStringLiteral("/dev/ttyS0")},
              {QStringLiteral("wiring"), QStringLiteral("data=txd,clb=dtr,dlen=rts")}}});
        QCOMPARE(settings.save(), QString());

        // Opened only after the save, so that it parses the finished file.
        QSettings qt(path(), QSettings::IniFormat);
        QCOMPARE(qt.status(), QSettings::NoError);
        for (const auto &[key, value] : awkwardValues()) {
            // Without quotes QSettings would read "data=txd,clb=dtr,dlen=rts" as a list of three,
            // and toString() of such a list is empty. A missing quote therefore shows here.
            QCOMPARE(qt.value(key).toString(), value);
        }
        QCOMPARE(qt.beginReadArray(QStringLiteral("wirings")), 1);
        qt.setArrayIndex(0);
        QCOMPARE(qt.value(QStringLiteral("wiring")).toString(),
                 QStringLiteral("data=txd,clb=dtr,dlen=rts"));
        qt.endArray();

        // And back again, unchanged.
        const SettingsFile again = SettingsFile::Read(path());
        // Reading and writing must settle: the same settings give the same text, so a save without
        // a change does not reorder or requote the file.
        QCOMPARE(again.text(), settings.text());
    }

    void missingFileIsEmptyAndMayBeSaved() {
        // Neither the folder "sub" nor the file exists; this is the state of a first start and
        // counts as no problem to save over.
        const SettingsFile settings = SettingsFile::Read(path(QStringLiteral("sub/plltuner.conf")));
        QCOMPARE(settings.state(), SettingsFile::State::Missing);
        QVERIFY(settings.keys().isEmpty());
        QVERIFY(settings.mayBeSaved());
        // The copy takes the path and the state along, which is why its save ends up in the same
        // place.
        SettingsFile changed = settings;
        changed.setValue(QStringLiteral("port/device"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(changed.save(), QString()); // the folder is made
        // The part of the key before the slash becomes the group, the rest the name in it.
        QCOMPARE(readFile(path(QStringLiteral("sub/plltuner.conf"))),
                 QByteArray("[port]\ndevice=/dev/ttyUSB0\n"));
    }

    // A file that holds absurd values is ignored as a whole, with the reason.
    void absurdFileIsIgnored_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray port = "[port]\ndevice=/dev/ttyUSB0\nsimulate=false\n\n";
        // The count is refused by its value, before anything could make room for two thousand
        // million entries.
        QTest::newRow("array of 2147483647 entries")
            << port + "[wirings]\n1\\device=/dev/ttyUSB0\nsize=2147483647\n"
            << "wirings/size is '2147483647', not a count from 0 to 1024";
        QTest::newRow("negative array size") << port + "[wirings]\nsize=-1\n"
                                             << "wirings/size is '-1', not a count from 0 to 1024";
        // Cut to 32 bits this number would turn into another one; the reason must quote it as it
        // stands in the file.
        QTest::newRow("array size beyond 32 bits")
            << port + "[wirings]\nsize=99999999999\n"
            << "wirings/size is '99999999999', not a count from 0 to 1024";
        QTest::newRow("array size no number")
            << port + "[wirings]\nsize=many\n"
            << "wirings/size is 'many', not a count from 0 to 1024";
        // With size=1 only the entry 1 is allowed, so 7 lies beyond it. The next row does the same
        // with 0, since the numbering starts at 1.
        QTest::newRow("entry beyond the size")
            << port + "[wirings]\n1\\device=a\n7\\device=b\nsize=1\n"
            << "wirings/7/device lies beyond wirings/size (1)";
        QTest::newRow("entry 0") << port + "[wirings]\n0\\device=a\nsize=1\n"
                                 << "wirings/0/device lies beyond wirings/size (1)";
        // The length is given because the bytes include zeros, at which a plain C string would
        // end. The literal is split so that the E is not read as part of the hex escape.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10)
                                << "it is not text";
        // The bytes 0xff and 0xfe occur nowhere in valid UTF-8.
        QTest::newRow("not UTF-8") << port + "device=\xff\xfe\n"
                                   << "it is not text";
        QTest::newRow("a line of something else") << port + "hello world\n"
                                                  << "line 5 is neither a [group], a key=value "
                                                     "nor a comment";
        QTest::newRow("group not closed")
            << QByteArray("[port\ndevice=x\n") << "line 1 opens a [group] that it does not close";
        // Unquoted, the comma makes two texts of the value, as QSettings reads it.
        QTest::newRow("a list") << QByteArray("[port]\ndevice=a,b\n")
                                << "line 2 holds a list where one text belongs";
        QTest::newRow("a typed value") << QByteArray("[port]\ndevice=@Variant(\\0\\0\\0\\x7f)\n")
                                       << "line 2 holds a kind of value this program never "
                                          "writes";
    }

    void absurdFileIsIgnored() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        writeFile(path(), content);
        const SettingsFile settings = SettingsFile::Read(path());
        QCOMPARE(settings.state(), SettingsFile::State::Spoilt);
        // The path fills both places of %1. Both arguments go in with one call, so a percent sign
        // in the path or the reason is not taken for a place to fill.
        QCOMPARE(settings.problem(),
                 QStringLiteral("The settings file %1 is ignored: %2. A setting saved from now on "
                                "starts a new file and keeps the old one as %1.spoilt.")
                     .arg(path(), reason));
        QVERIFY(settings.keys().isEmpty());
        QVERIFY(settings.array(QStringLiteral("wirings")).isEmpty());

        // A save starts afresh and keeps the spoilt file beside it.
        SettingsFile changed = settings;
        changed.setValue(QStringLiteral("port/simulate"), QStringLiteral("true"));
        QCOMPARE(changed.save(), QString());
        // Only the key set after the reading is there; nothing of the spoilt file, not even its
        // sound [port] values, is carried over.
        QCOMPARE(readFile(path()), QByteArray("[port]\nsimulate=true\n"));
        QCOMPARE(readFile(path(QStringLiteral("plltuner.conf.spoilt"))), content);
    }

    // Each spoilt file that a save replaces is kept in a copy of its own,
    // numbered on from the first, and the notice names the copy it will be.
    void eachSpoiltFileKeepsItsOwnCopy() {
        // Three different faults: a group left open, a line that is no setting, and a list.
        const QList<QByteArray> spoilt = {"[port\n", "not settings\n", "[a]\nx=1,2\n"};
        const QStringList copies = {QStringLiteral("plltuner.conf.spoilt"),
                                    QStringLiteral("plltuner.conf.spoilt.1"),
                                    QStringLiteral("plltuner.conf.spoilt.2")};
        // Each turn puts a spoilt file in place of the good one that the turn before saved. The
        // first goes to .spoilt, the second finds that name taken and goes to .spoilt.1, the third
        // to .spoilt.2.
        for (qsizetype i = 0; i < spoilt.size(); ++i) {
            writeFile(path(), spoilt.at(i));
            QCOMPARE(
                SettingsFile::Change(
                    path(),
                    [&](SettingsFile &settings) -> QString {
                        // The notice is checked before the save, so the name of the copy must be
                        // known by then. The full stop belongs to the comparison: it keeps
                        // ".spoilt." apart from ".spoilt.1.".
                        if (!settings.problem().endsWith(QStringLiteral("keeps the old one as %1.")
                                                             .arg(path(copies.at(i))))) {
                            // The check macros of Qt Test return without a value and cannot stand
                            // in a lambda that returns a QString, so the notice is handed back as
                            // an error text.
                            return QStringLiteral("unexpected: ") + settings.problem();
                        }
                        settings.setValue(QStringLiteral("port/simulate"), QStringLiteral("true"));
                        return QString();
                    }),
                QString());
            QCOMPARE(readFile(path()), QByteArray("[port]\nsimulate=true\n"));
        }
        // Looked at only after the last save, so that a later copy written over an earlier one
        // would be noticed.
        for (qsizetype i = 0; i < spoilt.size(); ++i) {
            QCOMPARE(readFile(path(copies.at(i))), spoilt.at(i));
        }
        // The lock went with each save.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("plltuner.conf")} + copies);
    }

    // What cannot be read is ignored, and nothing is saved over it: a FIFO
    // in its place must not stop the start either.
    void unreadableFileIsIgnoredAndKept_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "Is a FIFO, not a regular file";
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
        // The limit is 256 * 1024 = 262144 bytes; the file made for this row has more than 300 *
        // 1024 = 307200.
        QTest::newRow("too large") << "large"
                                   << "Larger than 262144 bytes";
        QTest::newRow("no permission") << "noaccess"
                                       << "Permission denied";
    }

    void unreadableFileIsIgnoredAndKept() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The filler is one long comment line, so only the size is wrong with this file.
        const QByteArray large = "[port]\ndevice=/dev/ttyS0\n" + QByteArray(300 * 1024, ';');
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("plltuner.conf")));
        } else if (kind == QLatin1String("large")) {
            writeFile(path(), large);
        } else {
            // Permission bits do not stop root from reading, so the state this row needs cannot be
            // set up.
            if (geteuid() == 0) {
                QSKIP("root reads files without permission");
            }
            writeFile(path(), "[port]\ndevice=/dev/ttyS0\n");
            // The owner may still write, so the mode of the file does not prevent a save; the
            // refusal has to come from SettingsFile.
            QFile::setPermissions(path(), QFile::WriteOwner);
        }
        SettingsFile settings = SettingsFile::Read(path());
        QCOMPARE(settings.state(), SettingsFile::State::Unreadable);
        const QString problem = QStringLiteral("The settings file %1 cannot be read (%2): it is "
                                               "ignored, and no setting is saved over it.")
                                    .arg(path(), reason);
        QCOMPARE(settings.problem(), problem);
        QVERIFY(settings.keys().isEmpty());
        QVERIFY(!settings.mayBeSaved());
        // Values can still be set in memory; it is the save that refuses, with the same text that
        // the reading gave.
        settings.setValue(QStringLiteral("port/device"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(settings.save(), problem);
        // Only this file can be compared: reading the FIFO could block, the folder has no bytes,
        // and the last kind may not be read.
        if (kind == QLatin1String("large")) {
            QCOMPARE(readFile(path()), large);
        }
    }

    void failedSaveKeepsTheFile_data() {
        QTest::addColumn<qint64>("freeBytes");
        // The text to be saved is well over 10 bytes long, so it fits in neither row.
        QTest::newRow("nothing free") << qint64(0);
        QTest::newRow("a few bytes free") << qint64(10);
    }

    void failedSaveKeepsTheFile() {
        if (!FullDisk::loaded()) {
            QSKIP("needs the full-disk interposer preloaded (run through ctest)");
        }
        QFETCH(qint64, freeBytes);
        const QByteArray old = "[port]\ndevice=/dev/ttyUSB0\nsimulate=false\n\n[wirings]\n"
                               "1\\device=/dev/ttyUSB0\n1\\wiring=\"data=txd,clb=dtr,dlen=rts\"\n"
                               "size=1\n";
        writeFile(path(), old);
        SettingsFile settings = SettingsFile::Read(path());
        // The test rests on this state: a spoilt file would be moved aside on saving, and the
        // checks below would then prove something else.
        QCOMPARE(settings.state(), SettingsFile::State::Read);
        // The new value makes the text differ from the old one, so finding the old bytes
        // afterwards shows that nothing was replaced.
        settings.setValue(QStringLiteral("port/device"), QStringLiteral("/dev/ttyACM0"));
        QString error;
        {
            // The shortage begins after the reading and ends before the checks, so it concerns the
            // save alone.
            FullDisk full(m_dir->path(), freeBytes);
            error = settings.save();
        }
        // The same wording as SaveFileSafely gives for a full disk.
        QCOMPARE(error, QStringLiteral("Cannot save %1: No space left on device").arg(path()));
        QCOMPARE(readFile(path()), old);
        // A failed save must clean up as well: neither a half-written file nor a lock may stay in
        // the folder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("plltuner.conf")});
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
