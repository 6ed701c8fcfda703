// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The text of a message box, bounded so that the box fits on the screen
// whatever it reports: an import of 20,000 rows or an error that quotes a
// whole file. A QMessageBox grows to the height of its text, so the box
// itself shows a few lines only: its head and summary, then the first
// entries, then a line saying how many more there are. The whole text goes
// into the box's details ("Show Details..."), which scroll. Text is always
// plain, never markup: reports quote file names and station names.

#include <QStringList>

class QMessageBox;

namespace boundedbox {

// Rows of text the box shows at most, counting a long line as the rows it
// wraps into; about half of the smallest screen the program runs on.
constexpr int ShownRows = 20;
// Characters a row of the box holds at the least: a message box wraps its
// text at half the screen's width, 400 px on an 800 px screen.
constexpr int RowChars = 50;
// A line longer than the box's rows is cut in the box (whole in the
// details); the first line is always shown, cut if need be.
constexpr int ShownLineChars = ShownRows * RowChars;
// A word longer than this is cut as well: the box could show it only by
// growing wider than the screen.
constexpr int ShownWordChars = 80;

// The rows a line takes in the box, as counted against ShownRows.
int RowsOf(const QString &line);

} // namespace boundedbox

// A report in three parts: what it is about, one line per entry, and what
// came of it. The head and the summary are always shown.
struct BoxReport {
    QStringList head;
    QStringList entries;
    QStringList summary;
};

// Puts the report on the box as plain text: the whole of it if it fits,
// else the head, the first entries, how many more there are, and the
// summary, with the whole report in the details.
void SetBoundedText(QMessageBox &box, const BoxReport &report);

// A text of lines, each an entry.
void SetBoundedText(QMessageBox &box, const QString &text);

// Adds a paragraph to what the box reports, as a notice that collects
// warnings while it is open does; the box stays bounded.
void AddBoundedText(QMessageBox &box, const QString &text);

// The whole text the box reports, shown or not.
QString WholeText(const QMessageBox &box);
