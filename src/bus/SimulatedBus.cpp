// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/SimulatedBus.h"

#include "bus/SerialLines.h"

#include <QStringList>

// Any mode will do: there is no line to set up.
bool SimulatedBus::open(const QString & /*mode*/) {
    return true;
}

bool SimulatedBus::readInputs(ModemInputs *inputs) {
    if (!m_carrier) {
        return false;
    }
    const bool carrier = m_carrier();
    inputs->cts = carrier;
    inputs->dsr = carrier;
    inputs->dcd = carrier;
    inputs->ri = carrier;
    return true;
}

BusRecorder::BusRecorder(BusTaps &taps, EventHook onEvent)
    : m_taps(taps), m_onEvent(std::move(onEvent)) {
    m_events.reserve(4096);
    if (!m_taps.addListener(this)) {
        // A recorder that hears nothing would make a test pass on no frame.
        qFatal("BusRecorder: the bus has %d listeners already", BusTaps::MaxListeners);
    }
}

BusRecorder::~BusRecorder() {
    m_taps.removeListener(this);
}

void BusRecorder::busEvent(const BusEvent &event) {
    m_events.push_back(event);
    if (m_onEvent) {
        m_onEvent(event);
    }
}

QString BusRecorder::compact() const {
    QStringList parts;
    parts.reserve(qsizetype(m_events.size()));
    for (const BusEvent &e : m_events) {
        if (e.kind == BusEvent::Write) {
            parts << QStringLiteral("%1:%2").arg(e.port).arg(e.value);
        } else {
            parts << QStringLiteral("w%1").arg(e.ms);
        }
    }
    return parts.join(QLatin1Char(' '));
}
