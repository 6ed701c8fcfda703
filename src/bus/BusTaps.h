// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Several observers on the one bus tap: the bus monitor, the trace file and
// whoever else wants to see what went over the lines.
//
// The listeners live on the window's thread. While the frame player plays
// the bus, each operation reaches them there shortly after it went out, so
// they may take their time; the transmission ends once the player has
// played every queued frame. Where frames are played at once on the
// calling thread (no player: tools, tests), a listener hears each operation
// in the middle of the frame and must only store it, and the transmission
// ends once the event loop is idle again (a zero-timer started by the first
// operation of a burst). Either way each listener then hears that the
// transmission ended and does its slow work: drawing, writing a file.
//
// The hub is the only way to watch the bus: every frame's operations are
// handed to it while anyone listens, so every listener (monitor, trace, a
// test's recorder) sees the same operations.

#include "bus/Port.h"

#include <cstdint>

class BusListener {
  public:
    virtual ~BusListener() = default;
    // One operation. Where frames are played at once: store, nothing more.
    virtual void busEvent(const BusEvent &event) = 0;
    // The bus is idle again: every queued frame has been played.
    virtual void transmissionEnded() {}
    // While the frame player plays: operations have come in and more are
    // to come. A listener may show what it has so far.
    virtual void transmissionGoesOn() {}
};

namespace BusTaps {

inline constexpr int MaxListeners = 8;

// False when MaxListeners are already there.
bool addListener(BusListener *listener);
void removeListener(BusListener *listener);
int listenerCount();

// Ends the current burst now instead of at the zero-timer (shutdown, tests).
void endTransmissionNow();

// While held open (by the frame player, for as long as it is busy) the
// zero-timer does not end the burst: endTransmissionNow does.
void holdBurstOpen(bool held);

// Hands one operation to every listener.
void dispatch(const BusEvent &event);

// Tells every listener that the transmission goes on (transmissionGoesOn).
void goesOn();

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
