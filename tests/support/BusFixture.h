// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A bus on a simulated port and a virtual clock, as the program builds its
// own: its frames play on the frame player's thread. The fixture records
// every operation and gives each test a fresh tuner state.

#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "tuner/TunerState.h"

#include <QTest>

#include <functional>
#include <memory>

// A recorder whose read-outs first wait for the frames sent to be out and
// reported: what a test reads is what went over the lines.
class SettledRecorder {
  public:
    SettledRecorder(Bus &bus, BusRecorder::EventHook onEvent = {})
        : m_bus(bus), m_recorder(bus.taps(), std::move(onEvent)) {}

    const std::vector<BusEvent> &events() {
        settle();
        return m_recorder.events();
    }
    QString compact() {
        settle();
        return m_recorder.compact();
    }
    void clear() {
        settle();
        m_recorder.clear();
    }
    void settle() {
        if (!m_bus.waitForIdle(SettleMs)) {
            qWarning("the bus did not become idle");
        }
    }

    static constexpr int SettleMs = 60000;

  private:
    Bus &m_bus;
    BusRecorder m_recorder;
};

struct BusFixture {
    explicit BusFixture(std::unique_ptr<BusDriver> driver = nullptr,
                        std::unique_ptr<BusClock> clock = nullptr)
        : bus(driver ? std::move(driver) : std::make_unique<SimulatedBus>(),
              clock ? std::move(clock) : std::make_unique<VirtualClock>()),
          recorder(bus) {
        TunerState = TTunerState{};
    }

    // Sends what send sends (OUTPORT, DELAY, the senders) as one frame, and
    // returns once it is out and reported.
    std::uint64_t play(const std::function<void()> &send, bool tuning = false) {
        BusFrame frame = BuildFrame(send);
        frame.tuning = tuning;
        const std::uint64_t id = bus.send(std::move(frame));
        settle();
        return id;
    }
    // Returns once every frame sent is out and reported.
    void settle() { recorder.settle(); }

    // The levels the simulated port holds once every frame sent is out.
    LineLevels lines() {
        settle();
        LineLevels levels;
        bus.runOnBus([&](BusDriver &driver, BusClock &) {
            if (const auto *sim = dynamic_cast<const SimulatedBus *>(&driver)) {
                levels = sim->levels();
            }
        });
        return levels;
    }

    Bus bus;
    SettledRecorder recorder;
};
