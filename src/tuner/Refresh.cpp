// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/Refresh.h"

#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "chips/WordFrames.h"
#include "core/Checked.h"
#include "tuner/BandTable.h"

#include <algorithm>
#include <initializer_list>

namespace {

// ------------------------------------------------------------ selector tables

// ScrollBar9: the LM7001's AM/FM bit S.
struct SBitRow {
    bool s;
    const char *caption; // Label32
};
// clang-format off
constexpr std::array<SBitRow, 2> SBitTable{{
    {false, "AM"},
    {true,  "FM"},
}};
// clang-format on

// ScrollBar3: the LM7001 band bits, and box LMBD<position>. Positions 10
// to 12 break the counting order on purpose: that is how the receiver's
// band switching is wired.
struct BandBitsRow {
    bool b0, b1, b2, tb;
};
// clang-format off
constexpr std::array<BandBitsRow, 13> BandBitsTable{{
    //  B0 B1 B2 TB
    {   0, 0, 0, 0},  //  1 LMBD1
    {   0, 0, 1, 0},  //  2 LMBD2
    {   0, 1, 0, 0},  //  3 LMBD3
    {   0, 1, 1, 0},  //  4 LMBD4
    {   1, 0, 0, 0},  //  5 LMBD5
    {   1, 0, 1, 0},  //  6 LMBD6
    {   1, 1, 0, 0},  //  7 LMBD7
    {   1, 1, 1, 0},  //  8 LMBD8
    {   0, 0, 0, 1},  //  9 LMBD9
    {   1, 1, 0, 1},  // 10 LMBD10
    {   1, 0, 1, 1},  // 11 LMBD11
    {   1, 1, 1, 1},  // 12 LMBD12
    {   1, 0, 0, 1},  // 13 LMBD13
}};
// clang-format on

// ScrollBar2 steps through the LM7001's reference codes R0 R1 R2 in order
// (Lm7001::ReferenceKHz): position 1 is code 000, position 8 code 111.
constexpr int ReferencePositions = int(Lm7001::ReferenceKHz.size());

// ScrollBar6: the SAA1057's AM or FM range.
struct RangeRow {
    bool amCheck, fmCheck, fm;
    const char *caption; // Label42
};
// clang-format off
constexpr std::array<RangeRow, 2> RangeTable{{
    // AMcheck FMcheck FM
    {  true,   false,  false, QT_TRANSLATE_NOOP("Refresh", "Frequenz in KHz")},
    {  false,  true,   true,  QT_TRANSLATE_NOOP("Refresh", "Frequenz in MHz")},
}};
// clang-format on

// ScrollBar5: the SAA1057's 1 kHz or 1.25 kHz step.
struct StepRow {
    bool step1, step125, ref;
};
// clang-format off
constexpr std::array<StepRow, 2> StepTable{{
    // STEP_1_KHZ STEP_1_25_KHZ REF
    {  true,      false,        false},  // 1 kHz
    {  false,     true,         true },  // 1.25 kHz
}};
// clang-format on

// Empty Edit4 stands for the usual AM intermediate frequency.
constexpr std::int32_t DefaultIfKHz = 455;
// The LED display shows only receiver frequencies above this.
constexpr double LedDisplayFloorKHz = 55;
// The meter's zero: with an IF of 455 it spans 600 to 1600 kHz received.
constexpr std::int64_t MeterOffsetKHz = 1055;
// ScrollBar6's position of the FM range.
constexpr int FmRange = 2;

// Index of a selector position (from 1) in a table of n rows, held at the ends.
int indexAt(int position, std::size_t n) {
    return std::clamp(position - 1, 0, int(n) - 1);
}

template <typename Table>
const typename Table::value_type &rowAt(const Table &table, int position) {
    return table[std::size_t(indexAt(position, table.size()))];
}

// Word B as the option-bit row's boxes weigh it. The row shows the phase
// detector's boxes as PDM0, PDM1 while the word holds PDM1 above PDM0: the
// box labelled PDM0 weighs 64, the chip's PDM1, and PDM1 weighs 32. The
// chip gets what the weights say.
std::int32_t wordBOf(const WordBBoxes &b) {
    using namespace Saa1057;
    const std::pair<bool, Bit> weights[] = {
        {b.kbControl, WordB}, {b.fm, FM},     {b.ref, REFH},  {b.cp3, CP3},
        {b.cp2, CP2},         {b.cp1, CP1},   {b.cp0, CP0},   {b.sb2, SB2},
        {b.sla, SLA},         {b.pdm0, PDM1}, {b.pdm1, PDM0}, {b.brm, BRM},
        {b.t3, T3},           {b.t2, T2},     {b.t1, T1},     {b.t0, T0},
    };
    std::int32_t word = 0;
    for (const auto &[on, bit] : weights) {
        word += on ? weight(bit) : 0;
    }
    return word;
}

// Ticks the boxes of a field, named from its highest bit down, by the bits
// of code.
void tickField(std::initializer_list<bool *> boxes, unsigned code) {
    unsigned bit = unsigned(boxes.size());
    for (bool *box : boxes) {
        *box = ((code >> --bit) & 1u) != 0;
    }
}

// ------------------------------------------------------------ steps of a tick

// The clock-rate buttons and chip boxes into the flags, the frame fields,
// and the chip boxes from the selector.
void takeFlags(const RefreshInputs &in, TTunerState &ts, RefreshView &v) {
    ts.ClockC1 = in.c1;
    ts.ClockC2 = in.c2;
    ts.ClockC3 = in.c3;
    ts.SaaSelected = in.saaBox;
    ts.LmSelected = in.lmBox;
    // The LM7001 row wins if both flags are set.
    if (ts.SaaSelected) {
        ts.FrameParams = SaaFrameParams;
    }
    if (ts.LmSelected) {
        ts.FrameParams = LmFrameParams;
    }
    v.edit12 = ts.FrameParams.wordCount;
    v.edit13 = ts.FrameParams.fillTop;
    v.edit14 = ts.FrameParams.fillBottom;
    v.edit15 = ts.FrameParams.sendFirst;
    v.edit11 = ts.VcoKHz;

    // The chip boxes follow the selector; the chip words follow the boxes
    // as they now stand.
    v.lmBox = in.chipSelector == 2;
    v.saaBox = !v.lmBox;

    // A lit line button sets its flag; its click clears it.
    ts.DataToggle = in.dataLit ? 1 : ts.DataToggle;
    ts.ClbToggle = in.clbLit ? 1 : ts.ClbToggle;
    ts.DlenToggle = in.dlenLit ? 1 : ts.DlenToggle;
}

// The receiver frequency from Edit2, which the previous tick wrote, and the
// IF, on the LED display, the band caption and the meter; the band's step.
// A field that holds no whole number leaves the last good one.
void showReceiver(const RefreshInputs &in, TTunerState &ts, RefreshView &v) {
    std::int32_t edit2 = 0;
    if (TryStrToInt(in.edit2, edit2)) {
        ts.LastGoodEdit2 = edit2;
    } else {
        edit2 = ts.LastGoodEdit2;
    }
    std::int32_t ifKHz = 0;
    if (in.edit4.isEmpty()) {
        ts.IfKHz = DefaultIfKHz;
    } else if (TryStrToInt(in.edit4, ifKHz)) {
        ts.IfKHz = ifKHz;
    } else {
        v.edit4Bad = true;
    }
    const ReceiverShown shown = ShowReceiverAt(edit2, ts.IfKHz);
    v.ledValue = shown.ledValue;
    v.bandCaption = shown.bandCaption;
    v.meter = shown.meter;
    if (shown.stepKHz != 0) {
        ts.StepKHz = shown.stepKHz;
    }
}

// The step buttons' captions name the step a click takes: the FM step in the
// FM range, the band's step in the AM range, where before the band step is
// known they keep what they show.
void showStepCaptions(const RefreshInputs &in, const TTunerState &ts, RefreshView &v) {
    const std::int32_t step = in.range == FmRange ? FmStepKHz : ts.StepKHz;
    if (step != 0) {
        v.stepUp = QStringLiteral("+") + QString::number(step);
        v.stepDown = QStringLiteral("-") + QString::number(step);
    }
}

// The LM7001 option bits T0..S from its selectors, into their BitBuffer
// entries and boxes; returns them as the chip's word holds them. The test
// bits stay off: the receiver has no use for the chip's test modes.
std::uint32_t setLmOptionBits(const RefreshInputs &in, TTunerState &ts, RefreshView &v) {
    using namespace Lm7001;
    const SBitRow &sRow = rowAt(SBitTable, in.amFm);
    v.amFmCaption = sRow.caption;
    v.bandBox = indexAt(in.band, BandBitsTable.size());
    const BandBitsRow &band = BandBitsTable[std::size_t(v.bandBox)];
    v.referenceBox = indexAt(in.reference, ReferencePositions);

    const std::uint32_t word = (sRow.s ? weight(S) : 0u) | (band.b0 ? weight(B0) : 0u) |
                               (band.b1 ? weight(B1) : 0u) | (band.b2 ? weight(B2) : 0u) |
                               (band.tb ? weight(TB) : 0u) |
                               referenceBits(unsigned(v.referenceBox));
    for (int k = T0; k <= S; ++k) {
        const bool on = isSet(word, Bit(k));
        ts.BitBuffer[std::size_t(LmEntryOfBit(k))] = on ? 1 : 0;
        v.lmBitBoxes[std::size_t(k - T0)] = on;
    }
    return word;
}

// The SAA1057 selectors into the option-bit row that word B is made of, and
// their indicator boxes. ScrollBar4, ScrollBar7 and ScrollBar8 step through
// the chip's charge-pump, test-output and phase-detector settings in the
// order of its tables, one box each.
void setWordBBoxes(const RefreshInputs &in, RefreshView &v) {
    using namespace Saa1057;
    WordBBoxes &b = v.wordB;
    const RangeRow &range = rowAt(RangeTable, in.range);
    v.amCheck = range.amCheck;
    v.fmCheck = range.fmCheck;
    b.fm = range.fm;
    v.rangeCaption = range.caption;
    const StepRow &step = rowAt(StepTable, in.step);
    v.step1 = step.step1;
    v.step125 = step.step125;
    b.ref = step.ref;
    v.chargePumpBox = indexAt(in.chargePump, ChargePumpSettings.size());
    tickField({&b.cp3, &b.cp2, &b.cp1, &b.cp0},
              ChargePumpSettings[std::size_t(v.chargePumpBox)].code);
    v.testOutputBox = indexAt(in.testOutput, TestOutputSettings.size());
    tickField({&b.t3, &b.t2, &b.t1, &b.t0}, TestOutputSettings[std::size_t(v.testOutputBox)].code);
    v.phaseBox = indexAt(in.phaseDetector, PhaseDetectorSettings.size());
    tickField({&b.pdm1, &b.pdm0}, PhaseDetectorSettings[std::size_t(v.phaseBox)].code);
    b.sb2 = in.sb2;
    b.sla = in.sla;
    b.brm = in.brm;
    b.kbControl = true;
}

// The chip words: word B is 0 while the SAA1057 is not chosen; the LM7001
// word keeps its value while the SAA1057 is.
void setChipWords(std::uint32_t lmOptions, TTunerState &ts, RefreshView &v) {
    ts.SaaWordB = v.saaBox ? wordBOf(v.wordB) : 0;
    v.lmPanel = v.lmBox;
    if (v.lmBox) {
        ts.LmControlWord = std::int32_t(lmOptions);
    }
    v.edit10 = ts.LmControlWord;
}

} // namespace

ReceiverShown ShowReceiverAt(std::int32_t vcoKHz, std::int32_t ifKHz) {
    ReceiverShown shown;
    const double receiverKHz = double(vcoKHz) - double(ifKHz);
    if (receiverKHz > LedDisplayFloorKHz) {
        shown.ledValue = receiverKHz;
    }
    const BandChoice band = BandFor(receiverKHz);
    shown.bandCaption = band.caption;
    shown.stepKHz = band.stepKHz;
    // The meter shows the VCO field whatever the IF.
    shown.meter = std::int64_t(vcoKHz) - MeterOffsetKHz;
    return shown;
}

RefreshResult Refresh(const RefreshInputs &in, const TTunerState &before) {
    RefreshResult r{before, {}};
    TTunerState &ts = r.state;
    RefreshView &v = r.view;
    takeFlags(in, ts, v);
    showReceiver(in, ts, v);
    showStepCaptions(in, ts, v);
    const std::uint32_t lmOptions = setLmOptionBits(in, ts, v);
    setWordBBoxes(in, v);
    setChipWords(lmOptions, ts, v);
    // The slider is the VCO; Edit2 heals from it whatever was typed there.
    ts.VcoKHz = in.slider;
    v.edit2 = ts.VcoKHz;
    return r;
}
