// bench_port: how long bus frames take through the serial driver, against the
// obvious implementation with QSerialPort's own setters and relative sleeps.
//
// The device is a pseudo-terminal whose modem lines and break are answered by
// the ioctl interposer (LD_PRELOAD; this program re-executes itself with it),
// which counts the system calls and can add a fixed latency to each, as a USB
// adapter's round trip would.
//
// Each frame is n writes, each followed by a wait of d ms, alternating the two
// ports as the chips' frames do. Reported per case: system calls per OUTPORT,
// duration / nominal sum (n x d), and the worst lateness of a wait's end
// against its nominal point start + k x d.
//
// Then the program's own SAA1057 tuning frame (SendTuning) goes through the
// driver at each clock setting, with and without the added latency: frame
// time against the sum of its waits, and system calls per OUTPORT.
#include "Summary.h"
#include "support/ioctl_interposer.h"
#include "synth/Frames.h"
#include "synth/Port.h"
#include "synth/SerialDriver.h"
#include "synth/SimulatedBus.h"
#include "tuner/TunerState.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

PllIfakeCountFn callCount;
PllIfakeRecordFn callRecord;

struct Result {
    double callsPerWrite = 0;
    double durationMs = 0;
    double nominalMs = 0;
    double worstLateMs = 0;
    double meanCallMs = 0; // how long one modem-line call took
    double ratio() const { return durationMs / nominalMs; }
};

// One write of a frame: 764 and 763 in turn, with levels as a word frame has.
struct Write {
    std::uint16_t port;
    int value;
};
std::vector<Write> frameWrites(int n) {
    std::vector<Write> writes;
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            writes.push_back({ModemPort, 2 | ((i / 2) & 1)});
        } else {
            writes.push_back({LinePort, (i / 2) % 3 == 0 ? 64 : 0});
        }
    }
    return writes;
}

template <typename WriteFn, typename WaitFn>
Result runFrame(int n, int d, WriteFn write, WaitFn wait) {
    const std::vector<Write> writes = frameWrites(n);
    std::vector<std::int64_t> ends(std::size_t(n), 0);
    const long callsBefore = callCount();
    const std::int64_t start = nowNs();
    for (int k = 0; k < n; ++k) {
        write(writes[std::size_t(k)]);
        wait(d);
        ends[std::size_t(k)] = nowNs();
    }
    const std::int64_t end = nowNs();
    Result r;
    const long calls = callCount() - callsBefore;
    r.callsPerWrite = double(calls) / n;
    std::int64_t callTime = 0;
    for (long i = callsBefore; i < callsBefore + calls; ++i) {
        PllIfakeRecord rec{};
        callRecord(i, &rec);
        callTime += rec.tEndNs - rec.tNs;
    }
    r.meanCallMs = calls ? double(callTime) / double(calls) / 1e6 : 0;
    r.durationMs = double(end - start) / 1e6;
    r.nominalMs = double(n) * d;
    std::int64_t worst = 0;
    for (int k = 0; k < n; ++k) {
        worst = std::max(worst, ends[std::size_t(k)] - (start + std::int64_t(k + 1) * d * 1000000));
    }
    r.worstLateMs = double(worst) / 1e6;
    return r;
}

void idleGap() {
    // Frames start after the event loop's idle time, as in the program.
    timespec ts{0, 150000000};
    nanosleep(&ts, nullptr);
}

Result runOurs(const QString &device, int n, int d) {
    auto driver = std::make_unique<SerialDriver>(device);
    SerialDriver *raw = driver.get();
    InstallBus(std::move(driver), std::make_unique<RealClock>());
    OPENCOM("com1:9600,N,8,1");
    if (!raw->isOpen()) {
        std::fprintf(stderr, "bench_port: cannot open %s\n", qPrintable(device));
        std::exit(1);
    }
    idleGap();
    const Result r = runFrame(
        n, d, [](const Write &w) { OUTPORT(w.port, w.value); }, [](int ms) { DELAY(ms); });
    InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    return r;
}

Result runQSerialPortSetters(const QString &device, int n, int d) {
    QSerialPort port;
    port.setPortName(device);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "bench_port: QSerialPort cannot open %s: %s\n", qPrintable(device),
                     qPrintable(port.errorString()));
        std::exit(1);
    }
    idleGap();
    return runFrame(
        n, d,
        [&port](const Write &w) {
            const int v = w.value & 0xFF;
            if (w.port == ModemPort) {
                port.setDataTerminalReady(v & 1);
                port.setRequestToSend(v & 2);
            } else if (w.port == LinePort) {
                port.setBreakEnabled(v & 64);
            }
        },
        [](int ms) {
            timespec ts{ms / 1000, (ms % 1000) * 1000000L};
            while (nanosleep(&ts, &ts) == -1) {
            }
        });
}

// SendTuning for the SAA1057 through our driver at one clock setting.
struct TuningResult {
    double durationMs = 0;
    long long nominalMs = 0;
    long writes = 0;
    double callsPerWrite = 0;
    double meanCallMs = 0;
    // The shortest the frame can be when each line change itself takes
    // meanCallMs: the wait chain replayed with that cost per write.
    double floorMs = 0;
    double ratio() const { return durationMs / double(nominalMs); }
    double ratioToFloor() const { return durationMs / floorMs; }
};

double replayFloorMs(const std::vector<BusEvent> &events, double callMs) {
    const double breakMs = double(RealClock::ChainBreakNs) / 1e6;
    const double holdMs = double(RealClock::MinHoldNs) / 1e6;
    double t = 0;
    double deadline = 0;
    for (const BusEvent &e : events) {
        if (e.kind == BusEvent::Write) {
            t += callMs;
        } else {
            deadline = t - deadline > breakMs ? t + e.ms : deadline + e.ms;
            t = std::max(deadline, t + holdMs);
        }
    }
    return t;
}

TuningResult runTuning(const QString &device, int clockMs) {
    auto driver = std::make_unique<SerialDriver>(device);
    SerialDriver *raw = driver.get();
    InstallBus(std::move(driver), std::make_unique<RealClock>());
    OPENCOM("com1:9600,N,8,1");
    if (!raw->isOpen()) {
        std::fprintf(stderr, "bench_port: cannot open %s\n", qPrintable(device));
        std::exit(1);
    }
    TunerState = TTunerState{};
    TunerState.ClockC1 = clockMs == 1;
    TunerState.ClockC2 = clockMs == 5;
    TunerState.ClockC3 = clockMs == 20;
    TunerState.SaaSelected = true;
    TunerState.FrameParams = SaaFrameParams;
    TunerState.SaaWordB = 33232;
    TunerState.VcoKHz = 955;
    std::vector<BusEvent> events;
    events.reserve(1024);
    SetBusTap([&](const BusEvent &e) { events.push_back(e); });
    idleGap();
    const long callsBefore = callCount();
    const std::int64_t start = nowNs();
    SendTuning();
    const std::int64_t end = nowNs();
    const long calls = callCount() - callsBefore;
    SetBusTap(nullptr);
    InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());

    TuningResult r;
    r.durationMs = double(end - start) / 1e6;
    for (const BusEvent &e : events) {
        if (e.kind == BusEvent::Wait) {
            r.nominalMs += e.ms;
        } else {
            ++r.writes;
        }
    }
    r.callsPerWrite = r.writes ? double(calls) / double(r.writes) : 0;
    std::int64_t callTime = 0;
    for (long i = callsBefore; i < callsBefore + calls; ++i) {
        PllIfakeRecord rec{};
        callRecord(i, &rec);
        callTime += rec.tEndNs - rec.tNs;
    }
    r.meanCallMs = calls ? double(callTime) / double(calls) / 1e6 : 0;
    r.floorMs = std::max(double(r.nominalMs), replayFloorMs(events, r.meanCallMs));
    return r;
}

bool reexecWithInterposer(char **argv) {
    if (dlsym(RTLD_DEFAULT, "pll_ifake_record_count")) {
        return false;
    }
    if (std::getenv("PLL_BENCH_REEXEC")) {
        std::fprintf(stderr, "bench_port: the ioctl interposer did not load (%s)\n",
                     PLL_INTERPOSER_PATH);
        std::exit(1);
    }
    std::string preload = PLL_INTERPOSER_PATH;
    if (const char *old = std::getenv("LD_PRELOAD"); old && *old) {
        preload += std::string(":") + old;
    }
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("PLL_BENCH_REEXEC", "1", 1);
    execv("/proc/self/exe", argv);
    std::perror("bench_port: execv");
    std::exit(1);
}

} // namespace

int main(int argc, char **argv) {
    reexecWithInterposer(argv);
    QCoreApplication app(argc, argv);
    callCount = reinterpret_cast<PllIfakeCountFn>(dlsym(RTLD_DEFAULT, "pll_ifake_record_count"));
    callRecord = reinterpret_cast<PllIfakeRecordFn>(dlsym(RTLD_DEFAULT, "pll_ifake_record"));

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("bench_port: pty");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(ptsname(master));
    setenv("PLL_IFAKE_DEVICE", ptsname(master), 1);

    struct Case {
        int n;
        int d;
        int latencyUs;
    };
    const Case cases[] = {{109, 1, 0}, {109, 1, 1000}, {99, 20, 0}, {99, 20, 1000}};

    std::printf("Bus frames over a pty with the ioctl interposer (%s)\n", qPrintable(device));
    std::printf("%-12s %-8s %-20s %9s %12s %11s %7s %13s %12s\n", "frame", "latency", "driver",
                "calls/OUT", "duration ms", "nominal ms", "ratio", "worst late ms", "ms per call");
    bool goalMet = true;
    for (const Case &c : cases) {
        setenv("PLL_IFAKE_LATENCY_US", std::to_string(c.latencyUs).c_str(), 1);
        const Result ours = runOurs(device, c.n, c.d);
        const Result base = runQSerialPortSetters(device, c.n, c.d);
        const std::string frame = std::to_string(c.n) + " x " + std::to_string(c.d) + " ms";
        const std::string latency = std::to_string(c.latencyUs / 1000) + " ms";
        const struct {
            const char *name;
            const Result &r;
        } rows[] = {{"SerialDriver (ours)", ours}, {"QSerialPort setters", base}};
        for (const auto &row : rows) {
            std::printf("%-12s %-8s %-20s %9.2f %12.2f %11.0f %7.4f %13.3f %12.4f\n", frame.c_str(),
                        latency.c_str(), row.name, row.r.callsPerWrite, row.r.durationMs,
                        row.r.nominalMs, row.r.ratio(), row.r.worstLateMs, row.r.meanCallMs);
        }
        goalMet = goalMet && ours.callsPerWrite == 1.0 && ours.ratio() <= 1.01;
    }
    std::printf("goal (ours: 1 call per OUTPORT, ratio <= 1.01 in all four cases): %s\n",
                goalMet ? "met" : "NOT met");

    std::printf("\nSendTuning (SAA1057) through the serial driver; the floor is the shortest "
                "frame possible when each call takes as long as it did\n");
    std::printf("%-8s %-8s %7s %9s %12s %11s %9s %12s %7s %9s\n", "clock", "latency", "writes",
                "calls/OUT", "ms per call", "nominal ms", "floor ms", "duration ms", "ratio",
                "to floor");
    double maxCalls = 0;
    for (int clockMs : {1, 5, 20}) {
        for (int latencyUs : {0, 1000}) {
            setenv("PLL_IFAKE_LATENCY_US", std::to_string(latencyUs).c_str(), 1);
            const TuningResult t = runTuning(device, clockMs);
            std::printf("%-8s %-8s %7ld %9.2f %12.4f %11lld %9.1f %12.2f %7.4f %9.4f\n",
                        (std::to_string(clockMs) + " ms").c_str(),
                        (std::to_string(latencyUs / 1000) + " ms").c_str(), t.writes,
                        t.callsPerWrite, t.meanCallMs, t.nominalMs, t.floorMs, t.durationMs,
                        t.ratio(), t.ratioToFloor());
            const std::string measure = "SendTuning frame time / nominal, clock " +
                                        std::to_string(clockMs) + " ms, " +
                                        std::to_string(latencyUs / 1000) + " ms added per call";
            if (t.floorMs > double(t.nominalMs) * 1.001) {
                SummaryRow(measure.c_str(), "<= 1.01 of the floor",
                           "%.4f (%.1f ms for %lld ms of waits; %ld calls of %.2f ms make the "
                           "floor %.1f ms: %.4f of it)",
                           t.ratio(), t.durationMs, t.nominalMs, t.writes, t.meanCallMs, t.floorMs,
                           t.ratioToFloor());
            } else {
                SummaryRow(measure.c_str(), "<= 1.01", "%.4f (%.1f ms for %lld ms of waits)",
                           t.ratio(), t.durationMs, t.nominalMs);
            }
            maxCalls = std::max(maxCalls, t.callsPerWrite);
        }
    }
    SummaryRow("system calls per OUTPORT (SendTuning)", "1", "%.2f", maxCalls);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) {
        std::printf(
            "load average during the run: %.2f (on %ld CPUs); a loaded machine stretches the "
            "injected 1 ms calls themselves (ms per call)\n",
            load[0], sysconf(_SC_NPROCESSORS_ONLN));
    }
    ::close(master);
    return 0;
}
