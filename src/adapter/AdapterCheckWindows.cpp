// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapter/AdapterCheckSystem.h"

// Windows names no such error: the check of the node's kind beside this
// one tells a plain file.
bool IsNoTerminalError(const QString & /*openError*/) {
    return false;
}
