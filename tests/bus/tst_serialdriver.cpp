// SPDX-License-Identifier: GPL-3.0-or-later

// The serial driver on a pseudo-terminal whose modem lines and break are
// answered by the ioctl interposer (LD_PRELOAD, set by CTest): what reaches
// the lines for each OUTPORT, how many system calls it costs, and what the
// user sees when the device is missing, lacks modem lines or goes away.
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "app/Startup.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/OvalButton.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "stations/StationTable.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "support/InterposerAccess.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Names for the calls, so that a failing comparison reads like the calls.
QString callName(const PllIfakeRecord &r) {
    QString name;
    switch (r.request) {
    case TIOCMSET:
        name = QStringLiteral("SET(%1%2)")
                   .arg(r.arg & TIOCM_DTR ? QStringLiteral("DTR") : QStringLiteral("-"))
                   .arg(r.arg & TIOCM_RTS ? QStringLiteral(",RTS") : QStringLiteral(",-"));
        break;
    case TIOCMGET:
        name = QStringLiteral("GET");
        break;
    case TIOCMBIS:
        name = QStringLiteral("BIS");
        break;
    case TIOCMBIC:
        name = QStringLiteral("BIC");
        break;
    case TIOCSBRK:
        name = QStringLiteral("SBRK");
        break;
    case TIOCCBRK:
        name = QStringLiteral("CBRK");
        break;
    case PLL_IFAKE_TCSETATTR:
        name = r.arg & HUPCL ? QStringLiteral("TCSET(HUPCL)") : QStringLiteral("TCSET");
        break;
    case PLL_IFAKE_CLOSE:
        name = QStringLiteral("CLOSE");
        break;
    case PLL_IFAKE_OPEN:
        name = QStringLiteral("OPEN");
        break;
    default:
        name = QString::number(r.request, 16);
        break;
    }
    if (r.result != 0) {
        name += QStringLiteral("!") + QString::fromLatin1(strerrorname_np(r.error));
    }
    return name;
}

QStringList callNames(const std::vector<PllIfakeRecord> &records) {
    QStringList names;
    for (const PllIfakeRecord &r : records) {
        names << callName(r);
    }
    return names;
}

// Line state as DATA, CLB, DLEN in one number: 4 DATA, 2 DLEN, 1 CLB.
int linesOf(int ifakeLines) {
    return (ifakeLines & PLL_IFAKE_BREAK ? 4 : 0) | (ifakeLines & TIOCM_RTS ? 2 : 0) |
           (ifakeLines & TIOCM_DTR ? 1 : 0);
}
int linesOf(const LineLevels &levels) {
    return (levels.data ? 4 : 0) | (levels.dlen ? 2 : 0) | (levels.clb ? 1 : 0);
}

// The line levels the device went through, from the calls that reached it,
// for the chip decoders (the order counts, the interposer's times do not).
std::vector<LineSample> deviceSamples(const std::vector<PllIfakeRecord> &records) {
    std::vector<LineSample> samples(1);
    std::int64_t t = 0;
    for (const PllIfakeRecord &r : records) {
        if (r.result != 0) {
            continue;
        }
        LineSample next = samples.back();
        next.tNs = t += 1000000;
        if (r.request == TIOCMSET) {
            next.clb = (r.arg & TIOCM_DTR) != 0;
            next.dlen = (r.arg & TIOCM_RTS) != 0;
        } else if (r.request == TIOCSBRK || r.request == TIOCCBRK) {
            next.data = r.request == TIOCSBRK;
        }
        if (!(next.data == samples.back().data && next.clb == samples.back().clb &&
              next.dlen == samples.back().dlen)) {
            samples.push_back(next);
        }
    }
    return samples;
}

// A real serial port starts with HUPCL set; a pty does not. False when the
// pty's settings cannot be changed.
bool setHangUpOnClose(const QString &device) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    termios tio{};
    bool done = fd >= 0 && tcgetattr(fd, &tio) == 0;
    tio.c_cflag |= HUPCL;
    done = done && tcsetattr(fd, TCSANOW, &tio) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

// The outputs as the device holds them after the calls so far.
OutputLevels outputsOf(int ifakeLines) {
    return {(ifakeLines & PLL_IFAKE_BREAK) != 0, (ifakeLines & TIOCM_DTR) != 0,
            (ifakeLines & TIOCM_RTS) != 0};
}

// What the chip's pins went through: the outputs after each call that
// reached the device, read back through the wiring, one sample for each
// change at the chip.
std::vector<LineSample> chipSamples(const std::vector<PllIfakeRecord> &records,
                                    const Wiring &wiring, OutputLevels outputs) {
    auto sample = [&](std::int64_t t) {
        const LineLevels bus = wiring.busFor(outputs);
        return LineSample{t, bus.data, bus.clb, bus.dlen};
    };
    std::vector<LineSample> samples{sample(0)};
    std::int64_t t = 0;
    for (const PllIfakeRecord &r : records) {
        if (r.result != 0) {
            continue;
        }
        if (r.request == TIOCMSET) {
            outputs.dtr = (r.arg & TIOCM_DTR) != 0;
            outputs.rts = (r.arg & TIOCM_RTS) != 0;
        } else if (r.request == TIOCSBRK || r.request == TIOCCBRK) {
            outputs.txd = r.request == TIOCSBRK;
        }
        const LineSample next = sample(t += 1000000);
        const LineSample &last = samples.back();
        if (next.data != last.data || next.clb != last.clb || next.dlen != last.dlen) {
            samples.push_back(next);
        }
    }
    return samples;
}

// Sets the three lines through OUTPORT as a frame would.
void presetLines(int lines) {
    OUTPORT(LinePort, lines & 4 ? 64 : 0);
    OUTPORT(ModemPort, lines & 3);
}

// The serial driver's warnings. It speaks from the frame player's thread.
class WarningLog {
  public:
    void add(const QString &text) {
        const std::lock_guard lock(m_mutex);
        m_texts << text;
    }
    QStringList texts() const {
        const std::lock_guard lock(m_mutex);
        return m_texts;
    }
    void clear() {
        const std::lock_guard lock(m_mutex);
        m_texts.clear();
    }

  private:
    mutable std::mutex m_mutex;
    QStringList m_texts;
};

// The virtual clock, noting for each write of a frame how many calls the
// device had got just before it went out, and when. The frame player asks
// it before each write, on its own thread.
class WriteMarkingClock final : public BusClock {
  public:
    explicit WriteMarkingClock(std::function<long()> calls) : m_calls(std::move(calls)) {}

    void delay(int ms, WaitKind kind) override { m_clock.delay(ms, kind); }
    std::int64_t nowNs() const override { return m_clock.nowNs(); }
    void writeStarts() override {
        m_clock.writeStarts();
        const std::lock_guard lock(m_mutex);
        m_marks.emplace_back(m_calls(), m_clock.nowNs());
    }
    void beginChain() override { m_clock.beginChain(); }

    // The calls before each write since the last take, and its time.
    std::vector<std::pair<long, std::int64_t>> take() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_marks, {});
    }

  private:
    std::function<long()> m_calls;
    VirtualClock m_clock;
    std::mutex m_mutex;
    std::vector<std::pair<long, std::int64_t>> m_marks;
};

} // namespace

class TestSerialDriver : public QObject {
    Q_OBJECT

    Interposer ifake;
    WarningLog m_warnings;
    std::unique_ptr<BusFixture> m_bus;

    QStringList warnings() const { return m_warnings.texts(); }
    void sendWarningsToTheLog() {
        SetSerialWarningSink([this](const QString &text) { m_warnings.add(text); });
    }

    // A bus of its own on driver, on a virtual clock unless given one. The
    // port of the bus before is closed first.
    void install(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock = nullptr) {
        m_bus.reset();
        m_bus = std::make_unique<BusFixture>(
            std::move(driver), clock ? std::move(clock) : std::make_unique<VirtualClock>());
    }
    // A serial driver on a fresh pty behind the bus, on a virtual clock.
    void installOnPty(const QString &device) { install(std::make_unique<SerialDriver>(device)); }
    Bus &bus() { return m_bus->bus; }
    int openPort() { return OPENCOM(bus(), "com1:9600,N,8,1"); }

    // Runs work on the driver where it lives, on the frame player's thread.
    void onDriver(const std::function<void(SerialDriver &)> &work) {
        bus().runOnBus(
            [&work](BusDriver &driver, BusClock &) { work(static_cast<SerialDriver &>(driver)); });
    }
    bool driverOpen() {
        bool open = false;
        onDriver([&open](SerialDriver &driver) { open = driver.isOpen(); });
        return open;
    }
    std::int64_t clockNow() {
        std::int64_t now = 0;
        bus().runOnBus([&now](BusDriver &, BusClock &clock) { now = clock.nowNs(); });
        return now;
    }
    // A bare write or wait: a frame of its own, as a line button sends one.
    // Each returns once it is out.
    void out(int port, int value) {
        m_bus->play([port, value] { OUTPORT(std::uint16_t(port), value); });
    }
    void pause(int ms) {
        m_bus->play([ms] { DELAY(ms); });
    }

  private slots:
    void init() {
        m_warnings.clear();
        sendWarningsToTheLog();
    }
    void cleanup() {
        m_bus.reset();
        SetSerialWarningSink(nullptr);
    }

    void openDrivesAllLinesLowWithOneReadOfTheModemBits() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        ifake.reset();
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        QVERIFY(driverOpen());
        QString device;
        onDriver([&device](SerialDriver &driver) { device = driver.device(); });
        QCOMPARE(device, pty.slave);
        // Opening raised DTR and RTS; the driver reads the bits once and takes
        // all three lines low.
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("GET"), QStringLiteral("SET(-,-)"),
                              QStringLiteral("CBRK")}));
        QCOMPARE(linesOf(ifake.lines()), 0);
        QVERIFY(warnings().isEmpty());
    }

    // A TTL adapter has no transceiver: DTR and RTS set and TxD in break are
    // low at its pins. Low at the chip after open is then all three
    // asserted, in the same two calls.
    void ttlWiringOpensWithTheChipsLinesLow() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        ifake.reset();
        install(std::make_unique<SerialDriver>(pty.slave, Wiring::Ttl()));
        QCOMPARE(openPort(), 1);
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("GET"), QStringLiteral("SET(DTR,RTS)"),
                              QStringLiteral("SBRK")}));
        QCOMPARE(Wiring::Ttl().busFor(outputsOf(ifake.lines())), LineLevels{});
        // DATA, CLB and DLEN high: every output released.
        out(763, 64);
        out(764, 3);
        QCOMPARE(linesOf(ifake.lines()), 0);
        QVERIFY(warnings().isEmpty());
    }

    // Each preset and two remapped wirings: the device's outputs, read back
    // through the same wiring as the chip's pins see them, carry the words
    // that were sent, with one call for each change of DTR and RTS together
    // and one for each change of TxD.
    void everyWiringCarriesTheWordsToTheChip_data() {
        QTest::addColumn<QString>("wiringText");
        QTest::newRow("RS-232 levels") << "data=txd,clb=dtr,dlen=rts";
        QTest::newRow("TTL levels (all inverted)") << "data=~txd,clb=~dtr,dlen=~rts";
        QTest::newRow("DATA on DTR, DLEN on TxD") << "data=dtr,clb=~rts,dlen=txd";
        QTest::newRow("CLB on TxD, DLEN on DTR") << "data=~rts,clb=txd,dlen=~dtr";
    }

    void everyWiringCarriesTheWordsToTheChip() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, wiringText);
        const Wiring wiring = *Wiring::Parse(wiringText);
        Pty pty;
        install(std::make_unique<SerialDriver>(pty.slave, wiring));
        QCOMPARE(openPort(), 1);
        const OutputLevels atOpen = outputsOf(ifake.lines());
        QCOMPARE(wiring.busFor(atOpen), LineLevels{}); // low at the chip
        ifake.reset();

        TunerState = TTunerState{};
        TunerState.SaaSelected = 1;
        TunerState.FrameParams = SaaFrameParams;
        TunerState.SaaWordB = 33232;
        TunerState.VcoKHz = 1157;
        TunerState.ClockC1 = 1;
        SettledRecorder &recorder = m_bus->recorder;
        recorder.clear();
        m_bus->play([] { SendTuning(); });

        const auto records = ifake.records();
        const std::vector<LineSample> atChip = chipSamples(records, wiring, atOpen);
        const Saa1057Decode saa = DecodeSaa1057(atChip);
        QCOMPARE(int(saa.words.size()), 2);
        QCOMPARE(int(saa.words[0].value), 33232);
        QCOMPARE(saa.words[1].divider(), 1157);
        const Lm7001Decode lm = DecodeLm7001(atChip);
        QVERIFY(!lm.words.empty());
        QCOMPARE(lm.words.back().clockCount, 24);
        QCOMPARE(lm.words.back().bits,
                 DecodeLm7001(LineSamplesFromEvents(recorder.events())).words.back().bits);

        // The calls: one per change of the DTR and RTS pair, one per change
        // of TxD, counted from the levels the program wrote.
        long expected = 0;
        const std::vector<LineSample> written = LineSamplesFromEvents(recorder.events());
        for (std::size_t i = 1; i < written.size(); ++i) {
            const OutputLevels a =
                wiring.outputsFor({written[i - 1].data, written[i - 1].clb, written[i - 1].dlen});
            const OutputLevels b =
                wiring.outputsFor({written[i].data, written[i].clb, written[i].dlen});
            expected += (a.dtr != b.dtr || a.rts != b.rts) + (a.txd != b.txd);
        }
        QCOMPARE(long(records.size()), expected);
        QVERIFY(std::all_of(records.begin(), records.end(),
                            [](const PllIfakeRecord &r) { return r.result == 0; }));
        QVERIFY(warnings().isEmpty());
    }

    // A wiring chosen while the port is open takes effect at once: the
    // lines go low at the chip under it, and the next frame uses it.
    void newWiringOnAnOpenPortDrivesTheChipsLinesLow() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        m_bus->play([] { presetLines(7); });
        ifake.reset();
        onDriver([](SerialDriver &driver) { driver.setWiring(Wiring::Ttl()); });
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("SET(DTR,RTS)"), QStringLiteral("SBRK")}));
        QCOMPARE(Wiring::Ttl().busFor(outputsOf(ifake.lines())), LineLevels{});
        ifake.reset();
        out(764, 2); // DLEN up: RTS released
        QCOMPARE(callNames(ifake.records()), QStringList{QStringLiteral("SET(DTR,-)")});
    }

    // An adapter whose driver refuses break: the window and standard error
    // name the adapter and say what to do.
    void refusedBreakIsShownWithTheAdapterAndWhatToDo() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        FaultEnv fault("PLL_IFAKE_BREAK_ERRNO", "ENOTTY");
        QTemporaryDir sys;
        const QString node = QFileInfo(pty.slave).fileName();
        const QString target = sys.path() + QStringLiteral("/drivers/cp210x");
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QDir(sys.path()).mkpath(node + QStringLiteral("/device")));
        QVERIFY(QFile::link(target, sys.path() + QLatin1Char('/') + node +
                                        QStringLiteral("/device/driver")));
        auto driver = std::make_unique<SerialDriver>(pty.slave);
        driver->setSysClassTty(sys.path());
        install(std::move(driver));
        InstallPortNotices();
        TunerState = TTunerState{};
        TForm1 form(bus()); // opens the device: the break request at open is refused
        form.Timer1->stop();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(driverOpen());
        QCoreApplication::processEvents();
        QMessageBox *notice = PortNotice();
        QVERIFY(notice != nullptr);
        const QString text = notice->text();
        for (const QString &part :
             {pty.slave, QStringLiteral("driver cp210x"), QStringLiteral("refuses break"),
              QString::fromLocal8Bit(strerror(ENOTTY)), QStringLiteral("DATA on TxD"),
              BreakAdvice(), QStringLiteral("Check adapter")}) {
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in: ") + text));
        }
        // DTR and RTS still work.
        form.DLEN1->click();
        m_bus->settle();
        QCOMPARE(linesOf(ifake.lines()), 2);
        notice->close();
        QCoreApplication::processEvents();
        sendWarningsToTheLog();
    }

    // An adapter whose driver refuses break is asked for it once, at open:
    // a tuning on the real clock then goes out with its other lines and
    // takes its nominal time, with no call for DATA and no look at the
    // system's ports for each write.
    void refusedBreakIsAskedOnceAndATuningKeepsItsTime() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        FaultEnv fault("PLL_IFAKE_BREAK_ERRNO", "ENOTTY");
        install(std::make_unique<SerialDriver>(pty.slave), std::make_unique<RealClock>());
        QCOMPARE(openPort(), 1); // its break request is refused
        QVERIFY(driverOpen());
        TunerState = TTunerState{};
        TunerState.SaaSelected = 1;
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 955;
        TunerState.ClockC1 = 1;
        ifake.reset();
        m_bus->recorder.clear();
        bus().send(TuningFrame(TuningSend::Tuning));
        const std::vector<BusEvent> &events = m_bus->recorder.events();
        std::int64_t nominalNs = 0;
        for (const BusEvent &e : events) {
            nominalNs += e.kind == BusEvent::Wait ? std::int64_t(e.ms) * 1000000 : 0;
        }
        const BusEvent &last = events.back();
        const std::int64_t tookNs = last.tNs + std::int64_t(last.ms) * 1000000 - events.front().tNs;
        QVERIFY2(tookNs < 2 * nominalNs, qPrintable(QStringLiteral("%1 ms for %2 ms of waits")
                                                        .arg(double(tookNs) / 1e6)
                                                        .arg(double(nominalNs) / 1e6)));
        const QStringList calls = callNames(ifake.records());
        QCOMPARE(calls.filter(QStringLiteral("BRK")), QStringList{});
        QCOMPARE(calls.size(), calls.filter(QStringLiteral("SET(")).size());
        QVERIFY(calls.size() > 100); // CLB and DLEN went out
    }

    void adapterThatCannotHoldBreakIsNamedAtOpen_data() {
        QTest::addColumn<QString>("kernelDriver");
        QTest::addColumn<bool>("warned");
        QTest::newRow("CH340 on ch341-uart") << "ch341-uart" << true;
        QTest::newRow("FTDI on ftdi_sio") << "ftdi_sio" << false;
    }

    void adapterThatCannotHoldBreakIsNamedAtOpen() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, kernelDriver);
        QFETCH(bool, warned);
        Pty pty;
        // A small /sys/class/tty in which the pty's node has that driver.
        QTemporaryDir sys;
        const QString node = QFileInfo(pty.slave).fileName();
        const QString target = sys.path() + QStringLiteral("/drivers/") + kernelDriver;
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QDir(sys.path()).mkpath(node + QStringLiteral("/device")));
        QVERIFY(QFile::link(target, sys.path() + QLatin1Char('/') + node +
                                        QStringLiteral("/device/driver")));

        auto driver = std::make_unique<SerialDriver>(pty.slave);
        driver->setSysClassTty(sys.path());
        install(std::move(driver));
        QCOMPARE(openPort(), 1);
        out(763, 64);
        out(763, 0);
        QCOMPARE(warnings().size(), warned ? 1 : 0);
        if (warned) {
            QVERIFY2(warnings()[0].contains(pty.slave) && warnings()[0].contains(kernelDriver) &&
                         warnings()[0].contains(QStringLiteral("break")),
                     qPrintable(warnings()[0]));
        }
    }

    void outportOntoTheLines_data() {
        QTest::addColumn<int>("before"); // lines before: 4 DATA, 2 DLEN, 1 CLB
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("call"); // the one system call, or none

        QTest::newRow("763 64 DATA on") << 0 << 763 << 64 << 4 << "SBRK";
        QTest::newRow("763 0 DATA off") << 7 << 763 << 0 << 3 << "CBRK";
        QTest::newRow("763 0xC0 high bits, bit 6 set") << 0 << 763 << 0xC0 << 4 << "SBRK";
        QTest::newRow("763 0xBF all but bit 6") << 4 << 763 << 0xBF << 0 << "CBRK";
        QTest::newRow("763 0x140 only the low byte counts") << 0 << 763 << 0x140 << 4 << "SBRK";
        QTest::newRow("763 0x100 low byte 0") << 4 << 763 << 0x100 << 0 << "CBRK";
        // A level the line already has costs no call.
        QTest::newRow("763 64 again: no change, no call") << 4 << 763 << 64 << 4 << "";
        QTest::newRow("763 0 again: no change, no call") << 3 << 763 << 0 << 3 << "";
        QTest::newRow("764 2 again: no change, no call") << 6 << 764 << 2 << 6 << "";
        QTest::newRow("764 3 again: no change, no call") << 3 << 764 << 0x3 << 3 << "";
        QTest::newRow("764 0 both low") << 7 << 764 << 0 << 4 << "SET(-,-)";
        QTest::newRow("764 1 CLB") << 0 << 764 << 1 << 1 << "SET(DTR,-)";
        QTest::newRow("764 2 DLEN") << 4 << 764 << 2 << 6 << "SET(-,RTS)";
        QTest::newRow("764 3 both") << 0 << 764 << 3 << 3 << "SET(DTR,RTS)";
        QTest::newRow("764 0xFF low two bits") << 0 << 764 << 0xFF << 3 << "SET(DTR,RTS)";
        QTest::newRow("764 0xFC high bits only") << 7 << 764 << 0xFC << 4 << "SET(-,-)";
        QTest::newRow("764 -2 is 0xFE") << 1 << 764 << -2 << 2 << "SET(-,RTS)";
        QTest::newRow("765 other port") << 5 << 765 << 3 << 5 << "";
        QTest::newRow("762 other port") << 2 << 762 << 64 << 2 << "";
        QTest::newRow("0x2FB+256 is not 763") << 0 << (763 + 256) << 64 << 0 << "";
    }

    void outportOntoTheLines() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(int, before);
        QFETCH(int, port);
        QFETCH(int, value);
        QFETCH(int, after);
        QFETCH(QString, call);

        Pty pty;
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        m_bus->play([before] { presetLines(before); });
        QCOMPARE(linesOf(ifake.lines()), before);
        ifake.reset();

        out(port, value);
        QCOMPARE(linesOf(ifake.lines()), after);
        const auto records = ifake.records();
        QCOMPARE(callNames(records), call.isEmpty() ? QStringList{} : QStringList{call});
        if (!records.empty() && records[0].request == TIOCMSET) {
            // The bits other than DTR and RTS go back as the one read at open
            // found them: nothing is read back before a write.
            QCOMPARE(records[0].arg & ~(TIOCM_DTR | TIOCM_RTS), TIOCM_DSR | TIOCM_CTS | TIOCM_CD);
        }
        QVERIFY(warnings().isEmpty());
    }

    void outportOntoTheSimulatedBus_data() { outportOntoTheLines_data(); }

    void outportOntoTheSimulatedBus() {
        QFETCH(int, before);
        QFETCH(int, port);
        QFETCH(int, value);
        QFETCH(int, after);

        install(std::make_unique<SimulatedBus>());
        QCOMPARE(openPort(), 1);
        m_bus->play([before] { presetLines(before); });
        out(port, value);
        QCOMPARE(linesOf(m_bus->lines()), after);
    }

    void openFailureIsReportedOnceAndFramesKeepTheirWaits_data() {
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("ENOENT") << QByteArray("ENOENT") << QString::fromLocal8Bit(strerror(ENOENT));
        QTest::newRow("EACCES") << QByteArray("EACCES") << QString::fromLocal8Bit(strerror(EACCES));
        QTest::newRow("EBUSY") << QByteArray("EBUSY") << QString::fromLocal8Bit(strerror(EBUSY));
    }

    void openFailureIsReportedOnceAndFramesKeepTheirWaits() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QByteArray, error);
        QFETCH(QString, text);
        Pty pty;
        FaultEnv fault("PLL_IFAKE_OPEN_ERRNO", error);
        ifake.reset();
        installOnPty(pty.slave);
        SettledRecorder &recorder = m_bus->recorder;

        QCOMPARE(openPort(), 0);
        QVERIFY(!driverOpen());
        for (int i = 0; i < 3; ++i) {
            out(764, 1);
            pause(20);
            out(763, 64);
            pause(20);
        }
        QCOMPARE(recorder.compact(),
                 QStringLiteral("764:1 w20 763:64 w20 764:1 w20 763:64 w20 764:1 w20 763:64 w20"));
        QCOMPARE(clockNow(), std::int64_t(120) * 1000000);
        QCOMPARE(long(ifake.records().size()), 0L);
        QCOMPARE(warnings().size(), 1);
        QVERIFY2(warnings()[0].contains(pty.slave) && warnings()[0].contains(text),
                 qPrintable(warnings()[0]));
    }

    void deviceWithoutModemLinesIsReportedOncePerLine() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        FaultEnv fault("PLL_IFAKE_MODEM_ERRNO", "ENOTTY");
        ifake.reset();
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        for (int i = 0; i < 10; ++i) {
            out(764, i & 3);
            out(763, i & 1 ? 64 : 0);
            pause(1);
        }
        // Still open: every DTR and RTS write is tried (the device might
        // carry them after all), a refused break is not asked for again, and
        // the user hears of each once.
        QVERIFY(driverOpen());
        QCOMPARE(clockNow(), std::int64_t(10) * 1000000);
        QCOMPARE(long(ifake.records().size()), 1L + 2L + 10L);
        QCOMPARE(warnings().size(), 2);
        const QString enotty = QString::fromLocal8Bit(strerror(ENOTTY));
        QVERIFY2(warnings()[0].contains(pty.slave) &&
                     warnings()[0].contains(QStringLiteral("DTR")) &&
                     warnings()[0].contains(enotty),
                 qPrintable(warnings()[0]));
        QVERIFY2(warnings()[1].contains(QStringLiteral("break")) && warnings()[1].contains(enotty),
                 qPrintable(warnings()[1]));
    }

    void deviceVanishingMidFrameIsReportedOnceAndTheFrameEndsOnTime() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        ifake.reset();
        ifake.failAfter(7, EIO); // the adapter is pulled after the 7th write
        SettledRecorder &recorder = m_bus->recorder;
        recorder.clear();
        const std::int64_t start = clockNow();

        // One SAA1057-like frame: 54 steps of two writes and a 1 ms wait.
        for (int step = 0; step < 54; ++step) {
            out(764, 2 | (step & 1));
            out(763, step % 3 == 0 ? 64 : 0);
            pause(1);
        }
        QCOMPARE(clockNow() - start, std::int64_t(54) * 1000000);
        QCOMPARE(int(recorder.events().size()), 54 * 3);
        // Seven writes went out, the eighth failed, and the closed device
        // costs nothing for the rest of the frame.
        const auto records = ifake.records();
        QCOMPARE(int(records.size()), 8);
        QCOMPARE(records.back().error, EIO);
        QVERIFY(!driverOpen());
        QCOMPARE(warnings().size(), 1);
        QVERIFY2(warnings()[0].contains(pty.slave) &&
                     warnings()[0].contains(QString::fromLocal8Bit(strerror(EIO))),
                 qPrintable(warnings()[0]));
    }

    void vanishedDeviceIsReopenedBetweenFramesAtMostOnceASecond() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        ifake.failAfter(0, EIO);
        out(764, 3); // fails: the device is gone
        QVERIFY(!driverOpen());
        QCOMPARE(warnings().size(), 1);

        // Within the second after the last attempt nothing is tried: a frame
        // meets the closed device at its first write and ends there.
        ifake.reset();
        out(764, 1);
        QVERIFY(!driverOpen());
        QCOMPARE(ifake.opens(), 0);
        QCOMPARE(long(ifake.records().size()), 0L);

        // A second later the next frame tries; the device is still missing:
        // one more warning.
        QThread::msleep(1000);
        {
            FaultEnv fault("PLL_IFAKE_OPEN_ERRNO", "ENOENT");
            ifake.reset();
            out(764, 1);
            QVERIFY(!driverOpen());
            QCOMPARE(ifake.opens(), 1);
            QCOMPARE(warnings().size(), 2);
            QVERIFY2(warnings()[1].contains(QStringLiteral("reopen")), qPrintable(warnings()[1]));
            // The frames right after it: no new attempt.
            out(764, 1);
            out(764, 1);
            QCOMPARE(ifake.opens(), 1);
            // A second later: tried again, silently.
            QThread::msleep(1000);
            out(764, 1);
            QCOMPARE(ifake.opens(), 2);
            QCOMPARE(warnings().size(), 2);
        }
        QCOMPARE(long(ifake.records().size()), 0L);

        // It is back: the first frame a second later reopens it, drives the
        // lines low and then writes what it was asked.
        QThread::msleep(1000);
        out(764, 2);
        QVERIFY(driverOpen());
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("GET"), QStringLiteral("SET(-,-)"),
                              QStringLiteral("CBRK"), QStringLiteral("SET(-,RTS)")}));
        QCOMPARE(linesOf(ifake.lines()), 2);
        QCOMPARE(warnings().size(), 3);
        QVERIFY2(warnings()[2].contains(QStringLiteral("back")), qPrintable(warnings()[2]));
    }

    // The adapter pulled in the middle of a "+1" while the player sends: the
    // frame stops at the failed call, the window says the tuning did not
    // reach the chip and goes on working, and once the adapter is back the
    // tuning goes out again, whole.
    void adapterPulledMidFrameStopsItAndTheTuningIsSentAgain() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        installOnPty(pty.slave);
        TunerState = TTunerState{};
        TForm1 form(bus()); // opens the device
        form.Timer1->stop();
        form.show();
        QVERIFY(driverOpen());
        form.Timer1Timer();
        form.Timer1Timer();

        // Pulled 20 line changes into the frame.
        ifake.reset();
        ifake.failAfter(20, EIO);
        BusRecorder recorder(bus().taps());
        form.Button9->click();
        QVERIFY(bus().waitForIdle(10000));
        // The failed call was the frame's last: no call after it.
        QCOMPARE(int(ifake.records().size()), 21);
        QCOMPARE(ifake.records().back().error, EIO);
        QVERIFY(!driverOpen());
        QTRY_COMPARE(warnings().size(), 1);
        QVERIFY2(warnings()[0].contains(pty.slave) &&
                     warnings()[0].contains(QString::fromLocal8Bit(strerror(EIO))),
                 qPrintable(warnings()[0]));
        QTRY_VERIFY(PortNotice() != nullptr);
        QVERIFY2(
            PortNotice()->text().contains(QStringLiteral("VCO 956 kHz did not reach the chip")),
            qPrintable(PortNotice()->text()));

        // The window goes on as before.
        QCOMPARE(TunerState.VcoKHz, 956);
        form.Timer1Timer();
        form.Timer1Timer();
        QCOMPARE(form.Edit2->text(), QStringLiteral("956"));
        QCOMPARE(form.LEDDisplay1->text().toInt(), 501);

        // Plugged in again: within a second or two the player finds the port
        // answering, reopens it and sends the tuning again, whole.
        ifake.failAfter(0, 0);
        ifake.reset();
        recorder.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.events().empty(), 5000);
        QVERIFY(bus().waitForIdle(10000));
        QVERIFY(driverOpen());
        QCOMPARE(decode(recorder.events()).saaA, QList<int>{956});
        const std::vector<LineSample> reached = deviceSamples(ifake.records());
        const Saa1057Decode saa = DecodeSaa1057(reached);
        QCOMPARE(int(saa.words.size()), 2);
        QCOMPARE(int(saa.words[0].value), DesignWordB & 0xFFFF);
        QCOMPARE(saa.words[1].divider(), 956);
        const Lm7001Decode lm = DecodeLm7001(reached);
        QVERIFY(!lm.words.empty());
        QCOMPARE(lm.words.back().clockCount, 24);
        QTRY_COMPARE(warnings().size(), 2);
        QVERIFY2(warnings()[1].contains(QStringLiteral("back")), qPrintable(warnings()[1]));
        QTRY_VERIFY(PortNotice()->text().contains(QStringLiteral("answers again")));
        PortNotice()->close();
        QCoreApplication::processEvents();
    }

    void deviceBackAfterAFailedFrameWaitsForTheNextOne_data() {
        QTest::addColumn<int>("pauseMs"); // between the first and the second frame
        // The second frame starts less than a second after the last open,
        // so it is no time for an attempt; or later, and the attempt then
        // finds the device still away.
        QTest::newRow("second frame within the second") << 0;
        QTest::newRow("second frame after the second, attempt fails") << 1100;
    }

    // A frame that meets the device gone ends at its first write: nothing of
    // it reaches the device, which would get the tail of a word, even when
    // the device is back a moment later. The next frame reopens it and
    // sends whole words.
    void deviceBackAfterAFailedFrameWaitsForTheNextOne() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(int, pauseMs);
        Pty pty;
        installOnPty(pty.slave);
        // The window's tuning frame, sent as a plain one: the player would
        // send a failed tuning again by itself once the port answers, and
        // this is about the frame the driver reopens the port for.
        auto transmit = [this] {
            BusFrame frame = TuningFrame(TuningSend::Tuning);
            frame.tuning = false;
            bus().send(std::move(frame));
            m_bus->settle();
        };
        TunerState = TTunerState{};
        TunerState.SaaSelected = 1;
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 955;
        QCOMPARE(openPort(), 1);

        // First frame, at the 1 ms clock: the adapter is pulled 40 calls in.
        TunerState.ClockC1 = 1;
        ifake.failAfter(40, EIO);
        auto unplugged = std::make_unique<FaultEnv>("PLL_IFAKE_OPEN_ERRNO", "ENOENT");
        transmit();
        QVERIFY(!driverOpen());
        QThread::msleep(pauseMs);

        // Second frame, at the 20 ms clock: still unplugged.
        TunerState.ClockC1 = 0;
        TunerState.ClockC3 = 1;
        ifake.reset();
        BusRecorder second(bus().taps());
        transmit();
        QCOMPARE(callNames(ifake.records()), QStringList{});
        QCOMPARE(second.compact(), QStringLiteral("764:0")); // ended at its first write
        QVERIFY(!driverOpen());

        // Back: the next frame a second after the last attempt reopens it,
        // starts from all lines low and sends whole words.
        unplugged.reset();
        QThread::msleep(1000);
        ifake.reset();
        TunerState.VcoKHz = 1157;
        BusRecorder recorder(bus().taps());
        transmit();
        QVERIFY(driverOpen());
        const auto records = ifake.records();
        QVERIFY(records.size() > 3);
        QCOMPARE(callNames({records.begin(), records.begin() + 3}),
                 (QStringList{QStringLiteral("GET"), QStringLiteral("SET(-,-)"),
                              QStringLiteral("CBRK")}));
        const std::vector<LineSample> reached = deviceSamples(records);
        const Saa1057Decode saa = DecodeSaa1057(reached);
        QCOMPARE(saa.describe(),
                 DecodeSaa1057(LineSamplesFromEvents(recorder.events())).describe());
        QCOMPARE(int(saa.words.size()), 2);
        QCOMPARE(int(saa.words[0].value), DesignWordB & 0xFFFF);
        QCOMPARE(saa.words[1].divider(), 1157);
        const Lm7001Decode lm = DecodeLm7001(reached);
        QVERIFY(!lm.words.empty());
        QCOMPARE(lm.words.back().clockCount, 24);
        QCOMPARE(lm.words.back().bits,
                 DecodeLm7001(LineSamplesFromEvents(recorder.events())).words.back().bits);
    }

    // SIGTERM, SIGINT or SIGHUP in the middle of a frame: the program lets
    // the frame finish, so the chip latches a whole word and CLB and DLEN end
    // low, then ends as "OFF" ends it, closing the port and its lock file.
    void terminationSignalLetsTheFrameFinish_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminationSignalLetsTheFrameFinish() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(int, signal);
        Pty pty;
        QTemporaryDir scratch;
        const QString log = scratch.filePath(QStringLiteral("calls.log"));
        quint16 rigctlPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            rigctlPort = probe.serverPort();
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
        env.insert(QStringLiteral("PLL_IFAKE_LOG"), log);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(PLLTUNER_BINARY),
                      {QStringLiteral("--port"), pty.slave, QStringLiteral("--rigctl"),
                       QString::number(rigctlPort)});
        QVERIFY(program.waitForStarted());
        auto logLines = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n')
                                                  : QList<QByteArray>{};
        };
        QTRY_VERIFY_WITH_TIMEOUT(logLines().size() > 1, 30000); // the lines driven low at open
        const qsizetype atOpen = logLines().size();

        // A tuning by rigctl: the SAA1057 words at 1 ms a step, then the
        // LM7001 frame at 20 ms, two seconds. The signal comes in the middle
        // of the LM7001 frame.
        QTcpSocket client;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (client.state() != QAbstractSocket::ConnectedState) {
                    client.abort();
                    client.connectToHost(QHostAddress::LocalHost, rigctlPort);
                    client.waitForConnected(200);
                }
                return client.state() == QAbstractSocket::ConnectedState;
            }(),
            30000);
        client.write("F 1000000\n");
        QVERIFY(client.waitForBytesWritten(5000));
        QTRY_VERIFY_WITH_TIMEOUT(logLines().size() > atOpen + 140, 30000);
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // What reached the device after the open: both SAA1057 words and a
        // whole LM7001 word, the lines left with CLB and DLEN low.
        std::vector<PllIfakeRecord> records;
        const QList<QByteArray> lines = logLines();
        for (qsizetype i = atOpen - 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].split(' ');
            if (fields.size() < 5) {
                continue;
            }
            PllIfakeRecord r{};
            r.request = fields[1].toULong(nullptr, 16);
            r.arg = fields[2].toInt();
            r.result = fields[3].toInt();
            records.push_back(r);
        }
        const std::vector<LineSample> reached = deviceSamples(records);
        const Saa1057Decode saa = DecodeSaa1057(reached);
        QCOMPARE(int(saa.words.size()), 2);
        QCOMPARE(saa.words[1].divider(), 1000 + 455);
        const Lm7001Decode lm = DecodeLm7001(reached);
        QVERIFY(!lm.words.empty());
        QCOMPARE(lm.words.back().clockCount, 24);
        QCOMPARE(int((lm.words.back().bits >> 4) & 0x3FF), (1000 + 455) & 0x3FF);
        QVERIFY(!reached.back().clb && !reached.back().dlen);
        // The port is free: no lock file names the ended program.
        QCOMPARE(SerialPortInUse(pty.slave), QString());
        const QString lockName =
            QStringLiteral("LCK..") + pty.slave.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
        for (const char *folder : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
            const QString path = QString::fromLatin1(folder) + QLatin1Char('/') + lockName;
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        }
    }

    void linesStayAsLeftWhenTheProgramEnds() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        QVERIFY(setHangUpOnClose(pty.slave));
        ifake.reset();
        installOnPty(pty.slave);
        TunerState = TTunerState{};
        {
            TForm1 form(bus()); // opens the device
            form.Timer1->stop();
            form.show();
            // CE raised by hand with DATA high, as an LM7001 test would leave it.
            form.DLEN1->click();
            form.DATA1->click();
            m_bus->settle();
            QCOMPARE(linesOf(ifake.lines()), 4 | 2);
            QTest::mouseClick(form.OvalButton1, Qt::LeftButton);
        }
        // The program ends: the bus goes with it, as at exit.
        m_bus.reset();

        const auto records = ifake.allRecords();
        const QStringList names = callNames(records);
        QVERIFY2(names.contains(QStringLiteral("CLOSE")), qPrintable(names.join(' ')));
        // The terminal settings the last close finds have HUPCL clear, so
        // the kernel leaves DTR and RTS; it releases break (DATA).
        const int lastSet = int(names.lastIndexOf(QRegularExpression(QStringLiteral("^TCSET"))));
        QVERIFY(lastSet >= 0);
        QVERIFY2(names[lastSet] == QStringLiteral("TCSET"), qPrintable(names.join(' ')));
        QCOMPARE(names.last(), QStringLiteral("CLOSE"));
        QCOMPARE(linesOf(records.back().arg), 2);
        QCOMPARE(linesOf(ifake.lines()), 2);
    }

    // A port whose terminal settings refuse to drop HUPCL cannot keep DTR and
    // RTS when it closes: the window says so when the port opens, and the
    // lines do drop when the program ends.
    void portThatCannotKeepItsLinesAtCloseIsReported() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        QVERIFY(setHangUpOnClose(pty.slave));
        FaultEnv fault("PLL_IFAKE_HUPCL_ERRNO", "EIO");
        ifake.reset();
        installOnPty(pty.slave);
        InstallPortNotices();
        TunerState = TTunerState{};
        {
            TForm1 form(bus()); // opens the device
            form.Timer1->stop();
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(driverOpen());
            QCoreApplication::processEvents();
            QMessageBox *notice = PortNotice();
            QVERIFY(notice != nullptr);
            const QString text = notice->text();
            QVERIFY2(text.contains(pty.slave) &&
                         text.contains(QStringLiteral("cannot keep DTR and RTS")) &&
                         text.contains(QString::fromLocal8Bit(strerror(EIO))),
                     qPrintable(text));
            // The port works as ever.
            form.DLEN1->click();
            m_bus->settle();
            QCOMPARE(linesOf(ifake.lines()), 2);
            notice->close();
            QCoreApplication::processEvents();
        }
        // The program ends: the close tries again, in vain, and the kernel
        // drops DTR and RTS.
        m_bus.reset();
        const QStringList names = callNames(ifake.allRecords());
        QCOMPARE(names.count(QStringLiteral("TCSET!EIO")), 2);
        QCOMPARE(names.last(), QStringLiteral("CLOSE"));
        QCOMPARE(linesOf(ifake.allRecords().back().arg), 0);
    }

    // Every sender through the real window: the device goes through exactly
    // the levels the program wrote, each at the time of its OUTPORT, with
    // one call per level change and none for a write that changes nothing.
    void eachSenderCostsOneCallPerLevelChange_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("lm7001");
        for (const char *sender : {"+1", "+9", "memory 3", "memory 51", "memory 57", "keypad", "Go",
                                   "To_BIN, Send_BIN", "line buttons"}) {
            QTest::addRow("%s, SAA1057", sender) << QString::fromLatin1(sender) << false;
        }
        for (const char *sender : {"+1", "Go"}) {
            QTest::addRow("%s, LM7001", sender) << QString::fromLatin1(sender) << true;
        }
    }

    void eachSenderCostsOneCallPerLevelChange() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, sender);
        QFETCH(bool, lm7001);
        Pty pty;
        // For each write where the device's calls stood, so that each call
        // gets the time of its OUTPORT.
        auto owned = std::make_unique<WriteMarkingClock>([this] { return ifake.count(); });
        WriteMarkingClock *clock = owned.get();
        install(std::make_unique<SerialDriver>(pty.slave), std::move(owned));
        TunerState = TTunerState{};
        // Stations the memory buttons tune to: an empty record's VCO 455
        // lies below the SAA1057's divider and is refused.
        for (int channel : {3, 51, 57}) {
            StationTable[channel] = {QStringLiteral("Station"), 1000};
        }
        TForm1 form(bus()); // opens the device and drives the lines low
        form.Timer1->stop();
        form.ScrollBar10->setValue(lm7001 ? 2 : 1); // the chip selector
        form.RadioButton1->setChecked(true);        // clock C1: quick frames
        form.Timer1Timer();
        form.Timer1Timer();

        // The program's operations from here.
        m_bus->recorder.clear();
        ifake.reset();
        clock->take();
        if (sender == "+1") {
            form.Button9Click();
        } else if (sender == "+9") {
            form.Button13Click();
        } else if (sender == "memory 3") {
            form.Button52Click();
        } else if (sender == "memory 51") {
            form.Button1Click(); // sends twice
        } else if (sender == "memory 57") {
            form.Button11Click(); // the LM7001 frame alone
        } else if (sender == "keypad") {
            form.calc1Click();
            form.calc5Click();
            form.calc0Click();
            form.calc0Click();
            form.calc_GOClick();
        } else if (sender == "Go") {
            form.C_und_FClick();
        } else if (sender == "To_BIN, Send_BIN") {
            form.Integer_to_BinaerClick();
            form.Button2Click();
        } else if (sender == "line buttons") {
            for (int i = 0; i < 3; ++i) {
                form.LEDButton4Click(); // DLEN
                form.LEDButton2Click(); // DATA
                form.LEDButton3Click(); // CLB
                form.LEDButton3Click();
            }
        }
        const std::vector<BusEvent> events = m_bus->recorder.events();
        const std::vector<std::pair<long, std::int64_t>> marks = clock->take();

        const auto records = ifake.records();
        std::vector<LineSample> reached(1);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const PllIfakeRecord &r = records[i];
            QCOMPARE(r.result, 0);
            LineSample next = reached.back();
            const auto mark = std::find_if(marks.rbegin(), marks.rend(),
                                           [&](const auto &m) { return m.first <= long(i); });
            QVERIFY(mark != marks.rend());
            next.tNs = mark->second;
            if (r.request == TIOCMSET) {
                next.clb = (r.arg & TIOCM_DTR) != 0;
                next.dlen = (r.arg & TIOCM_RTS) != 0;
            } else {
                next.data = r.request == TIOCSBRK;
            }
            reached.push_back(next);
        }
        std::vector<LineSample> written = LineSamplesFromEvents(events);
        QVERIFY(written.size() > 1);
        written.front().tNs = 0; // the start levels, before any call
        reached.front().tNs = 0;
        QCOMPARE(long(records.size()), long(written.size() - 1)); // calls, level changes
        QCOMPARE(reached, written);
    }

    // One call refused, the device stays open: the kept copy is not trusted
    // until a write of that line went through. A refused break is asked for
    // once: the adapter's driver has none, and asking at every DATA write
    // would cost a call each; it is asked again once the port is opened
    // again.
    void writeAfterAFailedWriteIsSentAndARefusedBreakIsAskedOnce() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 1);
        ifake.reset();
        ifake.failOnce(0, EINVAL);
        out(764, 2);
        out(764, 2);
        out(764, 2);
        ifake.failOnce(0, EINVAL);
        out(763, 64);
        out(763, 64);
        out(763, 0);
        QVERIFY(driverOpen());
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("SET(-,RTS)!EINVAL"), QStringLiteral("SET(-,RTS)"),
                              QStringLiteral("SBRK!EINVAL")}));
        QCOMPARE(linesOf(ifake.lines()), 2);

        QCOMPARE(openPort(), 1);
        ifake.reset();
        out(763, 64);
        QCOMPARE(callNames(ifake.records()), QStringList{QStringLiteral("SBRK")});
    }

    // Port trouble reaches the window once the handler that met it has
    // returned, in a notice that blocks nothing, once per kind of failure,
    // with what to do; standard error keeps its lines.
    void portTroubleShowsInTheWindowAfterTheHandler_data() {
        QTest::addColumn<QByteArray>("openErrno");
        QTest::addColumn<QByteArray>("modemErrno");
        QTest::addColumn<int>("pulledAfter"); // calls into the frame; -1: never
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("advice");
        QTest::newRow("adapter missing") << QByteArray("ENOENT") << QByteArray() << -1
                                         << QString::fromLocal8Bit(strerror(ENOENT)) << "Port menu";
        QTest::newRow("busy") << QByteArray("EBUSY") << QByteArray() << -1
                              << QString::fromLocal8Bit(strerror(EBUSY)) << "another program";
        QTest::newRow("no modem lines")
            << QByteArray() << QByteArray("ENOTTY") << -1
            << QString::fromLocal8Bit(strerror(ENOTTY)) << "modem control lines";
        QTest::newRow("pulled during a step")
            << QByteArray() << QByteArray() << 20 << QString::fromLocal8Bit(strerror(EIO))
            << "reopened";
    }

    void portTroubleShowsInTheWindowAfterTheHandler() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QByteArray, openErrno);
        QFETCH(QByteArray, modemErrno);
        QFETCH(int, pulledAfter);
        QFETCH(QString, error);
        QFETCH(QString, advice);
        Pty pty;
        FaultEnv openFault("PLL_IFAKE_OPEN_ERRNO", openErrno);
        FaultEnv modemFault("PLL_IFAKE_MODEM_ERRNO", modemErrno);
        installOnPty(pty.slave);
        InstallPortNotices();
        TunerState = TTunerState{};
        TForm1 form(bus()); // opens the device
        form.Timer1->stop();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Timer1Timer();
        form.Timer1Timer();
        const bool atStart = pulledAfter < 0;
        // Trouble met while the window opened shows once the event loop
        // runs (the driver speaks from the frame player's thread); trouble
        // met in a frame does not show during it, and the frame keeps its
        // time.
        if (atStart) {
            QTRY_VERIFY(PortNotice() != nullptr);
        }
        QCOMPARE(PortNotice() != nullptr, atStart);
        if (!atStart) {
            ifake.failAfter(pulledAfter, EIO);
        }
        bool shownDuringTheFrame = false;
        std::int64_t waitsNs = 0;
        auto watch = std::make_unique<BusRecorder>(bus().taps(), [&](const BusEvent &e) {
            shownDuringTheFrame = shownDuringTheFrame || PortNotice() != nullptr;
            waitsNs += e.kind == BusEvent::Wait ? std::int64_t(e.ms) * 1000000 : 0;
        });
        const std::int64_t start = clockNow();
        form.Button9Click(); // "+1"
        m_bus->settle();
        watch.reset();
        QCOMPARE(shownDuringTheFrame, atStart);
        QCOMPARE(clockNow() - start, waitsNs);

        QCoreApplication::processEvents(); // the handler has returned
        QMessageBox *notice = PortNotice();
        QVERIFY(notice != nullptr);
        QVERIFY(!notice->isModal());
        QCOMPARE(notice->parentWidget(), &form);
        const QString text = notice->text();
        QVERIFY2(text.contains(pty.slave) && text.contains(error) && text.contains(advice),
                 qPrintable(text));

        if (atStart) {
            // The same trouble in the next handler: nothing new.
            form.Button9Click();
            m_bus->settle();
            QCoreApplication::processEvents();
            QCOMPARE(notice->text(), text);
        } else {
            // Plugged in again: the next handler a second later (the driver
            // tries a vanished port at most once a second) says so.
            ifake.failAfter(0, 0);
            QThread::msleep(1000);
            form.Button9Click();
            m_bus->settle();
            QCoreApplication::processEvents();
            QVERIFY2(notice->text().startsWith(text) &&
                         notice->text().contains(QStringLiteral("is back")),
                     qPrintable(notice->text()));
        }
        notice->close();
        QCoreApplication::processEvents();
        sendWarningsToTheLog();
    }

    // A second program on a port is stopped by the lock file QSerialPort
    // keeps for the device (it names the holder's process), which Qt reports
    // as a permission error: the user learns which process has the port, and
    // no group is blamed. Once the holder lets go, the port opens.
    void portInUseNamesTheProcessThatHoldsIt_data() {
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("a second driver in this program") << false;
        QTest::newRow("the program started before") << true;
    }

    void portInUseNamesTheProcessThatHoldsIt() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(bool, otherProgram);
        Pty pty;
        QTemporaryDir scratch;
        std::unique_ptr<SerialDriver> first;
        QProcess program;
        qint64 holder = QCoreApplication::applicationPid();
        // The kernel keeps 15 characters of a process's name.
        QString holderName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
        if (otherProgram) {
            const QString log = scratch.filePath(QStringLiteral("calls.log"));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
            env.insert(QStringLiteral("PLL_IFAKE_LOG"), log);
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(PLLTUNER_BINARY), {QStringLiteral("--port"), pty.slave});
            // It holds the port once it has driven the lines low.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > 0, 30000);
            holder = program.processId();
            holderName = QStringLiteral("plltuner");
        } else {
            first = std::make_unique<SerialDriver>(pty.slave);
            QVERIFY(first->open(QStringLiteral("com1:9600,N,8,1")));
        }

        installOnPty(pty.slave);
        QCOMPARE(openPort(), 0);
        QVERIFY(!driverOpen());
        QCOMPARE(warnings().size(), 1);
        const QString text = warnings()[0];
        QVERIFY2(text.contains(pty.slave) &&
                     text.contains(
                         QStringLiteral("in use by process %1 (%2)").arg(holder).arg(holderName)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Permission")) &&
                     !text.contains(QStringLiteral("group")),
                 qPrintable(text));

        if (otherProgram) {
            program.terminate();
            QVERIFY(program.waitForFinished(10000));
        } else {
            first.reset();
        }
        SerialDriver third(pty.slave);
        QVERIFY(third.open(QStringLiteral("com1:9600,N,8,1")));
    }

    // A device the system refuses for want of permission: a group is named
    // only where joining it would give access, and it is the device's own.
    void refusedPortNamesTheGroupThatMayUseIt_data() {
        QTest::addColumn<QString>("group"); // the device's; "ours": one this program is in
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("advice"); // empty: no group named
        QTest::newRow("dialout") << "dialout" << 0660 << "'sudo adduser $USER dialout'";
        QTest::newRow("another group") << "tty" << 0620 << "'sudo adduser $USER tty'";
        QTest::newRow("a group this program is in") << "ours" << 0660 << QString();
        QTest::newRow("a group that may not write") << "dialout" << 0640 << QString();
    }

    void refusedPortNamesTheGroupThatMayUseIt() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, group);
        QFETCH(int, mode);
        QFETCH(QString, advice);
        gid_t gid = getegid();
        if (group != QLatin1String("ours")) {
            const struct group *entry = getgrnam(group.toLocal8Bit().constData());
            if (!entry) {
                QSKIP("the group does not exist on this system");
            }
            gid = entry->gr_gid;
        }
        Pty pty;
        // A device of another user (nobody), as /dev/ttyS0 is root's.
        const QByteArray node = pty.slave.toLocal8Bit();
        if (chown(node.constData(), 65534, gid) != 0 ||
            chmod(node.constData(), mode_t(mode)) != 0) {
            QSKIP("giving the stand-in device another owner needs root");
        }
        FaultEnv fault("PLL_IFAKE_OPEN_ERRNO", "EACCES");
        installOnPty(pty.slave);
        QCOMPARE(openPort(), 0);
        QCOMPARE(warnings().size(), 1);
        const QString text = warnings()[0];
        QVERIFY2(text.contains(pty.slave) &&
                     text.contains(QString::fromLocal8Bit(strerror(EACCES))),
                 qPrintable(text));
        if (advice.isEmpty()) {
            QVERIFY2(!text.contains(QStringLiteral("group")) &&
                         !text.contains(QStringLiteral("adduser")),
                     qPrintable(text));
        } else {
            QVERIFY2(text.contains(QStringLiteral("belongs to the group '%1'").arg(group)) &&
                         text.contains(advice),
                     qPrintable(text));
            QVERIFY2(group == QLatin1String("dialout") || !text.contains(QStringLiteral("dialout")),
                     qPrintable(text));
        }
    }

    void startUpWithoutTheDeviceShowsTheWindowAndRunsTheTimer() {
        // A device that does not exist: no interposer needed.
        const QString missing = QStringLiteral("/dev/plltuner-no-such-port");
        StartupOptions options;
        options.port = missing;
        Bus startupBus;
        InstallStartupBus(startupBus, options);
        TForm1 form(startupBus);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 100);
        QSignalSpy ticks(form.Timer1, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 2000);
        QCOMPARE(warnings().size(), 1);
        QVERIFY2(warnings()[0].contains(missing) &&
                     warnings()[0].contains(QStringLiteral("cannot open")),
                 qPrintable(warnings()[0]));
    }
};

QTEST_MAIN(TestSerialDriver)
#include "tst_serialdriver.moc"
