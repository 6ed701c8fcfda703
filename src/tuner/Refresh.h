// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The 100 ms refresh without the window: what the controls say in, the new
// tuner state and what the controls must show out. The window's Timer1Timer
// reads its controls into RefreshInputs, calls Refresh and writes the view
// back through setters that do nothing on an equal value.
//
// Selector positions count from 1 as the scroll bars do; a position outside
// a selector's table is held at its nearest end.
//
// RefreshInputs has many fields of one type side by side: build it with
// designated initializers, so that two swapped values do not compile.

#include "tuner/TunerState.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct RefreshInputs {
    // Clock-rate buttons and chip boxes as the tick finds them: a chip
    // change reaches the flags one tick late.
    bool c1 = false, c2 = false, c3 = false;
    bool saaBox = false, lmBox = false;
    int chipSelector = 1; // ScrollBar10: 1 SAA1057, 2 LM7001
    // SAA1057 selectors.
    int phaseDetector = 1; // ScrollBar8
    int chargePump = 1;    // ScrollBar4
    int step = 1;          // ScrollBar5
    int testOutput = 1;    // ScrollBar7
    int range = 1;         // ScrollBar6: 1 AM, 2 FM
    // The word B boxes no selector sets.
    bool sb2 = false, sla = false, brm = false;
    // LM7001 selectors.
    int reference = 1; // ScrollBar2
    int band = 1;      // ScrollBar3
    int amFm = 1;      // ScrollBar9
    // Number fields as typed, and the slider.
    QString edit2, edit4;
    int slider = 0; // ScrollBar1
    // Manual line buttons lit.
    bool dataLit = false, clbLit = false, dlenLit = false;
};

// The boxes of the option-bit row that word B is made of, left to right as
// the word's bits from 15 down to 0 would be, but for the row's order of
// PDM0 and PDM1.
struct WordBBoxes {
    bool kbControl, fm, ref, cp3, cp2, cp1, cp0, sb2, sla, pdm0, pdm1, brm, t3, t2, t1, t0;
};

struct RefreshView {
    // Number fields.
    std::int32_t edit12, edit13, edit14,
        edit15;            // FrameParams: wordCount, fillTop, fillBottom, sendFirst
    std::int32_t edit11;   // VcoKHz before this tick's update
    std::int32_t edit10;   // LmControlWord
    std::int32_t edit2;    // VcoKHz after it
    bool edit4Bad = false; // Edit4 holds no whole number: shown red, IfKHz kept

    // Chip selector boxes, and the LM7001 panel shown with its box.
    bool saaBox = false, lmBox = false, lmPanel = false;

    // Displays; empty: the display keeps what it shows.
    std::optional<double> ledValue;          // receiver kHz on the LED display
    const char *bandCaption = nullptr;       // Label9
    std::int64_t meter = 0;                  // LEDMeter1, before the meter clamps it
    std::optional<QString> stepUp, stepDown; // captions of Button13 and Button14

    // One-of-n indicator boxes: the index (from 0) of the box that is ticked.
    int phaseBox = 0;      // Phase_0_0 .. Phase_1_1
    int chargePumpBox = 0; // Strom0023 .. Strom23
    int testOutputBox = 0; // OUT_no_Test .. OUT_Lock_1
    int referenceBox = 0;  // LM100KHz .. LM5KHz_2
    int bandBox = 0;       // LMBD1 .. LMBD13
    bool amCheck = false, fmCheck = false;
    bool step1 = false, step125 = false;
    const char *rangeCaption = nullptr; // Label42
    const char *amFmCaption = nullptr;  // Label32

    WordBBoxes wordB{};                // the option-bit row as ticked
    std::array<bool, 10> lmBitBoxes{}; // LMT0, LMT1, LMB0, LMB1, LMB2, LMTB, LMR0, LMR1, LMR2, LMS
};

struct RefreshResult {
    TTunerState state;
    RefreshView view;
};

RefreshResult Refresh(const RefreshInputs &in, const TTunerState &before);

// What the LED display, the band name and the meter show for a VCO at an
// IF, as the refresh shows Edit2's VCO; the band's step, 0 where it has none.
struct ReceiverShown {
    std::optional<double> ledValue;
    const char *bandCaption = nullptr;
    std::int64_t meter = 0;
    std::int32_t stepKHz = 0;
};
ReceiverShown ShowReceiverAt(std::int32_t vcoKHz, std::int32_t ifKHz);
