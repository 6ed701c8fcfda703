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
#include "link/Bus.h"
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

#include <atomic>
#include <memory>

namespace {

// A simulated port that can be pulled out and put back: while it is out,
// every line call fails and a probe finds nothing, as with an adapter that
// went away.
class PluggableBus final : public BusDriver {
  public:
    explicit PluggableBus(std::shared_ptr<std::atomic<bool>> out) : m_out(std::move(out)) {}
    bool open(const QString &) override { return !*m_out; }
    LineCall setData(bool) override { return *m_out ? LineCall::Failed : LineCall::Done; }
    LineCall setClockAndLatch(bool, bool) override {
        return *m_out ? LineCall::Failed : LineCall::Done;
    }
    QString name() const override { return QStringLiteral("pluggable bus"); }
    QString failureText() const override { return QStringLiteral("the adapter is out"); }
    bool probe() override { return !*m_out; }

  private:
    std::shared_ptr<std::atomic<bool>> m_out;
};

// What the window shows at the moment each tuning is reported out whole.
struct ShownAtEachFrame {
    QStringList edit2, display, channel, station;
};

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

    std::unique_ptr<Bus> m_bus;
    std::unique_ptr<TForm1> m_form;

    // The window over a simulated bus on the given clock, its frames played
    // by the player; the refresh is driven by hand.
    void open(std::unique_ptr<BusClock> clock) {
        TunerState = TTunerState{};
        StationTable = TStationTable{};
        KeypadEntry.clear();
        m_bus = std::make_unique<Bus>(std::make_unique<SimulatedBus>(), std::move(clock));
        m_form = std::make_unique<TForm1>(*m_bus);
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
        m_bus.reset();
        KeypadEntry.clear();
    }

    // "+1" at the c3 clock: word B, word A and the LM7001 frame at 20 ms a
    // step, more than four seconds on the real clock.
    void windowRepaintsAndTimersRunDuringALongFrame() {
        open(std::make_unique<RealClock>());
        BusyCursor busyCursor(m_bus->taps());
        BusRecorder recorder(m_bus->taps());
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
        QVERIFY(m_bus->player().busy());
        const int paintsBefore = paints.paints;
        const int ticksBefore = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                m_form->Content->update(); // as the desktop asks for a picture
                progressShown = progressShown || m_form->FrameProgress->isVisible();
                cursorBusy = cursorBusy || QGuiApplication::overrideCursor() != nullptr;
                return !m_bus->player().busy();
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
        BusRecorder recorder(m_bus->taps());

        m_form->Button9->click();
        held->waitUntilHeld();
        m_form->Button9->click();
        m_form->memoryButton(1)->click();
        m_form->calc7->click();
        QCOMPARE(m_form->Label1->text(), QStringLiteral("7")); // typing is not lost
        m_form->Timer1Timer();                                 // a tick while the bus is busy
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("955"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 500);
        QVERIFY(m_bus->player().busy());

        held->release();
        QVERIFY(m_bus->player().waitForIdle(10000));
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, (QList<int>{956, 957, 700 + 455}));
        QCOMPARE(words.lmVco, (QList<int>{956 & 0x3FF, 957 & 0x3FF, (700 + 455) & 0x3FF}));
        m_form->Timer1Timer();
        m_form->Timer1Timer();
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("1155"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 700);
    }

    // Four quick clicks while a frame goes out: the display, Edit2 and the
    // memory fields step with the frames as each goes out whole, never
    // ahead of the chip and never behind it by more than the frame in
    // flight.
    void displayStepsWithTheFrames() {
        auto clock = std::make_unique<HeldClock>(0);
        HeldClock *held = clock.get();
        open(std::move(clock));
        StationTable[3] = {QStringLiteral("Station 3"), 800};
        ShownAtEachFrame shown;
        QList<bool> busyWhenShown;
        connect(&m_bus->player(), &FramePlayer::frameFinished, this,
                [&](const FrameReport &report) {
                    if (report.whole) {
                        shown.edit2 << m_form->Edit2->text();
                        shown.display << QString::number(m_form->LEDDisplay1->value());
                        shown.channel << m_form->Edit3->text();
                        shown.station << m_form->Label43->text();
                        busyWhenShown << m_bus->player().busy();
                    }
                });

        m_form->RadioButton1->click(); // the 1 ms clock: all four fit the bound
        m_form->Timer1Timer();
        const QString channel = m_form->Edit3->text();
        const QString station = m_form->Label43->text();
        m_form->Button9->click();
        held->waitUntilHeld();
        m_form->Button9->click();
        m_form->memoryButton(3)->click();
        m_form->Button9->click();
        // The recall shows nothing of its channel before its frame is out.
        QCOMPARE(m_form->Edit3->text(), channel);
        QCOMPARE(m_form->Label43->text(), station);
        m_form->Timer1Timer();
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("955"));
        held->release();
        QVERIFY(m_bus->player().waitForIdle(10000));

        QCOMPARE(shown.edit2, (QStringList{"956", "957", "1255", "1256"}));
        QCOMPARE(shown.display, (QStringList{"501", "502", "800", "801"}));
        QCOMPARE(shown.channel, (QStringList{channel, channel, "3", "3"}));
        QCOMPARE(shown.station, (QStringList{station, station, "Station 3", "Station 3"}));
        QCOMPARE(busyWhenShown, (QList<bool>{true, true, true, true}));
        QCOMPARE(m_form->memoryButton(3)->text(), QStringLiteral("800"));
        // Once idle, the refresh follows the slider again.
        m_form->ScrollBar1->setValue(1300);
        m_form->Timer1Timer();
        m_form->Timer1Timer();
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("1300"));
    }

    // Two hundred clicks on "+1" while the first frame is held: the tunings
    // that wait never add up to more than the bound, the chip ends on the
    // last click, and the display with it.
    void manyClicksEndOnTheLastWithinTheBound() {
        auto clock = std::make_unique<HeldClock>(0);
        HeldClock *held = clock.get();
        open(std::move(clock));
        m_form->RadioButton3->click(); // the 20 ms clock: 4.4 s a tuning
        m_form->Timer1Timer();
        BusRecorder recorder(m_bus->taps());
        m_form->Button9->click();
        held->waitUntilHeld();
        const std::int64_t inFlightNs = m_bus->player().remainingNs();
        for (int i = 1; i < 200; ++i) {
            m_form->Button9->click();
            QVERIFY(m_bus->player().remainingNs() - inFlightNs <= FramePlayer::QueueBoundNs);
        }
        held->release();
        QVERIFY(m_bus->player().waitForIdle(10000));
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA.front(), 956);
        QCOMPARE(words.saaA.back(), 955 + 200);
        QVERIFY2(words.saaA.size() <= 3, qPrintable(QString::number(words.saaA.size())));
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("1155"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 1155 - 455);
    }

    // A tuning that fails while the adapter is out: the display stays on
    // what the chip holds, also through the refresh, until the tuning is
    // sent again and lands once the adapter is back.
    void failedTuningLeavesTheDisplayOnTheChip() {
        auto out = std::make_shared<std::atomic<bool>>(false);
        TunerState = TTunerState{};
        StationTable = TStationTable{};
        KeypadEntry.clear();
        m_bus = std::make_unique<Bus>(std::make_unique<PluggableBus>(out),
                                      std::make_unique<VirtualClock>());
        m_form = std::make_unique<TForm1>(*m_bus);
        m_form->Timer1->stop();
        m_form->RadioButton1->click();
        m_form->Timer1Timer();
        m_form->Timer1Timer();
        m_form->Button9->click();
        QVERIFY(m_bus->player().waitForIdle(10000));
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("956"));

        *out = true;
        m_form->Button9->click();
        QVERIFY(m_bus->player().waitForIdle(10000));
        QVERIFY(m_bus->player().holdsFailedTuning());
        for (int i = 0; i < 3; ++i) {
            m_form->Timer1Timer();
        }
        QCOMPARE(m_form->ScrollBar1->value(), 957); // the tuning that waits
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("956"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 501);

        *out = false; // the player's next probe finds the adapter back
        QTRY_VERIFY_WITH_TIMEOUT(!m_bus->player().holdsFailedTuning(), 5000);
        QVERIFY(m_bus->player().waitForIdle(10000));
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("957"));
        QCOMPARE(m_form->LEDDisplay1->text().toInt(), 502);
        QCOMPARE(m_bus->latches().vcoKHz(SynthChip::Saa1057), std::optional<std::int32_t>(957));
    }

    // The bus monitor's model draws the levels of a frame while it goes out,
    // and what the chips made of it once it has ended.
    void monitorShowsTheFrameAsItGoes() {
        auto clock = std::make_unique<HeldClock>(40);
        HeldClock *held = clock.get();
        open(std::move(clock));
        BusMonitorModel monitor;
        monitor.attach(m_bus->taps());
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
        QVERIFY(m_bus->player().waitForIdle(10000));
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
        BusRecorder recorder(m_bus->taps());
        m_form->Button9->click();
        QVERIFY(m_bus->player().waitForIdle(10000));
        const double shortest = ShortestHoldRatio(recorder.events());
        QVERIFY2(shortest >= 0.5, qPrintable(QString::number(shortest)));
        const ChipWords words = decode(recorder.events());
        QCOMPARE(words.saaA, QList<int>{956});
        QCOMPARE(words.lmVco, QList<int>{956 & 0x3FF});
    }
};

QTEST_MAIN(TestLiveFrames)
#include "tst_liveframes.moc"
