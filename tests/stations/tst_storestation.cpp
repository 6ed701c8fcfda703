// SPDX-License-Identifier: GPL-3.0-or-later

// The Stations menu and a memory button's context menu, as a user works
// them: the tuned station stored in one step and shown on its button at
// once, a memory cleared, the table saved back to its list file (which then
// loads as the same table) or to a file the user names, and bookmarks of
// other programs brought into the memories and written out of them.
#include "app/Form1.h"
#include "app/StationsMenu.h"
#include "stations/Bookmarks.h"
#include "stations/StationTable.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"
#include "tuner/TunerState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

QStringList entryTexts(QMenu *menu) {
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator()) {
            out << a->text();
        }
    }
    return out;
}

QAction *entry(QMenu *menu, const char *name) {
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String(name)) {
            return a;
        }
    }
    return nullptr;
}

// Works the dialog named `name` once it is open and modal, then presses
// the button that accepts it. Returns at once; the dialog opens later.
void whenDialogOpens(const char *name, std::function<void(QDialog *)> work) {
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, name, work] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QLatin1String(name)) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        work(dialog);
    });
    poll->start();
}

QString holds(QDialog *dialog) {
    return dialog->findChild<QLabel *>(QStringLiteral("MemoryHolds"))->text();
}

void pressOk(QDialog *dialog) {
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

const QByteArray GqrxFile = readFile(QStringLiteral(PLLTUNER_TEST_DATA "/gqrx/bookmarks.csv"));

} // namespace

class TestStoreStation : public QObject, private WindowFixture {
    Q_OBJECT

    QMenu *stationsMenu() {
        return m_form->MainMenu1->findChild<QMenu *>(QStringLiteral("StationsMenu"));
    }
    QAction *menuEntry(const char *name) { return entry(stationsMenu(), name); }
    QString home(const QString &name) const { return m_home->filePath(name); }

    // What the box that confirms a save says; it waits for nobody.
    QString saveReport() const {
        const auto *box = m_form->findChild<QMessageBox *>(QStringLiteral("SaveReport"));
        if (box == nullptr) {
            return QStringLiteral("<none>");
        }
        return box->isModal() ? QStringLiteral("<modal>") : box->text();
    }

    // The receiver tuned to receiverKHz as the slider and a tick leave it.
    void tune(int receiverKHz) {
        m_form->ScrollBar1->setValue(receiverKHz + 455);
        m_form->Timer1Timer();
    }

    // Stores the tuned station through the Stations menu, as a user does.
    void store(int channel, const QString &name) {
        whenDialogOpens("StoreStationDialog", [channel, name](QDialog *d) {
            d->findChild<QSpinBox *>(QStringLiteral("StoreChannel"))->setValue(channel);
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("StoreName")), name);
            pressOk(d);
        });
        menuEntry("StoreTunedStation")->trigger();
    }

  private slots:
    void init() { QVERIFY(openWindow({.shown = true, .scratchHome = true, .ticks = 2})); }

    void cleanup() { closeWindow(); }

    void theMenus() {
        const QList<QAction *> top = m_form->MainMenu1->actions();
        QCOMPARE(top.at(0)->menu()->objectName(), QStringLiteral("PortMenu"));
        QCOMPARE(top.at(1)->menu(), stationsMenu());
        QCOMPARE(stationsMenu()->title(), QStringLiteral("&Stations"));
        QCOMPARE(
            entryTexts(stationsMenu()),
            (QStringList{"Store tuned station\u2026", "Clear memory\u2026", "Save station list",
                         "Import\u2026", "Export\u2026", "Tune at start"}));

        // A right click on the fifth memory button.
        QPushButton *button = m_form->memoryButton(5);
        emit button->customContextMenuRequested(QPoint(4, 4));
        QMenu *context = m_form->findChild<QMenu *>(QStringLiteral("MemoryMenu"));
        QVERIFY(context);
        QTRY_VERIFY(context->isVisible());
        QCOMPARE(entryTexts(context), (QStringList{"Memory 5", "Store tuned station\u2026",
                                                   "Clear memory\u2026", "Save station list"}));
        context->close();
    }

    void storeTheTunedStation() {
        tune(1100);
        StationTable[1] = {QStringLiteral("AFN"), 873};
        whenDialogOpens("StoreStationDialog", [](QDialog *d) {
            auto *channel = d->findChild<QSpinBox *>(QStringLiteral("StoreChannel"));
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("StoreName"));
            // The first empty memory, a name to type, what is tuned.
            QCOMPARE(channel->value(), 2);
            QCOMPARE(channel->minimum(), 1);
            QCOMPARE(channel->maximum(), 64);
            QCOMPARE(name->text(), QString());
            QCOMPARE(d->findChild<QLabel *>(QStringLiteral("StoreFrequency"))->text(),
                     QStringLiteral("1100 kHz"));
            QCOMPARE(holds(d), QStringLiteral("Memory 2 is empty."));
            channel->setValue(1);
            QCOMPARE(holds(d), QStringLiteral("Memory 1 holds \"AFN\", 873 kHz."));
            // The list splits a line at its first comma: none is taken.
            QTest::keyClicks(name, QStringLiteral("Radio Bremen, Eins"));
            QCOMPARE(name->text(), QStringLiteral("Radio Bremen Eins"));
            pressOk(d);
        });
        menuEntry("StoreTunedStation")->trigger();
        QCOMPARE(StationTable[1], (StationRecord{QStringLiteral("Radio Bremen Eins"), 1100}));
        QCOMPARE(m_form->memoryButton(1)->text(), QStringLiteral("1100"));
        QCOMPARE(m_form->memoryButton(1)->toolTip(), QStringLiteral("Radio Bremen Eins"));
        QVERIFY(m_bus->recorder.events().empty()); // storing sends nothing

        // A click on the button tunes the station stored.
        m_bus->recorder.clear();
        QTest::mouseClick(m_form->memoryButton(1), Qt::LeftButton);
        QCOMPARE(decode(m_bus->recorder.events()).saaA, QList<int>{1555});
    }

    void storeFromTheButtonsContextMenu() {
        tune(702);
        QMenu *context = ShowMemoryMenu(m_form.get(), 7);
        int offered = 0;
        whenDialogOpens("StoreStationDialog", [&offered](QDialog *d) {
            offered = d->findChild<QSpinBox *>(QStringLiteral("StoreChannel"))->value();
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("StoreName")),
                             QStringLiteral("WINS"));
            pressOk(d);
        });
        entry(context, "StoreTunedStation")->trigger();
        QCOMPARE(offered, 7);
        QCOMPARE(m_form->memoryButton(7)->text(), QStringLiteral("702"));
        QCOMPARE(m_form->memoryButton(7)->toolTip(), QStringLiteral("WINS"));
    }

    void cancelStoresNothing() {
        tune(702);
        const QString caption = m_form->memoryButton(1)->text();
        whenDialogOpens("StoreStationDialog", [](QDialog *d) { d->reject(); });
        menuEntry("StoreTunedStation")->trigger();
        QCOMPARE(StationTable[1], StationRecord{});
        QCOMPARE(m_form->memoryButton(1)->text(), caption);
    }

    // A station the chip could not tune back is not stored.
    void aTuningTheChipCannotTakeIsRefused() {
        tune(1100);
        TunerState.LmSelected = 1; // the LM7001 carries VCOs up to 1023 kHz
        TunerState.SaaSelected = 0;
        ErrorRecorder errors;
        ModalAnswerer answerer;
        menuEntry("StoreTunedStation")->trigger();
        QCOMPARE(errors.texts(),
                 QStringList{QStringLiteral(
                     "The tuned station (receiver 1100 kHz) cannot be stored: VCO 1555 kHz does "
                     "not fit the LM7001's divider (0 to 1023 kHz: receiver 0 to 568 kHz at IF "
                     "455)")});
        QCOMPARE(answerer.count(), 0); // no dialog opened
    }

    void clearAMemory() {
        StationTable[3] = {QStringLiteral("WINS New York"), 1010};
        m_form->Button75Click();
        QMenu *context = ShowMemoryMenu(m_form.get(), 3);
        QString shown;
        whenDialogOpens("ClearMemoryDialog", [&shown](QDialog *d) {
            QCOMPARE(d->findChild<QSpinBox *>(QStringLiteral("ClearChannel"))->value(), 3);
            shown = holds(d);
            pressOk(d);
        });
        entry(context, "ClearMemory")->trigger();
        QCOMPARE(shown, QStringLiteral("Memory 3 holds \"WINS New York\", 1010 kHz."));
        QCOMPARE(StationTable[3], StationRecord{});
        QCOMPARE(m_form->memoryButton(3)->text(), QStringLiteral("0"));
        QCOMPARE(m_form->memoryButton(3)->toolTip(), QString());
    }

    // The list loaded, a station stored, the list saved: the file it came
    // from holds the table in the list format, in its own code page, and
    // the old file is kept; loading it again gives the same table.
    void saveWritesTheListItCameFrom() {
        const QString list = home(QStringLiteral("radiosta.txt"));
        const QByteArray old = "M\xFCnchen,603\r\nAFN,873\r\n"; // Windows-1252
        writeFile(list, old);
        m_form->CheckBox1->setChecked(true);
        m_form->Button50Click();
        tune(936);
        store(4, QStringLiteral("Radio Bremen"));
        const TStationTable saved = StationTable;

        menuEntry("SaveStationList")->trigger();
        QCOMPARE(readFile(list),
                 QByteArray("M\xFCnchen,603\r\nAFN,873\r\n,0\r\nRadio Bremen,936\r\n"));
        QCOMPARE(readFile(list + u'~'), old);
        QCOMPARE(saveReport(),
                 QStringLiteral("3 stations written to %1 in 4 lines (an empty memory between two "
                                "stations is a line \",0\"). Its earlier version is kept as %1~.")
                     .arg(list));
        QCOMPARE(m_form->Edit9->text(), QStringLiteral("c:\\radiosta.txt"));

        StationTable = TStationTable{};
        m_form->Button50Click();
        QCOMPARE(StationTable.Records, saved.Records);
        QCOMPARE(StationTable.ListFile, list);

        // A second save keeps the user's own file as the "~", not the one
        // this run wrote.
        tune(1008);
        store(3, QStringLiteral("Drei"));
        menuEntry("SaveStationList")->trigger();
        QCOMPARE(readFile(list), QByteArray("M\xFCnchen,603\r\nAFN,873\r\nDrei,1008\r\n"
                                            "Radio Bremen,936\r\n"));
        QCOMPARE(readFile(list + u'~'), old);
        QCOMPARE(saveReport(),
                 QStringLiteral("4 stations written to %1. Its earlier version is kept as %1~.")
                     .arg(list));
    }

    void saveAsksForANameWhenTheTableHasNoFile() {
        tune(1100);
        store(1, QStringLiteral("Neu"));
        const QString chosen = home(QStringLiteral("neu.txt"));
        {
            ModalAnswerer answerer;
            answerer.chooseFiles({chosen});
            menuEntry("SaveStationList")->trigger();
            QCOMPARE(answerer.dialogs(), QStringList{QStringLiteral("SaveStationListDialog")});
        }
        QCOMPARE(readFile(chosen), QByteArray("Neu,1100\r\n"));
        QCOMPARE(StationTable.ListFile, chosen);
        QCOMPARE(m_form->Edit9->text(), chosen); // the file in use
        QCOMPARE(saveReport(), QStringLiteral("1 station written to %1.").arg(chosen));

        // From now on the table's file is that one.
        tune(702);
        store(2, QStringLiteral("Zwei"));
        ModalAnswerer answerer;
        menuEntry("SaveStationList")->trigger();
        QCOMPARE(answerer.count(), 0);
        QCOMPARE(readFile(chosen), QByteArray("Neu,1100\r\nZwei,702\r\n"));
        // What this run wrote there itself is not kept as a "~".
        QVERIFY(!QFile::exists(chosen + u'~'));
        QCOMPARE(saveReport(), QStringLiteral("2 stations written to %1.").arg(chosen));
    }

    // A load that stopped half-way leaves a table that is not the file's:
    // a save does not write that part over the whole.
    void aFailedLoadIsNotSavedOverItsFile() {
        const QString list = home(QStringLiteral("radiosta.txt"));
        const QByteArray bytes = "A,1\r\nB,2\r\nC, 3 \r\nD,4\r\n";
        writeFile(list, bytes);
        m_form->CheckBox1->setChecked(true);
        QVERIFY(!errorOf([this] { m_form->Button50Click(); }).isEmpty());
        ModalAnswerer answerer(ModalAnswerer::Answer::Reject);
        menuEntry("SaveStationList")->trigger();
        QCOMPARE(answerer.dialogs(), QStringList{QStringLiteral("SaveStationListDialog")});
        QCOMPARE(readFile(list), bytes);
    }

    void importIntoTheMemories_data() {
        QTest::addColumn<bool>("load");
        QTest::newRow("loaded") << true;
        QTest::newRow("cancelled") << false;
    }

    void importIntoTheMemories() {
        QFETCH(bool, load);
        const QString file = home(QStringLiteral("bookmarks.csv"));
        writeFile(file, GqrxFile);
        StationTable[4] = {QStringLiteral("Kept"), 999};
        StationTable.ListFile = home(QStringLiteral("radiosta.txt"));
        ModalAnswerer answerer;
        answerer.chooseFiles({file});
        QString report;
        answerer.onMessageBox([&](QMessageBox *box) {
            report = box->text();
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == (load ? QStringLiteral("Load into memories")
                                       : box->button(QMessageBox::Cancel)->text())) {
                    b->click();
                    return;
                }
            }
        });
        menuEntry("ImportStations")->trigger();
        QCOMPARE(report,
                 QStringLiteral("Gqrx bookmarks in bookmarks.csv; each station checked for the "
                                "SAA1057 at IF 455 kHz (the window's)\n"
                                "bookmarks.csv, line 8: \"FT8 20 m\" skipped: 14074500 Hz is off "
                                "the whole-kHz grid\n"
                                "bookmarks.csv, line 9: \"FM station\" skipped: receiver 100000 "
                                "kHz: VCO 100455 kHz does not fit the SAA1057's divider (512 to "
                                "32767 kHz: receiver 57 to 32312 kHz at IF 455)\n"
                                "bookmarks.csv, line 10 skipped: 3 fields, a bookmark has 5\n"
                                "bookmarks.csv, line 7: the name \"WINS New York, NY\": its commas "
                                "became ';'\n"
                                "3 of 6 entries taken, for memories 1 to 3, which they replace; 3 "
                                "skipped"));
        if (!load) {
            QCOMPARE(StationTable[1], StationRecord{});
            QCOMPARE(m_form->memoryButton(1)->text(), QStringLiteral("M801"));
            return;
        }
        QCOMPARE(StationTable[1], (StationRecord{QStringLiteral("Deutschlandfunk"), 153}));
        QCOMPARE(StationTable[2], (StationRecord{QStringLiteral("WINS New York; NY"), 702}));
        QCOMPARE(StationTable[3], (StationRecord{QStringLiteral("Radio Pacific"), 6000}));
        QCOMPARE(StationTable[4], (StationRecord{QStringLiteral("Kept"), 999}));
        QCOMPARE(m_form->memoryButton(3)->text(), QStringLiteral("6000"));
        QCOMPARE(m_form->memoryButton(3)->toolTip(), QStringLiteral("Radio Pacific"));
        QCOMPARE(StationTable.ListFile, QString()); // a save asks for a name
    }

    void exportTheMemories() {
        StationTable[1] = {QStringLiteral("Deutschlandfunk"), 153};
        StationTable[3] = {QStringLiteral("AFN"), 873};
        const QString file = home(QStringLiteral("bookmarks.csv"));
        ModalAnswerer answerer;
        answerer.chooseFiles({file});
        menuEntry("ExportStations")->trigger();
        QCOMPARE(answerer.dialogs(), QStringList{QStringLiteral("ExportDialog")});
        QCOMPARE(answerer.messages(),
                 QStringList{QStringLiteral("memory 2 skipped: an empty memory\n"
                                            "2 stations written to %1 as Gqrx bookmarks; 1 skipped")
                                 .arg(file)});
        const QByteArray written = readFile(file);
        QCOMPARE(written, WriteBookmarks({StationTable[1], StationTable[3]}, BookmarkFormat::Gqrx));
        QVERIFY(written.contains("      873000; AFN                      ; AM"));
    }
};

QTEST_MAIN(TestStoreStation)
#include "tst_storestation.moc"
