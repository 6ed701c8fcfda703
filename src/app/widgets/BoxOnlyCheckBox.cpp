// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/BoxOnlyCheckBox.h"

#include "app/widgets/SmallIndicator.h"

#include <QStyleOptionButton>
#include <QStylePainter>

// Blanks the caption only in the local style option, so text() still returns it. When
// indicatorFits() says no, drawSmallIndicator() paints the box instead of the style.
void BoxOnlyCheckBox::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    if (!instrument::indicatorFits(this, QStyle::PM_IndicatorHeight)) {
        instrument::drawSmallIndicator(p, this, isChecked(), false);
        return;
    }
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_CheckBox, opt);
}
