// The help and about message sequences.
#include "app/Form1.h"

void TForm1::Inhalt1Click() {}
void TForm1::Info1Click() {}
