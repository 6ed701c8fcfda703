// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/AnalogClock.h"

#include "app/widgets/InstrumentPaint.h"
#include "core/HandlerEntry.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace {

constexpr int BorderWidth = 3; // ring in the workspace colour around the face
constexpr int MinuteTickLength = 2;
constexpr int HourTickLength = 4;
constexpr int QuarterTickLength = 6;        // the quarter markings: longer and
constexpr double QuarterTickWidth = 2.0;    // heavier than the other ticks
constexpr double NumeralHeightShare = 0.27; // numeral pixel size against face radius
constexpr int NumeralGap = 2;               // between the quarter ticks and the numerals
constexpr int HandClearance = 1;       // hands stop short of the numerals, which are see-through
constexpr double HourHandShare = 0.65; // hour hand length against the minute hand
constexpr double HourHandWidth = 2.5;
constexpr double MinuteHandWidth = 1.6;
constexpr double SecondHandWidth = 0.8;
constexpr int AlignMarginMs = 5; // wake just after the next full second

const QColor FaceColor = instrument::MediumGrey;
const QColor HandColor = instrument::Olive;
// Exactly navy: the window treats navy pixels as see-through.
const QColor NumeralColor = instrument::Navy;
const QColor TickColor = instrument::Black;
const QColor BorderColor = instrument::AppWorkspace;

// The numerals at the quarters; twelve would crowd a face this small.
struct Numeral {
    int hour;
    const char *text;
};
constexpr Numeral Numerals[] = {{0, "12"}, {3, "3"}, {6, "6"}, {9, "9"}};

QPointF onDial(const QPointF &centre, double angleDeg, double radius) {
    const double a = qDegreesToRadians(angleDeg);
    return {centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)};
}

int numeralPixelSize(double faceRadius) {
    return std::max(6, int(faceRadius * NumeralHeightShare + 0.5));
}

double numeralRadius(double faceRadius) {
    return faceRadius - QuarterTickLength - NumeralGap - numeralPixelSize(faceRadius) / 2.0;
}

} // namespace

AnalogClock::AnalogClock(QWidget *parent) : QWidget(parent), m_now(&QTime::currentTime) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, HandlerSlot(this, &AnalogClock::tick));
    tick();
}

void AnalogClock::setTimeSource(std::function<QTime()> now) {
    m_now = now ? std::move(now) : std::function<QTime()>(&QTime::currentTime);
    tick();
}

void AnalogClock::tick() {
    const QTime now = m_now();
    showTime(now);
    // Wake at each full second rather than every 1000 ms from start-up, so
    // that timer drift never skips or repeats a second on the dial.
    const int msec = now.isValid() ? now.msec() : 0;
    m_timer.start(1000 - msec + AlignMarginMs);
}

void AnalogClock::showTime(const QTime &time) {
    if (!time.isValid()) {
        return;
    }
    if (m_shown.isValid() && time.hour() == m_shown.hour() && time.minute() == m_shown.minute() &&
        time.second() == m_shown.second()) {
        return;
    }
    m_shown = time;
    update();
}

QRectF AnalogClock::faceRect() const {
    const double d = std::min(width(), height()) - 2.0 * BorderWidth;
    const QPointF c = QRectF(rect()).center();
    return {c.x() - d / 2, c.y() - d / 2, d, d};
}

void AnalogClock::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        m_cachedSize = QSize(); // numerals follow the widget's font family
    }
    QWidget::changeEvent(event);
}

void AnalogClock::updateFaceCache() const {
    if (m_cachedSize == size() && !m_face.isNull()) {
        return;
    }
    m_cachedSize = size();
    m_face = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_face.fill(Qt::transparent);
    const QRectF face = faceRect();
    if (face.width() <= 0) {
        m_navy = QRegion();
        return;
    }
    const QPointF c = face.center();
    const double r = face.width() / 2;

    QPainter p(&m_face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BorderColor);
    p.drawEllipse(c, r + BorderWidth, r + BorderWidth);
    p.setBrush(FaceColor);
    p.drawEllipse(c, r, r);

    for (int minute = 0; minute < 60; ++minute) {
        const bool quarter = minute % 15 == 0;
        const bool hour = minute % 5 == 0;
        const int length = quarter ? QuarterTickLength : hour ? HourTickLength : MinuteTickLength;
        p.setPen(QPen(TickColor, quarter ? QuarterTickWidth : 1.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(onDial(c, minute * 6.0, r - 0.5), onDial(c, minute * 6.0, r - 0.5 - length));
    }

    // Numerals without antialiasing: every glyph pixel is exactly navy, so the
    // colour key takes whole glyphs and no half-blended fringe.
    QFont numeralFont = font();
    numeralFont.setPixelSize(numeralPixelSize(r));
    numeralFont.setBold(true);
    numeralFont.setStyleStrategy(QFont::NoAntialias);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(numeralFont);
    p.setPen(NumeralColor);
    const double nr = numeralRadius(r);
    const double box = numeralPixelSize(r) * 2.0;
    for (const Numeral &n : Numerals) {
        const QPointF at = onDial(c, n.hour * 30.0, nr);
        p.drawText(QRectF(at.x() - box / 2, at.y() - box / 2, box, box), Qt::AlignCenter,
                   QString::fromLatin1(n.text));
    }
    p.end();

    // One rectangle per run of navy pixels in a row.
    m_navy = QRegion();
    const QRgb navy = NumeralColor.rgb();
    for (int y = 0; y < m_face.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(m_face.constScanLine(y));
        for (int x = 0; x < m_face.width();) {
            if (line[x] != navy) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_face.width() && line[x] == navy) {
                ++x;
            }
            m_navy += QRect(start, y, x - start, 1);
        }
    }
}

QRegion AnalogClock::navyRegion() const {
    updateFaceCache();
    return m_navy;
}

void AnalogClock::paintEvent(QPaintEvent *) {
    updateFaceCache();
    QPainter p(this);
    p.drawImage(0, 0, m_face);
    const QRectF face = faceRect();
    if (face.width() <= 0 || !m_shown.isValid()) {
        return;
    }
    const QPointF c = face.center();
    const double r = face.width() / 2;
    const double minuteLength = numeralRadius(r) - numeralPixelSize(r) / 2.0 - HandClearance;
    const double hourLength = minuteLength * HourHandShare;

    const double seconds = m_shown.second();
    const double minutes = m_shown.minute() + seconds / 60.0;
    const double hours = (m_shown.hour() % 12) + minutes / 60.0;

    p.setRenderHint(QPainter::Antialiasing);
    auto hand = [&](double angle, double length, double width) {
        p.setPen(QPen(HandColor, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, onDial(c, angle, length));
    };
    hand(hours * 30.0, hourLength, HourHandWidth);
    hand(minutes * 6.0, minuteLength, MinuteHandWidth);
    hand(seconds * 6.0, minuteLength, SecondHandWidth);
    p.setPen(Qt::NoPen);
    p.setBrush(HandColor);
    p.drawEllipse(c, HourHandWidth, HourHandWidth);
}
