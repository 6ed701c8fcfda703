// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every tuning action has in common, without the window: the VCO for
// a receiver frequency, and the transmission that follows a new VCO. The
// window's one tuning path, TForm1::TuneVco (app/handlers/SynthHandlers.cpp),
// sets VcoKHz and the slider and then calls Transmit.

#include <cstdint>

// The transmission a tuning action sends after it has set the VCO.
enum class TuningSend {
    Tuning,      // SendTuning: step buttons, most memory buttons, rigctl
    TuningTwice, // SendTuning twice in a row: memory channel 51
    LmFrame,     // SendLmFrame alone: the keypad, memory channels 57 to 63
};

void Transmit(TuningSend send);

// Receiver frequency plus IfKHz; raises HandlerError when the sum leaves the
// 32-bit range.
std::int32_t VcoForReceiver(std::int32_t receiverKHz);
