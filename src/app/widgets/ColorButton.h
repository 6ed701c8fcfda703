// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Push button painted in one flat colour with a single black border.

#include <QAbstractButton>
#include <QColor>

class ColorButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

  public:
    explicit ColorButton(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override { return {17, 25}; }

  private:
    QColor m_color;
};
