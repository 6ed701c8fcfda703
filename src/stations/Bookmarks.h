// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Stations kept by other programs, read and written in their own formats:
//
// - Gqrx's bookmarks.csv: UTF-8, fields separated by ';' with blanks around
//   them allowed. First a tag section ("# Tag name ; color", then one
//   "name; #rrggbb" line per tag) up to the first empty line, then the
//   bookmarks, each "Frequency; Name; Modulation; Bandwidth; Tags" with the
//   frequency and the bandwidth in Hz and the tags separated by commas.
//   Lines starting with '#' are comments.
// - CHIRP's CSV: UTF-8 (a byte order mark allowed), comma-separated with
//   fields in double quotes where needed; lines whose first field starts
//   with '#' are comments; the first other line is the header, which begins
//   "Location,Name,Frequency,"; the frequency is in MHz ("0.153000").
//
// An import turns each entry into a station of the list, in kHz, in the
// order read, and checks it as the window would tune it: an entry off the
// whole-kHz grid, one whose VCO at the IF does not fit the chip's divider
// (RequireVcoFits) and one beyond the 64 memories is skipped, and the
// report says which and why, naming the file and the line.

#include "chips/SynthChip.h"
#include "stations/StationTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class BookmarkFormat { Gqrx, Chirp };

// "Gqrx bookmarks", "CHIRP CSV".
QString BookmarkFormatName(BookmarkFormat format);
// The format a --format word names ("gqrx", "chirp"), if any.
std::optional<BookmarkFormat> BookmarkFormatNamed(const QString &word);

// One entry of a bookmarks file as it stands there.
struct BookmarkEntry {
    int line = 0;          // the line it starts on, counted from 1
    int lastLine = 0;      // the line it ends on (CHIRP: a quoted field may hold line ends)
    QString name;          // as the file gives it (Gqrx's trimmed, as Gqrx reads it)
    QString frequencyText; // as the file gives it
    // Why the line is no entry at all ("3 fields, a bookmark has 5"); empty
    // when it is one.
    QString malformed;
};

struct BookmarkFile {
    BookmarkFormat format = BookmarkFormat::Gqrx;
    QList<BookmarkEntry> entries;
    // The bytes were no UTF-8 and were read as Windows-1252 (Latin-1).
    bool readAsWindows1252 = false;
};

// The entries of a file in either format; nullopt when the bytes are
// neither: not text, or neither a CHIRP header nor any Gqrx line. Bytes
// that are not UTF-8 are read as Windows-1252, and the import notes it.
// CR LF, LF and a CR alone each end a line.
std::optional<BookmarkFile> ReadBookmarks(const QByteArray &bytes);

// The receiver a station list is checked for: the IF and the chip.
struct ReceiverCheck {
    std::int32_t ifKHz = 455;
    SynthChip chip = SynthChip::Saa1057;
};

// What an import makes of a bookmarks file.
struct StationImport {
    QList<StationRecord> stations; // in the order read, at most 64
    QStringList skipped;           // "<file>, line 9: "Radio X" skipped: <why>"
    QStringList notes;             // names changed to fit the list: cut, commas
    int entries = 0;               // entries read, taken or skipped
};

// Checks and converts the entries; fileName labels the report's lines.
StationImport ImportBookmarks(const BookmarkFile &file, const QString &fileName,
                              const ReceiverCheck &check);

// The file a station list becomes in the other program's format: UTF-8;
// Gqrx's with LF line ends, a tag section of "Untagged" and each station as
// an AM bookmark of 10 kHz bandwidth; CHIRP's with CR LF, one row per
// station numbered from 1, with the columns CHIRP writes (AM, step 1 kHz).
// A ';' in a name, which would split a Gqrx line, is written as ',', which
// a list name cannot hold and an import turns back into ';'.
QByteArray WriteBookmarks(const QList<StationRecord> &stations, BookmarkFormat format);

// The lines a report begins and ends with.
QString ImportReportHeader(BookmarkFormat format, const QString &fileName,
                           const ReceiverCheck &check, const QString &whose);
QString ImportReportSummary(const StationImport &import, const QString &writtenTo);
