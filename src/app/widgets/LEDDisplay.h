// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Eight-digit seven-segment display: silver segments on black, unlit
// segments drawn faintly, leading zeros shown.

#include <QPolygonF>
#include <QSize>
#include <QWidget>
#include <array>

class LEDDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString text READ text)

  public:
    // Segments of one digit, in the usual lettering: a top, b top right,
    // c bottom right, d bottom, e bottom left, f top left, g middle.
    enum Segment { SegA, SegB, SegC, SegD, SegE, SegF, SegG, SegmentCount };

    static constexpr int DigitCount = 8;

    explicit LEDDisplay(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // The shown text: the value rounded to a whole number, 8 digits with
    // leading zeros ("00000500").
    QString text() const { return m_text; }

    // The eight characters a value shows as. Rounded half away from zero
    // (2.5 -> 3, -2.5 -> -3). A negative value shows a minus in the first
    // digit and seven zero-padded digits. Beyond what eight digits hold the
    // display stops at "99999999" or "-9999999" instead of showing a wrong
    // number.
    static QString format(double value);
    // Bit n set when segment n is lit for the character ('0'..'9', '-').
    static unsigned segmentsFor(QChar c);

    // Where a segment of a digit (0 = leftmost) is drawn, in widget pixels.
    QPolygonF segmentPolygon(int digit, Segment segment) const;
    bool segmentLit(int digit, Segment segment) const;

    QSize sizeHint() const override { return {233, 41}; }

  public slots:
    // A NaN is ignored: it has no digits to show and would never compare
    // equal to itself.
    void setValue(double value);

  signals:
    void changed();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void updateGeometryCache() const;

    double m_value = 0.0;
    QString m_text;
    // Segment shapes of digit 0 and the distance between digits, computed
    // once per widget size.
    mutable QSize m_cachedSize;
    mutable std::array<QPolygonF, SegmentCount> m_digit0;
    mutable double m_digitPitch = 0.0;
};
