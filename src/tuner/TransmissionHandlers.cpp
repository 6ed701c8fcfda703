// Click handlers that send SAA1057 and LM7001 words.
#include "app/Form1.h"

#include "chips/WordFrames.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

#include <QLineEdit>
#include <QRadioButton>

void TForm1::C_und_FClick() {
    SendGo();
}

void TForm1::Integer_to_BinaerClick() {
    // Shows each halving on the hidden field, the exact half first; 15
    // digits keep every half of a 32-bit value exact.
    SplitToBitBuffer(TunerState.BitBuffer, TunerState.VcoKHz, 16, -1,
                     [this](double half, std::int32_t truncated) {
                         Ausgabe_Fenster->setText(QString::number(half, 'g', 15));
                         Ausgabe_Fenster->setText(QString::number(double(truncated), 'g', 15));
                     });
}

void TForm1::Button2Click() {
    // This button reads the radio buttons itself, not the ClockRate flags.
    const int d = ClockWaitMs(SendBinWaits, RadioButton1->isChecked(), RadioButton2->isChecked(),
                              RadioButton3->isChecked());
    SendBinFrame(d, [this](int nextEntry) { Edit1->setText(QString::number(nextEntry)); });
}

void TForm1::Button77Click() {
    Edit16->setText(BitBufferText(TunerState.BitBuffer));
}

// "M3 start" has no effect.
void TForm1::Button79Click() {}
