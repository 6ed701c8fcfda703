// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/BusTaps.h"

#include <algorithm>

// Passes bus operations on to a small set of listeners, kept packed in the first m_count slots in
// the order they were added; adding one again keeps its single slot. dispatch opens a
// transmission, while goesOn and endTransmission do nothing unless one is open. LineLevels::apply
// separately tracks the levels that the writes leave on the lines.
bool BusTaps::addListener(BusListener *listener) {
    if (!listener || m_count >= MaxListeners) {
        return false;
    }
    auto *end = m_listeners.begin() + m_count;
    if (std::find(m_listeners.begin(), end, listener) == end) {
        m_listeners[std::size_t(m_count++)] = listener;
    }
    return true;
}

void BusTaps::removeListener(BusListener *listener) {
    auto *end = m_listeners.begin() + m_count;
    auto *it = std::find(m_listeners.begin(), end, listener);
    if (it == end) {
        return;
    }
    // Closes the gap, as lookups search only the first m_count slots: A, B, C without B becomes A,
    // C.
    std::copy(it + 1, end, it);
    --m_count;
    m_listeners[std::size_t(m_count)] = nullptr;
}

// A listener may remove itself, or another, while it is told: each is told
// from a copy, if it is still there.
template <typename Call> void BusTaps::tellEach(Call call) {
    const auto listeners = m_listeners;
    // The count from the start bounds the round, so a listener added meanwhile is first told in
    // the next one.
    const int count = m_count;
    for (int i = 0; i < count; ++i) {
        auto *end = m_listeners.begin() + m_count;
        if (std::find(m_listeners.begin(), end, listeners[std::size_t(i)]) != end) {
            call(listeners[std::size_t(i)]);
        }
    }
}

void BusTaps::dispatch(const BusEvent &event) {
    m_inTransmission = true;
    tellEach([&](BusListener *l) { l->busEvent(event); });
}

void BusTaps::goesOn() {
    if (m_inTransmission) {
        tellEach([](BusListener *l) { l->transmissionGoesOn(); });
    }
}

void BusTaps::endTransmission() {
    if (!m_inTransmission) {
        return;
    }
    // Cleared first, so a listener that calls endTransmission again gets an immediate return.
    m_inTransmission = false;
    tellEach([](BusListener *l) { l->transmissionEnded(); });
}

bool LineLevels::apply(const BusEvent &event) {
    if (event.kind != BusEvent::Write) {
        return false;
    }
    // Kept for the comparison below: a write that repeats the present levels returns false.
    const LineLevels before = *this;
    if (event.port == LinePort) {
        data = (event.value & DataHigh) != 0;
    } else if (event.port == ModemPort) {
        clb = (event.value & ClbHigh) != 0;
        dlen = (event.value & DlenHigh) != 0;
    }
    return !(before == *this);
}
