// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Paints a push button in two passes: the style draws the face, then the caption goes over it,
// word-wrapped, in a font shrunk pixel by pixel until it fits inside the margin or reaches the
// smallest size.
constexpr int SmallestPixelSize = 6; // text shrunk to fit stops here
constexpr int WrapMargin = 3;        // frame pixels around a wrapped caption

} // namespace

void WrapButton::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Emptied so that the style does not draw the caption a second time.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect area = rect().adjusted(WrapMargin, WrapMargin, -WrapMargin, -WrapMargin);
    QFont f = font();
    // A font set in points has a pixelSize() of -1; its line height then starts the search.
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    while (px > SmallestPixelSize) {
        const QRect need = QFontMetrics(f).boundingRect(area, flags, caption);
        if (need.width() <= area.width() && need.height() <= area.height()) {
            break;
        }
        f.setPixelSize(--px);
    }
    p.setFont(f);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, flags, caption);
}
