// SPDX-License-Identifier: GPL-3.0-or-later

// Each sender over the simulated bus on the real clock, at the four clock
// settings: how long the frame really took against the sum of its waits.
// The 20 ms and 150 ms cases take seconds, so each runs once.
#include "bus/Port.h"
#include "bus/SimulatedBus.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <algorithm>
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

void setState(const Clock &c, bool lm) {
    TunerState = TTunerState{};
    TunerState.ClockC1 = c.c1;
    TunerState.ClockC2 = c.c2;
    TunerState.ClockC3 = c.c3;
    TunerState.SaaSelected = !lm;
    TunerState.LmSelected = lm;
    TunerState.FrameParams = lm ? LmFrameParams : SaaFrameParams;
    TunerState.SaaWordB = lm ? 0 : DesignWordB;
    TunerState.VcoKHz = DesignVcoKHz;
    for (int i = 1; i <= 10; ++i) {
        TunerState.BitBuffer[std::size_t(i)] = std::uint8_t(i % 2);
    }
}

} // namespace

int main() {
    InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    BusRecorder recorder;
    const std::vector<BusEvent> &events = recorder.events();

    const Clock clocks[] = {{"none", false, false, false, 150},
                            {"C1", true, false, false, 1},
                            {"c2", false, true, false, 5},
                            {"c3", false, false, true, 20}};
    struct Sender {
        const char *name;
        bool lm;
        void (*run)(const Clock &);
    };
    const Sender senders[] = {
        {"SendTuning (SAA1057)", false, [](const Clock &) { SendTuning(); }},
        {"SendTuning (LM7001)", true, [](const Clock &) { SendTuning(); }},
        {"SendLmFrame", true, [](const Clock &) { SendLmFrame(); }},
        {"Go (SAA1057)", false, [](const Clock &) { SendGo(); }},
        {"Go (LM7001)", true, [](const Clock &) { SendGo(); }},
        {"Send_BIN", false, [](const Clock &c) { SendBinFrame(c.sendBinWaitMs); }},
    };

    std::printf("%-22s %-5s %6s %11s %11s %8s %14s %14s\n", "sender", "clock", "waits",
                "nominal ms", "actual ms", "ratio", "late/wait us", "worst wait us");
    for (const Sender &s : senders) {
        for (const Clock &c : clocks) {
            setState(c, s.lm);
            // An idle gap longer than any wait, so the clock's deadline chain
            // starts afresh and each frame is measured on its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            recorder.clear();
            const auto t0 = std::chrono::steady_clock::now();
            s.run(c);
            const auto t1 = std::chrono::steady_clock::now();
            const std::int64_t endNs = CurrentBusClock().nowNs();
            const double actualMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
            std::int64_t nominalMs = 0;
            int waits = 0;
            double worstLateUs = 0; // one wait's overshoot; the next wait makes it up
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (events[i].kind != BusEvent::Wait) {
                    continue;
                }
                nominalMs += events[i].ms;
                ++waits;
                const std::int64_t next = i + 1 < events.size() ? events[i + 1].tNs : endNs;
                worstLateUs = std::max(
                    worstLateUs, double(next - events[i].tNs - events[i].ms * 1000000LL) / 1000.0);
            }
            std::printf("%-22s %-5s %6d %11lld %11.2f %8.4f %14.1f %14.1f\n", s.name, c.name, waits,
                        static_cast<long long>(nominalMs), actualMs, actualMs / double(nominalMs),
                        (actualMs - double(nominalMs)) * 1000.0 / waits, worstLateUs);
            std::fflush(stdout);
        }
    }
    return 0;
}
