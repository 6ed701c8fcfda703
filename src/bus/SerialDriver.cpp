#include "bus/SerialDriver.h"

#include "core/HandlerEntry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

SerialWarningSink &warningSink() {
    static SerialWarningSink sink;
    return sink;
}

void emitWarning(const QString &text) {
    if (warningSink()) {
        warningSink()(text);
        return;
    }
    PrintSerialWarning(text);
}

int lastSystemError() {
#ifdef Q_OS_WIN
    return int(GetLastError());
#else
    return errno;
#endif
}

// The device is there but has no such line (a pty, a USB modem without
// handshake lines): reopening would not help.
bool isUnsupported(int error) {
#ifdef Q_OS_WIN
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
#else
    return error == ENOTTY || error == EINVAL || error == EOPNOTSUPP;
#endif
}

} // namespace

void SetSerialWarningSink(SerialWarningSink sink) {
    warningSink() = std::move(sink);
}

void PrintSerialWarning(const QString &text) {
    std::fprintf(stderr, "plltuner: warning: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

SerialMode ParseSerialMode(const QString &mode) {
    SerialMode m;
    const int colon = mode.indexOf(QLatin1Char(':'));
    const QString name = (colon < 0 ? mode : mode.left(colon)).trimmed();
    bool numberOk = false;
    const int number = name.mid(3).toInt(&numberOk);
    if (name.startsWith(QLatin1String("com"), Qt::CaseInsensitive) && numberOk && number >= 1 &&
        number <= 256) {
#ifdef Q_OS_WIN
        m.device = QStringLiteral("COM%1").arg(number);
#else
        m.device = QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
        m.valid = true;
    } else {
        m.device = name;
    }
    if (colon < 0) {
        return m;
    }
    const QStringList fields = mode.mid(colon + 1).split(QLatin1Char(','));
    auto field = [&](int i) { return i < fields.size() ? fields[i].trimmed() : QString(); };
    bool ok = false;
    if (const int baud = field(0).toInt(&ok); ok && baud > 0) {
        m.baud = baud;
    }
    if (const QString p = field(1).toUpper();
        p.size() == 1 && QStringLiteral("NEOMS").contains(p)) {
        m.parity = p[0].toLatin1();
    }
    if (const int bits = field(2).toInt(&ok); ok && bits >= 5 && bits <= 8) {
        m.dataBits = bits;
    }
    if (const int stop = field(3).toInt(&ok); ok && (stop == 1 || stop == 2)) {
        m.stopBits = stop;
    }
    return m;
}

QString SerialKernelDriver(const QString &devicePath, const QString &sysClassTty) {
    // /dev/serial/by-id/... is a link to the tty node; sysfs knows the node's name.
    QFileInfo node(devicePath);
    const QString canonical = node.canonicalFilePath();
    const QString ttyName = QFileInfo(canonical.isEmpty() ? devicePath : canonical).fileName();
    if (ttyName.isEmpty()) {
        return {};
    }
    const QFileInfo driver(sysClassTty + QLatin1Char('/') + ttyName +
                           QStringLiteral("/device/driver"));
    const QString target = driver.symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

QString BreakQuirkOfDriver(const QString &kernelDriver) {
    // Linux's ch341 driver emulates break on CH340/CH341 chips that lack it by
    // sending one NUL at the lowest baud rate: TxD drops for a fixed time and
    // comes back by itself, so DATA cannot be held.
    if (kernelDriver == QLatin1String("ch341-uart") || kernelDriver == QLatin1String("ch341")) {
        return QStringLiteral("its driver %1 may emulate break with one fixed-length pulse "
                              "(CH340/CH341 chips without break support), so DATA on TxD "
                              "may not stay high; use an adapter with a real break (FTDI, "
                              "PL2303, CP210x) or an on-board port")
            .arg(kernelDriver);
    }
    return {};
}

SerialDriver::SerialDriver(QString deviceOverride) : m_override(std::move(deviceOverride)) {}

SerialDriver::~SerialDriver() {
    *m_alive = false;
    // At exit too the lines stay as the last handler left them.
    closeDevice();
}

QString SerialDriver::name() const {
    return m_device.isEmpty() ? QStringLiteral("serial port") : m_device;
}

bool SerialDriver::open(const QString &mode) {
    m_mode = mode;
    m_settings = ParseSerialMode(mode);
    m_device = m_override.isEmpty() ? m_settings.device : m_override;
    closeDevice();
    return openDevice(false);
}

void SerialDriver::warnOnce(Failure kind, const QString &text) {
    if (m_warned & kind) {
        return;
    }
    m_warned |= kind;
    emitWarning(text);
}

bool SerialDriver::openDevice(bool reopening) {
    m_handleOk = false;
    m_lastReopenNs = CurrentBusClock().nowNs();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(m_device);
    port->setBaudRate(m_settings.baud);
    port->setDataBits(QSerialPort::DataBits(m_settings.dataBits));
    switch (m_settings.parity) {
    case 'E':
        port->setParity(QSerialPort::EvenParity);
        break;
    case 'O':
        port->setParity(QSerialPort::OddParity);
        break;
    case 'M':
        port->setParity(QSerialPort::MarkParity);
        break;
    case 'S':
        port->setParity(QSerialPort::SpaceParity);
        break;
    default:
        port->setParity(QSerialPort::NoParity);
        break;
    }
    port->setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    // Hardware flow control would hand RTS to the driver: DLEN must stay ours.
    port->setFlowControl(QSerialPort::NoFlowControl);
    // Write-only: nothing is read from the bus, and no read notifier wakes
    // the event loop.
    if (!port->open(QIODevice::WriteOnly)) {
        markGone();
        QString hint;
        if (port->error() == QSerialPort::DeviceNotFoundError) {
            hint = QStringLiteral(" (choose the adapter in the Port menu)");
        }
#ifdef Q_OS_LINUX
        if (port->error() == QSerialPort::PermissionError) {
            hint = QStringLiteral(" (serial ports belong to the group 'dialout': add yourself "
                                  "with 'sudo adduser $USER dialout' and log in again)");
        }
#endif
        warnOnce(
            OpenFailed,
            QStringLiteral("%1 serial port %2: %3%4. Frames still run with their waits but "
                           "reach no device; it is tried again at most once a second "
                           "between transmissions.")
                .arg(reopening ? QStringLiteral("cannot reopen") : QStringLiteral("cannot open"),
                     m_device, port->errorString(), hint));
        return false;
    }
    m_port = std::move(port);
    m_handleOk = true;
    m_gone = false;
#ifdef Q_OS_WIN
    m_winDtr = -1;
    m_winRts = -1;
#endif

#ifndef Q_OS_WIN
    const int fd = m_port->handle();
    termios tio{};
    if (tcgetattr(fd, &tio) == 0 && (tio.c_cflag & HUPCL)) {
        // The last close would drop DTR and RTS: the lines stay as the program
        // left them, and the synthesizer keeps what it was last sent.
        tio.c_cflag &= ~tcflag_t(HUPCL);
        tcsetattr(fd, TCSANOW, &tio);
    }
    // The one read of the modem bits: keeps the bits other than DTR and RTS
    // as the driver has them.
    int bits = 0;
    m_modemBits = ioctl(fd, TIOCMGET, &bits) == 0 ? bits : 0;
#endif

    if (reopening) {
        // Warnings of the next failure are news again.
        m_warned &= ~unsigned(OpenFailed | Vanished | ModemLines | Break);
        emitWarning(QStringLiteral("serial port %1 is back; the bus lines are driven again.")
                        .arg(m_device));
    } else {
        const QString quirk = BreakQuirkOfDriver(SerialKernelDriver(m_device, m_sysClassTty));
        if (!quirk.isEmpty()) {
            warnOnce(BreakQuirk, QStringLiteral("serial port %1: %2.").arg(m_device, quirk));
        }
    }
    driveLow();
    return m_handleOk;
}

void SerialDriver::closeDevice() {
    if (m_port) {
#ifndef Q_OS_WIN
        // QSerialPort::close() writes back the terminal settings it found at
        // open, HUPCL included, and the kernel drops DTR and RTS at the last
        // close when HUPCL is set: an LM7001 whose CE is high would latch.
        // A second descriptor outlives Qt's close; HUPCL is cleared through
        // it and its close is the last one.
        const int keep = m_port->isOpen() ? ::dup(int(m_port->handle())) : -1;
#endif
        m_port->close();
        m_port.reset();
#ifndef Q_OS_WIN
        if (keep >= 0) {
            termios tio{};
            if (tcgetattr(keep, &tio) == 0 && (tio.c_cflag & HUPCL)) {
                tio.c_cflag &= ~tcflag_t(HUPCL);
                tcsetattr(keep, TCSANOW, &tio);
            }
            ::close(keep);
        }
#endif
    }
    m_handleOk = false;
}

void SerialDriver::driveLow() {
    // Opening raises DTR and RTS: take CLB, DLEN and DATA to a known low
    // state before the first frame. The kept copies mean nothing yet, so
    // both writes go out.
    m_modemKnown = false;
    m_breakKnown = false;
    m_dtr = false;
    m_rts = false;
    m_break = false;
    if (writeModemBits()) {
        writeBreak(false);
    }
}

// A write that leaves a line at the level it has is invisible to the chip
// but costs a USB adapter a round trip: only changes go out, as long as the
// kept copy is known to match the device (it is not after an open or a
// failed write).
void SerialDriver::setData(bool high) {
    if (!m_handleOk) {
        reopenIfDue();
    }
    if (!m_handleOk) {
        m_break = high;
        return;
    }
    if (m_breakKnown && high == m_break) {
        return;
    }
    writeBreak(high);
}

void SerialDriver::setClockAndLatch(bool clb, bool dlen) {
    if (!m_handleOk) {
        reopenIfDue();
    }
    if (m_handleOk && m_modemKnown && clb == m_dtr && dlen == m_rts) {
        return;
    }
    m_dtr = clb;
    m_rts = dlen;
    if (m_handleOk) {
        writeModemBits();
    }
}

bool SerialDriver::writeModemBits() {
#ifdef Q_OS_WIN
    // Windows sets each line by itself: only the lines that change cost a
    // call (after an open both are written once).
    const HANDLE h = HANDLE(m_port->handle());
    bool ok = true;
    if (m_winDtr != int(m_dtr)) {
        ok = EscapeCommFunction(h, m_dtr ? SETDTR : CLRDTR);
        m_winDtr = ok ? int(m_dtr) : -1;
    }
    if (ok && m_winRts != int(m_rts)) {
        ok = EscapeCommFunction(h, m_rts ? SETRTS : CLRRTS);
        m_winRts = ok ? int(m_rts) : -1;
    }
    m_modemKnown = ok;
    if (!ok) {
        writeFailed(ModemLines, lastSystemError());
        return m_handleOk;
    }
    return true;
#else
    int bits = m_modemBits & ~(TIOCM_DTR | TIOCM_RTS);
    bits |= (m_dtr ? TIOCM_DTR : 0) | (m_rts ? TIOCM_RTS : 0);
    m_modemKnown = ioctl(m_port->handle(), TIOCMSET, &bits) == 0;
    if (!m_modemKnown) {
        writeFailed(ModemLines, lastSystemError());
        return m_handleOk;
    }
    m_modemBits = bits;
    return true;
#endif
}

bool SerialDriver::writeBreak(bool on) {
    m_break = on;
#ifdef Q_OS_WIN
    const bool ok = EscapeCommFunction(HANDLE(m_port->handle()), on ? SETBREAK : CLRBREAK);
#else
    const bool ok = ioctl(m_port->handle(), on ? TIOCSBRK : TIOCCBRK) == 0;
#endif
    m_breakKnown = ok;
    if (!ok) {
        writeFailed(Break, lastSystemError());
        return false;
    }
    return true;
}

void SerialDriver::writeFailed(Failure kind, int error) {
    const QString what = kind == Break ? QStringLiteral("cannot set the break state of TxD (DATA)")
                                       : QStringLiteral("cannot set DTR and RTS (CLB, DLEN)");
    if (isUnsupported(error)) {
        // The device stays open: the other line may still work.
        warnOnce(kind, QStringLiteral("serial port %1 %2: %3. Is it a serial port with modem "
                                      "control lines?")
                           .arg(m_device, what, qt_error_string(error)));
        return;
    }
    warnOnce(Vanished, QStringLiteral("serial port %1 %2: %3. The device seems to be gone; "
                                      "frames go on with their waits, and it is reopened "
                                      "between transmissions when it is back.")
                           .arg(m_device, what, qt_error_string(error)));
    closeDevice();
    markGone();
}

void SerialDriver::markGone() {
    m_gone = true;
    waitForHandlerEnd();
}

void SerialDriver::waitForHandlerEnd() {
    // A reopen in the middle of a frame would hand the chip half a word:
    // the next chance is the first write after the event loop has run, that
    // is, the first write of a later handler.
    m_handlerEnded = false;
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, QCoreApplication::instance(), HandlerSlot([this, alive = m_alive] {
                               if (*alive) {
                                   m_handlerEnded = true;
                               }
                           }));
    }
}

void SerialDriver::reopenIfDue() {
    if (!m_gone || !m_handlerEnded) {
        return;
    }
    // This write opens a handler: whether or not it is time for an attempt,
    // the handler's later writes are not.
    waitForHandlerEnd();
    if (CurrentBusClock().nowNs() - m_lastReopenNs < ReopenIntervalNs) {
        return;
    }
    openDevice(true);
}
