// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

// Asks stat() for the device and inode numbers; an empty path or a failing call gives nullopt.
std::optional<FileIdentity> IdentityOf(const QString &path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}
