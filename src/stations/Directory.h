// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The directory view behind "Directory c:\": the names in one folder, in the
// order the file system hands them out. No widgets here.

#include <QString>
#include <QStringList>

// Entry kinds of the attribute mask, as the DOS file search knows them.
// clang-format off
enum DirectoryAttribute : int {
    faReadOnly  = 1,
    faHidden    = 2,
    faSysFile   = 4,
    faVolumeID  = 8,
    faDirectory = 16,
    faArchive   = 32,
    faAnyFile   = 63,
};
// clang-format on

// Appends to `lines` the name (without its path) of every entry of the folder
// in `pathPattern` ("<folder>/<name pattern>", e.g. "/home/me/*.*") that the
// pattern and `attributeMask` select. Plain files always match; folders,
// hidden entries (names starting with a dot) and special files (sockets,
// devices, pipes, dangling links) only when their bit is in the mask. "." and
// ".." are never listed. A folder that does not exist or cannot be read adds
// nothing and reports nothing.
void ListDirectory(const QString &pathPattern, int attributeMask, QStringList &lines);
