// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Port trouble shown in the window. Every warning of the serial driver (the
// port cannot be opened, has no modem lines, went away, is back) still goes
// to standard error, and once the handler that met it has returned it also
// shows in a notice over the main window: a box that does not block, so no
// frame and no refresh waits for it. A later warning adds its text to the
// notice while it is open, which shows the latest few and counts the
// earlier ones, so that it fits on the screen. The start-up adds a rigctl port it cannot listen
// on, which is why the box's title names no kind of port.

#include <QString>

class QMessageBox;

// Sends the serial driver's warnings to standard error and to the notice.
void InstallPortNotices();

// Shows text in the notice once the event loop runs again. From any thread:
// the notice shows on the window's.
void ShowPortNotice(const QString &text);

// The notice while it is open, else null.
QMessageBox *PortNotice();
