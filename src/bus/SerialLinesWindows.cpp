// SPDX-License-Identifier: GPL-3.0-or-later

// The serial lines on Windows: EscapeCommFunction on the port's handle.
// Built instead of SerialLinesPosix.cpp on Windows.
#include "bus/SerialLines.h"

#include <QSerialPort>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

class WindowsLines final : public SerialLines {
  public:
    explicit WindowsLines(std::unique_ptr<QSerialPort> port)
        : m_port(std::move(port)), m_handle(HANDLE(m_port->handle())) {}
    ~WindowsLines() override { close(); }

    // Windows has no setting for it: what the lines do when the handle
    // closes is up to the device's driver.
    bool keepAtClose() override { return true; }

    // Windows sets each line by itself: only the lines that change cost a
    // call (after an open both are written once).
    bool setDtrRts(bool dtr, bool rts) override {
        if (m_dtr != int(dtr)) {
            if (!EscapeCommFunction(m_handle, dtr ? SETDTR : CLRDTR)) {
                m_dtr = -1;
                return failed();
            }
            m_dtr = int(dtr);
        }
        if (m_rts != int(rts)) {
            if (!EscapeCommFunction(m_handle, rts ? SETRTS : CLRRTS)) {
                m_rts = -1;
                return failed();
            }
            m_rts = int(rts);
        }
        return true;
    }

    bool setBreak(bool on) override {
        return EscapeCommFunction(m_handle, on ? SETBREAK : CLRBREAK) || failed();
    }

    bool close() override {
        m_port->close();
        return true;
    }

  private:
    bool failed() {
        m_error = int(GetLastError());
        return false;
    }

    std::unique_ptr<QSerialPort> m_port;
    HANDLE m_handle;
    int m_dtr = -1; // DTR and RTS as last set, -1 unknown
    int m_rts = -1;
};

} // namespace

std::unique_ptr<SerialLines> SerialLines::take(std::unique_ptr<QSerialPort> port) {
    return std::make_unique<WindowsLines>(std::move(port));
}

QString SerialComDevice(int number) {
    return QStringLiteral("COM%1").arg(number);
}

QString SerialPortInUse(const QString &) {
    // Windows keeps no lock file that would name the holder.
    return {};
}

QString SerialPermissionAdvice(const QString &, const QString &) {
    // Windows refuses a COM port that another program has open as "access
    // denied": there is no group to join.
    return QStringLiteral("another program may have it open: end that program, or choose "
                          "another port in the Port menu");
}

bool SerialErrorIsUnsupported(int error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
}
