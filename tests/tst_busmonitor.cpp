// The bus monitor as a user reads it: which operations make up one
// transmission, the levels over time with their waits, what the chips
// decoded, the warnings, and the window's diagram and zoom.

#include "app/BusMonitor.h"
#include "support/BusFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QtTest>

namespace {

// Line levels as "DATA CLB DLEN" digits, e.g. "011".
QString levels(const LineLevels &l) {
    return QStringLiteral("%1%2%3").arg(int(l.data)).arg(int(l.clb)).arg(int(l.dlen));
}

// "t_ms:levels" for every sample, relative to the transmission's start.
QStringList timeline(const BusMonitorModel &m) {
    QStringList out;
    for (const auto &s : m.samples()) {
        out << QStringLiteral("%1:%2").arg(double(s.tNs - m.startNs()) / 1e6).arg(levels(s.levels));
    }
    return out;
}

} // namespace

class TestBusMonitor : public QObject {
    Q_OBJECT

private slots:
    void oneHandlerIsOneTransmission();
    void levelsCarryOverBetweenTransmissions();
    void listenersShareTheTap();
    void windowShowsTheLastTransmission();
    void zoomChangesTheScale();
};

void TestBusMonitor::oneHandlerIsOneTransmission() {
    BusFixture bus;
    BusMonitorModel model;
    model.attach();
    int changes = 0;
    model.changed = [&] { ++changes; };

    // Two pieces sent by one handler, without the event loop in between.
    OUTPORT(ModemPort, 2);
    DELAY(5);
    OUTPORT(ModemPort, 3);
    OUTPORT(LinePort, 64);
    DELAY(1);
    OUTPORT(ModemPort, 0);
    DELAY(20);
    OUTPORT(ModemPort, 1);
    QCOMPARE(changes, 0); // nothing is looked at while the handler runs
    QTRY_COMPARE(changes, 1);

    QCOMPARE(model.transmissionCount(), 1);
    QCOMPARE(model.events().size(), std::size_t(8));
    QCOMPARE(timeline(model), (QStringList{"0:000", "0:001", "5:011", "5:111", "6:100", "26:110"}));
    QCOMPARE(model.endNs() - model.startNs(), std::int64_t(26) * 1000000);
    QCOMPARE(model.droppedEvents(), 0);

    // The next handler's operations are the next transmission.
    DELAY(2);
    OUTPORT(ModemPort, 0);
    QTRY_COMPARE(changes, 2);
    QCOMPARE(model.transmissionCount(), 2);
    QCOMPARE(timeline(model), (QStringList{"0:110", "2:100"}));
}

void TestBusMonitor::levelsCarryOverBetweenTransmissions() {
    BusFixture bus;
    BusMonitorModel model;
    model.attach();
    OUTPORT(LinePort, 64);
    OUTPORT(ModemPort, 3);
    BusTaps::endTransmissionNow();
    OUTPORT(ModemPort, 2); // only CLB falls: DATA and DLEN stay up
    DELAY(1);
    BusTaps::endTransmissionNow();
    QCOMPARE(timeline(model), (QStringList{"0:111", "0:101"}));
    QCOMPARE(model.endNs() - model.startNs(), std::int64_t(1000000));
}

void TestBusMonitor::listenersShareTheTap() {
    BusFixture bus;
    BusMonitorModel a, b;
    a.attach();
    b.attach();
    QCOMPARE(BusTaps::listenerCount(), 2);
    OUTPORT(ModemPort, 2);
    DELAY(3);
    b.detach();
    OUTPORT(ModemPort, 0);
    BusTaps::endTransmissionNow();
    QCOMPARE(a.events().size(), std::size_t(3));
    QCOMPARE(b.transmissionCount(), 0); // left before the end: told nothing
    a.detach();
    QCOMPARE(BusTaps::listenerCount(), 0);
}

void TestBusMonitor::windowShowsTheLastTransmission() {
    BusFixture bus;
    BusMonitorWindow window;
    window.show();
    QCOMPARE(window.summary()->text(), QStringLiteral("Nothing sent yet."));
    OUTPORT(ModemPort, 2);
    DELAY(20);
    OUTPORT(ModemPort, 0);
    DELAY(20);
    QTRY_COMPARE(window.summary()->text(), QStringLiteral("Transmission 1: 4 bus operations, 40 ms"));
    // Time to scale: 40 ms at the diagram's scale, plus the name column.
    const int before = window.diagram()->width();
    QVERIFY2(before >= int(40 * window.diagram()->pixelsPerMs()), qPrintable(QString::number(before)));
}

void TestBusMonitor::zoomChangesTheScale() {
    BusFixture bus;
    BusMonitorWindow window;
    window.show();
    for (int i = 0; i < 100; ++i) {
        OUTPORT(ModemPort, i % 4);
        DELAY(1);
    }
    BusTaps::endTransmissionNow();
    const double scale = window.diagram()->pixelsPerMs();
    const int width = window.diagram()->width();
    window.zoom(1);
    QVERIFY(window.diagram()->pixelsPerMs() > scale);
    QVERIFY(window.diagram()->width() > width);
    // Ctrl+wheel down zooms out again.
    QWheelEvent wheel(QPointF(100, 20), window.diagram()->mapToGlobal(QPointF(100, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.diagram(), &wheel);
    QCOMPARE(window.diagram()->pixelsPerMs(), scale);
    QCOMPARE(window.diagram()->width(), width);
    window.fitToWindow();
    QVERIFY(window.diagram()->width() <= window.findChild<QScrollArea *>()->viewport()->width());
}

QTEST_MAIN(TestBusMonitor)
#include "tst_busmonitor.moc"
