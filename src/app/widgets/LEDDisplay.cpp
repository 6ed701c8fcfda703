// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/LEDDisplay.h"

#include "app/widgets/InstrumentPaint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int BorderWidth = 1;           // single border
constexpr int Padding = 3;               // black space between border and digits
constexpr double DigitWidthShare = 0.66; // digit width within its cell
constexpr double ThicknessShare = 0.16;  // segment thickness against digit width
constexpr double SegmentGap = 0.8;       // pixels between neighbouring segment tips
constexpr int UnlitContrast = 9;         // unlit segments only faintly visible
constexpr long long LargestShown = 99999999;
constexpr long long SmallestShown = -9999999;

const QColor BorderColor = instrument::MediumGrey;

// Lit segments per character, bit n for segment n (a..g).
constexpr unsigned DigitSegments[10] = {
    0b0111111, // 0: a b c d e f
    0b0000110, // 1: b c
    0b1011011, // 2: a b d e g
    0b1001111, // 3: a b c d g
    0b1100110, // 4: b c f g
    0b1101101, // 5: a c d f g
    0b1111101, // 6: a c d e f g
    0b0000111, // 7: a b c
    0b1111111, // 8: all
    0b1101111, // 9: a b c d f g
};
constexpr unsigned MinusSegments = 0b1000000; // g

// A segment along the line from p to q, `t` thick, with bevelled (pointed)
// ends so that neighbouring segments meet in a mitre.
QPolygonF bevelledSegment(QPointF p, QPointF q, double t) {
    const double h = t / 2;
    const bool horizontal = std::abs(q.x() - p.x()) > std::abs(q.y() - p.y());
    if (horizontal) {
        p.rx() += SegmentGap;
        q.rx() -= SegmentGap;
        return QPolygonF{{p,
                          {p.x() + h, p.y() - h},
                          {q.x() - h, q.y() - h},
                          q,
                          {q.x() - h, q.y() + h},
                          {p.x() + h, p.y() + h}}};
    }
    p.ry() += SegmentGap;
    q.ry() -= SegmentGap;
    return QPolygonF{{p,
                      {p.x() + h, p.y() + h},
                      {q.x() + h, q.y() - h},
                      q,
                      {q.x() - h, q.y() - h},
                      {p.x() - h, p.y() + h}}};
}

} // namespace

LEDDisplay::LEDDisplay(QWidget *parent) : QWidget(parent), m_text(format(0.0)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString LEDDisplay::format(double value) {
    long long whole = 0;
    if (value >= double(LargestShown)) {
        whole = LargestShown;
    } else if (value <= double(SmallestShown)) {
        whole = SmallestShown;
    } else {
        whole = std::llround(value); // half away from zero
    }
    if (whole < 0) {
        return QLatin1Char('-') +
               QString::number(-whole).rightJustified(DigitCount - 1, QLatin1Char('0'));
    }
    return QString::number(whole).rightJustified(DigitCount, QLatin1Char('0'));
}

unsigned LEDDisplay::segmentsFor(QChar c) {
    if (c.isDigit()) {
        return DigitSegments[c.digitValue()];
    }
    return c == QLatin1Char('-') ? MinusSegments : 0;
}

void LEDDisplay::setValue(double value) {
    if (value == m_value || std::isnan(value)) {
        return;
    }
    m_value = value;
    const QString text = format(value);
    if (text != m_text) {
        m_text = text;
        update();
    }
    emit changed();
}

void LEDDisplay::updateGeometryCache() const {
    if (m_cachedSize == size()) {
        return;
    }
    m_cachedSize = size();
    const QRectF inner = QRectF(rect()).adjusted(BorderWidth + Padding, BorderWidth + Padding,
                                                 -BorderWidth - Padding, -BorderWidth - Padding);
    // A whole-pixel pitch, so that every digit sits on the pixel grid alike.
    m_digitPitch = std::max(1.0, std::floor(inner.width() / DigitCount));
    const double w = m_digitPitch * DigitWidthShare;
    const double t = std::max(2.0, std::round(w * ThicknessShare));
    // Segment edges on whole pixels keep lit segments crisp, without a
    // blended fringe along their length.
    auto snap = [t](double centre) { return std::round(centre - t / 2) + t / 2; };
    const double left =
        inner.left() + (inner.width() - DigitCount * m_digitPitch) / 2 + (m_digitPitch - w) / 2;
    const double l = snap(left + t / 2);
    const double r = snap(left + w - t / 2);
    const double top = snap(inner.top() + t / 2);
    const double mid = snap(inner.center().y());
    const double bottom = snap(inner.bottom() - t / 2);
    m_digit0[SegA] = bevelledSegment({l, top}, {r, top}, t);
    m_digit0[SegB] = bevelledSegment({r, top}, {r, mid}, t);
    m_digit0[SegC] = bevelledSegment({r, mid}, {r, bottom}, t);
    m_digit0[SegD] = bevelledSegment({l, bottom}, {r, bottom}, t);
    m_digit0[SegE] = bevelledSegment({l, mid}, {l, bottom}, t);
    m_digit0[SegF] = bevelledSegment({l, top}, {l, mid}, t);
    m_digit0[SegG] = bevelledSegment({l, mid}, {r, mid}, t);
}

QPolygonF LEDDisplay::segmentPolygon(int digit, Segment segment) const {
    updateGeometryCache();
    return m_digit0[segment].translated(digit * m_digitPitch, 0);
}

bool LEDDisplay::segmentLit(int digit, Segment segment) const {
    if (digit < 0 || digit >= m_text.size()) {
        return false;
    }
    return (segmentsFor(m_text.at(digit)) >> segment) & 1u;
}

void LEDDisplay::paintEvent(QPaintEvent *) {
    updateGeometryCache();
    QPainter p(this);
    p.fillRect(rect(), instrument::Black);
    p.setPen(BorderColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor lit = instrument::Silver;
    const QColor unlit = instrument::unlitColor(lit, instrument::Black, UnlitContrast);
    for (int d = 0; d < DigitCount; ++d) {
        const unsigned on = segmentsFor(m_text.at(d));
        p.save();
        p.translate(d * m_digitPitch, 0);
        for (int s = 0; s < SegmentCount; ++s) {
            p.setBrush(((on >> s) & 1u) ? lit : unlit);
            p.drawPolygon(m_digit0[s]);
        }
        p.restore();
    }
}
