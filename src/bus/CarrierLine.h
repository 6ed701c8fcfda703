// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The receiver's carrier line: a squelch, stereo or TUNED output brought to
// one of the serial port's inputs, which the bus leaves free (DCD, CTS, DSR,
// RI), through the same level shifter as the bus lines. It tells the scan
// where a station is, and rigctl clients (\get_dcd).
//
// As text (--carrier, the settings file) it is "none", or an input's name,
// "dcd", "cts", "dsr" or "ri", with "~" before it when the line is active
// low: "~dcd" says "carrier" while DCD is not asserted.

#include <QString>
#include <cstdint>
#include <optional>

struct ModemInputs;

enum class SerialInput : std::uint8_t { Dcd, Cts, Dsr, Ri };

// "dcd", "cts", "dsr", "ri"; and "DCD", "CTS", "DSR", "RI" as shown.
QString SerialInputKey(SerialInput input);
QString SerialInputName(SerialInput input);

struct CarrierLine {
    std::optional<SerialInput> input; // none chosen: the program reads no input
    bool activeLow = false;

    bool chosen() const { return input.has_value(); }
    // Whether the inputs say "carrier" on this line; false with none chosen.
    bool carrier(const ModemInputs &inputs) const;

    // "none", "dcd", "~cts".
    QString text() const;
    // "DCD", "CTS, active low"; "none".
    QString description() const;
    // Reads the text form; empty, with the reason in *error, for anything
    // else, such as an output or a bus line.
    static std::optional<CarrierLine> Parse(const QString &text, QString *error = nullptr);

    bool operator==(const CarrierLine &) const = default;
};
