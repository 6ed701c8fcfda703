// SPDX-License-Identifier: GPL-3.0-or-later

#include "chips/WordFrames.h"

#include "chips/Saa1057.h"

#include <algorithm>

// The bus clock may shorten a wait to catch up with a late write, but never
// below its floors. bus/ lies below chips/ and keeps its own figures; here
// they are held against what the chips need. Plain waits carry every
// interval inside a frame; two recovery waits, which are never shortened,
// lie between a load pulse and the next DLEN rise.
static_assert(DeadlineClock::MinHoldNs >= std::max({Saa1057::ClockHighLowNs, Saa1057::SetUpNs,
                                                    Saa1057::LoadAfterDlenNs, Lm7001::MinimumNs}));
constexpr std::int64_t ShortestStepNs = 1000000; // DELAY counts whole milliseconds
static_assert(2 * DeadlineClock::shortestWaitNs(ShortestStepNs, WaitKind::Recovery) >=
              std::max({Saa1057::AfterWordBNs, Saa1057::AfterWordASla0Ns,
                        Saa1057::AfterWordASla1Ns}));

namespace {

constexpr int AllLow = 0;
constexpr int ClbAndDlenHigh = ClbHigh | DlenHigh;

int dataValue(const TBitBuffer &bits, int entry) {
    return bits.at(std::size_t(entry)) != 0 ? DataHigh : 0;
}

// One step of the SAA1057 word frame: both registers, then the wait.
void wordStep(int modem, int data, int waitMs, WaitKind kind = WaitKind::Plain) {
    OUTPORT(ModemPort, modem);
    OUTPORT(LinePort, data);
    DELAY(waitMs, kind);
}

} // namespace

void SplitToBitBuffer(TBitBuffer &bits, std::int32_t v, int top, int stop,
                      const std::function<void(double half, std::int32_t truncated)> &onHalving) {
    for (int i = top; i > stop; --i) {
        bits.at(std::size_t(i)) = (v % 2 != 0) ? 1 : 0;
        if (onHalving) {
            onHalving(double(v) / 2.0, v / 2);
        }
        v /= 2; // toward zero, so a negative value gives its magnitude's bits
    }
}

void SendWordFrame(const TBitBuffer &bits, int first, int last, int waitMs,
                   const std::function<void(int)> &afterBit) {
    const int step = first <= last ? 1 : -1;
    // The waits between a load pulse and the next DLEN rise are recovery:
    // the one that ends this frame, and the first of the next.
    wordStep(AllLow, 0, waitMs, WaitKind::Recovery);
    wordStep(DlenHigh, 0, waitMs);
    wordStep(ClbAndDlenHigh, 0, waitMs); // the leading zero the SAA1057 tests for
    for (int j = first; j != last + step; j += step) {
        const int d = dataValue(bits, j);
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

void SendLmBits(const TBitBuffer &bits, int waitMs) {
    for (int j = LmFirstSent; j >= 1; --j) {
        const int d = dataValue(bits, j);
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

QString BitBufferText(const TBitBuffer &bits) {
    QString text;
    for (int i = 1; i <= 24; ++i) {
        text += bits.at(std::size_t(i)) != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    }
    return text;
}
