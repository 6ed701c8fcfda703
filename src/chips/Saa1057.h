// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The SAA1057's words as its datasheet gives them: what each bit of word A
// and word B means, how word A's divider becomes the VCO frequency, and the
// bus timing the chip needs. Whatever names a bit or a figure of this chip
// takes it from here.

#include <array>
#include <cstdint>

namespace Saa1057 {

// Bit k of a 16-bit word. Bit 15, the first after the leading 0, tells the
// chip which word it is: 1 word B, 0 word A.
enum Bit : int {
    T0 = 0, // T3..T0: what the TEST pin shows
    T1 = 1,
    T2 = 2,
    T3 = 3,
    BRM = 4,  // bus receiver switched off between transfers
    PDM0 = 5, // PDM1 PDM0: digital phase detector
    PDM1 = 6,
    SLA = 7, // synchronous loading of latch A
    SB2 = 8, // 0 forces SLA..T0 to 0
    CP0 = 9, // CP3..CP0: charge-pump gain
    CP1 = 10,
    CP2 = 11,
    CP3 = 12,
    REFH = 13, // 1.25 kHz reference instead of 1 kHz
    FM = 14,   // FM input instead of AM
    WordB = 15,
};

constexpr std::uint16_t weight(Bit bit) {
    return std::uint16_t(1u << bit);
}
constexpr bool isSet(std::uint32_t word, Bit bit) {
    return ((word >> bit) & 1u) != 0;
}

inline constexpr int WordBits = 16;
inline constexpr std::uint32_t WordMask = 0xFFFF;
inline constexpr int TransferBits = WordBits + 1; // the leading 0 and the word
inline constexpr int MinDivider = 512;            // word A: N in bits 14..0
inline constexpr std::uint32_t DividerMask = 0x7FFF;

// Fields of word B.
constexpr unsigned chargePump(std::uint32_t wordB) {
    return (wordB >> CP0) & 0xFu;
}
constexpr unsigned phaseDetector(std::uint32_t wordB) {
    return (wordB >> PDM0) & 0x3u;
}
constexpr unsigned testOutput(std::uint32_t wordB) {
    return (wordB >> T0) & 0xFu;
}
constexpr bool synchronousLoading(std::uint32_t wordB) {
    return isSet(wordB, SB2) && isSet(wordB, SLA);
}

// The settings of word B's fields that the datasheet names, in the order
// the program's selectors offer them.
struct FieldSetting {
    unsigned code;       // the field's bits
    const char *meaning; // as the datasheet gives it
};

// CP3..CP0: the charge pump's gain.
// clang-format off
inline constexpr std::array<FieldSetting, 5> ChargePumpSettings{{
    {0b0000, "0.023"},
    {0b0001, "0.07"},
    {0b0010, "0.23"},
    {0b0110, "0.7"},
    {0b1110, "2.3"},
}};
// clang-format on

// T3..T0: what the TEST pin shows.
// clang-format off
inline constexpr std::array<FieldSetting, 4> TestOutputSettings{{
    {0b0000, "high"},
    {0b0100, "reference 32/40 kHz"},
    {0b0001, "programmable counter"},
    {0b0101, "in-lock flag"},
}};
// clang-format on

// PDM1 PDM0: the digital phase detector.
// clang-format off
inline constexpr std::array<FieldSetting, 4> PhaseDetectorSettings{{
    {0b00, "automatic"},
    {0b01, "automatic"},
    {0b10, "always on"},
    {0b11, "off"},
}};
// clang-format on

// The meaning of a field's code; nullptr for a code the datasheet does not
// name.
template <std::size_t N>
constexpr const char *meaningOf(const std::array<FieldSetting, N> &settings, unsigned code) {
    for (const FieldSetting &setting : settings) {
        if (setting.code == code) {
            return setting.meaning;
        }
    }
    return nullptr;
}

// The reference (REFH) sets the step of word A's divider and the phase
// detector's frequency; the FM input has a divide-by-10 prescaler.
inline constexpr int FmPrescaler = 10;
constexpr double referenceKHz(bool refh) {
    return refh ? 1.25 : 1.0;
}
constexpr int phaseDetectorKHz(bool refh) {
    return refh ? 40 : 32;
}
constexpr double stepKHz(bool fm, bool refh) {
    return referenceKHz(refh) * (fm ? FmPrescaler : 1);
}
// VCO = N x step.
constexpr double vcoKHz(int divider, bool fm, bool refh) {
    return divider * stepKHz(fm, refh);
}

// Bus timing minimums.
inline constexpr std::int64_t ClockHighLowNs = 5000;      // CLB high, CLB low, DLEN to first CLB
inline constexpr std::int64_t SetUpNs = 2000;             // DATA before CLB rises
inline constexpr std::int64_t LoadAfterDlenNs = 2000;     // DLEN fall to the load pulse
inline constexpr std::int64_t AfterWordBNs = 5000;        // load pulse of word B to DLEN rise
inline constexpr std::int64_t AfterWordASla0Ns = 300000;  // ... of word A, SLA 0
inline constexpr std::int64_t AfterWordASla1Ns = 1300000; // ... of word A, SLA 1

} // namespace Saa1057
