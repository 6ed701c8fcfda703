// Plain first drawings of the instrument widgets; each setter returns early
// when the value is unchanged so that an idle window does not repaint.
#include "app/widgets/AnalogClock.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/ScrewPanel.h"

#include <QPainter>
#include <cmath>

// Draws an instrument window's displays, meters, buttons and panels with plain QPainter calls. A
// new value is stored and followed by update(), which only schedules a repaint, so several changes
// before the next paint event end in one drawing of the latest state. The clock has no setter
// here: a timer drives it once a second.
LEDDisplay::LEDDisplay(QWidget *parent) : QWidget(parent) {}

QString LEDDisplay::text() const {
    const long long whole = std::llround(m_value);
    QString digits = QString::number(whole < 0 ? -whole : whole).rightJustified(8, QLatin1Char('0'));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

void LEDDisplay::setValue(double value) {
    // Compared before rounding: going from 5.1 to 5.2 shows the same digits but still emits
    // changed().
    if (value == m_value) {
        return;
    }
    m_value = value;
    update();
    emit changed();
}

void LEDDisplay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawText(rect(), Qt::AlignCenter, text());
}

LEDMeter::LEDMeter(QWidget *parent) : QWidget(parent) {}

void LEDMeter::setRange(int min, int max) {
    m_min = min;
    m_max = max;
    setPosition(m_position);
}

// Scales the position to an LED index from 0 to ledCount() - 1 and rounds. In a range of 0 to 100
// with 11 LEDs, position 47 gives 47 * 10 / 100 = 4.7, so index 5 lights.
int LEDMeter::litLed() const {
    if (m_max <= m_min) {
        return 0;
    }
    return int(std::lround(double(m_position - m_min) * (ledCount() - 1) / (m_max - m_min)));
}

void LEDMeter::setPosition(int position) {
    // Clamped before the comparison, so a request beyond an end already reached counts as no
    // change, and the signal carries the clamped value.
    position = std::clamp(position, m_min, m_max);
    if (position == m_position) {
        return;
    }
    m_position = position;
    update();
    emit positionChanged(position);
}

void LEDMeter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const double w = double(width()) / ledCount();
    for (int i = 0; i < ledCount(); ++i) {
        QColor c = i == ledCount() - 1 ? Qt::white : QColor(0xC0, 0xC0, 0xC0);
        if (i != litLed()) {
            c = c.darker(400);
        }
        p.fillRect(QRectF(i * w + 1, 2, w - 2, height() - 4), c);
    }
}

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

// QAbstractButton calls this on a click, before clicked() goes out. The override flips the
// button's own on state and leaves the checked property alone.
void LEDButton::nextCheckState() { setStateOn(!m_stateOn); }

void LEDButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setBrush(m_stateOn ? m_ledColor : m_ledColor.darker(300));
    p.drawEllipse(QRect(3, height() / 2 - 3, 6, 6));
    p.drawText(rect().adjusted(10, 0, 0, 0), Qt::AlignCenter, text());
}

ScrewPanel::ScrewPanel(QWidget *parent) : QWidget(parent), m_color(0xAB, 0xAB, 0xAB) {}

void ScrewPanel::setColor(const QColor &color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void ScrewPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_color);
}

ColorButton::ColorButton(QWidget *parent) : QAbstractButton(parent), m_color(0xA6, 0xCA, 0xF0) {}

void ColorButton::setColor(const QColor &color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
    // without the -1 they would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().buttonText().color());
    p.drawText(rect(), Qt::AlignCenter, text());
}

OvalButton::OvalButton(QWidget *parent) : QAbstractButton(parent) {}

void OvalButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().button());
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, text());
}

AnalogClock::AnalogClock(QWidget *parent) : QWidget(parent) {
    m_shown = QTime::currentTime();
    connect(&m_timer, &QTimer::timeout, this, &AnalogClock::tick);
    m_timer.start(1000);
}

void AnalogClock::tick() {
    const QTime now = QTime::currentTime();
    // The minute is compared too, so a tick delayed from 10:15:30 to 10:16:30 still counts as a
    // new time.
    if (now.second() == m_shown.second() && now.minute() == m_shown.minute()) {
        return;
    }
    m_shown = now;
    update();
}

void AnalogClock::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}
