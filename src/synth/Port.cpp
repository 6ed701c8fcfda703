#include "synth/Port.h"

#include "synth/SimulatedBus.h"

#include <time.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

struct Bus {
    std::unique_ptr<BusDriver> driver = std::make_unique<SimulatedBus>();
    std::unique_ptr<BusClock> clock = std::make_unique<RealClock>();
    BusTap tap;
};

Bus &bus() {
    static Bus instance;
    return instance;
}

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

void InstallBus(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock) {
    bus().driver = std::move(driver);
    bus().clock = std::move(clock);
}

BusDriver &CurrentBusDriver() { return *bus().driver; }
BusClock &CurrentBusClock() { return *bus().clock; }

void SetBusTap(BusTap tap) { bus().tap = std::move(tap); }

int OPENCOM(const char *mode) {
    return bus().driver->open(QString::fromLatin1(mode)) ? 1 : 0;
}

void OUTPORT(std::uint16_t port, int value) {
    Bus &b = bus();
    const auto v = static_cast<std::uint8_t>(value & 0xFF);
    if (b.tap) {
        b.tap(BusEvent{BusEvent::Write, port, v, 0, b.clock->nowNs()});
    }
    if (port == LinePort) {
        b.driver->setData((v & 0x40) != 0);
    } else if (port == ModemPort) {
        b.driver->setClockAndLatch((v & 0x01) != 0, (v & 0x02) != 0);
    }
}

void DELAY(int ms) {
    Bus &b = bus();
    if (b.tap) {
        b.tap(BusEvent{BusEvent::Wait, 0, 0, ms, b.clock->nowNs()});
    }
    b.clock->delay(ms);
}

RealClock::RealClock() {
#ifdef __linux__
    // The default 50 us timer slack would add to every 1 ms bus wait.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

std::int64_t RealClock::nowNs() const { return monotonicNs(); }

void RealClock::delay(int ms) {
    if (ms <= 0) {
        return;
    }
    const std::int64_t now = monotonicNs();
    const std::int64_t step = std::int64_t(ms) * 1000000;
    // Waits that follow one another chain on the previous deadline, so a
    // late write is made up by a shorter wait. After an idle gap (more than
    // one wait's length past the last deadline) the chain starts anew.
    if (m_deadlineNs == 0 || now - m_deadlineNs > step) {
        m_deadlineNs = now;
    }
    m_deadlineNs += step;
    timespec ts{};
    ts.tv_sec = m_deadlineNs / 1000000000;
    ts.tv_nsec = m_deadlineNs % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
