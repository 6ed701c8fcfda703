// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/LiteralHints.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

// Builds the hint text from the tool tip and the key property, which eventFilter then shows in
// place of Qt's own tip.
QString LiteralHints::shownText(const QWidget *w) {
    QString text = w->toolTip();
    const QString keys = w->property(KeyProperty).toString();
    if (!keys.isEmpty()) {
        if (!text.isEmpty()) {
            text += u'\n';
        }
        text += QCoreApplication::translate("Form1", "Key: %1").arg(keys);
    }
    return text;
}

bool LiteralHints::eventFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::ToolTip || w == nullptr) {
        return false;
    }
    const QString text = shownText(w);
    if (text.isEmpty()) {
        // Nothing to show, so the event goes on to the widget's normal handling.
        return false;
    }
    const QString shown = QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
                          QStringLiteral("</p>");
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shown, w, QRect(),
                       w->toolTipDuration());
    // Consumes the event; otherwise the widget would go on to handle the tool tip itself.
    return true;
}
