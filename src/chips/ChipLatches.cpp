// SPDX-License-Identifier: GPL-3.0-or-later

#include "chips/ChipLatches.h"

namespace {

// Replays a recorded frame through both chip decoders and keeps the last word loaded into each
// latch. take() samples the line levels, overwrites only the latches that got a word, then
// compares itself with a copy made beforehand. These helpers compare presence and raw bits alone,
// so reloading the same word at another time is no change.
bool sameWord(const std::optional<Saa1057Word> &a, const std::optional<Saa1057Word> &b) {
    return a.has_value() == b.has_value() && (!a || a->value == b->value);
}

bool sameWord(const std::optional<Lm7001Word> &a, const std::optional<Lm7001Word> &b) {
    return a.has_value() == b.has_value() && (!a || a->bits == b->bits);
}

} // namespace

bool ChipLatches::take(const LineLevels &start, const std::vector<BusEvent> &frame) {
    const std::vector<LineSample> samples = LineSamplesFromEvents(frame, LineSample(start, 0));
    const ChipLatches before = *this;
    for (const Saa1057Word &word : DecodeSaa1057(samples).words) {
        (word.kind == Saa1057Word::WordA ? saaA : saaB) = word;
    }
    const Lm7001Decode lmDecode = DecodeLm7001(samples);
    if (!lmDecode.words.empty()) {
        lm = lmDecode.words.back();
    }
    return !(before == *this);
}

std::optional<std::int32_t> ChipLatches::vcoKHz(SynthChip chip) const {
    if (chip == SynthChip::Saa1057) {
        return saaA ? std::optional<std::int32_t>(saaA->divider()) : std::nullopt;
    }
    // D0..D3 are shifted out even when S selects FM: divider bits 16000 give 1000.
    return lm ? std::optional<std::int32_t>(Lm7001::dividerBits(lm->bits) >> Lm7001::D4)
              : std::nullopt;
}

bool ChipLatches::operator==(const ChipLatches &other) const {
    return sameWord(saaA, other.saaA) && sameWord(saaB, other.saaB) && sameWord(lm, other.lm);
}
