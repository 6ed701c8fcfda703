// The four channel-list buttons: show a list file in the listing window,
// store the listing window, load a list file into the station table, and
// clear the listing window.
#include "app/Form1.h"
#include "bus/Port.h"
#include "core/Checked.h"
#include "stations/ChannelListFile.h"
#include "stations/StationTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

constexpr int LineReadWaitMs = 50;

// What the file name field shows after every successful open, whichever
// file it was.
const QString OpenedListName = QStringLiteral("c:\\radiosta.txt");

void showMessage(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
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
// file does not exist; raises HandlerError when it cannot be read.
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
            showMessage(form, QStringLiteral("Datei existiert nicht"));
            return false;
        }
        form->Edit9->setText(QDir::toNativeSeparators(fileName));
    }
    reader = std::make_unique<ChannelListReader>(fileName);
    form->Edit9->setText(OpenedListName);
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
        DELAY(LineReadWaitMs);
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

// LoadAndStore from ChannelList: line n of the file into record n.
void TForm1::Button50Click() {
    std::unique_ptr<ChannelListReader> reader;
    if (!openChannelList(this, true, reader)) {
        return;
    }
    m_listingEncoding = reader->encoding();
    int n = 0;
    while (!reader->atEnd()) {
        if (n == StationCount) {
            // The table ends here; nothing may be stored beyond it.
            showMessage(this,
                        QStringLiteral("Station table full: only the first %1 lines were loaded")
                            .arg(StationCount));
            return;
        }
        DELAY(LineReadWaitMs);
        ++n;
        const QString line = reader->readStationLine();
        const ChannelLineParts parts = SplitChannelLine(line);
        Edit5->setText(QString::number(parts.commaPos));
        Edit7->setText(QString::number(line.size()));
        Edit6->setText(parts.nameText);
        Edit8->setText(parts.frequencyText);
        StationTable[n].Name = CutStationName(parts.nameText);
        StationTable[n].FrequencyKHz = StrToInt(parts.frequencyText);
        if (n > MemoryChannelCount) {
            showMessage(this, QStringLiteral("Reaching the last storage position number 64"));
        }
        Listing1->setPlainText(QString::number(n) + QStringLiteral(" Lines succesful loaded"));
    }
}
