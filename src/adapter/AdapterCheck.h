// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The adapter check: what the serial port behind the driver does with each
// output, found out rather than assumed.
//
// With the standard RS-232 loopback plug (TxD to RxD, RTS to CTS, DTR to DSR
// and DCD) every output is watched at the input it reaches: DTR at DSR and
// DCD, RTS at CTS, and TxD at RxD, where a break arrives as a NUL byte (or a
// break or framing condition) and, once released, a written byte comes back
// intact. A plug is taken as fitted when any input follows its output, so a
// plug with one broken wire is still found. Without one the outputs stay
// unchecked, but break refused by the driver is known all the same. A
// device whose system refuses DTR and RTS (a pseudo-terminal, a plain file)
// is no serial port with modem lines: it is not checked further.
//
// Each output the wiring uses is then switched at least 200 times, each
// call timed on the monotonic clock, and from those round trips the frames
// of a tuning are priced at each clock setting (FrameCost.h).
//
// The check owns the port while it runs: it is called inside a handler (or
// by the command line before any window) and processes no event, so no
// frame can go out meanwhile. Afterwards the bus lines are low at the chip,
// as after an open; a receiver on the port should be tuned again.

#include "adapter/FrameCost.h"
#include "bus/Wiring.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class SerialDriver;

enum class LineState : std::uint8_t {
    Verified,  // the plug brought it back
    Dead,      // the plug is fitted and it did not follow, or the system refuses it
    Unchecked, // no plug to tell
    Unused,    // the wiring puts no bus line on it
};
enum class BreakState : std::uint8_t {
    Works,     // break reached RxD
    Ignored,   // accepted, but RxD saw nothing while written bytes came back
    Refused,   // the system said no
    Unchecked, // no plug to tell, or the TxD wire itself did not answer
};

QString LineStateKey(LineState state);   // "verified", "dead", "unchecked", "unused"
QString BreakStateKey(BreakState state); // "works", "ignored", "refused", "unchecked"

// Round trip of one output's calls, in ms.
struct RoundTrip {
    double medianMs = 0;
    double p99Ms = 0;
    int changes = 0;
};

struct OutputCheck {
    LineState state = LineState::Unchecked;
    // The inputs it was read on ("dsr+dcd" when both followed), or, when
    // it was not verified, the inputs it was watched at.
    QString input;
    std::optional<RoundTrip> roundTrip; // where measured
    QString refusal;                    // the system's words when it refused to set the output
};

struct FrameCost {
    ProgramFrame frame;
    ClockSetting clock;
    double ratio = 1; // predicted length / sum of its waits
};

struct AdapterReport {
    QString device;
    QString adapter; // what the system knows of it; may be empty
    Wiring wiring;
    // Why the check could not run or finish (the port cannot be opened, is
    // no serial port with modem lines, or went away); empty when it did.
    QString failure;
    bool loopback = false;
    std::array<OutputCheck, 3> outputs; // by SerialOutput
    BreakState breakState = BreakState::Unchecked;
    std::vector<FrameCost> frames;
    std::optional<int> fastestClockMs; // fastest button within 1 % of its waits

    const OutputCheck &output(SerialOutput o) const { return outputs[std::size_t(o)]; }
    OutputCheck &output(SerialOutput o) { return outputs[std::size_t(o)]; }

    // 0 when no output the wiring uses is dead and break is not known to
    // fail where it carries a line; 1 when one is or it does; 2 when the
    // check could not run.
    int exitStatus() const;
    // The report as the window and the command show it.
    QString text() const;
    // One JSON object: device, wiring, loopback, lines, break, frames,
    // fastest_clock_ms; or, when the check could not run, device, wiring
    // and error. A device of none is null.
    QByteArray json() const;
};

struct AdapterCheckSettings {
    int changesPerOutput = 200; // round-trip calls per output
    // How long an input may take to follow its output, and RxD to bring a
    // byte: a USB adapter reports its inputs and bytes in packets a few
    // milliseconds apart.
    int answerTimeoutMs = 200;
};

// The failure of a device that is no serial port with modem lines, with
// the system's words for it.
QString NotASerialPort(const QString &device, const QString &systemText);

// A frame is "within" its waits up to this ratio.
inline constexpr double FrameWithinRatio = 1.01;

AdapterReport CheckAdapter(SerialDriver &driver, const AdapterCheckSettings &settings = {});
