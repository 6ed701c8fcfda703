// The 100 ms refresh cycle.
#include "app/Form1.h"

void TForm1::Timer1Timer() {}
