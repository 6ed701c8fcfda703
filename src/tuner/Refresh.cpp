#include "tuner/Refresh.h"

#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "core/Checked.h"
#include "tuner/BandTable.h"

#include <algorithm>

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
    {  true,   false,  false, "Frequenz in KHz"},
    {  false,  true,   true,  "Frequenz in MHz"},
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

// ScrollBar4: the SAA1057's charge-pump current.
struct ChargePumpRow {
    bool cp3, cp2, cp1, cp0;
};
// clang-format off
constexpr std::array<ChargePumpRow, 5> ChargePumpTable{{
    //  CP3    CP2    CP1    CP0
    {   false, false, false, false},  // 1 Strom0023  0.023 mA
    {   false, false, false, true },  // 2 Strom007   0.07 mA
    {   false, false, true,  false},  // 3 Strom023   0.23 mA
    {   false, true,  true,  false},  // 4 Strom07    0.7 mA
    {   true,  true,  true,  false},  // 5 Strom23    2.3 mA
}};
// clang-format on

// ScrollBar7: the SAA1057's test output.
struct TestOutputRow {
    bool t3, t2, t1, t0;
};
// clang-format off
constexpr std::array<TestOutputRow, 4> TestOutputTable{{
    //  T3     T2     T1     T0
    {   false, false, false, false},  // 1 OUT_no_Test
    {   false, true,  false, false},  // 2 OUT_Ref_32_or_40
    {   false, false, false, true },  // 3 OUT_15Bit_DIV
    {   false, true,  false, true },  // 4 OUT_Lock_1
}};
// clang-format on

// ScrollBar8: the SAA1057's phase-detector boxes.
struct PhaseRow {
    bool pdm1, pdm0;
};
// clang-format off
constexpr std::array<PhaseRow, 4> PhaseTable{{
    //  PDM1   PDM0
    {   false, false},  // 1 Phase_0_0
    {   false, true },  // 2 Phase_0_1
    {   true,  false},  // 3 Phase_1_0
    {   true,  true },  // 4 Phase_1_1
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

} // namespace

RefreshResult Refresh(const RefreshInputs &in, const TTunerState &before) {
    RefreshResult r{before, {}};
    TTunerState &ts = r.state;
    RefreshView &v = r.view;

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

    // The chip boxes follow the selector; the chip words below follow the
    // boxes as they now stand.
    v.lmBox = in.chipSelector == 2;
    v.saaBox = !v.lmBox;

    // Receiver frequency from Edit2, which the previous tick wrote, and the
    // IF. A field that holds no whole number leaves the last good one.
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
    const double receiverKHz = double(edit2) - double(ts.IfKHz);
    if (receiverKHz > LedDisplayFloorKHz) {
        v.ledValue = receiverKHz;
    }
    const BandChoice band = BandFor(receiverKHz);
    v.bandCaption = band.caption;
    if (band.stepKHz != 0) {
        ts.StepKHz = band.stepKHz;
    }
    // The meter shows the VCO field whatever the IF.
    v.meter = std::int64_t(edit2) - MeterOffsetKHz;

    // A lit line button sets its flag; its click clears it.
    ts.DataToggle = in.dataLit ? 1 : ts.DataToggle;
    ts.ClbToggle = in.clbLit ? 1 : ts.ClbToggle;
    ts.DlenToggle = in.dlenLit ? 1 : ts.DlenToggle;

    // LM7001 option bits into their BitBuffer entries; the test bits stay
    // off, the receiver has no use for its test modes.
    auto &bits = ts.BitBuffer;
    const auto setLmBit = [&bits](Lm7001::Bit bit, bool on) {
        bits[std::size_t(LmEntryOfBit(bit))] = on ? 1 : 0;
    };
    const SBitRow &sRow = rowAt(SBitTable, in.amFm);
    setLmBit(Lm7001::S, sRow.s);
    v.amFmCaption = sRow.caption;
    v.bandBox = indexAt(in.band, BandBitsTable.size());
    const BandBitsRow &bandRow = BandBitsTable[std::size_t(v.bandBox)];
    setLmBit(Lm7001::B0, bandRow.b0);
    setLmBit(Lm7001::B1, bandRow.b1);
    setLmBit(Lm7001::B2, bandRow.b2);
    setLmBit(Lm7001::TB, bandRow.tb);
    v.referenceBox = indexAt(in.reference, ReferencePositions);
    setLmBit(Lm7001::R0, (v.referenceBox & 4) != 0);
    setLmBit(Lm7001::R1, (v.referenceBox & 2) != 0);
    setLmBit(Lm7001::R2, (v.referenceBox & 1) != 0);
    setLmBit(Lm7001::T1, false);
    setLmBit(Lm7001::T0, false);
    for (int k = 0; k < int(v.lmBitBoxes.size()); ++k) {
        v.lmBitBoxes[std::size_t(k)] = bits[std::size_t(LmEntryOfBit(Lm7001::T0 + k))] != 0;
    }

    // SAA1057 options into the option-bit row.
    WordBBoxes &b = v.wordB;
    const RangeRow &range = rowAt(RangeTable, in.range);
    v.amCheck = range.amCheck;
    v.fmCheck = range.fmCheck;
    b.fm = range.fm;
    v.rangeCaption = range.caption;
    if (in.range == FmRange) {
        v.stepUp = QStringLiteral("+") + QString::number(FmStepKHz);
        v.stepDown = QStringLiteral("-") + QString::number(FmStepKHz);
    } else if (ts.StepKHz != 0) {
        // In the AM range the captions name the step a click will take;
        // before the band step is known they keep what they show.
        v.stepUp = QStringLiteral("+") + QString::number(ts.StepKHz);
        v.stepDown = QStringLiteral("-") + QString::number(ts.StepKHz);
    }
    const StepRow &step = rowAt(StepTable, in.step);
    v.step1 = step.step1;
    v.step125 = step.step125;
    b.ref = step.ref;
    v.chargePumpBox = indexAt(in.chargePump, ChargePumpTable.size());
    const ChargePumpRow &cp = ChargePumpTable[std::size_t(v.chargePumpBox)];
    b.cp3 = cp.cp3;
    b.cp2 = cp.cp2;
    b.cp1 = cp.cp1;
    b.cp0 = cp.cp0;
    v.testOutputBox = indexAt(in.testOutput, TestOutputTable.size());
    const TestOutputRow &test = TestOutputTable[std::size_t(v.testOutputBox)];
    b.t3 = test.t3;
    b.t2 = test.t2;
    b.t1 = test.t1;
    b.t0 = test.t0;
    v.phaseBox = indexAt(in.phaseDetector, PhaseTable.size());
    const PhaseRow &phase = PhaseTable[std::size_t(v.phaseBox)];
    b.pdm1 = phase.pdm1;
    b.pdm0 = phase.pdm0;
    b.sb2 = in.sb2;
    b.sla = in.sla;
    b.brm = in.brm;
    b.kbControl = true;

    // The chip words: word B is 0 while the SAA1057 is not chosen; the
    // LM7001 word keeps its value while the SAA1057 is.
    ts.SaaWordB = v.saaBox ? wordBOf(b) : 0;
    v.lmPanel = v.lmBox;
    if (v.lmBox) {
        ts.LmControlWord = 0;
        for (int k = 0; k < int(v.lmBitBoxes.size()); ++k) {
            ts.LmControlWord += v.lmBitBoxes[std::size_t(k)]
                                    ? std::int32_t(Lm7001::weight(Lm7001::Bit(Lm7001::T0 + k)))
                                    : 0;
        }
    }
    v.edit10 = ts.LmControlWord;

    // The slider is the VCO; Edit2 heals from it whatever was typed there.
    ts.VcoKHz = in.slider;
    v.edit2 = ts.VcoKHz;
    return r;
}
