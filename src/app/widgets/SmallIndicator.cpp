// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/SmallIndicator.h"

#include <QPainter>
#include <QWidget>

namespace instrument {

// Compares the control's height with the style's indicator size, and draws a smaller indicator
// scaled to that height for controls that are too low.
bool indicatorFits(const QWidget *w, QStyle::PixelMetric metric) {
    return w->height() >= w->style()->pixelMetric(metric, nullptr, w);
}

// Changes the painter's pen, brush and antialiasing without restoring them.
void drawSmallIndicator(QPainter &p, const QWidget *w, bool checked, bool round) {
    const int side = w->height() - 1;
    // A control 9 pixels high gets a box of 7 with a mark of 3.
    const QRectF box(0.5, 0.5, side - 1, side - 1);
    p.setRenderHint(QPainter::Antialiasing, round);
    p.setPen(w->palette().color(QPalette::Dark));
    p.setBrush(w->isEnabled() ? QColor(Qt::white) : w->palette().color(QPalette::Button));
    round ? p.drawEllipse(box) : p.drawRect(box);
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        const QRectF mark = box.adjusted(2, 2, -2, -2);
        round ? p.drawEllipse(mark) : p.drawRect(mark);
    }
}

} // namespace instrument
