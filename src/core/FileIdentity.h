// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Which file a name stands for, however it is spelt: "list.txt",
// "./list.txt", a symbolic link to it and a hard link to it all name the
// same file. The system's own numbers tell (the device and the inode on
// POSIX, the volume and the file index on Windows), not the spelling.

#include <QString>

#include <cstdint>
#include <optional>

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The identity of the file at path, following symbolic links; nullopt
// when nothing can be found there.
std::optional<FileIdentity> IdentityOf(const QString &path);

// Whether both names stand for one existing file.
bool SameFile(const QString &a, const QString &b);
