// Step buttons and keypad.
#include "app/Form1.h"

// Defines click handlers of TForm1 with empty bodies, so calling one returns at once and leaves
// the form's state as it was.
void TForm1::Button9Click() {}
void TForm1::Button12Click() {}
void TForm1::Button13Click() {}
void TForm1::Button14Click() {}
void TForm1::calc0Click() {}
void TForm1::calc1Click() {}
void TForm1::calc2Click() {}
void TForm1::calc3Click() {}
void TForm1::calc4Click() {}
void TForm1::calc5Click() {}
void TForm1::calc6Click() {}
void TForm1::calc7Click() {}
void TForm1::calc8Click() {}
void TForm1::calc9Click() {}
void TForm1::calc_GOClick() {}
