// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapter/AdapterCheckSystem.h"

#include <cerrno>

// Matches by text, so openError must be Qt's unaltered ENOTTY message.
bool IsNoTerminalError(const QString &openError) {
    return openError == qt_error_string(ENOTTY);
}
