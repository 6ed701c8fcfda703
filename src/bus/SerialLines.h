// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The output lines of an open serial port, on its native handle: the one
// place that makes the system's line calls. Each platform has its own file,
// and CMake builds the one for the target: SerialLinesPosix.cpp (ioctl,
// termios), SerialLinesWindows.cpp (EscapeCommFunction). The serial driver
// decides what goes on the lines and when; this only sets them. The same
// files tell, in the system's own terms, why a port could not be opened.

#include <QString>
#include <memory>

class QSerialPort;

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

    // Closes the port, leaving DTR and RTS as they are where the system lets
    // it (see keepAtClose). False when that could not be arranged; the port
    // is closed either way.
    virtual bool close() = 0;

    // The system's error code of the last call that failed.
    int error() const { return m_error; }

  protected:
    int m_error = 0;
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
