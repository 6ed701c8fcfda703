// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/StationTransfer.h"

#include "core/Checked.h"
#include "core/FileIdentity.h"
#include "core/SafeFile.h"
#include "stations/ChannelListFile.h"
#include "stations/RememberedState.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Used for paths in report texts only; the file calls below get the path as it was given.
QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// Why writing target would lose the source a conversion reads, however the
// two are named (a link, "./", a hard link): the target is the source, or
// the source is where the target's previous version is kept. Empty when
// neither.
QString overwritesSource(const QString &source, const QString &target, const char *what) {
    if (SameFile(source, target)) {
        return QStringLiteral("%1 and %2 are the same file: the %3 would replace what it reads. "
                              "Name another file after --to.")
            .arg(shown(source), shown(target), QLatin1String(what));
    }
    // A save of radio.txt keeps the old file as radio.txt~, so converting radio.txt~ into
    // radio.txt would replace the source during the save itself.
    if (SameFile(source, target + QLatin1Char('~'))) {
        return QStringLiteral("%1 is where %2 keeps the file it replaces: the %3 would replace "
                              "what it reads. Name another file after --to.")
            .arg(shown(source), shown(target), QLatin1String(what));
    }
    return {};
}

} // namespace

// With fresh the remembered state is not read and problems stays untouched. The state then holds
// its initializers, which give an IF of 455 kHz and the SAA1057.
ReceiverCheck RememberedReceiver(bool fresh, QString *whose, QStringList *problems) {
    TRememberedState state;
    if (fresh) {
        *whose = QStringLiteral("the design state, --fresh");
    } else {
        const RememberedRead read = ReadRememberedState();
        state = read.state;
        *problems = read.problems;
        *whose = read.found ? QStringLiteral("the remembered state")
                            : QStringLiteral("the design state: none is remembered");
    }
    return {state.ifKHz(), state.synthChip()};
}

// A record is left out only when it has neither a name nor a frequency; a named one at 0 kHz is
// still exported. The order of the records is kept.
QList<StationRecord> ExportedStations(const QList<StationRecord> &records, const QString &where,
                                      QStringList *skipped) {
    QList<StationRecord> stations;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Indexes start at 0 and memories at 1, so the record at index 0 is reported as number 1.
        if (records.at(i).empty()) {
            *skipped << QStringLiteral("%1 skipped: an empty memory").arg(where.arg(i + 1));
            continue;
        }
        stations << records.at(i);
    }
    return stations;
}

// Each step that can fail returns before the save, so the list is touched only once there is at
// least one station to write. The report's lines are gathered in the order in which they are to be
// read.
TransferReport ImportToList(const QString &file, const QString &list, bool fresh) {
    TransferReport report;
    QString whose;
    QStringList problems;
    const ReceiverCheck check = RememberedReceiver(fresh, &whose, &problems);
    // Added ahead of the first early return, so that problems of the remembered state are reported
    // even when the import is refused.
    report.lines << problems;
    // This has to come before the save, which replaces the target and its "~" file.
    if (const QString refused = overwritesSource(file, list, "import"); !refused.isEmpty()) {
        report.lines << refused;
        report.exitStatus = 2;
        return report;
    }

    // The size limit of the channel list reader holds for bookmark files too.
    const FileRead read = ReadRegularFile(file, ChannelListReader::MaxFileBytes);
    if (!read.ok()) {
        report.lines << QStringLiteral("%1: %2").arg(shown(file), read.reason);
        report.exitStatus = 2;
        return report;
    }
    const std::optional<BookmarkFile> bookmarks = ReadBookmarks(read.bytes);
    if (!bookmarks) {
        report.lines << QStringLiteral("%1 is neither Gqrx bookmarks nor a CHIRP CSV file (whose "
                                       "header begins Location,Name,Frequency,)")
                            .arg(shown(file));
        report.exitStatus = 2;
        return report;
    }
    const StationImport import = ImportBookmarks(*bookmarks, shown(file), check);
    report.lines << ImportReportHeader(bookmarks->format, shown(file), check, whose);
    // Skipped entries count towards the exit status below; notes are only reported.
    report.lines << import.skipped << import.notes;
    if (import.stations.isEmpty()) {
        // An empty list in its place would lose the list there, and a
        // second such run its "~" as well.
        report.lines << ImportReportSummary(
            import, QStringLiteral("nothing written: %1 stays as it was").arg(shown(list)));
        report.exitStatus = 1;
        return report;
    }

    QStringList lines;
    for (const StationRecord &station : import.stations) {
        lines << StationLine(station);
    }
    try {
        // ExistingListEncoding is evaluated as an argument, thus before the save replaces the list
        // whose encoding it looks up.
        SaveKeepingPrevious(list, ChannelListBytes(lines, ExistingListEncoding(list)));
    } catch (const HandlerError &e) {
        report.lines << e.text();
        report.exitStatus = 2;
        return report;
    }
    report.lines << ImportReportSummary(import, QStringLiteral("written to %1").arg(shown(list)));
    // One skipped entry among ten is enough for 1, although the other nine have been written.
    report.exitStatus = import.skipped.isEmpty() ? 0 : 1;
    return report;
}

// Two levels of try separate the failures: a line that does not parse is skipped and the loop goes
// on, while an error from the reader ends the export with status 2 before anything is written.
TransferReport ExportList(const QString &list, BookmarkFormat format, const QString &file) {
    TransferReport report;
    if (const QString refused = overwritesSource(list, file, "export"); !refused.isEmpty()) {
        report.lines << refused;
        report.exitStatus = 2;
        return report;
    }
    QList<StationRecord> stations;
    QStringList skipped;
    int lines = 0;
    // The %1 stays open here and is filled with the line number for each skipped line.
    const QString where = QFileInfo(list).fileName() + QStringLiteral(", line %1");
    try {
        ChannelListReader reader(list);
        while (!reader.atEnd()) {
            const QString line = reader.readStationLine();
            // Counted before parsing, so the first line is 1 and skipped lines keep their place in
            // the numbering.
            ++lines;
            // A new record for each line, so that nothing from an earlier line can remain in it.
            StationRecord record;
            try {
                ParseChannelLine(line, record);
            } catch (const HandlerError &e) {
                // Not a station: it stays out, and the report says why.
                skipped << QStringLiteral("%1 skipped: %2").arg(where.arg(lines), e.text());
                continue;
            }
            // A line can parse and still describe an empty memory, which is no station to export.
            if (record.empty()) {
                skipped << QStringLiteral("%1 skipped: an empty memory").arg(where.arg(lines));
                continue;
            }
            stations << record;
        }
    } catch (const HandlerError &e) {
        report.lines << e.text();
        report.exitStatus = 2;
        return report;
    }
    report.lines << skipped;
    // Returning here keeps an existing target and its "~" from being replaced by an export without
    // stations.
    if (stations.isEmpty()) {
        report.lines << QStringLiteral("0 of %1 lines of %2 taken: nothing written, %3 stays as "
                                       "it was; %4 skipped")
                            .arg(lines)
                            .arg(shown(list), shown(file))
                            .arg(skipped.size());
        report.exitStatus = 1;
        return report;
    }
    try {
        SaveKeepingPrevious(file, WriteBookmarks(stations, format));
    } catch (const HandlerError &e) {
        report.lines << e.text();
        report.exitStatus = 2;
        return report;
    }
    // Each line read is either taken or skipped, so the numbers add up: 12 lines with 2 skipped
    // report 10 of 12 written and 2 skipped.
    report.lines << QStringLiteral("%1 of %2 lines of %3 written to %4 as %5; %6 skipped")
                        .arg(stations.size())
                        .arg(lines)
                        .arg(shown(list), shown(file), BookmarkFormatName(format))
                        .arg(skipped.size());
    report.exitStatus = skipped.isEmpty() ? 0 : 1;
    return report;
}
