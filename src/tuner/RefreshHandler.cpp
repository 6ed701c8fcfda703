// The 100 ms refresh cycle: the only place where the option controls become
// tuner state. It reads the selectors, forces their indicator boxes into a
// one-of-n pattern, rebuilds the chip words and brings the displays up to
// date. It never touches the bus or a file.
//
// Almost every assignment of a tick repeats the value of the tick before, so
// each one goes through a setter that does nothing on an equal value: an idle
// window must not repaint or fire change events ten times a second.
#include "core/Checked.h"
#include "app/Form1.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/ScrewPanel.h"
#include "tuner/BandTable.h"
#include "tuner/TunerState.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// ------------------------------------------------------------ selector tables

// ScrollBar9: the LM7001's AM/FM bit S (BitBuffer entry 1, box LMS).
struct SBitRow {
    std::uint8_t s;
    const char *caption; // Label32
};
// clang-format off
constexpr std::array<SBitRow, 2> SBitTable{{
    {0, "AM"},
    {1, "FM"},
}};
// clang-format on

// ScrollBar3: the LM7001 band bits (entries 8, 7, 6, 5) and box LMBD<pos>.
// Positions 10 to 12 break the counting order on purpose: that is how the
// receiver's band switching is wired.
struct BandBitsRow {
    std::uint8_t b0, b1, b2, tb;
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

// ScrollBar2: the LM7001 reference bits (entries 4, 3, 2).
struct ReferenceRow {
    std::uint8_t r0, r1, r2;
};
// clang-format off
constexpr std::array<ReferenceRow, 8> ReferenceTable{{
    //  R0 R1 R2
    {   0, 0, 0},  // 1 LM100KHz  100 kHz
    {   0, 0, 1},  // 2 LM50KHz    50 kHz
    {   0, 1, 0},  // 3 LM25KHz    25 kHz
    {   0, 1, 1},  // 4 LM5KHz      5 kHz
    {   1, 0, 0},  // 5 LM10KHz    10 kHz
    {   1, 0, 1},  // 6 LM9KHz      9 kHz
    {   1, 1, 0},  // 7 LM1KHz      1 kHz
    {   1, 1, 1},  // 8 LM5KHz_2    5 kHz
}};
// clang-format on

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

// ScrollBar4: the SAA1057's charge-pump current; box of the position checked.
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

// ScrollBar7: the SAA1057's test output; box of the position checked.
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

// ScrollBar8: the SAA1057's phase-detector mode; box of the position checked.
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

// ------------------------------------------------------------ quiet setters

void setChecked(QAbstractButton *box, bool on) {
    if (box->isChecked() != on) {
        box->setChecked(on);
    }
}

void setCaption(QLabel *label, const char *text) {
    if (label->text() != QLatin1String(text)) {
        label->setText(QString::fromLatin1(text));
    }
}

void setCaption(QAbstractButton *button, const QString &text) {
    if (button->text() != text) {
        button->setText(text);
    }
}

// QLineEdit::setText resets the cursor and the undo history even for an
// equal text.
void setField(QLineEdit *edit, std::int64_t value) {
    const QString text = QString::number(value);
    if (edit->text() != text) {
        edit->setText(text);
    }
}

void setShown(QWidget *w, bool shown) {
    if (w->isHidden() == shown) {
        w->setVisible(shown);
    }
}

// A field whose text is not a whole number shows red until it is one again.
// The tick goes on with the last good value and reports nothing, so a bad
// entry does not raise a box every 100 ms.
constexpr const char *BadNumberProperty = "plltunerBadNumber";
constexpr const char *GoodPaletteProperty = "plltunerGoodPalette";

void markBadNumber(QLineEdit *edit, bool bad) {
    if (edit->property(BadNumberProperty).toBool() == bad) {
        return;
    }
    edit->setProperty(BadNumberProperty, bad);
    if (bad) {
        edit->setProperty(GoodPaletteProperty, QVariant::fromValue(edit->palette()));
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::red);
        edit->setPalette(palette);
    } else {
        edit->setPalette(edit->property(GoodPaletteProperty).value<QPalette>());
    }
}

// Row of a selector table for a scroll bar position counted from 1.
template <typename Table>
const typename Table::value_type &rowAt(const Table &table, const QScrollBar *bar) {
    const int index = std::clamp(bar->value() - 1, 0, int(table.size()) - 1);
    return table[std::size_t(index)];
}

// Checks the box of the selector's position and unchecks the others.
template <std::size_t N>
void checkOneOf(const std::array<QCheckBox *, N> &boxes, const QScrollBar *bar) {
    const int index = std::clamp(bar->value() - 1, 0, int(N) - 1);
    for (std::size_t i = 0; i < N; ++i) {
        setChecked(boxes[i], int(i) == index);
    }
}

// The whole number last read from Edit2, used while its text is not one.
std::int32_t lastGoodEdit2 = 0;

} // namespace

void TForm1::Timer1Timer() {
    TTunerState &ts = TunerState;

    // 1-2. Clock rate and chip flags, as the previous tick or the user left
    // the boxes: a chip change reaches the flags one tick late.
    ts.ClockC1 = RadioButton1->isChecked();
    ts.ClockC2 = RadioButton2->isChecked();
    ts.ClockC3 = RadioButton3->isChecked();
    ts.SaaSelected = SAA1057->isChecked();
    ts.LmSelected = LM7001->isChecked();

    // 3. Frame parameters; the LM7001 row wins if both flags are set.
    if (ts.SaaSelected) {
        ts.FrameParams = SaaFrameParams;
    }
    if (ts.LmSelected) {
        ts.FrameParams = LmFrameParams;
    }

    // 4. Number fields; Edit11 shows the VCO before this tick's update.
    setField(Edit12, ts.FrameParams.wordCount);
    setField(Edit13, ts.FrameParams.fillTop);
    setField(Edit14, ts.FrameParams.fillBottom);
    setField(Edit15, ts.FrameParams.sendFirst);
    setField(Edit11, ts.VcoKHz);

    // 5. Chip selector.
    const bool lmChosen = ScrollBar10->value() == 2;
    setChecked(SAA1057, !lmChosen);
    setChecked(LM7001, lmChosen);

    // 6. Receiver frequency from Edit2 (written by the previous tick) and the IF.
    std::int32_t edit2 = 0;
    if (TryStrToInt(Edit2->text(), edit2)) {
        lastGoodEdit2 = edit2;
    } else {
        edit2 = lastGoodEdit2;
    }
    const QString ifText = Edit4->text();
    std::int32_t ifKHz = 0;
    if (ifText.isEmpty()) {
        ts.IfKHz = DefaultIfKHz;
        markBadNumber(Edit4, false);
    } else if (TryStrToInt(ifText, ifKHz)) {
        ts.IfKHz = ifKHz;
        markBadNumber(Edit4, false);
    } else {
        markBadNumber(Edit4, true);
    }
    const double receiverKHz = double(edit2) - double(ts.IfKHz);

    // 7. LED display.
    if (receiverKHz > LedDisplayFloorKHz) {
        LEDDisplay1->setValue(receiverKHz);
    }

    // 8. Band name and step.
    const BandChoice band = BandFor(receiverKHz);
    if (band.caption != nullptr) {
        setCaption(Label9, band.caption);
    }
    if (band.stepKHz != 0) {
        ts.StepKHz = band.stepKHz;
    }

    // 9. Bar meter, from the VCO field whatever the IF; the meter clamps.
    const std::int64_t meter = std::int64_t(edit2) - MeterOffsetKHz;
    LEDMeter1->setPosition(
        int(std::clamp<std::int64_t>(meter, LEDMeter1->minimum(), LEDMeter1->maximum())));

    // 10. Manual line flags: a lit button sets its flag; its click clears it.
    if (DATA1->StateOn()) {
        ts.DataToggle = 1;
    }
    if (CLB1->StateOn()) {
        ts.ClbToggle = 1;
    }
    if (DLEN1->StateOn()) {
        ts.DlenToggle = 1;
    }

    // 11. LM7001 AM/FM bit.
    auto &bits = ts.BitBuffer;
    const SBitRow &sRow = rowAt(SBitTable, ScrollBar9);
    bits[1] = sRow.s;
    setChecked(LMS, sRow.s != 0);
    setCaption(Label32, sRow.caption);

    // 12. LM7001 band bits.
    const std::array<QCheckBox *, 13> bandBoxes{LMBD1, LMBD2, LMBD3,  LMBD4,  LMBD5,  LMBD6, LMBD7,
                                                LMBD8, LMBD9, LMBD10, LMBD11, LMBD12, LMBD13};
    checkOneOf(bandBoxes, ScrollBar3);
    const BandBitsRow &bandRow = rowAt(BandBitsTable, ScrollBar3);
    bits[8] = bandRow.b0;
    bits[7] = bandRow.b1;
    bits[6] = bandRow.b2;
    bits[5] = bandRow.tb;

    // 13. LM7001 reference bits.
    const std::array<QCheckBox *, 8> referenceBoxes{LM100KHz, LM50KHz, LM25KHz, LM5KHz,
                                                    LM10KHz,  LM9KHz,  LM1KHz,  LM5KHz_2};
    checkOneOf(referenceBoxes, ScrollBar2);
    const ReferenceRow &refRow = rowAt(ReferenceTable, ScrollBar2);
    bits[4] = refRow.r0;
    bits[3] = refRow.r1;
    bits[2] = refRow.r2;

    // 14. LM7001 test bits stay off: the receiver has no use for its test modes.
    bits[9] = 0;
    bits[10] = 0;

    // 15. LM7001 bit boxes mirror entries 10 down to 1.
    const std::array<QCheckBox *, 10> lmBitBoxes{LMT0, LMT1, LMB0, LMB1, LMB2,
                                                 LMTB, LMR0, LMR1, LMR2, LMS};
    for (std::size_t i = 0; i < lmBitBoxes.size(); ++i) {
        setChecked(lmBitBoxes[i], bits[10 - i] != 0);
    }

    // 16. SAA1057 range.
    const RangeRow &range = rowAt(RangeTable, ScrollBar6);
    setChecked(AMcheck, range.amCheck);
    setChecked(FMcheck, range.fmCheck);
    setChecked(FM, range.fm);
    setCaption(Label42, range.caption);
    if (ScrollBar6->value() == 2) {
        setCaption(Button13, QStringLiteral("+50"));
        setCaption(Button14, QStringLiteral("-50"));
    } else if (ts.StepKHz != 0) {
        // In the AM range the captions name the step a click will take;
        // before the band step is known they keep what they show.
        setCaption(Button13, QStringLiteral("+") + QString::number(ts.StepKHz));
        setCaption(Button14, QStringLiteral("-") + QString::number(ts.StepKHz));
    }

    // 17. SAA1057 step.
    const StepRow &step = rowAt(StepTable, ScrollBar5);
    setChecked(STEP_1_KHZ, step.step1);
    setChecked(STEP_1_25_KHZ, step.step125);
    setChecked(REF, step.ref);

    // 18. SAA1057 charge pump.
    checkOneOf(std::array<QCheckBox *, 5>{Strom0023, Strom007, Strom023, Strom07, Strom23},
               ScrollBar4);
    const ChargePumpRow &cp = rowAt(ChargePumpTable, ScrollBar4);
    setChecked(CP3, cp.cp3);
    setChecked(CP2, cp.cp2);
    setChecked(CP1, cp.cp1);
    setChecked(CP0, cp.cp0);

    // 19. SAA1057 test output.
    checkOneOf(std::array<QCheckBox *, 4>{OUT_no_Test, OUT_Ref_32_or_40, OUT_15Bit_DIV, OUT_Lock_1},
               ScrollBar7);
    const TestOutputRow &test = rowAt(TestOutputTable, ScrollBar7);
    setChecked(T3, test.t3);
    setChecked(T2, test.t2);
    setChecked(T1, test.t1);
    setChecked(T0, test.t0);

    // 20. SAA1057 phase detector.
    checkOneOf(std::array<QCheckBox *, 4>{Phase_0_0, Phase_0_1, Phase_1_0, Phase_1_1}, ScrollBar8);
    const PhaseRow &phase = rowAt(PhaseTable, ScrollBar8);
    setChecked(PDM1, phase.pdm1);
    setChecked(PDM0, phase.pdm0);

    // 21. SAA1057 word B from the boxes, with KBcontrol forced on.
    setChecked(KBcontrol, true);
    ts.SaaWordB = 0;
    if (SAA1057->isChecked()) {
        const std::array<QCheckBox *, 16> wordBBoxes{
            T0, T1, T2, T3, BRM, PDM1, PDM0, SLA, SB2, CP0, CP1, CP2, CP3, REF, FM, KBcontrol};
        for (std::size_t k = 0; k < wordBBoxes.size(); ++k) {
            if (wordBBoxes[k]->isChecked()) {
                ts.SaaWordB += std::int32_t(1) << k;
            }
        }
    }

    // 22. LM7001 panel and control word; the word keeps its value while the
    // SAA1057 is chosen.
    setShown(ScrewPanel9, LM7001->isChecked());
    if (LM7001->isChecked()) {
        const std::array<QCheckBox *, 10> lmWordBoxes{LMT0, LMT1, LMB0, LMB1, LMB2,
                                                      LMTB, LMR0, LMR1, LMR2, LMS};
        ts.LmControlWord = 0;
        for (std::size_t k = 0; k < lmWordBoxes.size(); ++k) {
            if (lmWordBoxes[k]->isChecked()) {
                ts.LmControlWord += std::int32_t(1) << (14 + k);
            }
        }
    }

    // 23.
    setField(Edit10, ts.LmControlWord);

    // 24. The slider is the VCO; Edit2 heals from it whatever was typed there.
    ts.VcoKHz = ScrollBar1->value();
    setField(Edit2, ts.VcoKHz);
}
