// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

// While a handler's modal dialog blocks the test in its own event loop, the 5 ms timer still fires
// there and poll() looks for the active modal widget. It records a visible dialog first, then
// answer() closes it or choose() gives it a queued path.
ModalAnswerer::ModalAnswerer(Answer answer, QObject *parent) : QObject(parent), m_answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(5);
}

// Empties the records only; the answer, queued paths and callbacks stay in force.
void ModalAnswerer::clear() {
    m_texts.clear();
    m_titles.clear();
    m_messages.clear();
    m_dialogs.clear();
    m_startedAt.clear();
}

// Replaces paths left from an earlier call. The flag stays set even for an empty list, which makes
// file dialogs cancel.
void ModalAnswerer::chooseFiles(const QStringList &paths) {
    m_choosesFiles = true;
    m_paths = paths;
}

void ModalAnswerer::poll() {
    QWidget *w = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QDialog *>(w);
    if (dialog == nullptr || !dialog->isVisible()) {
        return;
    }
    m_titles << dialog->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        m_texts << box->text();
        m_messages << box->text();
        if (m_onMessageBox) {
            m_onMessageBox(box);
        }
        answer(dialog);
        return;
    }
    m_texts << dialog->objectName();
    m_dialogs << dialog->objectName();
    auto *files = qobject_cast<QFileDialog *>(dialog);
    if (files != nullptr) {
        // value(0) gives an empty string when nothing is selected, keeping one entry per recorded
        // file dialog.
        m_startedAt << files->selectedFiles().value(0);
    }
    if (files != nullptr && m_choosesFiles) {
        choose(files);
    } else {
        answer(dialog);
    }
}

void ModalAnswerer::answer(QDialog *dialog) {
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

void ModalAnswerer::choose(QFileDialog *dialog) {
    // With "a" and "b" queued, the third dialog finds none and is rejected.
    const QString path = m_paths.isEmpty() ? QString() : m_paths.takeFirst();
    if (path.isEmpty()) {
        dialog->reject();
        return;
    }
    dialog->selectFile(path);
    if (m_onFileChosen) {
        m_onFileChosen(path);
    }
    // QFileDialog::accept is protected; the call through QDialog compiles and still dispatches
    // virtually to it.
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, which checks the name
}
