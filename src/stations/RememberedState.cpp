// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/RememberedState.h"

#include "core/Checked.h"

#include <QDir>

// Carries the window's state to settings keys and back. Reading first judges the file and its
// version, then a Reader copies over the values that pass their checks; a value that fails leaves
// the design value in place and adds a line to the problems. Writing puts the whole state under
// the same keys, with one pair of field tables serving both directions. Both save functions read
// the settings again inside SettingsFile::Change before they write, so a state that must not be
// overwritten stays, and SaveRememberedChanges can also keep what another window has stored.
TRememberedState RememberedState;

namespace {

const QString VersionKey = QStringLiteral("window/version");
const QString IfKey = QStringLiteral("window/ifKHz");
const QString ListFileKey = QStringLiteral("stations/listFile");
const QString ListEncodingKey = QStringLiteral("stations/listEncoding");
const QString RecordsArray = QStringLiteral("stations/records");
const QString RecordName = QStringLiteral("name");
const QString RecordKHz = QStringLiteral("kHz");
const QString ButtonsArray = QStringLiteral("stations/buttons");
const QString ButtonCaption = QStringLiteral("caption");
const QString ButtonHint = QStringLiteral("hint");
const QString Utf8Name = QStringLiteral("utf-8");
const QString Windows1252Name = QStringLiteral("windows-1252");
// The slash belongs to each prefix: a key such as "windows/x" does not start with "window/" and so
// does not count as remembered state.
const QStringList Groups = {QStringLiteral("window/"), QStringLiteral("stations/")};

// A caption the program writes is a frequency of at most 11 characters
// ("-2147483648") or a design caption ("M801"); a hint is a station name of
// at most 40 characters or a design hint. Longer ones were not written here.
constexpr qsizetype MaxCaptionChars = 11;
constexpr qsizetype MaxHintChars = 64;

// clang-format off
constexpr RememberedInt Ints[] = {
    // key                        member                              range
    {"window/vcoKHz",           &TRememberedState::vcoKHz,           VcoSliderMinKHz, VcoSliderMaxKHz},
    {"window/chip",             &TRememberedState::chip,             1,  2},
    {"window/clockRate",        &TRememberedState::clockRate,        0,  3},
    {"window/saaRange",         &TRememberedState::saaRange,         1,  2},
    {"window/saaStep",          &TRememberedState::saaStep,          1,  2},
    {"window/saaChargePump",    &TRememberedState::saaChargePump,    1,  5},
    {"window/saaTestOutput",    &TRememberedState::saaTestOutput,    1,  4},
    {"window/saaPhaseDetector", &TRememberedState::saaPhaseDetector, 1,  4},
    {"window/lmReference",      &TRememberedState::lmReference,      1,  8},
    {"window/lmBand",           &TRememberedState::lmBand,           1, 13},
    {"window/lmAmFm",           &TRememberedState::lmAmFm,           1,  2},
    {"window/scanDwellMs",      &TRememberedState::scanDwellMs,      200, 10000},
    {"window/scanResume",       &TRememberedState::scanResume,       0,  3},
    {"window/language",         &TRememberedState::language,         0,  1},
};

// No range here: a bool is checked by its text alone. An entry added to either table is read,
// written and merged without further code.
constexpr RememberedBool Bools[] = {
    {"window/saaSb2",      &TRememberedState::saaSb2},
    {"window/saaSla",      &TRememberedState::saaSla},
    {"window/saaBrm",      &TRememberedState::saaBrm},
    {"window/tuneAtStart", &TRememberedState::tuneAtStart},
};
// clang-format on

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// One key in either group is enough. A settings file with other groups alone counts as having no
// state, which is no problem to report.
bool holdsState(const SettingsFile &settings) {
    const QStringList keys = settings.keys();
    return std::any_of(keys.begin(), keys.end(), [](const QString &key) {
        return std::any_of(Groups.begin(), Groups.end(),
                           [&key](const QString &group) { return key.startsWith(group); });
    });
}

// Fills `read` from `settings` and keeps references to both, so it must not outlive them. The
// state starts with its design values, and a step assigns only what it has accepted.
class Reader {
  public:
    Reader(const SettingsFile &settings, RememberedRead &read)
        : m_settings(settings), m_read(read) {}

    // A missing key keeps the design value silently; a key that is there but unusable is reported
    // as well.
    void ints() {
        for (const RememberedInt &field : Ints) {
            const QString key = QLatin1String(field.key);
            if (!m_settings.contains(key)) {
                continue;
            }
            std::int32_t &value = m_read.state.*field.member;
            // Parsed into a local first, so a number out of range never reaches the state. With
            // window/chip at "3" the parse succeeds, 3 exceeds the maximum of 2, and the message
            // still finds the design value in `value`.
            std::int32_t read = 0;
            if (TryStrToInt(m_settings.value(key), read) && read >= field.min &&
                read <= field.max) {
                value = read;
                continue;
            }
            problem(QStringLiteral("%1 is '%2', not a whole number from %3 to %4: the design value "
                                   "%5 is used.")
                        .arg(key, m_settings.value(key))
                        .arg(field.min)
                        .arg(field.max)
                        .arg(value));
        }
    }

    void bools() {
        for (const RememberedBool &field : Bools) {
            const QString key = QLatin1String(field.key);
            if (!m_settings.contains(key)) {
                continue;
            }
            bool &value = m_read.state.*field.member;
            const QString text = m_settings.value(key);
            // Exact comparison with what boolText() writes: "True" or "1" is reported and the
            // design value stays.
            if (text == boolText(true) || text == boolText(false)) {
                value = text == boolText(true);
                continue;
            }
            problem(
                QStringLiteral("%1 is '%2', neither true nor false: the design value %3 is used.")
                    .arg(key, text, boolText(value)));
        }
    }

    // Keeps the field's text, not the parsed number, so it comes back as it was written. Empty
    // text is valid too, since ifKHz() gives it a meaning.
    void ifField() {
        if (!m_settings.contains(IfKey)) {
            return;
        }
        const QString text = m_settings.value(IfKey);
        std::int32_t ifKHz = 0;
        if (text.isEmpty() || TryStrToInt(text, ifKHz)) {
            m_read.state.ifText = text;
            return;
        }
        problem(QStringLiteral("%1 is '%2', not a whole number: the design value %3 is used.")
                    .arg(IfKey, text, m_read.state.ifText));
    }

    // The path is taken as it stands, with no look at whether the file exists. The encoding has
    // its own key, and without it the preset encoding stays.
    void listFile() {
        m_read.state.listFile = m_settings.value(ListFileKey);
        if (!m_settings.contains(ListEncodingKey)) {
            return;
        }
        const QString text = m_settings.value(ListEncodingKey);
        if (text == Utf8Name || text == Windows1252Name) {
            m_read.state.listEncoding =
                text == Utf8Name ? ListEncoding::Utf8 : ListEncoding::Windows1252;
            return;
        }
        // Nothing is assigned here, so the message is true only while the state's preset encoding
        // is Utf8.
        problem(QStringLiteral("%1 is '%2', neither %3 nor %4: %3 is used.")
                    .arg(ListEncodingKey, text, Utf8Name, Windows1252Name));
    }

    void records() {
        const QList<SettingsFile::Entry> entries = m_settings.array(RecordsArray);
        if (entries.size() > StationCount) {
            problem(QStringLiteral("%1 holds %2 records, the table %3: those beyond are dropped.")
                        .arg(RecordsArray)
                        .arg(entries.size())
                        .arg(StationCount));
        }
        // n is the record number shown in messages, counted from 1; the list and the table count
        // from 0, hence n - 1. The smaller of the two sizes keeps both accesses in range.
        for (int n = 1; n <= std::min<int>(int(entries.size()), StationCount); ++n) {
            const SettingsFile::Entry &entry = entries.at(n - 1);
            const QString where = QStringLiteral("%1/%2").arg(RecordsArray).arg(n);
            const QString name = entry.value(RecordName);
            std::int32_t kHz = 0;
            // An entry without a frequency reads as 0 and is accepted, so a record may consist of
            // a name alone.
            if (!TryStrToInt(entry.value(RecordKHz, QStringLiteral("0")), kHz)) {
                problem(QStringLiteral("%1/%2 is '%3', not a whole number: record %4 stays empty.")
                            .arg(where, RecordKHz, entry.value(RecordKHz))
                            .arg(n));
            } else if (name.size() > StationNameMaxChars) {
                // A name that is too long costs the whole record, its valid frequency included; it
                // is not cut to fit.
                problem(QStringLiteral("%1/%2 has %3 characters, more than %4: record %5 stays "
                                       "empty.")
                            .arg(where, RecordName)
                            .arg(name.size())
                            .arg(StationNameMaxChars)
                            .arg(n));
            } else {
                m_read.state.records.at(std::size_t(n - 1)) = {name, kHz};
            }
        }
    }

    void buttons() {
        const QList<SettingsFile::Entry> entries = m_settings.array(ButtonsArray);
        if (entries.size() > MemoryChannelCount) {
            problem(QStringLiteral("%1 holds %2 buttons, the window %3: those beyond are dropped.")
                        .arg(ButtonsArray)
                        .arg(entries.size())
                        .arg(MemoryChannelCount));
        }
        for (int k = 1; k <= std::min<int>(int(entries.size()), MemoryChannelCount); ++k) {
            const SettingsFile::Entry &entry = entries.at(k - 1);
            // An entry without a caption holds the place of a button that has no remembered face,
            // so the entries after it keep their numbers.
            if (!entry.contains(ButtonCaption)) {
                continue; // the button's design face
            }
            const MemoryButtonFace face{entry.value(ButtonCaption), entry.value(ButtonHint)};
            // Caption and hint stand or fall together: a caption of 4 characters is dropped as
            // well when its hint has 65.
            if (face.caption.size() > MaxCaptionChars || face.hint.size() > MaxHintChars) {
                problem(QStringLiteral("%1/%2 has a caption of %3 or a hint of %4 characters, more "
                                       "than %5 or %6: the button keeps its design caption and "
                                       "hint.")
                            .arg(ButtonsArray)
                            .arg(k)
                            .arg(face.caption.size())
                            .arg(face.hint.size())
                            .arg(MaxCaptionChars)
                            .arg(MaxHintChars));
                continue;
            }
            m_read.state.buttons.at(std::size_t(k - 1)) = face;
        }
    }

  private:
    // A line here does more than inform: SaveRememberedChanges() merges only with a state that was
    // read without problems.
    void problem(const QString &text) { m_read.problems << text; }

    const SettingsFile &m_settings;
    RememberedRead &m_read;
};

} // namespace

// Empty or unreadable text gives 455, and "10700" gives 10700. The failure path returns the
// constant, so it does not matter what a failed parse leaves in `value`.
std::int32_t TRememberedState::ifKHz() const {
    constexpr std::int32_t DesignIfKHz = 455; // an empty field, as the refresh reads it
    std::int32_t value = DesignIfKHz;
    if (!ifText.isEmpty() && !TryStrToInt(ifText, value)) {
        return DesignIfKHz;
    }
    return value;
}

std::span<const RememberedInt> RememberedInts() {
    return Ints;
}

std::span<const RememberedBool> RememberedBools() {
    return Bools;
}

// The checks run from the file as a whole, over the presence of a state, to its version; the first
// that fails returns the design state. Only after that are single values judged, where one bad
// value does not spoil the others.
RememberedRead ReadRememberedState(const SettingsFile &settings) {
    RememberedRead read;
    if (!settings.problem().isEmpty()) {
        read.maySave = settings.mayBeSaved();
        read.problems << settings.problem();
        return read;
    }
    if (!holdsState(settings)) {
        return read;
    }
    // Set before the version check, so a state with an unusable version counts as found but comes
    // with a problem.
    read.found = true;
    const QString file = QDir::toNativeSeparators(settings.path());
    std::int32_t version = 0;
    // Versions count from 1, so "0" and negative numbers are refused like text that is no number.
    if (!TryStrToInt(settings.value(VersionKey), version) || version < 1) {
        read.problems << QStringLiteral("The window's state in %1 has no version (%2 is '%3'): "
                                        "the window opens in its design state.")
                             .arg(file, VersionKey, settings.value(VersionKey));
        return read;
    }
    if (version > RememberedStateVersion) {
        // Clearing maySave is what makes both save functions refuse, so the later program's state
        // survives this run. Versions from 1 up to the current one all pass and are read by the
        // same steps.
        read.maySave = false;
        read.problems << QStringLiteral("The window's state in %1 was written by a later version "
                                        "of the program (%2 %3, this one knows %4): the window "
                                        "opens in its design state, and this run does not save "
                                        "over it.")
                             .arg(file, VersionKey)
                             .arg(version)
                             .arg(RememberedStateVersion);
        return read;
    }
    // The steps fill separate members, so their order decides only the order of the problems.
    Reader reader(settings, read);
    reader.ints();
    reader.bools();
    reader.ifField();
    reader.listFile();
    reader.records();
    reader.buttons();
    return read;
}

// Replaces the version, every field and both arrays, whatever the settings held for them before.
// Callers must have checked maySave first; nothing here does.
void WriteRememberedState(const TRememberedState &state, SettingsFile &settings) {
    settings.setValue(VersionKey, QString::number(RememberedStateVersion));
    for (const RememberedInt &field : Ints) {
        settings.setValue(QLatin1String(field.key), QString::number(state.*field.member));
    }
    for (const RememberedBool &field : Bools) {
        settings.setValue(QLatin1String(field.key), boolText(state.*field.member));
    }
    settings.setValue(IfKey, state.ifText);
    settings.setValue(ListFileKey, state.listFile);
    settings.setValue(ListEncodingKey,
                      state.listEncoding == ListEncoding::Utf8 ? Utf8Name : Windows1252Name);

    QList<SettingsFile::Entry> records;
    for (const StationRecord &record : state.records) {
        records.append(
            {{RecordName, record.Name}, {RecordKHz, QString::number(record.FrequencyKHz)}});
    }
    // Cuts empty records off the end only. With records 1 and 3 in use, three entries are written:
    // the empty second must stay, because a record's number is its position. An unused table gives
    // an empty array.
    while (!records.isEmpty() && state.records.at(std::size_t(records.size() - 1)).empty()) {
        records.removeLast();
    }
    settings.setArray(RecordsArray, records);

    QList<SettingsFile::Entry> buttons;
    for (const std::optional<MemoryButtonFace> &face : state.buttons) {
        // A button without a face gets an empty entry, which buttons() in the Reader skips.
        buttons.append(
            face ? SettingsFile::Entry{{ButtonCaption, face->caption}, {ButtonHint, face->hint}}
                 : SettingsFile::Entry{});
    }
    settings.setArray(ButtonsArray, buttons);
}

RememberedRead ReadRememberedState() {
    return ReadRememberedState(SettingsFile::Read(SettingsPath()));
}

namespace {

// Empty text means success and passes through empty; otherwise the reason follows a sentence
// saying what it means for the user.
QString notRemembered(const QString &error) {
    if (error.isEmpty()) {
        return {};
    }
    return QStringLiteral("The window's state is not remembered for the next start. %1").arg(error);
}

// Three-way rule for one value. With 1 before and 1 after, a 3 in the file stays; with 1 before
// and 2 after, the file's 3 becomes 2.
template <typename T> void takeChange(T &there, const T &before, const T &after) {
    if (before != after) {
        there = after;
    }
}

} // namespace

QString SaveRememberedState(const TRememberedState &state) {
    return notRemembered(SettingsFile::Change(SettingsPath(), [&state](SettingsFile &settings) {
        // Checked on the very settings about to be changed, not on what was read at start: the
        // file may have been replaced since.
        const RememberedRead there = ReadRememberedState(settings);
        if (!there.maySave) {
            return there.problems.join(u' ');
        }
        WriteRememberedState(state, settings);
        return QString();
    }));
}

// Starts from the file's state and lays this window's changes over it. Where both sides changed
// the same value, this window's wins.
TRememberedState MergeRememberedChanges(const TRememberedState &there,
                                        const TRememberedState &before,
                                        const TRememberedState &after) {
    TRememberedState merged = there;
    for (const RememberedInt &field : Ints) {
        takeChange(merged.*field.member, before.*field.member, after.*field.member);
    }
    for (const RememberedBool &field : Bools) {
        takeChange(merged.*field.member, before.*field.member, after.*field.member);
    }
    takeChange(merged.ifText, before.ifText, after.ifText);
    takeChange(merged.listFile, before.listFile, after.listFile);
    takeChange(merged.listEncoding, before.listEncoding, after.listEncoding);
    for (std::size_t i = 0; i < merged.records.size(); ++i) {
        // A record is compared and taken as a whole, so a change to its name alone brings this
        // window's frequency along. Other records keep what the file has.
        takeChange(merged.records.at(i), before.records.at(i), after.records.at(i));
    }
    for (std::size_t i = 0; i < merged.buttons.size(); ++i) {
        // Going back to no remembered face is a change like any other and clears the face in the
        // file.
        takeChange(merged.buttons.at(i), before.buttons.at(i), after.buttons.at(i));
    }
    return merged;
}

// `before` is the baseline for telling this window's changes from values it merely carries along.
QString SaveRememberedChanges(const TRememberedState &before, const TRememberedState &after) {
    return notRemembered(SettingsFile::Change(SettingsPath(), [&](SettingsFile &settings) {
        const RememberedRead there = ReadRememberedState(settings);
        if (!there.maySave) {
            return there.problems.join(u' ');
        }
        // Another window's values are kept only where the file holds a
        // state that reads whole; anything else is replaced by this
        // window's, as a single window would.
        const bool merge = there.found && there.problems.isEmpty();
        WriteRememberedState(merge ? MergeRememberedChanges(there.state, before, after) : after,
                             settings);
        return QString();
    }));
}
