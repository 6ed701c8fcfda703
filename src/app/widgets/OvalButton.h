#pragma once
// Flat oval push button with a wide bevel.

#include <QAbstractButton>

class OvalButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit OvalButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override { return {81, 49}; }
};
