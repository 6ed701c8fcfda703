// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapter/AdapterCheck.h"
#include "adapter/AdapterCheckSystem.h"

#include "bus/SerialDriver.h"
#include "bus/SerialLines.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Between two readings of the inputs: a USB adapter answers each in a round
// trip anyway, an on-board port within microseconds.
constexpr std::chrono::microseconds PollGap{500};
// RxD is taken as quiet when nothing arrives for this long.
constexpr int QuietMs = 20;
// The byte written once break is released: alternating bits, so that a
// wrong baud rate or a stuck line does not pass for it.
const QByteArray TestByte = QByteArray(1, char(0x55));

using InputOf = bool (*)(const ModemInputs &);

// Pairs the key an input has in the report with the function that picks it out of a ModemInputs
// reading. The function is a plain pointer, so the lambdas that fill it cannot capture anything.
struct WatchedInput {
    QString key;
    InputOf read;
};

// The lists are built once and live until the program ends, so callers may keep the reference. TxD
// yields the empty list because no modem input follows it; probeTxd() watches received bytes
// instead.
const std::vector<WatchedInput> &inputsOf(SerialOutput output) {
    static const std::vector<WatchedInput> dtr{
        {QStringLiteral("dsr"), [](const ModemInputs &m) { return m.dsr; }},
        {QStringLiteral("dcd"), [](const ModemInputs &m) { return m.dcd; }}};
    static const std::vector<WatchedInput> rts{
        {QStringLiteral("cts"), [](const ModemInputs &m) { return m.cts; }}};
    static const std::vector<WatchedInput> none;
    switch (output) {
    case SerialOutput::Dtr:
        return dtr;
    case SerialOutput::Rts:
        return rts;
    case SerialOutput::Txd:
        break;
    }
    return none;
}

// Names the inputs an output is expected to reach, for when none of them did: DTR gives "dsr+dcd",
// RTS gives "cts". TxD needs its own case because inputsOf() has no entry for it.
QString watchedKeys(SerialOutput output) {
    if (output == SerialOutput::Txd) {
        return QStringLiteral("rxd");
    }
    QStringList keys;
    for (const WatchedInput &input : inputsOf(output)) {
        keys << input.key;
    }
    return keys.join(QLatin1Char('+'));
}

// Shifts the wanted decimals in front of the point, rounds, and shifts back: 1.23456 with 4
// decimals becomes 12345.6, then 12346, then 1.2346.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// One run of the check over an open port.
class Session {
  public:
    // Only references are kept, so the driver, the settings and the report must outlive the
    // session. Everything the session finds out goes into the report.
    Session(SerialDriver &driver, const AdapterCheckSettings &settings, AdapterReport &report)
        : m_driver(driver), m_settings(settings), m_report(report) {}

    // The order matters: the probes collect what judge() turns into line states, and priceFrames()
    // needs the medians that roundTrip() leaves in the report. Once m_gone is set the run stops
    // early and the rest of the report keeps its defaults, with the failure text telling why.
    void run() {
        if (!hasModemLines()) {
            return;
        }
        set(SerialOutput::Txd, false);
        probeModemLine(SerialOutput::Dtr);
        probeModemLine(SerialOutput::Rts);
        probeTxd();
        if (m_gone) {
            return;
        }
        // One answer on any of the three outputs is enough to count the plug as fitted. That is
        // why this waits for all the probes, and why judge(), which reads it back, comes after.
        m_report.loopback = m_anyFollowed;
        judge();
        for (const SerialOutput output : AllSerialOutputs) {
            if (m_report.wiring.lineOn(output)) {
                m_report.output(output).roundTrip = roundTrip(output);
            }
            if (m_gone) {
                return;
            }
        }
        // With the plug fitted, switching break on TxD during the timing can leave bytes waiting
        // on RxD; they are dropped here.
        m_driver.clearInput();
        priceFrames();
    }

  private:
    // Refused means that the system does not support this one output, and the check goes on with
    // the others. Gone means that the port failed altogether, and every step after it gives up.
    enum class Outcome { Done, Refused, Gone };

    // All switching of outputs goes through here, so that a failure is sorted in one place. After
    // Gone the driver is not called again from here. A refusal is kept as the system's text, and
    // judge() takes a text that is not empty as the sign of a refusal.
    Outcome set(SerialOutput output, bool asserted) {
        if (m_gone) {
            return Outcome::Gone;
        }
        if (m_driver.setOutput(output, asserted)) {
            return Outcome::Done;
        }
        const int error = m_driver.lastError();
        if (SerialErrorIsUnsupported(error)) {
            m_refused[std::size_t(output)] = qt_error_string(error);
            return Outcome::Refused;
        }
        fail(error);
        return Outcome::Gone;
    }

    // Takes DTR and RTS low. A device whose system refuses both, as it
    // does for a pseudo-terminal, has no modem lines and carries no bus:
    // there is nothing to time and no clock to recommend.
    bool hasModemLines() {
        const Outcome dtr = set(SerialOutput::Dtr, false);
        const Outcome rts = set(SerialOutput::Rts, false);
        // Both must be refused to rule the device out. With only one refused the check goes on,
        // and judge() marks that output dead if it carries a line. If the port failed instead,
        // fail() has already written the reason and this returns false.
        if (dtr != Outcome::Refused || rts != Outcome::Refused) {
            return !m_gone;
        }
        m_gone = true;
        m_report.failure =
            NotASerialPort(m_report.device, m_refused[std::size_t(SerialOutput::Dtr)]);
        return false;
    }

    // Only the first error is kept: a later one would merely follow from it and must not replace
    // the text that tells what happened.
    void fail(int error) {
        if (!m_gone) {
            m_gone = true;
            m_report.failure = QStringLiteral("%1 stopped answering during the check: %2")
                                   .arg(m_report.device, qt_error_string(error));
        }
    }

    // Reads the inputs until done() holds or the time is up: the last
    // reading, or none when the inputs cannot be read.
    std::optional<ModemInputs> waitForInputs(const std::function<bool(const ModemInputs &)> &done) {
        // The inputs are read before the clock is looked at, so there is at least one reading even
        // with a timeout of zero. The reading returned at the deadline may not satisfy done(), so
        // the caller has to test it again. Inputs the system does not support give no reading but
        // leave the session running; any other error ends it.
        const Clock::time_point until =
            Clock::now() + std::chrono::milliseconds(m_settings.answerTimeoutMs);
        for (;;) {
            ModemInputs inputs;
            if (!m_driver.readInputs(&inputs)) {
                const int error = m_driver.lastError();
                if (!SerialErrorIsUnsupported(error)) {
                    fail(error);
                }
                return std::nullopt;
            }
            if (done(inputs) || Clock::now() >= until) {
                return inputs;
            }
            std::this_thread::sleep_for(PollGap);
        }
    }

    // What RxD brings until done() holds for it or the time is up.
    ReceivedBytes collect(int timeoutMs, const std::function<bool(const ReceivedBytes &)> &done) {
        // Bytes and line condition add up over the calls, so done() sees everything since the
        // start and not just the latest piece. Each call gets only the time still left, in whole
        // milliseconds: 7 ms after the start of a 50 ms wait it is at most 43. At the deadline the
        // caller gets what has arrived, whether or not done() held.
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        ReceivedBytes all;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) {
                return all;
            }
            const ReceivedBytes got = m_driver.receiveBytes(int(left.count()));
            all.bytes += got.bytes;
            all.lineCondition = all.lineCondition || got.lineCondition;
            if (done(all)) {
                return all;
            }
        }
    }

    // Drops what RxD brings until it has been quiet for a while.
    void drain() {
        // The deadline keeps a device that sends without pause from holding the check here for
        // good. Otherwise the loop ends at the first stretch of QuietMs without a byte.
        const Clock::time_point until =
            Clock::now() + std::chrono::milliseconds(m_settings.answerTimeoutMs);
        while (Clock::now() < until && !m_driver.receiveBytes(QuietMs).bytes.isEmpty()) {
        }
        m_driver.clearInput();
    }

    // Switches the output off, on and off again, and notes each input that
    // followed every time.
    void probeModemLine(SerialOutput output) {
        const std::vector<WatchedInput> &watched = inputsOf(output);
        // All inputs start as followers and are struck off at the first level they miss; none is
        // ever put back.
        std::vector<bool> followed(watched.size(), true);
        // Both levels are needed to tell a wired input from a stuck one. An input stuck high fails
        // the first step, and one stuck low passes it but fails the second. The third step shows
        // that the input also comes back down.
        for (const bool level : {false, true, false}) {
            if (set(output, level) != Outcome::Done) {
                std::fill(followed.begin(), followed.end(), false);
                break;
            }
            // Inputs already struck off are skipped, so they cost no further waiting. If DTR
            // reaches DSR but not DCD, the step to true waits the full timeout for DCD, and the
            // step back to false waits for DSR alone.
            const std::optional<ModemInputs> inputs = waitForInputs([&](const ModemInputs &m) {
                for (std::size_t i = 0; i < watched.size(); ++i) {
                    if (followed[i] && watched[i].read(m) != level) {
                        return false;
                    }
                }
                return true;
            });
            for (std::size_t i = 0; i < watched.size(); ++i) {
                // The wait may have ended by timeout, so each input is compared again here. No
                // reading at all counts as not following.
                followed[i] = followed[i] && inputs && watched[i].read(*inputs) == level;
            }
            if (std::none_of(followed.begin(), followed.end(), [](bool f) { return f; })) {
                break;
            }
        }
        QStringList keys;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (followed[i]) {
                keys << watched[i].key;
            }
        }
        m_followedBy[std::size_t(output)] = keys.join(QLatin1Char('+'));
        m_anyFollowed = m_anyFollowed || !keys.isEmpty();
    }

    // Break on: RxD must bring a NUL or report the condition. Break off: a
    // written byte must come back as it was.
    void probeTxd() {
        drain();
        const Outcome on = set(SerialOutput::Txd, true);
        if (on == Outcome::Gone) {
            return;
        }
        // When break is refused there is nothing to wait for, but the byte test below still runs:
        // its echo can show that a plug is fitted.
        if (on == Outcome::Done) {
            const ReceivedBytes got =
                collect(m_settings.answerTimeoutMs, [](const ReceivedBytes &r) {
                    return r.lineCondition || r.bytes.contains('\0');
                });
            m_sawBreak = got.lineCondition || got.bytes.contains('\0');
        }
        if (set(SerialOutput::Txd, false) == Outcome::Gone) {
            return;
        }
        // What the break left on RxD must be gone before the test byte is sent, so that the wait
        // below starts from a quiet line.
        drain();
        // The echo is kept apart from the break result because the two together tell an adapter
        // that ignores break, where the byte returns and the break does not, from a missing plug,
        // where neither arrives.
        if (m_driver.sendBytes(TestByte, m_settings.answerTimeoutMs)) {
            const ReceivedBytes got =
                collect(m_settings.answerTimeoutMs,
                        [](const ReceivedBytes &r) { return r.bytes.contains(TestByte); });
            m_byteCameBack = got.bytes.contains(TestByte);
        }
        m_driver.clearInput();
        m_anyFollowed = m_anyFollowed || m_sawBreak || m_byteCameBack;
    }

    // The tests run from strongest to weakest. An output without a bus line is unused whatever the
    // probes saw, a refusal means dead even without a plug, and a missing plug leaves the rest
    // unchecked. Only with a plug does the probe itself decide. TxD needs both halves: a break
    // that was seen but a byte that got lost still makes it dead.
    void judge() {
        const bool plug = m_report.loopback;
        for (const SerialOutput output : AllSerialOutputs) {
            OutputCheck &check = m_report.output(output);
            const std::size_t i = std::size_t(output);
            const bool refused = !m_refused[i].isEmpty();
            const bool works = output == SerialOutput::Txd ? m_sawBreak && m_byteCameBack
                                                           : !m_followedBy[i].isEmpty();
            // A working output names the inputs that really followed, so DTR reaching only DCD
            // gives "dcd". One that does not work names the inputs it should have reached, which
            // the report's verdict then quotes.
            check.input =
                works ? (output == SerialOutput::Txd ? QStringLiteral("rxd") : m_followedBy[i])
                      : watchedKeys(output);
            check.refusal = m_refused[i];
            if (!m_report.wiring.lineOn(output)) {
                check.state = LineState::Unused;
            } else if (refused) {
                check.state = LineState::Dead;
            } else if (!plug) {
                check.state = LineState::Unchecked;
            } else {
                check.state = works ? LineState::Verified : LineState::Dead;
            }
        }
        // This is judged whether or not TxD carries a line, so users of the value must look at the
        // wiring as well. With a plug found through DTR or RTS but nothing at all back on RxD, the
        // state stays unchecked, since silence there does not show what the adapter did with the
        // break.
        if (!m_refused[std::size_t(SerialOutput::Txd)].isEmpty()) {
            m_report.breakState = BreakState::Refused;
        } else if (plug && m_sawBreak) {
            m_report.breakState = BreakState::Works;
        } else if (plug && m_byteCameBack) {
            m_report.breakState = BreakState::Ignored;
        } else {
            m_report.breakState = BreakState::Unchecked;
        }
    }

    // At least the settings' number of changes, timed call by call; the
    // output ends where it started, not asserted.
    std::optional<RoundTrip> roundTrip(SerialOutput output) {
        // Rounded up to an even number, at least 2, so that the last change brings the level back
        // to false: 25 becomes 26, and 0 becomes 2.
        const int changes =
            std::max(2, m_settings.changesPerOutput + m_settings.changesPerOutput % 2);
        std::vector<double> ms;
        ms.reserve(std::size_t(changes));
        bool level = false;
        for (int i = 0; i < changes; ++i) {
            level = !level;
            const Clock::time_point start = Clock::now();
            if (set(output, level) == Outcome::Gone) {
                return std::nullopt;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        const std::size_t n = ms.size();
        RoundTrip trip;
        trip.changes = changes;
        trip.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
        // Nearest rank, counted from one and then shifted to an index. With 200 changes the rank
        // is 198 and the index 197; with 50 it is 49.5 rounded up to 50, so below 100 changes this
        // is simply the slowest one.
        trip.p99Ms = ms[std::size_t(std::ceil(0.99 * double(n))) - 1];
        return trip;
    }

    void priceFrames() {
        std::vector<double> modem;
        for (const SerialOutput output : {SerialOutput::Dtr, SerialOutput::Rts}) {
            if (const auto &trip = m_report.output(output).roundTrip) {
                modem.push_back(trip->medianMs);
            }
        }
        // The mean of the medians of those modem outputs that were timed: 1 ms for DTR and 3 ms
        // for RTS give 2 ms. With neither timed it stays 0, and the loop is not entered, so
        // nothing is divided by zero.
        double modemMs = 0;
        for (const double m : modem) {
            modemMs += m / double(modem.size());
        }
        const auto &txd = m_report.output(SerialOutput::Txd).roundTrip;
        // Without a timing for TxD, break is priced like a modem line change.
        const double breakMs = txd ? txd->medianMs : modemMs;
        for (const ProgramFrame frame : AllProgramFrames) {
            for (const ClockSetting clock : AllClockSettings) {
                const std::vector<BusEvent> events = ProgramFrameOf(frame, clock).steps;
                m_report.frames.push_back(
                    {frame, clock, PredictedFrameRatio(events, m_report.wiring, modemMs, breakMs)});
            }
        }
        // The first setting that fits wins, so the order of this list decides the result. A
        // setting fits only if every frame sent at it keeps within the ratio; if none does,
        // fastestClockMs stays empty.
        for (const ClockSetting clock : {ClockSetting::C1, ClockSetting::C2, ClockSetting::C3}) {
            const bool within = std::all_of(
                m_report.frames.begin(), m_report.frames.end(), [&](const FrameCost &f) {
                    return f.clock != clock || f.ratio <= FrameWithinRatio;
                });
            if (within) {
                m_report.fastestClockMs = ClockSettingMs(clock);
                break;
            }
        }
    }

    SerialDriver &m_driver;
    const AdapterCheckSettings &m_settings;
    AdapterReport &m_report;
    // Never reset within a session: once it is true, set() no longer touches the port and run()
    // returns at its next test.
    bool m_gone = false;
    std::array<QString, 3> m_refused;    // by output: the system's words when refused
    std::array<QString, 3> m_followedBy; // by output: the inputs that followed it
    bool m_anyFollowed = false;
    bool m_sawBreak = false;
    bool m_byteCameBack = false;
};

// Gives a dash for an output without a line, and puts a tilde before the name of a line that is
// wired inverted.
QString carried(const Wiring &wiring, SerialOutput output) {
    const std::optional<BusLine> line = wiring.lineOn(output);
    if (!line) {
        return QStringLiteral("-");
    }
    return (wiring.connection(*line).inverted ? QStringLiteral("~") : QString()) +
           BusLineName(*line);
}

// Why a port could not be opened, in the words the user can act on: the
// program that holds it, a device that is no serial port, or the system's
// own.
QString openFailure(const SerialDriver &driver) {
    const QString &device = driver.device();
    const QString error = driver.openError();
    // Asked first, because a port held by another program needs different advice from a device
    // that is no serial port, whatever error the open gave.
    if (const QString inUse = SerialPortInUse(device); !inUse.isEmpty()) {
        return QStringLiteral("cannot open %1: it is %2; end that program and check again")
            .arg(device, inUse);
    }
    // A serial port's open asks the device for its line settings first: a
    // plain file or any other node that is no terminal refuses them.
    const bool noTerminal = IsNoTerminalError(error) || QFileInfo(device).isFile();
    if (noTerminal) {
        return NotASerialPort(device, error);
    }
    return QStringLiteral("cannot open %1: %2")
        .arg(device, error.isEmpty() ? QStringLiteral("the port is not open") : error);
}

// Upper case suits the modem inputs, "dsr+dcd" becoming "DSR+DCD", but RxD is written in mixed
// case and is put right afterwards.
QString inputNames(const QString &keys) {
    QString names = keys.toUpper();
    return names.replace(QStringLiteral("RXD"), QStringLiteral("RxD"));
}

} // namespace

QString NotASerialPort(const QString &device, const QString &systemText) {
    return QStringLiteral("%1 is not a serial port with modem lines (%2)")
        .arg(device,
             systemText.isEmpty() ? QStringLiteral("the system refuses DTR and RTS") : systemText);
}

// These words appear in both the text and the JSON report, so changing one changes what readers of
// the JSON have to match.
QString LineStateKey(LineState state) {
    switch (state) {
    case LineState::Verified:
        return QStringLiteral("verified");
    case LineState::Dead:
        return QStringLiteral("dead");
    case LineState::Unchecked:
        return QStringLiteral("unchecked");
    case LineState::Unused:
        return QStringLiteral("unused");
    }
    return {};
}

QString BreakStateKey(BreakState state) {
    switch (state) {
    case BreakState::Works:
        return QStringLiteral("works");
    case BreakState::Ignored:
        return QStringLiteral("ignored");
    case BreakState::Refused:
        return QStringLiteral("refused");
    case BreakState::Unchecked:
        return QStringLiteral("unchecked");
    }
    return {};
}

// Gives 2 when the check could not run, 1 when a line in use is dead or TxD carries a line and
// break does not work, and 0 otherwise. Unchecked lines also give 0, so without a plug 0 does not
// mean that the lines were proved.
int AdapterReport::exitStatus() const {
    if (!failure.isEmpty()) {
        return 2;
    }
    for (const SerialOutput o : AllSerialOutputs) {
        if (wiring.lineOn(o) && output(o).state == LineState::Dead) {
            return 1;
        }
    }
    const bool breakFails = breakState == BreakState::Ignored || breakState == BreakState::Refused;
    return breakFails && wiring.lineOn(SerialOutput::Txd) ? 1 : 0;
}

QString AdapterReport::text() const {
    QStringList lines;
    lines << QStringLiteral("Adapter check of %1").arg(device);
    if (!adapter.isEmpty()) {
        lines << QStringLiteral("Adapter: %1").arg(adapter);
    }
    lines << QStringLiteral("Wiring: %1").arg(wiring.text());
    // After a failure the remaining fields hold only defaults or partial results, so the report
    // ends here and does not print them as findings.
    if (!failure.isEmpty()) {
        lines << QString() << QStringLiteral("The check could not run: %1.").arg(failure);
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    lines << QStringLiteral("Loopback plug: %1")
                 .arg(loopback ? QStringLiteral("fitted") : QStringLiteral("not found"));
    lines << QString();
    const QString row = QStringLiteral("%1 %2 %3 %4 %5");
    lines << row.arg(QStringLiteral("Output"), -7)
                 .arg(QStringLiteral("Carries"), -8)
                 .arg(QStringLiteral("State"), -10)
                 .arg(QStringLiteral("Read on"), -8)
                 .arg(QStringLiteral("Round trip: median, 99th percentile"));
    for (const SerialOutput o : AllSerialOutputs) {
        const OutputCheck &check = output(o);
        const QString trip = check.roundTrip ? QStringLiteral("%1 ms, %2 ms (%3 changes)")
                                                   .arg(check.roundTrip->medianMs, 0, 'f', 3)
                                                   .arg(check.roundTrip->p99Ms, 0, 'f', 3)
                                                   .arg(check.roundTrip->changes)
                                             : QStringLiteral("-");
        lines << row.arg(SerialOutputName(o), -7)
                     .arg(carried(wiring, o), -8)
                     .arg(LineStateKey(check.state), -10)
                     .arg(inputNames(check.input), -8)
                     .arg(trip);
    }
    const QString &breakRefusal = output(SerialOutput::Txd).refusal;
    lines << QStringLiteral("Break on TxD: %1%2")
                 .arg(BreakStateKey(breakState), breakRefusal.isEmpty()
                                                     ? QString()
                                                     : QStringLiteral(" (%1)").arg(breakRefusal));
    lines << QString();
    lines << QStringLiteral("Frame length against the sum of its waits, at these round trips:");
    const QString frameRow = QStringLiteral("%1 %2 %3");
    lines << frameRow.arg(QStringLiteral("Clock"), -13)
                 .arg(QStringLiteral("SendTuning (SAA1057)"), -21)
                 .arg(QStringLiteral("LM7001 frame"));
    for (const ClockSetting clock : AllClockSettings) {
        // Looks a ratio up by frame and clock, so the table does not depend on the order in which
        // priceFrames() stored them. A pair that was not priced shows a dash.
        auto ratioOf = [&](ProgramFrame frame) {
            for (const FrameCost &f : frames) {
                if (f.frame == frame && f.clock == clock) {
                    return QString::number(f.ratio, 'f', 4);
                }
            }
            return QStringLiteral("-");
        };
        const std::optional<int> ms = ClockSettingMs(clock);
        const QString name = ms ? QStringLiteral("%1, %2 ms").arg(ClockSettingName(clock)).arg(*ms)
                                : QStringLiteral("none checked");
        lines << frameRow.arg(name, -13)
                     .arg(ratioOf(ProgramFrame::Saa1057Tuning), -21)
                     .arg(ratioOf(ProgramFrame::Lm7001Frame));
    }
    if (fastestClockMs) {
        QString button;
        // The report stores only the milliseconds, so the setting's name is found again by
        // comparing them. A setting without a time cannot match here, because fastestClockMs is
        // known to hold a value.
        for (const ClockSetting clock : AllClockSettings) {
            if (ClockSettingMs(clock) == fastestClockMs) {
                button = ClockSettingName(clock);
            }
        }
        lines << QStringLiteral("Fastest clock within 1 % of its waits: %1, %2 ms")
                     .arg(button)
                     .arg(*fastestClockMs);
    } else {
        lines << QStringLiteral("No clock setting keeps within 1 % of its waits at these round "
                                "trips.");
    }

    QStringList verdict;
    const std::optional<BusLine> onTxd = wiring.lineOn(SerialOutput::Txd);
    const QString txdLine = onTxd ? BusLineName(*onTxd) : QString();
    if (onTxd && breakState == BreakState::Ignored) {
        verdict << QStringLiteral("The adapter ignores break: %1 on TxD would never change. %2")
                       .arg(txdLine, BreakAdvice());
    } else if (onTxd && breakState == BreakState::Refused) {
        verdict << QStringLiteral("The adapter's driver refuses break: %1 on TxD cannot be "
                                  "driven. %2")
                       .arg(txdLine, BreakAdvice());
    }
    for (const SerialOutput o : AllSerialOutputs) {
        const OutputCheck &check = output(o);
        // An ignored or refused break also makes TxD dead when it carries a line. The verdict
        // above has already explained that with its advice, so the general sentence is left out
        // for it.
        const bool toldAbove = o == SerialOutput::Txd && (breakState == BreakState::Ignored ||
                                                          breakState == BreakState::Refused);
        if (check.state != LineState::Dead || toldAbove) {
            continue;
        }
        verdict << QStringLiteral("%1 (%2) is dead: %3.")
                       .arg(SerialOutputName(o), carried(wiring, o),
                            check.refusal.isEmpty()
                                ? QStringLiteral("it did not reach %1 through the plug")
                                      .arg(inputNames(check.input))
                                : QStringLiteral("the system refuses to set it (%1)")
                                      .arg(check.refusal));
    }
    // Refused lines may already be listed as dead at this point, since a refusal needs no plug to
    // show. The closing praise is given only with a plug fitted and an exit status of 0, because
    // without a plug that status covers unchecked lines too.
    if (!loopback) {
        verdict << QStringLiteral("No loopback plug answered, so the lines are unchecked. To "
                                  "prove them, fit the test plug (DB9 pins 2\u20133, 4\u20136 and "
                                  "1, 7\u20138) and check again.");
        verdict << QStringLiteral("The lines were switched during the check: with the receiver "
                                  "on the port, tune once to load its synthesizer again.");
    } else if (exitStatus() == 0) {
        verdict << QStringLiteral("Every line works.");
    }
    lines << QString() << verdict;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray AdapterReport::json() const {
    QJsonObject object;
    object[QStringLiteral("device")] =
        device.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(device);
    object[QStringLiteral("wiring")] = wiring.text();
    // A failed check yields only the device, the wiring and the error, so a reader should look for
    // the error key before expecting any of the others.
    if (!failure.isEmpty()) {
        object[QStringLiteral("error")] = failure;
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    object[QStringLiteral("loopback")] = loopback;
    QJsonObject linesObject;
    for (const SerialOutput o : AllSerialOutputs) {
        const OutputCheck &check = output(o);
        QJsonObject line;
        line[QStringLiteral("state")] = LineStateKey(check.state);
        line[QStringLiteral("input")] = check.input;
        // The two times are left out, not set to null, for an output that was not timed.
        if (check.roundTrip) {
            line[QStringLiteral("median_ms")] = rounded(check.roundTrip->medianMs, 4);
            line[QStringLiteral("p99_ms")] = rounded(check.roundTrip->p99Ms, 4);
        }
        linesObject[SerialOutputKey(o)] = line;
    }
    object[QStringLiteral("lines")] = linesObject;
    object[QStringLiteral("break")] = BreakStateKey(breakState);
    QJsonArray frameArray;
    for (const FrameCost &f : frames) {
        QJsonObject entry;
        entry[QStringLiteral("chip")] = ProgramFrameChip(f.frame);
        const std::optional<int> ms = ClockSettingMs(f.clock);
        entry[QStringLiteral("clock_ms")] = ms ? QJsonValue(*ms) : QJsonValue(QJsonValue::Null);
        // Rounded for output only; priceFrames() compared the full value, so a ratio just over the
        // limit can read here as equal to it.
        entry[QStringLiteral("ratio")] = rounded(f.ratio, 4);
        frameArray.append(entry);
    }
    object[QStringLiteral("frames")] = frameArray;
    object[QStringLiteral("fastest_clock_ms")] =
        fastestClockMs ? QJsonValue(*fastestClockMs) : QJsonValue(QJsonValue::Null);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The report comes back filled in on every path; a port that is not open still gets its device,
// wiring and adapter named beside the reason.
AdapterReport CheckAdapter(SerialDriver &driver, const AdapterCheckSettings &settings) {
    AdapterReport report;
    report.device = driver.device();
    report.wiring = driver.wiring();
    report.adapter = driver.adapterDescription();
    if (!driver.isOpen()) {
        report.failure = openFailure(driver);
        return report;
    }
    Session(driver, settings, report).run();
    // These two run even when the session stopped early, so that neither test bytes nor switched
    // outputs are left over from the check.
    driver.clearInput();
    driver.restoreLines();
    return report;
}
