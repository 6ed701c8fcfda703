// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/SmallRadioButton.h"

#include "app/widgets/SmallIndicator.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int DefaultPixelSize = 11; // for a font given in points: the window's 11 px
constexpr int CaptionGap = 2;        // pixels between the indicator and the caption

} // namespace

void SmallRadioButton::paintEvent(QPaintEvent *event) {
    if (instrument::indicatorFits(this, QStyle::PM_ExclusiveIndicatorHeight)) {
        QRadioButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    instrument::drawSmallIndicator(p, this, isChecked(), true);
    QFont f = font();
    f.setPixelSize(std::min(f.pixelSize() > 0 ? f.pixelSize() : DefaultPixelSize, height() - 1));
    p.setFont(f);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect().adjusted(height() + CaptionGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               text());
}
