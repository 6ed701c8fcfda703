// SPDX-License-Identifier: GPL-3.0-or-later

// The program's files as a user meets them when the disk is full, or when
// the settings file is spoilt: "StoreAllTo ChannelList", a choice in the
// Port menu and a wiring chosen in "Wiring…" leave the file they would
// replace as it was and say why in the window; a settings file that cannot
// be read or holds absurd values is reported at the start and ignored; a
// trace that cannot be written on says so in the window.
#include "app/Form1.h"
#include "app/PortMenu.h"
#include "app/PortNotices.h"
#include "app/Startup.h"
#include "app/WiringDialog.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "support/ErrorSinkGuard.h"
#include "support/FullDisk.h"
#include "support/InterposerAccess.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

// The settings of a user who has chosen an adapter and its wiring.
const QByteArray RememberedSettings = "[port]\ndevice=/dev/ttyUSB7\nsimulate=false\n\n"
                                      "[wirings]\n1\\device=/dev/ttyUSB7\n"
                                      "1\\wiring=\"data=~txd,clb=~dtr,dlen=~rts\"\nsize=1\n";

QAction *menuEntry(QMenu *menu, const QString &startsWith) {
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
        if (a->text().startsWith(startsWith)) {
            return a;
        }
    }
    return nullptr;
}

QString noticeText() {
    QCoreApplication::processEvents(); // the notice shows once the handler has returned
    QMessageBox *notice = PortNotice();
    return notice ? notice->text() : QString();
}

void closeNotice() {
    if (QMessageBox *notice = PortNotice()) {
        notice->close();
    }
    QCoreApplication::processEvents();
}

} // namespace

class TestFullDisk : public QObject, private WindowFixture {
    Q_OBJECT

    QTemporaryDir m_config;
    QTemporaryDir m_consoles;
    QString settingsPath() const {
        return m_config.filePath(QStringLiteral("plltuner/plltuner.conf"));
    }
    QString settingsFolder() const { return m_config.filePath(QStringLiteral("plltuner")); }

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        // com1 is this machine's console: a start without a remembered port
        // opens none, and never the real ttyS0.
        QFile consoles(m_consoles.filePath(QStringLiteral("consoles")));
        QVERIFY(consoles.open(QIODevice::WriteOnly));
        consoles.write("ttyS0                -W- (EC  p a)    4:64\n");
        consoles.close();
        SetKernelConsoleLists(m_consoles.filePath(QStringLiteral("consoles")),
                              m_consoles.filePath(QStringLiteral("active")));
    }

    void init() {
        if (!FullDisk::loaded()) {
            QSKIP("needs the full-disk interposer preloaded (run through ctest)");
        }
        QDir(settingsFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(settingsFolder()));
        SetSerialWarningSink(nullptr);
    }

    void cleanup() {
        closeNotice();
        closeWindow();
        SetSerialPortLister({});
    }

    // freeBytes: what still fits on the disk; lines: the listing's lines.
    void storeAllToOnAFullDisk_data() {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("nothing free") << qint64(0) << 3;
        QTest::newRow("half a line free") << qint64(8) << 3;
        // More than Qt keeps in a write buffer, and most of it fits.
        QTest::newRow("2000 lines, 32 KiB free") << qint64(32 * 1024) << 2000;
    }

    void storeAllToOnAFullDisk() {
        QFETCH(qint64, freeBytes);
        QFETCH(int, lines);
        QVERIFY(openWindow({.exposed = true, .scratchHome = true}));
        const QString list = m_home->filePath(QStringLiteral("radiosta.txt"));
        const QByteArray old = "Station A,702\r\nStation B,711\r\n";
        writeFile(list, old);
        QStringList listing;
        for (int i = 1; i <= lines; ++i) {
            listing << QStringLiteral("New station %1,%2").arg(i).arg(500 + i);
        }
        m_form->Listing1->setPlainText(listing.join(u'\n'));
        m_form->CheckBox1->setChecked(true);
        m_form->Edit9->setText(QStringLiteral("c:\\radiosta.txt"));

        ErrorRecorder errors;
        {
            FullDisk full(m_home->path(), freeBytes);
            QTest::mouseClick(m_form->Button44, Qt::LeftButton);
        }
        QCOMPARE(errors.texts(),
                 QStringList{QStringLiteral("Cannot save %1: No space left on device").arg(list)});
        QCOMPARE(readFile(list), old);
        QCOMPARE(filesIn(m_home->path()), QStringList{QStringLiteral("radiosta.txt")});
        QCOMPARE(m_form->Listing1->toPlainText(), listing.join(u'\n')); // nothing lost there

        // With room again the same click stores the listing.
        QTest::mouseClick(m_form->Button44, Qt::LeftButton);
        QCOMPARE(errors.texts().size(), 1);
        QCOMPARE(readFile(list), (listing.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
    }

    void portMenuChoiceOnAFullDisk() {
        writeFile(settingsPath(), RememberedSettings);
        Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        InstallPortNotices();
        SetSerialPortLister([] { return QList<SerialPortEntry>{}; });
        TForm1 form(bus);
        form.Timer1->stop();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QMenu *menu = form.MainMenu1->findChild<QMenu *>(QStringLiteral("PortMenu"));
        QVERIFY(menu);
        {
            FullDisk full(settingsFolder(), 40);
            menuEntry(menu, QStringLiteral("Simulated bus"))->trigger();
        }
        QCOMPARE(noticeText(), QStringLiteral("The port is not remembered for the next start. "
                                              "Cannot save %1: No space left on device")
                                   .arg(settingsPath()));
        QCOMPARE(readFile(settingsPath()), RememberedSettings);
        QCOMPARE(filesIn(settingsFolder()), QStringList{QStringLiteral("plltuner.conf")});
        QCOMPARE(RememberedPort(), (std::optional<PortChoice>{{false, "/dev/ttyUSB7"}}));
        closeNotice();

        // With room again the choice is remembered, the wiring beside it kept.
        menuEntry(menu, QStringLiteral("Simulated bus"))->trigger();
        QCOMPARE(noticeText(), QString());
        QCOMPARE(RememberedPort(), (std::optional<PortChoice>{{true, {}}}));
        QCOMPARE(RememberedWiring(QStringLiteral("/dev/ttyUSB7")), std::optional(Wiring::Ttl()));
    }

    void wiringChoiceOnAFullDisk() {
        Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        InstallPortNotices();
        SetSerialPortLister([&] {
            return QList<SerialPortEntry>{{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        });
        TForm1 form(bus);
        form.Timer1->stop();
        QMenu *menu = form.MainMenu1->findChild<QMenu *>(QStringLiteral("PortMenu"));
        menuEntry(menu, pty.slave)->trigger();
        QCOMPARE(noticeText(), QString());
        const QByteArray remembered = readFile(settingsPath());
        QVERIFY(remembered.contains(pty.slave.toLocal8Bit()));

        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<WiringDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("TtlPreset"))->click();
            dialog->accept();
        });
        {
            FullDisk full(settingsFolder(), 0);
            menuEntry(menu, QStringLiteral("Wiring"))->trigger();
        }
        QCOMPARE(noticeText(), QStringLiteral("The wiring is not remembered for the next start. "
                                              "Cannot save %1: No space left on device")
                                   .arg(settingsPath()));
        QCOMPARE(readFile(settingsPath()), remembered);
        // The wiring holds for this run all the same.
        std::optional<Wiring> wiring;
        bus.runOnBus([&](BusDriver &installed, BusClock &) {
            if (const auto *driver = dynamic_cast<const SerialDriver *>(&installed)) {
                wiring = driver->wiring();
            }
        });
        QCOMPARE(wiring, std::optional(Wiring::Ttl()));
    }

    // "--trace FILE" on a disk that fills up during the run: the window
    // says why the trace stopped, and the file ends at a whole record.
    void traceOnAFullDiskShowsInTheWindow() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bus.vcd"));
        int exitStatus = -1;
        const std::unique_ptr<Program> program =
            StartProgram({QStringLiteral("plltuner"), QStringLiteral("--simulate"),
                          QStringLiteral("--trace"), path},
                         &exitStatus);
        QVERIFY(program);
        program->form->Timer1->stop();
        program->form->RadioButton1->setChecked(true); // the 1 ms clock: short frames
        program->form->Timer1Timer();
        program->form->Timer1Timer();
        const QByteArray header = readFile(path);
        QVERIFY(header.endsWith("$end\n"));
        {
            FullDisk full(dir.path(), 0);
            QTest::mouseClick(program->form->Button9, Qt::LeftButton); // "+1"
            QTRY_VERIFY(PortNotice() != nullptr);
        }
        QCOMPARE(noticeText(),
                 QStringLiteral("Cannot write the trace file %1: No space left on device. The "
                                "trace stops here: the file holds the bus up to the last change "
                                "written whole.")
                     .arg(path));
        QCOMPARE(readFile(path), header);
    }

    // The start reads the settings file; one it cannot use is said once in
    // the window and ignored: the port it names is not opened.
    void startIgnoresASpoiltSettingsFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("array of 2147483647 entries")
            << "absurd"
            << "The settings file %1 is ignored: wirings/size is '2147483647', not a count from 0 "
               "to 1024. A setting saved from now on starts a new file and keeps the old one as "
               "%1.spoilt.";
        QTest::newRow("a FIFO") << "fifo"
                                << "The settings file %1 cannot be read (Is a FIFO, not a regular "
                                   "file): it is ignored, and no setting is saved over it.";
        QTest::newRow("a folder") << "folder"
                                  << "The settings file %1 cannot be read (Is a directory): it is "
                                     "ignored, and no setting is saved over it.";
    }

    void startIgnoresASpoiltSettingsFile() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        problem = problem.arg(settingsPath());
        if (kind == QLatin1String("absurd")) {
            writeFile(settingsPath(),
                      QByteArray(RememberedSettings).replace("size=1", "size=2147483647"));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkpath(settingsPath()));
        }
        int exitStatus = -1;
        const std::unique_ptr<Program> program =
            StartProgram({QStringLiteral("plltuner")}, &exitStatus);
        QVERIFY(program);
        program->form->Timer1->stop();
        // Not the remembered /dev/ttyUSB7: com1 being the console, no port.
        QVERIFY(program->bus->noPort());
        // The port is opened on the frame player's thread, whose warning
        // reaches the notice a moment later.
        QTRY_VERIFY(noticeText().contains(QStringLiteral("no port in use")));
        const QString text = noticeText();
        QVERIFY2(text.contains(problem), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("The settings file")), 1);
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fulldisk.moc"
