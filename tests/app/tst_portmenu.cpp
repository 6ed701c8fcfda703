// SPDX-License-Identifier: GPL-3.0-or-later

// The Port menu as a user meets it: before "Hilfe", the ports read afresh
// each time it opens, the one in use checked; a choice switches the bus at
// once, drives the new port's lines low and is remembered for the next
// start, where the command line still comes first. "Wiring…" chooses the
// port's wiring, remembered beside it; "Check adapter…" shows the adapter
// check's report.
#include "app/AdapterCheckWindow.h"
#include "app/Form1.h"
#include "app/PortMenu.h"
#include "app/WiringDialog.h"
#include "bus/Port.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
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
                                             QStringLiteral("[ ] Wiring\u2026"),
                                             QStringLiteral("[ ] Check adapter\u2026")}));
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
                              QStringLiteral("[ ] Check adapter\u2026")}));
    }

    // The simulated bus has no outputs to wire and no adapter to check.
    void wiringAndCheckAreForASerialPort() {
        const Interposer ifake;
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        TForm1 form;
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
        TForm1 form;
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
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("WiringSpec"))->text(),
                     QStringLiteral("--wiring data=txd,clb=dtr,dlen=rts"));
            dialog->findChild<QPushButton *>(QStringLiteral("TtlPreset"))->click();
            shown = dialog->findChild<QLabel *>(QStringLiteral("WiringSpec"))->text();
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
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("WiringSpec"))->text(),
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
        RememberWiring(link, Wiring::Ttl());
        QCOMPARE(WiringFor(link), Wiring::Ttl());
        QCOMPARE(WiringFor(node), Wiring::Ttl());
        const Wiring forRun = *Wiring::Parse(QStringLiteral("data=dtr,clb=rts,dlen=txd"));
        SetWiringForRun(forRun);
        QCOMPARE(WiringFor(node), forRun);
        QCOMPARE(WiringFor(QStringLiteral("/dev/ttyS3")), forRun);
        // A choice in the window replaces --wiring for the rest of the run.
        RememberWiring(QStringLiteral("/dev/ttyS3"), Wiring::Rs232());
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
        TForm1 form;
        form.Timer1->stop();
        QMenu *menu = portMenu(form);
        entry(menu, pty.slave)->trigger();
        const long before = ifake.count();
        BusRecorder frames;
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
