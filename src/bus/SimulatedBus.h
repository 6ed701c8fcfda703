#pragma once
// A bus without hardware: keeps the three line levels and records every
// operation with its time. For users without an adapter and for tests.

#include "bus/Port.h"

#include <vector>

class SimulatedBus final : public BusDriver {
  public:
    bool open(const QString &mode) override;
    void setData(bool high) override { m_data = high; }
    void setClockAndLatch(bool clb, bool dlen) override {
        m_clb = clb;
        m_dlen = dlen;
    }
    QString name() const override { return QStringLiteral("simulated bus"); }

    bool data() const { return m_data; }
    bool clb() const { return m_clb; }
    bool dlen() const { return m_dlen; }

  private:
    bool m_data = false;
    bool m_clb = false;
    bool m_dlen = false;
};

// Records every bus operation through the tap. Tests read events() and
// compare them with the frames they expect.
class BusRecorder {
  public:
    BusRecorder();  // installs itself as the bus tap
    ~BusRecorder(); // removes the tap
    BusRecorder(const BusRecorder &) = delete;
    BusRecorder &operator=(const BusRecorder &) = delete;

    const std::vector<BusEvent> &events() const { return m_events; }
    void clear() { m_events.clear(); }

    // Compact form "764:0 763:0 w1 764:2 ..." of the recorded operations.
    QString compact() const;

  private:
    std::vector<BusEvent> m_events;
};
