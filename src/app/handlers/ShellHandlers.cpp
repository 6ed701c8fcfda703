// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up and shutdown handlers of the main window.
#include "app/Form1.h"
#include "app/Scanner.h"

#include "bus/PortChoice.h"
#include "link/Bus.h"

#include <QApplication>
#include <QTimer>

void TForm1::FormCreate() {
    OPENCOM(m_bus, PortMode);
    // The design's timers run from creation, so Timer1 already ticks at this
    // period (constructor); the design's start-up sets it and enables it again.
    Timer1->setInterval(RefreshMs);
    Timer1->start();
}

void TForm1::OvalButton1Click() {
    endWhenSent();
}

// "OFF" and the close box end the program once the tunings already waiting
// have gone out, in order, with the progress bar, as clicks that waited
// before "OFF" once went out before it was handled; the state remembered is
// then what the chip holds. A second "OFF" or close ends it after the frame
// in flight.
void TForm1::endWhenSent() {
    if (m_ending || !m_bus.player().busy()) {
        QApplication::exit(0);
        return;
    }
    m_ending = true;
}

// The design gives Timer2 a ten-minute tick with a handler that does
// nothing; it is connected so the tick has its handler.
void TForm1::Timer2Timer() {}

// The display's change has an empty handler in the design: the refresh
// writes the display, nothing reacts to it. Connected so the event has its
// handler, as the window's table test checks.
void TForm1::LEDDisplay1Change() {}

// The refresh reads the slider at every tick. The slider moved by hand is a
// tuning of the user's: it ends a scan, as every other tuning does (the
// scan's own tunings move it too, and do not).
void TForm1::ScrollBar1Change() {
    if (m_scanner) {
        m_scanner->tunedElsewhere();
    }
}

// The chip selector's handler does nothing in the design: the refresh reads
// the selector at every tick. Connected so the event has its handler, as the
// window's table test checks.
void TForm1::ScrollBar10Change() {}
