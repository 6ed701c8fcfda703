// SPDX-License-Identifier: GPL-3.0-or-later

// Step buttons and keypad. Every new VCO value is worked out, and checked
// for overflow and for the selected chip's divider, before anything
// changes: a failed check leaves the tuner, the slider and the captions as
// they were and sends nothing. The keypad's "Go" empties its entry either way.
#include "app/Form1.h"
#include "controls/KeypadEntry.h"
#include "core/Checked.h"
#include "tuner/BandTable.h"
#include "tuner/TunerState.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

void stepBand(TForm1 &form, QPushButton *button, int sign) {
    const std::int32_t step = form.FMcheck->isChecked() ? FmStepKHz : TunerState.StepKHz;
    const std::int32_t vco =
        sign > 0 ? CheckedAdd(TunerState.VcoKHz, step) : CheckedSub(TunerState.VcoKHz, step);
    RequireVcoFitsSelectedChip(vco); // before the caption changes
    // The caption names the band step even when FM took 50.
    const QString caption = QString(sign > 0 ? u'+' : u'-') + QString::number(TunerState.StepKHz);
    if (button->text() != caption) {
        button->setText(caption);
    }
    form.TuneVco(vco, TuningSend::Tuning);
}

void typeDigit(TForm1 &form, int digit) {
    KeypadEntry.append(digit);
    form.Label1->setText(KeypadEntry.text());
}

} // namespace

void TForm1::Button9Click() {
    TuneVco(CheckedAdd(TunerState.VcoKHz, 1), TuningSend::Tuning);
}
void TForm1::Button12Click() {
    TuneVco(CheckedSub(TunerState.VcoKHz, 1), TuningSend::Tuning);
}
void TForm1::Button13Click() {
    stepBand(*this, Button13, +1);
}
void TForm1::Button14Click() {
    stepBand(*this, Button14, -1);
}

void TForm1::calc0Click() {
    typeDigit(*this, 0);
}
void TForm1::calc1Click() {
    typeDigit(*this, 1);
}
void TForm1::calc2Click() {
    typeDigit(*this, 2);
}
void TForm1::calc3Click() {
    typeDigit(*this, 3);
}
void TForm1::calc4Click() {
    typeDigit(*this, 4);
}
void TForm1::calc5Click() {
    typeDigit(*this, 5);
}
void TForm1::calc6Click() {
    typeDigit(*this, 6);
}
void TForm1::calc7Click() {
    typeDigit(*this, 7);
}
void TForm1::calc8Click() {
    typeDigit(*this, 8);
}
void TForm1::calc9Click() {
    typeDigit(*this, 9);
}

void TForm1::calcBackspace() {
    if (KeypadEntry.isEmpty()) {
        return;
    }
    KeypadEntry.removeLast();
    Label1->setText(KeypadEntry.text());
}

void TForm1::calc_GOClick() {
    if (KeypadEntry.isEmpty()) {
        return;
    }
    // Every Go uses the entry up, also one that stops with an error (an
    // entry beyond 32 bits, a sum beyond them, a value outside the chip's
    // range): a kept entry would make every later Go fail the same way and
    // only grow with each digit. The error box still says what was wrong.
    const QString entry = KeypadEntry.text();
    KeypadEntry.clear();
    Label1->setText(QString());
    const std::int32_t vco = VcoForReceiver(StrToInt(entry));
    // The keypad retunes the LM7001 only; the SAA1057 keeps its last word A.
    TuneVco(vco, TuningSend::LmFrame);
}
