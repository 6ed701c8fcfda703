// SPDX-License-Identifier: GPL-3.0-or-later

// Does watching the bus slow the frames down? Times SendTuning over the
// simulated bus on the real clock (1 ms waits) with nothing listening, and
// with the bus monitor window open and a trace file being written. The
// monitor draws and the trace writes after each transmission, outside the
// frame; only the frame itself is timed. Target: ratio on/off <= 1.005.

#include "Summary.h"
#include "app/BusMonitorWindow.h"
#include "tuner/Transmissions.h"
#include "bus/SimulatedBus.h"
#include "monitor/VcdTrace.h"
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

std::int64_t timeOneTransmission() {
    QElapsedTimer t;
    t.start();
    SendTuning();
    const std::int64_t ns = t.nsecsElapsed();
    QCoreApplication::processEvents(); // the monitor draws, the trace writes
    // An idle gap, as between two clicks: the real clock then starts its
    // chain of deadlines anew instead of catching up on the last frame.
    QThread::msleep(2 * RealClock::ChainBreakNs / 1000000);
    return ns;
}

double median(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]);
}

double mean(const std::vector<std::int64_t> &v) {
    return double(std::accumulate(v.begin(), v.end(), std::int64_t(0))) / double(v.size());
}

} // namespace

// What recording costs inside a frame, without the sleeps: SendTuning on
// the virtual clock, many times, with and without the listeners. This stays
// meaningful on a loaded machine, where the real-clock figures scatter.
void recordingCost(BusMonitorWindow &monitor, VcdTrace &trace, const QString &path) {
    InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
    constexpr int frames = 2000;
    auto run = [&] {
        QElapsedTimer t;
        t.start();
        std::int64_t inFrames = 0;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer f;
            f.start();
            SendTuning();
            inFrames += f.nsecsElapsed();
            BusTaps::endTransmissionNow(); // what the zero-timer does, outside the frame
        }
        return double(inFrames) / frames;
    };
    monitor.model().detach();
    trace.close();
    const double off = run();
    monitor.model().attach();
    QString error;
    trace.open(path, LineLevels{}, &error);
    const double on = run();
    monitor.model().detach();
    trace.close();
    std::printf("CPU time inside one SendTuning on the virtual clock (%d frames):\n", frames);
    std::printf("  off %.1f us, on %.1f us: recording adds %.1f us per frame\n", off / 1e3,
                on / 1e3, (on - off) / 1e3);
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
    {
        BusMonitorWindow monitor;
        VcdTrace trace;
        recordingCost(monitor, trace, dir.filePath(QStringLiteral("cost.vcd")));
    }
    InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    std::vector<std::int64_t> off, on;
    timeOneTransmission(); // warm up

    BusMonitorWindow monitor;
    monitor.show();
    VcdTrace trace;
    for (int i = 0; i < rounds; ++i) {
        // Alternate, so that a drift of the machine's load hits both alike.
        monitor.model().detach();
        trace.close();
        off.push_back(timeOneTransmission());

        monitor.model().attach();
        QString error;
        if (!trace.open(dir.filePath(QStringLiteral("bench.vcd")), LineLevels{}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        on.push_back(timeOneTransmission());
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
