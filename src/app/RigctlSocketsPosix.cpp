// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl server's socket calls on POSIX systems. Built instead of
// RigctlSocketsWindows.cpp everywhere but on Windows.
#include "app/RigctlSockets.h"

#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Descriptors kept free for the rest of the program: the window opens list
// files and dialogs while clients are connected.
constexpr long DescriptorReserve = 16;

// Descriptors are handed out lowest first: a new one numbered within the
// reserve of the limit leaves at most the reserve free.
bool nearLimit(int descriptor) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return false;
    }
    return rlim_t(descriptor) + DescriptorReserve >= limit.rlim_cur;
}

int accepted(int listener) {
#ifdef SOCK_CLOEXEC
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#else
    return ::accept(listener, nullptr, nullptr);
#endif
}

} // namespace

AcceptedConnection AcceptConnection(qintptr listener) {
    for (;;) {
        const int fd = accepted(int(listener));
        if (fd >= 0) {
            return {AcceptedConnection::Accepted, fd, nearLimit(fd)};
        }
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return {AcceptedConnection::NoneWaiting};
        case ECONNABORTED:
        case EPROTO:
        case EPERM: // refused by a firewall rule
            return {AcceptedConnection::Lost};
        default: // EMFILE, ENFILE, ENOBUFS, ENOMEM, or a fault the next try may not have
            return {AcceptedConnection::OutOfDescriptors};
        }
    }
}

void CloseConnection(qintptr descriptor) {
    ::close(int(descriptor));
}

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
