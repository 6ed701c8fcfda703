// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/SafeFile.h"
#include "core/SafeFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString TooLargeReason(qint64 maxBytes) {
    return QStringLiteral("Larger than %1 bytes").arg(maxBytes);
}

QString SaveFileSafely(const QString &path, const QByteArray &bytes) {
    const auto failed = [&](const QString &reason) {
        return QStringLiteral("Cannot save %1: %2").arg(QDir::toNativeSeparators(path), reason);
    };
    // Renaming a new file over a device or a FIFO would put a plain file in
    // its place; over a folder it fails anyway.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) {
        return failed(existing.isDir() ? QStringLiteral("Is a directory")
                                       : QStringLiteral("Is not a regular file"));
    }

    QSaveFile file(path);
    // Unbuffered: each write reaches the file system at once, and a failed
    // one is recorded where commit() looks.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return failed(file.errorString());
    }
    const auto abandon = [&](const QString &reason) {
        file.cancelWriting();
        return failed(reason);
    };
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            return abandon(file.errorString());
        }
        done += n;
    }
    if (!file.flush()) {
        return abandon(file.errorString());
    }
    if (const QString reason = SyncToDisk(file.handle(), bytes.size()); !reason.isEmpty()) {
        return abandon(reason);
    }
    if (!file.commit()) {
        return failed(file.errorString());
    }
    return {};
}
