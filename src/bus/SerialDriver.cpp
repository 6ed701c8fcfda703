// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/SerialDriver.h"

#include "bus/MonotonicClock.h"
#include "bus/SerialLines.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStringList>

#include <cstdio>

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

// Bytes the port keeps from RxD while nobody reads them: only the adapter
// check reads, and a floating RxD must not fill memory meanwhile.
constexpr qint64 ReadBufferBytes = 1024;

QSerialPort::Parity parityOf(char letter) {
    switch (letter) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

} // namespace

void SetSerialWarningSink(SerialWarningSink sink) {
    warningSink() = std::move(sink);
}

void EmitSerialWarning(const QString &text) {
    emitWarning(text);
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
        m.device = SerialComDevice(number);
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

QString BreakAdvice() {
    return QStringLiteral("The three bus lines need the three outputs, so no wiring can leave "
                          "TxD out: use an adapter whose driver holds a break (FTDI, PL2303, "
                          "CP210x) or an on-board port.");
}

QString SerialAdapterDescription(const QString &devicePath, const QString &sysClassTty) {
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    const QSerialPortInfo info(canonical.isEmpty() ? devicePath : canonical);
    QStringList parts;
    if (!info.description().isEmpty()) {
        parts << info.description();
    }
    if (!info.manufacturer().isEmpty() && info.manufacturer() != info.description()) {
        parts << info.manufacturer();
    }
    if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
        parts << QStringLiteral("USB %1:%2")
                     .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
    }
    if (const QString driver = SerialKernelDriver(devicePath, sysClassTty); !driver.isEmpty()) {
        parts << QStringLiteral("driver %1").arg(driver);
    }
    return parts.join(QStringLiteral(", "));
}

SerialDriver::SerialDriver(QString deviceOverride, Wiring wiring)
    : m_override(std::move(deviceOverride)), m_wiring(wiring) {}

SerialDriver::~SerialDriver() {
    // At exit too the lines stay as the last handler left them. A port that
    // cannot keep them was reported when it opened; the warnings' sink may
    // be gone by now.
    closeDevice();
}

QString SerialDriver::name() const {
    return m_device.isEmpty() ? QStringLiteral("serial port") : m_device;
}

bool SerialDriver::open(const QString &mode) {
    // Trouble closing the last device is told under its own name.
    if (const int error = closeDevice()) {
        warnLinesDropAtClose(error);
    }
    m_mode = mode;
    m_settings = ParseSerialMode(mode);
    m_device = m_override.isEmpty() ? m_settings.device : m_override;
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
    {
        const std::lock_guard lock(m_linesMutex);
        m_handleOk = false;
    }
    m_lastReopenNs = MonotonicNs();
    std::unique_ptr<QSerialPort> port = configuredPort();
    // Readable too: the adapter check reads what a loopback plug brings back.
    if (!port->open(QIODevice::ReadWrite)) {
        m_openError = port->errorString();
        m_failure =
            QStringLiteral("serial port %1 cannot be opened: %2").arg(m_device, m_openError);
        m_gone = true;
        warnOpenFailed(*port, reopening);
        return false;
    }
    m_openError.clear();
    m_failure.clear();
    {
        const std::lock_guard lock(m_linesMutex);
        m_lines = SerialLines::take(std::move(port));
        m_handleOk = true;
    }
    m_gone = false;
    m_breakRefused = false;
    // Asked once: enumerating the system's ports takes milliseconds.
    m_adapter = SerialAdapterDescription(m_device, m_sysClassTty);
    if (!m_lines->keepAtClose()) {
        warnLinesDropAtClose(m_lines->error());
    }
    announceOpened(reopening);
    driveLow();
    return m_handleOk;
}

std::unique_ptr<QSerialPort> SerialDriver::configuredPort() const {
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(m_device);
    port->setBaudRate(m_settings.baud);
    port->setDataBits(QSerialPort::DataBits(m_settings.dataBits));
    port->setParity(parityOf(m_settings.parity));
    port->setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    // Hardware flow control would hand RTS to the driver: the bus line on it
    // must stay ours.
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setReadBufferSize(ReadBufferBytes);
    return port;
}

void SerialDriver::warnOpenFailed(const QSerialPort &port, bool reopening) {
    QString why = port.errorString();
    QString hint;
    if (port.error() == QSerialPort::DeviceNotFoundError) {
        hint = QStringLiteral(" (choose the adapter in the Port menu)");
    } else if (port.error() == QSerialPort::PermissionError) {
        // QSerialPort calls a lock held by another program a permission
        // error: the program that holds it is what the user needs to know.
        if (const QString inUse = SerialPortInUse(m_device); !inUse.isEmpty()) {
            why = QStringLiteral("it is %1; end that program, or choose another port in the "
                                 "Port menu")
                      .arg(inUse);
        } else if (const QString advice = SerialPermissionAdvice(m_device, why);
                   !advice.isEmpty()) {
            hint = QStringLiteral(" (%1)").arg(advice);
        }
    }
    warnOnce(OpenFailed,
             QStringLiteral("%1 serial port %2: %3%4. Tunings do not reach the chip; the "
                            "port is tried again at most once a second between frames, and "
                            "a tuning that did not go out is sent again once it opens.")
                 .arg(reopening ? QStringLiteral("cannot reopen") : QStringLiteral("cannot open"),
                      m_device, why, hint));
}

void SerialDriver::warnLinesDropAtClose(int error) {
    warnOnce(LinesDropAtClose,
             QStringLiteral("serial port %1 cannot keep DTR and RTS (CLB, DLEN) as they are "
                            "when it closes (clearing HUPCL failed: %2): both drop when the "
                            "program ends or leaves the port, and an LM7001 whose CE is high "
                            "then latches whatever it holds.")
                 .arg(m_device, qt_error_string(error)));
}

void SerialDriver::announceOpened(bool reopening) {
    if (reopening) {
        // Warnings of the next failure are news again.
        m_warned &= ~unsigned(OpenFailed | Vanished | ModemLines | Break);
        emitWarning(QStringLiteral("serial port %1 is back; the bus lines are driven again.")
                        .arg(m_device));
        return;
    }
    const QString quirk = BreakQuirkOfDriver(SerialKernelDriver(m_device, m_sysClassTty));
    if (!quirk.isEmpty()) {
        warnOnce(BreakQuirk, QStringLiteral("serial port %1: %2.").arg(m_device, quirk));
    }
}

int SerialDriver::closeDevice() {
    const std::lock_guard lock(m_linesMutex);
    int error = 0;
    if (m_lines) {
        if (!m_lines->close()) {
            error = m_lines->error();
        }
        m_lines.reset();
    }
    m_handleOk = false;
    return error;
}

void SerialDriver::driveLow() {
    // Opening raises DTR and RTS: take CLB, DLEN and DATA to a known low
    // state at the chip before the first frame (on a TTL wiring that is
    // break on, DTR and RTS set). The kept copies mean nothing yet, so both
    // writes go out.
    m_modemKnown = false;
    m_breakKnown = false;
    m_bus = LineLevels{};
    m_out = m_wiring.outputsFor(m_bus);
    writeModemBits();
    if (m_handleOk) {
        writeBreak(m_out.txd);
    }
}

void SerialDriver::setWiring(const Wiring &wiring) {
    m_wiring = wiring;
    if (m_handleOk) {
        driveLow();
    }
}

LineCall SerialDriver::setData(bool high) {
    m_bus.data = high;
    return apply(true, false, false);
}

LineCall SerialDriver::setClockAndLatch(bool clb, bool dlen) {
    const bool dlenFalls = m_bus.dlen && !dlen;
    m_bus.clb = clb;
    m_bus.dlen = dlen;
    return apply(false, true, dlenFalls);
}

// A reopen drives every line low first: the next frame changes them from
// there. Never inside a frame, which would hand the chip half a word.
void SerialDriver::betweenFrames() {
    if (!m_gone || m_handleOk) {
        return;
    }
    if (MonotonicNs() - m_lastReopenNs < ReopenIntervalNs) {
        return;
    }
    openDevice(true);
}

bool SerialDriver::probe() {
    if (!m_handleOk) {
        return false;
    }
    if (!m_lines->setDtrRts(m_out.dtr, m_out.rts)) {
        m_modemKnown = false;
        writeFailed(ModemLines, m_lines->error());
        return false;
    }
    m_modemKnown = true;
    return true;
}

// A write that leaves a line at the level it has is invisible to the chip
// but costs a USB adapter a round trip: only changes go out, as long as the
// kept copy is known to match the device (it is not after an open or a
// failed write).
//
// CLB and DLEN change at one instant through DTR and RTS; when the wiring
// puts one of them on TxD they take two calls, and the order must not make
// a clock edge while the chip listens: a falling DLEN goes first (the
// transfer ends before CLB moves), a rising one last (CLB has moved before
// the transfer starts).
LineCall SerialDriver::apply(bool data, bool clockAndLatch, bool dlenFalls) {
    const OutputLevels want = m_wiring.outputsFor(m_bus);
    OutputLevels next = m_out;
    bool modemTouched = false;
    bool breakTouched = false;
    for (const BusLine line : AllBusLines) {
        if ((line == BusLine::Data) ? !data : !clockAndLatch) {
            continue;
        }
        const SerialOutput output = m_wiring.connection(line).output;
        next.set(output, want.at(output));
        (output == SerialOutput::Txd ? breakTouched : modemTouched) = true;
    }
    const bool modemChanges =
        modemTouched && (!m_modemKnown || next.dtr != m_out.dtr || next.rts != m_out.rts);
    const bool breakChanges = breakTouched && (!m_breakKnown || next.txd != m_out.txd);
    if (!m_handleOk) {
        m_out = next;
        if (m_failure.isEmpty()) {
            // A device that was never named (not yet opened) is "the serial port".
            m_failure = m_device.isEmpty()
                            ? QStringLiteral("the serial port is not open")
                            : QStringLiteral("serial port %1 is not open").arg(m_device);
        }
        return LineCall::Failed;
    }
    const BusLine first = dlenFalls ? BusLine::Dlen : BusLine::Clb;
    const bool breakFirst = clockAndLatch && m_wiring.connection(first).output == SerialOutput::Txd;
    LineCall result = LineCall::Done;
    if (breakChanges && breakFirst) {
        result = writeBreak(next.txd);
    }
    if (result == LineCall::Failed) {
        return result;
    }
    if (modemChanges) {
        m_out.dtr = next.dtr;
        m_out.rts = next.rts;
        if (!writeModemBits()) {
            return LineCall::Failed;
        }
    }
    if (breakChanges && !breakFirst) {
        const LineCall call = writeBreak(next.txd);
        if (call != LineCall::Done) {
            result = call;
        }
    }
    return result;
}

bool SerialDriver::writeModemBits() {
    m_modemKnown = m_lines->setDtrRts(m_out.dtr, m_out.rts);
    if (!m_modemKnown) {
        writeFailed(ModemLines, m_lines->error());
        return false;
    }
    return true;
}

LineCall SerialDriver::writeBreak(bool on) {
    m_out.txd = on;
    if (m_breakRefused) {
        // Asked once: the refusal holds until the port is opened again.
        return LineCall::Skipped;
    }
    m_breakKnown = m_lines->setBreak(on);
    if (!m_breakKnown) {
        writeFailed(Break, m_lines->error());
        return m_breakRefused ? LineCall::Skipped : LineCall::Failed;
    }
    return LineCall::Done;
}

QString SerialDriver::linesOn(SerialOutput output) const {
    const std::optional<BusLine> line = m_wiring.lineOn(output);
    if (!line) {
        return QStringLiteral("no bus line");
    }
    return (m_wiring.connection(*line).inverted ? QStringLiteral("~") : QString()) +
           BusLineName(*line);
}

void SerialDriver::writeFailed(Failure kind, int error) {
    const QString what = kind == Break
                             ? QStringLiteral("cannot set the break state of TxD (%1)")
                                   .arg(linesOn(SerialOutput::Txd))
                             : QStringLiteral("cannot set DTR and RTS (%1, %2)")
                                   .arg(linesOn(SerialOutput::Dtr), linesOn(SerialOutput::Rts));
    if (SerialErrorIsUnsupported(error) && kind == Break) {
        // An adapter whose driver has no break: the device stays open, DTR
        // and RTS still work.
        m_breakRefused = true;
        m_failure = QStringLiteral("serial port %1 refuses break, so %2 on TxD does not reach "
                                   "the chip")
                        .arg(m_device, linesOn(SerialOutput::Txd));
        const QString &adapter = m_adapter;
        const QString line = m_wiring.lineOn(SerialOutput::Txd)
                                 ? BusLineName(*m_wiring.lineOn(SerialOutput::Txd))
                                 : QStringLiteral("the line");
        warnOnce(kind,
                 QStringLiteral("serial port %1%2 %3: %4. The adapter's driver refuses break, so "
                                "%5 on TxD cannot be driven. %6 Port \u25b8 Check adapter\u2026 "
                                "(plltuner --check-adapter) tests the other lines with a "
                                "loopback plug.")
                     .arg(m_device,
                          adapter.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(adapter),
                          what, qt_error_string(error), line, BreakAdvice()));
        return;
    }
    m_failure = QStringLiteral("serial port %1 %2: %3").arg(m_device, what, qt_error_string(error));
    if (SerialErrorIsUnsupported(error)) {
        // The device stays open: the other line may still work.
        warnOnce(kind, QStringLiteral("serial port %1 %2: %3. Is it a serial port with modem "
                                      "control lines?")
                           .arg(m_device, what, qt_error_string(error)));
        return;
    }
    warnOnce(Vanished, QStringLiteral("serial port %1 %2: %3. The device seems to be gone; "
                                      "the frame stops there, the port is reopened between "
                                      "frames when it is back, and the tuning is sent again.")
                           .arg(m_device, what, qt_error_string(error)));
    // A device that went away keeps no lines: that is no news.
    closeDevice();
    m_gone = true;
}

bool SerialDriver::setOutput(SerialOutput output, bool asserted) {
    if (!m_handleOk) {
        return false;
    }
    // The check drives the outputs behind the kept copies' back: they are
    // rewritten in full by restoreLines().
    if (output == SerialOutput::Txd) {
        m_breakKnown = false;
        return m_lines->setBreak(asserted);
    }
    m_modemKnown = false;
    OutputLevels levels = m_out;
    levels.set(output, asserted);
    if (!m_lines->setDtrRts(levels.dtr, levels.rts)) {
        return false;
    }
    m_out = levels;
    return true;
}

bool SerialDriver::readInputs(ModemInputs *inputs) {
    const std::lock_guard lock(m_linesMutex);
    return m_handleOk && m_lines->readInputs(inputs);
}

void SerialDriver::clearInput() {
    if (m_handleOk) {
        m_lines->clearInput();
    }
}

bool SerialDriver::sendBytes(const QByteArray &bytes, int waitMs) {
    return m_handleOk && m_lines->send(bytes, waitMs);
}

ReceivedBytes SerialDriver::receiveBytes(int waitMs) {
    return m_handleOk ? m_lines->receive(waitMs) : ReceivedBytes{};
}

void SerialDriver::restoreLines() {
    if (m_handleOk) {
        driveLow();
    }
}

int SerialDriver::lastError() const {
    return m_lines ? m_lines->error() : 0;
}
