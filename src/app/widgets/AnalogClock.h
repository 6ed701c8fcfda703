#pragma once
// Analogue real-time clock: hour, minute and second hands, tick marks with
// quarter markings, redrawn once a second.

#include <QTime>
#include <QTimer>
#include <QWidget>

class AnalogClock : public QWidget {
    Q_OBJECT

public:
    explicit AnalogClock(QWidget *parent = nullptr);

    QTime shownTime() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    QTimer m_timer;
    QTime m_shown;
};
