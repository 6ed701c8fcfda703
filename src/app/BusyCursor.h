// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The busy cursor while frames go out. A transmission lasts seconds at the
// 20 ms clock (a list load 50 ms a line): the cursor turns busy at its first
// wait and comes back once the bus is idle again, when the frame player has
// played every queued frame (or, where frames are played at once, when the
// handler that sent has returned to the event loop, also after an error).

#include "bus/BusTaps.h"

class BusyCursor final : public BusListener {
  public:
    explicit BusyCursor(BusTaps &taps); // joins the bus
    ~BusyCursor() override;
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void busEvent(const BusEvent &event) override;
    void transmissionEnded() override;

  private:
    BusTaps &m_taps;
    bool m_shown = false;
};

// The same cursor for a handler that blocks without waiting on the bus
// (printing), for the life of the object.
class WaitCursorScope {
  public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
};
