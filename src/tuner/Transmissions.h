// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The transmissions every tuning action ends with. Called without an
// argument they read TunerState directly, as the window's handlers do; the
// frame-cost prediction hands them a state of its own instead. They speak
// only through OUTPORT and DELAY, clocking the chips' frames out of the
// state's BitBuffer: inside BuildFrame (BusFrame.h) that makes a frame.

#include "tuner/TunerState.h"

#include <cstdint>
#include <functional>

// SAA1057 word B then word A (unless the LM7001 is selected), then always
// the LM7001 frame.
void SendTuning(TTunerState &state = TunerState);

// The LM7001 frame alone: VcoKHz's low ten bits and the option bits.
void SendLmFrame(TTunerState &state = TunerState);

// The "Go" button's transmission: the words of the current state at a fixed
// 1 ms clock, for the chip the chip flags name (FrameParams decide when both
// are set). Sends nothing while no flag is set or FrameParams hold neither
// chip's row, as before the refresh has run. Raises HandlerError, before
// anything goes out, when VcoKHz does not fit that chip's divider.
void SendGo();

// "Send_BIN": the SAA1057 word frame of entries 1 to 16 as they stand.
// afterBit gets the number of the next entry (2 to 17) after each bit.
void SendBinFrame(int waitMs, const std::function<void(int nextEntry)> &afterBit = {});

// Clock wait in ms by the clock-rate buttons "C1", "c2", "c3", for each
// sender: the last checked button wins, and each sender has its own wait
// while none is checked. "Go" always waits 1 ms.
struct ClockRates {
    int none, c1, c2, c3;
};
inline constexpr ClockRates SaaWordWaits{1, 1, 5, 20};   // SendTuning's SAA1057 words
inline constexpr ClockRates LmFrameWaits{20, 1, 5, 20};  // the LM7001 frame
inline constexpr ClockRates SendBinWaits{150, 1, 5, 20}; // "Send_BIN"
inline constexpr int GoWaitMs = 1;

int ClockWaitMs(const ClockRates &rates, bool c1, bool c2, bool c3);
// From the state's ClockRate flags.
int SaaClockWaitMs(const TTunerState &state = TunerState);
int LmClockWaitMs(const TTunerState &state = TunerState);
