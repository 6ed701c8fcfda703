// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The style's check and radio indicators do not fit controls only 9 pixels
// high (the LM7001 bit boxes, the clock-rate radio buttons): those draw a
// smaller one of their own.

#include <QStyle>

class QPainter;
class QWidget;

namespace instrument {

// Whether the style's indicator (PM_IndicatorHeight or
// PM_ExclusiveIndicatorHeight) fits the control's height.
bool indicatorFits(const QWidget *w, QStyle::PixelMetric metric);

// A square (check box) or round (radio button) indicator the height of the
// control, at its left edge, with a black mark when checked.
void drawSmallIndicator(QPainter &p, const QWidget *w, bool checked, bool round);

} // namespace instrument
