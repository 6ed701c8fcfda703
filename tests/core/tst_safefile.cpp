// SPDX-License-Identifier: GPL-3.0-or-later

// Whole-file reads and saves as the program's files use them: a save on a
// full disk leaves the old file byte for byte and names the reason; a read
// refuses a FIFO or a device before it could block, and a file beyond the
// caller's limit.
#include "core/SafeFile.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Saves and reads whole files in a temporary folder through SaveFileSafely and ReadRegularFile,
// and checks both the text they report and what is then on the disk. init gives each data row a
// folder of its own, so no row meets the files of another. A save reports an empty string for
// success and a sentence with path and reason otherwise; a read reports an outcome, a reason and
// the bytes. The rows with a full disk need the FullDisk interposer and are skipped without it.
class TestSafeFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds a name inside the current folder; nothing is created, so a test can also use it
    // for a file that must be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }

  private slots:
    void init() {
        // Replacing the pointer destroys the former QTemporaryDir, which removes its folder with
        // the FIFOs and links left in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // freeBytes: what still fits on the disk when the save starts.
    void saveOnAFullDiskKeepsTheOldFile_data() {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<int>("newSize");
        // A save of 100 bytes is tried with 0, 50 and 99 bytes free; 99 is the edge, one byte
        // short.
        QTest::newRow("nothing free, small file") << qint64(0) << 100;
        QTest::newRow("half of it fits") << qint64(50) << 100;
        QTest::newRow("all but one byte fits") << qint64(99) << 100;
        // Beyond the 16 KiB that QSaveFile would hold in its buffer.
        QTest::newRow("nothing free, 40 KiB") << qint64(0) << 40 * 1024;
        // 40 KiB are 40960 bytes and 32768 of them fit, so 8192 are lacking.
        QTest::newRow("32 KiB of 40 KiB fit") << qint64(32 * 1024) << 40 * 1024;
    }

    void saveOnAFullDiskKeepsTheOldFile() {
        if (!FullDisk::loaded()) {
            QSKIP("needs the full-disk interposer preloaded (run through ctest)");
        }
        QFETCH(qint64, freeBytes);
        QFETCH(int, newSize);
        const QString target = path(QStringLiteral("radiosta.txt"));
        const QByteArray old("Station A,702\r\nStation B,711\r\n");
        writeFile(target, old);
        QString error;
        {
            // The block ends before the checks, so the shortage is meant for the save alone. The
            // old file is written earlier and takes nothing from freeBytes.
            FullDisk full(m_dir->path(), freeBytes);
            error = SaveFileSafely(target, QByteArray(newSize, 'x'));
        }
        QCOMPARE(error, QStringLiteral("Cannot save %1: No space left on device").arg(target));
        // The old text has CRLF line ends, so a conversion would show here as well as a loss.
        QCOMPARE(readFile(target), old);
        // No new file is left behind beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("radiosta.txt")});
    }

    void saveWithRoomReplacesTheFile() {
        const QString target = path(QStringLiteral("plltuner.conf"));
        writeFile(target, "old");
        const QByteArray bytes(40 * 1024, 'y');
        if (FullDisk::loaded()) {
            // The limit is 40960 bytes for 40960 bytes of data: a save that needed one byte more
            // would fail here.
            FullDisk full(m_dir->path(), bytes.size()); // exactly enough
            QCOMPARE(SaveFileSafely(target, bytes), QString());
        } else {
            QCOMPARE(SaveFileSafely(target, bytes), QString());
        }
        QCOMPARE(readFile(target), bytes);
        // No file of this name exists yet, so a save must create as well as replace. The three
        // bytes must arrive with their CR.
        QCOMPARE(SaveFileSafely(path(QStringLiteral("new.txt")), "a\r\n"), QString());
        QCOMPARE(readFile(path(QStringLiteral("new.txt"))), QByteArray("a\r\n"));
    }

    void saveRefusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "Is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
        QTest::newRow("missing folder") << "nofolder"
                                        << "No such file or directory";
    }

    void saveRefusesWhatIsNoFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString target = path(QStringLiteral("target"));
        if (kind == QLatin1String("fifo")) {
            // The mode lets the owner read and write, so a refusal comes from the kind of file and
            // not from missing permission.
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("target")));
        } else {
            // Neither folder on the way exists, and SaveFileSafely is expected to report that
            // instead of making them.
            target = path(QStringLiteral("no/such/target"));
        }
        const QString error = SaveFileSafely(target, "bytes");
        // Only the start and the end of the message are fixed; the wording between them may differ
        // from one reason to the next.
        QVERIFY2(error.startsWith(QStringLiteral("Cannot save %1: ").arg(target)),
                 qPrintable(error));
        QVERIFY2(error.endsWith(reason), qPrintable(error));
        if (kind == QLatin1String("fifo")) {
            // A save that renamed a new file over the target would leave a regular file here, so
            // the type is asked for again.
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode)); // still the FIFO
        }
    }

    // Nothing here may wait: a FIFO without a writer would block a plain open.
    void readRefusesWhatIsNoFile_data() {
        // The words in capitals become paths in the test function: Qt Test builds this table
        // before init makes the folder for a row. /dev/zero is used as it is.
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "FIFO" << int(FileRead::Outcome::NotRegular)
                              << "Is a FIFO, not a regular file";
        QTest::newRow("device") << "/dev/zero" << int(FileRead::Outcome::NotRegular)
                                << "Is a device, not a regular file";
        QTest::newRow("folder") << "FOLDER" << int(FileRead::Outcome::NotRegular)
                                << "Is a directory";
        QTest::newRow("missing") << "MISSING" << int(FileRead::Outcome::Missing)
                                 << "No such file or directory";
        QTest::newRow("too large")
            << "LARGE" << int(FileRead::Outcome::TooLarge) << "Larger than 1024 bytes";
    }

    void readRefusesWhatIsNoFile() {
        QFETCH(QString, target);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        if (target == QLatin1String("FIFO")) {
            target = path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (target == QLatin1String("FOLDER")) {
            target = m_dir->path();
        } else if (target == QLatin1String("MISSING")) {
            target = path(QStringLiteral("missing"));
        } else if (target == QLatin1String("LARGE")) {
            target = path(QStringLiteral("large"));
            // One byte more than the limit of 1024 that is passed to the read.
            writeFile(target, QByteArray(1025, 'z'));
        }
        // The limit alone would not be enough for every row: opening the FIFO could wait for a
        // writer, so the kind of file has to be found out first.
        const FileRead read = ReadRegularFile(target, 1024);
        QCOMPARE(int(read.outcome), outcome);
        QCOMPARE(read.reason, reason);
        // A refused read hands out no part of the file, not even the first 1024 bytes of the large
        // one.
        QVERIFY(read.bytes.isEmpty());
    }

    // The limit is inclusive: 1024 bytes pass, while the 1025 of the row "too large" do not.
    void readTakesAFileUpToTheLimit() {
        const QString target = path(QStringLiteral("list"));
        writeFile(target, QByteArray(1024, 'a'));
        const FileRead read = ReadRegularFile(target, 1024);
        QVERIFY(read.ok());
        QCOMPARE(read.bytes, QByteArray(1024, 'a'));
        // Through a symbolic link as well.
        QVERIFY(QFile::link(target, path(QStringLiteral("link"))));
        QCOMPARE(ReadRegularFile(path(QStringLiteral("link")), 1024).bytes, read.bytes);
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
