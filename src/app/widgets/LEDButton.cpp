// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/LEDButton.h"

#include "app/widgets/InstrumentPaint.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr int BevelDepth = 3; // raised edge around the face
constexpr int LedWidth = 14;  // LED bar across the top of the face
constexpr int LedHeight = 3;
constexpr int LedTopMargin = 2;  // face pixels above the LED
constexpr int CaptionMargin = 2; // face pixels left and right of the caption
constexpr int LedContrast = 6;   // an unlit LED still shows its colour dimly

const QColor LedRim{0x30, 0x30, 0x30};

// Shades a raised (or, while pressed, lowered) bevel `depth` pixels deep.
void drawBevel(QPainter &p, const QRect &r, int depth, const QColor &light, const QColor &dark) {
    for (int i = 0; i < depth; ++i) {
        const QRect b = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
}

} // namespace

LEDButton::LEDButton(const QColor &ledColor, QWidget *parent)
    : QAbstractButton(parent), m_ledColor(ledColor) {}

void LEDButton::setStateOn(bool on) {
    if (on == m_stateOn) {
        return;
    }
    m_stateOn = on;
    update();
    emit stateChanged(on);
}

// QAbstractButton calls this on every click before emitting clicked(), so a
// click handler already reads the flipped state.
void LEDButton::nextCheckState() {
    setStateOn(!m_stateOn);
}

QRect LEDButton::ledRect() const {
    return QRect((width() - LedWidth) / 2, BevelDepth + LedTopMargin, LedWidth, LedHeight);
}

void LEDButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.button());
    const bool down = isDown();
    drawBevel(p, rect(), BevelDepth, down ? pal.dark().color() : pal.light().color(),
              down ? pal.light().color() : pal.dark().color());
    if (down) {
        p.translate(1, 1); // the face sinks while pressed
    }

    const QRect led = ledRect();
    p.fillRect(led, m_stateOn ? m_ledColor
                              : instrument::unlitColor(m_ledColor, instrument::Black, LedContrast));
    p.setPen(LedRim);
    p.drawRect(led.adjusted(-1, -1, 0, 0));

    const QRect caption(BevelDepth + CaptionMargin, led.bottom() + 1,
                        width() - 2 * (BevelDepth + CaptionMargin),
                        height() - BevelDepth - led.bottom() - 1);
    p.setFont(instrument::fittedFont(font(), text(), caption.width()));
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(caption, Qt::AlignCenter, text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(BevelDepth, BevelDepth, -BevelDepth, -BevelDepth);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
