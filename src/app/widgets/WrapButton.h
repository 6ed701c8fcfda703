// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Push button whose caption wraps onto as many lines as its face needs,
// shrinking the font where even that does not fit.
//
// No Q_OBJECT: the control stays a QPushButton to anyone who asks its class.

#include <QPushButton>

class WrapButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
