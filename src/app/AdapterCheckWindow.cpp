// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/AdapterCheckWindow.h"

#include "adapter/AdapterCheck.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs the adapter check on the port in use and shows its report as text in a non-blocking dialog.
// CheckAdapterInWindow runs the check first and only then creates or reuses the dialog, whose
// "Check again" button calls the same runCheck and replaces the text in place. The one dialog is
// shared through this QPointer, which turns null when closing deletes it, so a later check builds
// a new one.
QPointer<QDialog> &window() {
    static QPointer<QDialog> dialog;
    return dialog;
}

// The report of a check on the port in use, run now.
QString runCheck(Bus &bus) {
    const QString simulated =
        QStringLiteral("The simulated bus is in use: it has no adapter to check. Choose "
                       "a serial port in the Port menu.\n");
    if (bus.device().isEmpty()) {
        return simulated;
    }
    // The check owns the port while it runs: on the bus's own thread,
    // between frames.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays empty when the installed driver is no SerialDriver, which gives the simulated-bus text
    // below. The lambda fills it by reference, so runOnBus must be done with it before the return
    // reads it.
    std::optional<AdapterReport> report;
    bus.runOnBus([&](BusDriver &installed, BusClock &) {
        auto *driver = dynamic_cast<SerialDriver *>(&installed);
        if (!driver) {
            return;
        }
        if (!driver->isOpen()) {
            driver->open(QString::fromLatin1(PortMode));
        }
        report = CheckAdapter(*driver);
    });
    QApplication::restoreOverrideCursor();
    return report ? report->text() : simulated;
}

QDialog *createWindow(Bus &bus, QWidget *parent) {
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("AdapterCheck"));
    dialog->setWindowTitle(QStringLiteral("Adapter check"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(dialog);
    auto *report = new QPlainTextEdit(dialog);
    report->setObjectName(QStringLiteral("AdapterCheckReport"));
    report->setReadOnly(true);
    // The tables fit the width below; the verdict's sentences wrap at the
    // window's edge instead of running out of sight.
    report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for the report's widest table without scrolling.
    constexpr int ReportColumns = 84;
    constexpr int ReportRows = 30;
    const QFontMetrics metrics(report->font());
    // Measured from the font set above: an 'M' 8 pixels wide gives a minimum width of 84 * 8 =
    // 672.
    report->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * ReportColumns,
                           metrics.lineSpacing() * ReportRows);
    layout->addWidget(report);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton *again =
        buttons->addButton(QStringLiteral("Check again"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("CheckAgain"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    // bus is held by reference and has to outlive the dialog; report is the dialog's child, and
    // dialog as context ends the connection with it.
    QObject::connect(again, &QPushButton::clicked, dialog,
                     HandlerSlot([&bus, report] { report->setPlainText(runCheck(bus)); }));
    layout->addWidget(buttons);
    return dialog;
}

} // namespace

void CheckAdapterInWindow(Bus &bus, QWidget *parent) {
    const QString text = runCheck(bus);
    if (!window()) {
        window() = createWindow(bus, parent);
    }
    // Found by the object name createWindow sets; the two strings must stay equal, as the result
    // is dereferenced directly.
    window()->findChild<QPlainTextEdit *>(QStringLiteral("AdapterCheckReport"))->setPlainText(text);
    window()->show();
    window()->raise();
}

QDialog *AdapterCheckWindow() {
    // A closed dialog can linger until Qt's deferred deletion, so visibility is checked too.
    QDialog *dialog = window();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}
