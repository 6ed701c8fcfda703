// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A selector scroll bar of the option groups, 33 × 9 pixels. The style's
// arrows leave such a bar room for its thumb alone, so no click could land
// in its trough: its arrows are as wide as the bar is high, and its thumb
// keeps the length it had.
//
// No Q_OBJECT: the control stays a QScrollBar to anyone who asks its class.

#include <QScrollBar>

class SelectorBar : public QScrollBar {
  public:
    explicit SelectorBar(QWidget *parent = nullptr);
};
