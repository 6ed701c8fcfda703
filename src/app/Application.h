// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application object. It is the one place where an error raised in an
// event handler ends up: the handler stops at the failing step, the error's
// text is shown in the standard error box and the event loop goes on.

#include <QApplication>
#include <functional>

class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows a handler's error. Tests may replace the box with a recorder.
    using ErrorSink = std::function<void(const QString &)>;
    static void setErrorSink(ErrorSink sink);
    static void reportHandlerError(const QString &text);
};
