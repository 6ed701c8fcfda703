// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/LEDMeter.h"

#include "app/widgets/InstrumentPaint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Paints a bar of LEDs in which one lit LED marks where the position falls within the range.
// setRange and setPosition both clamp the position, compare litLed before and after the change,
// repaint only when the two differ, and then emit positionChanged if the position moved. The LED
// rectangles are cached per widget size. ledRect and paintEvent call updateGeometryCache before
// they read m_leds, and new code reading it must do the same.
constexpr int BorderWidth = 1; // black border line
constexpr int BevelWidth = 1;  // lowered bevel inside the border
constexpr int LedGap = 2;      // dark space between neighbouring LEDs
constexpr int LedInset = 2;    // dark space above and below the LEDs
constexpr int UnlitContrast = 9;

const QColor BevelShadow{0x40, 0x40, 0x40};  // top and left of a lowered bevel
const QColor BevelLight = instrument::White; // bottom and right

} // namespace

LEDMeter::LEDMeter(QWidget *parent) : QWidget(parent) {
    // Qt then leaves the background alone, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LEDMeter::setRange(int min, int max) {
    max = std::max(min, max);
    if (min == m_min && max == m_max) {
        return;
    }
    // Taken before the limits change, because ledFor reads them. Position 500 lights LED 11 in
    // 0..1000 but LED 22 in 0..500, so a repaint can be due without a signal.
    const int litBefore = litLed();
    m_min = min;
    m_max = max;
    const int position = std::clamp(m_position, m_min, m_max);
    const bool moved = position != m_position;
    m_position = position;
    if (litLed() != litBefore) {
        update();
    }
    if (moved) {
        emit positionChanged(m_position);
    }
}

int LEDMeter::ledFor(int position) const {
    // A range of a single value would divide by zero below.
    if (m_max <= m_min) {
        return 0;
    }
    return int(std::lround(double(position - m_min) * (ledCount() - 1) / (double(m_max) - m_min)));
}

int LEDMeter::litLed() const {
    return ledFor(m_position);
}

void LEDMeter::setPosition(int position) {
    position = std::clamp(position, m_min, m_max);
    if (position == m_position) {
        return;
    }
    const int litBefore = litLed();
    m_position = position;
    // The position always follows; the picture only changes with the lit LED.
    if (litLed() != litBefore) {
        update();
    }
    emit positionChanged(position);
}

void LEDMeter::updateGeometryCache() const {
    if (m_cachedSize == size() && !m_leds.isEmpty()) {
        return;
    }
    m_cachedSize = size();
    const int frame = BorderWidth + BevelWidth;
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    m_leds.resize(ledCount());
    for (int i = 0; i < ledCount(); ++i) {
        // Multiplying before dividing spreads the leftover pixels and makes each cell start where
        // the previous one ends. At 233 pixels wide the inner width is 229: LED 0 covers x 3 to 9
        // and LED 1 covers 12 to 19, two dark pixels apart.
        const int x0 = inner.left() + inner.width() * i / ledCount();
        const int x1 = inner.left() + inner.width() * (i + 1) / ledCount();
        m_leds[i] = QRect(QPoint(x0 + LedGap / 2, inner.top() + LedInset),
                          QPoint(x1 - 1 - (LedGap - LedGap / 2), inner.bottom() - LedInset));
    }
}

QRect LEDMeter::ledRect(int led) const {
    updateGeometryCache();
    return led >= 0 && led < ledCount() ? m_leds[led] : QRect();
}

QColor LEDMeter::ledColor(int led) const {
    return led == ledCount() - 1 ? instrument::White : instrument::Silver;
}

void LEDMeter::paintEvent(QPaintEvent *) {
    updateGeometryCache();
    QPainter p(this);
    p.fillRect(rect(), instrument::Black);
    const QRect bevel = rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
    p.setPen(BevelShadow);
    p.drawLine(bevel.topLeft(), bevel.topRight());
    p.drawLine(bevel.topLeft(), bevel.bottomLeft());
    p.setPen(BevelLight);
    // Drawn after the shadow, so the two corners shared with it take the light colour.
    p.drawLine(bevel.bottomLeft(), bevel.bottomRight());
    p.drawLine(bevel.topRight(), bevel.bottomRight());

    const int lit = litLed();
    for (int i = 0; i < ledCount(); ++i) {
        const QColor on = ledColor(i);
        p.fillRect(m_leds[i],
                   i == lit ? on : instrument::unlitColor(on, instrument::Black, UnlitContrast));
    }
}
