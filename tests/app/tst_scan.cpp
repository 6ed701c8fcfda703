// SPDX-License-Identifier: GPL-3.0-or-later

// The scan and the receiver's carrier line, on a pseudo-terminal whose
// carrier line (DCD) the ioctl interposer drives as a receiver would: it
// decodes the frames on the bus lines and says "carrier" while the chip sits
// on a station's VCO. The window scans as a user starts it, its frames
// played by the frame player on the real clock at the 1 ms clock.
#include "app/Form1.h"
#include "app/RigctlServer.h"
#include "app/Scanner.h"
#include "app/Startup.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/Lamp.h"
#include "bus/FramePlayer.h"
#include "bus/PortChoice.h"
#include "bus/SimulatedBus.h"
#include "controls/KeypadEntry.h"
#include "core/HandlerEntry.h"
#include "stations/StationTable.h"
#include "support/ChipWords.h"
#include "support/InterposerAccess.h"
#include "tuner/TunerState.h"

#include <QAction>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The stations of the memories 1 to 5, receiver kHz; at IF 455 their VCOs
// are 1055, 1155, ... 1455.
constexpr int Stations[] = {600, 700, 800, 900, 1000};
constexpr int If = 455;

QByteArray vcoList(std::initializer_list<int> receiverKHz) {
    QByteArrayList vcos;
    for (const int kHz : receiverKHz) {
        vcos << QByteArray::number(kHz + If);
    }
    return vcos.join(',');
}

// One rigctl request and its answer, over a connection of its own.
QByteArray askRigctl(quint16 port, const QByteArray &request, const QByteArray &end) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) {
        return "not connected";
    }
    socket.write(request);
    QByteArray got;
    const bool answered = QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            return got.endsWith(end);
        },
        5000);
    return answered ? got : got + " (no whole answer within 5 s)";
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT

    Interposer ifake;
    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<Bus> m_bus;
    std::unique_ptr<TForm1> m_form;

    // The window on the pty, with the carrier line on DCD (none: no line),
    // the stations at the given VCOs, the 1 ms clock, the shortest dwell.
    void open(const QByteArray &carrierLine, const QByteArray &stationVcos) {
        m_pty = std::make_unique<Pty>();
        qputenv("PLL_IFAKE_CARRIER_LINE", carrierLine == "none" ? QByteArray() : carrierLine);
        qputenv("PLL_IFAKE_CARRIER_VCO", stationVcos);
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
        SetCarrierForRun(CarrierLine::Parse(QString::fromLatin1(carrierLine)));
        m_bus = std::make_unique<Bus>();
        m_bus->use(PortChoice{false, m_pty->slave});
        TunerState = TTunerState{};
        StationTable = TStationTable{};
        KeypadEntry.clear();
        for (int k = 1; k <= int(std::size(Stations)); ++k) {
            StationTable[k] = {QStringLiteral("Station %1").arg(k), Stations[k - 1]};
        }
        m_form = std::make_unique<TForm1>(*m_bus);
        m_form->Timer1->stop();
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->RadioButton1->click(); // the 1 ms clock
        tick();
        m_form->scanner().setDwellMs(MinDwellMs);
    }

    void tick() {
        m_form->Timer1Timer();
        m_form->Timer1Timer();
    }

    // Waits for the scan to end, keeping the refresh going meanwhile.
    bool scanEnds(int timeoutMs = 30000) {
        m_form->Timer1->start();
        const bool ended = QTest::qWaitFor([&] { return !m_form->scanner().active(); }, timeoutMs);
        m_form->Timer1->stop();
        return ended && m_bus->player().waitForIdle(10000);
    }

  private slots:
    void init() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
    }

    void cleanup() {
        m_form.reset();
        m_bus.reset();
        SetCarrierForRun(std::nullopt);
        qunsetenv("PLL_IFAKE_CARRIER_LINE");
        qunsetenv("PLL_IFAKE_CARRIER_VCO");
        qunsetenv("XDG_CONFIG_HOME");
        m_pty.reset();
        m_config.reset();
    }

    // The memories in order, each a whole tuning and a dwell, until the one
    // where the receiver says "carrier": the scan stays there, showing the
    // channel and its station as the memory button does.
    void memoryScanStopsOnTheStationAndStays() {
        open("dcd", vcoList({800}));
        BusRecorder recorder(m_bus->taps());
        m_form->findChild<QAction *>(QStringLiteral("ScanMemories"))->trigger();
        QVERIFY(m_form->scanner().active());
        QVERIFY(scanEnds());
        QCOMPARE(decode(recorder.events()).saaA, (QList<int>{600 + If, 700 + If, 800 + If}));
        tick();
        QCOMPARE(m_form->Edit3->text(), QStringLiteral("3"));
        QCOMPARE(m_form->Label43->text(), QStringLiteral("Station 3"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 800);
        QVERIFY(m_form->CarrierLamp->isVisible());
        QVERIFY(m_form->CarrierLamp->isLit());
        // And stays: nothing more goes out.
        const std::size_t sent = recorder.events().size();
        QTest::qWait(3 * MinDwellMs);
        QCOMPARE(recorder.events().size(), sent);
    }

    // Up by the band's step from the tuned frequency: the scan stops on the
    // first step whose VCO the receiver hears, within one step of the station.
    void scanUpStopsWithinOneStepOfACarrier() {
        qputenv("PLL_IFAKE_CARRIER_WIDTH", "4");
        open("dcd", vcoList({540}));
        qunsetenv("PLL_IFAKE_CARRIER_WIDTH");
        QCOMPARE(TunerState.StepKHz, 9); // 500 kHz: the medium wave's step
        BusRecorder recorder(m_bus->taps());
        m_form->findChild<QAction *>(QStringLiteral("ScanUp"))->trigger();
        QVERIFY(scanEnds());
        const int receiver = TunerState.VcoKHz - TunerState.IfKHz;
        QVERIFY2(std::abs(receiver - 540) < 9, qPrintable(QString::number(receiver)));
        QCOMPARE(decode(recorder.events()).saaA,
                 (QList<int>{509 + If, 518 + If, 527 + If, 536 + If}));
    }

    // Stop and Esc end a scan at once; the frame in flight goes out whole
    // and nothing after it.
    void stopEndsAScanWithinOneFrame_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Scan ▸ Stop") << false;
        QTest::newRow("Esc") << true;
    }

    void stopEndsAScanWithinOneFrame() {
        QFETCH(bool, escape);
        open("none", QByteArray());
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        BusRecorder recorder(m_bus->taps());
        m_form->findChild<QAction *>(QStringLiteral("ScanMemories"))->trigger();
        QVERIFY(m_bus->player().busy()); // the first stop's frame is going out
        if (escape) {
            QTest::keyClick(m_form.get(), Qt::Key_Escape);
        } else {
            m_form->findChild<QAction *>(QStringLiteral("ScanStop"))->trigger();
        }
        QVERIFY(!m_form->scanner().active());
        QVERIFY(m_bus->player().waitForIdle(10000));
        QTest::qWait(3 * MinDwellMs);
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, QList<int>{600 + If});
        QCOMPARE(words.lmVco, QList<int>{(600 + If) & 0x3FF});
        QVERIFY(m_form->FrameProgress->isHidden());
    }

    // Resumed when the carrier drops: from the station where it stopped on
    // to the next one the receiver hears.
    void resumeContinuesAfterTheStop() {
        open("dcd", vcoList({700}));
        m_form->scanner().setResume(ScanResume::WhenCarrierDrops);
        BusRecorder recorder(m_bus->taps());
        m_form->findChild<QAction *>(QStringLiteral("ScanMemories"))->trigger();
        m_form->Timer1->start();
        QVERIFY(QTest::qWaitFor([&] { return m_form->scanner().holding(); }, 30000));
        QCOMPARE(TunerState.VcoKHz, 700 + If);
        QVERIFY(m_form->scanner().active());
        QVERIFY(m_form->FrameProgress->isVisible()); // where the scan is
        // The station at 700 kHz goes off the air; one at 900 kHz comes on.
        ifake.carrierVcos(vcoList({900}).constData());
        QVERIFY(QTest::qWaitFor(
            [&] { return m_form->scanner().holding() && TunerState.VcoKHz == 900 + If; }, 30000));
        m_form->scanner().stop();
        QVERIFY(m_bus->player().waitForIdle(10000));
        QCOMPARE(decode(recorder.events()).saaA,
                 (QList<int>{600 + If, 700 + If, 800 + If, 900 + If}));
    }

    // Without a carrier line the scan goes round the memories until stopped.
    void withoutACarrierLineTheScanGoesRound() {
        open("none", vcoList({700}));
        QVERIFY(m_form->CarrierLamp->isHidden());
        for (int k = 4; k <= 5; ++k) {
            StationTable[k] = {};
        }
        BusRecorder recorder(m_bus->taps());
        m_form->findChild<QAction *>(QStringLiteral("ScanMemories"))->trigger();
        QVERIFY(QTest::qWaitFor([&] { return decode(recorder.events()).saaA.size() >= 5; }, 30000));
        m_form->scanner().stop();
        QVERIFY(m_bus->player().waitForIdle(10000));
        QCOMPARE(decode(recorder.events()).saaA.mid(0, 5),
                 (QList<int>{600 + If, 700 + If, 800 + If, 600 + If, 700 + If}));
    }

    // --simulate --carrier dcd: the simulated receiver hears the station
    // list's stations, where the chip's word puts it, so the lamp, rigctl's
    // \get_dcd and a scan that stops can be tried without hardware.
    void simulatedReceiverHearsTheStationList() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
        quint16 port = 0;
        {
            QTcpServer probe; // a port nothing listens on
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        int exitStatus = -1;
        std::unique_ptr<Program> program = StartProgram(
            {QStringLiteral("plltuner"), QStringLiteral("--simulate"), QStringLiteral("--carrier"),
             QStringLiteral("dcd"), QStringLiteral("--fresh"), QStringLiteral("--rigctl"),
             QString::number(port)},
            &exitStatus);
        QVERIFY(program && program->rigctl);
        TForm1 &form = *program->form;
        form.Timer1->stop();
        StationTable[1] = {QStringLiteral("Station 1"), 527};
        form.RadioButton1->click(); // the 1 ms clock
        form.Timer1Timer();
        form.Timer1Timer();
        QVERIFY(form.CarrierLamp->isVisible());
        QVERIFY(!form.CarrierLamp->isLit());
        QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("0\n")); // the chip holds nothing
        QVERIFY(askRigctl(port, "\\dump_caps\n", "RPRT 0\n").contains("Can get DCD:\tY\n"));

        QCOMPARE(askRigctl(port, "F 527000\n", "\n"), QByteArray("RPRT 0\n"));
        QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("1\n"));
        form.Timer1Timer();
        QVERIFY(form.CarrierLamp->isLit());
        // The slider alone moves the display, not the chip: still there.
        form.ScrollBar1->setValue(form.ScrollBar1->value() + 3);
        form.Timer1Timer();
        QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("1\n"));
        QCOMPARE(askRigctl(port, "F 500000\n", "\n"), QByteArray("RPRT 0\n"));
        QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("0\n"));
        form.Timer1Timer();
        QVERIFY(!form.CarrierLamp->isLit());

        // Up from 500 kHz by 9 kHz: 509, 518, then 527, where it stays.
        form.scanner().setDwellMs(MinDwellMs);
        form.findChild<QAction *>(QStringLiteral("ScanUp"))->trigger();
        QVERIFY(form.scanner().active());
        form.Timer1->start();
        QVERIFY(QTest::qWaitFor([&] { return !form.scanner().active(); }, 30000));
        form.Timer1->stop();
        QVERIFY(program->bus->player().waitForIdle(10000));
        form.Timer1Timer();
        QCOMPARE(TunerState.VcoKHz - TunerState.IfKHz, 527);
        QVERIFY(form.CarrierLamp->isLit());
        program.reset();
        StationTable = TStationTable{};
    }

    // rigctl's \get_dcd reads the carrier line, and \dump_caps says so.
    void getDcdFollowsTheLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("DCD") << QByteArray("dcd");
        QTest::newRow("none") << QByteArray("none");
    }

    void getDcdFollowsTheLine() {
        QFETCH(QByteArray, line);
        open(line, vcoList({700}));
        RigctlServer server(*m_bus);
        connect(&server, &RigctlServer::newFrequency, this, [&](std::int32_t vco) {
            const std::uint64_t before = m_bus->player().lastQueued();
            if (!RunHandler([&] { m_form->setNewFrequency(vco); })) {
                server.tuningDone(false);
                return;
            }
            QVERIFY(m_bus->player().lastQueued() != before);
            QVERIFY(m_bus->player().waitForIdle(10000));
            server.tuningDone(true);
        });
        QString error;
        QVERIFY2(server.listen(0, &error), qPrintable(error));
        const quint16 port = server.serverPort();
        if (line == "none") {
            QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("RPRT -11\n"));
            QVERIFY(askRigctl(port, "\\dump_caps\n", "RPRT 0\n").contains("Can get DCD:\tN\n"));
            return;
        }
        QVERIFY(askRigctl(port, "\\dump_caps\n", "RPRT 0\n").contains("Can get DCD:\tY\n"));
        QCOMPARE(askRigctl(port, "F 700000\n", "\n"), QByteArray("RPRT 0\n"));
        QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("1\n"));
        QCOMPARE(askRigctl(port, "+\\get_dcd\n", "RPRT 0\n"),
                 QByteArray("get_dcd:\nDCD: 1\nRPRT 0\n"));
        QCOMPARE(askRigctl(port, "F 710000\n", "\n"), QByteArray("RPRT 0\n"));
        QCOMPARE(askRigctl(port, "\\get_dcd\n", "\n"), QByteArray("0\n"));
    }
};

QTEST_MAIN(TestScan)
#include "tst_scan.moc"
