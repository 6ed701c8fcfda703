// SPDX-License-Identifier: GPL-3.0-or-later

// Windows stand-in for Qt's qtcore-config.h: Debian's settings, minus the
// Linux kernel and desktop facilities Qt Core uses there.
#include_next <QtCore/qtcore-config.h>

// The event loop on Windows is Win32's message loop, not GLib's.
#undef QT_FEATURE_glib
#define QT_FEATURE_glib -1

// Linux system calls: file watching goes through ReadDirectoryChangesW and
// wake-ups through events on Windows.
#undef QT_FEATURE_inotify
#define QT_FEATURE_inotify -1
#undef QT_FEATURE_eventfd
#define QT_FEATURE_eventfd -1

// clock_gettime(CLOCK_MONOTONIC) is POSIX; Windows' timers use
// QueryPerformanceCounter.
#undef QT_FEATURE_clock_monotonic
#define QT_FEATURE_clock_monotonic -1

// Set when pipe2(), dup3() and accept4() open descriptors close-on-exec in
// one call: POSIX descriptors, which Windows handles are not.
#undef QT_THREADSAFE_CLOEXEC
