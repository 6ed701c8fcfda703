// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Application.h"

#include "app/BoundedBox.h"
#include "core/Checked.h"

#include <QMessageBox>
#include <exception>

namespace {
int &exceptionCount() {
    static int count = 0;
    return count;
}
} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv), m_previousSink(SetHandlerErrorSink(&Application::showErrorBox)) {}

Application::~Application() {
    SetHandlerErrorSink(std::move(m_previousSink));
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const HandlerError &e) {
        ++exceptionCount();
        qCritical("An error reached the event loop past its handler's entry: %s",
                  qPrintable(e.text()));
    } catch (const std::exception &e) {
        ++exceptionCount();
        qCritical("An exception reached the event loop: %s", e.what());
    }
    return true;
}

int Application::exceptionsAtEventLoop() {
    return exceptionCount();
}

QString Application::title() {
    return QStringLiteral("PLL Tuner");
}

QWidget *Application::mainWindow() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form1")) {
            return w;
        }
    }
    return nullptr;
}

void Application::showErrorBox(const QString &text) {
    // Over the window the user acted in; a handler that no click started (a
    // timer, a rigctl client) is the main window's, also while the program
    // is in the background.
    QWidget *parent = QApplication::activeWindow();
    if (parent == nullptr) {
        parent = mainWindow();
    }
    QMessageBox box(QMessageBox::Critical, title(), QString(), QMessageBox::Ok, parent);
    // Errors quote file names, printer names and the text that failed to
    // convert: shown as they stand, never read as markup, and however long,
    // in a box that fits on the screen.
    SetBoundedText(box, text);
    box.exec();
}
