// Start-up and shutdown handlers of the main window.
#include "app/Form1.h"

#include "bus/Port.h"

#include <QApplication>
#include <QTimer>

void TForm1::FormCreate() {
    OPENCOM("com1:9600,N,8,1");
    Timer1->setInterval(100);
    Timer1->start();
}

void TForm1::OvalButton1Click() {
    // Ends at once: no question, no close event, nothing saved, the serial
    // lines left as the last handler left them.
    QApplication::exit(0);
}

void TForm1::Timer2Timer() {}
void TForm1::LEDDisplay1Change() {}
void TForm1::ScrollBar1Change() {}
void TForm1::ScrollBar10Change() {}
