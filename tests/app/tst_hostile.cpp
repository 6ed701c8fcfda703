// SPDX-License-Identifier: GPL-3.0-or-later

// Hostile input in the window: what a careless or malicious user can type,
// paste or pick as a list file. Each case ends with the window working, every
// error shown exactly once, and memory in proportion to the input.
#include "app/Application.h"
#include "app/Form1.h"
#include "chips/ChipDecoders.h"
#include "controls/KeypadEntry.h"
#include "core/Checked.h"
#include "stations/ChannelListFile.h"
#include "stations/StationTable.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Under AddressSanitizer freed memory stays resident in its quarantine, so
// resident size says nothing about what the input costs; bounds skipped.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentSizeIsMeaningful = false;
#else
constexpr bool ResidentSizeIsMeaningful = true;
#endif

const QString NotAnInteger = QStringLiteral("' is not a valid integer value");

// Resident memory of this process, in bytes.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The text a label shows: rich text is laid out in the label's own
// document (filled when the label is painted), plain text is drawn as it
// stands.
QString shownText(QLabel *label) {
    label->grab();
    if (const auto *document = label->findChild<const QTextDocument *>()) {
        return document->toPlainText();
    }
    return label->text();
}

// What a widget's hint shows when the pointer rests on it: the tool tip Qt
// opens for that hover, read from its label.
QString shownHint(QWidget *w) {
    const QPoint at(2, 2);
    QHelpEvent hover(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &hover);
    QString shown = QStringLiteral("<no tool tip>");
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
            shown = shownText(static_cast<QLabel *>(top));
        }
    }
    QToolTip::hideText();
    return shown;
}

} // namespace

class TestHostile : public QObject, private WindowFixture {
    Q_OBJECT

  private:
    std::optional<ErrorRecorder> m_errors; // texts that reached the application's error box

    QString fixedFile() const { return m_home->filePath(QStringLiteral("radiosta.txt")); }

    // A user's click, through the application object that shows errors.
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

  private slots:
    void init() {
        m_errors.emplace();
        // The state a user meets: one refresh done.
        QVERIFY(openWindow({.shown = true, .scratchHome = true, .ticks = 1}));
    }

    void cleanup() {
        m_errors.reset();
        closeWindow();
    }

    // --- keypad ----------------------------------------------------------

    void thousandsOfDigitsThenGo_data() {
        QTest::addColumn<int>("digits");
        QTest::newRow("11 digits") << 11;
        QTest::newRow("5000 digits") << 5000;
        QTest::newRow("4000 digits") << 4000;
    }

    // One error quoting what was typed; no frame, no retuning; the entry is
    // used up, so that the next Go does not fail the same way.
    void thousandsOfDigitsThenGo() {
        QFETCH(int, digits);
        QPushButton *keys[] = {m_form->calc0, m_form->calc1, m_form->calc2, m_form->calc3,
                               m_form->calc4, m_form->calc5, m_form->calc6, m_form->calc7,
                               m_form->calc8, m_form->calc9};
        QString typed;
        for (int i = 0; i < digits; ++i) {
            const int d = 1 + i % 9; // never a leading zero, always beyond 32 bits
            click(keys[d]);
            typed += QChar(u'0' + d);
        }
        const std::int32_t vco = TunerState.VcoKHz;
        const int slider = m_form->ScrollBar1->value();
        m_bus->recorder.clear();

        click(m_form->calc_GO);

        QCOMPARE(m_errors->texts(), QStringList{QLatin1Char('\'') + typed + NotAnInteger});
        QCOMPARE(TunerState.VcoKHz, vco);
        QCOMPARE(m_form->ScrollBar1->value(), slider);
        QCOMPARE(m_bus->recorder.compact(), QString());
        QVERIFY(KeypadEntry.isEmpty());
        QCOMPARE(m_form->Label1->text(), QString());
    }

    // --- pastes ----------------------------------------------------------

    void longPasteThenTicks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        const QString digits(1 << 20, QLatin1Char('7'));
        const QString junk = QString(300000, QChar(0x00FC)) + QString(300000, QLatin1Char(','));
        for (const char *field : {"Edit4", "Edit2", "Edit9", "Listing1"}) {
            QTest::addRow("%s, a megabyte of digits", field) << field << digits;
            QTest::addRow("%s, umlauts and commas", field) << field << junk;
        }
    }

    // A paste of any size into the fields the refresh reads: no box on any
    // tick, the tuning keeps its last good numbers, the chip gets frames.
    void longPasteThenTicks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        const std::int32_t vco = TunerState.VcoKHz;
        const std::int32_t ifKHz = TunerState.IfKHz;
        const qint64 before = residentBytes();

        QGuiApplication::clipboard()->setText(text);
        if (field == QLatin1String("Listing1")) {
            m_form->Listing1->setFocus();
            m_form->Listing1->paste();
            QVERIFY(m_form->Listing1->toPlainText().size() >= text.size());
        } else {
            auto *edit = m_form->findChild<QLineEdit *>(field);
            QVERIFY(edit != nullptr);
            edit->setFocus();
            edit->selectAll();
            edit->paste();
            // A line field takes what fits its length limit.
            QCOMPARE(edit->text(), text.left(edit->maxLength()));
        }
        ModalAnswerer boxes;
        for (int tick = 0; tick < 5; ++tick) {
            m_form->Timer1Timer();
            QCoreApplication::processEvents();
        }
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(m_errors->texts(), QStringList());
        QCOMPARE(TunerState.VcoKHz, vco);
        if (field != QLatin1String("Edit4")) {
            QCOMPARE(TunerState.IfKHz, ifKHz);
        }
        QCOMPARE(m_form->Edit2->text(), QString::number(TunerState.VcoKHz));
        // The window goes on: the keypad still tunes, and the chip gets it.
        m_bus->recorder.clear();
        KeypadEntry.clear();
        for (QPushButton *key : {m_form->calc1, m_form->calc0, m_form->calc7, m_form->calc0}) {
            click(key);
        }
        click(m_form->calc_GO);
        QCOMPARE(m_errors->texts(), QStringList());
        QCOMPARE(TunerState.VcoKHz, 1070 + TunerState.IfKHz);
        // The whole tuning of the selected chip, the LM7001 frame last.
        const Lm7001Decode lm = DecodeLm7001(LineSamplesFromEvents(m_bus->recorder.events()));
        QVERIFY(!lm.words.empty());
        QCOMPARE(lm.words.back().clockCount, 24);
        QCOMPARE(int((lm.words.back().bits >> 4) & 0x3FF), TunerState.VcoKHz & 0x3FF);
        // The text is held a few times at most (field, undo, clipboard).
        QVERIFY2(!ResidentSizeIsMeaningful ||
                     residentBytes() - before < 64 * qint64(text.size()) + (32 << 20),
                 qPrintable(QString::number(residentBytes() - before)));
    }

    // --- list files ------------------------------------------------------

    void hostileListFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("button"); // Button34 shows, Button50 loads
        QTest::addColumn<QString>("error");  // the one box; "" for none
        QTest::addColumn<int>("lines");      // listing lines after a show
        const QString tooLarge = QStringLiteral(": File too large for a channel list");

        QByteArray huge;
        huge.reserve(20 << 20);
        for (int i = 0; huge.size() < (20 << 20); ++i) {
            huge += "Station " + QByteArray::number(i) + ",1008\r\n";
        }
        QTest::newRow("20 MB list, show") << huge << "Button34" << tooLarge << 0;
        QTest::newRow("20 MB list, load") << huge << "Button50" << tooLarge << 0;
        QTest::newRow("just over 16 MiB of one byte")
            << QByteArray(ChannelListReader::MaxFileBytes + 1, 'x') << "Button50" << tooLarge << 0;

        QByteArray binary(256 * 1024, '\0');
        QRandomGenerator rng(9);
        for (char &b : binary) {
            b = char(rng.bounded(256));
        }
        binary.replace('\x1A', '\x1B'); // a Ctrl-Z would end the text early
        binary.replace('\n', '\x0B');   // one line, so the table never fills
        // A line beyond 64 KiB is refused with its number.
        const QString overlong =
            QStringLiteral("radiosta.txt, line 1: Line longer than 65536 bytes");
        QTest::newRow("binary, show") << binary.left(60000) << "Button34" << QString() << 1;
        QTest::newRow("256 KiB binary line, show") << binary << "Button34" << overlong << 0;

        const QByteArray megaLine = "Name," + QByteArray(4 << 20, '5') + "\r\n";
        QTest::newRow("4 MB line, show") << megaLine << "Button34" << overlong << 0;
        QTest::newRow("4 MB line, load") << megaLine << "Button50" << overlong << 0;
        const QByteArray megaName = QByteArray(4 << 20, 'N') + ",1008\r\n";
        QTest::newRow("4 MB name, load") << megaName << "Button50" << overlong << 0;
        const QByteArray longName = QByteArray(60000, 'N') + ",1008\r\n";
        QTest::newRow("60 KB name, load") << longName << "Button50" << QString() << 0;
    }

    // Nothing is lost, nothing crashes, each error shows once, and memory
    // stays in proportion to the file, a refused file included.
    void hostileListFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, button);
        QFETCH(QString, error);
        QFETCH(int, lines);
        writeFile(fixedFile(), bytes);
        const qint64 size = bytes.size();
        bytes = QByteArray(); // only the file holds it now
        m_form->CheckBox1->setChecked(true);
        const qint64 before = residentBytes();

        ModalAnswerer boxes;
        click(m_form->findChild<QPushButton *>(button));
        QCoreApplication::processEvents();

        QCOMPARE(boxes.texts(), QStringList());
        if (error.startsWith(QLatin1Char(':'))) {
            QCOMPARE(m_errors->texts(), QStringList{QDir::toNativeSeparators(fixedFile()) + error});
        } else if (error.isEmpty()) {
            QCOMPARE(m_errors->texts(), QStringList());
        } else {
            QCOMPARE(m_errors->texts().size(), 1);
            QVERIFY(m_errors->texts().constFirst() == error); // no megabyte dump on failure
        }
        if (button == QLatin1String("Button34")) {
            QCOMPARE(m_form->Listing1->document()->blockCount(), qMax(lines, 1));
        }
        if (button == QLatin1String("Button50") && error.isEmpty()) {
            QCOMPARE(StationTable[1].FrequencyKHz, 1008);
            QCOMPARE(StationTable[1].Name, QString(StationNameMaxChars, QLatin1Char('N')));
        }
        // Bytes, lines and text of a file are held a few times over at most.
        const qint64 grown = residentBytes() - before;
        QVERIFY2(
            !ResidentSizeIsMeaningful ||
                grown < 12 * qMin(size, ChannelListReader::MaxFileBytes) + (32 << 20),
            qPrintable(QStringLiteral("%1 bytes more for a %2 byte file").arg(grown).arg(size)));
        // The window goes on: the next load of a good file works.
        m_errors->clear();
        writeFile(fixedFile(), "Good,1530\r\n");
        click(m_form->Button50);
        QCOMPARE(m_errors->texts(), QStringList());
        QCOMPARE(StationTable[1].FrequencyKHz, 1530);
    }

    void fileVanishesAfterTheDialog_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message"); // a plain box
        QTest::addColumn<QString>("error");   // the error box
        QTest::newRow("show") << "Button34" << QString() << "No such file or directory";
        QTest::newRow("load") << "Button50"
                              << "Datei existiert nicht" << QString();
    }

    void fileVanishesAfterTheDialog() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, error);
        const QString path = m_home->filePath(QStringLiteral("going.txt"));
        writeFile(path, "A,1008\r\n");
        m_form->CheckBox1->setChecked(false);

        // The file is picked in the open dialog and deleted just before the
        // dialog closes: it is gone between the user's choice and the read.
        ModalAnswerer chooser;
        chooser.chooseFiles({path});
        chooser.onFileChosen([](const QString &chosen) { QFile::remove(chosen); });
        click(m_form->findChild<QPushButton *>(button));
        QCoreApplication::processEvents();

        QCOMPARE(chooser.dialogs().size(), 1);
        QCOMPARE(chooser.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(m_errors->texts().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty()) {
            QVERIFY2(m_errors->texts().constFirst().contains(error),
                     qPrintable(m_errors->texts().constFirst()));
        }
        QCOMPARE(StationTable[1].FrequencyKHz, 0);
    }

    // --- markup in list files ----------------------------------------------

    void markupInStationNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("bold and a local image")
            << QStringLiteral("<b>Radio</b> <img src=/etc/passwd>");
        QTest::newRow("entity and two blanks") << QStringLiteral("Tom &amp; Jerry  <i>AM</i>");
        QTest::newRow("a rule alone") << QStringLiteral("<hr>");
    }

    // A station name from a file is text: the station label and the memory
    // button's hint show it character for character, whether the hint was
    // set by "Program Channels" or by the button's own click.
    void markupInStationNames() {
        QFETCH(QString, name);
        writeFile(fixedFile(), (name + QStringLiteral(",702\r\n")).toUtf8());
        m_form->CheckBox1->setChecked(true);
        click(m_form->Button50);
        QCOMPARE(m_errors->texts(), QStringList());
        click(m_form->Button75);
        QCOMPARE(shownHint(m_form->Button38), name);
        click(m_form->Button38);
        m_bus->settle(); // the station shows once its tuning is out
        QCOMPARE(shownText(m_form->Label43), name);
        QCOMPARE(shownHint(m_form->Button38), name);
    }

    // The error box quotes the text that failed as it stands in the file.
    void markupInAFrequencyIsQuotedInTheErrorBox() {
        ErrorSinkGuard realBox(&Application::showErrorBox);
        writeFile(fixedFile(), "A,<b>702</b>\r\n");
        m_form->CheckBox1->setChecked(true);
        QStringList shown;
        ModalAnswerer boxes;
        boxes.onMessageBox([&](QMessageBox *box) {
            shown << shownText(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")));
        });
        click(m_form->Button50);
        QCOMPARE(shown, QStringList{QStringLiteral(
                            "radiosta.txt, line 1: '<b>702</b>' is not a valid integer value")});
    }

    // --- found by fuzzing ---------------------------------------------------

    // A NUL in a number's text: the error box must still quote it whole.
    void nulInNumberTextQuotedWhole() {
        const QString text = QStringLiteral("12") + QChar(0) + QStringLiteral("34");
        QString shown;
        try {
            StrToInt(text);
        } catch (const HandlerError &e) {
            shown = e.text();
        }
        QCOMPARE(shown, QLatin1Char('\'') + text + NotAnInteger);
    }

    // A Windows-1252 file whose last byte is a UTF-8 lead byte ("Ä" is C4)
    // must keep that character when read.
    void lastByteOfWindowsFileKept() {
        writeFile(fixedFile(), "Radio,1008\r\nK\xC4");
        ChannelListReader reader(fixedFile());
        QCOMPARE(reader.readLine(), QStringLiteral("Radio,1008"));
        const QString last = reader.readLine();
        QCOMPARE(last, QStringLiteral("K\u00C4"));
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestHostile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile.moc"
