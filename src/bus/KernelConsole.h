// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The kernel's console: the serial port the kernel writes its messages to,
// where it may run a login. Its lines are not for the bus unless chosen, and
// the port lists say which it is. One file per platform that CMake chooses
// (KernelConsolePosix.cpp, KernelConsoleWindows.cpp).

#include <QString>

// How the port lists mark it (the Port menu, --list-ports).
inline constexpr const char *KernelConsoleMark = "(system console)";

// Whether the device is the kernel's console: on Linux named in
// /proc/consoles or /sys/class/tty/console/active. Windows has none.
bool IsKernelConsole(const QString &device);
// Where those two lists are read (tests point them at files of their own).
void SetKernelConsoleLists(const QString &procConsoles, const QString &activeConsoles);
