// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/ColorButton.h"

#include "app/widgets/InstrumentPaint.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Paints a flat button from back to front: face, border, caption, then the focus rectangle.
// setColor() only stores the colour and schedules a repaint when it changes; paintEvent() reads
// the pressed state, text, font and palette afresh each time.
constexpr int BorderWidth = 1;    // single black border
constexpr int PressedShade = 115; // QColor::darker() factor of the face while held down
constexpr int CaptionMargin = 1;  // face pixels either side of the caption

} // namespace

ColorButton::ColorButton(QWidget *parent) : QAbstractButton(parent), m_color(instrument::SkyBlue) {
    // Qt then skips erasing the background, which relies on paintEvent() filling the whole rect
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorButton::setColor(const QColor &color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const bool down = isDown();
    p.fillRect(rect(), down ? m_color.darker(PressedShade) : m_color);
    p.setPen(instrument::Black);
    // A one-pixel outline reaches one pixel beyond the rect's width and height, so the right and
    // bottom edges are pulled in to stay visible.
    p.drawRect(rect().adjusted(0, 0, -BorderWidth, -BorderWidth));

    // At the hinted width of 17 the inset is 2 on either side, which leaves 13 pixels for the
    // caption.
    const int inset = BorderWidth + CaptionMargin;
    QRect caption = rect().adjusted(inset, BorderWidth, -inset, -BorderWidth);
    if (down) {
        caption.translate(1, 1); // the caption sinks while pressed
    }
    p.setFont(instrument::fittedFont(font(), text(), caption.width()));
    p.setPen(palette().color(foregroundRole()));
    p.drawText(caption, Qt::AlignCenter, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect =
            rect().adjusted(BorderWidth + 1, BorderWidth + 1, -BorderWidth - 1, -BorderWidth - 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
