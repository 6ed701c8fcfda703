// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/InstrumentPaint.h"

#include <QFontMetrics>
#include <algorithm>

namespace instrument {

namespace {
constexpr int MaxContrast = 9;
constexpr int SmallestPixelSize = 6; // below this a caption is unreadable anyway
} // namespace

QColor unlitColor(const QColor &lit, const QColor &background, int contrast) {
    contrast = std::clamp(contrast, 0, MaxContrast);
    // Share of the lit colour: 0.5 at contrast 0 down to 0.05 at contrast 9.
    const double share = 0.05 + 0.05 * (MaxContrast - contrast);
    auto mix = [share](int on, int off) { return int(off + (on - off) * share + 0.5); };
    return QColor(mix(lit.red(), background.red()), mix(lit.green(), background.green()),
                  mix(lit.blue(), background.blue()));
}

QFont fittedFont(const QFont &font, const QString &text, int width) {
    QFont f = font;
    if (width <= 0 || text.isEmpty()) {
        return f;
    }
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    while (px > SmallestPixelSize && QFontMetrics(f).horizontalAdvance(text) > width) {
        --px;
        f.setPixelSize(px);
    }
    return f;
}

} // namespace instrument
