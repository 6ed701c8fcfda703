// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/SelectorBar.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace {

// The thumb's length in a 33-pixel bar between the style's own arrows, which
// leave it just that much.
constexpr int ThumbLength = 5;

// The application's style, with square arrows and the short thumb.
class SelectorBarStyle final : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override {
        if (metric == PM_ScrollBarExtent && widget != nullptr) {
            return widget->height();
        }
        if (metric == PM_ScrollBarSliderMin) {
            return ThumbLength;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One for all selector bars, kept by the application, which outlives them.
QStyle *selectorBarStyle() {
    static QPointer<SelectorBarStyle> style;
    if (style.isNull()) {
        style = new SelectorBarStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

SelectorBar::SelectorBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {
    setStyle(selectorBarStyle());
}
