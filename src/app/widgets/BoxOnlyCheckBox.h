// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Check box that shows its box alone: the caption is kept (the refresh and
// users' scripts read it) but not drawn, as the narrow option-bit boxes do.
//
// No Q_OBJECT: the control stays a QCheckBox to anyone who asks its class.

#include <QCheckBox>

class BoxOnlyCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
