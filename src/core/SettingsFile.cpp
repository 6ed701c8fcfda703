// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/SettingsFile.h"

#include "core/Checked.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// QSettings keeps keys outside any group under this header.
const QString GeneralGroup = QStringLiteral("General");
// Last part of the key that holds an array's count, as in "list/size". checkArrays() takes every
// key ending in "/size" for such a count, so no other setting may end that way.
const QString SizeKey = QStringLiteral("size");
const QString SpoiltSuffix = QStringLiteral(".spoilt");

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A key or group name as written: "%XX" and "%UXXXX" stand for characters
// outside the plain ones, and '\' separates the parts of a key.
QString unescapeKey(const QString &text) {
    QString key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Becomes the '/' that also joins group and name in m_values; text() turns it back.
        if (c == u'\\') {
            key += u'/';
        } else if (c == u'%' && i + 5 < text.size() && text.at(i + 1) == u'U') {
            // "%U" needs four digits after it: in "%U20AC" at i = 0, the last digit is at i + 5.
            // With fewer characters left, the two-digit form is tried instead.
            bool ok = false;
            const ushort u = text.mid(i + 2, 4).toUShort(&ok, 16);
            // When the digits are not hexadecimal, the '%' stays as itself and i does not move, so
            // what follows is read as plain characters.
            key += ok ? QChar(u) : c;
            i += ok ? 5 : 0;
        } else if (c == u'%' && i + 2 < text.size()) {
            bool ok = false;
            const ushort u = text.mid(i + 1, 2).toUShort(&ok, 16);
            key += ok ? QChar(u) : c;
            i += ok ? 2 : 0;
        } else {
            key += c;
        }
    }
    return key;
}

// What unescapeValue() found. Its value argument is complete only with Text; parse() drops the
// whole file on the other two.
enum class ValueRead { Text, List, Foreign };

// A value as QSettings writes a text: optionally in quotes, with C-style
// escapes; a comma outside quotes would make it a list, and a leading '@'
// marks one of Qt's typed values, neither of which this program writes.
ValueRead unescapeValue(const QString &raw, QString &value) {
    value.clear();
    bool quoted = false;
    qsizetype keep = 0; // characters that trailing blanks may not be cut from
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == u'"') {
            quoted = !quoted;
            // Blanks inside the quotes belong to the value, so the cut at the end must stop here.
            keep = value.size();
            continue;
        }
        if (!quoted && c == u',') {
            return ValueRead::List;
        }
        if (!quoted && c == u';') {
            break; // a comment follows
        }
        // A backslash with nothing after it has no escape to start and is kept as a plain
        // character.
        if (c != u'\\' || i + 1 == raw.size()) {
            value += c;
            if (quoted) {
                keep = value.size();
            }
            continue;
        }
        const QChar e = raw.at(++i);
        switch (e.unicode()) {
        case 'a':
            value += u'\a';
            break;
        case 'b':
            value += u'\b';
            break;
        case 'f':
            value += u'\f';
            break;
        case 'n':
            value += u'\n';
            break;
        case 'r':
            value += u'\r';
            break;
        case 't':
            value += u'\t';
            break;
        case 'v':
            value += u'\v';
            break;
        case 'x': {
            char16_t code = 0;
            // Takes as many hex digits as follow, not just two: "\x1f" gives 1 * 16 + 15 = 31.
            // escapeValue() therefore has to keep a plain hex digit from following such a number.
            while (i + 1 < raw.size() && isHexDigit(raw.at(i + 1))) {
                code = char16_t(code * 16 + QString(raw.at(++i)).toUShort(nullptr, 16));
            }
            value += QChar(code);
            break;
        }
        default:
            if (e >= u'0' && e <= u'7') {
                char16_t code = char16_t(e.unicode() - u'0');
                // Octal, likewise without a limit on digits: "\101" goes 1, 8, 65, which is 'A'.
                while (i + 1 < raw.size() && raw.at(i + 1) >= u'0' && raw.at(i + 1) <= u'7') {
                    code = char16_t(code * 8 + (raw.at(++i).unicode() - u'0'));
                }
                value += QChar(code);
            } else {
                value += e; // \" \' \\ \? and anything else: the character itself
            }
        }
        // A character that came from an escape is never cut as a trailing blank, so a final "\t"
        // survives even without quotes.
        keep = value.size();
    }
    // Cuts the blanks between the value and a comment. For `"a "  ;note` the value holds "a" and
    // three blanks here, and keep is 2, so "a " with its quoted blank remains.
    qsizetype end = value.size();
    while (end > keep && value.at(end - 1).isSpace()) {
        --end;
    }
    value.truncate(end);
    // Tested after quotes and escapes are resolved, so quoting does not hide a leading '@'. A
    // doubled one stands for a single literal '@'.
    if (value.startsWith(u'@')) {
        if (!value.startsWith(QStringLiteral("@@"))) {
            return ValueRead::Foreign;
        }
        value.remove(0, 1);
    }
    return ValueRead::Text;
}

// The reverse of unescapeValue(): what it writes must read back as the same text. Characters above
// 0x7F stay as they are, since text() encodes the file as UTF-8.
QString escapeValue(const QString &value) {
    QString text;
    // parse() trims each value, so blanks at either end last only inside quotes.
    bool quotes = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    bool hexFollows = false; // a hex digit after "\x.." would join its number
    // Doubles a leading '@', which alone would be read back as Foreign: "@x" is written "@@x".
    if (value.startsWith(u'@')) {
        text += u'@';
    }
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // The flag covers just the next character. The named escapes may leave it cleared, because
        // their backslash already ends a hex number.
        const bool wasHex = hexFollows;
        hexFollows = false;
        switch (u) {
        case u'"':
            text += QStringLiteral("\\\"");
            continue;
        case u'\\':
            text += QStringLiteral("\\\\");
            continue;
        case u'\a':
            text += QStringLiteral("\\a");
            continue;
        case u'\b':
            text += QStringLiteral("\\b");
            continue;
        case u'\f':
            text += QStringLiteral("\\f");
            continue;
        case u'\n':
            text += QStringLiteral("\\n");
            continue;
        case u'\r':
            text += QStringLiteral("\\r");
            continue;
        case u'\t':
            text += QStringLiteral("\\t");
            continue;
        case u'\v':
            text += QStringLiteral("\\v");
            continue;
        default:
            break;
        }
        // After "\x1" a plain 'a' would be read as part of the number, 0x1a. It is written "\x61"
        // instead, and the flag stays set for the character after it.
        if (u < 0x20 || u == 0x7F || (wasHex && isHexDigit(c))) {
            text += QStringLiteral("\\x") + QString::number(u, 16);
            hexFollows = true;
            continue;
        }
        // Outside quotes, ';' would cut the value off as a comment and ',' would turn it into a
        // list.
        if (u == u';' || u == u',' || u == u'=') {
            quotes = true;
        }
        text += c;
    }
    return quotes ? u'"' + text + u'"' : text;
}

// One or more parts of letters, digits and underscores joined by single slashes: "list/1/name"
// passes, "/name" and "list//name" do not.
bool validKey(const QString &key) {
    static const QRegularExpression pattern(QStringLiteral("^\\w+(/\\w+)*$"));
    return pattern.match(key).hasMatch();
}

} // namespace

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)) {}

// Never raises for a bad file: the outcome is left in m_state and m_problem, and save() acts on
// the state. A missing file gives an object as newly constructed.
SettingsFile SettingsFile::Read(const QString &path) {
    SettingsFile file(path);
    const FileRead read = ReadRegularFile(path, MaxBytes);
    switch (read.outcome) {
    case FileRead::Outcome::Missing:
        return file;
    case FileRead::Outcome::Read:
        break;
    default:
        // Not read in full: saving over it would lose what it holds.
        file.m_state = State::Unreadable;
        file.m_problem = QStringLiteral("The settings file %1 cannot be read (%2): it is ignored, "
                                        "and no setting is saved over it.")
                             .arg(QDir::toNativeSeparators(path), read.reason);
        return file;
    }
    // Set before parsing, because spoil() changes it to Spoilt; set afterwards, it would hide
    // that.
    file.m_state = State::Read;
    if (file.parse(read.bytes)) {
        // The result is not needed here: on failure spoil() has already recorded everything.
        file.checkArrays();
    }
    return file;
}

// Drops the values gathered so far as well, so a file counts either as a whole or not at all.
void SettingsFile::spoil(const QString &why) {
    m_values.clear();
    m_state = State::Spoilt;
    // All three texts go in through one arg() call, so a "%2" inside the path or the reason is not
    // taken for a placeholder.
    m_problem = QStringLiteral("The settings file %1 is ignored: %2. A setting saved from now on "
                               "starts a new file and keeps the old one as %3.")
                    .arg(QDir::toNativeSeparators(m_path), why,
                         QDir::toNativeSeparators(SpoiltCopyName(m_path)));
}

bool SettingsFile::parse(const QByteArray &bytes) {
    // Stateless makes a character cut off at the end of the bytes an error, instead of the start
    // of more input to come.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() does its work as the result becomes a QString, so hasError() may be asked only
    // after this line.
    QString text = utf8.decode(bytes);
    if (utf8.hasError() || text.contains(QChar(0))) {
        spoil(QStringLiteral("it is not text"));
        return false;
    }
    // The pairs go first; otherwise each "\r\n" would become two line ends and the line numbers in
    // the messages would be wrong.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    QString group;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        const QString where = QStringLiteral("line %1").arg(n + 1);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                spoil(where + QStringLiteral(" opens a [group] that it does not close"));
                return false;
            }
            group = unescapeKey(line.mid(1, line.size() - 2).trimmed());
            // Keys under [General] are stored without a group, the same as keys before the first
            // header.
            if (group == GeneralGroup) {
                group.clear();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Without a '=' equals is -1 and left() returns the whole line; the test below refuses it
        // before a value is cut out.
        const QString name = unescapeKey(line.left(equals).trimmed());
        if (equals < 0 || name.isEmpty()) {
            spoil(where + QStringLiteral(" is neither a [group], a key=value nor a comment"));
            return false;
        }
        QString value;
        switch (unescapeValue(line.mid(equals + 1).trimmed(), value)) {
        case ValueRead::Text:
            break;
        case ValueRead::List:
            spoil(where + QStringLiteral(" holds a list where one text belongs"));
            return false;
        case ValueRead::Foreign:
            spoil(where + QStringLiteral(" holds a kind of value this program never writes"));
            return false;
        }
        // Under [list], the line `1\name=x` is stored as "list/1/name".
        m_values.insert(group.isEmpty() ? name : group + u'/' + name, value);
    }
    return true;
}

// An array's size is read before its entries: a size of 2147483647 would
// have the reader walk two billion entries.
bool SettingsFile::checkArrays() {
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QString &key = it.key();
        // The slash is part of the test: a key that is just "size" belongs to no array and is left
        // alone.
        if (!key.endsWith(u'/' + SizeKey)) {
            continue;
        }
        std::int32_t size = -1;
        if (!TryStrToInt(it.value(), size) || size < 0 || size > MaxArrayEntries) {
            spoil(QStringLiteral("%1 is '%2', not a count from 0 to %3")
                      .arg(key, it.value())
                      .arg(MaxArrayEntries));
            return false;
        }
        // Keeps the slash: "list/size" gives "list/", which does not match the keys of "list2".
        const QString prefix = key.left(key.size() - SizeKey.size());
        // The keys are sorted, so those with this prefix lie together and the first one without it
        // ends the walk.
        for (auto entry = m_values.lowerBound(prefix); entry != m_values.cend(); ++entry) {
            if (!entry.key().startsWith(prefix)) {
                break;
            }
            const QString index = entry.key().mid(prefix.size()).section(u'/', 0, 0);
            // Compares all that follows the prefix, so only the array's own size is skipped;
            // "list/2/size" is still checked as part of entry 2.
            if (entry.key().mid(prefix.size()) == SizeKey) {
                continue;
            }
            std::int32_t i = 0;
            // Entries count from 1: with a size of 2, "list/0/name" and "list/3/name" both spoil
            // the file. A part that is not a number passes, and so does a gap in the numbering.
            if (TryStrToInt(index, i) && (i < 1 || i > size)) {
                spoil(QStringLiteral("%1 lies beyond %2 (%3)").arg(entry.key(), key).arg(size));
                return false;
            }
        }
    }
    return true;
}

void SettingsFile::setValue(const QString &key, const QString &value) {
    // text() writes names without escaping them, so callers must pass a key of this form; the
    // assertion checks it only in debug builds.
    Q_ASSERT(validKey(key));
    m_values.insert(key, value);
}

void SettingsFile::remove(const QString &key) {
    m_values.remove(key);
    // The slash limits this to what lies under the key: removing "list" takes "list/1/name" along
    // but leaves "list2/name".
    const QString below = key + u'/';
    for (auto it = m_values.lowerBound(below);
         it != m_values.end() && it.key().startsWith(below);) {
        // erase() returns the next entry; the iterator passed in is no longer valid.
        it = m_values.erase(it);
    }
}

QList<SettingsFile::Entry> SettingsFile::array(const QString &name) const {
    QList<Entry> entries;
    std::int32_t size = 0;
    // Read() has checked the size; a size set by hand through setValue is
    // held to the same bound.
    if (!TryStrToInt(value(name + u'/' + SizeKey), size) || size < 0 || size > MaxArrayEntries) {
        return entries;
    }
    for (int i = 1; i <= size; ++i) {
        Entry entry;
        // The closing slash keeps the keys of entry 10 out of entry 1.
        const QString prefix = QStringLiteral("%1/%2/").arg(name).arg(i);
        for (auto it = m_values.lowerBound(prefix);
             it != m_values.cend() && it.key().startsWith(prefix); ++it) {
            entry.insert(it.key().mid(prefix.size()), it.value());
        }
        // Added even when no key was found, so that entry i is always at position i - 1 of the
        // list.
        entries.append(entry);
    }
    return entries;
}

void SettingsFile::setArray(const QString &name, const QList<Entry> &entries) {
    // Entries left from a longer list would lie beyond the new size, and checkArrays() would spoil
    // the file at the next read.
    remove(name);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        for (auto it = entries[i].cbegin(); it != entries[i].cend(); ++it) {
            setValue(QStringLiteral("%1/%2/%3").arg(name).arg(i + 1).arg(it.key()), it.value());
        }
    }
    // Written for an empty list too, as 0. An entry without keys leaves no line of its own and is
    // known only through this count.
    setValue(name + u'/' + SizeKey, QString::number(entries.size()));
}

// Builds the file from m_values alone, so comments in the file that was read are not carried over.
QByteArray SettingsFile::text() const {
    // Groups as QSettings writes them: keys outside any group first.
    QMap<QString, QStringList> groups;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // Only the first part of a key becomes the group: "list/1/name" goes under [list] as
        // `1\name`.
        const qsizetype slash = it.key().indexOf(u'/');
        const QString group = slash < 0 ? GeneralGroup : it.key().left(slash);
        QString name = slash < 0 ? it.key() : it.key().mid(slash + 1);
        name.replace(u'/', u'\\');
        groups[group] << name + u'=' + escapeValue(it.value());
    }
    QString out;
    const auto writeGroup = [&](const QString &group) {
        if (!out.isEmpty()) {
            out += u'\n';
        }
        out += u'[' + group + QStringLiteral("]\n") + groups.value(group).join(u'\n') + u'\n';
    };
    if (groups.contains(GeneralGroup)) {
        writeGroup(GeneralGroup);
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.key() != GeneralGroup) {
            writeGroup(it.key());
        }
    }
    return out.toUtf8();
}

QString SettingsFile::save() const {
    const QString shown = QDir::toNativeSeparators(m_path);
    // Refuses before touching the disk, with the text that Read() prepared.
    if (m_state == State::Unreadable) {
        return m_problem;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("Cannot save %1: cannot create the folder %2")
            .arg(shown, QDir::toNativeSeparators(folder));
    }
    // The copy is made before the file is replaced, and an error while saving it ends the save
    // with the old file still in place.
    if (m_state == State::Spoilt) {
        // What was ignored is kept aside, not lost.
        const FileRead old = ReadRegularFile(m_path, MaxBytes);
        if (old.ok()) {
            if (QString error = SaveFileSafely(SpoiltCopyName(m_path), old.bytes);
                !error.isEmpty()) {
                return error;
            }
        }
    }
    return SaveFileSafely(m_path, text());
}

// Gives the first free name: "<path>.spoilt", then "<path>.spoilt.1", "<path>.spoilt.2" and so on,
// so earlier copies are kept.
QString SettingsFile::SpoiltCopyName(const QString &path) {
    const QString first = path + SpoiltSuffix;
    QString name = first;
    // A dangling link counts as taken: saving there would write through it.
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n) {
        name = first + u'.' + QString::number(n);
    }
    return name;
}

// Reads, changes and saves under one lock, so that two programs changing settings this way do not
// undo each other's work. save() alone takes no lock. Returns an empty text on success, else the
// reason.
QString SettingsFile::Change(const QString &path,
                             const std::function<QString(SettingsFile &)> &change) {
    const QString shown = QDir::toNativeSeparators(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Comes before the lock, whose file lies in this same folder.
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("Cannot save %1: cannot create the folder %2")
            .arg(shown, QDir::toNativeSeparators(folder));
    }
    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(LockWaitMs)) {
        // Tells a lock that another holder kept for the whole wait from a lock file that could not
        // be made.
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("Cannot save %1: another program has held its lock %2 for "
                                  "more than %3 s")
                .arg(shown, QDir::toNativeSeparators(lockPath))
                .arg(LockWaitMs / 1000);
        default:
            return QStringLiteral("Cannot save %1: cannot create its lock file %2")
                .arg(shown, QDir::toNativeSeparators(lockPath));
        }
    }
    // Read only once the lock is held; values read earlier could be out of date by the time they
    // are saved.
    SettingsFile settings = Read(path);
    // A text returned by change() calls the whole thing off: nothing is written and the caller
    // gets that text.
    if (QString refused = change(settings); !refused.isEmpty()) {
        return refused;
    }
    // The lock is released when it goes out of scope, after the save has finished.
    return settings.save();
}

// The location is the user's configuration folder shared by all programs, hence the subfolder.
// Nothing is created here; save() and Change() make the folder when needed.
QString SettingsPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("plltuner/plltuner.conf"));
}
