// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the rigctl server asks of the system beyond Qt Network, on native
// socket handles: when a client's last bytes arrived. Each platform has its
// own file, and CMake builds the one for the target:
// RigctlSocketsPosix.cpp, RigctlSocketsWindows.cpp.

#include <QtGlobal>

#include <cstdint>
#include <optional>

// When the last bytes that reached a connected socket arrived, on the clock
// of std::chrono::steady_clock, in ns; nothing where the system does not
// tell.
std::optional<std::int64_t> LastArrivalNs(qintptr socket);
