// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A bus without hardware: keeps the three line levels and records every
// operation with its time. For users without an adapter and for tests.

#include "bus/BusTaps.h"
#include "bus/Port.h"

#include <functional>
#include <vector>

class SimulatedBus final : public BusDriver {
  public:
    // Whether the simulated receiver hears a station now. Asked from the
    // window's thread, where the scan and the refresh read the carrier line.
    using CarrierSense = std::function<bool()>;

    SimulatedBus() = default;
    // With a receiver whose carrier output reaches every input (DCD, CTS,
    // DSR, RI), asserted while it hears a station; without one the bus has
    // no inputs to read.
    explicit SimulatedBus(CarrierSense carrier) : m_carrier(std::move(carrier)) {}

    bool open(const QString &mode) override;
    LineCall setData(bool high) override {
        m_levels.data = high;
        return LineCall::Done;
    }
    LineCall setClockAndLatch(bool clb, bool dlen) override {
        m_levels.clb = clb;
        m_levels.dlen = dlen;
        return LineCall::Done;
    }
    QString name() const override { return QStringLiteral("simulated bus"); }
    bool readInputs(ModemInputs *inputs) override;

    // The levels last set, on the player's thread.
    const LineLevels &levels() const { return m_levels; }

  private:
    CarrierSense m_carrier;
    LineLevels m_levels;
};

// Records every bus operation as one of the bus's listeners (BusTaps.h), for
// as long as it lives, beside whatever else listens. Tests read events() and
// compare them with the frames they expect.
class BusRecorder final : public BusListener {
  public:
    // Runs at each operation once it is recorded: to act in the middle of a
    // frame (pull an adapter, look at the window), or to note something
    // beside each operation.
    using EventHook = std::function<void(const BusEvent &)>;

    explicit BusRecorder(BusTaps &taps, EventHook onEvent = {}); // joins the bus
    ~BusRecorder() override;                                     // leaves it
    BusRecorder(const BusRecorder &) = delete;
    BusRecorder &operator=(const BusRecorder &) = delete;

    void busEvent(const BusEvent &event) override;

    const std::vector<BusEvent> &events() const { return m_events; }
    void clear() { m_events.clear(); }

    // Compact form "764:0 763:0 w1 764:2 ..." of the recorded operations.
    QString compact() const;

  private:
    BusTaps &m_taps;
    std::vector<BusEvent> m_events;
    EventHook m_onEvent;
};
