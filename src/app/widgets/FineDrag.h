// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Fine tuning with a scroll bar: while Shift is held during a drag of the
// thumb, each pixel the mouse moves is one step (one kHz on the VCO slider)
// instead of the bar's length divided over its whole range. Let go of Shift
// and the thumb follows the mouse as before. The arrows step by one anyway.

#include <QObject>

class QScrollBar;

class FineDrag final : public QObject {
  public:
    explicit FineDrag(QScrollBar *bar);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QScrollBar *m_bar;
    bool m_fine = false;
    bool m_anchored = false; // the anchor is the grip: no plain move since the press
    int m_anchorX = 0;       // where the mouse was when Shift took over (or the press)
    int m_anchorValue = 0;   // and the bar's position then
};
