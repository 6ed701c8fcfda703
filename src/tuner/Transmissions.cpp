#include "tuner/Transmissions.h"

#include "bus/Port.h"
#include "tuner/TunerState.h"

namespace {

// Values of the modem control register: CLB is DTR (bit 0), DLEN is RTS (bit 1).
constexpr int AllLow = 0;
constexpr int ClbHigh = 1;
constexpr int DlenHigh = 2;
constexpr int ClbAndDlenHigh = 3;
// Line control register: the break bit holds TxD, which carries DATA.
constexpr int DataHigh = 64;

constexpr int GoWaitMs = 1; // "Go" ignores the clock-rate buttons

int dataValue(int entry) {
    return TunerState.BitBuffer.at(std::size_t(entry)) != 0 ? DataHigh : 0;
}

// One step of the SAA1057 word frame: both registers, then the wait.
void wordStep(int modem, int data, int waitMs, WaitKind kind = WaitKind::Plain) {
    OUTPORT(ModemPort, modem);
    OUTPORT(LinePort, data);
    DELAY(waitMs, kind);
}

bool sameRow(const TFrameParams &a, const TFrameParams &b) {
    return a.wordCount == b.wordCount && a.fillTop == b.fillTop && a.fillBottom == b.fillBottom &&
           a.sendFirst == b.sendFirst && a.sendEnd == b.sendEnd;
}

enum class GoChip { None, Saa1057, Lm7001 };

// The chip flags disagree for one tick after a click on a chip box, and
// FrameParams are all zero until the refresh has run: Go must then neither
// guess a frame nor count an index that never reaches its end.
GoChip goChip() {
    const bool saa = TunerState.SaaSelected != 0;
    const bool lm = TunerState.LmSelected != 0;
    const bool saaRow = sameRow(TunerState.FrameParams, SaaFrameParams);
    const bool lmRow = sameRow(TunerState.FrameParams, LmFrameParams);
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

int waitFromClockFlags(int none) {
    int d = none;
    if (TunerState.ClockC1 != 0) {
        d = 1;
    }
    if (TunerState.ClockC2 != 0) {
        d = 5;
    }
    if (TunerState.ClockC3 != 0) {
        d = 20;
    }
    return d;
}

} // namespace

int SaaClockWaitMs() {
    return waitFromClockFlags(1);
}
int LmClockWaitMs() {
    return waitFromClockFlags(20);
}

void SplitToBitBuffer(std::int32_t v, int top, int stop,
                      const std::function<void(double half, std::int32_t truncated)> &onHalving) {
    for (int i = top; i > stop; --i) {
        TunerState.BitBuffer.at(std::size_t(i)) = (v % 2 != 0) ? 1 : 0;
        if (onHalving) {
            onHalving(double(v) / 2.0, v / 2);
        }
        v /= 2; // toward zero, so a negative value gives its magnitude's bits
    }
}

void SendWordFrame(int first, int last, int waitMs, const std::function<void(int)> &afterBit) {
    const int step = first <= last ? 1 : -1;
    // The waits between a load pulse and the next DLEN rise are recovery:
    // the one that ends this frame, and the first of the next.
    wordStep(AllLow, 0, waitMs, WaitKind::Recovery);
    wordStep(DlenHigh, 0, waitMs);
    wordStep(ClbAndDlenHigh, 0, waitMs); // the leading zero the SAA1057 tests for
    for (int j = first; j != last + step; j += step) {
        const int d = dataValue(j);
        wordStep(DlenHigh, d, waitMs);
        wordStep(ClbAndDlenHigh, d, waitMs);
        wordStep(DlenHigh, d, waitMs);
        if (afterBit) {
            afterBit(j + step);
        }
    }
    wordStep(AllLow, 0, waitMs);
    wordStep(ClbHigh, 0, waitMs); // load pulse: shift register into latch A or B
    wordStep(AllLow, 0, waitMs, WaitKind::Recovery);
}

void SendLmBits(int waitMs) {
    for (int j = 24; j >= 1; --j) {
        const int d = dataValue(j);
        OUTPORT(ModemPort, DlenHigh);
        DELAY(waitMs);
        OUTPORT(LinePort, d);
        DELAY(waitMs);
        OUTPORT(ModemPort, ClbAndDlenHigh);
        DELAY(waitMs);
        if (d != 0) {
            // A 1 bit keeps CLB high two waits longer than a 0 bit.
            DELAY(waitMs);
            OUTPORT(ModemPort, ClbAndDlenHigh);
            DELAY(waitMs);
        }
        OUTPORT(ModemPort, ClbAndDlenHigh);
        DELAY(waitMs);
    }
    OUTPORT(ModemPort, AllLow); // CE falls: the LM7001 latches the word
    DELAY(waitMs);
}

void SendLmFrame() {
    SplitToBitBuffer(TunerState.VcoKHz, 20, 10);
    SendLmBits(LmClockWaitMs());
}

void SendTuning() {
    if (TunerState.LmSelected == 0) {
        const int d = SaaClockWaitMs();
        SplitToBitBuffer(TunerState.SaaWordB, 16, -1);
        SendWordFrame(1, 16, d);
        SplitToBitBuffer(TunerState.VcoKHz, 16, -1);
        SendWordFrame(1, 16, d);
        OUTPORT(ModemPort, ClbHigh);
        DELAY(d, WaitKind::Recovery); // the LM7001 frame raises DLEN next
    }
    SendLmFrame();
}

void SendGo() {
    switch (goChip()) {
    case GoChip::None:
        return;
    case GoChip::Saa1057: {
        const TFrameParams &p = SaaFrameParams;
        std::int32_t v = TunerState.SaaWordB;
        for (int n = p.wordCount; n > 0; --n) {
            // Every word, the first included, is split from fillTop so that
            // it lies in exactly the entries the frame sends.
            SplitToBitBuffer(v, p.fillTop, p.fillBottom);
            SendWordFrame(p.sendFirst, p.sendEnd, GoWaitMs);
            v = TunerState.VcoKHz;
        }
        OUTPORT(ModemPort, ClbHigh);
        DELAY(GoWaitMs, WaitKind::Recovery);
        return;
    }
    case GoChip::Lm7001: {
        // The LM7001 takes 24 bits in its own frame shape: the divider
        // from VcoKHz as SendLmFrame places it, the option bits below.
        const TFrameParams &p = LmFrameParams;
        for (int i = 21; i <= 24; ++i) {
            TunerState.BitBuffer.at(std::size_t(i)) = 0;
        }
        SplitToBitBuffer(TunerState.VcoKHz, p.fillTop, p.fillBottom);
        SendLmBits(GoWaitMs);
        return;
    }
    }
}

void SendBinFrame(int waitMs, const std::function<void(int)> &afterBit) {
    SendWordFrame(1, 16, waitMs, afterBit);
}

QString BitBufferText() {
    QString text;
    for (int i = 1; i <= 24; ++i) {
        text += TunerState.BitBuffer.at(std::size_t(i)) != 0 ? QStringLiteral("-1")
                                                             : QStringLiteral("0");
    }
    return text;
}
