// The serial driver on a pseudo-terminal whose modem lines and break are
// answered by the ioctl interposer (LD_PRELOAD, set by CTest): what reaches
// the lines for each OUTPORT, how many system calls it costs, and what the
// user sees when the device is missing, lacks modem lines or goes away.
#include "app/Form1.h"
#include "app/Startup.h"
#include "app/widgets/LEDDisplay.h"
#include "support/ChipWords.h"
#include "support/ioctl_interposer.h"
#include "synth/SerialDriver.h"
#include "synth/SimulatedBus.h"
#include "tuner/TunerState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The interposer's read-out, found at run time so that the test still runs
// (and skips) without the preload.
struct Interposer {
    PllIfakeCountFn count = nullptr;
    PllIfakeRecordFn record = nullptr;
    PllIfakeResetFn reset = nullptr;
    PllIfakeLinesFn lines = nullptr;
    PllIfakeFailAfterFn failAfter = nullptr;

    Interposer() {
        count = reinterpret_cast<PllIfakeCountFn>(dlsym(RTLD_DEFAULT, "pll_ifake_record_count"));
        record = reinterpret_cast<PllIfakeRecordFn>(dlsym(RTLD_DEFAULT, "pll_ifake_record"));
        reset = reinterpret_cast<PllIfakeResetFn>(dlsym(RTLD_DEFAULT, "pll_ifake_reset"));
        lines = reinterpret_cast<PllIfakeLinesFn>(dlsym(RTLD_DEFAULT, "pll_ifake_lines"));
        failAfter =
            reinterpret_cast<PllIfakeFailAfterFn>(dlsym(RTLD_DEFAULT, "pll_ifake_fail_after"));
    }
    bool loaded() const { return count && record && reset && lines && failAfter; }

    std::vector<PllIfakeRecord> records() const {
        std::vector<PllIfakeRecord> out(static_cast<std::size_t>(count()));
        for (long i = 0; i < long(out.size()); ++i) {
            record(i, &out[std::size_t(i)]);
        }
        return out;
    }
};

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

// A pseudo-terminal pair; the interposer stands in for its slave side.
struct Pty {
    int master = -1;
    QString slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            slave = QString::fromLocal8Bit(ptsname(master));
        }
        qputenv("PLL_IFAKE_DEVICE", slave.toLocal8Bit());
    }
    ~Pty() {
        if (master >= 0) {
            ::close(master);
        }
    }
};

// Each test's fault settings, taken back when it ends.
struct FaultEnv {
    FaultEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~FaultEnv() { qunsetenv(m_name); }
    const char *m_name;
};

// Line state as DATA, CLB, DLEN in one number: 4 DATA, 2 DLEN, 1 CLB.
int linesOf(int ifakeLines) {
    return (ifakeLines & PLL_IFAKE_BREAK ? 4 : 0) | (ifakeLines & TIOCM_RTS ? 2 : 0) |
           (ifakeLines & TIOCM_DTR ? 1 : 0);
}
int linesOf(const SimulatedBus &bus) {
    return (bus.data() ? 4 : 0) | (bus.dlen() ? 2 : 0) | (bus.clb() ? 1 : 0);
}

// Sets the three lines through OUTPORT as a frame would.
void presetLines(int lines) {
    OUTPORT(LinePort, lines & 4 ? 64 : 0);
    OUTPORT(ModemPort, lines & 3);
}

} // namespace

class TestSerialDriver : public QObject {
    Q_OBJECT

    Interposer ifake;
    QStringList warnings;

    // Opens a serial driver on a fresh pty behind the bus, on a virtual clock.
    SerialDriver *installOnPty(const QString &device) {
        auto driver = std::make_unique<SerialDriver>(device);
        SerialDriver *raw = driver.get();
        InstallBus(std::move(driver), std::make_unique<VirtualClock>());
        return raw;
    }

  private slots:
    void init() {
        warnings.clear();
        SetSerialWarningSink([this](const QString &text) { warnings << text; });
    }
    void cleanup() {
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        SetSerialWarningSink(nullptr);
    }

    void openDrivesAllLinesLowWithOneReadOfTheModemBits() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        ifake.reset();
        SerialDriver *driver = installOnPty(pty.slave);
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        QVERIFY(driver->isOpen());
        QCOMPARE(driver->device(), pty.slave);
        // Opening raised DTR and RTS; the driver reads the bits once and takes
        // all three lines low.
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("GET"), QStringLiteral("SET(-,-)"),
                              QStringLiteral("CBRK")}));
        QCOMPARE(linesOf(ifake.lines()), 0);
        QVERIFY(warnings.isEmpty());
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

        SerialDriver *driver = installOnPty(pty.slave);
        driver->setSysClassTty(sys.path());
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        OUTPORT(763, 64);
        OUTPORT(763, 0);
        QCOMPARE(warnings.size(), warned ? 1 : 0);
        if (warned) {
            QVERIFY2(warnings[0].contains(pty.slave) && warnings[0].contains(kernelDriver) &&
                         warnings[0].contains(QStringLiteral("break")),
                     qPrintable(warnings[0]));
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
        QTest::newRow("763 64 again, still written") << 4 << 763 << 64 << 4 << "SBRK";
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
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        presetLines(before);
        QCOMPARE(linesOf(ifake.lines()), before);
        ifake.reset();

        OUTPORT(std::uint16_t(port), value);
        QCOMPARE(linesOf(ifake.lines()), after);
        const auto records = ifake.records();
        QCOMPARE(callNames(records), call.isEmpty() ? QStringList{} : QStringList{call});
        if (!records.empty() && records[0].request == TIOCMSET) {
            // The bits other than DTR and RTS go back as the one read at open
            // found them: nothing is read back before a write.
            QCOMPARE(records[0].arg & ~(TIOCM_DTR | TIOCM_RTS), TIOCM_DSR | TIOCM_CTS | TIOCM_CD);
        }
        QVERIFY(warnings.isEmpty());
    }

    void outportOntoTheSimulatedBus_data() { outportOntoTheLines_data(); }

    void outportOntoTheSimulatedBus() {
        QFETCH(int, before);
        QFETCH(int, port);
        QFETCH(int, value);
        QFETCH(int, after);

        auto bus = std::make_unique<SimulatedBus>();
        SimulatedBus *sim = bus.get();
        InstallBus(std::move(bus), std::make_unique<VirtualClock>());
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        presetLines(before);
        OUTPORT(std::uint16_t(port), value);
        QCOMPARE(linesOf(*sim), after);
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
        SerialDriver *driver = installOnPty(pty.slave);
        BusRecorder recorder;

        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 0);
        QVERIFY(!driver->isOpen());
        for (int i = 0; i < 3; ++i) {
            OUTPORT(764, 1);
            DELAY(20);
            OUTPORT(763, 64);
            DELAY(20);
        }
        QCOMPARE(recorder.compact(),
                 QStringLiteral("764:1 w20 763:64 w20 764:1 w20 763:64 w20 764:1 w20 763:64 w20"));
        QCOMPARE(CurrentBusClock().nowNs(), std::int64_t(120) * 1000000);
        QCOMPARE(ifake.count(), 0L);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(pty.slave) && warnings[0].contains(text),
                 qPrintable(warnings[0]));
    }

    void deviceWithoutModemLinesIsReportedOncePerLine() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        FaultEnv fault("PLL_IFAKE_MODEM_ERRNO", "ENOTTY");
        ifake.reset();
        SerialDriver *driver = installOnPty(pty.slave);
        BusRecorder recorder;
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        for (int i = 0; i < 10; ++i) {
            OUTPORT(764, i & 3);
            OUTPORT(763, i & 1 ? 64 : 0);
            DELAY(1);
        }
        // Still open: every write is tried (the device might carry one of the
        // lines), but the user hears of it once per line.
        QVERIFY(driver->isOpen());
        QCOMPARE(CurrentBusClock().nowNs(), std::int64_t(10) * 1000000);
        QCOMPARE(ifake.count(), 1L + 2L + 20L);
        QCOMPARE(warnings.size(), 2);
        const QString enotty = QString::fromLocal8Bit(strerror(ENOTTY));
        QVERIFY2(warnings[0].contains(pty.slave) && warnings[0].contains(QStringLiteral("DTR")) &&
                     warnings[0].contains(enotty),
                 qPrintable(warnings[0]));
        QVERIFY2(warnings[1].contains(QStringLiteral("break")) && warnings[1].contains(enotty),
                 qPrintable(warnings[1]));
    }

    void deviceVanishingMidFrameIsReportedOnceAndTheFrameEndsOnTime() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        SerialDriver *driver = installOnPty(pty.slave);
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        ifake.reset();
        ifake.failAfter(7, EIO); // the adapter is pulled after the 7th write
        BusRecorder recorder;
        const std::int64_t start = CurrentBusClock().nowNs();

        // One SAA1057-like frame: 54 steps of two writes and a 1 ms wait.
        for (int step = 0; step < 54; ++step) {
            OUTPORT(764, 2 | (step & 1));
            OUTPORT(763, step % 3 == 0 ? 64 : 0);
            DELAY(1);
        }
        QCOMPARE(CurrentBusClock().nowNs() - start, std::int64_t(54) * 1000000);
        QCOMPARE(int(recorder.events().size()), 54 * 3);
        // Seven writes went out, the eighth failed, and the closed device
        // costs nothing for the rest of the frame.
        const auto records = ifake.records();
        QCOMPARE(int(records.size()), 8);
        QCOMPARE(records.back().error, EIO);
        QVERIFY(!driver->isOpen());
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(pty.slave) &&
                     warnings[0].contains(QString::fromLocal8Bit(strerror(EIO))),
                 qPrintable(warnings[0]));
    }

    void vanishedDeviceIsReopenedBetweenHandlersAtMostOnceASecond() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        SerialDriver *driver = installOnPty(pty.slave);
        QCOMPARE(OPENCOM("com1:9600,N,8,1"), 1);
        ifake.failAfter(0, EIO);
        OUTPORT(764, 3); // fails: the device is gone
        QVERIFY(!driver->isOpen());
        QCOMPARE(warnings.size(), 1);

        // Within the same handler nothing is reopened, even a second later:
        // the chip would get half a word.
        DELAY(1500);
        ifake.reset();
        OUTPORT(764, 1);
        QVERIFY(!driver->isOpen());
        QCOMPARE(ifake.count(), 0L);

        // The handler returns; the device is still missing: one more warning.
        QCoreApplication::processEvents();
        {
            FaultEnv fault("PLL_IFAKE_OPEN_ERRNO", "ENOENT");
            OUTPORT(764, 1);
            QVERIFY(!driver->isOpen());
            QCOMPARE(warnings.size(), 2);
            QVERIFY2(warnings[1].contains(QStringLiteral("reopen")), qPrintable(warnings[1]));
            // Next handler, but less than a second later: no new attempt.
            QCoreApplication::processEvents();
            DELAY(999);
            OUTPORT(764, 1);
            QCOMPARE(warnings.size(), 2);
            // A second after the attempt: tried again, silently.
            DELAY(1);
            OUTPORT(764, 1);
            QCOMPARE(warnings.size(), 2);
        }
        QCOMPARE(ifake.count(), 0L);

        // It is back: the next handler's first write reopens it, drives the
        // lines low and then writes what it was asked.
        QCoreApplication::processEvents();
        DELAY(1000);
        OUTPORT(764, 2);
        QVERIFY(driver->isOpen());
        QCOMPARE(callNames(ifake.records()),
                 (QStringList{QStringLiteral("GET"), QStringLiteral("SET(-,-)"),
                              QStringLiteral("CBRK"), QStringLiteral("SET(-,RTS)")}));
        QCOMPARE(linesOf(ifake.lines()), 2);
        QCOMPARE(warnings.size(), 3);
        QVERIFY2(warnings[2].contains(QStringLiteral("back")), qPrintable(warnings[2]));
    }

    void adapterPulledDuringAStepLeavesTheWindowWorking() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        SerialDriver *driver = installOnPty(pty.slave);
        TunerState = TTunerState{};
        TForm1 form; // opens the device
        form.Timer1->stop();
        form.show();
        QVERIFY(driver->isOpen());
        form.Timer1Timer();
        form.Timer1Timer();

        // Pulled 20 line changes into the "+1" frame.
        ifake.reset();
        ifake.failAfter(20, EIO);
        BusRecorder recorder;
        const std::int64_t start = CurrentBusClock().nowNs();
        form.Button9Click();
        std::int64_t waitsNs = 0;
        for (const BusEvent &e : recorder.events()) {
            waitsNs += e.kind == BusEvent::Wait ? std::int64_t(e.ms) * 1000000 : 0;
        }
        QVERIFY(waitsNs > 0);
        QCOMPARE(CurrentBusClock().nowNs() - start, waitsNs); // the frame kept its time
        QVERIFY(!driver->isOpen());
        QCOMPARE(int(ifake.records().size()), 21);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(pty.slave) &&
                     warnings[0].contains(QString::fromLocal8Bit(strerror(EIO))),
                 qPrintable(warnings[0]));

        // The window goes on as before.
        QCOMPARE(TunerState.VcoKHz, 956);
        form.Timer1Timer();
        form.Timer1Timer();
        QCOMPARE(form.Edit2->text(), QStringLiteral("956"));
        QCOMPARE(form.LEDDisplay1->text().toInt(), 501);

        // Plugged in again: the next step reopens it and the whole frame
        // reaches the lines, one call per line change.
        ifake.failAfter(0, 0);
        ifake.reset();
        recorder.clear();
        QCoreApplication::processEvents();
        form.Button9Click();
        QVERIFY(driver->isOpen());
        QCOMPARE(decode(recorder.events()).saaA, QList<int>{957});
        long writes = 0;
        for (const BusEvent &e : recorder.events()) {
            writes += e.kind == BusEvent::Write ? 1 : 0;
        }
        const auto records = ifake.records();
        QCOMPARE(long(records.size()), 3 + writes); // GET, SET, CBRK at the reopen
        QVERIFY(std::none_of(records.begin(), records.end(),
                             [](const PllIfakeRecord &r) { return r.result != 0; }));
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[1].contains(QStringLiteral("back")), qPrintable(warnings[1]));
        form.Timer1Timer();
        form.Timer1Timer();
        QCOMPARE(form.LEDDisplay1->text().toInt(), 502);
    }

    void startUpWithoutTheDeviceShowsTheWindowAndRunsTheTimer() {
        // A device that does not exist: no interposer needed.
        const QString missing = QStringLiteral("/dev/plltuner-no-such-port");
        StartupOptions options;
        options.port = missing;
        InstallStartupBus(options);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 100);
        QSignalSpy ticks(form.Timer1, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 2000);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(missing) &&
                     warnings[0].contains(QStringLiteral("cannot open")),
                 qPrintable(warnings[0]));
    }
};

QTEST_MAIN(TestSerialDriver)
#include "tst_serialdriver.moc"
