// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The busy cursor while the window cannot answer. A transmission holds the
// window's thread for its whole length (a SendTuning at the 20 ms clock for
// seconds, a list load 50 ms a line): the cursor turns busy at the first
// wait of a handler, before that wait starts, and comes back when the
// handler has returned to the event loop, also when it ended in an error.

#include "bus/BusTaps.h"

class BusyCursor final : public BusListener {
  public:
    BusyCursor(); // joins the bus
    ~BusyCursor() override;
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void busEvent(const BusEvent &event) override;
    void transmissionEnded() override;

  private:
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
