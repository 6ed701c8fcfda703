// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for reading a channel list: raw file bytes are split into
// lines, the encoding is chosen, each line is decoded and parsed into a
// station record as the load does, and the decoded lines are stored again.
// Checked for every input: the lines are the file's text without line ends,
// decoding and storing give back the very bytes read, the parts the load
// shows are the line's own, and the record holds the line's name (cut to 40
// characters, never inside a surrogate pair) and number, or, when the
// number fails, that name and the frequency it held before.

#include "core/Checked.h"
#include "stations/ChannelListFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The lines as the loader must see them: the text ends at the first Ctrl-Z,
// LF ends a line, every CR is dropped, an empty last piece is no line.
QList<QByteArray> referenceLines(QByteArray text) {
    const qsizetype end = text.indexOf('\x1A');
    if (end >= 0) {
        text.truncate(end);
    }
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        line.replace('\r', QByteArray());
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool hasLoneSurrogate(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (text.at(i).isSurrogate()) {
            return true;
        }
    }
    return false;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Throwing costs far more than parsing; a few failing lines an input keep
// the error path covered without slowing the run down to a crawl.
constexpr int FailingLinesPerInput = 2;

// The name a record must hold for a name text: cut at 40, or at 39 when
// the 40th is the first half of a pair.
void checkName(const QString &name, const QString &nameText) {
    require(name.size() <= StationNameMaxChars);
    require(nameText.startsWith(name));
    if (nameText.size() <= StationNameMaxChars) {
        require(name == nameText);
    } else {
        require(name.size() >= StationNameMaxChars - 1);
        require(name.isEmpty() || !name.back().isHighSurrogate());
    }
}

// One line through the load's own steps: the parts it shows, then the
// record it fills, which held an earlier station.
void checkStation(const QString &line, int &failingLeft) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const QString nameText = comma < 0 ? QString() : line.left(comma);
    const QString frequencyText = comma < 0 ? line : line.mid(comma + 1);

    const ChannelLineParts parts = SplitChannelLine(line);
    require(parts.commaPos == int(comma + 1));
    require(parts.nameText == nameText);
    require(parts.frequencyText == frequencyText);

    std::int32_t expected = 0;
    const bool numeric = TryStrToInt(frequencyText, expected);
    if (!numeric && failingLeft-- <= 0) {
        return;
    }
    constexpr std::int32_t EarlierFrequency = -7;
    StationRecord record{QStringLiteral("earlier station"), EarlierFrequency};
    try {
        ParseChannelLine(line, record);
        require(numeric);
        require(record.FrequencyKHz == expected);
    } catch (const HandlerError &error) {
        require(!numeric);
        // The name is stored before the frequency fails; the frequency stays.
        require(record.FrequencyKHz == EarlierFrequency);
        // The text is quoted whole, NULs included; a lone surrogate cannot
        // pass through the UTF-8 of std::exception.
        const QString want =
            QLatin1Char('\'') + frequencyText + QLatin1String("' is not a valid integer value");
        require(error.text() == want || hasLoneSurrogate(frequencyText));
    }
    checkName(record.Name, nameText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<QByteArray> lines = SplitListBytes(bytes);
    require(lines == referenceLines(bytes));

    // The reader decides the encoding for the whole file, as read.
    const QByteArray joined = lines.join('\n');
    const ListEncoding encoding = DetectListEncoding(joined);
    QStringList decoded;
    QByteArray stored;
    int failingLeft = FailingLinesPerInput;
    for (const QByteArray &line : lines) {
        const QString text = DecodeListText(line, encoding);
        require(EncodeListText(text, encoding) == line);
        checkStation(text, failingLeft);
        decoded.append(text);
        stored += line;
        stored += "\r\n";
    }
    require(ChannelListBytes(decoded, encoding) == stored);
    return 0;
}
