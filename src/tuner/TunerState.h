#pragma once
// The program-wide tuner variables through which the refresh, the tuning
// handlers and the transmissions talk to each other. One object, touched
// only on the window's thread, so there are no locks.

#include <array>
#include <cstdint>

// Per-chip description of a "Go" frame.
struct TFrameParams {
    std::int32_t wordCount = 0;  // words sent by one Go
    std::int32_t fillTop = 0;    // top BitBuffer index of the divider fill
    std::int32_t fillBottom = 0; // index at which the fill stops (not filled)
    std::int32_t sendFirst = 0;  // first BitBuffer index clocked out
    std::int32_t sendEnd = 0;    // the send loop stops at sendEnd + 1
};

inline constexpr TFrameParams SaaFrameParams{2, 16, 0, 1, 16};
inline constexpr TFrameParams LmFrameParams{1, 20, 10, 24, -1};

inline constexpr int BitBufferSize = 25; // entries 0 to 24

struct TTunerState {
    std::int32_t VcoKHz = 0;        // VCO = receiver + IF, in kHz
    std::int32_t IfKHz = 0;         // intermediate frequency
    std::int32_t SaaWordB = 0;      // SAA1057 control word (16 bits used)
    std::int32_t LmControlWord = 0; // LM7001 control bits 14..23

    std::uint8_t SaaSelected = 0; // SAA1057 box was checked when the tick began
    std::uint8_t LmSelected = 0;  // LM7001 box was checked when the tick began

    std::uint8_t ClockC1 = 0; // clock-rate radio buttons "C1", "c2", "c3"
    std::uint8_t ClockC2 = 0;
    std::uint8_t ClockC3 = 0;

    TFrameParams FrameParams;

    std::int32_t StepKHz = 0; // band step of "+9"/"-9"

    std::array<std::uint8_t, BitBufferSize> BitBuffer{};

    std::uint8_t DataToggle = 0; // manual line buttons DATA1, CLB1, DLEN1
    std::uint8_t ClbToggle = 0;
    std::uint8_t DlenToggle = 0;
    std::uint8_t ClbLevel = 0;  // 0 or 1: CLB's weight in the modem control register
    std::uint8_t DlenLevel = 0; // 0 or 2: DLEN's weight in the modem control register
};

extern TTunerState TunerState;
