// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The output lines of an open serial port, on its native handle: the one
// place that makes the system's line calls. Each platform has its own file,
// and CMake builds the one for the target: SerialLinesPosix.cpp (ioctl,
// termios), SerialLinesWindows.cpp (EscapeCommFunction). The serial driver
// decides what goes on the lines and when; this only sets them. The same
// files tell, in the system's own terms, why a port could not be opened.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

class QSerialPort;

// The port's inputs as the system reports them: what a loopback plug
// brings back from RTS (CTS) and DTR (DSR, DCD).
struct ModemInputs {
    bool cts = false;
    bool dsr = false;
    bool dcd = false; // carrier detect
    bool ri = false;  // ring indicator

    bool operator==(const ModemInputs &) const = default;
};

// What arrived on RxD. In raw mode a break, and a byte with a framing
// error, arrive as a NUL byte on POSIX; where the system reports such a
// condition apart from the bytes, lineCondition says so.
struct ReceivedBytes {
    QByteArray bytes;
    bool lineCondition = false;
};

class SerialLines {
  public:
    // Takes over a port that QSerialPort has just opened, and with it the
    // port's close.
    static std::unique_ptr<SerialLines> take(std::unique_ptr<QSerialPort> port);
    virtual ~SerialLines() = default;

    // Makes closing the port leave DTR and RTS as they are, so that the
    // synthesizer keeps what it was last sent: POSIX drops them at the last
    // close while HUPCL is set in the terminal settings. False when that
    // cannot be arranged.
    virtual bool keepAtClose() = 0;

    // DTR and RTS in one request where the system has one.
    virtual bool setDtrRts(bool dtr, bool rts) = 0;
    // TxD held in the break state, or released.
    virtual bool setBreak(bool on) = 0;

    // For the adapter check: the inputs, and bytes out on TxD and back on
    // RxD. Nothing else reads the port.
    virtual bool readInputs(ModemInputs *inputs) = 0;
    // Drops whatever RxD has brought so far.
    virtual void clearInput() = 0;
    // False when the bytes are not out within waitMs.
    virtual bool send(const QByteArray &bytes, int waitMs) = 0;
    // What has arrived, waiting up to waitMs for the first byte.
    virtual ReceivedBytes receive(int waitMs) = 0;

    // Closes the port, leaving DTR and RTS as they are where the system lets
    // it (see keepAtClose). False when that could not be arranged; the port
    // is closed either way.
    virtual bool close() = 0;

    // The system's error code of the last call that failed. The player's
    // line calls and the window's reads of the inputs both set it.
    int error() const { return m_error.load(); }

  protected:
    std::atomic<int> m_error{0};
};

// The device a mode text's "comN" names: /dev/ttyS<N-1>, or COM<N>.
QString SerialComDevice(int number);
// Why another program keeps the device from being opened, as a phrase
// ("in use by process 1234 (plltuner), ..."), from the lock that program
// holds on it; empty when no running process holds one.
QString SerialPortInUse(const QString &device);
// Advice to add when the system refused to open the device for want of
// permission, given the error text QSerialPort reported; empty where there
// is none to give.
QString SerialPermissionAdvice(const QString &device, const QString &errorText);
// The device is there but has no such line (a pty, a USB modem without
// handshake lines): reopening would not help.
bool SerialErrorIsUnsupported(int error);
