// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// LED bar meter: 23 LEDs over 0..1000, only the LED at the position lit.

#include <QRect>
#include <QSize>
#include <QVector>
#include <QWidget>

class LEDMeter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int minimum READ minimum)
    Q_PROPERTY(int maximum READ maximum)
    Q_PROPERTY(int litLed READ litLed)

  public:
    explicit LEDMeter(QWidget *parent = nullptr);

    int position() const { return m_position; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // A maximum below the minimum is raised to it; the position is held
    // within the new range.
    void setRange(int min, int max);
    // The LED lit at the current position, 0 to ledCount() - 1: LED i stands
    // for min + i * (max - min) / 22, and the one nearest the position lights.
    int litLed() const;
    static constexpr int ledCount() { return 23; }

    // Where LED i is drawn, in widget pixels.
    QRect ledRect(int led) const;
    // Colour of LED i when lit: silver, white for the last section (the LED
    // standing for the maximum).
    QColor ledColor(int led) const;

    QSize sizeHint() const override { return {233, 17}; }

  public slots:
    // Held within the range.
    void setPosition(int position);

  signals:
    void positionChanged(int position);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int ledFor(int position) const;
    void updateGeometryCache() const;

    int m_min = 0;
    int m_max = 1000;
    int m_position = 0;
    mutable QSize m_cachedSize;
    mutable QVector<QRect> m_leds;
};
