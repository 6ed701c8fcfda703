// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/KernelConsole.h"

// Windows writes no kernel messages to a COM port.
bool IsKernelConsole(const QString & /*device*/) {
    return false;
}

void SetKernelConsoleLists(const QString & /*procConsoles*/, const QString & /*activeConsoles*/) {}
