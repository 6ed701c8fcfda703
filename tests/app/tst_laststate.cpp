// SPDX-License-Identifier: GPL-3.0-or-later

// The window comes back as it was left: two starts of the program in one
// home, the first changing the tuning, the chip, its options and the
// stations, the second showing them from its first ticks on without sending
// anything, unless "Tune at start" is on. --fresh starts in the design state
// and leaves the remembered one alone; a damaged state file is reported and
// the values it spoils take their design values.
#include "app/Form1.h"
#include "app/RememberedWindow.h"
#include "app/Scanner.h"
#include "app/Startup.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/ScrewPanel.h"
#include "bus/FramePlayer.h"
#include "bus/SimulatedBus.h"
#include "stations/RememberedState.h"
#include "stations/StationTable.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "tuner/TunerState.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

QAction *tuneAtStart(TForm1 &form) {
    return form.findChild<QAction *>(QStringLiteral("TuneAtStart"));
}

// What the controls hold, one "name=value" each, for comparing two starts.
QStringList controls(TForm1 &form) {
    QStringList out;
    for (QScrollBar *bar :
         {form.ScrollBar1, form.ScrollBar2, form.ScrollBar3, form.ScrollBar4, form.ScrollBar5,
          form.ScrollBar6, form.ScrollBar7, form.ScrollBar8, form.ScrollBar9, form.ScrollBar10}) {
        out << bar->objectName() + u'=' + QString::number(bar->value());
    }
    for (QAbstractButton *box :
         std::initializer_list<QAbstractButton *>{form.SB2, form.SLA, form.BRM, form.RadioButton1,
                                                  form.RadioButton2, form.RadioButton3}) {
        out << box->objectName() +
                   (box->isChecked() ? QStringLiteral("=on") : QStringLiteral("=off"));
    }
    out << QStringLiteral("Edit4=") + form.Edit4->text();
    out << QStringLiteral("TuneAtStart=") + (tuneAtStart(form)->isChecked() ? u'1' : u'0');
    out << QStringLiteral("ScanDwell=%1").arg(form.scanner().dwellMs());
    out << QStringLiteral("ScanResume=%1").arg(int(form.scanner().resume()));
    for (int k = 1; k <= MemoryChannelCount; ++k) {
        out << QStringLiteral("M%1=%2|%3")
                   .arg(k)
                   .arg(form.memoryButton(k)->text(), form.memoryButton(k)->toolTip());
    }
    return out;
}

} // namespace

class TestLastState : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home; // HOME and the configuration folder
    QByteArray m_savedHome;

    QString settingsPath() const {
        return m_home->filePath(QStringLiteral(".config/plltuner/plltuner.conf"));
    }

    std::unique_ptr<Program> start(const QStringList &options = {}) {
        int exitStatus = -1;
        std::unique_ptr<Program> program = StartProgram(
            QStringList{QStringLiteral("plltuner"), QStringLiteral("--simulate")} + options,
            &exitStatus);
        if (program) {
            program->form->Timer1->stop(); // the test drives the ticks
        }
        return program;
    }

    // Ends the program as "OFF" does: the state is saved on the way out.
    static void end(std::unique_ptr<Program> &program) {
        QVERIFY(QTest::qWaitFor([&] { return !program->bus->player().busy(); }));
        program.reset();
    }

    void closeNotices() {
        if (QWidget *notice = StateNotice()) {
            notice->close();
        }
        QCoreApplication::processEvents();
    }

  private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_savedHome = qgetenv("HOME");
        qputenv("HOME", m_home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral(".config")).toLocal8Bit());
        StationTable = TStationTable{};
        TunerState = TTunerState{};
    }

    void cleanup() {
        closeNotices();
        qputenv("HOME", m_savedHome);
        m_home.reset();
    }

    void firstStartIsTheDesignState() {
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        Bus designBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        TForm1 design(designBus); // as every window opens
        design.Timer1->stop();
        QCOMPARE(controls(*program->form), controls(design));
        CaptureWindowState(*program->form);
        QCOMPARE(RememberedState, TRememberedState{});
        QCOMPARE(StateNotice(), nullptr);
    }

    void twoRunsInOneHomeKeepTheState() {
        const QString list = m_home->filePath(QStringLiteral("radiosta.txt"));
        writeFile(list, "Deutschlandfunk,153\r\nAFN,873\r\nRadio Bremen,936\r\n");
        QStringList left;
        {
            std::unique_ptr<Program> program = start();
            QVERIFY(program);
            TForm1 &form = *program->form;
            form.ScrollBar1->setValue(1555);
            form.Edit4->setText(QStringLiteral("450"));
            form.ScrollBar10->setValue(2);
            form.RadioButton2->setChecked(true);
            form.ScrollBar8->setValue(4);
            form.ScrollBar4->setValue(3);
            form.ScrollBar5->setValue(2);
            form.ScrollBar7->setValue(2);
            form.ScrollBar6->setValue(2);
            form.SB2->setChecked(false);
            form.ScrollBar2->setValue(5);
            form.ScrollBar3->setValue(10);
            form.ScrollBar9->setValue(2);
            // The scan's dwell and resume, chosen in its menu.
            for (const auto &[menu, entry] :
                 {std::pair{"ScanDwell", "2 s"}, std::pair{"ScanResume", "10 s"}}) {
                for (QAction *a : form.findChild<QMenu *>(QLatin1String(menu))->actions()) {
                    if (a->text() == QLatin1String(entry)) {
                        a->trigger();
                    }
                }
            }
            QCOMPARE(form.scanner().dwellMs(), 2000);
            // The list loaded and put on the buttons, the third button
            // recalled, as a user does it.
            form.CheckBox1->setChecked(true);
            QTest::mouseClick(form.Button50, Qt::LeftButton);
            QTest::mouseClick(form.Button75, Qt::LeftButton);
            StationTable[2] = {QStringLiteral("AFN Berlin"), 873}; // loaded, not yet programmed
            left = controls(form);
            end(program);
        }
        StationTable = TStationTable{};
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        BusRecorder recorder(program->bus->taps());
        TForm1 &form = *program->form;
        QCOMPARE(controls(form), left);
        QCOMPARE(StationTable[1], (StationRecord{QStringLiteral("Deutschlandfunk"), 153}));
        QCOMPARE(StationTable[2], (StationRecord{QStringLiteral("AFN Berlin"), 873}));
        QCOMPARE(StationTable[3], (StationRecord{QStringLiteral("Radio Bremen"), 936}));
        QCOMPARE(StationTable.ListFile, list);
        QCOMPARE(form.memoryButton(2)->text(), QStringLiteral("873"));
        QCOMPARE(form.memoryButton(2)->toolTip(), QStringLiteral("AFN"));
        QCOMPARE(StateNotice(), nullptr);

        // From the first ticks on the window shows what it was left with.
        form.Timer1Timer();
        form.Timer1Timer();
        QCOMPARE(form.Edit2->text(), QStringLiteral("1555"));
        QCOMPARE(form.LEDDisplay1->value(), 1105.0);
        QVERIFY(form.LM7001->isChecked());
        QVERIFY(form.ScrewPanel9->isVisible());
        QCOMPARE(TunerState.IfKHz, 450);
        // Nothing was sent.
        QVERIFY(!program->bus->player().busy());
        QCoreApplication::processEvents();
        const ChipWords words = decode(recorder.events());
        QVERIFY(words.saaA.isEmpty() && words.saaB.isEmpty() && words.lmVco.isEmpty());
    }

    // "Tune at start": one tuning, the remembered VCO, once the port is open.
    void tuneAtStart_data() {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void tuneAtStart() {
        QFETCH(bool, on);
        {
            std::unique_ptr<Program> program = start();
            QVERIFY(program);
            program->form->ScrollBar1->setValue(1157);
            QAction *tune = ::tuneAtStart(*program->form);
            QCOMPARE(tune->text(), QStringLiteral("Tune at start"));
            QVERIFY(tune->isCheckable());
            QVERIFY(!tune->isChecked()); // off by default
            tune->setChecked(on);
            end(program);
        }
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        BusRecorder recorder(program->bus->taps());
        QCOMPARE(::tuneAtStart(*program->form)->isChecked(), on);
        QVERIFY(QTest::qWaitFor([&] { return !program->bus->player().busy(); }));
        QCoreApplication::processEvents();
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, on ? QList<int>{1157} : QList<int>{});
        QCOMPARE(words.saaB, on ? QList<int>{DesignWordB} : QList<int>{});
        QCOMPARE(words.lmClocks24, on ? 1 : 0);
        QCOMPARE(program->form->ScrollBar1->value(), 1157);
    }

    void freshIgnoresTheRememberedState() {
        {
            std::unique_ptr<Program> program = start();
            program->form->ScrollBar1->setValue(2000);
            program->form->ScrollBar10->setValue(2);
            end(program);
        }
        const QByteArray remembered = readFile(settingsPath());
        QVERIFY(remembered.contains("vcoKHz=2000"));
        std::unique_ptr<Program> program = start({QStringLiteral("--fresh")});
        QVERIFY(program);
        Bus designBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        TForm1 design(designBus);
        design.Timer1->stop();
        QCOMPARE(controls(*program->form), controls(design));
        program->form->ScrollBar1->setValue(3000);
        end(program);
        QCOMPARE(readFile(settingsPath()), remembered);
    }

    // A change reaches the file while the program runs, not only at its end.
    void aChangeIsSavedWhileTheProgramRuns() {
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        program->form->ScrollBar6->setValue(2);
        // The wait is only a bound for a busy machine: the save comes about
        // two looks after the change.
        QTRY_VERIFY_WITH_TIMEOUT(ReadRememberedState().state.saaRange == 2,
                                 StateKeeper::MaxPendingMs * 2);
    }

    void aDamagedStateFile() {
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        writeFile(settingsPath(), "[window]\nversion=1\nvcoKHz=1555\nsaaChargePump=9\n"
                                  "ifKHz=abc\nchip=2\n");
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        TForm1 &form = *program->form;
        QCOMPARE(form.ScrollBar1->value(), 1555);
        QCOMPARE(form.ScrollBar10->value(), 2);
        QCOMPARE(form.ScrollBar4->value(), 1);
        QCOMPARE(form.Edit4->text(), QStringLiteral("455"));
        auto *notice = qobject_cast<QMessageBox *>(StateNotice());
        QVERIFY(notice);
        QCOMPARE(notice->parentWidget(), &form);
        QVERIFY(!notice->isModal());
        QCOMPARE(notice->text(),
                 QStringLiteral("window/saaChargePump is '9', not a whole number from 1 to 5: the "
                                "design value 1 is used.\n\n"
                                "window/ifKHz is 'abc', not a whole number: the design value 455 "
                                "is used."));
    }

    // The list file is only where the table came from: when it is gone, the
    // table and the buttons still come back, and a save asks for a name.
    void aListFileThatIsGone() {
        TRememberedState left;
        left.records[0] = {QStringLiteral("Deutschlandfunk"), 153};
        left.buttons[0] =
            MemoryButtonFace{QStringLiteral("153"), QStringLiteral("Deutschlandfunk")};
        left.listFile = m_home->filePath(QStringLiteral("gone.txt"));
        QCOMPARE(SaveRememberedState(left), QString());
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        QCOMPARE(StationTable[1], left.records[0]);
        QCOMPARE(StationTable.ListFile, QString());
        QCOMPARE(program->form->memoryButton(1)->text(), QStringLiteral("153"));
        QCOMPARE(program->form->memoryButton(1)->toolTip(), QStringLiteral("Deutschlandfunk"));
        QCOMPARE(program->form->Edit9->text(), QStringLiteral("Frequenzlisten_Name"));
        QCOMPARE(StateNotice(), nullptr);
    }

    // The file name field names the list in use after a restart, as it did
    // when the list was loaded: the fixed file as "c:\radiosta.txt", any
    // other by its full name.
    void theListFieldNamesTheListAfterARestart_data() {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("the fixed file") << true;
        QTest::newRow("a file chosen") << false;
    }

    void theListFieldNamesTheListAfterARestart() {
        QFETCH(bool, fixed);
        const QString list = m_home->filePath(fixed ? QStringLiteral("radiosta.txt")
                                                    : QStringLiteral("Mittelwelle.txt"));
        writeFile(list, "Deutschlandfunk,153\r\n");
        const QString shown = fixed ? QStringLiteral("c:\\radiosta.txt") : list;
        {
            std::unique_ptr<Program> program = start();
            QVERIFY(program);
            program->form->CheckBox1->setChecked(fixed);
            ModalAnswerer answerer;
            answerer.chooseFiles({list});
            QTest::mouseClick(program->form->Button50, Qt::LeftButton);
            QCOMPARE(program->form->Edit9->text(), shown);
            end(program);
        }
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        QCOMPARE(StationTable.ListFile, list);
        QCOMPARE(program->form->Edit9->text(), shown);
    }

    // Every remembered selector holds the range of its control: its ends
    // come back, and a value beyond them is not one the window can show.
    void rangesAreTheControls() {
        BusFixture bus;
        for (const RememberedInt &field : RememberedInts()) {
            for (const std::int32_t value : {field.min, field.max}) {
                TForm1 form(bus.bus);
                form.Timer1->stop();
                RememberedState = TRememberedState{};
                RememberedState.*field.member = value;
                ApplyWindowState(form);
                RememberedState = TRememberedState{};
                CaptureWindowState(form);
                QVERIFY2(RememberedState.*field.member == value, field.key);
            }
            TForm1 form(bus.bus);
            form.Timer1->stop();
            RememberedState.*field.member = field.max + 1;
            ApplyWindowState(form);
            CaptureWindowState(form);
            QVERIFY2(RememberedState.*field.member != field.max + 1, field.key);
        }
    }

    // Last of all: the event loop this runs leaves the application's end
    // requested, which would cut short the modal dialogs of a later test.
    // "OFF" after three quick clicks: the tunings that wait go out first,
    // in order, then the program ends, and the next start shows the last.
    // A second "OFF" ends it after the frame in flight: the state remembered
    // is then what the chip holds, not what the clicks asked for.
    void offSendsTheWaitingTuningsFirst_data() {
        QTest::addColumn<int>("offClicks");
        QTest::addColumn<QList<int>>("sent");
        QTest::newRow("one OFF: all three") << 1 << QList<int>{956, 957, 958};
        QTest::newRow("two OFFs: the frame in flight") << 2 << QList<int>{956};
    }

    void offSendsTheWaitingTuningsFirst() {
        QFETCH(int, offClicks);
        QFETCH(QList<int>, sent);
        {
            std::unique_ptr<Program> program = start();
            QVERIFY(program);
            TForm1 &form = *program->form;
            form.RadioButton2->click(); // the 5 ms clock: a second a tuning
            form.Timer1Timer();
            form.Timer1Timer();
            std::optional<BusRecorder> recorder(std::in_place, program->bus->taps());
            for (int i = 0; i < 3; ++i) {
                form.Button9->click();
            }
            QTimer::singleShot(0, &form, [&form, offClicks] {
                for (int i = 0; i < offClicks; ++i) {
                    form.OvalButton1->click();
                }
            });
            QTimer watchdog; // gone with this scope: no later test meets it
            watchdog.setSingleShot(true);
            connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
            watchdog.start(30000);
            QCOMPARE(QApplication::exec(), 0);
            // As the program ends after its event loop: the frame in flight
            // goes out whole, what waits behind it does not.
            program->bus->player().finish();
            QVERIFY(program->bus->waitForIdle(10000));
            QCOMPARE(decode(recorder->events()).saaA, sent);
            recorder.reset();
            program.reset();
        }
        std::unique_ptr<Program> program = start();
        QVERIFY(program);
        program->form->Timer1Timer();
        program->form->Timer1Timer();
        QCOMPARE(program->form->Edit2->text(), QString::number(sent.back()));
    }
};

QTEST_MAIN(TestLastState)
#include "tst_laststate.moc"
