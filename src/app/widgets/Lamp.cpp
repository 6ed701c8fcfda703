// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/Lamp.h"

#include "app/widgets/InstrumentPaint.h"

#include <QPainter>

namespace {

// Draws a round LED with its caption to the right, both centred on the height by paintEvent.
// setLit repaints only on a real change, and sizeHint measures the caption in the widget's current
// font.
constexpr int LedDiameter = 12;  // as the LED buttons' lamps are high
constexpr int CaptionGap = 4;    // between the LED and its caption
constexpr int LedContrast = 25;  // how much of its colour a dark LED keeps, in %
const QColor LedRim{0x30, 0x30, 0x30};

} // namespace

Lamp::Lamp(const QColor &color, const QString &caption, QWidget *parent)
    : QWidget(parent), m_color(color), m_caption(caption) {
    // Clicks go to whatever widget lies underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gives the lamp its full size even without a layout; a later font change does not resize it.
    resize(sizeHint());
}

void Lamp::setLit(bool lit) {
    if (lit == m_lit) {
        return;
    }
    m_lit = lit;
    update();
}

QSize Lamp::sizeHint() const {
    const QFontMetrics metrics(font());
    return {LedDiameter + CaptionGap + metrics.horizontalAdvance(m_caption),
            std::max(LedDiameter, metrics.height()) + 2};
}

void Lamp::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Ten pixels across and one in from the left, which leaves room for the rim's pen.
    const QRectF led(1, (height() - LedDiameter) / 2.0, LedDiameter - 2, LedDiameter - 2);
    // Centred up and left of the middle, so the highlight sits off centre.
    QRadialGradient glass(led.center() - QPointF(2, 2), LedDiameter / 2.0);
    const QColor face =
        m_lit ? m_color : instrument::unlitColor(m_color, instrument::Black, LedContrast);
    glass.setColorAt(0, face.lighter(m_lit ? 160 : 120));
    glass.setColorAt(1, face);
    p.setBrush(glass);
    p.setPen(LedRim);
    p.drawEllipse(led);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(LedDiameter + CaptionGap, 0, width() - LedDiameter - CaptionGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_caption);
}
