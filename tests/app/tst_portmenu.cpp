// SPDX-License-Identifier: GPL-3.0-or-later

// The Port menu as a user meets it: before "Hilfe", the ports read afresh
// each time it opens, the one in use checked; a choice switches the bus at
// once, drives the new port's lines low and is remembered for the next
// start, where the command line still comes first. Its last entry opens or
// raises the bus monitor.
#include "app/BusMonitorWindow.h"
#include "app/Form1.h"
#include "app/PortMenu.h"
#include "bus/Port.h"
#include "bus/PortChoice.h"
#include "bus/SimulatedBus.h"
#include "support/InterposerAccess.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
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
    QList<SerialPortEntry> m_ports;

  private slots:
    void initTestCase() {
        // The settings file goes to a scratch folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        SetSerialPortLister([this] { return m_ports; });
    }
    void init() {
        QFile::remove(m_config.filePath(QStringLiteral("plltuner/plltuner.conf")));
        m_ports.clear();
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
    }

    void menuStandsBeforeHilfe() {
        TForm1 form;
        form.Timer1->stop();
        const QList<QAction *> menus = form.MainMenu1->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QStringLiteral("&Port"));
        QCOMPARE(menus[1], form.Hilfe1->menuAction());
        QCOMPARE(menus[1]->text(), QStringLiteral("&Hilfe"));
        QCOMPARE(form.Hilfe1->actions().size(), 4);
    }

    void portsAreReadAfreshWithTheOneInUseChecked() {
        TForm1 form;
        form.Timer1->stop();
        QMenu *menu = portMenu(form);
        QVERIFY(menu);
        QCOMPARE(entries(menu), (QStringList{QStringLiteral("[ ] No serial ports found"),
                                             QStringLiteral("[x] Simulated bus"),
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
                              QStringLiteral("[ ] Bus monitor")}));
    }

    // The monitor falls behind the main window at the first click there;
    // the menu opens it, also when the program started without --monitor,
    // and brings it back to the front.
    void busMonitorEntryOpensAndRaisesTheMonitor() {
        TForm1 form;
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
        form.Button9->click();
        QTRY_COMPARE(monitor->model().transmissionCount(), 1);

        // A click in the main window puts the monitor behind it.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(!monitor->isActiveWindow());
        entry(menu, QStringLiteral("Bus monitor"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(monitor));
        QCOMPARE(monitors().size(), 1); // the same monitor, not a second one

        // Closed with its close box, it comes back with what it saw.
        monitor->close();
        QVERIFY(!monitor->isVisible());
        entry(menu, QStringLiteral("Bus monitor"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(monitor));
        QCOMPARE(monitors().size(), 1);
        QCOMPARE(monitor->model().transmissionCount(), 1);
    }

    void choosingAPortSwitchesDrivesLowAndIsRemembered() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        m_ports = {{pty.slave, QStringLiteral("stand-in adapter"), {}, {}}};
        TForm1 form;
        form.Timer1->stop();
        form.RadioButton1->setChecked(true); // the 1 ms clock: short frames
        form.Timer1Timer();
        form.Timer1Timer();
        QMenu *menu = portMenu(form);

        const long before = ifake.count();
        entry(menu, pty.slave)->trigger();
        QCOMPARE(CurrentBusDevice(), pty.slave);
        QVERIFY(ifake.count() > before); // opened
        QCOMPARE(ifake.lines() & (PLL_IFAKE_BREAK | TIOCM_DTR | TIOCM_RTS),
                 0); // DATA, CLB and DLEN driven low
        QCOMPARE(RememberedPort(), (std::optional<PortChoice>(PortChoice{false, pty.slave})));
        QVERIFY(entry(menu, pty.slave)->isChecked());
        QVERIFY(!entry(menu, QStringLiteral("Simulated bus"))->isChecked());

        // Tuning now reaches the adapter.
        const long beforeStep = ifake.count();
        form.Button9->click();
        QVERIFY(ifake.count() > beforeStep);

        entry(menu, QStringLiteral("Simulated bus"))->trigger();
        QCOMPARE(CurrentBusDevice(), QString());
        QCOMPARE(RememberedPort(), (std::optional<PortChoice>(PortChoice{true, {}})));
    }

    // The next start: the command line for that run, else the remembered
    // choice, else com1.
    void startupPrecedence_data() {
        QTest::addColumn<int>("remembered"); // 0 none, 1 simulated, 2 a device
        QTest::addColumn<QString>("optionPort");
        QTest::addColumn<bool>("optionSimulate");
        QTest::addColumn<bool>("simulate");
        QTest::addColumn<QString>("device");
        const QString usb = QStringLiteral("/dev/ttyUSB0");
        const QString acm = QStringLiteral("/dev/ttyACM0");
        QTest::newRow("nothing: com1") << 0 << QString() << false << false << QString();
        QTest::newRow("remembered simulated bus") << 1 << QString() << false << true << QString();
        QTest::newRow("remembered adapter") << 2 << QString() << false << false << usb;
        QTest::newRow("--port over the remembered one") << 2 << acm << false << false << acm;
        QTest::newRow("--simulate over the remembered one")
            << 2 << QString() << true << true << QString();
        QTest::newRow("--port over a remembered simulated bus")
            << 1 << acm << false << false << acm;
    }

    void startupPrecedence() {
        QFETCH(int, remembered);
        QFETCH(QString, optionPort);
        QFETCH(bool, optionSimulate);
        QFETCH(bool, simulate);
        QFETCH(QString, device);
        if (remembered == 1) {
            RememberPort({true, {}});
        } else if (remembered == 2) {
            RememberPort({false, QStringLiteral("/dev/ttyUSB0")});
        }
        QCOMPARE(StartupPort(optionPort, optionSimulate), (PortChoice{simulate, device}));
        // Remembered in the XDG configuration folder.
        QCOMPARE(QFile::exists(m_config.filePath(QStringLiteral("plltuner/plltuner.conf"))),
                 remembered != 0);
    }
};

QTEST_MAIN(TestPortMenu)
#include "tst_portmenu.moc"
