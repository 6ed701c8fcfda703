// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Push button with an LED that switches at every click: the LED flips,
// then clicked() is emitted.

#include <QAbstractButton>
#include <QColor>
#include <QRect>

class LEDButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool StateOn READ StateOn WRITE setStateOn NOTIFY stateChanged)
    Q_PROPERTY(QColor ledColor READ ledColor)

  public:
    LEDButton(const QColor &ledColor, QWidget *parent = nullptr);

    bool StateOn() const { return m_stateOn; }
    void setStateOn(bool on);
    QColor ledColor() const { return m_ledColor; }

    // Where the LED is drawn when the button is up, in widget pixels.
    QRect ledRect() const;

  signals:
    void stateChanged(bool on);

  protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override { return {41, 25}; }

  private:
    QColor m_ledColor;
    bool m_stateOn = false;
};
