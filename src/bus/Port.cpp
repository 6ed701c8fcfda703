// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/Port.h"

#include "bus/BusTaps.h"
#include "bus/SimulatedBus.h"
#include "core/HandlerEntry.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>

#include <algorithm>

#include <cerrno>
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
#else
#include <time.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

// Tells a DeadlineClock when the event loop went idle: a wait after that starts
// a new chain of deadlines.
struct DeadlineClockWatch {
    QPointer<QAbstractEventDispatcher> dispatcher;
    QMetaObject::Connection connection;
};

namespace {

struct Bus {
    std::unique_ptr<BusDriver> driver = std::make_unique<SimulatedBus>();
    std::unique_ptr<BusClock> clock = std::make_unique<RealClock>();
    std::vector<BusEvent> *capture = nullptr; // CaptureBusOperations is running
    std::int64_t captureNowNs = 0;
};

Bus &bus() {
    static Bus instance;
    return instance;
}

std::int64_t monotonicNs() {
#ifdef Q_OS_WIN
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return std::int64_t(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const std::int64_t ticks = c.QuadPart;
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
#else
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#endif
}

// Sleeps until an absolute point of the monotonic clock, without processing
// any event meanwhile.
void sleepUntil(std::int64_t deadlineNs) {
#ifdef Q_OS_WIN
    // A high-resolution waitable timer: Sleep() would round up to the 15.6 ms
    // system tick. The timer takes a relative time in 100 ns units.
    // Windows before 10 1803 knows no high-resolution timer: an ordinary one
    // then, as good as the system's timer period.
    static HANDLE timer = [] {
        HANDLE h = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
        return h ? h : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    const std::int64_t remaining = deadlineNs - monotonicNs();
    if (remaining <= 0) {
        return;
    }
    if (!timer) {
        Sleep(DWORD((remaining + 999999) / 1000000));
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -((remaining + 99) / 100);
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
    }
#else
    timespec ts{};
    ts.tv_sec = deadlineNs / 1000000000;
    ts.tv_nsec = deadlineNs % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
#endif
}

} // namespace

void InstallBus(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock) {
    bus().driver = std::move(driver);
    bus().clock = std::move(clock);
}

BusDriver &CurrentBusDriver() {
    return *bus().driver;
}
BusClock &CurrentBusClock() {
    return *bus().clock;
}

int OPENCOM(const char *mode) {
    return bus().driver->open(QString::fromLatin1(mode)) ? 1 : 0;
}

void OUTPORT(std::uint16_t port, int value) {
    Bus &b = bus();
    const auto v = static_cast<std::uint8_t>(value & 0xFF);
    if (b.capture) {
        b.capture->push_back(BusEvent{BusEvent::Write, port, v, 0, b.captureNowNs});
        return;
    }
    if (BusTaps::listenerCount() > 0) {
        BusTaps::dispatch(BusEvent{BusEvent::Write, port, v, 0, b.clock->nowNs()});
    }
    b.clock->writeStarts();
    if (port == LinePort) {
        b.driver->setData((v & DataHigh) != 0);
    } else if (port == ModemPort) {
        b.driver->setClockAndLatch((v & ClbHigh) != 0, (v & DlenHigh) != 0);
    }
}

void DELAY(int ms, WaitKind kind) {
    Bus &b = bus();
    if (b.capture) {
        b.capture->push_back(BusEvent{BusEvent::Wait, 0, 0, ms, b.captureNowNs, kind});
        b.captureNowNs += std::int64_t(std::max(ms, 0)) * 1000000;
        return;
    }
    if (BusTaps::listenerCount() > 0) {
        BusTaps::dispatch(BusEvent{BusEvent::Wait, 0, 0, ms, b.clock->nowNs(), kind});
    }
    b.clock->delay(ms, kind);
}

std::vector<BusEvent> CaptureBusOperations(const std::function<void()> &send) {
    Bus &b = bus();
    std::vector<BusEvent> events;
    std::vector<BusEvent> *outer = b.capture;
    const std::int64_t outerNow = b.captureNowNs;
    b.capture = &events;
    b.captureNowNs = 0;
    struct Restore {
        Bus &b;
        std::vector<BusEvent> *outer;
        std::int64_t outerNow;
        ~Restore() {
            b.capture = outer;
            b.captureNowNs = outerNow;
        }
    } restore{b, outer, outerNow};
    send();
    return events;
}

DeadlineClock::DeadlineClock() : m_watch(std::make_unique<DeadlineClockWatch>()) {}

DeadlineClock::~DeadlineClock() {
    QObject::disconnect(m_watch->connection);
}

void DeadlineClock::watchEventLoop() {
    QAbstractEventDispatcher *dispatcher =
        QAbstractEventDispatcher::instance(QThread::currentThread());
    if (dispatcher == m_watch->dispatcher) {
        return;
    }
    QObject::disconnect(m_watch->connection);
    m_watch->dispatcher = dispatcher;
    if (dispatcher) {
        m_watch->connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                               HandlerSlot([this] { m_loopWentIdle = true; }));
    }
}

void DeadlineClock::writeStarts() {
    watchEventLoop();
    if (m_anchorNs != 0 && !m_loopWentIdle) {
        return; // the chain already starts at an earlier write of this handler
    }
    // Writes without a wait (setting lines by hand) may leave an anchor
    // behind; after the loop went idle the next write starts afresh.
    const std::int64_t now = timeNs();
    if (m_loopWentIdle || chainBroken(m_deadlineNs, now, false)) {
        m_anchorNs = now;
        m_loopWentIdle = false;
    }
}

void DeadlineClock::delay(int ms, WaitKind kind) {
    if (ms <= 0) {
        return;
    }
    watchEventLoop();
    const std::int64_t now = timeNs();
    const std::int64_t stepNs = std::int64_t(ms) * 1000000;
    m_deadlineNs = nextDeadline(m_deadlineNs, now, stepNs, m_loopWentIdle, m_anchorNs);
    m_anchorNs = 0;
    m_loopWentIdle = false;
    // Lateness left after a recovery wait is made up by the plain waits of
    // the next word.
    const std::int64_t hold =
        kind == WaitKind::Recovery ? std::min(stepNs, RecoveryHoldNs) : MinHoldNs;
    waitUntil(std::max(m_deadlineNs, now + hold));
}

RealClock::RealClock() {
#ifdef Q_OS_LINUX
    // The default 50 us timer slack of the thread would add to every 1 ms
    // bus wait.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

std::int64_t RealClock::timeNs() const {
    return monotonicNs();
}

void RealClock::waitUntil(std::int64_t untilNs) {
    if (untilNs - monotonicNs() > SpinBelowNs) {
        sleepUntil(untilNs);
    }
    // The last stretch, or a short hold while catching up, is spun: a timer
    // wake-up costs tens of microseconds, more than such a wait itself.
    while (monotonicNs() < untilNs) {
    }
}

bool DeadlineClock::chainBroken(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                bool loopWentIdle) {
    return lastDeadlineNs == 0 || loopWentIdle || nowNs - lastDeadlineNs > ChainBreakNs;
}

std::int64_t DeadlineClock::nextDeadline(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                         std::int64_t stepNs, bool loopWentIdle,
                                         std::int64_t anchorNs) {
    if (anchorNs != 0 && nowNs - anchorNs <= ChainBreakNs) {
        return anchorNs + stepNs;
    }
    if (chainBroken(lastDeadlineNs, nowNs, loopWentIdle)) {
        return nowNs + stepNs;
    }
    return lastDeadlineNs + stepNs;
}
