// Printing the listing, the directory view and the picture panel toggle.
#include "app/Form1.h"

#include "app/BusyCursor.h"
#include "app/widgets/ScrewPanel.h"
#include "core/Checked.h"
#include "stations/Directory.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace {

const QString PrintJobTitle = QStringLiteral("Frequence-List");
constexpr qreal PrintPointSize = 8; // the printed listing, whatever the screen

// Whether libcups is in the process: Qt's CUPS print support brings it in
// when printing goes through CUPS. A copy loaded here would only report the
// "no error" of a library that has done nothing. Linux lists the process's
// mapped files; elsewhere (Windows prints without CUPS) nothing is found.
bool cupsIsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcups.so.2");
}

// Qt's CUPS print engine hands the finished job to cupsPrintFile() and drops
// its result, so a queue that refuses the job would pass for a success.
// libcups keeps that result as the thread's last error: read it from the
// library Qt has already loaded. Empty when the job went through, or when
// printing does not go through CUPS at all.
QString cupsRefusal() {
    if (!cupsIsLoaded()) {
        return {};
    }
    QLibrary cups(QStringLiteral("cups"), 2);
    if (!cups.load()) {
        return {};
    }
    using LastError = int (*)();
    using LastErrorString = const char *(*)();
    const auto lastError = reinterpret_cast<LastError>(cups.resolve("cupsLastError"));
    const auto lastErrorString =
        reinterpret_cast<LastErrorString>(cups.resolve("cupsLastErrorString"));
    QString text;
    // IPP status codes up to 0x00ff are successes.
    constexpr int LastSuccessStatus = 0x00ff;
    if (lastError != nullptr && lastError() > LastSuccessStatus) {
        text = lastErrorString != nullptr ? QString::fromUtf8(lastErrorString()) : QString();
        if (text.isEmpty()) {
            text = QStringLiteral("The printing system refused the job (IPP status 0x%1)")
                       .arg(lastError(), 4, 16, QLatin1Char('0'));
        }
    }
    // Drops only this reference: Qt's print support keeps the library.
    cups.unload();
    return text;
}

} // namespace

void TForm1::SRColorButton1Click() {
    if (Printer == nullptr) {
        Printer = new QPrinter(QPrinter::HighResolution);
        // QPrinter is no QObject: it goes with the window. By the time
        // destroyed() is sent the dialog that points at it is gone.
        QPrinter *printer = Printer;
        connect(this, &QObject::destroyed, [printer] { delete printer; });
    }
    if (PrinterSetupDialog1 == nullptr) {
        PrinterSetupDialog1 = new QPrintDialog(Printer, this);
        PrinterSetupDialog1->setObjectName(QStringLiteral("PrinterSetupDialog1"));
    }

    // Named before the dialog, so that printing to a file offers
    // "Frequence-List.pdf".
    Printer->setDocName(PrintJobTitle);

    // OK and Cancel lead on alike: the listing goes to the current printer.
    PrinterSetupDialog1->exec();

    // "Print to File" in the dialog sets a file name whatever the format.
    // Without a print queue Qt falls back to PDF output with no file to write
    // to: that is no printer.
    const bool toFile = !Printer->outputFileName().isEmpty();
    if (!toFile && (Printer->outputFormat() != QPrinter::NativeFormat || !Printer->isValid() ||
                    Printer->printerName().isEmpty())) {
        throw HandlerError(QStringLiteral("No printer is available"));
    }

    // Handing a long listing to the printing system takes a while.
    const WaitCursorScope busy;
    // The listing's font is given in screen pixels; on a 1200 dpi printer
    // that would come out a fraction of a point high, and converted with the
    // screen's resolution its size would depend on the screen. The print is
    // in the listing's typeface at a fixed size in points.
    const std::unique_ptr<QTextDocument> listing(Listing1->document()->clone());
    QFont font = listing->defaultFont();
    font.setPointSizeF(PrintPointSize);
    listing->setDefaultFont(font);
    listing->print(Printer);

    if (Printer->printerState() == QPrinter::Error ||
        Printer->printerState() == QPrinter::Aborted) {
        throw HandlerError(
            toFile ? QStringLiteral("Cannot write \"%1\"").arg(Printer->outputFileName())
                   : QStringLiteral("Printing on \"%1\" failed").arg(Printer->printerName()));
    }
    if (!toFile) {
        const QString refusal = cupsRefusal();
        if (!refusal.isEmpty()) {
            throw HandlerError(refusal);
        }
    }
}

void TForm1::Button78Click() {
    // The user's home folder stands for the root folder "C:\", where the
    // channel list file lives.
    ListBox1->clear();
    QStringList names;
    ListDirectory(QDir::homePath() + QStringLiteral("/*.*"), faAnyFile, names);
    ListBox1->addItems(names);
}

void TForm1::cnt_calClick() {
    // isHidden(), not isVisible(): the toggle must also hold while the window
    // itself is not on the screen.
    ScrewPanel8->setVisible(ScrewPanel8->isHidden());
    // The next refresh tick sets this panel from the LM7001 box again.
    ScrewPanel9->setVisible(true);
}
