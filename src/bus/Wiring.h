// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Which output of the serial port carries each bus line, and whether it is
// inverted on the way.
//
// Everything above the serial driver speaks of DATA, CLB and DLEN as the
// chip sees them; only the driver maps them onto the port's three outputs:
// TxD (held in break, or released), DTR and RTS. An output is "asserted"
// while TxD is held in break or DTR or RTS is set: behind an RS-232
// transceiver that is the positive level, on a TTL adapter without one it is
// low. A bus line on an inverted output is high while its output is not
// asserted, so a TTL adapter wired straight to the chip needs all three
// inverted.
//
// As text (--wiring, the settings file) a wiring reads
// "data=txd,clb=dtr,dlen=rts", with "~" before an inverted output; the
// LM7001's names "cl" and "ce" stand for clb and dlen.

#include "bus/BusTaps.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

enum class BusLine : std::uint8_t { Data, Clb, Dlen };
enum class SerialOutput : std::uint8_t { Txd, Dtr, Rts };

inline constexpr std::array<BusLine, 3> AllBusLines{BusLine::Data, BusLine::Clb, BusLine::Dlen};
inline constexpr std::array<SerialOutput, 3> AllSerialOutputs{SerialOutput::Txd, SerialOutput::Dtr,
                                                              SerialOutput::Rts};

// "data", "clb", "dlen" and "txd", "dtr", "rts": the names of the text form.
QString BusLineKey(BusLine line);
QString SerialOutputKey(SerialOutput output);
// "DATA", "CLB", "DLEN" and "TxD", "DTR", "RTS": the names shown to users.
QString BusLineName(BusLine line);
QString SerialOutputName(SerialOutput output);

// The three outputs, each true while asserted.
struct OutputLevels {
    bool txd = false; // held in break
    bool dtr = false;
    bool rts = false;

    bool operator==(const OutputLevels &) const = default;
    bool at(SerialOutput output) const;
    void set(SerialOutput output, bool asserted);
};

class Wiring {
  public:
    struct Connection {
        SerialOutput output = SerialOutput::Txd;
        bool inverted = false;
        bool operator==(const Connection &) const = default;
    };
    using Connections = std::array<Connection, 3>; // by BusLine

    // data=txd,clb=dtr,dlen=rts: the port as the program has always used it.
    Wiring() = default;

    // The presets: RS-232 levels (the default) and a TTL adapter without a
    // transceiver (the default with every output inverted).
    static Wiring Rs232();
    static Wiring Ttl();

    // A wiring from one connection per bus line; empty, with the reason in
    // *error, when two lines share an output.
    static std::optional<Wiring> FromConnections(const Connections &connections,
                                                 QString *error = nullptr);
    // Reads the text form; empty, with the reason in *error, when it names
    // a line or an output that does not exist, leaves a line out, gives one
    // twice, or puts two on one output.
    static std::optional<Wiring> Parse(const QString &text, QString *error = nullptr);

    // The text form with the lines in the order data, clb, dlen.
    QString text() const;

    Connection connection(BusLine line) const { return m_lines[index(line)]; }
    const Connections &connections() const { return m_lines; }
    // The bus line an output carries, if any.
    std::optional<BusLine> lineOn(SerialOutput output) const;

    // The outputs for the bus levels, and back.
    OutputLevels outputsFor(const LineLevels &bus) const;
    LineLevels busFor(const OutputLevels &outputs) const;

    bool operator==(const Wiring &) const = default;

  private:
    static constexpr std::size_t index(BusLine line) { return std::size_t(line); }

    Connections m_lines{
        {{SerialOutput::Txd, false}, {SerialOutput::Dtr, false}, {SerialOutput::Rts, false}}};
};
