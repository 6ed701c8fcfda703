// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/ColourKeyMask.h"

#include "app/widgets/AnalogClock.h"
#include "core/HandlerEntry.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

// Cuts the clock's navy pixels out of the window's mask. Resize and show events of the window or
// the viewport, layout requests of the window and scroll bar moves all lead to apply(), which
// works out the region in window coordinates and touches the mask only when something changed.
ColourKeyMask::ColourKeyMask(QWidget *window, QScrollArea *scroll, AnalogClock *clock)
    : QObject(window), m_window(window), m_scroll(scroll), m_clock(clock) {
    window->installEventFilter(this);
    scroll->viewport()->installEventFilter(this);
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            HandlerSlot([this] { apply(); }));
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            HandlerSlot([this] { apply(); }));
    apply();
}

bool ColourKeyMask::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
        (watched == m_window && event->type() == QEvent::LayoutRequest)) {
        apply();
    }
    // The events are only observed; window and viewport still handle them.
    return false;
}

void ColourKeyMask::apply() {
    QRegion keyed = m_clock->navyRegion().translated(m_clock->mapTo(m_window, QPoint(0, 0)));
    const QWidget *vp = m_scroll->viewport();
    // Numerals scrolled out of the viewport must not punch holes in what the window shows there.
    keyed &= QRegion(QRect(vp->mapTo(m_window, QPoint(0, 0)), vp->size()));
    // The size counts too, because the mask is cut from the window's rect.
    if (keyed == m_keyed && m_size == m_window->size()) {
        return;
    }
    m_keyed = keyed;
    m_size = m_window->size();
    if (keyed.isEmpty()) {
        m_window->clearMask();
    } else {
        m_window->setMask(QRegion(m_window->rect()).subtracted(keyed));
    }
}
