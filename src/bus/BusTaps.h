// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Several observers on the one bus tap: the bus monitor, the trace file and
// whoever else wants to see what went over the lines.
//
// A listener gets every operation while a frame runs and must only store it
// (a frame's timing must not change because someone watches). Once the event
// loop is idle again (a zero-timer started by the first operation of a
// burst) each listener hears that the transmission ended and does its slow
// work then: drawing, writing a file.
//
// The hub is the only way to watch the bus: OUTPORT and DELAY hand it each
// operation while anyone listens, so every listener (monitor, trace, busy
// cursor, a test's recorder) sees the same operations at once.

#include "bus/Port.h"

#include <cstdint>

class BusListener {
  public:
    virtual ~BusListener() = default;
    // Inside a frame: store, nothing more.
    virtual void busEvent(const BusEvent &event) = 0;
    // After the handler that sent has returned.
    virtual void transmissionEnded() {}
};

namespace BusTaps {

inline constexpr int MaxListeners = 8;

// False when MaxListeners are already there.
bool addListener(BusListener *listener);
void removeListener(BusListener *listener);
int listenerCount();

// Ends the current burst now instead of at the zero-timer (shutdown, tests).
void endTransmissionNow();

// For OUTPORT and DELAY: hands one operation to every listener.
void dispatch(const BusEvent &event);

} // namespace BusTaps

// The three line levels as the program last wrote them.
struct LineLevels {
    bool data = false;
    bool clb = false;
    bool dlen = false;

    bool operator==(const LineLevels &) const = default;
    // Applies one write; false when no line changed (other ports, same levels).
    bool apply(const BusEvent &event);
};
