#include "bus/SimulatedBus.h"

#include <QStringList>

// Any mode will do: there is no line to set up.
bool SimulatedBus::open(const QString & /*mode*/) {
    return true;
}

BusRecorder::BusRecorder() {
    m_events.reserve(4096);
    SetBusTap([this](const BusEvent &e) { m_events.push_back(e); });
}

BusRecorder::~BusRecorder() {
    SetBusTap(nullptr);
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
