#pragma once
// LED bar meter: 23 LEDs over 0..1000, only the LED at the position lit.

#include <QWidget>

class LEDMeter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)

public:
    explicit LEDMeter(QWidget *parent = nullptr);

    int position() const { return m_position; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setRange(int min, int max);
    // The LED lit at the current position, 0 to ledCount() - 1.
    int litLed() const;
    static constexpr int ledCount() { return 23; }

public slots:
    // Held within the range.
    void setPosition(int position);

signals:
    void positionChanged(int position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_min = 0;
    int m_max = 1000;
    int m_position = 0;
};
