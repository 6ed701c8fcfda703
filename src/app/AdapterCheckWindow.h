// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// "Port ▸ Check adapter…": runs the adapter check on the port in use inside
// the menu's handler, as a frame runs inside its own (the window does not
// answer meanwhile, and no frame can go out), then shows the report in a
// window of its own that does not block, from which it can run again.

class QDialog;
class QWidget;
class Bus;

void CheckAdapterInWindow(Bus &bus, QWidget *parent);

// The report window while it is open, else null.
QDialog *AdapterCheckWindow();
