// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Application.h"

#include "core/Checked.h"

#include <QMessageBox>
#include <exception>

namespace {
Application::ErrorSink &errorSink() {
    static Application::ErrorSink sink;
    return sink;
}
} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    // Qt does not let exceptions cross its event loop, so they stop here.
    try {
        return QApplication::notify(receiver, event);
    } catch (const HandlerError &e) {
        reportHandlerError(e.text());
    } catch (const std::exception &e) {
        reportHandlerError(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

void Application::setErrorSink(ErrorSink sink) {
    errorSink() = std::move(sink);
}

void Application::reportHandlerError(const QString &text) {
    if (errorSink()) {
        errorSink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // Errors quote file names, printer names and the text that failed to
    // convert: shown as they stand, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
