// The one tuning path: every button, the keypad and rigctl end here.
#include "app/Form1.h"

#include "tuner/TunerState.h"

#include <QScrollBar>

void TForm1::TuneVco(std::int32_t vcoKHz, TuningSend send) {
    TunerState.VcoKHz = vcoKHz;
    // The bar holds its own range; VcoKHz may lie outside it until the
    // next tick follows the bar.
    ScrollBar1->setValue(vcoKHz);
    Transmit(send);
}

void TForm1::setNewFrequency(std::int32_t vcoKHz) {
    TuneVco(vcoKHz, TuningSend::Tuning);
}
