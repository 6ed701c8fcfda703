// SPDX-License-Identifier: GPL-3.0-or-later

// Does watching the bus slow the frames down? Times SendTuning played by
// the frame player over the simulated bus on the real clock (1 ms waits)
// with nothing listening, and with the bus monitor window open and a trace
// file being written. The listeners hear each operation on the window's
// thread and draw and write after each transmission; only the frame itself
// is timed, from its operations' times on the player's clock. Target: ratio
// on/off <= 1.005.

#include "Summary.h"
#include "app/BusMonitorWindow.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "monitor/VcdTrace.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// From the first request to the end of the last wait, as the player played
// it.
std::int64_t frameNs(const std::vector<BusEvent> &events) {
    const BusEvent &last = events.back();
    const std::int64_t lastEnd =
        last.tNs + (last.kind == BusEvent::Wait ? std::int64_t(last.ms) * 1000000 : 0);
    return lastEnd - events.front().tNs;
}

std::int64_t timeOneTransmission(Bus &bus, BusRecorder &recorder) {
    recorder.clear();
    bus.send(BuildFrame([] { SendTuning(); }));
    bus.waitForIdle(60000); // the monitor draws, the trace writes
    // An idle gap, as between two clicks: the real clock then starts its
    // chain of deadlines anew instead of catching up on the last frame.
    QThread::msleep(2 * RealClock::ChainBreakNs / 1000000);
    return frameNs(recorder.events());
}

double median(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}

double mean(const std::vector<std::int64_t> &v) {
    return double(std::accumulate(v.begin(), v.end(), std::int64_t(0))) / double(v.size());
}

} // namespace

// What recording costs, without the sleeps: SendTuning on the virtual clock,
// many times, each sent and waited for until the listeners have heard it,
// with and without them. This stays meaningful on a loaded machine, where
// the real-clock figures scatter.
void recordingCost(const QString &path) {
    Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
    BusMonitorWindow monitor(bus.taps());
    VcdTrace trace;
    constexpr int frames = 2000;
    auto run = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < frames; ++i) {
            bus.send(BuildFrame([] { SendTuning(); }));
            bus.waitForIdle(60000);
        }
        return double(t.nsecsElapsed()) / frames;
    };
    monitor.model().detach();
    trace.close();
    const double off = run();
    monitor.model().attach(bus.taps());
    QString error;
    trace.open(bus.taps(), path, LineLevels{}, &error);
    const double on = run();
    monitor.model().detach();
    trace.close();
    std::printf("Time to send one SendTuning on the virtual clock until every listener has "
                "heard it (%d frames):\n",
                frames);
    std::printf("  off %.1f us, on %.1f us: recording adds %.1f us per frame on the window's "
                "thread\n",
                off / 1e3, on / 1e3, (on - off) / 1e3);
    std::printf("  = %.4f %% of a 1 ms-wait SendTuning (about 225 ms)\n", (on - off) / 225e6 * 100);
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);

    TunerState.IfKHz = 455;
    TunerState.SaaSelected = 1;
    TunerState.SaaWordB = DesignWordB;
    TunerState.FrameParams = SaaFrameParams;
    TunerState.ClockC1 = 1; // 1 ms waits: the fastest frames, where overhead shows most
    TunerState.VcoKHz = 1955;

    QTemporaryDir dir;
    recordingCost(dir.filePath(QStringLiteral("cost.vcd")));

    Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    BusRecorder recorder(bus.taps()); // the times the player took each operation at
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    std::vector<std::int64_t> off, on;
    timeOneTransmission(bus, recorder); // warm up

    BusMonitorWindow monitor(bus.taps());
    monitor.show();
    VcdTrace trace;
    for (int i = 0; i < rounds; ++i) {
        // Alternate, so that a drift of the machine's load hits both alike.
        monitor.model().detach();
        trace.close();
        off.push_back(timeOneTransmission(bus, recorder));

        monitor.model().attach(bus.taps());
        QString error;
        if (!trace.open(bus.taps(), dir.filePath(QStringLiteral("bench.vcd")), LineLevels{},
                        &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        on.push_back(timeOneTransmission(bus, recorder));
        TunerState.VcoKHz += 1;
    }
    if (monitor.model().transmissionCount() != rounds) {
        std::fprintf(stderr, "the monitor saw %d of %d transmissions\n",
                     monitor.model().transmissionCount(), rounds);
        return 1;
    }
    const double ratioMean = mean(on) / mean(off);
    const double ratioMedian = median(on) / median(off);
    std::printf("SendTuning, SAA1057 + LM7001 tail, 1 ms waits, %d rounds, %zu operations each\n",
                rounds, monitor.model().events().size());
    std::printf("  off: mean %.3f ms  median %.3f ms\n", mean(off) / 1e6, median(off) / 1e6);
    std::printf("  on : mean %.3f ms  median %.3f ms  (monitor window + trace file)\n",
                mean(on) / 1e6, median(on) / 1e6);
    std::printf("  ratio on/off: mean %.4f  median %.4f  (target <= 1.005)\n", ratioMean,
                ratioMedian);
    // A figure, not a gate: on a loaded machine the real clock scatters.
    std::printf("  %s\n",
                ratioMedian <= 1.005 ? "within target" : "over target (is the machine busy?)");
    SummaryRow("SendTuning with bus monitor + trace on / off (median)", "<= 1.005", "%.4f",
               ratioMedian);
    return 0;
}
