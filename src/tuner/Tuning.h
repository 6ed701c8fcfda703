// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every tuning action has in common, without the window: the VCO for
// a receiver frequency, the check that the selected chip's word can carry
// it, and the transmission that follows a new VCO. The window's one tuning
// path, TForm1::TuneVco (app/handlers/SynthHandlers.cpp), checks the value,
// sets VcoKHz and the slider and then sends the TuningFrame on the bus.

#include "bus/BusFrame.h"
#include "chips/Saa1057.h"
#include "chips/SynthChip.h"

#include <QString>

#include <cstdint>
#include <functional>

// The transmission a tuning action sends after it has set the VCO.
enum class TuningSend {
    Tuning,      // SendTuning: step buttons, most memory buttons, rigctl
    TuningTwice, // SendTuning twice in a row: memory channel 51
    // The keypad and memory channels 57 to 63, which once sent the LM7001
    // frame alone whatever the chip: that left an SAA1057 on its old
    // frequency while the display showed the new one. They tune the
    // selected chip as SendTuning does, which for the LM7001 is its frame
    // alone.
    LmFrame,
};

// Builds the transmission from the tuner state as it stands, as one tuning
// frame (BusFrame.h) carrying "VCO n kHz".
BusFrame TuningFrame(TuningSend send);

// What the senders send, as one tuning frame: should it fail, the frame
// player sends it again, whole, once the port answers. Empty when the
// senders sent nothing.
BusFrame BuildTuningFrame(const std::function<void()> &senders);

// Receiver frequency plus IfKHz; raises HandlerError when the sum leaves the
// 32-bit range.
std::int32_t VcoForReceiver(std::int32_t receiverKHz);

// The VCO range of the slider ScrollBar1. Each refresh tick copies the
// slider into VcoKHz, so a VCO outside it lasts only until the next tick.
inline constexpr std::int32_t VcoSliderMinKHz = 0;
inline constexpr std::int32_t VcoSliderMaxKHz = 30455;

// The window's design values, for what tunes or prices a frame without the
// window: the slider's VCO at start (500 kHz received at the IF of 455 kHz),
// and SAA1057 word B as the refresh builds it with every selector at its
// design position: word B's own bit, SB2, SLA, the phase detector at 2 and
// BRM.
inline constexpr std::int32_t DesignVcoKHz = 955;
inline constexpr std::int32_t DesignWordB =
    Saa1057::weight(Saa1057::WordB) | Saa1057::weight(Saa1057::SB2) |
    Saa1057::weight(Saa1057::SLA) | Saa1057::weight(Saa1057::PDM1) | Saa1057::weight(Saa1057::BRM);

// Receiver frequencies in kHz, both ends included; empty when first > last.
struct ReceiverRange {
    std::int32_t firstKHz = 0;
    std::int32_t lastKHz = -1;

    bool empty() const { return firstKHz > lastKHz; }
    bool contains(std::int64_t kHz) const { return kHz >= firstKHz && kHz <= lastKHz; }
};

// The receiver frequencies whose VCO (receiver + ifKHz) both the slider
// holds and the chip's word carries, none below 0 kHz.
ReceiverRange ReceiverRangeForIf(std::int32_t ifKHz, SynthChip chip);

// The chip whose words SendTuning sends: the LM7001 while its flag is set,
// else the SAA1057, also before the first tick has set either flag.
SynthChip SelectedChip();

// Raises HandlerError naming the value, the chip and its range, and the
// receiver frequencies that range means at the current IF, when vcoKHz does
// not fit the divider that chip's word carries: "VCO 1025 kHz does not fit
// the LM7001's divider (0 to 1023 kHz: receiver 0 to 568 kHz at IF 455)". Every path that
// tunes asks before it changes anything, so a refused value leaves the
// tuner, the slider and the bus as they were.
void RequireVcoFits(SynthChip chip, std::int32_t vcoKHz);
void RequireVcoFitsSelectedChip(std::int32_t vcoKHz);

// The same check at a given IF, without raising: the text RequireVcoFits
// would raise, or an empty text when the chip's word carries vcoKHz. For
// what checks stations outside the window's tuning (a bookmark import).
QString VcoMisfit(SynthChip chip, std::int32_t vcoKHz, std::int32_t ifKHz);
