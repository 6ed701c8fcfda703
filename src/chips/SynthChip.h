// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The two synthesizer chips the program drives, for whatever has to name
// one: the tuning checks, the bus monitor.

enum class SynthChip { Saa1057, Lm7001 };

constexpr const char *ChipName(SynthChip chip) {
    return chip == SynthChip::Saa1057 ? "SAA1057" : "LM7001";
}
