// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/BoundedBox.h"

#include <QMessageBox>
#include <QVariant>

#include <algorithm>

namespace {

using boundedbox::RowsOf;
using boundedbox::ShownLineChars;
using boundedbox::ShownRows;

// Where the box keeps the whole of what it reports, for AddBoundedText.
constexpr char WholeTextProperty[] = "plltunerWholeText";

// Where a line is cut for the box: after ShownLineChars, or inside a word
// longer than ShownWordChars. -1: shown whole.
qsizetype cutAt(const QString &line) {
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i).isSpace()) {
            wordStart = i + 1;
        } else if (i - wordStart >= boundedbox::ShownWordChars || i >= ShownLineChars - 1) {
            return i;
        }
    }
    return -1;
}

// A line as the box shows it: cut on a character boundary, never inside a
// surrogate pair, with an ellipsis where it was cut.
QString shownLine(const QString &line, bool *cut) {
    qsizetype end = cutAt(line);
    if (end < 0) {
        return line;
    }
    *cut = true;
    if (end > 0 && line.at(end - 1).isHighSurrogate()) {
        --end;
    }
    return line.left(end) + QChar(0x2026);
}

int rowsOf(const QStringList &lines) {
    int rows = 0;
    for (const QString &line : lines) {
        rows += RowsOf(line.left(ShownLineChars));
    }
    return rows;
}

QStringList linesOf(const QString &text) {
    return text.split(QLatin1Char('\n'));
}

} // namespace

int boundedbox::RowsOf(const QString &line) {
    return std::max<int>(1, int((line.size() + RowChars - 1) / RowChars));
}

void SetBoundedText(QMessageBox &box, const BoxReport &report) {
    box.setTextFormat(Qt::PlainText);
    bool cut = false;
    QStringList shown;
    for (const QString &line : report.head) {
        shown << shownLine(line, &cut);
    }
    // The entries that fit beside head and summary; one row is kept for the
    // line that counts the rest.
    const int room = ShownRows - rowsOf(report.head) - rowsOf(report.summary);
    int used = 0;
    qsizetype taken = 0;
    const int allRows = rowsOf(report.entries);
    for (const QString &entry : report.entries) {
        const int rows = RowsOf(entry.left(ShownLineChars));
        const int limit = used + rows == allRows ? room : room - 1;
        if (used + rows > limit && (taken > 0 || !report.head.isEmpty())) {
            break;
        }
        shown << shownLine(entry, &cut);
        used += rows;
        ++taken;
    }
    const qsizetype more = report.entries.size() - taken;
    if (more > 0) {
        shown << (taken == 0
                      ? QStringLiteral("%1 lines, all under Show Details.").arg(more)
                      : QStringLiteral("\u2026 and %1 more of %2 lines, all under Show Details.")
                            .arg(more)
                            .arg(report.entries.size()));
    }
    for (const QString &line : report.summary) {
        shown << shownLine(line, &cut);
    }
    const QString whole = (report.head + report.entries + report.summary).join(QLatin1Char('\n'));
    box.setProperty(WholeTextProperty, whole);
    box.setText(shown.join(QLatin1Char('\n')));
    box.setDetailedText(more > 0 || cut ? whole : QString());
}

void SetBoundedText(QMessageBox &box, const QString &text) {
    SetBoundedText(box, BoxReport{{}, linesOf(text), {}});
}

void AddBoundedText(QMessageBox &box, const QString &text) {
    const QString before = WholeText(box);
    SetBoundedText(box, before.isEmpty() ? text : before + QStringLiteral("\n\n") + text);
}

QString WholeText(const QMessageBox &box) {
    const QVariant whole = box.property(WholeTextProperty);
    return whole.isValid() ? whole.toString() : box.text();
}
