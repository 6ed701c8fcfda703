// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/ScrewPanel.h"

#include "app/widgets/InstrumentPaint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Fills a panel with one colour and draws a screw head in each corner. screwRect works out the
// squares from the current widget size on every call, so nothing has to be updated after a resize.
// paintEvent asks it for each corner and draws only the heads that touch the exposed area.
constexpr int PixelsPerScrewSize = 4; // head diameter for each size step: size 2 is 8 px

const QColor ScrewLight{0xF0, 0xF0, 0xF0};
const QColor ScrewDark{0x70, 0x70, 0x70};
const QColor ScrewRim{0x40, 0x40, 0x40};
const QColor ScrewSlot{0x30, 0x30, 0x30};

} // namespace

ScrewPanel::ScrewPanel(QWidget *parent) : QWidget(parent), m_color(instrument::AppWorkspace) {
    // Qt does not clear the background, so paintEvent must fill everything it is asked to repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScrewPanel::setColor(const QColor &color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

QRect ScrewPanel::screwRect(Qt::Corner corner) const {
    const int d = ScrewSize * PixelsPerScrewSize;
    const int left = ScrewMargin;
    // With a head of 8 pixels and a width of 100, the square starts at 90 and leaves columns 98
    // and 99 free.
    const int right = width() - ScrewMargin - d;
    const int top = ScrewMargin;
    const int bottom = height() - ScrewMargin - d;
    switch (corner) {
    case Qt::TopLeftCorner:
        return {left, top, d, d};
    case Qt::TopRightCorner:
        return {right, top, d, d};
    case Qt::BottomLeftCorner:
        return {left, bottom, d, d};
    case Qt::BottomRightCorner:
        return {right, bottom, d, d};
    }
    return {};
}

void ScrewPanel::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.fillRect(event->rect(), m_color);
    p.setRenderHint(QPainter::Antialiasing);
    for (Qt::Corner corner :
         {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner}) {
        // Half a pixel in on each side, so the one-pixel rim stays inside the square.
        const QRectF head = QRectF(screwRect(corner)).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!head.intersects(event->rect())) {
            continue;
        }
        // Light falls from the top left onto a domed head with a slot.
        QRadialGradient shade(head.topLeft() + QPointF(head.width() / 3, head.height() / 3),
                              head.width());
        shade.setColorAt(0, ScrewLight);
        shade.setColorAt(1, ScrewDark);
        p.setPen(ScrewRim);
        p.setBrush(shade);
        p.drawEllipse(head);
        p.setPen(QPen(ScrewSlot, 1.2));
        // A fifth of the width keeps both slot ends inside the circle, which crosses the diagonal
        // at about 15 percent.
        const double inset = head.width() / 5;
        p.drawLine(head.topRight() + QPointF(-inset, inset),
                   head.bottomLeft() + QPointF(inset, -inset));
    }
}
