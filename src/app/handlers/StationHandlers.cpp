// SPDX-License-Identifier: GPL-3.0-or-later

// The station memory's handlers: the channel-list buttons, the listing's
// printing, the directory view and the picture panel toggle, and the memory
// buttons.
#include "app/Application.h"
#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/widgets/ScrewPanel.h"
#include "core/Checked.h"
#include "core/HandlerEntry.h"
#include "stations/ChannelListFile.h"
#include "stations/Directory.h"
#include "stations/StationTable.h"
#include "tuner/TunerState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// The four channel-list buttons: show a list file in the listing window,
// store the listing window, load a list file into the station table, and
// clear the listing window.

// The lines are read without the 50 ms wait the original took before each:
// that wait reached no chip, only held the next tuning back behind it.

namespace {

// What the file name field shows after an open of the fixed file.
const QString OpenedListName = QStringLiteral("c:\\radiosta.txt");

void showMessage(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, Application::title(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QFileDialog *makeListDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode) {
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1String(name));
    // Qt's own dialog: the same on every desktop, and tests can drive it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog->setFileMode(QFileDialog::AnyFile); // a name that does not exist is accepted
    } else {
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    dialog->setDirectory(ListFolder());
    dialog->selectFile(QLatin1String(DefaultListFileName));
    return dialog;
}

// Appends one line below the last one of the listing window; an empty line
// stays an empty line.
void appendListingLine(QPlainTextEdit *listing, bool first, const QString &line) {
    QTextCursor cursor(listing->document());
    cursor.movePosition(QTextCursor::End);
    if (!first) {
        cursor.insertBlock();
    }
    cursor.insertText(line);
}

// A list of exactly one empty line shows as an empty window, just like no
// list at all. ReadAndShow marks the window's only block as that line, so that
// a store writes it back; clearing or replacing the text makes a new block
// without the mark.
constexpr int OneEmptyLineState = 1;

// The lines of the listing window as they stand; an empty window has none,
// unless it holds the one empty line of a list shown.
QStringList listingLines(const QPlainTextEdit *listing) {
    const QTextDocument *doc = listing->document();
    QStringList lines;
    if (doc->isEmpty() && doc->firstBlock().userState() != OneEmptyLineState) {
        return lines;
    }
    // Block texts keep no-break spaces, which toPlainText() would turn into blanks.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    return lines;
}

// The first steps of both reading operations: empty the listing window,
// pick the file, open it. Returns false when the user cancels or the chosen
// file does not exist; raises HandlerError when it cannot be read. The file
// name field then names the file in use: "c:\radiosta.txt" for the fixed
// file, the chosen file's full name otherwise.
bool openChannelList(TForm1 *form, bool checkExists, std::unique_ptr<ChannelListReader> &reader) {
    form->Listing1->clear();
    QString fileName;
    if (form->CheckBox1->isChecked()) {
        fileName = FixedChannelListPath();
    } else {
        if (form->OpenDialog1 == nullptr) {
            form->OpenDialog1 = makeListDialog(form, "OpenDialog1", QFileDialog::AcceptOpen);
        }
        if (form->OpenDialog1->exec() != QDialog::Accepted ||
            form->OpenDialog1->selectedFiles().isEmpty()) {
            return false;
        }
        fileName = form->OpenDialog1->selectedFiles().constFirst();
        if (checkExists && !QFileInfo::exists(fileName)) {
            showMessage(form,
                        QCoreApplication::translate("StationHandlers", "Datei existiert nicht"));
            return false;
        }
        form->Edit9->setText(QDir::toNativeSeparators(fileName));
    }
    reader = std::make_unique<ChannelListReader>(fileName);
    if (form->CheckBox1->isChecked()) {
        form->Edit9->setText(OpenedListName);
    }
    return true;
}

} // namespace

// ReadAndShow ChannelList: every line of a list file into the listing window.
void TForm1::Button34Click() {
    std::unique_ptr<ChannelListReader> reader;
    if (!openChannelList(this, false, reader)) {
        return;
    }
    m_listingEncoding = reader->encoding();
    int count = 0;
    while (!reader->atEnd()) {
        appendListingLine(Listing1, count == 0, reader->readLine());
        ++count;
    }
    if (count == 1 && Listing1->document()->isEmpty()) {
        Listing1->document()->firstBlock().setUserState(OneEmptyLineState);
    }
}

// StoreAllTo ChannelList: the listing window's lines to a list file, as they stand.
void TForm1::Button44Click() {
    if (!CheckBox1->isChecked()) {
        if (SaveDialog1 == nullptr) {
            SaveDialog1 = makeListDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
        }
        if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
            return;
        }
        Edit9->setText(QDir::toNativeSeparators(SaveDialog1->selectedFiles().constFirst()));
    }
    WriteChannelList(LocalListPath(Edit9->text()), listingLines(Listing1), m_listingEncoding);
}

// MemoWindow Clear.
void TForm1::Button49Click() {
    Listing1->clear();
}

// LoadAndStore from ChannelList: line n of the file into record n. A load
// read whole replaces the whole table: the records past its last line are
// emptied, so that no station of an earlier list stays behind it and goes
// into this list's file at the next "Save station list". A load that fails
// part way keeps the lines read so far and leaves the rest as they were.
void TForm1::Button50Click() {
    std::unique_ptr<ChannelListReader> reader;
    if (!openChannelList(this, true, reader)) {
        return;
    }
    m_listingEncoding = reader->encoding();
    // Until the load has read the file whole, the table matches no file: a
    // "Save station list" after a failed or cut load asks for a name rather
    // than write the part over the whole.
    StationTable.ListFile.clear();
    int n = 0;
    while (!reader->atEnd()) {
        if (n == StationCount) {
            // The table ends here; nothing may be stored beyond it.
            showMessage(this,
                        QStringLiteral("Station table full: only the first %1 lines were loaded")
                            .arg(StationCount));
            return;
        }
        ++n;
        const QString line = reader->readStationLine();
        const ChannelLineParts parts = SplitChannelLine(line);
        Edit5->setText(QString::number(parts.commaPos));
        Edit7->setText(QString::number(line.size()));
        Edit6->setText(parts.nameText);
        Edit8->setText(parts.frequencyText);
        reader->parseLastLine(line, StationTable[n]);
        if (n > MemoryChannelCount) {
            showMessage(this, QStringLiteral("Reaching the last storage position number 64"));
        }
        Listing1->setPlainText(QString::number(n) + QStringLiteral(" Lines succesful loaded"));
    }
    for (int k = n + 1; k <= StationCount; ++k) {
        StationTable[k] = {};
    }
    StationTable.ListFile = reader->path();
    StationTable.ListFileEncoding = reader->encoding();
}

// Printing the listing, the directory view and the picture panel toggle.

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
        connect(this, &QObject::destroyed, HandlerSlot([printer] { delete printer; }));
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

// "Program Channels" and the 64 memory buttons.

namespace {

constexpr int DoubleSendChannel = 51;  // sends its tuning twice in a row
constexpr int FirstLmOnlyChannel = 57; // 57 to 63 were the LM7001's alone (Tuning.h)
constexpr int LastLmOnlyChannel = 63;

} // namespace

// Program Channels: records 1 to 64 onto the buttons' captions and hints.
void TForm1::Button75Click() {
    for (int k = 1; k <= MemoryChannelCount; ++k) {
        memoryButton(k)->setText(QString::number(StationTable[k].FrequencyKHz));
        memoryButton(k)->setToolTip(StationTable[k].Name);
    }
}

// A memory button: tune to the station's frequency plus the IF and send it;
// the channel and its station show once the tuning has reached the chip.
void TForm1::RecallChannel(int channel, SendPolicy policy) {
    const StationRecord &station = StationTable[channel];
    const MemoryRecall recall{channel, QString::number(station.FrequencyKHz), station.Name};
    try {
        // An overflow, or a VCO the chip's divider cannot take, ends the
        // recall here: nothing sent, VcoKHz and the station's name as they
        // were, the channel and its button showing the record refused.
        const std::int32_t vco = VcoForReceiver(station.FrequencyKHz);
        RequireVcoFitsSelectedChip(vco);
        TuneVco(vco,
                channel >= FirstLmOnlyChannel && channel <= LastLmOnlyChannel ? TuningSend::LmFrame
                : channel == DoubleSendChannel ? TuningSend::TuningTwice
                                               : TuningSend::Tuning,
                policy, recall);
    } catch (const HandlerError &) {
        Edit3->setText(QString::number(channel));
        memoryButton(channel)->setText(recall.caption);
        memoryButton(channel)->setToolTip(recall.name);
        throw;
    }
}

// One handler per memory button, named after it (Form1Controls.h).
#define FORM1_RECALL(Name, Channel, Hint)                                                          \
    void TForm1::Name##Click() {                                                                   \
        RecallChannel(Channel);                                                                    \
    }
FORM1_MEMORY_BUTTONS(FORM1_RECALL)
#undef FORM1_RECALL
