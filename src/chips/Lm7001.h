// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The LM7001's 24-bit word as its datasheet gives it: what each bit means,
// the reference frequencies, how the divider becomes the VCO frequency, and
// the bus timing the chip needs. Whatever names a bit or a figure of this
// chip takes it from here.

#include <array>
#include <cstdint>

namespace Lm7001 {

// Bit k of the word is the k-th bit sent.
enum Bit : int {
    D0 = 0, // D0..D13: divider
    D4 = 4, // AM uses D4..D13 only
    D13 = 13,
    T0 = 14, // test bits, 0 in use
    T1 = 15,
    B0 = 16, // band outputs BO1..BO3
    B1 = 17,
    B2 = 18,
    TB = 19, // 8 Hz time base on BO1
    R0 = 20, // R0 R1 R2: reference frequency
    R1 = 21,
    R2 = 22,
    S = 23, // FM input instead of AM
};

inline constexpr int WordBits = 24;
inline constexpr std::uint32_t WordMask = 0xFFFFFF;

constexpr std::uint32_t weight(Bit bit) {
    return 1u << bit;
}
constexpr bool isSet(std::uint32_t word, Bit bit) {
    return ((word >> bit) & 1u) != 0;
}

// Reference frequency by R0 R1 R2 read as a binary number, R0 first.
inline constexpr std::array<int, 8> ReferenceKHz{100, 50, 25, 5, 10, 9, 1, 5};

constexpr unsigned referenceCode(std::uint32_t word) {
    return (isSet(word, R0) ? 4u : 0u) | (isSet(word, R1) ? 2u : 0u) | (isSet(word, R2) ? 1u : 0u);
}
// The R0 R1 R2 bits that select the reference of the code.
constexpr std::uint32_t referenceBits(unsigned code) {
    return ((code & 4u) != 0 ? weight(R0) : 0u) | ((code & 2u) != 0 ? weight(R1) : 0u) |
           ((code & 1u) != 0 ? weight(R2) : 0u);
}
constexpr int referenceKHz(std::uint32_t word) {
    return ReferenceKHz[referenceCode(word)];
}
// D0..D13 as sent.
constexpr int dividerBits(std::uint32_t word) {
    return int(word & 0x3FFFu);
}
// FM uses D0..D13, AM only D4..D13.
constexpr int divider(std::uint32_t word) {
    return isSet(word, S) ? dividerBits(word) : dividerBits(word) >> D4;
}
constexpr std::int64_t vcoKHz(std::uint32_t word) {
    return std::int64_t(divider(word)) * referenceKHz(word);
}

// Every interval of the bus (CE to CL, CL high and low, set-up, hold, last
// CL to CE fall), with its 7.2 MHz crystal.
inline constexpr std::int64_t MinimumNs = 1500;

} // namespace Lm7001
