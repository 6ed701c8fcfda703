// Click handlers that send SAA1057 and LM7001 words.
#include "app/Form1.h"

void TForm1::C_und_FClick() {}
void TForm1::Integer_to_BinaerClick() {}
void TForm1::Button2Click() {}
void TForm1::Button77Click() {}
void TForm1::Button79Click() {}
