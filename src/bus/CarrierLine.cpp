// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/CarrierLine.h"

#include "bus/SerialLines.h"

#include <array>

namespace {

// Converts the choice of a serial input and its polarity to text and back, and evaluates it
// against the port's modem inputs. text() and Parse share the names from SerialInputKey, so what
// one writes the other reads. A CarrierLine without an input means "none" throughout.
constexpr std::array<SerialInput, 4> AllSerialInputs{SerialInput::Dcd, SerialInput::Cts,
                                                     SerialInput::Dsr, SerialInput::Ri};

// Lets Parse report a reason without checking for a null error at each place.
void fail(QString *error, const QString &text) {
    if (error) {
        *error = text;
    }
}

} // namespace

QString SerialInputKey(SerialInput input) {
    switch (input) {
    case SerialInput::Dcd:
        return QStringLiteral("dcd");
    case SerialInput::Cts:
        return QStringLiteral("cts");
    case SerialInput::Dsr:
        return QStringLiteral("dsr");
    case SerialInput::Ri:
        return QStringLiteral("ri");
    }
    // Reached only with a value outside the enumerators.
    return {};
}

QString SerialInputName(SerialInput input) {
    return SerialInputKey(input).toUpper();
}

bool CarrierLine::carrier(const ModemInputs &inputs) const {
    if (!input) {
        return false;
    }
    bool asserted = false;
    switch (*input) {
    case SerialInput::Dcd:
        asserted = inputs.dcd;
        break;
    case SerialInput::Cts:
        asserted = inputs.cts;
        break;
    case SerialInput::Dsr:
        asserted = inputs.dsr;
        break;
    case SerialInput::Ri:
        asserted = inputs.ri;
        break;
    }
    // Comparing with activeLow inverts the reading when it is set: an asserted active-low line
    // gives false, an unasserted one true.
    return asserted != activeLow;
}

QString CarrierLine::text() const {
    if (!input) {
        return QStringLiteral("none");
    }
    return (activeLow ? QStringLiteral("~") : QString()) + SerialInputKey(*input);
}

QString CarrierLine::description() const {
    if (!input) {
        return QStringLiteral("none");
    }
    return SerialInputName(*input) + (activeLow ? QStringLiteral(", active low") : QString());
}

std::optional<CarrierLine> CarrierLine::Parse(const QString &text, QString *error) {
    QString key = text.trimmed().toLower();
    // Tested before the "~" is taken off, so "~none" is not accepted and ends in the error below.
    if (key == QLatin1String("none")) {
        return CarrierLine{};
    }
    CarrierLine line;
    line.activeLow = key.startsWith(QLatin1Char('~'));
    if (line.activeLow) {
        // Trimmed again so that a space after the "~" does no harm: "~ CTS" reads as "~cts".
        key = key.mid(1).trimmed();
    }
    for (const SerialInput input : AllSerialInputs) {
        if (key == SerialInputKey(input)) {
            line.input = input;
            return line;
        }
    }
    // The outputs get a message of their own. The "~" is already gone from key, so "~rts" is
    // recognised as an output too, while the message quotes the text as it was given, trimmed.
    const bool output = key == QLatin1String("txd") || key == QLatin1String("dtr") ||
                        key == QLatin1String("rts");
    fail(error, output ? QStringLiteral("'%1' is an output, which the bus drives; the carrier line "
                                        "is an input: dcd, cts, dsr or ri")
                             .arg(text.trimmed())
                       : QStringLiteral("'%1' is no input: name dcd, cts, dsr or ri, with ~ before "
                                        "it when the line is active low, or none")
                             .arg(text.trimmed()));
    return std::nullopt;
}
