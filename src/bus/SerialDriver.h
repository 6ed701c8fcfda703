// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The bus on a real serial port: DATA = TxD held in break, CLB = DTR,
// DLEN = RTS.
//
// QSerialPort opens the device (lock file, exclusive access, raw mode); after
// that every bus write that changes a line is exactly one system call on the
// native handle (SerialLines.h, one file per platform), from a kept copy of
// the modem-control bits, because QSerialPort's own setters read the bits
// back before each change and so double the calls (and a USB adapter's round
// trips) of every frame. A write that changes no line costs nothing.
//
// Failures never stop a frame: the write is dropped, the frame keeps its
// waits, and one warning per kind of failure goes to standard error.

#include "bus/Port.h"

#include <QString>
#include <functional>
#include <memory>

class QSerialPort;
class SerialLines;

// Where the serial driver's warnings go: standard error unless replaced.
using SerialWarningSink = std::function<void(const QString &)>;
void SetSerialWarningSink(SerialWarningSink sink);
// The warning on standard error, as it goes there without a sink.
void PrintSerialWarning(const QString &text);
// A warning about the port, given as the driver gives its own: to the sink,
// else to standard error.
void EmitSerialWarning(const QString &text);

// The device and line settings a mode text such as "com1:9600,N,8,1" names.
struct SerialMode {
    QString device; // "/dev/ttyS0" for com1 on Linux, "COM1" on Windows
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    bool valid = false;
};
SerialMode ParseSerialMode(const QString &mode);

// Kernel driver behind a tty ("ch341-uart", "ftdi_sio", "serial8250"), read
// from <sysClassTty>/<name>/device/driver; empty when unknown.
QString SerialKernelDriver(const QString &devicePath,
                           const QString &sysClassTty = QStringLiteral("/sys/class/tty"));
// Why a kernel driver cannot hold TxD in a steady break, or empty.
QString BreakQuirkOfDriver(const QString &kernelDriver);

class SerialDriver final : public BusDriver {
  public:
    // deviceOverride: a device node or COM name that replaces the one the
    // mode text names (--port).
    explicit SerialDriver(QString deviceOverride = {});
    ~SerialDriver() override;

    bool open(const QString &mode) override;
    void setData(bool high) override;
    void setClockAndLatch(bool clb, bool dlen) override;
    QString name() const override;

    bool isOpen() const { return m_handleOk; }
    // The device tried by the last open, whether or not it opened.
    QString device() const { return m_device; }

    // Where /sys/class/tty lies (tests point it at a fake tree).
    void setSysClassTty(const QString &path) { m_sysClassTty = path; }

    // Smallest gap between two attempts to reopen a device that went away.
    static constexpr std::int64_t ReopenIntervalNs = 1000000000;

  private:
    enum Failure : unsigned {
        OpenFailed = 1u << 0,
        ModemLines = 1u << 1,
        Break = 1u << 2,
        Vanished = 1u << 3,
        BreakQuirk = 1u << 4,
        LinesDropAtClose = 1u << 5,
    };

    bool openDevice(bool reopening);
    std::unique_ptr<QSerialPort> configuredPort() const;
    void warnOpenFailed(const QSerialPort &port, bool reopening);
    void warnLinesDropAtClose(int error);
    void announceOpened(bool reopening);
    // Returns 0, or the system's error when DTR and RTS may drop with the close.
    int closeDevice();
    void driveLow();
    bool writeModemBits();
    bool writeBreak(bool on);
    void writeFailed(Failure kind, int error);
    void reopenIfDue();
    void markGone();
    void waitForHandlerEnd();
    void warnOnce(Failure kind, const QString &text);

    QString m_override;
    QString m_mode;
    SerialMode m_settings;
    QString m_device;
    QString m_sysClassTty = QStringLiteral("/sys/class/tty");
    std::unique_ptr<SerialLines> m_lines;
    bool m_handleOk = false;
    bool m_gone = false;             // device went away; reopen when due
    bool m_handlerEnded = false;     // the event loop ran since the failure
    std::int64_t m_lastReopenNs = 0; // last reopen attempt
    unsigned m_warned = 0;           // Failure kinds already reported

    // Kept copies of the lines, never read back before a write; "known"
    // while the device is sure to have them (a write of them went through).
    bool m_dtr = false;
    bool m_rts = false;
    bool m_break = false;
    bool m_modemKnown = false;
    bool m_breakKnown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
