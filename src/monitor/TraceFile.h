// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the trace opens its file, one file per platform that CMake chooses
// (VcdTracePosix.cpp, VcdTraceWindows.cpp, which also hold
// VcdTrace::writeWhole).

#include <QFile>
#include <QString>

// Opens path for writing from its start, never through a symbolic link
// and only as a regular file. Empty on success, else why not.
QString OpenForTrace(QFile &file, const QString &path);
