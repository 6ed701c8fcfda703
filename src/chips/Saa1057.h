#pragma once
// The SAA1057's words as its datasheet gives them: what each bit of word A
// and word B means, how word A's divider becomes the VCO frequency, and the
// bus timing the chip needs. Whatever names a bit or a figure of this chip
// takes it from here.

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

inline constexpr int TransferBits = 17; // the leading 0 and 16 bits
inline constexpr int MinDivider = 512;  // word A: N in bits 14..0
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

// VCO = N x step: 1 kHz or 1.25 kHz (REFH), ten times that behind the FM
// input's prescaler.
constexpr double vcoKHz(int divider, bool fm, bool refh) {
    return divider * (refh ? 1.25 : 1.0) * (fm ? 10.0 : 1.0);
}

// Bus timing minimums.
inline constexpr std::int64_t ClockHighLowNs = 5000;      // CLB high, CLB low, DLEN to first CLB
inline constexpr std::int64_t SetUpNs = 2000;             // DATA before CLB rises
inline constexpr std::int64_t LoadAfterDlenNs = 2000;     // DLEN fall to the load pulse
inline constexpr std::int64_t AfterWordBNs = 5000;        // load pulse of word B to DLEN rise
inline constexpr std::int64_t AfterWordASla0Ns = 300000;  // ... of word A, SLA 0
inline constexpr std::int64_t AfterWordASla1Ns = 1300000; // ... of word A, SLA 1

} // namespace Saa1057
