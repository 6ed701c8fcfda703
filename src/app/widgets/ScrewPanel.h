// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Flat panel with a screw head in each corner: the rack's rails and strips.

#include <QColor>
#include <QRect>
#include <QWidget>

class ScrewPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    static constexpr int ScrewSize = 2;   // screw head size step, 1 smallest
    static constexpr int ScrewMargin = 2; // pixels between a screw and the panel edges

    explicit ScrewPanel(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // The square a corner's screw head is drawn in, in widget pixels.
    QRect screwRect(Qt::Corner corner) const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor m_color;
};
