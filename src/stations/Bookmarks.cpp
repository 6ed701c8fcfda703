// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/Bookmarks.h"

#include "stations/ChannelListFile.h"
#include "tuner/Tuning.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The header CHIRP writes, in its order.
const QStringList ChirpColumns = {
    QStringLiteral("Location"),     QStringLiteral("Name"),       QStringLiteral("Frequency"),
    QStringLiteral("Duplex"),       QStringLiteral("Offset"),     QStringLiteral("Tone"),
    QStringLiteral("rToneFreq"),    QStringLiteral("cToneFreq"),  QStringLiteral("DtcsCode"),
    QStringLiteral("DtcsPolarity"), QStringLiteral("RxDtcsCode"), QStringLiteral("CrossMode"),
    QStringLiteral("Mode"),         QStringLiteral("TStep"),      QStringLiteral("Skip"),
    QStringLiteral("Power"),        QStringLiteral("Comment"),    QStringLiteral("URCALL"),
    QStringLiteral("RPT1CALL"),     QStringLiteral("RPT2CALL"),   QStringLiteral("DVCODE"),
};

// What Gqrx writes in the columns this program has nothing for: AM at its
// default filter, and the tag of bookmarks without one in its default grey.
const QString GqrxModulation = QStringLiteral("AM");
constexpr int GqrxBandwidthHz = 10000;
const QString GqrxTag = QStringLiteral("Untagged");
const QString GqrxTagColour = QStringLiteral("#c0c0c0");
constexpr int GqrxFields = 5;
constexpr int GqrxTagFields = 2;

// The lines of a text, CR LF, LF and a CR alone (old Mac files) alike
// ending one.
QStringList textLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the end of the last line, not a line
    }
    return lines;
}

QString withoutBom(QString text) {
    if (text.startsWith(QChar::ByteOrderMark)) {
        text.remove(0, 1);
    }
    return text;
}

// One record of a CSV text as Python's csv module reads CHIRP's files:
// fields separated by ',', a field that starts with '"' quoted up to the
// next lone '"' ("" is a quote inside), line ends inside quotes kept.
struct CsvRecord {
    int line = 0;     // where it starts, counted from 1
    int lastLine = 0; // where it ends: a later line when a quoted field holds line ends
    QStringList fields;
    bool blank = false;    // an empty line
    bool unclosed = false; // a quote that the text never closes took the rest of it
};

QList<CsvRecord> csvRecords(const QString &text) {
    QList<CsvRecord> records;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        CsvRecord record;
        record.line = line;
        QString field;
        bool quoted = false;
        bool fieldStart = true;
        bool any = false;
        for (; i < n; ++i) {
            const QChar c = text.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    // A line end inside quotes: CR LF, LF or a CR alone.
                    if (c == QLatin1Char('\n') ||
                        (c == QLatin1Char('\r') &&
                         (i + 1 == n || text.at(i + 1) != QLatin1Char('\n')))) {
                        ++line;
                    }
                    field += c;
                }
                continue;
            }
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                break;
            }
            any = true;
            if (c == QLatin1Char(',')) {
                record.fields << field;
                field.clear();
                fieldStart = true;
                continue;
            }
            if (c == QLatin1Char('"') && fieldStart) {
                quoted = true;
                fieldStart = false;
                continue;
            }
            fieldStart = false;
            field += c;
        }
        record.unclosed = quoted;
        if (quoted && (field.endsWith(QLatin1Char('\n')) || field.endsWith(QLatin1Char('\r')))) {
            --line; // the text's last line end, inside the quote: no line follows
        }
        record.lastLine = line;
        // The line end: CR LF, LF or a CR alone.
        if (i < n && text.at(i) == QLatin1Char('\r')) {
            ++i;
        }
        if (i < n && text.at(i) == QLatin1Char('\n')) {
            ++i;
        }
        ++line;
        record.blank = !any && record.fields.isEmpty() && field.isEmpty();
        record.fields << field;
        records << record;
    }
    return records;
}

QString csvField(const QString &text) {
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special)) {
        return text;
    }
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

std::optional<BookmarkFile> readChirp(const QString &text) {
    const QList<CsvRecord> records = csvRecords(text);
    BookmarkFile file;
    file.format = BookmarkFormat::Chirp;
    QStringList header;
    bool headerRead = false;
    qsizetype nameColumn = -1;
    qsizetype frequencyColumn = -1;
    for (const CsvRecord &record : records) {
        if (record.blank || record.fields.first().startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (!headerRead) {
            header = record.fields;
            if (header.value(0) != QLatin1String("Location")) {
                return std::nullopt;
            }
            nameColumn = header.indexOf(QLatin1String("Name"));
            frequencyColumn = header.indexOf(QLatin1String("Frequency"));
            if (frequencyColumn < 0) {
                return std::nullopt;
            }
            headerRead = true;
            continue;
        }
        BookmarkEntry entry;
        entry.line = record.line;
        entry.lastLine = record.lastLine;
        // The lines a quote took into this row are named: they are no rows
        // of their own, and would otherwise go unmentioned.
        const QString swallowed =
            record.lastLine == record.line + 1
                ? QStringLiteral("line %1").arg(record.lastLine)
                : QStringLiteral("lines %1 to %2").arg(record.line + 1).arg(record.lastLine);
        if (record.unclosed) {
            entry.malformed = record.lastLine > record.line
                                  ? QStringLiteral("a quote in it is never closed, so %1 went "
                                                   "into its field and are skipped with it")
                                        .arg(swallowed)
                                  : QStringLiteral("a quote in it is never closed");
        } else if (record.fields.size() < header.size()) {
            // CHIRP refuses such a row as well.
            entry.malformed = QStringLiteral("%1 columns, the header has %2")
                                  .arg(record.fields.size())
                                  .arg(header.size());
            if (record.lastLine > record.line) {
                entry.malformed += QStringLiteral("; a quoted field runs on over %1, which are "
                                                  "skipped with it")
                                       .arg(swallowed);
            }
        } else {
            entry.name = nameColumn < 0 ? QString() : record.fields.at(nameColumn);
            entry.frequencyText = record.fields.at(frequencyColumn);
        }
        file.entries << entry;
    }
    if (!headerRead) {
        return std::nullopt;
    }
    return file;
}

// The fields of a Gqrx line, as Gqrx splits it.
QStringList gqrxFields(const QString &line) {
    return line.split(QLatin1Char(';'));
}

bool isGqrxHeader(const QString &line) {
    if (!line.startsWith(QLatin1Char('#'))) {
        return false;
    }
    const QStringList fields = gqrxFields(line.mid(1));
    const QStringList expected = {QStringLiteral("Frequency"), QStringLiteral("Name"),
                                  QStringLiteral("Modulation"), QStringLiteral("Bandwidth"),
                                  QStringLiteral("Tags")};
    const QStringList tagHeader = {QStringLiteral("Tag name"), QStringLiteral("color")};
    QStringList trimmed;
    for (const QString &f : fields) {
        trimmed << f.trimmed();
    }
    return trimmed.join(u';').compare(expected.join(u';'), Qt::CaseInsensitive) == 0 ||
           trimmed.join(u';').compare(tagHeader.join(u';'), Qt::CaseInsensitive) == 0;
}

bool looksLikeGqrxBookmark(const QString &line) {
    const QStringList fields = gqrxFields(line);
    bool number = false;
    fields.first().trimmed().toLongLong(&number);
    return fields.size() == GqrxFields && number;
}

// Gqrx reads tags up to the first empty line and bookmarks after it. A
// bookmark line among the tags, as in a file made by hand without them, is
// taken as well, where Gqrx would pass it over.
std::optional<BookmarkFile> readGqrx(const QStringList &lines) {
    bool known = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        known = known || isGqrxHeader(line) ||
                (!line.startsWith(QLatin1Char('#')) && looksLikeGqrxBookmark(line));
    }
    if (!known) {
        return std::nullopt;
    }
    BookmarkFile file;
    file.format = BookmarkFormat::Gqrx;
    bool tags = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty()) {
            tags = false;
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = gqrxFields(line);
        if (tags && fields.size() == GqrxTagFields) {
            continue;
        }
        BookmarkEntry entry;
        entry.line = int(i + 1);
        entry.lastLine = entry.line;
        if (fields.size() != GqrxFields) {
            entry.malformed = tags ? QStringLiteral("%1 fields, a tag has %2 and a bookmark %3")
                                         .arg(fields.size())
                                         .arg(GqrxTagFields)
                                         .arg(GqrxFields)
                                   : QStringLiteral("%1 fields, a bookmark has %2")
                                         .arg(fields.size())
                                         .arg(GqrxFields);
        } else {
            entry.frequencyText = fields.at(0).trimmed();
            entry.name = fields.at(1).trimmed();
        }
        file.entries << entry;
    }
    return file;
}

bool allDigits(const QString &text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Whole digits as a number of at most 18 digits, which qint64 holds.
std::optional<qint64> digitsValue(const QString &digits) {
    constexpr int MaxDigits = 18;
    if (!allDigits(digits) || digits.size() > MaxDigits) {
        return std::nullopt;
    }
    return digits.toLongLong();
}

// Gqrx writes the frequency as a whole number of Hz.
std::optional<qint64> gqrxHz(const QString &text) {
    return digitsValue(text.trimmed());
}

// A figure too large for any frequency in Hz that a 64-bit count holds.
QString tooLarge(const QString &text) {
    return QStringLiteral("'%1' is too large for a frequency").arg(text);
}

// CHIRP's frequency: MHz with at most six decimals ("0.153000", "7",
// ".5"), or a number followed by " MHz" or " kHz", as CHIRP reads it. A
// number whose Hz a 64-bit count cannot hold sets why.
std::optional<qint64> chirpHz(const QString &text, QString *why) {
    QString t = text.trimmed();
    constexpr qint64 HzPerKHz = 1000;
    constexpr qint64 HzPerMHz = 1000000;
    constexpr int MHzDecimals = 6;
    if (t.endsWith(QLatin1String(" kHz"))) {
        const std::optional<qint64> kHz = digitsValue(t.chopped(4).trimmed());
        if (kHz && *kHz > std::numeric_limits<qint64>::max() / HzPerKHz) {
            *why = tooLarge(text.trimmed());
            return std::nullopt;
        }
        return kHz ? std::optional(*kHz * HzPerKHz) : std::nullopt;
    }
    if (t.endsWith(QLatin1String(" MHz"))) {
        t = t.chopped(4).trimmed();
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > MHzDecimals ||
        (!fraction.isEmpty() && !allDigits(fraction))) {
        return std::nullopt;
    }
    const std::optional<qint64> mhz =
        whole.isEmpty() ? std::optional<qint64>(0) : digitsValue(whole);
    constexpr qint64 MaxMHz = std::numeric_limits<qint64>::max() / HzPerMHz - 1;
    if (mhz && *mhz > MaxMHz) {
        *why = tooLarge(text.trimmed());
        return std::nullopt;
    }
    if (!mhz) {
        return std::nullopt;
    }
    const qint64 micro =
        fraction.isEmpty() ? 0 : fraction.leftJustified(MHzDecimals, u'0').toLongLong();
    return *mhz * HzPerMHz + micro;
}

QString quotedName(const QString &name) {
    return name.isEmpty() ? QStringLiteral("(no name)")
                          : QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QString BookmarkFormatName(BookmarkFormat format) {
    return format == BookmarkFormat::Gqrx ? QStringLiteral("Gqrx bookmarks")
                                          : QStringLiteral("CHIRP CSV");
}

std::optional<BookmarkFormat> BookmarkFormatNamed(const QString &word) {
    if (word == QLatin1String("gqrx")) {
        return BookmarkFormat::Gqrx;
    }
    if (word == QLatin1String("chirp")) {
        return BookmarkFormat::Chirp;
    }
    return std::nullopt;
}

std::optional<BookmarkFile> ReadBookmarks(const QByteArray &bytes) {
    // Both programs write UTF-8. A file that is not (one edited on Windows,
    // in its code page) is read as Windows-1252, the Latin-1 most such files
    // are in, instead of turning each umlaut into a replacement character;
    // the import says so.
    const bool latin = DetectListEncoding(bytes) == ListEncoding::Windows1252;
    const QString text =
        withoutBom(DecodeListText(bytes, latin ? ListEncoding::Windows1252 : ListEncoding::Utf8));
    if (text.contains(QChar(0))) {
        return std::nullopt;
    }
    const QStringList lines = textLines(text);
    bool chirp = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) {
            continue;
        }
        // The first line that is no comment decides: CHIRP's header, or not.
        chirp = line.startsWith(QLatin1String("Location,")) ||
                line.startsWith(QLatin1String("\"Location\","));
        break;
    }
    std::optional<BookmarkFile> file = chirp ? readChirp(text) : readGqrx(lines);
    if (file) {
        file->readAsWindows1252 = latin;
    }
    return file;
}

StationImport ImportBookmarks(const BookmarkFile &file, const QString &fileName,
                              const ReceiverCheck &check) {
    StationImport result;
    constexpr qint64 HzPerKHz = 1000;
    if (file.readAsWindows1252) {
        result.notes << QStringLiteral("%1 is not UTF-8 text: it was read as Windows-1252 "
                                       "(Latin-1), as files saved on Windows often are")
                            .arg(fileName);
    }
    for (const BookmarkEntry &entry : file.entries) {
        ++result.entries;
        const QString where = QStringLiteral("%1, line %2").arg(fileName).arg(entry.line);
        if (!entry.malformed.isEmpty()) {
            result.skipped << QStringLiteral("%1 skipped: %2").arg(where, entry.malformed);
            continue;
        }
        const auto skip = [&](const QString &why) {
            result.skipped
                << QStringLiteral("%1: %2 skipped: %3").arg(where, quotedName(entry.name), why);
        };
        if (entry.frequencyText.trimmed().isEmpty()) {
            skip(QStringLiteral("no frequency"));
            continue;
        }
        const bool gqrx = file.format == BookmarkFormat::Gqrx;
        QString why;
        const std::optional<qint64> hz =
            gqrx ? gqrxHz(entry.frequencyText) : chirpHz(entry.frequencyText, &why);
        if (!hz) {
            skip(!why.isEmpty() ? why
                                : QStringLiteral("'%1' is not a frequency in %2")
                                      .arg(entry.frequencyText,
                                           gqrx ? QStringLiteral("Hz") : QStringLiteral("MHz")));
            continue;
        }
        if (*hz % HzPerKHz != 0) {
            skip(QStringLiteral("%1 Hz is off the whole-kHz grid").arg(*hz));
            continue;
        }
        const qint64 kHz = *hz / HzPerKHz;
        const qint64 vco = kHz + check.ifKHz;
        constexpr qint64 Max32 = std::numeric_limits<std::int32_t>::max();
        const QString misfit =
            vco > Max32 ? QStringLiteral("VCO %1 kHz is beyond the 32-bit range").arg(vco)
                        : VcoMisfit(check.chip, std::int32_t(vco), check.ifKHz);
        if (!misfit.isEmpty()) {
            skip(QStringLiteral("receiver %1 kHz: %2").arg(kHz).arg(misfit));
            continue;
        }
        if (result.stations.size() == MemoryChannelCount) {
            skip(QStringLiteral("beyond the %1 memories").arg(MemoryChannelCount));
            continue;
        }
        // The list splits a line at its first comma and keeps 40 characters
        // of a name; a line end or a tab would break the line or its look.
        QString name = entry.name;
        QStringList changes;
        for (QChar &c : name) {
            if (c.category() == QChar::Other_Control) {
                c = QLatin1Char(' ');
            }
        }
        if (name.contains(QLatin1Char(','))) {
            name.replace(QLatin1Char(','), QLatin1Char(';'));
            changes << QStringLiteral("its commas became ';'");
        }
        if (name.size() > StationNameMaxChars) {
            // As the list reader cuts: never inside a character.
            name = CutStationName(name);
            changes << QStringLiteral("cut to %1 characters").arg(StationNameMaxChars);
        }
        if (entry.lastLine > entry.line) {
            changes << QStringLiteral("its quoted field runs on to line %1").arg(entry.lastLine);
        }
        if (!changes.isEmpty()) {
            result.notes << QStringLiteral("%1: the name %2: %3")
                                .arg(where, quotedName(entry.name),
                                     changes.join(QStringLiteral(", ")));
        }
        result.stations << StationRecord{name, std::int32_t(kHz)};
    }
    return result;
}

QByteArray WriteBookmarks(const QList<StationRecord> &stations, BookmarkFormat format) {
    constexpr qint64 HzPerKHz = 1000;
    QString text;
    if (format == BookmarkFormat::Gqrx) {
        // Aligned as Gqrx aligns its own file.
        text += QStringLiteral("# Tag name").leftJustified(20) + QStringLiteral(";  color\n");
        text += GqrxTag.leftJustified(20) + QStringLiteral("; ") + GqrxTagColour + u'\n';
        text += u'\n';
        text += QStringLiteral("# Frequency").leftJustified(12) + QStringLiteral("; ") +
                QStringLiteral("Name").leftJustified(25) + QStringLiteral("; ") +
                QStringLiteral("Modulation").leftJustified(20) + QStringLiteral("; ") +
                QStringLiteral("Bandwidth").rightJustified(10) + QStringLiteral("; Tags\n");
        for (const StationRecord &s : stations) {
            const QString name = QString(s.Name).replace(QLatin1Char(';'), QLatin1Char(','));
            text += QString::number(qint64(s.FrequencyKHz) * HzPerKHz).rightJustified(12) +
                    QStringLiteral("; ") + name.leftJustified(25) + QStringLiteral("; ") +
                    GqrxModulation.leftJustified(20) + QStringLiteral("; ") +
                    QString::number(GqrxBandwidthHz).rightJustified(10) + QStringLiteral("; ") +
                    GqrxTag + u'\n';
        }
        return text.toUtf8();
    }
    text += ChirpColumns.join(u',') + QStringLiteral("\r\n");
    int location = 0;
    for (const StationRecord &s : stations) {
        const qint64 hz = qint64(s.FrequencyKHz) * HzPerKHz;
        const QString sign = hz < 0 ? QStringLiteral("-") : QString();
        const qint64 magnitude = hz < 0 ? -hz : hz;
        const QString mhz = QStringLiteral("%1%2.%3")
                                .arg(sign)
                                .arg(magnitude / 1000000)
                                .arg(magnitude % 1000000, 6, 10, QLatin1Char('0'));
        // The columns as CHIRP writes a memory without tones or offset.
        const QStringList row = {
            QString::number(++location),
            csvField(s.Name),
            mhz,
            QString(),
            QStringLiteral("0.000000"),
            QString(),
            QStringLiteral("88.5"),
            QStringLiteral("88.5"),
            QStringLiteral("023"),
            QStringLiteral("NN"),
            QStringLiteral("023"),
            QStringLiteral("Tone->Tone"),
            QStringLiteral("AM"),
            QStringLiteral("1.00"),
            QString(),
            QStringLiteral("50W"),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
        };
        text += row.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QString ImportReportHeader(BookmarkFormat format, const QString &fileName,
                           const ReceiverCheck &check, const QString &whose) {
    return QStringLiteral("%1 in %2; each station checked for the %3 at IF %4 kHz (%5)")
        .arg(BookmarkFormatName(format), fileName, QLatin1String(ChipName(check.chip)))
        .arg(check.ifKHz)
        .arg(whose);
}

QString ImportReportSummary(const StationImport &import, const QString &writtenTo) {
    return QStringLiteral("%1 of %2 entries taken, %3; %4 skipped")
        .arg(import.stations.size())
        .arg(import.entries)
        .arg(writtenTo)
        .arg(import.skipped.size());
}
