// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Analogue real-time clock: hour, minute and second hands, tick marks with
// quarter markings, redrawn once a second.

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <functional>

class AnalogClock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QTime time READ shownTime)

  public:
    explicit AnalogClock(QWidget *parent = nullptr);

    QTime shownTime() const { return m_shown; }

    // The pixels of the navy numerals, in widget coordinates, for the
    // window's see-through colour key. Computed once per size and font.
    QRegion navyRegion() const;
    // The round face inside the border ring, in widget coordinates.
    QRectF faceRect() const;

    // Where the clock reads the time each second; the system clock unless
    // replaced (tests freeze it to keep the dial still).
    void setTimeSource(std::function<QTime()> now);

  public slots:
    // Shows `time`; repaints only when its second differs from the shown one.
    void showTime(const QTime &time);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void tick();
    void updateFaceCache() const;

    std::function<QTime()> m_now;
    QTimer m_timer;
    QTime m_shown;
    // Everything but the hands, drawn once per size; the navy numerals are
    // taken from the same drawing so the colour key matches it pixel for pixel.
    mutable QSize m_cachedSize;
    mutable QImage m_face;
    mutable QRegion m_navy;
};
