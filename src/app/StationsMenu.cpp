// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/StationsMenu.h"

#include "app/Application.h"
#include "app/BoundedBox.h"
#include "app/Form1.h"
#include "core/Checked.h"
#include "core/HandlerEntry.h"
#include "core/SafeFile.h"
#include "stations/Bookmarks.h"
#include "stations/ChannelListFile.h"
#include "stations/StationTable.h"
#include "stations/StationTransfer.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A button shows its record as "Program Channels" shows it.
void showRecord(TForm1 *form, int channel) {
    // The button is only a view of the table, so code in this file that writes a record calls this
    // afterwards; without it the button would go on showing the old station.
    form->memoryButton(channel)->setText(QString::number(StationTable[channel].FrequencyKHz));
    form->memoryButton(channel)->setToolTip(StationTable[channel].Name);
}

QString describeRecord(int channel) {
    const StationRecord &record = StationTable[channel];
    if (record.empty()) {
        return QStringLiteral("Memory %1 is empty.").arg(channel);
    }
    return QStringLiteral("Memory %1 holds %2, %3 kHz.")
        .arg(channel)
        .arg(record.Name.isEmpty() ? QStringLiteral("a station without a name")
                                   : QLatin1Char('"') + record.Name + QLatin1Char('"'))
        .arg(record.FrequencyKHz);
}

// The memory a store offers first: the first empty one, else 1.
int firstEmptyMemory() {
    for (int k = 1; k <= MemoryChannelCount; ++k) {
        if (StationTable[k].empty()) {
            return k;
        }
    }
    // With no memory empty the store still offers one, and the dialog's line then names the
    // station that would be replaced.
    return 1;
}

// The spin's range is what keeps the chosen number within 1 to MemoryChannelCount: callers use
// value() as an index into the table and for memoryButton without a further test. The range must
// be set before the value, as a QSpinBox starts with 0 to 99 and would cut a larger channel down
// to that.
QSpinBox *memorySpin(QWidget *parent, const char *name, int channel) {
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(1, MemoryChannelCount);
    spin->setValue(channel);
    return spin;
}

// A dialog of a few rows, a line saying what the chosen memory holds, and
// the two buttons.
struct MemoryDialog {
    // The dialog is a value and the three pointers are its children, so everything goes when the
    // struct leaves the caller's scope, whether by Cancel, by a store or by an error.
    QDialog dialog;
    QFormLayout *rows;
    QLabel *holds;
    QDialogButtonBox *buttons;

    // The form layout is still empty here. It already has its place above the line about the
    // memory and the buttons, so rows that the caller adds later appear at the top.
    MemoryDialog(QWidget *parent, const char *name, const QString &title, const QString &accept)
        : dialog(parent) {
        dialog.setObjectName(QLatin1String(name));
        dialog.setWindowTitle(title);
        auto *layout = new QVBoxLayout(&dialog);
        rows = new QFormLayout;
        layout->addLayout(rows);
        holds = new QLabel(&dialog);
        holds->setObjectName(QStringLiteral("MemoryHolds"));
        // A station name can be typed or come from an imported file. As plain text it is shown as
        // it stands; a label left to judge for itself could take a name with tags in it for rich
        // text.
        holds->setTextFormat(Qt::PlainText);
        holds->setWordWrap(true);
        layout->addWidget(holds);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(accept);
        layout->addWidget(buttons);
        // The buttons only end exec() with a result. Nothing is written by the dialog itself; the
        // caller changes the table after it has seen Accepted.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    }

    // Ties the line to the spin for as long as the dialog lives. The call at the end is needed
    // because valueChanged comes only with a change, and the spin was given its first value before
    // this connection existed.
    void followMemory(QSpinBox *spin) {
        const auto update = [this, spin] { holds->setText(describeRecord(spin->value())); };
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog, update);
        update();
    }
};

// The receiver frequency tuned now, as the window shows it; raises
// HandlerError when the selected chip could not tune it back.
std::int32_t tunedReceiverKHz() {
    const std::int32_t receiver = CheckedSub(TunerState.VcoKHz, TunerState.IfKHz);
    // Two tests share one message. An empty misfit means that the chip can tune this VCO, but the
    // receiver frequency can still be below zero: a VCO of 10000 with an IF of 10700 gives -700,
    // which is refused with the second reason.
    if (const QString misfit = VcoMisfit(SelectedChip(), TunerState.VcoKHz, TunerState.IfKHz);
        !misfit.isEmpty() || receiver < 0) {
        throw HandlerError(
            QStringLiteral("The tuned station (receiver %1 kHz) cannot be stored: %2")
                .arg(receiver)
                .arg(misfit.isEmpty() ? QStringLiteral("a receiver frequency is never negative")
                                      : misfit));
    }
    return receiver;
}

void storeTunedStation(TForm1 *form, int channel) {
    // Taken before the dialog is built, for two reasons: a tuning that cannot be stored raises its
    // error before anything opens, and the value stays fixed while the dialog is up. A scan or a
    // rigctl client may tune on meanwhile; what is stored is still the frequency the dialog shows.
    const std::int32_t receiverKHz = tunedReceiverKHz();
    MemoryDialog d(form, "StoreStationDialog", QStringLiteral("Store tuned station"),
                   QStringLiteral("Store"));
    QSpinBox *memory = memorySpin(&d.dialog, "StoreChannel", channel);
    auto *name = new QLineEdit(&d.dialog);
    name->setObjectName(QStringLiteral("StoreName"));
    name->setMaxLength(StationNameMaxChars);
    // Room for most of a name of 40 characters.
    constexpr int ShownNameChars = 36;
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * ShownNameChars);
    // The list file splits a line at its first comma.
    name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), name));
    // The pattern above also matches an empty text, so a station can be stored without a name.
    name->setPlaceholderText(
        QStringLiteral("up to %1 characters, no comma").arg(StationNameMaxChars));
    auto *frequency = new QLabel(QStringLiteral("%1 kHz").arg(receiverKHz), &d.dialog);
    frequency->setObjectName(QStringLiteral("StoreFrequency"));
    d.rows->addRow(QStringLiteral("Memory:"), memory);
    d.rows->addRow(QStringLiteral("Name:"), name);
    d.rows->addRow(QStringLiteral("Receiver frequency:"), frequency);
    d.followMemory(memory);
    // The first keys typed go into the name and cannot change the offered memory by accident.
    name->setFocus();
    if (d.dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Read back from the spin, since the user may have moved away from the memory that was
    // offered. The old record is replaced without another question, the dialog having shown it; no
    // file is written until the list is saved.
    const int k = memory->value();
    StationTable[k] = {CutStationName(name->text()), receiverKHz};
    showRecord(form, k);
}

void clearMemory(TForm1 *form, int channel) {
    MemoryDialog d(form, "ClearMemoryDialog", QStringLiteral("Clear memory"),
                   QStringLiteral("Clear"));
    QSpinBox *memory = memorySpin(&d.dialog, "ClearChannel", channel);
    d.rows->addRow(QStringLiteral("Memory:"), memory);
    d.followMemory(memory);
    if (d.dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int k = memory->value();
    // Only this record is emptied and the later ones keep their numbers: clearing memory 3 of 5
    // leaves 4 and 5 where they are, and a saved list then has an empty line in third place.
    StationTable[k] = {};
    showRecord(form, k);
}

// Qt's own file dialog, as the list buttons use: the same on every desktop,
// and tests can drive it.
QString askForFile(QWidget *parent, const char *name, QFileDialog::AcceptMode mode,
                   const QString &title, const QStringList &filters, const QString &file,
                   QString *chosenFilter = nullptr) {
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QLatin1String(name));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // When opening, only a file that exists can be accepted; when saving, a new name must be
    // possible too.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // The folder is set before the file is selected, because the callers pass a bare file name,
    // which the dialog looks for in its current folder.
    dialog.setDirectory(ListFolder());
    dialog.selectFile(file);
    // An empty result stands for a cancelled dialog, and the callers then return without a
    // message. The chosen filter is left untouched in that case.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    if (chosenFilter) {
        *chosenFilter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().constFirst();
}

// What a save wrote, over the window without holding it up: nothing waits
// for the box, which goes when closed, and a later save replaces its text.
void showSaveReport(TForm1 *form, const QString &text) {
    // The box is found again by its object name while it is open. It has to live on the heap, as
    // show() returns at once; closing deletes it, and the next save then builds a new one.
    auto *box = form->findChild<QMessageBox *>(QStringLiteral("SaveReport"));
    if (box == nullptr) {
        box = new QMessageBox(QMessageBox::Information, Application::title(), text, QMessageBox::Ok,
                              form);
        box->setObjectName(QStringLiteral("SaveReport"));
        box->setTextFormat(Qt::PlainText);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->setText(text);
    box->show();
}

void saveStationList(TForm1 *form) {
    // The user is asked for a path only while the table has no list file, as after an import,
    // which clears it. Later saves go to the same file without a dialog.
    QString path = StationTable.ListFile;
    if (path.isEmpty()) {
        path =
            askForFile(form, "SaveStationListDialog", QFileDialog::AcceptSave,
                       QStringLiteral("Save station list"),
                       {QStringLiteral("Station lists (*.txt)"), QStringLiteral("All files (*)")},
                       QLatin1String(DefaultListFileName));
        if (path.isEmpty()) {
            return;
        }
    }
    // The write comes first: if it raises an error, neither the table's file name nor the field in
    // the window has changed, and both still name the former list.
    WriteStationList(path, StationTable, StationTable.ListFileEncoding);
    StationTable.ListFile = path;
    form->Edit9->setText(ListFieldName(path));
    int stations = 0;
    for (int k = 1; k <= StationCount; ++k) {
        stations += StationTable[k].empty() ? 0 : 1;
    }
    // Lines and stations differ when there are gaps. With stations in memories 1, 2 and 5 the loop
    // counts 3, the last one used is 5, and the report adds "in 5 lines".
    const int lines = StationTable.lastUsed();
    // The word and the path go in by one arg call, which fills both places in a single pass, so a
    // percent sign with a digit in the path is not taken for a place to fill.
    QString text = QStringLiteral("%1 %2 written to %3")
                       .arg(stations)
                       .arg(stations == 1 ? QStringLiteral("station") : QStringLiteral("stations"),
                            QDir::toNativeSeparators(path));
    if (lines > stations) {
        text += QStringLiteral(" in %1 lines (an empty memory between two stations is a line "
                               "\",0\")")
                    .arg(lines);
    }
    text += QLatin1Char('.');
    if (QFileInfo::exists(path + QLatin1Char('~'))) {
        text += QStringLiteral(" Its earlier version is kept as %1.")
                    .arg(QDir::toNativeSeparators(path + QLatin1Char('~')));
    }
    showSaveReport(form, text);
}

void showReport(QWidget *parent, const char *name, const BoxReport &report) {
    // Unlike the save report this one waits in exec() until it is closed, so it can live on the
    // stack.
    QMessageBox box(QMessageBox::Information, Application::title(), QString(), QMessageBox::Ok,
                    parent);
    box.setObjectName(QLatin1String(name));
    SetBoundedText(box, report);
    box.exec();
}

// Everything up to the question only reads: the file is chosen, read, recognised and converted,
// and the table is first touched after "Load into memories". An error or a cancel on the way
// leaves the memories as they were.
void importStations(TForm1 *form) {
    const QString path = askForFile(
        form, "ImportDialog", QFileDialog::AcceptOpen, QStringLiteral("Import stations"),
        {QStringLiteral("Gqrx bookmarks, CHIRP CSV (*.csv)"), QStringLiteral("All files (*)")},
        QStringLiteral("bookmarks.csv"));
    if (path.isEmpty()) {
        return;
    }
    const FileRead read = ReadRegularFile(path, ChannelListReader::MaxFileBytes);
    if (!read.ok()) {
        throw HandlerError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), read.reason));
    }
    const std::optional<BookmarkFile> file = ReadBookmarks(read.bytes);
    // No value means that the whole file is of neither format. Entries that cannot be used in a
    // recognised file do not end the import; they are listed in the report as skipped.
    if (!file) {
        throw HandlerError(QStringLiteral("%1 is neither Gqrx bookmarks nor a CHIRP CSV file "
                                          "(whose header begins Location,Name,Frequency,)")
                               .arg(QDir::toNativeSeparators(path)));
    }
    // One check, made from the IF and the chip of this moment, serves both the conversion and the
    // report's header, so the header names the very settings the stations were judged by.
    const ReceiverCheck check{TunerState.IfKHz, SelectedChip()};
    const QString shown = QFileInfo(path).fileName();
    const StationImport import = ImportBookmarks(*file, shown, check);
    const int n = int(import.stations.size());
    const BoxReport report{
        {ImportReportHeader(file->format, shown, check, QStringLiteral("the window's"))},
        import.skipped + import.notes,
        {ImportReportSummary(
            import, n == 0 ? QStringLiteral("none to load")
                           : QStringLiteral("for memories 1 to %1, which they replace").arg(n))}};

    QMessageBox box(QMessageBox::Question, Application::title(), QString(), QMessageBox::NoButton,
                    form);
    box.setObjectName(QStringLiteral("ImportReport"));
    SetBoundedText(box, report);
    // Stays null when the file gave no station. The box then has only an OK button, and the null
    // pointer below ends the import there.
    QPushButton *load = nullptr;
    if (n > 0) {
        load = box.addButton(QStringLiteral("Load into memories"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(load);
    } else {
        box.setIcon(QMessageBox::Information);
        box.addButton(QMessageBox::Ok);
    }
    box.exec();
    // Only a click on the load button, or Enter, which is its default, goes on. Cancel, Esc and
    // closing the box all end here.
    if (load == nullptr || box.clickedButton() != load) {
        return;
    }
    // As a load of the list these stations make: records 1 to n, the
    // others as they were; the buttons show them as "Program Channels"
    // would. The table no longer matches a list file.
    for (int k = 1; k <= n; ++k) {
        // The imported list counts from 0 and the memories from 1: with three stations, at(0) to
        // at(2) go to memories 1 to 3.
        StationTable[k] = import.stations.at(k - 1);
        showRecord(form, k);
    }
    // Without a file name the next save asks for one, so the imported stations do not silently
    // overwrite the list that was loaded before.
    StationTable.ListFile.clear();
}

void exportStations(TForm1 *form) {
    const QString gqrx = QStringLiteral("Gqrx bookmarks (*.csv)");
    const QString chirp = QStringLiteral("CHIRP CSV (*.csv)");
    QString filter;
    const QString path =
        askForFile(form, "ExportDialog", QFileDialog::AcceptSave, QStringLiteral("Export stations"),
                   {gqrx, chirp}, QStringLiteral("bookmarks.csv"), &filter);
    if (path.isEmpty()) {
        return;
    }
    // Both formats end in .csv, so the file name cannot tell them apart; the filter chosen in the
    // dialog decides. Anything but the CHIRP filter is written as Gqrx bookmarks.
    const BookmarkFormat format = filter == chirp ? BookmarkFormat::Chirp : BookmarkFormat::Gqrx;
    QList<StationRecord> records;
    // Empty records are passed on too, so that a place in the list still gives the memory's
    // number: index 2 is memory 3, and a skipped entry can be named rightly.
    for (int k = 1; k <= StationTable.lastUsed(); ++k) {
        records << StationTable[k];
    }
    QStringList skipped;
    const QList<StationRecord> stations =
        ExportedStations(records, QStringLiteral("memory %1"), &skipped);
    // The report follows the write, so an error here means no report of success. The table's list
    // file stays as it is: an export does not become the file that "Save station list" writes to.
    SaveKeepingPrevious(path, WriteBookmarks(stations, format));
    showReport(form, "ExportReport",
               {{},
                skipped,
                {QStringLiteral("%1 stations written to %2 as %3; %4 skipped")
                     .arg(stations.size())
                     .arg(QDir::toNativeSeparators(path), BookmarkFormatName(format))
                     .arg(skipped.size())}});
}

QAction *addEntry(QMenu *menu, const char *name, const QString &text) {
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The entries a memory's context menu shares with the Stations menu.
void addMemoryEntries(QMenu *menu, TForm1 *form, int channel) {
    // Channel 0 comes from the Stations menu and means that no memory was pointed at. The empty
    // memory is looked for when the entry is chosen, not when the menu is built, as that menu is
    // built once and the table changes under it. HandlerSlot stands between these functions, which
    // can raise HandlerError, and Qt's signal delivery, which exceptions must not cross.
    QObject::connect(
        addEntry(menu, "StoreTunedStation", QStringLiteral("Store tuned station\u2026")),
        &QAction::triggered, menu, HandlerSlot([form, channel] {
            storeTunedStation(form, channel > 0 ? channel : firstEmptyMemory());
        }));
    QObject::connect(
        addEntry(menu, "ClearMemory", QStringLiteral("Clear memory\u2026")), &QAction::triggered,
        menu, HandlerSlot([form, channel] { clearMemory(form, channel > 0 ? channel : 1); }));
    // The whole list is saved from either menu; the channel plays no part here.
    QObject::connect(addEntry(menu, "SaveStationList", QStringLiteral("Save station list")),
                     &QAction::triggered, menu, HandlerSlot([form] { saveStationList(form); }));
}

} // namespace

QMenu *CreateStationsMenu(TForm1 *form, QMenuBar *bar, QAction *before) {
    auto *menu = new QMenu(QStringLiteral("&Stations"), bar);
    menu->setObjectName(QStringLiteral("StationsMenu"));
    bar->insertMenu(before, menu);
    addMemoryEntries(menu, form, 0);
    menu->addSeparator();
    QObject::connect(addEntry(menu, "ImportStations", QStringLiteral("Import\u2026")),
                     &QAction::triggered, menu, HandlerSlot([form] { importStations(form); }));
    QObject::connect(addEntry(menu, "ExportStations", QStringLiteral("Export\u2026")),
                     &QAction::triggered, menu, HandlerSlot([form] { exportStations(form); }));
    menu->addSeparator();
    QAction *tune = addEntry(menu, "TuneAtStart", QStringLiteral("Tune at start"));
    tune->setCheckable(true);
    tune->setChecked(false);

    for (int k = 1; k <= MemoryChannelCount; ++k) {
        QPushButton *button = form->memoryButton(k);
        // Without this policy the button would not emit customContextMenuRequested. The number k
        // is captured by value, so each button keeps its own memory.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(button, &QWidget::customContextMenuRequested, form,
                         HandlerSlot([form, k] { ShowMemoryMenu(form, k); }));
    }
    return menu;
}

// A fresh menu is made for each request and deletes itself on closing, so the returned pointer
// holds only while the menu is open. Its handlers capture the form and the channel, not the menu.
QMenu *ShowMemoryMenu(TForm1 *form, int channel) {
    auto *menu = new QMenu(form);
    menu->setObjectName(QStringLiteral("MemoryMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *title = menu->addAction(QStringLiteral("Memory %1").arg(channel));
    // A disabled entry serves as the heading: it says which memory the menu is for and cannot be
    // chosen.
    title->setEnabled(false);
    menu->addSeparator();
    addMemoryEntries(menu, form, channel);
    QPushButton *button = form->memoryButton(channel);
    // popup() wants screen coordinates: the point at x 0 and y equal to the button's height is its
    // lower left corner, so the menu opens just below it. The call returns at once, without
    // waiting for a choice.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}
