// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/FineDrag.h"

#include <QMouseEvent>
#include <QScrollBar>

FineDrag::FineDrag(QScrollBar *bar) : QObject(bar), m_bar(bar) {
    bar->installEventFilter(this);
}

bool FineDrag::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_bar) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Shift held from the start of a drag counts from the grip.
        m_fine = false;
        m_anchored = true;
        m_anchorX = qRound(static_cast<QMouseEvent *>(event)->position().x());
        m_anchorValue = m_bar->sliderPosition();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_fine = false;
        m_anchored = false;
        return false;
    }
    if (event->type() != QEvent::MouseMove) {
        return false;
    }
    const auto *move = static_cast<QMouseEvent *>(event);
    const bool shift = move->modifiers() & Qt::ShiftModifier;
    if (!shift || !m_bar->isSliderDown() || !(move->buttons() & Qt::LeftButton)) {
        // Qt's own drag goes on from where the mouse is; a later Shift
        // counts from there.
        m_fine = false;
        m_anchored = false;
        return false;
    }
    const int x = qRound(move->position().x());
    if (!m_fine) {
        m_fine = true;
        if (!m_anchored) {
            m_anchorX = x;
            m_anchorValue = m_bar->sliderPosition();
        }
    }
    const int step = m_bar->singleStep();
    const int dx = m_bar->isRightToLeft() ? m_anchorX - x : x - m_anchorX;
    m_bar->setSliderPosition(m_anchorValue + dx * step);
    return true;
}
