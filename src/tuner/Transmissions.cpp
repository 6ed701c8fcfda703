// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/Transmissions.h"

#include "bus/Port.h"
#include "chips/WordFrames.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

namespace {

enum class GoChip { None, Saa1057, Lm7001 };

// The chip flags disagree for one tick after a click on a chip box, and
// FrameParams are all zero until the refresh has run: Go must then neither
// guess a frame nor count an index that never reaches its end.
GoChip goChip() {
    const bool saa = TunerState.SaaSelected != 0;
    const bool lm = TunerState.LmSelected != 0;
    const bool saaRow = TunerState.FrameParams == SaaFrameParams;
    const bool lmRow = TunerState.FrameParams == LmFrameParams;
    if (!saaRow && !lmRow) {
        return GoChip::None;
    }
    if (saa && !lm) {
        return GoChip::Saa1057;
    }
    if (lm && !saa) {
        return GoChip::Lm7001;
    }
    if (saa && lm) {
        return saaRow ? GoChip::Saa1057 : GoChip::Lm7001;
    }
    return GoChip::None;
}

} // namespace

int ClockWaitMs(const ClockRates &rates, bool c1, bool c2, bool c3) {
    int d = rates.none;
    if (c1) {
        d = rates.c1;
    }
    if (c2) {
        d = rates.c2;
    }
    if (c3) {
        d = rates.c3;
    }
    return d;
}

int SaaClockWaitMs(const TTunerState &state) {
    return ClockWaitMs(SaaWordWaits, state.ClockC1, state.ClockC2, state.ClockC3);
}
int LmClockWaitMs(const TTunerState &state) {
    return ClockWaitMs(LmFrameWaits, state.ClockC1, state.ClockC2, state.ClockC3);
}

void SendLmFrame(TTunerState &state) {
    SplitToBitBuffer(state.BitBuffer, state.VcoKHz, LmFillTop, LmFillStop);
    SendLmBits(state.BitBuffer, LmClockWaitMs(state));
}

void SendTuning(TTunerState &state) {
    if (state.LmSelected == 0) {
        const int d = SaaClockWaitMs(state);
        SplitToBitBuffer(state.BitBuffer, state.SaaWordB, SaaSplitTop, SaaTuningSplitStop);
        SendWordFrame(state.BitBuffer, SaaFirstSent, SaaLastSent, d);
        SplitToBitBuffer(state.BitBuffer, state.VcoKHz, SaaSplitTop, SaaTuningSplitStop);
        SendWordFrame(state.BitBuffer, SaaFirstSent, SaaLastSent, d);
        OUTPORT(ModemPort, ClbHigh);
        DELAY(d, WaitKind::Recovery); // the LM7001 frame raises DLEN next
    }
    SendLmFrame(state);
}

void SendGo() {
    switch (goChip()) {
    case GoChip::None:
        return;
    case GoChip::Saa1057: {
        RequireVcoFits(SynthChip::Saa1057, TunerState.VcoKHz);
        const TFrameParams &p = SaaFrameParams;
        std::int32_t v = TunerState.SaaWordB;
        for (int n = p.wordCount; n > 0; --n) {
            // Every word, the first included, is split from fillTop so that
            // it lies in exactly the entries the frame sends.
            SplitToBitBuffer(TunerState.BitBuffer, v, p.fillTop, p.fillBottom);
            SendWordFrame(TunerState.BitBuffer, p.sendFirst, p.sendEnd, GoWaitMs);
            v = TunerState.VcoKHz;
        }
        OUTPORT(ModemPort, ClbHigh);
        DELAY(GoWaitMs, WaitKind::Recovery);
        return;
    }
    case GoChip::Lm7001: {
        // The LM7001 takes 24 bits in its own frame shape: the divider
        // from VcoKHz as SendLmFrame places it, the option bits below.
        RequireVcoFits(SynthChip::Lm7001, TunerState.VcoKHz);
        const TFrameParams &p = LmFrameParams;
        for (int i = p.fillTop + 1; i <= LmFirstSent; ++i) { // D3..D0
            TunerState.BitBuffer.at(std::size_t(i)) = 0;
        }
        SplitToBitBuffer(TunerState.BitBuffer, TunerState.VcoKHz, p.fillTop, p.fillBottom);
        SendLmBits(TunerState.BitBuffer, GoWaitMs);
        return;
    }
    }
}

void SendBinFrame(int waitMs, const std::function<void(int)> &afterBit) {
    SendWordFrame(TunerState.BitBuffer, SaaFirstSent, SaaLastSent, waitMs, afterBit);
}
