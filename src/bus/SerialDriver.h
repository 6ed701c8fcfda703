// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The bus on a real serial port: by default DATA = TxD held in break,
// CLB = DTR, DLEN = RTS; a Wiring may put each line on any output and
// invert it (Wiring.h). Only this driver knows the outputs: OUTPORT and
// everything that watches the bus speak of DATA, CLB and DLEN as the chip
// sees them.
//
// QSerialPort opens the device (lock file, exclusive access, raw mode); after
// that every bus write that changes a line is exactly one system call on the
// native handle (SerialLines.h, one file per platform), from a kept copy of
// the modem-control bits, because QSerialPort's own setters read the bits
// back before each change and so double the calls (and a USB adapter's round
// trips) of every frame. A write that changes no line costs nothing. Two bus
// lines that change together on DTR and RTS are one call; a line on TxD is a
// call of its own.
//
// A line call that fails ends its frame (the player keeps a tuning that did
// not go out whole and sends it again once the port answers), and one
// warning per kind of failure goes to standard error. An adapter that
// refuses break is asked once: from then on until the port is opened again
// its TxD writes are skipped, and its frames go on without DATA.

#include "bus/Port.h"
#include "bus/SerialLines.h"
#include "bus/Wiring.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class QSerialPort;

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
// What to do about an adapter whose TxD cannot be held in break: with three
// bus lines on three outputs every wiring puts one on TxD, so only another
// adapter helps.
QString BreakAdvice();
// What the system knows of the adapter behind a device: its product,
// maker, USB vid:pid and kernel driver ("FT232R USB UART, FTDI, USB
// 0403:6001, driver ftdi_sio"); empty when nothing is known.
QString SerialAdapterDescription(const QString &devicePath,
                                 const QString &sysClassTty = QStringLiteral("/sys/class/tty"));

class SerialDriver final : public BusDriver {
  public:
    // deviceOverride: a device node or COM name that replaces the one the
    // mode text names (--port).
    explicit SerialDriver(QString deviceOverride = {}, Wiring wiring = {});
    ~SerialDriver() override;

    bool open(const QString &mode) override;
    LineCall setData(bool high) override;
    LineCall setClockAndLatch(bool clb, bool dlen) override;
    QString name() const override;
    QString failureText() const override { return m_failure; }
    // Opens a device that went away again, at most once a second.
    void betweenFrames() override;
    // Writes DTR and RTS as they stand.
    bool probe() override;

    bool isOpen() const { return m_handleOk; }
    // The device tried by the last open, whether or not it opened.
    QString device() const { return m_device; }
    // Why the last open failed, as the system says it; empty after a
    // successful one.
    QString openError() const { return m_openError; }
    // What the system knows of the adapter (SerialAdapterDescription), as
    // read when it was opened.
    QString adapterDescription() const { return m_adapter; }

    const Wiring &wiring() const { return m_wiring; }
    // Takes the new wiring at once: an open port's lines go low at the chip.
    void setWiring(const Wiring &wiring);

    // For the adapter check, which owns the port while it runs. Each output
    // by its own name, one system call each, past the wiring and unseen by
    // the bus's listeners; the inputs; bytes out on TxD and back on RxD.
    // False on failure, with the system's error in lastError().
    // restoreLines() ends the check: the bus lines go low at the chip, as
    // at open.
    bool setOutput(SerialOutput output, bool asserted);
    bool readInputs(ModemInputs *inputs) override;
    void clearInput();
    bool sendBytes(const QByteArray &bytes, int waitMs);
    ReceivedBytes receiveBytes(int waitMs);
    void restoreLines();
    int lastError() const;

    // Where /sys/class/tty lies (tests point it at a fake tree).
    void setSysClassTty(const QString &path) { m_sysClassTty = path; }

    // Smallest gap between two attempts to reopen a device that went away,
    // on the system's monotonic clock: a device comes back in real time.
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
    // Puts the bus levels onto the outputs that carry the lines a request
    // names: a changed DTR or RTS is one call for both, a changed TxD one.
    LineCall apply(bool data, bool clockAndLatch, bool dlenFalls);
    bool writeModemBits();
    LineCall writeBreak(bool on);
    QString linesOn(SerialOutput output) const;
    void writeFailed(Failure kind, int error);
    void warnOnce(Failure kind, const QString &text);

    QString m_override;
    Wiring m_wiring;
    QString m_openError;
    QString m_mode;
    SerialMode m_settings;
    QString m_device;
    QString m_sysClassTty = QStringLiteral("/sys/class/tty");
    QString m_adapter; // what the system knew of the adapter at open
    QString m_failure; // why the last line call failed
    // The device is opened and closed on the bus's thread; the window reads
    // the inputs from its own, under this lock.
    mutable std::mutex m_linesMutex;
    std::unique_ptr<SerialLines> m_lines;
    bool m_handleOk = false;
    bool m_gone = false;             // device went away; reopen when due
    bool m_breakRefused = false;     // the adapter refused break: not asked again until reopened
    std::int64_t m_lastReopenNs = 0; // last open attempt, MonotonicNs
    unsigned m_warned = 0;           // Failure kinds already reported

    // The bus levels as the program last wrote them, and kept copies of the
    // outputs, never read back before a write; "known" while the device is
    // sure to have them (a write of them went through).
    LineLevels m_bus;
    OutputLevels m_out;
    bool m_modemKnown = false;
    bool m_breakKnown = false;
};
