// SPDX-License-Identifier: GPL-3.0-or-later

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
// Then the program's own frames (SendTuning for the SAA1057, and the LM7001
// frame alone) go through the driver at each clock setting with 0, 0.5, 1
// and 2 ms added per call: frame time against the sum of its waits, system
// calls per frame and per line change.
//
// Last, the adapter check on the stand-in with a loopback plug at each of
// those round trips: its verdict, how long it takes, and how far the frame
// times it predicts lie from the ones measured before.
#include "Summary.h"
#include "adapter/AdapterCheck.h"
#include "adapter/FrameCost.h"
#include "bus/Port.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "chips/ChipDecoders.h"
#include "link/Bus.h"
#include "support/ioctl_interposer.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <utility>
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

// A frame of n writes, each followed by a wait of d ms, that started at
// start, with the end of each wait; the device's calls from callsBefore to
// callsAfter.
Result resultOf(int n, int d, std::int64_t start, const std::vector<std::int64_t> &ends,
                long callsBefore, long callsAfter) {
    const std::int64_t end = ends.empty() ? start : ends.back();
    Result r;
    const long calls = callsAfter - callsBefore;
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
    for (std::size_t k = 0; k < ends.size(); ++k) {
        worst = std::max(worst, ends[k] - (start + std::int64_t(k + 1) * d * 1000000));
    }
    r.worstLateMs = double(worst) / 1e6;
    return r;
}

// The frame written and waited here, on the calling thread.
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
    return resultOf(n, d, start, ends, callsBefore, callCount());
}

// The real clock, noting for the frame player, on its thread, where the
// device's calls stood at each operation of a frame, when the first write
// started and when each wait ended. Read once the bus is idle.
class NotingClock final : public BusClock {
  public:
    struct Notes {
        std::vector<long> callsAt; // at each operation, before it went out
        std::int64_t startNs = 0;  // the first write
        std::vector<std::int64_t> waitEndsNs;
    };

    void delay(int ms, WaitKind kind) override {
        m_notes.callsAt.push_back(callCount());
        m_clock.delay(ms, kind);
        m_notes.waitEndsNs.push_back(::nowNs());
    }
    std::int64_t nowNs() const override { return m_clock.nowNs(); }
    void writeStarts() override {
        if (m_notes.callsAt.empty()) {
            m_notes.startNs = ::nowNs();
        }
        m_notes.callsAt.push_back(callCount());
        m_clock.writeStarts();
    }
    void beginChain() override { m_clock.beginChain(); }

    Notes take() { return std::exchange(m_notes, {}); }

  private:
    RealClock m_clock;
    Notes m_notes;
};

// The serial driver on device behind a bus of its own, opened, on a clock
// that notes what the frames cost.
std::unique_ptr<Bus> busOn(const QString &device, NotingClock **clock) {
    auto owned = std::make_unique<NotingClock>();
    *clock = owned.get();
    auto bus = std::make_unique<Bus>(std::make_unique<SerialDriver>(device), std::move(owned));
    if (!OPENCOM(*bus, "com1:9600,N,8,1")) {
        std::fprintf(stderr, "bench_port: cannot open %s\n", qPrintable(device));
        std::exit(1);
    }
    return bus;
}

void idleGap() {
    // Frames start after the event loop's idle time, as in the program.
    timespec ts{0, 150000000};
    nanosleep(&ts, nullptr);
}

// The frame played by the frame player through our driver.
Result runOurs(const QString &device, int n, int d) {
    NotingClock *clock = nullptr;
    const std::unique_ptr<Bus> bus = busOn(device, &clock);
    const std::vector<Write> writes = frameWrites(n);
    BusFrame frame = BuildFrame([&] {
        for (const Write &w : writes) {
            OUTPORT(w.port, w.value);
            DELAY(d);
        }
    });
    idleGap();
    const long callsBefore = callCount();
    bus->send(std::move(frame));
    bus->waitForIdle(600000);
    const long callsAfter = callCount();
    const NotingClock::Notes notes = clock->take();
    return resultOf(n, d, notes.startNs, notes.waitEndsNs, callsBefore, callsAfter);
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

// A whole sender through our driver at one clock setting: SendTuning for the
// SAA1057 (its two words and the LM7001 frame after them), or the LM7001
// frame alone.
struct SenderResult {
    double durationMs = 0;
    long long nominalMs = 0;
    long writes = 0;
    long levelChanges = 0;
    long calls = 0;
    double meanCallMs = 0;
    // The shortest the frame can be when each call takes meanCallMs: the
    // wait chain replayed with that cost for every write that made a call.
    double floorMs = 0;
    double ratio() const { return durationMs / double(nominalMs); }
    double ratioToFloor() const { return durationMs / floorMs; }
};

// One operation of a frame and the calls its write cost on the device.
struct Operation {
    BusEvent event;
    long calls = 0;
};

// The frame replayed with each call taking callMs, by the model the adapter
// check predicts with.
double replayFloorMs(const std::vector<Operation> &ops, double callMs) {
    std::vector<CostedOperation> costed;
    costed.reserve(ops.size());
    for (const Operation &op : ops) {
        costed.push_back({op.event, double(op.calls) * callMs});
    }
    return FrameDurationMs(costed);
}

enum class Sender { Tuning, LmFrame };

ClockSetting clockSettingOf(int clockMs) {
    return clockMs == 1 ? ClockSetting::C1 : clockMs == 5 ? ClockSetting::C2 : ClockSetting::C3;
}

SenderResult runSender(const QString &device, Sender sender, int clockMs) {
    NotingClock *clock = nullptr;
    const std::unique_ptr<Bus> bus = busOn(device, &clock);
    BusRecorder recorder(bus->taps());
    // The frames the window sends at its design values, as the adapter
    // check prices them.
    BusFrame frame = ProgramFrameOf(sender == Sender::Tuning ? ProgramFrame::Saa1057Tuning
                                                             : ProgramFrame::Lm7001Frame,
                                    clockSettingOf(clockMs));
    idleGap();
    const long callsBefore = callCount();
    bus->send(std::move(frame));
    bus->waitForIdle(600000);
    const long callsAfter = callCount();
    // Where the device's calls stood at each operation: a write's calls are
    // those made before the next operation.
    const NotingClock::Notes notes = clock->take();
    const std::vector<long> &callsAt = notes.callsAt;
    std::vector<Operation> ops;
    for (const BusEvent &e : recorder.events()) {
        ops.push_back({e, 0});
    }
    // The frame ends with its last wait, or with the call of a write after it.
    std::int64_t end = notes.waitEndsNs.empty() ? notes.startNs : notes.waitEndsNs.back();
    if (callsAfter > callsBefore) {
        PllIfakeRecord last{};
        callRecord(callsAfter - 1, &last);
        end = std::max(end, last.tEndNs);
    }

    SenderResult r;
    r.durationMs = double(end - notes.startNs) / 1e6;
    r.calls = callsAfter - callsBefore;
    std::vector<BusEvent> events;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        ops[i].calls = (i + 1 < ops.size() ? callsAt[i + 1] : callsAfter) - callsAt[i];
        events.push_back(ops[i].event);
        if (ops[i].event.kind == BusEvent::Wait) {
            r.nominalMs += ops[i].event.ms;
        } else {
            ++r.writes;
        }
    }
    r.levelChanges = long(LineSamplesFromEvents(events).size()) - 1;
    std::int64_t callTime = 0;
    for (long i = callsBefore; i < callsAfter; ++i) {
        PllIfakeRecord rec{};
        callRecord(i, &rec);
        callTime += rec.tEndNs - rec.tNs;
    }
    r.meanCallMs = r.calls ? double(callTime) / double(r.calls) / 1e6 : 0;
    r.floorMs = std::max(double(r.nominalMs), replayFloorMs(ops, r.meanCallMs));
    return r;
}

// The adapter check on the stand-in with a loopback plug, at each round
// trip the frames above were measured with.
void checkAdapters(const QString &device, int master,
                   const std::map<std::tuple<Sender, int, int>, double> &measured) {
    setenv("PLL_IFAKE_PLUG", "loopback", 1);
    setenv("PLL_IFAKE_MASTER_FD", std::to_string(master).c_str(), 1);
    std::printf("\nThe adapter check on the stand-in with a loopback plug: its frame times "
                "against those measured above (ratio to the sum of the waits)\n");
    std::printf("%-8s %6s %9s %9s %9s %8s %-10s %6s %10s %10s %8s\n", "latency", "exit", "check s",
                "TxD ms", "DTR ms", "fastest", "frame", "clock", "predicted", "measured", "apart");
    for (int latencyUs : {0, 500, 1000, 2000}) {
        setenv("PLL_IFAKE_LATENCY_US", std::to_string(latencyUs).c_str(), 1);
        SerialDriver driver(device);
        driver.open(QStringLiteral("com1:9600,N,8,1"));
        const std::int64_t start = nowNs();
        const AdapterReport report = CheckAdapter(driver);
        const double seconds = double(nowNs() - start) / 1e9;
        const std::string latency = QString::number(latencyUs / 1000.0).toStdString() + " ms";
        auto median = [&](SerialOutput o) {
            const auto &trip = report.output(o).roundTrip;
            return trip ? trip->medianMs : -1.0;
        };
        double worst = 0;
        std::string worstAt;
        for (const FrameCost &f : report.frames) {
            const std::optional<int> clockMs = ClockSettingMs(f.clock);
            if (!clockMs) {
                continue; // the measurements above ran at 1, 5 and 20 ms
            }
            const Sender sender =
                f.frame == ProgramFrame::Saa1057Tuning ? Sender::Tuning : Sender::LmFrame;
            const double m = measured.at({sender, *clockMs, latencyUs});
            const double apart = std::abs(f.ratio / m - 1);
            std::printf(
                "%-8s %6d %9.2f %9.4f %9.4f %8s %-10s %6s %10.4f %10.4f %7.2f%%\n", latency.c_str(),
                report.exitStatus(), seconds, median(SerialOutput::Txd), median(SerialOutput::Dtr),
                report.fastestClockMs ? (std::to_string(*report.fastestClockMs) + " ms").c_str()
                                      : "none",
                sender == Sender::Tuning ? "SendTuning" : "LM7001",
                (std::to_string(*clockMs) + " ms").c_str(), f.ratio, m, apart * 100);
            if (apart >= worst) {
                worst = apart;
                worstAt = (sender == Sender::Tuning ? std::string("SendTuning") : "LM7001") +
                          " at " + std::to_string(*clockMs) + " ms: predicted " +
                          QString::number(f.ratio, 'f', 4).toStdString() + ", measured " +
                          QString::number(m, 'f', 4).toStdString();
            }
        }
        if (latencyUs == 1000) {
            std::printf("\n%s\n", qPrintable(report.text()));
        }
        const std::string measure = "adapter check, loopback plug, " + latency +
                                    " added per call: predicted frame time "
                                    "against measured (worst of 6)";
        SummaryRow(measure.c_str(), "<= 2 %", "%.2f %% (%s)", worst * 100, worstAt.c_str());
        const std::string verdict =
            "adapter check, loopback plug, " + latency + " added per call: verdict, duration";
        SummaryRow(verdict.c_str(), "exit 0", "exit %d, fastest clock %s, %.2f s",
                   report.exitStatus(),
                   report.fastestClockMs ? (std::to_string(*report.fastestClockMs) + " ms").c_str()
                                         : "none",
                   seconds);
    }
    unsetenv("PLL_IFAKE_PLUG");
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
        goalMet = goalMet && ours.callsPerWrite <= 1.0 && ours.ratio() <= 1.01;
    }
    std::printf("goal (ours: at most 1 call per OUTPORT, ratio <= 1.01 in all four cases): %s\n",
                goalMet ? "met" : "NOT met");

    std::printf("\nWhole frames through the serial driver: only writes that change a line "
                "make a call. The floor is the shortest frame possible when each call takes "
                "as long as it did\n");
    std::printf("%-10s %-6s %-8s %6s %7s %6s %9s %12s %11s %9s %12s %7s %9s\n", "sender", "clock",
                "latency", "writes", "changes", "calls", "calls/chg", "ms per call", "nominal ms",
                "floor ms", "duration ms", "ratio", "to floor");
    double maxCallsPerChange = 0;
    double maxCallsPerWrite = 0;
    // Measured frame time / nominal by sender, clock and added latency.
    std::map<std::tuple<Sender, int, int>, double> measured;
    for (const Sender sender : {Sender::Tuning, Sender::LmFrame}) {
        const char *senderName = sender == Sender::Tuning ? "SendTuning" : "LM7001";
        for (int clockMs : {1, 5, 20}) {
            for (int latencyUs : {0, 500, 1000, 2000}) {
                setenv("PLL_IFAKE_LATENCY_US", std::to_string(latencyUs).c_str(), 1);
                const SenderResult t = runSender(device, sender, clockMs);
                measured[{sender, clockMs, latencyUs}] = t.ratio();
                const std::string latency = QString::number(latencyUs / 1000.0).toStdString();
                std::printf("%-10s %-6s %-8s %6ld %7ld %6ld %9.2f %12.4f %11lld %9.1f %12.2f "
                            "%7.4f %9.4f\n",
                            sender == Sender::Tuning ? "SendTuning" : "LM7001",
                            (std::to_string(clockMs) + " ms").c_str(), (latency + " ms").c_str(),
                            t.writes, t.levelChanges, t.calls,
                            double(t.calls) / double(t.levelChanges), t.meanCallMs, t.nominalMs,
                            t.floorMs, t.durationMs, t.ratio(), t.ratioToFloor());
                maxCallsPerChange =
                    std::max(maxCallsPerChange, double(t.calls) / double(t.levelChanges));
                maxCallsPerWrite = std::max(maxCallsPerWrite, double(t.calls) / double(t.writes));
                const std::string measure =
                    std::string(senderName) + " frame time / nominal, clock " +
                    std::to_string(clockMs) + " ms, " + latency + " ms added per call";
                if (t.floorMs > double(t.nominalMs) * 1.001) {
                    SummaryRow(measure.c_str(), "<= 1.01 of the floor",
                               "%.4f (%.1f ms for %lld ms of waits; %ld calls of %.2f ms make "
                               "the floor %.1f ms: %.4f of it)",
                               t.ratio(), t.durationMs, t.nominalMs, t.calls, t.meanCallMs,
                               t.floorMs, t.ratioToFloor());
                } else {
                    SummaryRow(measure.c_str(), "<= 1.01", "%.4f (%.1f ms for %lld ms of waits)",
                               t.ratio(), t.durationMs, t.nominalMs);
                }
            }
        }
    }
    SummaryRow("system calls per line change (SendTuning, LM7001 frame)", "1", "%.2f",
               maxCallsPerChange);
    SummaryRow("system calls per OUTPORT (SendTuning, LM7001 frame)", "-", "%.2f at most",
               maxCallsPerWrite);
    checkAdapters(device, master, measured);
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
