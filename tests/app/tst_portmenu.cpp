// SPDX-License-Identifier: GPL-3.0-or-later

// The Port menu as a user meets it: before "Hilfe", the ports read afresh
// each time it opens, the one in use checked; a choice switches the bus at
// once, drives the new port's lines low and is remembered for the next
// start, where the command line still comes first. "Wiring…" chooses the
// port's wiring, remembered beside it; "Check adapter…" shows the adapter
// check's report. The last entry opens or raises the bus monitor.
#include "app/AdapterCheckWindow.h"
#include "app/BusMonitorWindow.h"
#include "app/CarrierLineDialog.h"
#include "app/Form1.h"
#include "app/PortMenu.h"
#include "app/PortNotices.h"
#include "app/Startup.h"
#include "app/WiringDialog.h"
#include "app/widgets/Lamp.h"
#include "bus/FramePlayer.h"
#include "bus/Port.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "support/ChipWords.h"
#include "support/InterposerAccess.h"
#include "tuner/TunerState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/ioctl.h>

namespace {

QMenu *portMenu(TForm1 &form) {
    return form.MainMenu1->findChild<QMenu *>(QStringLiteral("PortMenu"));
}

// The entries as the menu shows them when it opens: "[x] text".
QStringList entries(QMenu *menu) {
    emit menu->aboutToShow();
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator()) {
            out << (a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + a->text();
        }
    }
    return out;
}

// The bus monitor windows there are.
QList<QWidget *> monitors() {
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("BusMonitor")) {
            out << w;
        }
    }
    return out;
}

// The adapter entries below the ports, as "[enabled] text".
QStringList adapterEntries(QMenu *menu) {
    emit menu->aboutToShow();
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->text().startsWith(QStringLiteral("Wiring")) ||
            a->text().startsWith(QStringLiteral("Check adapter"))) {
            out << (a->isEnabled() ? QStringLiteral("[on] ") : QStringLiteral("[off] ")) +
                       a->text();
        }
    }
    return out;
}

// The program as started from a command line of options.
std::unique_ptr<Program> start(const QStringList &options) {
    int exitStatus = -1;
    std::unique_ptr<Program> program =
        StartProgram(QStringList{QStringLiteral("plltuner")} + options, &exitStatus);
    if (program) {
        program->form->Timer1->stop();
    }
    return program;
}

void closeNotice() {
    if (QMessageBox *notice = PortNotice()) {
        notice->close();
    }
    QCoreApplication::processEvents(); // the closed notice goes
    SetSerialWarningSink(nullptr);
}

// The line a console has in /proc/consoles: its name first.
QByteArray consoleLine(const QString &name) {
    return name.toLocal8Bit() + "                -W- (EC  p a)    4:64\n";
}

QAction *entry(QMenu *menu, const QString &startsWith) {
    emit menu->aboutToShow();
    for (QAction *a : menu->actions()) {
        if (a->text().startsWith(startsWith)) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

class TestPortMenu : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    std::unique_ptr<Bus> m_bus;
    QList<SerialPortEntry> m_ports;
    // The kernel's console lists as this machine's would be; no console
    // unless a test names one.
    QTemporaryDir m_consoles;

    void setConsoles(const QByteArray &procConsoles, const QByteArray &active) {
        for (const auto &[name, text] : {std::pair{"consoles", procConsoles}, {"active", active}}) {
            QFile file(m_consoles.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
    }

  private slots:
    void initTestCase() {
        // The settings file goes to a scratch folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        SetSerialPortLister([this] { return m_ports; });
        SetKernelConsoleLists(m_consoles.filePath(QStringLiteral("consoles")),
                              m_consoles.filePath(QStringLiteral("active")));
    }
    void init() {
        QFile::remove(m_config.filePath(QStringLiteral("plltuner/plltuner.conf")));
        m_ports.clear();
        setConsoles({}, {});
        m_bus = std::make_unique<Bus>(std::make_unique<SimulatedBus>(),
                                      std::make_unique<VirtualClock>());
    }
    void cleanup() { m_bus.reset(); }

    void menuStandsBeforeHilfe() {
        TForm1 form(*m_bus);
        form.Timer1->stop();
        const QList<QAction *> menus = form.MainMenu1->actions();
        QCOMPARE(menus.size(), 5); // the Stations, Scan and View menus beside it
        QCOMPARE(menus[0]->text(), QStringLiteral("&Port"));
        QCOMPARE(menus[1]->text(), QStringLiteral("&Stations"));
        QCOMPARE(menus[2]->text(), QStringLiteral("&Scan"));
        QCOMPARE(menus[3]->text(), QStringLiteral("&View"));
        QCOMPARE(menus[4], form.Hilfe1->menuAction());
        QCOMPARE(menus[4]->text(), QStringLiteral("&Hilfe"));
        QCOMPARE(form.Hilfe1->actions().size(), 5); // the design's four and the keys
    }

    void portsAreReadAfreshWithTheOneInUseChecked() {
        TForm1 form(*m_bus);
        form.Timer1->stop();
        QMenu *menu = portMenu(form);
        QVERIFY(menu);
        QCOMPARE(entries(menu), (QStringList{QStringLiteral("[ ] No serial ports found"),
                                             QStringLiteral("[x] Simulated bus"),
                                             QStringLiteral("[ ] Wiring\u2026"),
                                             QStringLiteral("[ ] Carrier line\u2026"),
                                             QStringLiteral("[ ] Check adapter\u2026"),
                                             QStringLiteral("[ ] Bus monitor")}));
        m_ports = {{QStringLiteral("/dev/ttyUSB0"),
                    QStringLiteral("FT232R USB UART"),
                    {},
                    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0")},
                   {QStringLiteral("/dev/ttyS0"), {}, {}, {}}};
        QCOMPARE(entries(menu),
                 (QStringList{QStringLiteral("[ ] /dev/ttyUSB0 \u2013 FT232R USB UART \u2013 "
                                             "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"),
                              QStringLiteral("[ ] /dev/ttyS0"), QStringLiteral("[x] Simulated bus"),
                              QStringLiteral("[ ] Wiring\u2026"),
                              QStringLiteral("[ ] Carrier line\u2026"),
                              QStringLiteral("[ ] Check adapter\u2026"),
                              QStringLiteral("[ ] Bus monitor")}));
    }

    // The port in use stays in the menu, checked, even where the system
    // does not list it (a pseudo-terminal never is); only a device that is
    // not there is marked so.
    void portInUseOutsideTheSystemsListIsShownByName_data() {
        QTest::addColumn<QString>("port"); // "pty": an open pseudo-terminal
        QTest::addColumn<QString>("shown");
        QTest::newRow("an open pseudo-terminal") << "pty"
                                                 << "[x] PTY";
        QTest::newRow("a device that is not there") << "/dev/plltuner-no-such-port"
                                                    << "[x] /dev/plltuner-no-such-port (not found)";
    }

    void portInUseOutsideTheSystemsListIsShownByName() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, port);
        QFETCH(QString, shown);
        Pty pty;
        if (port == QLatin1String("pty")) {
            port = pty.slave;
        }
        shown.replace(QStringLiteral("PTY"), pty.slave);
        m_ports = {{QStringLiteral("/dev/ttyS0"), {}, {}, {}}};
        const std::unique_ptr<Program> program = start({QStringLiteral("--port"), port});
        QVERIFY(program);
        closeNotice();
        QCOMPARE(program->bus->device(), port);
        const QStringList shownEntries = entries(portMenu(*program->form));
        QCOMPARE(shownEntries.mid(0, 2), (QStringList{QStringLiteral("[ ] /dev/ttyS0"), shown}));
    }

    // The menu opens the monitor, also when the program started without
    // --monitor, and brings it back when its close box hid it.
    void busMonitorEntryOpensAndRaisesTheMonitor() {
        TForm1 form(*m_bus);
        form.Timer1->stop();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QMenu *menu = portMenu(form);
        QVERIFY(monitors().isEmpty());

        QAction *open = entry(menu, QStringLiteral("Bus monitor"));
        QVERIFY(open);
        QVERIFY(!open->isCheckable());
        open->trigger();
        QCOMPARE(monitors().size(), 1);
        auto *monitor = qobject_cast<BusMonitorWindow *>(monitors().constFirst());
        QVERIFY(monitor);
        const std::unique_ptr<BusMonitorWindow> owner(monitor);
        QVERIFY(QTest::qWaitForWindowActive(monitor));

        // It watches the bus from now on.
        form.Timer1Timer(); // VcoKHz from the slider: "+1" goes to 956
        form.Button9->click();
        QTRY_COMPARE(monitor->model().transmissionCount(), 1);

        // A tool window of the main window: a click there leaves it in
        // front, and the menu brings up the same monitor, not a second one.
        QCOMPARE(monitor->parentWidget(), &form);
        QCOMPARE(monitor->windowType(), Qt::Tool);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(monitor->isVisible());
        entry(menu, QStringLiteral("Bus monitor"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(monitor));
        QCOMPARE(monitors().size(), 1);

        // Closed with its close box, it comes back with what it saw.
        monitor->close();
        QVERIFY(!monitor->isVisible());
        entry(menu, QStringLiteral("Bus monitor"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(monitor));
        QCOMPARE(monitors().size(), 1);
        QCOMPARE(monitor->model().transmissionCount(), 1);
    }

    // The simulated bus has no outputs to wire and no adapter to check.
    void wiringAndCheckAreForASerialPort() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        TForm1 form(*m_bus);
        form.Timer1->stop();
        QMenu *menu = portMenu(form);
        QCOMPARE(adapterEntries(menu), (QStringList{QStringLiteral("[off] Wiring\u2026"),
                                                    QStringLiteral("[off] Check adapter\u2026")}));
        Pty pty;
        m_ports = {{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        entry(menu, pty.slave)->trigger();
        QCOMPARE(adapterEntries(menu), (QStringList{QStringLiteral("[on] Wiring\u2026"),
                                                    QStringLiteral("[on] Check adapter\u2026")}));
    }

    // "Carrier line…": the input and its polarity, shown as the option that
    // says the same, taken at once (the lamp shows, and reads the line) and
    // remembered for that port beside its wiring, which stays as it was.
    void carrierLineDialogTakesEffectAndIsRemembered() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        FaultEnv stuck("PLL_IFAKE_STUCK", "cts=0"); // CTS off: "~cts" says carrier
        m_ports = {{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        TForm1 form(*m_bus);
        form.Timer1->stop();
        QMenu *menu = portMenu(form);
        entry(menu, pty.slave)->trigger();
        QVERIFY(RememberWiring(pty.slave, Wiring::Ttl()).isEmpty());
        form.Timer1Timer();
        QVERIFY(form.CarrierLamp->isHidden()); // none chosen

        QString shown;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CarrierLineDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QComboBox *>(QStringLiteral("CarrierInput"))
                ->setCurrentText(QStringLiteral("CTS"));
            dialog->findChild<QCheckBox *>(QStringLiteral("CarrierActiveLow"))->setChecked(true);
            shown = dialog->findChild<QLabel *>(QStringLiteral("CarrierCommandLine"))->text();
            dialog->accept();
        });
        entry(menu, QStringLiteral("Carrier line"))->trigger();
        QCOMPARE(shown, QStringLiteral("--carrier ~cts"));
        QCOMPARE(m_bus->carrierLine().text(), QStringLiteral("~cts"));
        QCOMPARE(RememberedCarrier(pty.slave)->text(), QStringLiteral("~cts"));
        QCOMPARE(RememberedWiring(pty.slave), std::optional<Wiring>(Wiring::Ttl()));
        form.Timer1Timer();
        QVERIFY(!form.CarrierLamp->isHidden());
        QVERIFY(form.CarrierLamp->isLit());
        // The port chosen again (as at the next start): its line comes back.
        SwitchPort(*m_bus, PortChoice{true, {}});
        QVERIFY(!m_bus->carrierLine().chosen());
        SwitchPort(*m_bus, PortChoice{false, pty.slave});
        QCOMPARE(m_bus->carrierLine().text(), QStringLiteral("~cts"));
    }

    // "Wiring…" with the TTL preset: the port's lines go low at the chip at
    // once (break on, DTR and RTS set), a tuning reaches the chip whole
    // through the new wiring, and the wiring is remembered for that port.
    void wiringDialogPresetTakesEffectAndIsRemembered() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        m_ports = {{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        TForm1 form(*m_bus);
        form.Timer1->stop();
        form.RadioButton1->setChecked(true); // the 1 ms clock: short frames
        form.Timer1Timer();
        form.Timer1Timer();
        QMenu *menu = portMenu(form);
        entry(menu, pty.slave)->trigger();

        QString shown;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<WiringDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("WiringOption"))->text(),
                     QStringLiteral("--wiring data=txd,clb=dtr,dlen=rts"));
            dialog->findChild<QPushButton *>(QStringLiteral("TtlPreset"))->click();
            shown = dialog->findChild<QLabel *>(QStringLiteral("WiringOption"))->text();
            for (const char *line : {"data", "clb", "dlen"}) {
                QVERIFY(dialog
                            ->findChild<QCheckBox *>(QString::fromLatin1(line) +
                                                     QStringLiteral("Inverted"))
                            ->isChecked());
            }
            dialog->accept();
        });
        entry(menu, QStringLiteral("Wiring"))->trigger();
        QCOMPARE(shown, QStringLiteral("--wiring data=~txd,clb=~dtr,dlen=~rts"));
        QCOMPARE(ifake.lines() & (PLL_IFAKE_BREAK | TIOCM_DTR | TIOCM_RTS),
                 PLL_IFAKE_BREAK | TIOCM_DTR | TIOCM_RTS);
        QCOMPARE(RememberedWiring(pty.slave), std::optional<Wiring>(Wiring::Ttl()));

        // "+1": the device's lines read through the TTL wiring carry word A.
        const long before = ifake.count();
        form.Button9->click();
        QVERIFY(m_bus->waitForIdle(10000));
        const auto records = ifake.allRecords();
        std::vector<LineSample> atChip{LineSample{}};
        OutputLevels out{true, true, true};
        for (auto r = records.begin() + before; r != records.end(); ++r) {
            if (r->request == TIOCMSET) {
                out.dtr = (r->arg & TIOCM_DTR) != 0;
                out.rts = (r->arg & TIOCM_RTS) != 0;
            } else if (r->request == TIOCSBRK || r->request == TIOCCBRK) {
                out.txd = r->request == TIOCSBRK;
            } else {
                continue;
            }
            const LineLevels bus = Wiring::Ttl().busFor(out);
            atChip.push_back({std::int64_t(atChip.size()) * 1000000, bus.data, bus.clb, bus.dlen});
        }
        const Saa1057Decode saa = DecodeSaa1057(atChip);
        QCOMPARE(int(saa.words.size()), 2);
        QCOMPARE(saa.words[1].divider(), int(TunerState.VcoKHz));
    }

    // A dialog in which two lines share an output cannot be confirmed.
    void wiringDialogRefusesTwoLinesOnOneOutput() {
        WiringDialog dialog(QStringLiteral("/dev/ttyUSB0"), Wiring());
        auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QVERIFY(ok->isEnabled());
        auto *clb = dialog.findChild<QComboBox *>(QStringLiteral("clbOutput"));
        clb->setCurrentIndex(clb->findText(QStringLiteral("RTS")));
        QVERIFY(!ok->isEnabled());
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("WiringOption"))->text(),
                 QStringLiteral("CLB and DLEN are both on RTS: each bus line needs an output of "
                                "its own"));
        auto *dlen = dialog.findChild<QComboBox *>(QStringLiteral("dlenOutput"));
        dlen->setCurrentIndex(dlen->findText(QStringLiteral("DTR")));
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.wiring(), Wiring::Parse(QStringLiteral("data=txd,clb=rts,dlen=dtr")));
    }

    // The wiring of each port: --wiring for the run, else the remembered
    // one, found under another name of the same node, else the default.
    void wiringPrecedence() {
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("ttyUSB7"));
        QFile(node).open(QIODevice::WriteOnly);
        const QString link = dir.filePath(QStringLiteral("usb-FTDI_FT232R-if00-port0"));
        QVERIFY(QFile::link(node, link));
        QCOMPARE(WiringFor(node), Wiring());
        QCOMPARE(RememberWiring(link, Wiring::Ttl()), QString());
        QCOMPARE(WiringFor(link), Wiring::Ttl());
        QCOMPARE(WiringFor(node), Wiring::Ttl());
        const Wiring forRun = *Wiring::Parse(QStringLiteral("data=dtr,clb=rts,dlen=txd"));
        SetWiringForRun(forRun);
        QCOMPARE(WiringFor(node), forRun);
        QCOMPARE(WiringFor(QStringLiteral("/dev/ttyS3")), forRun);
        // A choice in the window replaces --wiring for the rest of the run.
        QCOMPARE(RememberWiring(QStringLiteral("/dev/ttyS3"), Wiring::Rs232()), QString());
        QCOMPARE(WiringFor(node), Wiring::Ttl());
        QCOMPARE(RememberedWiring(QStringLiteral("/dev/ttyS3")),
                 std::optional<Wiring>(Wiring::Rs232()));
        SetWiringForRun(std::nullopt);
    }

    // "Check adapter…" runs the check inside its handler, with no frame on
    // the bus meanwhile, and shows the report; "Check again" runs it anew.
    void checkWindowShowsTheReport() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        FaultEnv plug("PLL_IFAKE_PLUG", "loopback");
        m_ports = {{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        TForm1 form(*m_bus);
        form.Timer1->stop();
        QMenu *menu = portMenu(form);
        entry(menu, pty.slave)->trigger();
        const long before = ifake.count();
        BusRecorder frames(m_bus->taps());
        entry(menu, QStringLiteral("Check adapter"))->trigger();
        QVERIFY(frames.events().empty());
        QVERIFY(ifake.count() - before > 600); // 200 changes of each output, and more
        QDialog *window = AdapterCheckWindow();
        QVERIFY(window);
        QVERIFY(!window->isModal());
        auto *report = window->findChild<QPlainTextEdit *>(QStringLiteral("AdapterCheckReport"));
        const QString text = report->toPlainText();
        for (const QString &line :
             {QStringLiteral("Adapter check of ") + pty.slave,
              QStringLiteral("Loopback plug: fitted"),
              QStringLiteral("TxD     DATA     verified   RxD"),
              QStringLiteral("DTR     CLB      verified   DSR+DCD"),
              QStringLiteral("RTS     DLEN     verified   CTS"),
              QStringLiteral("Break on TxD: works"), QStringLiteral("Every line works.")}) {
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in:\n") + text));
        }
        // Afterwards the lines are low at the chip, as after an open.
        QCOMPARE(ifake.lines() & (PLL_IFAKE_BREAK | TIOCM_DTR | TIOCM_RTS), 0);

        report->clear();
        const long again = ifake.count();
        window->findChild<QPushButton *>(QStringLiteral("CheckAgain"))->click();
        QVERIFY(ifake.count() - again > 600);
        QVERIFY(report->toPlainText().contains(QStringLiteral("Every line works.")));
        window->close();
    }

    void choosingAPortSwitchesDrivesLowAndIsRemembered() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        m_ports = {{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        TForm1 form(*m_bus);
        form.Timer1->stop();
        form.RadioButton1->setChecked(true); // the 1 ms clock: short frames
        form.Timer1Timer();
        form.Timer1Timer();
        QMenu *menu = portMenu(form);

        const long before = ifake.count();
        entry(menu, pty.slave)->trigger();
        QCOMPARE(m_bus->device(), pty.slave);
        QVERIFY(ifake.count() > before); // opened
        QCOMPARE(ifake.lines() & (PLL_IFAKE_BREAK | TIOCM_DTR | TIOCM_RTS),
                 0); // DATA, CLB and DLEN driven low
        QCOMPARE(RememberedPort(), (std::optional<PortChoice>(PortChoice{false, pty.slave})));
        QVERIFY(entry(menu, pty.slave)->isChecked());
        QVERIFY(!entry(menu, QStringLiteral("Simulated bus"))->isChecked());

        // Tuning now reaches the adapter.
        const long beforeStep = ifake.count();
        form.Button9->click();
        QVERIFY(m_bus->waitForIdle(10000));
        QVERIFY(ifake.count() > beforeStep);

        entry(menu, QStringLiteral("Simulated bus"))->trigger();
        QCOMPARE(m_bus->device(), QString());
        QCOMPARE(RememberedPort(), (std::optional<PortChoice>(PortChoice{true, {}})));
    }

    // The next start: the command line for that run, else the remembered
    // choice, else com1, unless com1 is the kernel's console.
    void startupPrecedence_data() {
        QTest::addColumn<int>("remembered"); // 0 none, 1 simulated, 2 a device, 3 com1
        QTest::addColumn<QString>("optionPort");
        QTest::addColumn<bool>("optionSimulate");
        QTest::addColumn<bool>("com1IsConsole");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("none");
        const QString usb = QStringLiteral("/dev/ttyUSB0");
        const QString acm = QStringLiteral("/dev/ttyACM0");
        const QString com1 = ParseSerialMode(QString::fromLatin1(PortMode)).device;
        QTest::newRow("nothing: com1")
            << 0 << QString() << false << false << false << QString() << false;
        QTest::newRow("nothing, com1 the console: no port")
            << 0 << QString() << false << true << false << QString() << true;
        QTest::newRow("remembered simulated bus")
            << 1 << QString() << false << false << true << QString() << false;
        QTest::newRow("remembered adapter")
            << 2 << QString() << false << false << false << usb << false;
        QTest::newRow("remembered adapter, com1 the console")
            << 2 << QString() << false << true << false << usb << false;
        QTest::newRow("remembered com1 though the console")
            << 3 << QString() << false << true << false << com1 << false;
        QTest::newRow("--port com1 though the console")
            << 0 << com1 << false << true << false << com1 << false;
        QTest::newRow("--simulate, com1 the console")
            << 0 << QString() << true << true << true << QString() << false;
        QTest::newRow("--port over the remembered one")
            << 2 << acm << false << false << false << acm << false;
        QTest::newRow("--simulate over the remembered one")
            << 2 << QString() << true << false << true << QString() << false;
        QTest::newRow("--port over a remembered simulated bus")
            << 1 << acm << false << false << false << acm << false;
    }

    void startupPrecedence() {
        QFETCH(int, remembered);
        QFETCH(QString, optionPort);
        QFETCH(bool, optionSimulate);
        QFETCH(bool, com1IsConsole);
        QFETCH(bool, simulate);
        QFETCH(QString, device);
        QFETCH(bool, none);
        const QString com1 = ParseSerialMode(QString::fromLatin1(PortMode)).device;
        if (remembered == 1) {
            QCOMPARE(RememberPort({true, {}}), QString());
        } else if (remembered == 2) {
            QCOMPARE(RememberPort({false, QStringLiteral("/dev/ttyUSB0")}), QString());
        } else if (remembered == 3) {
            QCOMPARE(RememberPort({false, com1}), QString());
        }
        if (com1IsConsole) {
            setConsoles(consoleLine(QStringLiteral("ttyS0")), "tty0 ttyS0\n");
        }
        QCOMPARE(StartupPort(optionPort, optionSimulate), (PortChoice{simulate, device, none}));
        // Remembered in the XDG configuration folder.
        QCOMPARE(QFile::exists(m_config.filePath(QStringLiteral("plltuner/plltuner.conf"))),
                 remembered != 0);
    }

    // Where the kernel's console is read from: either list names it.
    void consoleIsReadFromEitherList_data() {
        QTest::addColumn<QByteArray>("procConsoles");
        QTest::addColumn<QByteArray>("active");
        QTest::addColumn<bool>("console");
        QTest::newRow("no console") << QByteArray() << QByteArray() << false;
        QTest::newRow("/proc/consoles")
            << consoleLine(QStringLiteral("ttyS0")) << QByteArray() << true;
        QTest::newRow("console/active") << QByteArray() << QByteArray("tty0 ttyS0\n") << true;
        QTest::newRow("another port")
            << consoleLine(QStringLiteral("ttyS1")) << QByteArray("tty0 ttyS1\n") << false;
        QTest::newRow("the screen only")
            << consoleLine(QStringLiteral("tty0")) << QByteArray("tty0\n") << false;
    }

    void consoleIsReadFromEitherList() {
        QFETCH(QByteArray, procConsoles);
        QFETCH(QByteArray, active);
        QFETCH(bool, console);
        setConsoles(procConsoles, active);
        QCOMPARE(IsKernelConsole(QStringLiteral("/dev/ttyS0")), console);
        QCOMPARE(StartupPort({}, false).none, console);
        // The Port menu says which port is the console, so that nobody
        // drives it by mistake.
        m_ports = {{QStringLiteral("/dev/ttyS0"), QStringLiteral("16550A"), {}, {}},
                   {QStringLiteral("/dev/ttyUSB0"), {}, {}, {}}};
        TForm1 form(*m_bus);
        form.Timer1->stop();
        const QStringList shown = entries(portMenu(form));
        QCOMPARE(
            shown.mid(0, 2),
            (QStringList{console ? QStringLiteral("[ ] /dev/ttyS0 (system console) \u2013 16550A")
                                 : QStringLiteral("[ ] /dev/ttyS0 \u2013 16550A"),
                         QStringLiteral("[ ] /dev/ttyUSB0")}));
    }

    // com1 is the kernel's console on many virtual machines and some
    // boards. Started without a choice, the program opens no port: the
    // window says why and how to choose one, the Port menu shows that none
    // is in use, and a choice there takes effect.
    void defaultPortThatIsTheConsoleIsNeverDriven_data() {
        QTest::addColumn<QByteArray>("procConsoles");
        QTest::addColumn<QByteArray>("active");
        QTest::newRow("in /proc/consoles") << consoleLine(QStringLiteral("ttyS0")) << QByteArray();
        QTest::newRow("the active console") << QByteArray() << QByteArray("tty0 ttyS0\n");
    }

    void defaultPortThatIsTheConsoleIsNeverDriven() {
        Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QByteArray, procConsoles);
        QFETCH(QByteArray, active);
        setConsoles(procConsoles, active);
        const QString com1 = ParseSerialMode(QString::fromLatin1(PortMode)).device;
        // Were com1 opened, the interposer would count the attempt and refuse
        // it, so that the machine's real console is never touched.
        FaultEnv device("PLL_IFAKE_DEVICE", com1.toLocal8Bit());
        FaultEnv refuse("PLL_IFAKE_OPEN_ERRNO", "ENOENT");
        ifake.reset();
        {
            const std::unique_ptr<Program> program = start({});
            QVERIFY(program);
            QVERIFY(program->bus->noPort());
            QTRY_VERIFY(PortNotice() != nullptr); // the notice shows
            QMessageBox *notice = PortNotice();
            const QString text = notice->text();
            for (const QString &part :
                 {com1, QStringLiteral("console"), QStringLiteral("no port in use"),
                  QStringLiteral("Port menu"), QStringLiteral("--port")}) {
                QVERIFY2(text.contains(part), qPrintable(text));
            }
            QMenu *menu = portMenu(*program->form);
            QCOMPARE(entries(menu), (QStringList{QStringLiteral("[ ] No serial ports found"),
                                                 QStringLiteral("[x] No port in use"),
                                                 QStringLiteral("[ ] Simulated bus"),
                                                 QStringLiteral("[ ] Wiring\u2026"),
                                                 QStringLiteral("[ ] Carrier line\u2026"),
                                                 QStringLiteral("[ ] Check adapter\u2026"),
                                                 QStringLiteral("[ ] Bus monitor")}));
            QVERIFY(!entry(menu, QStringLiteral("No port in use"))->isEnabled());

            program->form->Button9->click(); // "+1": a whole frame
            QVERIFY(program->bus->player().waitForIdle(10000));
            QCOMPARE(ifake.opens(), 0);
            QCOMPARE(long(ifake.allRecords().size()), 0L);
            QCOMPARE(RememberedPort(), std::nullopt); // nothing chosen
            QCOMPARE(notice->text(), text);           // said once
            closeNotice();
        }
        QCOMPARE(ifake.opens(), 0);
    }

    // A choice of the console itself is the user's, and is obeyed.
    void consoleChosenIsDriven_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("--port") << "--port";
        QTest::newRow("remembered") << "remembered";
        QTest::newRow("Port menu") << "menu";
    }

    void consoleChosenIsDriven() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, how);
        Pty pty;
        const QString name = pty.slave.mid(int(qstrlen("/dev/")));
        // The stand-in is the console, and so is com1.
        setConsoles(consoleLine(name) + consoleLine(QStringLiteral("ttyS0")),
                    "tty0 " + name.toLocal8Bit() + "\n");
        QVERIFY(IsKernelConsole(pty.slave));
        if (how == QLatin1String("remembered")) {
            QCOMPARE(RememberPort({false, pty.slave}), QString());
        }
        m_ports = {{pty.slave, QStringLiteral("stand-in console"), {}, {}}};
        ifake.reset();
        const std::unique_ptr<Program> program =
            start(how == QLatin1String("--port") ? QStringList{QStringLiteral("--port"), pty.slave}
                                                 : QStringList{});
        QVERIFY(program);
        QMenu *menu = portMenu(*program->form);
        if (how == QLatin1String("menu")) {
            QVERIFY(program->bus->noPort());
            QTRY_VERIFY(PortNotice());
            QCOMPARE(ifake.opens(), 0);
            entry(menu, pty.slave)->trigger();
        } else {
            QTest::qWait(100); // a notice would show by now
            QVERIFY2(PortNotice() == nullptr, PortNotice() ? qPrintable(PortNotice()->text()) : "");
        }
        QCOMPARE(program->bus->device(), pty.slave);
        QVERIFY(!program->bus->noPort());
        QCOMPARE(ifake.opens(), 1);
        QCOMPARE(ifake.lines() & (PLL_IFAKE_BREAK | TIOCM_DTR | TIOCM_RTS), 0); // driven low
        QVERIFY(entry(menu, pty.slave)->isChecked());
        QVERIFY(!entry(menu, QStringLiteral("No port in use")));

        const long before = ifake.count();
        program->form->Button9->click(); // tuning reaches the console's lines
        QVERIFY(program->bus->player().waitForIdle(10000));
        QVERIFY(ifake.count() > before);
        closeNotice();
    }
};

QTEST_MAIN(TestPortMenu)
#include "tst_portmenu.moc"
