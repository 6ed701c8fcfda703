// SPDX-License-Identifier: GPL-3.0-or-later

// SafeFile on POSIX: a read that opens without waiting and judges the file
// by what it opened, and fsync before a save is renamed into place.

#include "core/SafeFile.h"
#include "core/SafeFileSystem.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file that is not a regular one is, in the words the system uses
// for a folder ("Is a directory").
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("Is a directory");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("Is a FIFO, not a regular file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("Is a device, not a regular file");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("Is a socket, not a regular file");
    }
    return QStringLiteral("Is not a regular file");
}

class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

FileRead ReadRegularFile(const QString &path, qint64 maxBytes) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer, and a
    // device may wait for its carrier. The kind is known only once it is open.
    const Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        result.outcome = errno == ENOENT ? FileRead::Outcome::Missing : FileRead::Outcome::Failed;
        result.reason = qt_error_string(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.reason = qt_error_string(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.outcome = FileRead::Outcome::NotRegular;
        result.reason = kindOf(st.st_mode);
        return result;
    }
    if (st.st_size > maxBytes) {
        result.outcome = FileRead::Outcome::TooLarge;
        result.reason = TooLargeReason(maxBytes);
        return result;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.reason = qt_error_string(errno);
            return result;
        }
        if (n == 0) {
            break;
        }
        // The file may have grown since fstat().
        if (bytes.size() + n > maxBytes) {
            result.outcome = FileRead::Outcome::TooLarge;
            result.reason = TooLargeReason(maxBytes);
            return result;
        }
        bytes.append(chunk, n);
    }
    result.outcome = FileRead::Outcome::Read;
    result.bytes = std::move(bytes);
    return result;
}

QString SyncToDisk(int handle, qint64 size) {
    if (::fsync(handle) != 0) {
        return qt_error_string(errno);
    }
    struct stat st {};
    if (::fstat(handle, &st) != 0) {
        return qt_error_string(errno);
    }
    if (qint64(st.st_size) != size) {
        return QStringLiteral("%1 of %2 bytes written").arg(st.st_size).arg(size);
    }
    return {};
}
