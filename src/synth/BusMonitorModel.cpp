/*
 * Gathers bus events into a pending transmission and, once told that it has ended, makes it the
 * last one and derives its samples and warnings. During a transmission busEvent only stores or
 * counts, and the rebuilding waits for transmissionEnded. The changed callback runs last, when the
 * new data is complete.
 */
#include "synth/BusMonitorModel.h"

BusMonitorModel::BusMonitorModel() {
    m_pending.reserve(Capacity);
    m_last.reserve(Capacity);
}

BusMonitorModel::~BusMonitorModel() { detach(); }

void BusMonitorModel::attach() { BusTaps::addListener(this); }

void BusMonitorModel::detach() { BusTaps::removeListener(this); }

void BusMonitorModel::busEvent(const BusEvent &event) {
    if (m_pending.empty() && m_pendingDropped == 0) {
        m_pendingStart = m_levels;
    }
    // Applied even to events that are dropped, so the next transmission starts from the right
    // levels.
    m_levels.apply(event);
    if (int(m_pending.size()) < Capacity) {
        m_pending.push_back(event);
    } else {
        ++m_pendingDropped;
    }
}

void BusMonitorModel::transmissionEnded() {
    if (m_pending.empty()) {
        return;
    }
    m_last.swap(m_pending);
    m_pending.clear();
    m_lastStart = m_pendingStart;
    m_dropped = m_pendingDropped;
    m_pendingDropped = 0;
    ++m_count;
    rebuild();
    if (changed) {
        changed();
    }
}

void BusMonitorModel::rebuild() {
    m_samples.clear();
    m_decoded.clear();
    m_warnings.clear();
    // front() needs an event: transmissionEnded returns early when none is pending.
    m_startNs = m_last.front().tNs;
    const BusEvent &tail = m_last.back();
    // A closing wait extends the end: 2 ms issued at 5000000 ns ends at 7000000.
    m_endNs = tail.tNs + (tail.kind == BusEvent::Wait ? std::int64_t(tail.ms) * 1000000 : 0);

    LineLevels levels = m_lastStart;
    m_samples.push_back(Sample{m_startNs, levels});
    for (const BusEvent &e : m_last) {
        if (levels.apply(e)) {
            m_samples.push_back(Sample{e.tNs, levels});
        }
    }
    if (m_dropped > 0) {
        m_warnings << QStringLiteral("The transmission had more than %1 bus operations; the last %2 are not shown.")
                          .arg(Capacity)
                          .arg(m_dropped);
    }
}
