// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl server's socket calls on POSIX systems. Built instead of
// RigctlSocketsWindows.cpp everywhere but on Windows.
#include "app/RigctlSockets.h"

#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

std::optional<std::int64_t> LastArrivalNs(qintptr socket) {
#if defined(__linux__)
    // The kernel counts since the last data segment came in, in ms.
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(int(socket), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) {
        return std::nullopt;
    }
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    return now - std::int64_t(info.tcpi_last_data_recv) * 1000000;
#else
    (void)socket;
    return std::nullopt;
#endif
}
