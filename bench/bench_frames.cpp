// SPDX-License-Identifier: GPL-3.0-or-later

// Each sender's frame, built as the window builds it and played by the frame
// player on its own thread over the simulated bus on the real clock, at the
// four clock settings: how long the frame really took against the sum of
// its waits, and the shortest time any level was held against the nominal
// waits it should have lasted. Three cases: an idle machine, every core
// kept busy by other threads, and a scheduler stall of 30 ms injected into
// one wait of each frame. The 20 ms and 150 ms cases take seconds, so each
// runs once.
#include "Summary.h"
#include "bus/MonotonicClock.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Clock {
    const char *name;
    bool c1, c2, c3;
    int sendBinWaitMs; // "Send_BIN" reads the radio buttons: 150 ms with none
};

TTunerState stateFor(const Clock &c, bool lm) {
    TTunerState state;
    state.ClockC1 = c.c1;
    state.ClockC2 = c.c2;
    state.ClockC3 = c.c3;
    state.SaaSelected = !lm;
    state.LmSelected = lm;
    state.FrameParams = lm ? LmFrameParams : SaaFrameParams;
    state.SaaWordB = lm ? 0 : DesignWordB;
    state.VcoKHz = DesignVcoKHz;
    for (int i = 1; i <= 10; ++i) {
        state.BitBuffer[std::size_t(i)] = std::uint8_t(i % 2);
    }
    return state;
}

// The deadline clock on the monotonic clock, which oversleeps one wait of
// each frame by stallNs, as when the scheduler lets the player wait.
class StallingClock final : public DeadlineClock {
  public:
    StallingClock(int stallAt, std::int64_t stallNs) : m_stallAt(stallAt), m_stallNs(stallNs) {}
    void beginChain() override {
        m_waits = 0;
        DeadlineClock::beginChain();
    }

  protected:
    std::int64_t timeNs() const override { return MonotonicNs(); }
    void waitUntil(std::int64_t untilNs) override {
        if (m_waits++ == m_stallAt) {
            untilNs += m_stallNs;
        }
        SleepUntilNs(untilNs);
        while (MonotonicNs() < untilNs) {
        }
    }

  private:
    int m_stallAt;
    std::int64_t m_stallNs;
    int m_waits = 0;
};

// Threads that keep every core busy while they live.
class BusyCores {
  public:
    BusyCores() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            m_threads.emplace_back([this] {
                volatile std::uint64_t x = 0;
                while (!m_stop.load(std::memory_order_relaxed)) {
                    x = x + 1;
                }
            });
        }
    }
    ~BusyCores() {
        m_stop = true;
        for (std::thread &t : m_threads) {
            t.join();
        }
    }

  private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct Sender {
    const char *name;
    bool lm;
    void (*run)(TTunerState &, const Clock &);
};

struct Worst {
    double ratio = 0;
    double hold = 1;
};

Worst runCase(const char *caseName, const std::vector<Sender> &senders,
              const std::vector<Clock> &clocks, Bus &bus, BusRecorder &recorder) {
    std::printf("\n%s\n%-22s %-5s %6s %11s %11s %8s %10s\n", caseName, "sender", "clock", "waits",
                "nominal ms", "actual ms", "ratio", "min hold");
    Worst worst;
    for (const Sender &s : senders) {
        for (const Clock &c : clocks) {
            TTunerState state = stateFor(c, s.lm);
            BusFrame frame = BuildFrame([&] { s.run(state, c); });
            // An idle gap longer than any wait, so that each frame is
            // measured on its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            recorder.clear();
            const std::int64_t nominalNs = frame.nominalNs();
            bus.send(std::move(frame));
            bus.waitForIdle(600000);
            const std::vector<BusEvent> &events = recorder.events();
            int waits = 0;
            for (const BusEvent &e : events) {
                waits += e.kind == BusEvent::Wait ? 1 : 0;
            }
            // From the first request to the end of the last wait.
            const BusEvent &last = events.back();
            const std::int64_t lastEnd =
                last.tNs + (last.kind == BusEvent::Wait ? std::int64_t(last.ms) * 1000000 : 0);
            const double actualMs = double(lastEnd - events.front().tNs) / 1e6;
            const double nominalMs = double(nominalNs) / 1e6;
            const double hold = ShortestHoldRatio(events);
            worst.ratio = std::max(worst.ratio, actualMs / nominalMs);
            worst.hold = std::min(worst.hold, hold);
            std::printf("%-22s %-5s %6d %11.0f %11.2f %8.4f %10.3f\n", s.name, c.name, waits,
                        nominalMs, actualMs, actualMs / nominalMs, hold);
            std::fflush(stdout);
        }
    }
    return worst;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const std::vector<Clock> clocks = {{"none", false, false, false, 150},
                                       {"C1", true, false, false, 1},
                                       {"c2", false, true, false, 5},
                                       {"c3", false, false, true, 20}};
    const std::vector<Sender> senders = {
        {"SendTuning (SAA1057)", false, [](TTunerState &t, const Clock &) { SendTuning(t); }},
        {"SendTuning (LM7001)", true, [](TTunerState &t, const Clock &) { SendTuning(t); }},
        {"SendLmFrame", true, [](TTunerState &t, const Clock &) { SendLmFrame(t); }},
        {"Go (SAA1057)", false,
         [](TTunerState &t, const Clock &) {
             TunerState = t; // Go is the window's button and reads its state
             SendGo();
         }},
        {"Go (LM7001)", true,
         [](TTunerState &t, const Clock &) {
             TunerState = t;
             SendGo();
         }},
        {"Send_BIN", false,
         [](TTunerState &t, const Clock &c) {
             TunerState = t;
             SendBinFrame(c.sendBinWaitMs);
         }},
    };
    const std::vector<Sender> tuning(senders.begin(), senders.begin() + 1);

    Worst idle, busy, stalled;
    {
        Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
        BusRecorder recorder(bus.taps());
        idle = runCase("Idle machine", senders, clocks, bus, recorder);
        {
            const BusyCores cores;
            busy = runCase("Every core kept busy", tuning, clocks, bus, recorder);
        }
    }
    {
        // The player's thread owns the stalling clock.
        Bus bus(std::make_unique<SimulatedBus>(),
                std::make_unique<StallingClock>(40, std::int64_t(30) * 1000000));
        BusRecorder recorder(bus.taps());
        stalled = runCase("A 30 ms stall at wait 40", tuning, clocks, bus, recorder);
    }
    std::printf("\nframe / nominal, worst: idle %.4f, busy %.4f, stalled %.4f\n", idle.ratio,
                busy.ratio, stalled.ratio);
    std::printf("shortest hold / nominal: idle %.3f, busy %.3f, stalled %.3f\n", idle.hold,
                busy.hold, stalled.hold);
    SummaryRow("frame / sum of its waits, idle machine (worst sender and clock)", "<= 1.01", "%.4f",
               idle.ratio);
    SummaryRow("frame / sum of its waits, every core busy; 30 ms stall", "", "%.4f; %.4f",
               busy.ratio, stalled.ratio);
    SummaryRow("shortest hold / its nominal waits: idle, busy, 30 ms stall", ">= 0.5 in each",
               "%.3f, %.3f, %.3f", idle.hold, busy.hold, stalled.hold);
    return 0;
}
