// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/LiteralHints.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

bool LiteralHints::eventFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::ToolTip || w == nullptr || w->toolTip().isEmpty()) {
        return false;
    }
    const QString shown = QStringLiteral("<p style=\"white-space:pre\">") +
                          w->toolTip().toHtmlEscaped() + QStringLiteral("</p>");
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shown, w, QRect(),
                       w->toolTipDuration());
    return true;
}
