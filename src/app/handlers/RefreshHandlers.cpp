// SPDX-License-Identifier: GPL-3.0-or-later

// The 100 ms refresh, window side: read the controls, let Refresh work out
// the new tuner state and what the controls must show, write that back. It
// never touches the bus or a file.
//
// Almost every value of a tick repeats the tick before, so each goes through
// a setter that does nothing on an equal value: an idle window must not
// repaint or fire change events ten times a second.
#include "app/Form1.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/Lamp.h"
#include "app/widgets/ScrewPanel.h"
#include "bus/FramePlayer.h"
#include "tuner/Refresh.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace {

void setChecked(QAbstractButton *box, bool on) {
    if (box->isChecked() != on) {
        box->setChecked(on);
    }
}

// A label the refresh writes sizes itself to its text, growing to the right
// from its place like an auto-sized label, so that no band name is cut. The
// text is the logic's design text, shown in the language chosen (the
// context names where the logic marks it for translation).
void setCaption(QLabel *label, const char *context, const char *text) {
    if (text == nullptr) {
        return;
    }
    const QString shown = QCoreApplication::translate(context, text);
    if (label->text() != shown) {
        label->setText(shown);
        label->resize(label->sizeHint().width(), label->height());
    }
}

// What a screen reader says of the display: the receiver frequency and its
// band, which the digits alone do not tell.
void describeDisplay(LEDDisplay *display, const QLabel *band) {
    const QString text = QCoreApplication::translate("Form1", "Receiver %1 kHz, %2")
                             .arg(QString::number(qRound64(display->value())), band->text());
    if (display->accessibleDescription() != text) {
        display->setAccessibleDescription(text);
    }
}

void setCaption(QAbstractButton *button, const std::optional<QString> &text) {
    if (text && button->text() != *text) {
        button->setText(*text);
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

// Ticks the box at index and clears the others.
void checkOneOf(std::initializer_list<QCheckBox *> boxes, int index) {
    int i = 0;
    for (QCheckBox *box : boxes) {
        setChecked(box, i++ == index);
    }
}

} // namespace

void TForm1::Timer1Timer() {
    // Not while frames go out: each tuning shows once its frame is out
    // (SynthHandlers.cpp), and what a click during a frame changed in the
    // options shows once the bus is idle, as the ticks of a window held by
    // its frame came after it.
    if (m_bus.player().busy()) {
        return;
    }
    // While a tuning waits for the port, the display stays on what the chip
    // holds: the slider already names the tuning that waits.
    const bool held = m_bus.player().holdsFailedTuning() && m_chipVcoKHz.has_value();
    const std::int32_t heldVcoKHz = held ? *m_chipVcoKHz : 0;
    const RefreshInputs in{
        .c1 = RadioButton1->isChecked(),
        .c2 = RadioButton2->isChecked(),
        .c3 = RadioButton3->isChecked(),
        .saaBox = SAA1057->isChecked(),
        .lmBox = LM7001->isChecked(),
        .chipSelector = ScrollBar10->value(),
        .phaseDetector = ScrollBar8->value(),
        .chargePump = ScrollBar4->value(),
        .step = ScrollBar5->value(),
        .testOutput = ScrollBar7->value(),
        .range = ScrollBar6->value(),
        .sb2 = SB2->isChecked(),
        .sla = SLA->isChecked(),
        .brm = BRM->isChecked(),
        .reference = ScrollBar2->value(),
        .band = ScrollBar3->value(),
        .amFm = ScrollBar9->value(),
        .edit2 = held ? QString::number(heldVcoKHz) : Edit2->text(),
        .edit4 = Edit4->text(),
        .slider = ScrollBar1->value(),
        .dataLit = DATA1->StateOn(),
        .clbLit = CLB1->StateOn(),
        .dlenLit = DLEN1->StateOn(),
    };
    const RefreshResult r = Refresh(in, TunerState);
    TunerState = r.state;
    const RefreshView &v = r.view;

    setField(Edit12, v.edit12);
    setField(Edit13, v.edit13);
    setField(Edit14, v.edit14);
    setField(Edit15, v.edit15);
    setField(Edit11, v.edit11);
    setChecked(SAA1057, v.saaBox);
    setChecked(LM7001, v.lmBox);
    markBadNumber(Edit4, v.edit4Bad);
    if (v.ledValue) {
        LEDDisplay1->setValue(*v.ledValue);
    }
    setCaption(Label9, "BandTable", v.bandCaption);
    describeDisplay(LEDDisplay1, Label9);
    LEDMeter1->setPosition(
        int(std::clamp<std::int64_t>(v.meter, LEDMeter1->minimum(), LEDMeter1->maximum())));

    setCaption(Label32, "Refresh", v.amFmCaption);
    checkOneOf({LMBD1, LMBD2, LMBD3, LMBD4, LMBD5, LMBD6, LMBD7, LMBD8, LMBD9, LMBD10, LMBD11,
                LMBD12, LMBD13},
               v.bandBox);
    checkOneOf({LM100KHz, LM50KHz, LM25KHz, LM5KHz, LM10KHz, LM9KHz, LM1KHz, LM5KHz_2},
               v.referenceBox);
    int k = 0;
    for (QCheckBox *box : {LMT0, LMT1, LMB0, LMB1, LMB2, LMTB, LMR0, LMR1, LMR2, LMS}) {
        setChecked(box, v.lmBitBoxes[std::size_t(k++)]);
    }

    setChecked(AMcheck, v.amCheck);
    setChecked(FMcheck, v.fmCheck);
    setCaption(Label42, "Refresh", v.rangeCaption);
    setCaption(Button13, v.stepUp);
    setCaption(Button14, v.stepDown);
    setChecked(STEP_1_KHZ, v.step1);
    setChecked(STEP_1_25_KHZ, v.step125);
    checkOneOf({Strom0023, Strom007, Strom023, Strom07, Strom23}, v.chargePumpBox);
    checkOneOf({OUT_no_Test, OUT_Ref_32_or_40, OUT_15Bit_DIV, OUT_Lock_1}, v.testOutputBox);
    checkOneOf({Phase_0_0, Phase_0_1, Phase_1_0, Phase_1_1}, v.phaseBox);
    const WordBBoxes &b = v.wordB;
    const std::pair<QCheckBox *, bool> wordB[] = {{KBcontrol, b.kbControl},
                                                  {FM, b.fm},
                                                  {REF, b.ref},
                                                  {CP3, b.cp3},
                                                  {CP2, b.cp2},
                                                  {CP1, b.cp1},
                                                  {CP0, b.cp0},
                                                  {PDM0, b.pdm0},
                                                  {PDM1, b.pdm1},
                                                  {T3, b.t3},
                                                  {T2, b.t2},
                                                  {T1, b.t1},
                                                  {T0, b.t0}};
    for (const auto &[box, on] : wordB) {
        setChecked(box, on);
    }

    setShown(ScrewPanel9, v.lmPanel);
    setField(Edit10, v.edit10);
    setField(Edit2, held ? heldVcoKHz : v.edit2);
    showCarrier();
}

// The receiver's carrier line, read from the port's inputs at every tick.
void TForm1::showCarrier() {
    const CarrierState carrier = m_bus.readCarrier();
    setShown(CarrierLamp, carrier != CarrierState::NoLine);
    CarrierLamp->setLit(carrier == CarrierState::Present);
}
