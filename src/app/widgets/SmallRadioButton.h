// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Radio button that also fits a height of 9 pixels, its caption beside a
// small round indicator.
//
// No Q_OBJECT: the control stays a QRadioButton to anyone who asks its class.

#include <QRadioButton>

class SmallRadioButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
