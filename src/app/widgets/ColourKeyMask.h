// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pixels painted exactly navy are see-through. The window mask leaves out the
// navy areas (the clock's numerals); it is rebuilt only when the clock moves
// within the window (resize, scrolling), never per paint.

#include <QObject>
#include <QRegion>
#include <QSize>

class AnalogClock;
class QScrollArea;
class QWidget;

class ColourKeyMask : public QObject {
  public:
    // Owned by the window; the clock stands inside the scroll area.
    ColourKeyMask(QWidget *window, QScrollArea *scroll, AnalogClock *clock);

    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void apply();

    QWidget *m_window;
    QScrollArea *m_scroll;
    AnalogClock *m_clock;
    QRegion m_keyed;
    QSize m_size;
};
