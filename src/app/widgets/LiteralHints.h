// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tool-tip filter that shows a control's hint exactly as it stands, and
// below it the keys that do what the control does.
//
// The memory buttons' hints are station names from list files. Qt shows a
// tool tip as rich text whenever it looks like HTML, so a name such as
// "<b>Radio</b> <img src=...>" would come out bold and make Qt load that file.
// The hint is shown escaped inside a paragraph that keeps its blanks, which
// displays every character of the name as it stands. The hint itself
// (toolTip) stays the design's text; the keys are a property of their own.

#include <QObject>
#include <QString>

class QWidget;

class LiteralHints : public QObject {
  public:
    using QObject::QObject;

    // The widget property that holds the keys' names, already translated.
    static constexpr const char *KeyProperty = "tuningKeys";

    // The tool tip's text as shown: the hint, then "Key: ..." on a line of
    // its own. Empty when the widget has neither.
    static QString shownText(const QWidget *w);

    bool eventFilter(QObject *watched, QEvent *event) override;
};
