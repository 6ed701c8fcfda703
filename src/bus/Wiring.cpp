// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/Wiring.h"

#include <QStringList>

namespace {

// Returns nothing for an unknown key, which Parse turns into its error. The comparison is
// case-sensitive against lower-case names, so the caller has to lower the key first, as Parse
// does.
std::optional<BusLine> busLineOf(const QString &key) {
    if (key == QLatin1String("data")) {
        return BusLine::Data;
    }
    if (key == QLatin1String("clb") || key == QLatin1String("cl")) {
        return BusLine::Clb;
    }
    if (key == QLatin1String("dlen") || key == QLatin1String("ce")) {
        return BusLine::Dlen;
    }
    return std::nullopt;
}

// Compares against SerialOutputKey rather than a list of its own, so the names Parse accepts are
// the ones text() writes.
std::optional<SerialOutput> outputOf(const QString &key) {
    for (const SerialOutput output : AllSerialOutputs) {
        if (key == SerialOutputKey(output)) {
            return output;
        }
    }
    return std::nullopt;
}

// Used by Parse to choose a more helpful message when someone names a modem input; the key is
// rejected either way.
bool isInput(const QString &key) {
    return key == QLatin1String("rxd") || key == QLatin1String("cts") ||
           key == QLatin1String("dsr") || key == QLatin1String("dcd") || key == QLatin1String("ri");
}

// Callers may pass a null error when the reason does not interest them, so writes to it go through
// here.
void fail(QString *error, const QString &text) {
    if (error) {
        *error = text;
    }
}

} // namespace

QString BusLineKey(BusLine line) {
    switch (line) {
    case BusLine::Data:
        return QStringLiteral("data");
    case BusLine::Clb:
        return QStringLiteral("clb");
    case BusLine::Dlen:
        return QStringLiteral("dlen");
    }
    // Reached just for a value outside the enum, which then gives an empty string.
    return {};
}

QString SerialOutputKey(SerialOutput output) {
    switch (output) {
    case SerialOutput::Txd:
        return QStringLiteral("txd");
    case SerialOutput::Dtr:
        return QStringLiteral("dtr");
    case SerialOutput::Rts:
        return QStringLiteral("rts");
    }
    return {};
}

QString BusLineName(BusLine line) {
    return BusLineKey(line).toUpper();
}

QString SerialOutputName(SerialOutput output) {
    // TxD is the one name that is not its key in capitals.
    return output == SerialOutput::Txd ? QStringLiteral("TxD") : SerialOutputKey(output).toUpper();
}

bool OutputLevels::at(SerialOutput output) const {
    switch (output) {
    case SerialOutput::Txd:
        return txd;
    case SerialOutput::Dtr:
        return dtr;
    case SerialOutput::Rts:
        return rts;
    }
    return false;
}

// Touches one level and leaves the other two as they were, so outputsFor can build its result line
// by line.
void OutputLevels::set(SerialOutput output, bool asserted) {
    switch (output) {
    case SerialOutput::Txd:
        txd = asserted;
        break;
    case SerialOutput::Dtr:
        dtr = asserted;
        break;
    case SerialOutput::Rts:
        rts = asserted;
        break;
    }
}

Wiring Wiring::Rs232() {
    return Wiring();
}

// Starts from the default assignment of lines to outputs and flips each connection's polarity; as
// text it is "data=~txd,clb=~dtr,dlen=~rts".
Wiring Wiring::Ttl() {
    Wiring w;
    for (Connection &c : w.m_lines) {
        c.inverted = true;
    }
    return w;
}

std::optional<Wiring> Wiring::FromConnections(const Connections &connections, QString *error) {
    // Compares each pair once. The position in connections is the bus line, so the same index
    // picks the name out of AllBusLines for the message.
    for (std::size_t a = 0; a < connections.size(); ++a) {
        for (std::size_t b = a + 1; b < connections.size(); ++b) {
            // Inversion plays no part: one output cannot carry two lines even when one of them is
            // inverted.
            if (connections[a].output == connections[b].output) {
                fail(error, QStringLiteral("%1 and %2 are both on %3: each bus line needs an "
                                           "output of its own")
                                .arg(BusLineName(AllBusLines[a]), BusLineName(AllBusLines[b]),
                                     SerialOutputName(connections[a].output)));
                return std::nullopt;
            }
        }
    }
    Wiring w;
    w.m_lines = connections;
    return w;
}

// Works item by item and stops at the first error, so *error holds one reason. The items may come
// in any order, with spaces around names and in either case.
std::optional<Wiring> Wiring::Parse(const QString &text, QString *error) {
    const QString example = QStringLiteral("data=txd,clb=dtr,dlen=rts");
    if (text.trimmed().isEmpty()) {
        fail(error,
             QStringLiteral("no wiring given: name each bus line's output, as in %1").arg(example));
        return std::nullopt;
    }
    // These three arrays are indexed by bus line. A fresh Connection already names TxD, so an
    // entry means something only once its given flag is set.
    Connections connections{};
    std::array<bool, 3> given{};
    std::array<QString, 3> givenAs;
    // The split keeps empty parts, so a trailing comma as in "data=txd," yields an empty item and
    // is refused.
    for (const QString &rawItem : text.split(QLatin1Char(','))) {
        const QString item = rawItem.trimmed();
        // Cuts at the first equals sign. In "data=txd=x" the output becomes "txd=x", which is no
        // known output.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (item.isEmpty() || eq < 0) {
            fail(error, QStringLiteral("'%1' is no line=output pair, as in %2").arg(item, example));
            return std::nullopt;
        }
        const QString lineKey = item.left(eq).trimmed().toLower();
        QString outputKey = item.mid(eq + 1).trimmed().toLower();
        const std::optional<BusLine> line = busLineOf(lineKey);
        if (!line) {
            fail(error, QStringLiteral("'%1' is no bus line (data, clb or cl, dlen or ce)")
                            .arg(item.left(eq).trimmed()));
            return std::nullopt;
        }
        const bool inverted = outputKey.startsWith(QLatin1Char('~'));
        if (inverted) {
            // Trimmed again so that a space after the tilde, as in "data=~ txd", is accepted.
            outputKey = outputKey.mid(1).trimmed();
        }
        const std::optional<SerialOutput> output = outputOf(outputKey);
        if (!output) {
            const QString what = isInput(outputKey) ? QStringLiteral("'%1' is an input; the bus "
                                                                     "needs outputs: txd, dtr or "
                                                                     "rts")
                                                    : QStringLiteral("'%1' is no output (txd, dtr "
                                                                     "or rts, with ~ before it "
                                                                     "to invert it)");
            fail(error, what.arg(item.mid(eq + 1).trimmed()));
            return std::nullopt;
        }
        const std::size_t i = index(*line);
        // The index comes from the resolved line, so aliases collide too: "clb=dtr,cl=rts" is
        // refused, and givenAs lets the message quote both spellings.
        if (given[i]) {
            fail(error, QStringLiteral("%1 is given twice ('%2' and '%3')")
                            .arg(BusLineKey(*line), givenAs[i], lineKey));
            return std::nullopt;
        }
        for (const BusLine other : AllBusLines) {
            // Without the given test, lines not yet read would count as sitting on TxD, their
            // default, and "clb=txd" as the first item would be refused.
            if (given[index(other)] && connections[index(other)].output == *output) {
                fail(error,
                     QStringLiteral("%1 and %2 are both on %3: each bus line needs an "
                                    "output of its own")
                         .arg(BusLineName(other), BusLineName(*line), SerialOutputName(*output)));
                return std::nullopt;
            }
        }
        given[i] = true;
        givenAs[i] = lineKey;
        connections[i] = {*output, inverted};
    }
    // Gathers all the absent lines before reporting, so "data=txd" alone yields "no output for clb
    // and dlen".
    QStringList missing;
    for (const BusLine line : AllBusLines) {
        if (!given[index(line)]) {
            missing << BusLineKey(line);
        }
    }
    if (!missing.isEmpty()) {
        fail(error, QStringLiteral("no output for %1: name all three lines, as in %2")
                        .arg(missing.join(QStringLiteral(" and ")), example));
        return std::nullopt;
    }
    return FromConnections(connections, error);
}

// Uses the main names and not the aliases, so a wiring read with "cl" and "ce" is written with
// "clb" and "dlen". Parse reads the result back to an equal wiring.
QString Wiring::text() const {
    QStringList items;
    for (const BusLine line : AllBusLines) {
        const Connection c = connection(line);
        items << BusLineKey(line) + QLatin1Char('=') +
                     (c.inverted ? QStringLiteral("~") : QString()) + SerialOutputKey(c.output);
    }
    return items.join(QLatin1Char(','));
}

std::optional<BusLine> Wiring::lineOn(SerialOutput output) const {
    // The first match is enough, because a Wiring does not put two lines on one output.
    for (const BusLine line : AllBusLines) {
        if (connection(line).output == output) {
            return line;
        }
    }
    return std::nullopt;
}

OutputLevels Wiring::outputsFor(const LineLevels &bus) const {
    OutputLevels out;
    // The order has to match the BusLine enum, since index(line) selects the entry below.
    const bool levels[] = {bus.data, bus.clb, bus.dlen};
    for (const BusLine line : AllBusLines) {
        const Connection c = connection(line);
        // Not-equal acts as an exclusive or: a high line on an inverted output gives true != true,
        // so the output is not asserted, and a low one gives false != true, so it is.
        out.set(c.output, levels[index(line)] != c.inverted);
    }
    return out;
}

LineLevels Wiring::busFor(const OutputLevels &outputs) const {
    auto level = [&](BusLine line) {
        const Connection c = connection(line);
        // The same exclusive or undoes the one in outputsFor: a released inverted output reads
        // false != true, a high bus line. So busFor(outputsFor(bus)) returns the levels it started
        // with.
        return outputs.at(c.output) != c.inverted;
    };
    return {level(BusLine::Data), level(BusLine::Clb), level(BusLine::Dlen)};
}
