// SPDX-License-Identifier: GPL-3.0-or-later

// The bus object: what each chip holds after the frames that went out
// whole, the bound on the tunings that wait and the tunings that replace
// them, and a port change that waits for the frame in flight and opens the
// new port before any waiting frame plays on it.
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "support/HeldClock.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A port that fails every line call from the n-th on (counted from 0), and
// notes what is asked of it.
class CountingBus final : public BusDriver {
  public:
    explicit CountingBus(QString name, int failFrom = -1, QStringList *log = nullptr)
        : m_name(std::move(name)), m_failFrom(failFrom), m_log(log) {}
    bool open(const QString &) override {
        note(QStringLiteral("open"));
        m_open = true;
        return true;
    }
    LineCall setData(bool) override { return call(); }
    LineCall setClockAndLatch(bool, bool) override { return call(); }
    QString name() const override { return m_name; }

  private:
    LineCall call() {
        note(m_open ? QStringLiteral("line") : QStringLiteral("line before open"));
        return m_failFrom >= 0 && m_calls++ >= m_failFrom ? LineCall::Failed : LineCall::Done;
    }
    void note(const QString &what) {
        if (m_log) {
            const std::lock_guard lock(m_logMutex);
            const QString entry = m_name + QLatin1Char(' ') + what;
            if (m_log->isEmpty() || m_log->back() != entry) {
                m_log->append(entry);
            }
        }
    }

    QString m_name;
    int m_failFrom;
    int m_calls = 0;
    bool m_open = false;
    QStringList *m_log;
    std::mutex m_logMutex;
};

BusFrame tuningTo(std::int32_t vcoKHz) {
    TunerState.VcoKHz = vcoKHz;
    return TuningFrame(TuningSend::Tuning);
}

void designState() {
    TunerState = TTunerState{};
    TunerState.SaaSelected = 1;
    TunerState.SaaWordB = DesignWordB;
    TunerState.ClockC3 = 1; // 20 ms: 4.4 s a tuning
}

} // namespace

class TestBus : public QObject {
    Q_OBJECT

  private slots:
    void init() { designState(); }

    // What each chip holds follows the frames that went out whole, and
    // only those.
    void latchesFollowWholeFrames() {
        BusFixture fixture;
        designState();
        QVERIFY(!fixture.bus.latches().vcoKHz(SynthChip::Saa1057));
        fixture.bus.send(tuningTo(1955));
        fixture.settle();
        const ChipLatches &latches = fixture.bus.latches();
        QCOMPARE(latches.vcoKHz(SynthChip::Saa1057), std::optional<std::int32_t>(1955));
        QCOMPARE(int(latches.saaB->value), DesignWordB);
        QCOMPARE(latches.vcoKHz(SynthChip::Lm7001), std::optional<std::int32_t>(1955 & 0x3FF));

        TunerState.LmSelected = 1;
        fixture.bus.send(tuningTo(700));
        fixture.settle();
        QCOMPARE(latches.vcoKHz(SynthChip::Saa1057), std::optional<std::int32_t>(1955));
        QCOMPARE(latches.vcoKHz(SynthChip::Lm7001), std::optional<std::int32_t>(700));
    }

    void latchesKeepWhatAFailedFrameDidNotLoad() {
        // Word B and most of word A go out, then the port fails.
        Bus bus(std::make_unique<CountingBus>(QStringLiteral("port"), 100),
                std::make_unique<VirtualClock>());
        designState();
        bus.send(tuningTo(1955));
        QVERIFY(bus.waitForIdle(10000));
        QVERIFY(!bus.latches().saaA);
        QVERIFY(!bus.latches().lm);
    }

    // Two hundred tunings while one is in flight: the ones that wait never
    // add up to more than the bound, and the last one is among them.
    void waitingTuningsStayWithinTheBound() {
        auto clock = std::make_unique<HeldClock>(0);
        HeldClock *held = clock.get();
        BusFixture fixture(std::make_unique<SimulatedBus>(), std::move(clock));
        designState();
        QList<std::uint64_t> replaced;
        connect(&fixture.bus.player(), &FramePlayer::frameFinished, this,
                [&](const FrameReport &report) {
                    if (report.replacedBy != 0) {
                        replaced << report.id;
                    }
                });
        fixture.bus.send(tuningTo(956));
        held->waitUntilHeld();
        const std::int64_t inFlightNs = fixture.bus.player().remainingNs();
        for (int i = 1; i < 200; ++i) {
            fixture.bus.send(tuningTo(956 + i));
            QVERIFY(fixture.bus.player().remainingNs() - inFlightNs <= FramePlayer::QueueBoundNs);
        }
        held->release();
        fixture.settle();
        QCOMPARE(decode(fixture.recorder.events()).saaA, (QList<int>{956, 956 + 199}));
        QCOMPARE(replaced.size(), 198);
    }

    // A remote request, a scan step or "Tune at start" takes the place of
    // every tuning that waits; other frames keep their turn.
    void aReplacingTuningTakesThePlaceOfTheWaitingOnes() {
        auto clock = std::make_unique<HeldClock>(0);
        HeldClock *held = clock.get();
        BusFixture fixture(std::make_unique<SimulatedBus>(), std::move(clock));
        designState();
        TunerState.ClockC3 = 0;
        TunerState.ClockC1 = 1; // 1 ms: several tunings fit the bound
        fixture.bus.send(tuningTo(956));
        held->waitUntilHeld();
        fixture.bus.send(tuningTo(957));
        BusFrame lineButton = BuildFrame([] { OUTPORT(LinePort, DataHigh); });
        lineButton.loose = true;
        fixture.bus.send(std::move(lineButton));
        fixture.bus.send(tuningTo(958));
        fixture.bus.send(tuningTo(1500), SendPolicy::ReplaceWaiting);
        held->release();
        fixture.settle();
        QCOMPARE(decode(fixture.recorder.events()).saaA, (QList<int>{956, 1500}));
        int dataWrites = 0;
        for (const BusEvent &e : fixture.recorder.events()) {
            dataWrites += e.kind == BusEvent::Write && e.port == LinePort && e.value == DataHigh;
        }
        QVERIFY(dataWrites >= 1); // the line button's write went out
    }

    // A port chosen while tunings wait: the frame in flight ends on the old
    // port, the new one is opened, and only then do the waiting tunings
    // play, on it.
    void aPortChangeWaitsForTheFrameInFlight() {
        QStringList log;
        auto clock = std::make_unique<HeldClock>(0);
        HeldClock *held = clock.get();
        Bus bus(std::make_unique<CountingBus>(QStringLiteral("old"), -1, &log), std::move(clock));
        BusRecorder recorder(bus.taps());
        designState();
        bus.send(tuningTo(956));
        held->waitUntilHeld();
        bus.send(tuningTo(957));
        std::thread releaser([held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held->release();
        });
        bus.install(std::make_unique<CountingBus>(QStringLiteral("new"), -1, &log),
                    std::make_unique<VirtualClock>(), QStringLiteral("com1:9600,N,8,1"));
        releaser.join();
        QVERIFY(bus.waitForIdle(10000));
        QCOMPARE(log, (QStringList{"old line before open", "new open", "new line"}));
        QCOMPARE(decode(recorder.events()).saaA, (QList<int>{956, 957}));
    }
};

QTEST_MAIN(TestBus)
#include "tst_bus.moc"
