// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapter/FrameCost.h"

#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <algorithm>

// Builds the frames a tuning sends and predicts how long they last on a slow port. ProgramFrameOf
// gives a frame's events, CallsOfOperations counts the system calls each event makes under a
// wiring, and PredictedFrameRatio turns those counts into milliseconds and divides FrameDurationMs
// by NominalMs. The functions keep no state of their own between calls.
std::optional<int> ClockSettingMs(ClockSetting clock) {
    switch (clock) {
    case ClockSetting::None:
        return std::nullopt;
    case ClockSetting::C1:
        return SaaWordWaits.c1;
    case ClockSetting::C2:
        return SaaWordWaits.c2;
    case ClockSetting::C3:
        return SaaWordWaits.c3;
    }
    return std::nullopt;
}

QString ClockSettingName(ClockSetting clock) {
    switch (clock) {
    case ClockSetting::None:
        return QStringLiteral("none");
    case ClockSetting::C1:
        return QStringLiteral("C1");
    case ClockSetting::C2:
        return QStringLiteral("c2");
    case ClockSetting::C3:
        return QStringLiteral("c3");
    }
    return {};
}

QString ProgramFrameChip(ProgramFrame frame) {
    return frame == ProgramFrame::Saa1057Tuning ? QStringLiteral("saa1057")
                                                : QStringLiteral("lm7001");
}

BusFrame ProgramFrameOf(ProgramFrame frame, ClockSetting clock) {
    TTunerState state;
    // None leaves all three flags false; otherwise exactly one is set.
    state.ClockC1 = clock == ClockSetting::C1;
    state.ClockC2 = clock == ClockSetting::C2;
    state.ClockC3 = clock == ClockSetting::C3;
    const bool saa = frame == ProgramFrame::Saa1057Tuning;
    state.SaaSelected = saa;
    state.LmSelected = !saa;
    state.FrameParams = saa ? SaaFrameParams : LmFrameParams;
    state.SaaWordB = saa ? DesignWordB : 0;
    state.VcoKHz = DesignVcoKHz;
    // SendTuning reads the local state inside the BuildFrame call, so its fields have to be filled
    // in before this.
    BusFrame built = BuildFrame([&] { SendTuning(state); });
    built.tuning = true;
    built.what = QStringLiteral("VCO %1 kHz").arg(state.VcoKHz);
    return built;
}

double NominalMs(const std::vector<BusEvent> &events) {
    double sum = 0;
    for (const BusEvent &e : events) {
        if (e.kind == BusEvent::Wait && e.ms > 0) {
            sum += e.ms;
        }
    }
    return sum;
}

double FrameDurationMs(const std::vector<CostedOperation> &ops) {
    const double chainBreakMs = double(DeadlineClock::ChainBreakNs) / 1e6;
    double t = 0;
    double deadline = 0;
    for (const CostedOperation &op : ops) {
        const BusEvent &e = op.event;
        if (e.kind == BusEvent::Write) {
            t += op.callMs;
            continue;
        }
        if (e.ms <= 0) {
            continue;
        }
        // Deadlines add up from the previous deadline, not from t, which lets a wait absorb a late
        // write: after a 4 ms write, an ordinary 10 ms wait still ends at 10, not 14. Once t lags
        // by more than chainBreakMs, counting restarts from t.
        deadline = t - deadline > chainBreakMs ? t + e.ms : deadline + e.ms;
        const double hold =
            double(DeadlineClock::shortestWaitNs(std::int64_t(e.ms) * 1000000, e.waitKind)) / 1e6;
        // A late wait still takes its shortest hold: with 8 ms of writes before a 10 ms wait held
        // for at least 5, t becomes max(10, 13) = 13, while deadline stays 10.
        t = std::max(deadline, t + hold);
    }
    return t;
}

std::vector<WriteCalls> CallsOfOperations(const std::vector<BusEvent> &events,
                                          const Wiring &wiring) {
    std::vector<WriteCalls> calls(events.size());
    LineLevels bus;
    OutputLevels out = wiring.outputsFor(bus);
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (!bus.apply(events[i])) {
            continue;
        }
        const OutputLevels next = wiring.outputsFor(bus);
        calls[i].modem = next.dtr != out.dtr || next.rts != out.rts ? 1 : 0;
        calls[i].brk = next.txd != out.txd ? 1 : 0;
        out = next;
    }
    return calls;
}

double PredictedFrameRatio(const std::vector<BusEvent> &events, const Wiring &wiring,
                           double modemCallMs, double breakCallMs) {
    const std::vector<WriteCalls> calls = CallsOfOperations(events, wiring);
    std::vector<CostedOperation> ops;
    ops.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // With modemCallMs 2 and breakCallMs 3, a write that changes RTS and TxD costs 5 ms; a
        // wait costs 0.
        ops.push_back({events[i], calls[i].modem * modemCallMs + calls[i].brk * breakCallMs});
    }
    const double nominal = NominalMs(events);
    // A frame without waits has no sum to divide by and gets 1.
    return nominal > 0 ? std::max(1.0, FrameDurationMs(ops) / nominal) : 1.0;
}
