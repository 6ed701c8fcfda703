// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Several observers on the one bus: the bus monitor, the trace file, the
// busy cursor, the model of what each chip holds, and whoever else wants to
// see what went over the lines. Each bus has one hub (Bus.h).
//
// The listeners live on the thread that owns the bus. Each operation
// reaches them there shortly after the frame player put it on the lines, so
// they may take their time; the transmission ends once the player has
// played every queued frame, and each listener then hears so and does its
// slow work: drawing, writing a file.
//
// The hub is the only way to watch the bus: every frame's operations are
// handed to it, so every listener sees the same operations.

#include "bus/LineLevels.h"
#include "bus/Port.h"

#include <array>
#include <cstdint>

class BusListener {
  public:
    virtual ~BusListener() = default;
    virtual void busEvent(const BusEvent &event) = 0;
    // The bus is idle again: every queued frame has been played.
    virtual void transmissionEnded() {}
    // Operations have come in and more are to come. A listener may show
    // what it has so far.
    virtual void transmissionGoesOn() {}
};

class BusTaps {
  public:
    static constexpr int MaxListeners = 8;

    // False when MaxListeners are already there.
    bool addListener(BusListener *listener);
    void removeListener(BusListener *listener);
    int listenerCount() const { return m_count; }

    // Hands one operation to every listener; the first opens a transmission.
    void dispatch(const BusEvent &event);
    // Tells every listener that the transmission goes on.
    void goesOn();
    // Ends the transmission: every listener hears it, once.
    void endTransmission();

  private:
    template <typename Call> void tellEach(Call call);

    std::array<BusListener *, MaxListeners> m_listeners{};
    int m_count = 0;
    bool m_inTransmission = false;
};
