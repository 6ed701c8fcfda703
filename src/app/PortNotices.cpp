// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PortNotices.h"

#include "bus/SerialDriver.h"
#include "core/HandlerEntry.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

QPointer<QMessageBox> &notice() {
    static QPointer<QMessageBox> box;
    return box;
}

QStringList &pending() {
    static QStringList texts;
    return texts;
}

// The window the notice stands over: the main window once it exists.
QWidget *mainWindow() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form1")) {
            return w;
        }
    }
    return nullptr;
}

void showPending() {
    if (pending().isEmpty()) {
        return;
    }
    const QString text = pending().join(QStringLiteral("\n\n"));
    pending().clear();
    if (QMessageBox *box = notice(); box && box->isVisible()) {
        box->setText(box->text() + QStringLiteral("\n\n") + text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Ports"), text,
                                QMessageBox::Ok, mainWindow());
    box->setObjectName(QStringLiteral("PortNotice"));
    // Device names and system texts are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    notice() = box;
    box->show();
}

} // namespace

void InstallPortNotices() {
    SetSerialWarningSink([](const QString &text) {
        PrintSerialWarning(text);
        ShowPortNotice(text);
    });
}

void ShowPortNotice(const QString &text) {
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The serial driver speaks from the frame player's thread: the notice
        // belongs to the window's.
        QMetaObject::invokeMethod(app, [text] { ShowPortNotice(text); }, Qt::QueuedConnection);
        return;
    }
    pending() << text;
    // Inside a handler the zero-timer fires after it has returned; a box
    // shown now would wait for nothing but could hide a frame's progress.
    if (QCoreApplication::instance() && pending().size() == 1) {
        QTimer::singleShot(0, QCoreApplication::instance(), HandlerSlot(&showPending));
    }
}

QMessageBox *PortNotice() {
    QMessageBox *box = notice();
    return box && box->isVisible() ? box : nullptr;
}
