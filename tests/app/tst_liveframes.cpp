// SPDX-License-Identifier: GPL-3.0-or-later

// The window while its frames go out on the frame player's thread: it
// repaints and its timers run, what the user clicks meanwhile goes out
// after the frame, whole, the display never runs ahead of what has been
// sent, and no level is held for less than half its nominal time after the
// scheduler let the player wait.
#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/widgets/LEDDisplay.h"
#include "bus/FramePlayer.h"
#include "bus/SimulatedBus.h"
#include "controls/KeypadEntry.h"
#include "monitor/BusMonitorModel.h"
#include "stations/StationTable.h"
#include "support/ChipWords.h"
#include "support/HeldClock.h"
#include "support/StallClock.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class TestLiveFrames : public QObject {
    Q_OBJECT

    std::unique_ptr<FramePlayer> m_player;
    std::unique_ptr<TForm1> m_form;

    // The window over a simulated bus on the given clock, its frames played
    // by the player; the refresh is driven by hand.
    void open(std::unique_ptr<BusClock> clock) {
        TunerState = TTunerState{};
        StationTable = TStationTable{};
        KeypadEntry.clear();
        InstallBus(std::make_unique<SimulatedBus>(), std::move(clock));
        m_player = std::make_unique<FramePlayer>();
        m_form = std::make_unique<TForm1>();
        m_form->Timer1->stop();
        m_form->resize(1024, 768);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->Timer1Timer();
        m_form->Timer1Timer();
    }

  private slots:
    void cleanup() {
        m_form.reset();
        m_player.reset();
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        KeypadEntry.clear();
    }

    // "+1" at the c3 clock: word B, word A and the LM7001 frame at 20 ms a
    // step, more than four seconds on the real clock.
    void windowRepaintsAndTimersRunDuringALongFrame() {
        open(std::make_unique<RealClock>());
        BusyCursor busyCursor(m_bus->bus.taps());
        BusRecorder recorder;
        m_form->RadioButton3->click();
        m_form->Timer1Timer();
        PaintCounter paints(m_form->Content);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        bool progressShown = false;
        bool cursorBusy = false;

        m_form->Button9->click();
        QVERIFY(m_player->busy());
        const int paintsBefore = paints.paints;
        const int ticksBefore = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                m_form->Content->update(); // as the desktop asks for a picture
                progressShown = progressShown || m_form->FrameProgress->isVisible();
                cursorBusy = cursorBusy || QGuiApplication::overrideCursor() != nullptr;
                return !m_player->busy();
            }(),
            20000);
        // Repainted and ticked all along: a window that waited for its frame
        // would have done neither.
        QVERIFY2(paints.paints - paintsBefore > 20, qPrintable(QString::number(paints.paints)));
        QVERIFY2(ticks - ticksBefore > 20, qPrintable(QString::number(ticks)));
        QVERIFY(progressShown);
        QVERIFY(cursorBusy);
        QVERIFY(m_form->FrameProgress->isHidden());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, QList<int>{956});
        QCOMPARE(words.lmVco, QList<int>{956 & 0x3FF});
    }

    // The frame stops at its first wait until the test lets it go on.
    // Meanwhile a "+1" and a memory button are clicked and a digit typed:
    // each click's tuning goes out after the frame before it, whole, and the
    // display shows a new frequency only once the bus is idle.
    void clicksDuringAFrameGoOutAfterItWhole() {
        auto clock = std::make_unique<HeldClock>(0);
        HeldClock *held = clock.get();
        open(std::move(clock));
        StationTable[1] = {QStringLiteral("Station 1"), 700};
        BusRecorder recorder;

        m_form->Button9->click();
        held->waitUntilHeld();
        m_form->Button9->click();
        m_form->memoryButton(1)->click();
        m_form->calc7->click();
        QCOMPARE(m_form->Label1->text(), QStringLiteral("7")); // typing is not lost
        m_form->Timer1Timer();                                  // a tick while the bus is busy
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("955"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 500);
        QVERIFY(m_player->busy());

        held->release();
        QVERIFY(m_player->waitForIdle(10000));
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, (QList<int>{956, 957, 700 + 455}));
        QCOMPARE(words.lmVco, (QList<int>{956 & 0x3FF, 957 & 0x3FF, (700 + 455) & 0x3FF}));
        m_form->Timer1Timer();
        m_form->Timer1Timer();
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("1155"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 700);
    }

    // The bus monitor's model draws the levels of a frame while it goes out,
    // and what the chips made of it once it has ended.
    void monitorShowsTheFrameAsItGoes() {
        auto clock = std::make_unique<HeldClock>(40);
        HeldClock *held = clock.get();
        open(std::move(clock));
        BusMonitorModel monitor;
        monitor.attach();
        int pictures = 0;
        monitor.changed = [&] { ++pictures; };

        m_form->Button9->click();
        held->waitUntilHeld();
        QTRY_VERIFY(monitor.live());
        QVERIFY(pictures > 0);
        QVERIFY(monitor.samples().size() > 10);
        QVERIFY2(monitor.summary().startsWith(QStringLiteral("Sending transmission 1: ")),
                 qPrintable(monitor.summary()));
        QVERIFY(monitor.decoded().isEmpty());

        held->release();
        QVERIFY(m_player->waitForIdle(10000));
        QVERIFY(!monitor.live());
        QVERIFY2(monitor.summary().startsWith(QStringLiteral("Transmission 1: ")),
                 qPrintable(monitor.summary()));
        QVERIFY(monitor.decoded().join(QLatin1Char('\n')).contains(QStringLiteral("N = 956")));
        monitor.detach();
    }

    // The scheduler lets the player wait 30 ms at one wait of a tuning, at
    // each clock: later waits catch up, but none below half its length, so
    // no level is held shorter than half the waits between its changes.
    void holdsStayAtHalfTheirLengthAfterAStall_data() {
        QTest::addColumn<int>("clockButton"); // 0: none checked
        QTest::addColumn<int>("stallAt");
        for (int button : {0, 1, 3}) {
            for (int stallAt : {3, 60, 120, 200}) {
                QTest::addRow("clock %d, stall at wait %d", button, stallAt) << button << stallAt;
            }
        }
    }

    void holdsStayAtHalfTheirLengthAfterAStall() {
        QFETCH(int, clockButton);
        QFETCH(int, stallAt);
        open(std::make_unique<StallClock>(stallAt, std::int64_t(30) * 1000000));
        QRadioButton *buttons[] = {nullptr, m_form->RadioButton1, m_form->RadioButton2,
                                   m_form->RadioButton3};
        if (buttons[clockButton]) {
            buttons[clockButton]->click();
            m_form->Timer1Timer();
        }
        BusRecorder recorder;
        m_form->Button9->click();
        QVERIFY(m_player->waitForIdle(10000));
        const double shortest = ShortestHoldRatio(recorder.events());
        QVERIFY2(shortest >= 0.5, qPrintable(QString::number(shortest)));
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, QList<int>{956});
        QCOMPARE(words.lmVco, QList<int>{956 & 0x3FF});
    }
};

QTEST_MAIN(TestLiveFrames)
#include "tst_liveframes.moc"
