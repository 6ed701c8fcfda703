// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Flat oval push button with a wide bevel.

#include <QAbstractButton>
#include <QColor>

class OvalButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    static constexpr int BevelWidth = 9; // shaded ring around the caption area

    explicit OvalButton(QWidget *parent = nullptr);

    // Colour of the caption area inside the bevel; medium grey by default.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    // Only the oval takes clicks, not the corners around it.
    bool hitButton(const QPoint &pos) const override;
    QSize sizeHint() const override { return {81, 49}; }

  private:
    QColor m_color;
};
