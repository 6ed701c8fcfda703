// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The system's side of SafeFile.h, one file per platform that CMake
// chooses (SafeFilePosix.cpp, SafeFileWindows.cpp); SafeFile.cpp holds what
// both share.

#include <QString>
#include <QtGlobal>

// The reason given for a file larger than a read takes.
QString TooLargeReason(qint64 maxBytes);

// Makes sure the bytes written to the open file handle are on the disk and
// that the file holds size bytes, before it is renamed into place: some
// file systems (NFS, quotas) report a full disk only there. Empty, or why
// not.
QString SyncToDisk(int handle, qint64 size);
