// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/Port.h"

#include "bus/BusFrame.h"
#include "bus/MonotonicClock.h"

#include <algorithm>

namespace {

// A step outside a build has no frame and no bus to go to: a program error.
void strayStep(const char *what) {
    qWarning("%s outside a frame being built reaches no bus", what);
}

} // namespace

void OUTPORT(std::uint16_t port, int value) {
    const auto v = static_cast<std::uint8_t>(value & 0xFF);
    BusFrame *frame = FrameBeingBuilt();
    const std::int64_t due = frame ? frame->nominalNs() : 0;
    const BusEvent step{BusEvent::Write, port, v, 0, due};
    if (!frame) {
        strayStep("OUTPORT");
        return;
    }
    frame->steps.push_back(step);
}

void DELAY(int ms, WaitKind kind) {
    BusFrame *frame = FrameBeingBuilt();
    const std::int64_t due = frame ? frame->nominalNs() : 0;
    const BusEvent step{BusEvent::Wait, 0, 0, ms, due, kind};
    if (!frame) {
        strayStep("DELAY");
        return;
    }
    frame->steps.push_back(step);
}

void DeadlineClock::writeStarts() {
    const std::int64_t now = timeNs();
    if (m_anchorNs != 0 && !m_newChain) {
        return; // the chain already starts at an earlier write of this frame
    }
    if (m_newChain || chainBroken(m_deadlineNs, now, false)) {
        m_anchorNs = now;
        m_newChain = false;
    }
}

void DeadlineClock::delay(int ms, WaitKind kind) {
    if (ms <= 0) {
        return;
    }
    const std::int64_t now = timeNs();
    const std::int64_t stepNs = std::int64_t(ms) * 1000000;
    m_deadlineNs = nextDeadline(m_deadlineNs, now, stepNs, m_newChain, m_anchorNs);
    m_anchorNs = 0;
    m_newChain = false;
    waitUntil(std::max(m_deadlineNs, now + shortestWaitNs(stepNs, kind)));
}

std::int64_t RealClock::timeNs() const {
    return MonotonicNs();
}

void RealClock::waitUntil(std::int64_t untilNs) {
    if (untilNs - MonotonicNs() > SpinBelowNs) {
        SleepUntilNs(untilNs - SpinBelowNs / 2);
    }
    // The last stretch is spun: a timer wake-up costs tens of microseconds,
    // more than the error allowed on a 1 ms wait.
    while (MonotonicNs() < untilNs) {
    }
}

bool DeadlineClock::chainBroken(std::int64_t lastDeadlineNs, std::int64_t nowNs, bool newChain) {
    return lastDeadlineNs == 0 || newChain || nowNs - lastDeadlineNs > ChainBreakNs;
}

std::int64_t DeadlineClock::nextDeadline(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                         std::int64_t stepNs, bool newChain,
                                         std::int64_t anchorNs) {
    if (anchorNs != 0 && nowNs - anchorNs <= ChainBreakNs) {
        return anchorNs + stepNs;
    }
    if (chainBroken(lastDeadlineNs, nowNs, newChain)) {
        return nowNs + stepNs;
    }
    return lastDeadlineNs + stepNs;
}
