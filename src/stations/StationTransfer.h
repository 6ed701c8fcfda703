// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The command line's conversions between a station list and the bookmarks
// of other programs (Bookmarks.h), without a window:
//
//     plltuner --import FILE --to LIST
//     plltuner --export LIST --format gqrx|chirp --to FILE
//
// Each writes its target as a save of the window does (the previous file
// kept as "<name>~") and reports on standard error what it did and every
// entry it skipped, with its line and why. Nothing is lost on the way: a
// conversion that takes no station writes nothing (the target and its "~"
// stay as they were), and a target that is the source itself, however it
// is named, or the file where the target's previous version would be kept,
// is refused. Exit status: 0 when everything was taken, 1 when something
// was skipped or nothing was taken, 2 when the source cannot be read or is
// in no known format, the target is the source, or the target cannot be
// written.

#include "stations/Bookmarks.h"

#include <QString>
#include <QStringList>

struct TransferReport {
    int exitStatus = 0;
    QStringList lines; // for standard error, one a line
};

// An import checks each station against the remembered state's IF and chip
// (the design state with fresh, or when none is remembered).
TransferReport ImportToList(const QString &file, const QString &list, bool fresh);

TransferReport ExportList(const QString &list, BookmarkFormat format, const QString &file);

// The receiver an import checks for, and whose it is: "the remembered
// state", "the design state: none is remembered", "the design state
// (--fresh)". The problems of a remembered state go to problems.
ReceiverCheck RememberedReceiver(bool fresh, QString *whose, QStringList *problems);

// The stations the table exports: every record but the empty ones, which
// the report names, where holding the record's number as %1 ("memory %1
// skipped: an empty memory").
QList<StationRecord> ExportedStations(const QList<StationRecord> &records, const QString &where,
                                      QStringList *skipped);
