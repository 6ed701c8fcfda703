// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the rigctl server asks of the system beyond Qt Network, on native
// socket handles: taking a connection off the listening socket itself, so
// that running out of descriptors is seen and waited out (Qt's own accept
// retries at once, and would spin), closing one it refuses, and when a
// client's last bytes arrived. Each platform has its own file, and CMake
// builds the one for the target: RigctlSocketsPosix.cpp,
// RigctlSocketsWindows.cpp.

#include <QtGlobal>

#include <cstdint>
#include <optional>

struct AcceptedConnection {
    enum Result {
        Accepted,         // descriptor is the connection's
        NoneWaiting,      // nothing (more) to take now
        Lost,             // the connection went before it could be taken; try the next
        OutOfDescriptors, // the process or the system has no descriptor left: wait, then retry
    };
    Result result = NoneWaiting;
    qintptr descriptor = -1;
    // Few descriptors are left for the rest of the program (list files,
    // dialogs): the connection had better be refused.
    bool nearDescriptorLimit = false;
};

// Takes the next connection waiting on a listening socket (non-blocking).
AcceptedConnection AcceptConnection(qintptr listener);

// Closes a connection that was taken and is refused: the client reads the
// end of the stream.
void CloseConnection(qintptr descriptor);

// When the last bytes that reached a connected socket arrived, on the clock
// of std::chrono::steady_clock, in ns, as closely as the system tells (to
// its clock tick); nothing where it does not tell.
std::optional<std::int64_t> LastArrivalNs(qintptr socket);
