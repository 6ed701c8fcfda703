// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program-wide tuner variables through which the refresh, the tuning
// handlers and the transmissions talk to each other. One object, touched
// only on the window's thread, so there are no locks.

#include "chips/WordFrames.h"

#include <cstdint>

struct TTunerState {
    std::int32_t VcoKHz = 0;        // VCO = receiver + IF, in kHz
    std::int32_t IfKHz = 0;         // intermediate frequency
    std::int32_t SaaWordB = 0;      // SAA1057 control word (16 bits used)
    std::int32_t LmControlWord = 0; // LM7001 control bits 14..23
    // Tunings through the one tuning path so far: tells a new tuning from
    // the one before, also when it is to the same VCO (remote read-back).
    std::uint32_t TuningCount = 0;

    std::uint8_t SaaSelected = 0; // SAA1057 box was checked when the tick began
    std::uint8_t LmSelected = 0;  // LM7001 box was checked when the tick began

    std::uint8_t ClockC1 = 0; // clock-rate radio buttons "C1", "c2", "c3"
    std::uint8_t ClockC2 = 0;
    std::uint8_t ClockC3 = 0;

    TFrameParams FrameParams;

    std::int32_t StepKHz = 0; // band step of "+9"/"-9"
    // The whole number the refresh last read from Edit2, used while the
    // field holds none.
    std::int32_t LastGoodEdit2 = 0;

    TBitBuffer BitBuffer{};

    std::uint8_t DataToggle = 0; // manual line buttons DATA1, CLB1, DLEN1
    std::uint8_t ClbToggle = 0;
    std::uint8_t DlenToggle = 0;
    std::uint8_t ClbLevel = 0;  // 0 or ClbHigh: CLB's part of the modem control register
    std::uint8_t DlenLevel = 0; // 0 or DlenHigh: DLEN's part of it
};

extern TTunerState TunerState;
