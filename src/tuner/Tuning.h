#pragma once
// What every tuning action has in common, without the window: the VCO for
// a receiver frequency, the check that the selected chip's word can carry
// it, and the transmission that follows a new VCO. The window's one tuning
// path, TForm1::TuneVco (app/handlers/SynthHandlers.cpp), checks the value,
// sets VcoKHz and the slider and then calls Transmit.

#include "chips/SynthChip.h"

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

// The chip whose words SendTuning sends: the LM7001 while its flag is set,
// else the SAA1057, also before the first tick has set either flag.
SynthChip SelectedChip();

// Raises HandlerError naming the value, the chip and its range when
// vcoKHz does not fit the divider that chip's word carries. Every path that
// tunes asks before it changes anything, so a refused value leaves the
// tuner, the slider and the bus as they were.
void RequireVcoFits(SynthChip chip, std::int32_t vcoKHz);
void RequireVcoFitsSelectedChip(std::int32_t vcoKHz);
