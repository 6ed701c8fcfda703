// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A panel lamp that only shows a state: a round LED, lit or dark, with a
// short caption beside it. It takes no clicks.

#include <QColor>
#include <QWidget>

class Lamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool lit READ isLit WRITE setLit)

  public:
    Lamp(const QColor &color, const QString &caption, QWidget *parent = nullptr);

    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    QString caption() const { return m_caption; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor m_color;
    QString m_caption;
    bool m_lit = false;
};
