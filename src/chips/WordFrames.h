#pragma once
// The shapes in which the two chips' words go over the bus: the SAA1057's
// word frame and the LM7001's frame, each clocked out of a bit buffer
// through OUTPORT and DELAY, and the split that fills such a buffer.

#include "bus/Port.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

inline constexpr int BitBufferSize = 25; // entries 0 to 24
using TBitBuffer = std::array<std::uint8_t, BitBufferSize>;

// Per-chip description of a "Go" frame.
struct TFrameParams {
    std::int32_t wordCount = 0;  // words sent by one Go
    std::int32_t fillTop = 0;    // top BitBuffer index of the divider fill
    std::int32_t fillBottom = 0; // index at which the fill stops (not filled)
    std::int32_t sendFirst = 0;  // first BitBuffer index clocked out
    std::int32_t sendEnd = 0;    // the send loop stops at sendEnd + 1

    bool operator==(const TFrameParams &) const = default;
};

inline constexpr TFrameParams SaaFrameParams{2, 16, 0, 1, 16};
inline constexpr TFrameParams LmFrameParams{1, 20, 10, 24, -1};

// Splits v into the entries top down to stop + 1 (entry stop is not
// written): entry top gets bit 0, the next lower entry bit 1, and so on.
// Bits beyond the run are dropped; a negative v gives its magnitude's bits.
// onHalving, if set, sees each halving: the exact half v / 2, then the
// truncated half that the split goes on with.
void SplitToBitBuffer(
    TBitBuffer &bits, std::int32_t v, int top, int stop,
    const std::function<void(double half, std::int32_t truncated)> &onHalving = {});

// The SAA1057 word frame over the entries first to last (either direction):
// all low, DLEN up, the leading zero bit, one CLB pulse per entry, DLEN
// down, the load pulse, all low. Each step writes 764, then 763, then waits.
// afterBit gets the number of the next entry after each bit.
void SendWordFrame(const TBitBuffer &bits, int first, int last, int waitMs,
                   const std::function<void(int nextEntry)> &afterBit = {});

// The LM7001 frame shape over entries 24 down to 1, then CLB and DLEN low.
// No leading bit, no pulse after DLEN falls; DATA is left at entry 1.
void SendLmBits(const TBitBuffer &bits, int waitMs);

// The entry the LM7001 frame takes word bit k from: bit 0 goes out first.
constexpr int LmEntryOfBit(int k) {
    return 24 - k;
}

// "show_binary": entries 1 to 24, "-1" for a 1 and "0" for a 0, joined.
QString BitBufferText(const TBitBuffer &bits);
