// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor(BusTaps &taps) : m_taps(taps) {
    m_taps.addListener(this);
}

BusyCursor::~BusyCursor() {
    m_taps.removeListener(this);
    transmissionEnded();
}

void BusyCursor::busEvent(const BusEvent &event) {
    // Once per transmission, before its first wait: one call to the window
    // system, which the wait's absolute deadline absorbs.
    if (!m_shown && event.kind == BusEvent::Wait && event.ms > 0) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

void BusyCursor::transmissionEnded() {
    if (m_shown) {
        QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }
}

WaitCursorScope::WaitCursorScope() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursorScope::~WaitCursorScope() {
    QGuiApplication::restoreOverrideCursor();
}
