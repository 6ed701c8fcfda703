// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The system's monotonic clock and a sleep until a point of it, for the
// bus's real clock. Each platform has its own file, and CMake builds the
// one for the target: MonotonicClockPosix.cpp (clock_gettime,
// clock_nanosleep), MonotonicClockWindows.cpp (the performance counter, a
// high-resolution waitable timer).

#include <cstdint>

std::int64_t MonotonicNs();

// Sleeps until an absolute point of MonotonicNs, without processing any
// event meanwhile; may wake a little late, never early.
void SleepUntilNs(std::int64_t deadlineNs);

// Makes the calling thread's timed sleeps as exact as the system allows:
// the bus waits are a millisecond long.
void TightenThreadTimers();
