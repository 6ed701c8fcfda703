#pragma once
// Flat panel with a screw head in each corner: the rack's rails and strips.

#include <QWidget>

class ScrewPanel : public QWidget {
    Q_OBJECT

public:
    explicit ScrewPanel(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
