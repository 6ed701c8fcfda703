// SPDX-License-Identifier: GPL-3.0-or-later

// The serial lines on Linux and other POSIX systems: ioctl on the tty's
// descriptor, HUPCL in its terminal settings. Built instead of
// SerialLinesWindows.cpp everywhere but on Windows.
#include "bus/SerialLines.h"

#include <QSerialPort>

#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

#ifdef Q_OS_LINUX
constexpr char PermissionAdvice[] = "serial ports belong to the group 'dialout': add yourself "
                                    "with 'sudo adduser $USER dialout' and log in again";
#else
constexpr char PermissionAdvice[] = "";
#endif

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

QString SerialPermissionAdvice() {
    return QString::fromLatin1(PermissionAdvice);
}

bool SerialErrorIsUnsupported(int error) {
    return error == ENOTTY || error == EINVAL || error == EOPNOTSUPP;
}
