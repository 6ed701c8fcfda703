// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/ChannelListFile.h"

#include "core/Checked.h"
#include "core/FileIdentity.h"
#include "core/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <map>
#include <mutex>

namespace {

constexpr char CtrlZ = 0x1A;

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same number, as Windows itself
// does, so that every byte survives a read and a store.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The Windows-1252 byte of a character, or -1 when it has none.
int cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (std::size_t i = 0; i < Cp1252High.size(); ++i) {
        if (Cp1252High[i] == c) {
            return int(0x80 + i);
        }
    }
    return -1;
}

// The files this run has saved through SaveKeepingPrevious, by the system's
// numbers of the file, each with a digest of the bytes written. A file that
// still holds them is this run's own work, and a later save does not keep
// it as "<name>~" over the user's own earlier file kept there.
class SavedByThisRun {
  public:
    void note(const QString &path, const QByteArray &bytes) {
        if (const std::optional<FileIdentity> id = IdentityOf(path)) {
            const std::lock_guard lock(m_mutex);
            m_saved[key(*id)] = digest(bytes);
        }
    }
    bool holds(const QString &path, const QByteArray &bytes) const {
        const std::optional<FileIdentity> id = IdentityOf(path);
        if (!id) {
            return false;
        }
        const std::lock_guard lock(m_mutex);
        const auto it = m_saved.find(key(*id));
        return it != m_saved.end() && it->second == digest(bytes);
    }

  private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    static Key key(const FileIdentity &id) { return {id.device, id.file}; }
    static QByteArray digest(const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }
    mutable std::mutex m_mutex;
    std::map<Key, QByteArray> m_saved;
};

SavedByThisRun &savedByThisRun() {
    static SavedByThisRun saved;
    return saved;
}

} // namespace

ChannelLineParts SplitChannelLine(const QString &line) {
    ChannelLineParts parts;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        parts.frequencyText = line;
        return parts;
    }
    parts.commaPos = int(comma + 1);
    parts.nameText = line.left(comma);
    parts.frequencyText = line.mid(comma + 1);
    return parts;
}

QString CutStationName(const QString &nameText) {
    if (nameText.size() <= StationNameMaxChars) {
        return nameText;
    }
    qsizetype n = StationNameMaxChars;
    if (nameText.at(n - 1).isHighSurrogate()) {
        --n;
    }
    return nameText.left(n);
}

void ParseChannelLine(const QString &line, StationRecord &record) {
    const ChannelLineParts parts = SplitChannelLine(line);
    record.Name = CutStationName(parts.nameText);
    record.FrequencyKHz = StrToInt(parts.frequencyText);
}

StationRecord ParseChannelLine(const QString &line) {
    StationRecord record;
    ParseChannelLine(line, record);
    return record;
}

QList<QByteArray> SplitListBytes(const QByteArray &bytes) {
    QByteArray text = bytes;
    const qsizetype end = text.indexOf(CtrlZ);
    if (end >= 0) {
        text.truncate(end);
    }
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\n') {
            lines.append(line);
            line.clear();
        } else if (c != '\r') {
            line.append(c);
        }
        // A CR is either part of CR LF, which ends the line at the LF, or
        // stands alone and is dropped.
    }
    if (!line.isEmpty()) {
        lines.append(line);
    }
    return lines;
}

ListEncoding DetectListEncoding(const QByteArray &bytes) {
    // Stateless, so that a sequence cut off at the end of the file counts as
    // an error instead of being held back as "more to come": a Windows-1252
    // file ending in "Ä" (C4) must not pass for UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    const QString ignored = utf8.decode(bytes);
    Q_UNUSED(ignored);
    return utf8.hasError() ? ListEncoding::Windows1252 : ListEncoding::Utf8;
}

QString DecodeListText(const QByteArray &bytes, ListEncoding encoding) {
    if (encoding == ListEncoding::Utf8) {
        // The byte order mark stays a character, so that a store writes it back.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return utf8.decode(bytes);
    }
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text.append(u >= 0x80 && u <= 0x9F ? QChar(Cp1252High[u - 0x80]) : QChar(u));
    }
    return text;
}

bool FitsWindows1252(const QString &text) {
    for (const QChar c : text) {
        if (cp1252Byte(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

QByteArray EncodeListText(const QString &text, ListEncoding encoding) {
    if (encoding == ListEncoding::Utf8 || !FitsWindows1252(text)) {
        QStringEncoder utf8(QStringConverter::Utf8);
        return utf8.encode(text);
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        bytes.append(char(cp1252Byte(c.unicode())));
    }
    return bytes;
}

QByteArray ChannelListBytes(const QStringList &lines, ListEncoding encoding) {
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return EncodeListText(text, encoding);
}

ChannelListReader::ChannelListReader(const QString &fileName)
    : m_name(QFileInfo(fileName).fileName()), m_path(QFileInfo(fileName).absoluteFilePath()) {
    const FileRead read = ReadRegularFile(fileName, MaxFileBytes);
    if (!read.ok()) {
        const QString reason = read.outcome == FileRead::Outcome::TooLarge
                                   ? QStringLiteral("File too large for a channel list")
                                   : read.reason;
        throw HandlerError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason));
    }
    m_lines = SplitListBytes(read.bytes);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].size() > MaxLineBytes) {
            // Reading ends there: the line and those after it are dropped.
            m_overlong = i;
            m_lines.resize(i + 1);
            m_lines[i].clear();
            break;
        }
    }
    m_encoding = DetectListEncoding(m_lines.join('\n'));
}

QString ChannelListReader::lineLabel(qsizetype index) const {
    return QStringLiteral("%1, line %2").arg(m_name).arg(index + 1);
}

QString ChannelListReader::readLine() {
    if (atEnd()) {
        return {};
    }
    if (m_next == m_overlong) {
        throw HandlerError(QStringLiteral("%1: Line longer than %2 bytes")
                               .arg(lineLabel(m_next))
                               .arg(MaxLineBytes));
    }
    return DecodeListText(m_lines.at(m_next++), m_encoding);
}

QString ChannelListReader::readStationLine() {
    const bool first = m_next == 0;
    QString line = readLine();
    if (first && line.startsWith(QChar::ByteOrderMark)) {
        line.remove(0, 1);
    }
    return line;
}

void ChannelListReader::parseLastLine(const QString &line, StationRecord &record) const {
    try {
        ParseChannelLine(line, record);
    } catch (const HandlerError &e) {
        throw HandlerError(lineLabel(m_next - 1) + QStringLiteral(": ") + e.text());
    }
}

void WriteChannelList(const QString &fileName, const QStringList &lines, ListEncoding encoding) {
    if (const QString error = SaveFileSafely(fileName, ChannelListBytes(lines, encoding));
        !error.isEmpty()) {
        throw HandlerError(error);
    }
}

QString StationLine(const StationRecord &record) {
    return record.Name + QLatin1Char(',') + QString::number(record.FrequencyKHz);
}

QStringList StationListLines(const TStationTable &table) {
    QStringList lines;
    for (int n = 1; n <= table.lastUsed(); ++n) {
        lines << StationLine(table[n]);
    }
    return lines;
}

void SaveKeepingPrevious(const QString &path, const QByteArray &bytes) {
    const FileRead previous = ReadRegularFile(path, ChannelListReader::MaxFileBytes);
    switch (previous.outcome) {
    case FileRead::Outcome::Missing:
        break;
    case FileRead::Outcome::Read:
        if (savedByThisRun().holds(path, previous.bytes)) {
            break; // this run's own: "<path>~" keeps what was there before
        }
        if (const QString error = SaveFileSafely(path + QLatin1Char('~'), previous.bytes);
            !error.isEmpty()) {
            throw HandlerError(error);
        }
        break;
    default:
        // A FIFO or a folder is not replaced, and a file that cannot be read
        // cannot be kept.
        throw HandlerError(QStringLiteral("Cannot save %1: %2")
                               .arg(QDir::toNativeSeparators(path), previous.reason));
    }
    if (const QString error = SaveFileSafely(path, bytes); !error.isEmpty()) {
        throw HandlerError(error);
    }
    savedByThisRun().note(path, bytes);
}

void WriteStationList(const QString &path, const TStationTable &table, ListEncoding encoding) {
    SaveKeepingPrevious(path, ChannelListBytes(StationListLines(table), encoding));
}

ListEncoding ExistingListEncoding(const QString &path) {
    const FileRead read = ReadRegularFile(path, ChannelListReader::MaxFileBytes);
    return read.ok() ? DetectListEncoding(read.bytes) : ListEncoding::Utf8;
}

QString ListFolder() {
    return QDir::homePath();
}

QString FixedChannelListPath() {
    return QDir(ListFolder()).filePath(QLatin1String(DefaultListFileName));
}

QString LocalListPath(const QString &name) {
    if (name.size() >= 3 && name.at(0).toLower() == QLatin1Char('c') &&
        name.at(1) == QLatin1Char(':') && name.at(2) == QLatin1Char('\\')) {
        QString rest = name.mid(3);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir(ListFolder()).filePath(rest);
    }
    return name;
}

QString ListFieldName(const QString &path) {
    if (QFileInfo(path).absoluteFilePath() ==
        QFileInfo(FixedChannelListPath()).absoluteFilePath()) {
        return QStringLiteral("c:\\") + QLatin1String(DefaultListFileName);
    }
    return QDir::toNativeSeparators(path);
}
