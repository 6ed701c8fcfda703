// The four channel-list buttons.
#include "app/Form1.h"

void TForm1::Button34Click() {}
void TForm1::Button44Click() {}
void TForm1::Button49Click() {}
void TForm1::Button50Click() {}
