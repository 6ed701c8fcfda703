#pragma once
// Eight-digit seven-segment display: silver segments on black, unlit
// segments drawn faintly, leading zeros shown.

#include <QWidget>

class LEDDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(QString text READ text)

public:
    explicit LEDDisplay(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // The shown text: the value rounded to a whole number, 8 digits with
    // leading zeros ("00000500").
    QString text() const;

public slots:
    void setValue(double value);

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0.0;
};
