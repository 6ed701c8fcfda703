// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX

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

#endif

QString tooLarge(qint64 maxBytes) {
    return QStringLiteral("Larger than %1 bytes").arg(maxBytes);
}

} // namespace

FileRead ReadRegularFile(const QString &path, qint64 maxBytes) {
    FileRead result;
#ifdef Q_OS_UNIX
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
        result.reason = tooLarge(maxBytes);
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
            result.reason = tooLarge(maxBytes);
            return result;
        }
        bytes.append(chunk, n);
    }
#else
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
        result.reason = tooLarge(maxBytes);
        return result;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.reason = file.errorString();
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.outcome = FileRead::Outcome::TooLarge;
        result.reason = tooLarge(maxBytes);
        return result;
    }
#endif
    result.outcome = FileRead::Outcome::Read;
    result.bytes = std::move(bytes);
    return result;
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
#ifdef Q_OS_UNIX
    // Some file systems (NFS, quotas) report a full disk only here.
    if (::fsync(file.handle()) != 0) {
        return abandon(qt_error_string(errno));
    }
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0) {
        return abandon(qt_error_string(errno));
    }
    if (qint64(st.st_size) != bytes.size()) {
        return abandon(QStringLiteral("%1 of %2 bytes written").arg(st.st_size).arg(bytes.size()));
    }
#endif
    if (!file.commit()) {
        return failed(file.errorString());
    }
    return {};
}
