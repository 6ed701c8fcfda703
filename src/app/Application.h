// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application object. It shows the errors that end event handlers in the
// standard error box: each handler's entry catches its error (HandlerEntry.h)
// and hands the text to the box installed here.

#include "core/HandlerEntry.h"

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int &argc, char **argv);
    ~Application() override;

    // The last guard: an exception that still reaches the event loop has
    // already unwound through Qt's frames, a fault of the program. It is
    // logged and counted, not shown as a handler's error.
    bool notify(QObject *receiver, QEvent *event) override;
    static int exceptionsAtEventLoop();

    // The program's title, the caption of its message boxes. It is not set
    // as Qt's application display name: X11 window titles would carry that
    // after each window's own, the main window's caption included.
    static QString title();

    // The main window, once it exists: what the program's boxes stand over.
    static QWidget *mainWindow();

    // The error box: the text as it stands, centred over the active window,
    // else over the main window.
    static void showErrorBox(const QString &text);

  private:
    HandlerErrorSink m_previousSink;
};
