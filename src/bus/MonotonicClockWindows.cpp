// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/MonotonicClock.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

std::int64_t MonotonicNs() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return std::int64_t(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const std::int64_t ticks = c.QuadPart;
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

void SleepUntilNs(std::int64_t deadlineNs) {
    // A high-resolution waitable timer: Sleep() would round up to the 15.6 ms
    // system tick. The timer takes a relative time in 100 ns units. Windows
    // before 10 1803 knows no high-resolution timer: an ordinary one then,
    // as good as the system's timer period. One timer per thread: the
    // player's thread waits on its own.
    thread_local HANDLE timer = [] {
        HANDLE h = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
        return h ? h : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    const std::int64_t remaining = deadlineNs - MonotonicNs();
    if (remaining <= 0) {
        return;
    }
    if (!timer) {
        Sleep(DWORD((remaining + 999999) / 1000000));
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -((remaining + 99) / 100);
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
    }
}

void TightenThreadTimers() {}
