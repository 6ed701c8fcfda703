// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The deadline clock on virtual time, with one stall: the wait numbered
// stallAt (from 0) wakes up stallNs late, as when the scheduler lets the
// program wait. Writes take no time.

#include "bus/Port.h"

#include <algorithm>

class StallClock final : public DeadlineClock {
  public:
    StallClock(int stallAt, std::int64_t stallNs) : m_stallAt(stallAt), m_stallNs(stallNs) {}

    int waits() const { return m_waits; }

  protected:
    std::int64_t timeNs() const override { return m_nowNs; }
    void waitUntil(std::int64_t untilNs) override {
        m_nowNs = std::max(m_nowNs, untilNs);
        if (m_waits++ == m_stallAt) {
            m_nowNs += m_stallNs;
        }
    }

  private:
    int m_stallAt;
    std::int64_t m_stallNs;
    int m_waits = 0;
    std::int64_t m_nowNs = 1000000000; // not 0, which the deadline chain reads as "none yet"
};
