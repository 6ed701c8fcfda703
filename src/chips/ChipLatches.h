// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What each chip on the bus holds: the SAA1057's latches A and B and the
// LM7001's latch, as the chip decoders read them from the frames that went
// out whole. Both chips see every transfer; each keeps the words its own
// protocol loads.

#include "bus/LineLevels.h"
#include "chips/ChipDecoders.h"

#include <optional>
#include <vector>

struct ChipLatches {
    std::optional<Saa1057Word> saaA; // word A: the divider
    std::optional<Saa1057Word> saaB; // word B: the option bits
    std::optional<Lm7001Word> lm;

    // Takes the words that a frame which went out whole loaded, from the
    // levels the lines stood at before it and its operations. True when a
    // latch changed.
    bool take(const LineLevels &start, const std::vector<BusEvent> &frame);

    // The VCO in kHz that the chip's latch holds, as the program fills the
    // chip's word (word A's divider; the LM7001's D4..D13); empty while the
    // chip has loaded no such word.
    std::optional<std::int32_t> vcoKHz(SynthChip chip) const;

    bool operator==(const ChipLatches &other) const;
};
