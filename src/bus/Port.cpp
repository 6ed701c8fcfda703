// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/Port.h"

#include "bus/BusFrame.h"
#include "bus/FramePlayer.h"
#include "bus/MonotonicClock.h"
#include "bus/SimulatedBus.h"

#include <algorithm>

namespace {

struct Bus {
    std::unique_ptr<BusDriver> driver = std::make_unique<SimulatedBus>();
    std::unique_ptr<BusClock> clock = std::make_unique<RealClock>();
};

Bus &bus() {
    static Bus instance;
    return instance;
}

// A bare OUTPORT or DELAY outside a build: a frame of its own.
void sendLoose(const BusEvent &step) {
    BusFrame frame;
    frame.loose = true;
    frame.steps.push_back(step);
    SendFrame(std::move(frame));
}

} // namespace

void RunOnBus(const std::function<void()> &work) {
    if (FramePlayer *player = FramePlayer::current()) {
        player->runOnBus(work);
        return;
    }
    work();
}

void InstallBus(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock) {
    // The old driver goes where it lived: its device is closed on its thread.
    RunOnBus([&] {
        bus().driver = std::move(driver);
        bus().clock = std::move(clock);
    });
}

BusDriver &CurrentBusDriver() {
    return *bus().driver;
}
BusClock &CurrentBusClock() {
    return *bus().clock;
}

int OPENCOM(const char *mode) {
    bool opened = false;
    RunOnBus([&] { opened = bus().driver->open(QString::fromLatin1(mode)); });
    return opened ? 1 : 0;
}

void OUTPORT(std::uint16_t port, int value) {
    const auto v = static_cast<std::uint8_t>(value & 0xFF);
    BusFrame *frame = FrameBeingBuilt();
    const std::int64_t due = frame ? frame->nominalNs() : 0;
    const BusEvent step{BusEvent::Write, port, v, 0, due};
    if (frame) {
        frame->steps.push_back(step);
        return;
    }
    sendLoose(step);
}

void DELAY(int ms, WaitKind kind) {
    BusFrame *frame = FrameBeingBuilt();
    const std::int64_t due = frame ? frame->nominalNs() : 0;
    const BusEvent step{BusEvent::Wait, 0, 0, ms, due, kind};
    if (frame) {
        frame->steps.push_back(step);
        return;
    }
    sendLoose(step);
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

RealClock::RealClock() {
    TightenThreadTimers();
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
