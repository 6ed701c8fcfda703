// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PortNotices.h"

#include "app/BoundedBox.h"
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

// The notice keeps the latest few events: a port that comes and goes all
// afternoon would otherwise grow it past the screen.
constexpr int ShownEvents = 4;

// The events the open notice shows, oldest first, and how many earlier
// ones it no longer shows.
struct NoticeEvents {
    QStringList shown;
    qsizetype dropped = 0;
};

NoticeEvents &events() {
    static NoticeEvents kept;
    return kept;
}

int rowsOf(const QString &event) {
    int rows = 1; // the blank line before it
    for (const QString &line : event.split(QLatin1Char('\n'))) {
        rows += boundedbox::RowsOf(line);
    }
    return rows;
}

// A port's trouble comes as a few long explanations (the cause, the advice,
// the tuning that waits): room for three of them, still well within a screen.
constexpr int NoticeRows = 32;

// Drops the oldest events until the rest fit the box: the latest always stays.
void keepLatest(NoticeEvents &kept) {
    int rows = 2; // the line that counts the dropped ones, and its blank line
    qsizetype keep = 0;
    for (qsizetype i = kept.shown.size() - 1; i >= 0; --i) {
        rows += rowsOf(kept.shown.at(i));
        if (keep > 0 && (keep == ShownEvents || rows > NoticeRows)) {
            break;
        }
        ++keep;
    }
    kept.dropped += kept.shown.size() - keep;
    kept.shown = kept.shown.mid(kept.shown.size() - keep);
}

void showPending() {
    if (pending().isEmpty()) {
        return;
    }
    QMessageBox *box = notice();
    const bool open = box && box->isVisible();
    NoticeEvents &kept = events();
    if (!open) {
        kept = {};
    }
    kept.shown << pending();
    pending().clear();
    keepLatest(kept);
    BoxReport report;
    if (kept.dropped > 0) {
        report.head << QStringLiteral("%1 earlier notices are no longer shown.").arg(kept.dropped)
                    << QString();
    }
    report.entries = kept.shown.join(QStringLiteral("\n\n")).split(QLatin1Char('\n'));
    if (!open) {
        box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Ports"), QString(),
                              QMessageBox::Ok, mainWindow());
        box->setObjectName(QStringLiteral("PortNotice"));
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        notice() = box;
    }
    // Device names and system texts are shown as they are, never as markup.
    SetBoundedText(*box, report);
    if (!open) {
        box->show();
    }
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
        QMetaObject::invokeMethod(
            app, [text] { ShowPortNotice(text); }, Qt::QueuedConnection);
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
