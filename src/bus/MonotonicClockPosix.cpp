// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/MonotonicClock.h"

#include <cerrno>
#include <time.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SleepUntilNs(std::int64_t deadlineNs) {
    timespec ts{};
    ts.tv_sec = deadlineNs / 1000000000;
    ts.tv_nsec = deadlineNs % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void TightenThreadTimers() {
#ifdef __linux__
    // The default 50 us timer slack of a thread would add to every 1 ms
    // bus wait.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}
