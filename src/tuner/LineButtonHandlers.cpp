// The three LED buttons that set the bus lines by hand. Each click flips its
// line from the state the buttons keep, not from what a frame left on the
// lines, and writes the port at once.
#include "app/Form1.h"

#include "bus/Port.h"
#include "tuner/TunerState.h"

void TForm1::LEDButton2Click() {
    TunerState.DataToggle = TunerState.DataToggle != 0 ? 0 : 1;
    OUTPORT(LinePort, TunerState.DataToggle != 0 ? DataHigh : 0);
}

// CLB1 and DLEN1 both write the whole modem control register, so each sets
// DTR and RTS together from the two stored levels.
void TForm1::LEDButton3Click() {
    TunerState.ClbToggle = TunerState.ClbToggle != 0 ? 0 : 1;
    TunerState.ClbLevel = TunerState.ClbToggle != 0 ? ClbHigh : 0;
    OUTPORT(ModemPort, TunerState.ClbLevel | TunerState.DlenLevel);
}

void TForm1::LEDButton4Click() {
    TunerState.DlenToggle = TunerState.DlenToggle != 0 ? 0 : 1;
    TunerState.DlenLevel = TunerState.DlenToggle != 0 ? DlenHigh : 0;
    OUTPORT(ModemPort, TunerState.ClbLevel | TunerState.DlenLevel);
}
