// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/BusTaps.h"

#include "core/HandlerEntry.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

struct Hub {
    std::array<BusListener *, BusTaps::MaxListeners> listeners{};
    int count = 0;
    bool inBurst = false;
    bool heldOpen = false;  // the frame player ends the burst
    QTimer *idle = nullptr; // zero-timer: fires once the handler has returned
};

Hub &hub() {
    static Hub instance;
    return instance;
}

} // namespace

namespace BusTaps {

bool addListener(BusListener *listener) {
    Hub &h = hub();
    if (!listener || h.count >= MaxListeners) {
        return false;
    }
    if (std::find(h.listeners.begin(), h.listeners.begin() + h.count, listener) ==
        h.listeners.begin() + h.count) {
        h.listeners[h.count++] = listener;
    }
    if (!h.idle) {
        h.idle = new QTimer;
        h.idle->setSingleShot(true);
        h.idle->setInterval(0);
        QObject::connect(h.idle, &QTimer::timeout, HandlerSlot(&endTransmissionNow));
    }
    return true;
}

void removeListener(BusListener *listener) {
    Hub &h = hub();
    auto *end = h.listeners.begin() + h.count;
    auto *it = std::find(h.listeners.begin(), end, listener);
    if (it == end) {
        return;
    }
    std::copy(it + 1, end, it);
    --h.count;
    h.listeners[h.count] = nullptr;
    if (h.count == 0) {
        delete h.idle;
        h.idle = nullptr;
        h.inBurst = false;
    }
}

int listenerCount() {
    return hub().count;
}

void endTransmissionNow() {
    Hub &h = hub();
    if (h.idle) {
        h.idle->stop();
    }
    if (!h.inBurst) {
        return;
    }
    h.inBurst = false;
    // A listener may remove itself while it is told; work on a copy.
    const auto listeners = h.listeners;
    const int count = h.count;
    for (int i = 0; i < count; ++i) {
        auto *end = h.listeners.begin() + h.count;
        if (std::find(h.listeners.begin(), end, listeners[i]) != end) {
            listeners[i]->transmissionEnded();
        }
    }
}

void holdBurstOpen(bool held) {
    hub().heldOpen = held;
}

void dispatch(const BusEvent &event) {
    Hub &h = hub();
    if (!h.inBurst) {
        h.inBurst = true;
        // Without an event loop (a benchmark's plain main) nothing would fire
        // the timer: endTransmissionNow ends the burst there.
        if (h.idle && !h.heldOpen && QAbstractEventDispatcher::instance()) {
            h.idle->start();
        }
    }
    for (int i = 0; i < h.count; ++i) {
        h.listeners[i]->busEvent(event);
    }
}

void goesOn() {
    Hub &h = hub();
    if (!h.inBurst) {
        return;
    }
    const auto listeners = h.listeners;
    const int count = h.count;
    for (int i = 0; i < count; ++i) {
        auto *end = h.listeners.begin() + h.count;
        if (std::find(h.listeners.begin(), end, listeners[i]) != end) {
            listeners[i]->transmissionGoesOn();
        }
    }
}

} // namespace BusTaps

bool LineLevels::apply(const BusEvent &event) {
    if (event.kind != BusEvent::Write) {
        return false;
    }
    const LineLevels before = *this;
    if (event.port == LinePort) {
        data = (event.value & DataHigh) != 0;
    } else if (event.port == ModemPort) {
        clb = (event.value & ClbHigh) != 0;
        dlen = (event.value & DlenHigh) != 0;
    }
    return !(before == *this);
}
