// Printing the listing, the directory view and the picture panel toggle.
#include "app/Form1.h"

void TForm1::SRColorButton1Click() {}
void TForm1::Button78Click() {}
void TForm1::cnt_calClick() {}
