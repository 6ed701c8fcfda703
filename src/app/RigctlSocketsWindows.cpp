// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl server's socket calls on Windows (Winsock). Built instead of
// RigctlSocketsPosix.cpp on Windows.
#include "app/RigctlSockets.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>

AcceptedConnection AcceptConnection(qintptr listener) {
    const SOCKET s = ::accept(SOCKET(listener), nullptr, nullptr);
    if (s != INVALID_SOCKET) {
        return {AcceptedConnection::Accepted, qintptr(s), false};
    }
    switch (WSAGetLastError()) {
    case WSAEWOULDBLOCK:
        return {AcceptedConnection::NoneWaiting};
    case WSAECONNRESET:
        return {AcceptedConnection::Lost};
    default: // WSAEMFILE, WSAENOBUFS, or a fault the next try may not have
        return {AcceptedConnection::OutOfDescriptors};
    }
}

void CloseConnection(qintptr descriptor) {
    ::closesocket(SOCKET(descriptor));
}

// Winsock does not tell when data arrived: requests are ordered as read.
std::optional<std::int64_t> LastArrivalNs(qintptr) {
    return std::nullopt;
}
