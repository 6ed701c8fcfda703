#pragma once
// Push button with an LED that switches at every click: the LED flips,
// then clicked() is emitted.

#include <QAbstractButton>
#include <QColor>

class LEDButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool StateOn READ StateOn WRITE setStateOn NOTIFY stateChanged)

public:
    LEDButton(const QColor &ledColor, QWidget *parent = nullptr);

    bool StateOn() const { return m_stateOn; }
    void setStateOn(bool on);
    QColor ledColor() const { return m_ledColor; }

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
