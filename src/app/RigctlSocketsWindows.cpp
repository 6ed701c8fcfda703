// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl server's socket calls on Windows (Winsock). Built instead of
// RigctlSocketsPosix.cpp on Windows.
#include "app/RigctlSockets.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>

// Winsock does not tell when data arrived: requests are ordered as read.
std::optional<std::int64_t> LastArrivalNs(qintptr) {
    return std::nullopt;
}
