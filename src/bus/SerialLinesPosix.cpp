// SPDX-License-Identifier: GPL-3.0-or-later

// The serial lines on Linux and other POSIX systems: ioctl on the tty's
// descriptor, HUPCL in its terminal settings. Built instead of
// SerialLinesWindows.cpp everywhere but on Windows.
#include "bus/SerialLines.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPort>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Where QSerialPort (Qt 6.4) finds a device given by name: under /dev
// unless it is a path.
QString systemLocation(const QString &device) {
    if (device.startsWith(QLatin1Char('/')) || device.startsWith(QLatin1String("./")) ||
        device.startsWith(QLatin1String("../"))) {
        return device;
    }
    return QStringLiteral("/dev/") + device;
}

// QSerialPort (Qt 6.4) takes a QLockFile before it opens a device, and
// reports a lock it cannot take as a permission error. The file is named
// LCK..<name>, <name> being the device's path without "/dev/" and with '/'
// written as '_' (so /dev/ttyS0 and a /dev/serial/by-id link to it have two
// files). It lies in the first of these folders that can be read and either
// holds that file already or can be written. Its first line is the
// holder's process id. Empty when no folder will do.
QString serialLockFile(const QString &device) {
    static const char *const folders[] = {
        "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock",
    };
    QString name = systemLocation(device);
    if (name.startsWith(QLatin1String("/dev/"))) {
        name.remove(0, 5);
    }
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    QStringList candidates;
    for (const char *folder : folders) {
        candidates << QString::fromLatin1(folder);
    }
    candidates << QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    for (const QString &folder : candidates) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + name) || info.isWritable())) {
            return folder + name;
        }
    }
    return {};
}

// The name the kernel gives a running process (what ps shows), or empty.
QString processName(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

bool processRuns(qint64 pid) {
    // EPERM: it runs, under another user.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool inGroup(gid_t gid) {
    if (getegid() == gid) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

QString groupName(gid_t gid) {
    std::vector<char> buffer(1024);
    group entry{};
    group *found = nullptr;
    int error = 0;
    while ((error = getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    return error == 0 && found ? QString::fromLocal8Bit(found->gr_name) : QString();
}

// The group to join for write access to the device, where joining one
// would give it: the device is not ours, its group may write, and we are
// not in that group yet. Empty otherwise.
QString groupToJoin(const QString &device) {
    struct stat st {};
    if (::stat(QFile::encodeName(systemLocation(device)).constData(), &st) != 0) {
        return {};
    }
    if (st.st_uid == geteuid() || !(st.st_mode & S_IWGRP) || inGroup(st.st_gid)) {
        return {};
    }
    return groupName(st.st_gid);
}

// With HUPCL set, the kernel drops DTR and RTS at the last close of the tty:
// an LM7001 whose CE is high would latch. Returns 0, or the errno of the
// call that failed.
int clearHangUpOnClose(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return errno;
    }
    if (!(tio.c_cflag & HUPCL)) {
        return 0;
    }
    tio.c_cflag &= ~tcflag_t(HUPCL);
    return tcsetattr(fd, TCSANOW, &tio) == 0 ? 0 : errno;
}

class PosixLines final : public SerialLines {
  public:
    explicit PosixLines(std::unique_ptr<QSerialPort> port)
        : m_port(std::move(port)), m_fd(int(m_port->handle())) {
        // The one read of the modem bits: keeps the bits other than DTR and
        // RTS as the driver has them.
        int bits = 0;
        m_modemBits = ioctl(m_fd, TIOCMGET, &bits) == 0 ? bits : 0;
    }
    ~PosixLines() override { close(); }

    bool keepAtClose() override { return outcome(clearHangUpOnClose(m_fd)); }

    bool setDtrRts(bool dtr, bool rts) override {
        int bits = m_modemBits & ~(TIOCM_DTR | TIOCM_RTS);
        bits |= (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
        if (ioctl(m_fd, TIOCMSET, &bits) != 0) {
            return outcome(errno);
        }
        m_modemBits = bits;
        return true;
    }

    bool setBreak(bool on) override {
        if (ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) != 0) {
            return outcome(errno);
        }
        return true;
    }

    bool readInputs(ModemInputs *inputs) override {
        int bits = 0;
        if (ioctl(m_fd, TIOCMGET, &bits) != 0) {
            return outcome(errno);
        }
        inputs->cts = (bits & TIOCM_CTS) != 0;
        inputs->dsr = (bits & TIOCM_DSR) != 0;
        inputs->dcd = (bits & TIOCM_CAR) != 0;
        inputs->ri = (bits & TIOCM_RNG) != 0;
        return true;
    }

    void clearInput() override { m_port->clear(QSerialPort::Input); }

    bool send(const QByteArray &bytes, int waitMs) override {
        if (m_port->write(bytes) != bytes.size()) {
            return outcome(EIO);
        }
        return m_port->waitForBytesWritten(waitMs) || m_port->bytesToWrite() == 0 ||
               outcome(ETIMEDOUT);
    }

    // The termios settings are raw (no IGNBRK, BRKINT or PARMRK): a break
    // and a framing error arrive as NUL bytes, and nothing else tells of them.
    ReceivedBytes receive(int waitMs) override {
        ReceivedBytes received;
        received.bytes = m_port->readAll();
        if (received.bytes.isEmpty() && waitMs > 0 && m_port->waitForReadyRead(waitMs)) {
            received.bytes = m_port->readAll();
        }
        return received;
    }

    bool close() override {
        if (!m_port->isOpen()) {
            return true;
        }
        // QSerialPort::close() writes back the terminal settings it found at
        // open, HUPCL included. A second descriptor outlives Qt's close;
        // HUPCL is cleared through it and its close is the last one.
        const int keep = ::dup(m_fd);
        const int dupError = keep < 0 ? errno : 0;
        m_port->close();
        if (keep < 0) {
            return outcome(dupError);
        }
        const int error = clearHangUpOnClose(keep);
        ::close(keep);
        return outcome(error);
    }

  private:
    // True when error is 0; else keeps it for error().
    bool outcome(int error) {
        if (error != 0) {
            m_error = error;
        }
        return error == 0;
    }

    std::unique_ptr<QSerialPort> m_port;
    int m_fd;
    int m_modemBits = 0; // the whole TIOCM word, from one TIOCMGET at open
};

} // namespace

std::unique_ptr<SerialLines> SerialLines::take(std::unique_ptr<QSerialPort> port) {
    return std::make_unique<PosixLines>(std::move(port));
}

QString SerialComDevice(int number) {
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

QString SerialPortInUse(const QString &device) {
    const QString lockFile = serialLockFile(device);
    if (lockFile.isEmpty()) {
        return {};
    }
    qint64 pid = 0;
    QString host;
    if (!QLockFile(lockFile).getLockInfo(&pid, &host, nullptr)) {
        return {};
    }
    // A lock file in a shared folder may name a process of another machine.
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        return {};
    }
    if (!processRuns(pid)) {
        return {};
    }
    const QString name = processName(pid);
    const QString process = name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                                           : QStringLiteral("process %1 (%2)").arg(pid).arg(name);
    return QStringLiteral("in use by %1, which holds its lock file %2").arg(process, lockFile);
}

QString SerialPermissionAdvice(const QString &device, const QString &errorText) {
    // QSerialPort reports a refused open with the system's own text for the
    // error, which tells what refused it.
    if (errorText == qt_error_string(EBUSY)) {
        // TIOCEXCL: another program opened it for itself (under another
        // name than ours, or its lock file would have told us).
        return QStringLiteral("another program has it open and keeps others out: end that "
                              "program, or choose another port in the Port menu");
    }
    if (errorText != qt_error_string(EACCES) && errorText != qt_error_string(EPERM)) {
        return {};
    }
    const QString group = groupToJoin(device);
    if (group.isEmpty()) {
        return {};
    }
#ifdef Q_OS_LINUX
    return QStringLiteral("%1 belongs to the group '%2': add yourself with 'sudo adduser $USER "
                          "%2' and log in again")
        .arg(systemLocation(device), group);
#else
    return QStringLiteral("%1 belongs to the group '%2': become a member and log in again")
        .arg(systemLocation(device), group);
#endif
}

bool SerialErrorIsUnsupported(int error) {
    return error == ENOTTY || error == EINVAL || error == EOPNOTSUPP;
}
