// The three LED buttons that set the bus lines by hand.
#include "app/Form1.h"

void TForm1::LEDButton2Click() {}
void TForm1::LEDButton3Click() {}
void TForm1::LEDButton4Click() {}
