// SPDX-License-Identifier: GPL-3.0-or-later

// The trace file on POSIX: opened without following a link or waiting on a
// FIFO, written with write(2) and cut back to its last whole record when a
// write fails.

#include "monitor/TraceFile.h"
#include "monitor/VcdTrace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString OpenForTrace(QFile &file, const QString &path) {
    // O_NOFOLLOW: a link in the path's last place is refused, not followed.
    // O_NONBLOCK: a FIFO there would otherwise wait for a reader.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno == ELOOP
                   ? QStringLiteral("it is a symbolic link, and a trace never follows one")
                   : qt_error_string(errno);
    }
    struct stat st {};
    QString refused;
    if (::fstat(fd, &st) != 0) {
        refused = qt_error_string(errno);
    } else if (!S_ISREG(st.st_mode)) {
        refused = QStringLiteral("it is not a regular file");
    } else if (::ftruncate(fd, 0) != 0) {
        refused = qt_error_string(errno);
    }
    if (!refused.isEmpty()) {
        ::close(fd);
        return refused;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

QString VcdTrace::writeWhole(const QByteArray &bytes) {
    QString reason;
    const int fd = m_file.handle();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            reason = n < 0 ? qt_error_string(errno) : QStringLiteral("nothing could be written");
            break;
        }
        done += n;
    }
    if (reason.isEmpty()) {
        m_size += done;
        return {};
    }
    // Back to the last whole record: a reader would stumble on half a line.
    if (::ftruncate(fd, m_size) != 0 || ::lseek(fd, m_size, SEEK_SET) < 0) {
        reason +=
            QStringLiteral(" (and the file could not be cut back: %1)").arg(qt_error_string(errno));
    }
    return reason;
}
