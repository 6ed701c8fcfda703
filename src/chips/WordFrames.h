// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The shapes in which the two chips' words go over the bus: the SAA1057's
// word frame and the LM7001's frame, each clocked out of a bit buffer
// through OUTPORT and DELAY, and the split that fills such a buffer.

#include "bus/Port.h"
#include "chips/Lm7001.h"
#include "chips/Saa1057.h"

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

// An SAA1057 word in the bit buffer: entry 16 - k holds bit k, so entry 1
// (bit 15) goes out first and entry 16 (bit 0) last. SendTuning and To_BIN
// split down to entry 0, which catches bit 16 and is never sent; Go stops
// at entry 1.
inline constexpr int SaaSplitTop = 16; // bit 0
inline constexpr int SaaTuningSplitStop = -1;
inline constexpr int SaaFirstSent = 1; // bit 15
inline constexpr int SaaLastSent = SaaSplitTop;

// The entry the LM7001 frame takes word bit k from: the frame sends entries
// 24 (bit 0) down to 1 (bit 23).
constexpr int LmEntryOfBit(int k) {
    return Lm7001::WordBits - k;
}
inline constexpr int LmFirstSent = LmEntryOfBit(Lm7001::D0);
// The divider fill puts the VCO's low ten bits into D4..D13 (entries 20
// down to 11) and stops at the option bits.
inline constexpr int LmFillTop = LmEntryOfBit(Lm7001::D4);
inline constexpr int LmFillStop = LmEntryOfBit(Lm7001::T0);

// The VCO values, in kHz, that a chip's word carries as the program fills
// it. Word A takes VcoKHz as its 15-bit divider: from 32768 on, bit 15 would
// make it a word B and overwrite the control bits, and below the SAA1057's
// smallest divider of 512 the chip does not divide as programmed. The
// LM7001 frame takes VcoKHz's low ten bits into D4..D13 and drops the rest:
// from 1024 on the divider would wrap and the chip tune elsewhere; its
// datasheet names no smallest divider. A negative value would go out as its
// magnitude.
struct VcoField {
    std::int32_t min;
    std::int32_t max;

    constexpr bool holds(std::int32_t vcoKHz) const { return vcoKHz >= min && vcoKHz <= max; }
};
inline constexpr VcoField SaaVcoField{Saa1057::MinDivider, std::int32_t(Saa1057::DividerMask)};
inline constexpr VcoField LmVcoField{0, (1 << (LmFillTop - LmFillStop)) - 1};

inline constexpr TFrameParams SaaFrameParams{2, SaaSplitTop, 0, SaaFirstSent, SaaLastSent};
inline constexpr TFrameParams LmFrameParams{1, LmFillTop, LmFillStop, LmFirstSent, -1};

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

// "show_binary": entries 1 to 24, "-1" for a 1 and "0" for a 0, joined.
QString BitBufferText(const TBitBuffer &bits);
