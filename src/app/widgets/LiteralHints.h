// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tool-tip filter that shows a control's hint exactly as it stands.
//
// The memory buttons' hints are station names from list files. Qt shows a
// tool tip as rich text whenever it looks like HTML, so a name such as
// "<b>Radio</b> <img src=...>" would come out bold and make Qt load that file.
// The hint is shown escaped inside a paragraph that keeps its blanks, which
// displays every character of the name as it stands.

#include <QObject>

class LiteralHints : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
