// SPDX-License-Identifier: GPL-3.0-or-later

// Everyone who watches the bus sees the same frame at once: the monitor
// window, a trace file, the busy cursor and a test's recorder, all listening
// while one SendTuning goes out, each showing the whole frame in its own way.

#include "app/BusMonitorWindow.h"
#include "app/BusyCursor.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "monitor/VcdTrace.h"
#include "support/ChipWords.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Line levels as "DATA CLB DLEN" digits, e.g. "011".
QString levelText(bool data, bool clb, bool dlen) {
    return QStringLiteral("%1%2%3").arg(int(data)).arg(int(clb)).arg(int(dlen));
}

// "us:levels" where the levels changed, each time with the levels it ends
// with (several writes may share one time), from the levels at time 0 on.
QStringList changesByTime(const QMap<std::int64_t, QString> &levelsAt) {
    QStringList out;
    QString last;
    for (auto it = levelsAt.begin(); it != levelsAt.end(); ++it) {
        if (it.value() != last) {
            out << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
            last = it.value();
        }
    }
    return out;
}

// The changes a Value Change Dump holds, read as a logic-analyser tool would.
QStringList vcdChanges(const QByteArray &text) {
    QMap<std::int64_t, QString> levelsAt;
    std::int64_t t = 0;
    bool data = false, clb = false, dlen = false;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('#')) {
            t = line.mid(1).toLongLong();
        } else if (line.size() == 2 && (line[0] == '0' || line[0] == '1')) {
            const bool high = line[0] == '1';
            (line[1] == 'd' ? data : line[1] == 'c' ? clb : dlen) = high;
        } else {
            continue;
        }
        levelsAt[t] = levelText(data, clb, dlen);
    }
    return changesByTime(levelsAt);
}

// The same from the operations, with times in microseconds from startNs.
QStringList eventChanges(const std::vector<BusEvent> &events, std::int64_t startNs) {
    QMap<std::int64_t, QString> levelsAt;
    levelsAt[0] = levelText(false, false, false);
    for (const LineSample &s : LineSamplesFromEvents(events)) {
        levelsAt[(s.tNs - startNs + 500) / 1000] = levelText(s.data, s.clb, s.dlen);
    }
    return changesByTime(levelsAt);
}

QString compactOf(const std::vector<BusEvent> &events) {
    QStringList parts;
    for (const BusEvent &e : events) {
        parts << (e.kind == BusEvent::Write ? QStringLiteral("%1:%2").arg(e.port).arg(e.value)
                                            : QStringLiteral("w%1").arg(e.ms));
    }
    return parts.join(QLatin1Char(' '));
}

int cursorShape() {
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

} // namespace

class TestBusListeners : public QObject {
    Q_OBJECT

  private slots:
    void init() { TunerState = TTunerState{}; }

    void monitorTraceCursorAndRecorderSeeTheSameFrame() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frame.vcd"));
        Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
        BusMonitorWindow monitor(bus.taps());
        monitor.show();
        VcdTrace trace;
        QString error;
        QVERIFY2(trace.open(bus.taps(), path, LineLevels{}, &error), qPrintable(error));
        BusyCursor busyCursor(bus.taps());
        // Joins after the busy cursor, so that at each wait it finds the
        // cursor as the busy cursor has just set it.
        QList<int> cursorAtWaits;
        BusRecorder recorder(bus.taps(), [&](const BusEvent &e) {
            if (e.kind == BusEvent::Wait) {
                cursorAtWaits << cursorShape();
            }
        });

        TunerState.IfKHz = 455;
        TunerState.SaaSelected = 1;
        TunerState.SaaWordB = 33232;
        TunerState.FrameParams = SaaFrameParams;
        TunerState.ClockC1 = 1;
        TunerState.VcoKHz = 1955;
        QCOMPARE(cursorShape(), -1);
        bus.send(BuildFrame([] { SendTuning(); }));
        // The player plays it on its own thread; the listeners hear it here.
        QTRY_COMPARE(monitor.model().transmissionCount(), 1);
        QVERIFY(bus.waitForIdle(10000));

        // The recorder: the whole frame, words B and A and the LM7001 tail.
        const std::vector<BusEvent> &events = recorder.events();
        const ChipWords words = decode(events);
        QCOMPARE(words.saaB, QList<int>{33232});
        QCOMPARE(words.saaA, QList<int>{1955});
        QCOMPARE(words.lmClocks24, 1);
        QVERIFY(recorder.compact().startsWith(QStringLiteral("764:0 763:0 w1 764:2 ")));

        // The monitor: the same operations, and the words decoded in its window.
        QCOMPARE(compactOf(monitor.model().events()), recorder.compact());
        const QString report = monitor.report()->toPlainText();
        QVERIFY2(report.contains(QStringLiteral("SAA1057 word B 33232 (1000000111010000)")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("SAA1057 word A 1955: divider N = 1955")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("  24 clock pulses")), qPrintable(report));

        // The trace: every change of the lines at its time.
        QFile vcd(path);
        QVERIFY(vcd.open(QIODevice::ReadOnly));
        const QStringList traced = vcdChanges(vcd.readAll());
        QVERIFY(traced.size() > 100);
        // Its time 0 lies just before the first operation.
        QCOMPARE(traced, eventChanges(events, events.front().tNs - 1000));

        // The cursor: busy at every wait of the frame, back once it is over.
        int waits = 0;
        for (const BusEvent &e : events) {
            waits += e.kind == BusEvent::Wait;
        }
        QCOMPARE(cursorAtWaits, QList<int>(waits, int(Qt::WaitCursor)));
        QCOMPARE(cursorShape(), -1);
    }
};

QTEST_MAIN(TestBusListeners)
#include "tst_buslisteners.moc"
