// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Port menu: the system's serial ports, read afresh each time the menu
// opens, and the simulated bus, with the one in use checked, or a checked
// "No port in use" while there is none (com1 is the console). A choice
// switches the bus at once: the menu's handler runs between transmissions,
// never inside one. The new port is opened, which drives its lines low, and
// remembered for the next start, with the wiring remembered for it. Below
// them "Wiring…" and "Check adapter…" act on the serial port in use; the
// last entry, "Bus monitor", opens the bus monitor or brings it back when
// its close box hid it.

#include "bus/PortChoice.h"

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class Bus;

// Puts the menu into the bar before `before` (the help menu).
QMenu *CreatePortMenu(Bus &bus, QMenuBar *bar, QAction *before);

// The bus on the chosen port, opened and remembered.
void SwitchPort(Bus &bus, const PortChoice &choice);

// Where the menu reads the ports from: the system unless replaced (tests
// list a pseudo-terminal that stands in for an adapter).
void SetSerialPortLister(std::function<QList<SerialPortEntry>()> lister);
