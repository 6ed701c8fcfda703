// SPDX-License-Identifier: GPL-3.0-or-later

// SafeFile on Windows: no FIFO can block a read there, so Qt's file calls
// do.

#include "core/SafeFile.h"
#include "core/SafeFileSystem.h"

#include <QFile>
#include <QFileInfo>

FileRead ReadRegularFile(const QString &path, qint64 maxBytes) {
    FileRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.outcome = FileRead::Outcome::Missing;
        result.reason = QStringLiteral("No such file or directory");
        return result;
    }
    if (!info.isFile()) {
        result.outcome = FileRead::Outcome::NotRegular;
        result.reason = info.isDir() ? QStringLiteral("Is a directory")
                                     : QStringLiteral("Is not a regular file");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    if (file.size() > maxBytes) {
        result.outcome = FileRead::Outcome::TooLarge;
        result.reason = TooLargeReason(maxBytes);
        return result;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.reason = file.errorString();
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.outcome = FileRead::Outcome::TooLarge;
        result.reason = TooLargeReason(maxBytes);
        return result;
    }
    result.outcome = FileRead::Outcome::Read;
    result.bytes = std::move(bytes);
    return result;
}

// On Windows the save relies on QSaveFile's own flush and commit.
QString SyncToDisk(int /*handle*/, qint64 /*size*/) {
    return {};
}
