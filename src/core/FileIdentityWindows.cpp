// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/FileIdentity.h"

#include <QDir>

#include <windows.h>

std::optional<FileIdentity> IdentityOf(const QString &path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Opened for no access at all: enough to ask for the file's numbers, and
    // a folder opens as well with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE file =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!ok) {
        return std::nullopt;
    }
    return FileIdentity{std::uint64_t(info.dwVolumeSerialNumber),
                        (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}
