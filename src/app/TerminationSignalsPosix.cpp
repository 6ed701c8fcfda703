// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TerminationSignals.h"

#include "core/HandlerEntry.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may do next to nothing: it writes one byte into a
// socket pair, and the event loop reads it on the window's thread.
int g_wake[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
    errno = saved;
}

} // namespace

void EndOnTerminationSignals() {
    if (g_wake[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_wake) != 0) {
        return;
    }
    ::fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, HandlerSlot([] {
                         char bytes[16];
                         [[maybe_unused]] const ssize_t n = ::read(g_wake[0], bytes, sizeof bytes);
                         QApplication::exit(0);
                     }));
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}
