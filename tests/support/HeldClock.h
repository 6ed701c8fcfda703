// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Virtual time for the frame player's thread that stops at a wait until the
// test lets it go on: so a test can act while a frame is surely under way.

#include "bus/Port.h"

#include <condition_variable>
#include <mutex>

class HeldClock final : public BusClock {
  public:
    // Waits from the holdAt-th (counted from 0) on are held until release().
    explicit HeldClock(int holdAt = 0) : m_holdAt(holdAt) {}

    void delay(int ms, WaitKind) override {
        std::unique_lock lock(m_mutex);
        if (m_waits++ >= m_holdAt) {
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        }
        if (ms > 0) {
            m_nowNs += std::int64_t(ms) * 1000000;
        }
    }
    std::int64_t nowNs() const override {
        const std::lock_guard lock(m_mutex);
        return m_nowNs;
    }

    // Returns once a wait is held.
    void waitUntilHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holdAt;
    int m_waits = 0;
    bool m_held = false;
    bool m_released = false;
    std::int64_t m_nowNs = 1000000000;
};
