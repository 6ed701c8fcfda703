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

    bool readInputs(ModemInputs *inputs) override {
        DWORD status = 0;
        if (!GetCommModemStatus(m_handle, &status)) {
            return failed();
        }
        inputs->cts = (status & MS_CTS_ON) != 0;
        inputs->dsr = (status & MS_DSR_ON) != 0;
        inputs->dcd = (status & MS_RLSD_ON) != 0;
        inputs->ri = (status & MS_RING_ON) != 0;
        return true;
    }

    void clearInput() override {
        m_port->clear(QSerialPort::Input);
        DWORD errors = 0;
        ClearCommError(m_handle, &errors, nullptr);
    }

    bool send(const QByteArray &bytes, int waitMs) override {
        if (m_port->write(bytes) != bytes.size()) {
            m_error = ERROR_WRITE_FAULT;
            return false;
        }
        if (m_port->waitForBytesWritten(waitMs) || m_port->bytesToWrite() == 0) {
            return true;
        }
        m_error = WAIT_TIMEOUT;
        return false;
    }

    // Whether a break or a framing error puts a NUL into the data is up to
    // the device's driver; the port's error flags tell of it either way.
    ReceivedBytes receive(int waitMs) override {
        ReceivedBytes received;
        received.bytes = m_port->readAll();
        if (received.bytes.isEmpty() && waitMs > 0 && m_port->waitForReadyRead(waitMs)) {
            received.bytes = m_port->readAll();
        }
        DWORD errors = 0;
        if (ClearCommError(m_handle, &errors, nullptr)) {
            received.lineCondition = (errors & (CE_BREAK | CE_FRAME)) != 0;
        }
        return received;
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
