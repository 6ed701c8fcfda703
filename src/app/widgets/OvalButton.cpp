// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/OvalButton.h"

#include "app/widgets/InstrumentPaint.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Draws an oval button as two stacked ellipses: a shaded one, then a smaller one in the plain
// colour that leaves only the ring visible as a bevel. The pressed state comes from
// QAbstractButton and swaps the ring's shading and shifts the caption. hitButton applies the same
// oval outline to the mouse.
constexpr int BevelLighter = 160; // QColor::lighter() factor of the lit side of the bevel
constexpr int BevelDarker = 200;  // QColor::darker() factor of the shaded side
constexpr int FocusMargin = 2;    // keyboard focus frame around the caption

} // namespace

OvalButton::OvalButton(QWidget *parent) : QAbstractButton(parent), m_color(instrument::MediumGrey) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void OvalButton::setColor(const QColor &color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

bool OvalButton::hitButton(const QPoint &pos) const {
    const double rx = width() / 2.0;
    const double ry = height() / 2.0;
    // An empty widget would divide by zero below.
    if (rx <= 0 || ry <= 0) {
        return false;
    }
    // Measured from the pixel's centre and scaled so that the oval becomes a unit circle. At 81 by
    // 49 the corner pixel gives about -0.99 and -0.98, whose squares add up to 1.94, so it is
    // outside.
    const double dx = (pos.x() + 0.5 - rx) / rx;
    const double dy = (pos.y() + 0.5 - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void OvalButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const bool down = isDown();

    // Flat: no outline, only a ring shaded from the top left; pressing
    // turns the light round so the button looks pushed in.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient ring(outer.topLeft(), outer.bottomRight());
    const QColor lit = m_color.lighter(BevelLighter);
    const QColor shaded = m_color.darker(BevelDarker);
    ring.setColorAt(0, down ? shaded : lit);
    ring.setColorAt(1, down ? lit : shaded);
    p.setBrush(ring);
    p.drawEllipse(outer);

    // At 81 by 49 the face is 62 by 30, and the caption font is fitted to that width.
    const QRectF face = outer.adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
    p.setBrush(m_color);
    p.drawEllipse(face);

    QRectF caption = face;
    if (down) {
        caption.translate(1, 1);
    }
    const QFont captionFont = instrument::fittedFont(font(), text(), int(face.width()));
    p.setFont(captionFont);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(caption, Qt::AlignCenter, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Measured with the fitted font and the shifted rectangle, so the frame follows the
        // caption as drawn, also while pressed.
        focus.rect = QFontMetrics(captionFont)
                         .boundingRect(caption.toRect(), Qt::AlignCenter, text())
                         .adjusted(-FocusMargin, -FocusMargin, FocusMargin, FocusMargin);
        // Keeps the frame's thin lines sharp.
        p.setRenderHint(QPainter::Antialiasing, false);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
