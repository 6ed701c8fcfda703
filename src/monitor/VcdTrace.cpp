// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/VcdTrace.h"

#include "bus/SerialDriver.h"
#include "core/HandlerEntry.h"
#include "monitor/TraceFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>

#include <memory>

namespace {

// One-character identifiers of the three signals in the dump.
constexpr char DataId = 'd';
constexpr char ClbId = 'c';
constexpr char DlenId = 'l';

void appendLevel(QByteArray &out, bool level, char id) {
    out += level ? '1' : '0';
    out += id;
    out += '\n';
}

} // namespace

VcdTrace::VcdTrace() {
    m_pending.reserve(Capacity);
}

VcdTrace::~VcdTrace() {
    close();
}

bool VcdTrace::open(BusTaps &taps, const QString &path, const LineLevels &start, QString *error) {
    close();
    const auto refuse = [&](const QString &reason) {
        if (error) {
            *error = QStringLiteral("Cannot write the trace file %1: %2").arg(path, reason);
        }
        if (m_file.isOpen()) {
            m_file.close();
        }
        return false;
    };
    if (const QString reason = OpenForTrace(m_file, path); !reason.isEmpty()) {
        return refuse(reason);
    }
    m_path = path;
    m_size = 0;
    m_levels = start;
    m_written = start;
    m_started = false;
    m_startNs = 0;
    m_endNs = 0;
    m_lastUs = 0;
    m_pending.clear();
    m_error.clear();

    QByteArray head;
    head += "$date " + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + " $end\n";
    head += "$version plltuner bus trace $end\n";
    head += "$comment DATA = TxD (break), CLB = DTR, DLEN = RTS $end\n";
    head += "$timescale 1 us $end\n";
    head += "$scope module bus $end\n";
    head += "$var wire 1 d DATA $end\n";
    head += "$var wire 1 c CLB $end\n";
    head += "$var wire 1 l DLEN $end\n";
    head += "$upscope $end\n";
    head += "$enddefinitions $end\n";
    head += "#0\n$dumpvars\n";
    appendLevel(head, start.data, DataId);
    appendLevel(head, start.clb, ClbId);
    appendLevel(head, start.dlen, DlenId);
    head += "$end\n";
    if (const QString reason = writeWhole(head); !reason.isEmpty()) {
        return refuse(reason);
    }
    if (!taps.addListener(this)) {
        return refuse(QStringLiteral("the bus has too many listeners"));
    }
    m_taps = &taps;
    return true;
}

void VcdTrace::close() {
    if (m_taps) {
        m_taps->removeListener(this);
        m_taps = nullptr;
    }
    if (m_file.isOpen()) {
        writePending(true);
    }
    if (m_file.isOpen()) {
        m_file.close();
    }
}

void VcdTrace::busEvent(const BusEvent &event) {
    if (!m_started) {
        // The levels at open stand at #0; the first operation follows them.
        constexpr std::int64_t BeforeFirstNs = 1000;
        m_startNs = event.tNs - BeforeFirstNs;
        m_started = true;
    }
    const std::int64_t endNs =
        event.tNs + (event.kind == BusEvent::Wait ? std::int64_t(event.ms) * 1000000 : 0);
    m_endNs = std::max(m_endNs, endNs);
    if (!m_levels.apply(event)) {
        return;
    }
    if (int(m_pending.size()) == Capacity) {
        writePending(false); // only a burst of more than Capacity changes gets here
    }
    m_pending.push_back(Change{event.tNs, m_levels});
}

void VcdTrace::transmissionEnded() {
    writePending(true);
}

void VcdTrace::writePending(bool markEnd) {
    if (m_pending.empty() || !m_file.isOpen()) {
        m_pending.clear();
        return;
    }
    QByteArray out;
    out.reserve(qsizetype(m_pending.size()) * 12);
    for (const Change &c : m_pending) {
        // Round to the microsecond; never step back (a clock that was
        // replaced, or times before the dump began, stay at the last stamp).
        std::int64_t us = (c.tNs - m_startNs + 500) / 1000;
        if (us < m_lastUs) {
            us = m_lastUs;
        }
        if (us != m_lastUs) {
            out += '#' + QByteArray::number(qlonglong(us)) + '\n';
            m_lastUs = us;
        }
        if (c.levels.data != m_written.data) {
            appendLevel(out, c.levels.data, DataId);
        }
        if (c.levels.clb != m_written.clb) {
            appendLevel(out, c.levels.clb, ClbId);
        }
        if (c.levels.dlen != m_written.dlen) {
            appendLevel(out, c.levels.dlen, DlenId);
        }
        m_written = c.levels;
    }
    // Readers (sigrok, PulseView) hold a level only up to the next timestamp
    // and drop the changes of the last one: without this stamp a frame's
    // final change, the LM7001's CE fall that latches its word, would be lost.
    if (markEnd) {
        const std::int64_t endUs = (m_endNs - m_startNs + 500) / 1000;
        if (endUs > m_lastUs) {
            out += '#' + QByteArray::number(qlonglong(endUs)) + '\n';
            m_lastUs = endUs;
        }
    }
    m_pending.clear();
    if (const QString reason = writeWhole(out); !reason.isEmpty()) {
        // Said once; the file ends where it was whole and the program goes
        // on without the trace. Changes written after a gap would show the
        // lines wrong, so nothing more is written.
        m_error = reason;
        if (m_taps) {
            m_taps->removeListener(this);
            m_taps = nullptr;
        }
        m_file.close();
        EmitSerialWarning(QStringLiteral("Cannot write the trace file %1: %2. The trace stops "
                                         "here: the file holds the bus up to the last change "
                                         "written whole.")
                              .arg(m_path, reason));
    }
}

std::unique_ptr<VcdTrace> StartBusTrace(BusTaps &taps, const QString &path, QString *error) {
    auto trace = std::make_unique<VcdTrace>();
    if (!trace->open(taps, path, LineLevels{}, error)) {
        return nullptr;
    }
    return trace;
}
