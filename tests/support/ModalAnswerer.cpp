// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>

ModalAnswerer::ModalAnswerer(Answer answer, QObject *parent) : QObject(parent), m_answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(5);
}

void ModalAnswerer::clear() {
    m_texts.clear();
    m_titles.clear();
}

void ModalAnswerer::poll() {
    QWidget *w = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QDialog *>(w);
    if (dialog == nullptr || !dialog->isVisible()) {
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        m_texts << box->text();
    } else {
        m_texts << dialog->objectName();
    }
    m_titles << dialog->windowTitle();
    switch (m_answer) {
    case Answer::Accept:
        dialog->accept();
        break;
    case Answer::Reject:
        dialog->reject();
        break;
    case Answer::Escape: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &press);
        break;
    }
    }
}
