// SPDX-License-Identifier: GPL-3.0-or-later

// The bus monitor as a user reads it: which operations make up one
// transmission, the levels over time with their waits, what the chips
// decoded, the warnings, and the window's diagram and zoom.

#include "app/BusMonitorWindow.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "tuner/Transmissions.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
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

// An LM7001-shaped transfer of any number of bits, LSB first.
void clockLmBits(std::uint32_t word, int count) {
    for (int k = 0; k < count; ++k) {
        OUTPORT(ModemPort, 2);
        OUTPORT(LinePort, (word >> k) & 1 ? 64 : 0);
        DELAY(1);
        OUTPORT(ModemPort, 3);
        DELAY(1);
    }
    OUTPORT(ModemPort, 0);
    DELAY(1);
}

// TunerState as the refresh leaves it with the window's design values and
// the SAA1057 selected, tuned to 1500 kHz.
void designDefaults() {
    TunerState.IfKHz = 455;
    TunerState.SaaSelected = 1;
    TunerState.LmSelected = 0;
    TunerState.SaaWordB = DesignWordB;
    TunerState.FrameParams = SaaFrameParams;
    TunerState.VcoKHz = 1955;
}

} // namespace

class TestBusMonitor : public QObject {
    Q_OBJECT

  private slots:
    void oneHandlerIsOneTransmission();
    void levelsCarryOverBetweenTransmissions();
    void listenersShareTheTap();
    void decodesSendTuningWithDesignDefaults();
    void wordAUsesTheLastLoadedWordB_data();
    void wordAUsesTheLastLoadedWordB();
    void lmWordFields_data();
    void lmWordFields();
    void violationShowsAsWarning_data();
    void violationShowsAsWarning();
    void windowShowsTheLastTransmission();
    void zoomChangesTheScale();
    void placedBesideThePanel_data();
    void placedBesideThePanel();
    void opensWhollyOnTheScreen();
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
    const int others = BusTaps::listenerCount(); // the fixture's recorder
    BusMonitorModel a, b;
    a.attach();
    b.attach();
    QCOMPARE(BusTaps::listenerCount(), others + 2);
    OUTPORT(ModemPort, 2);
    DELAY(3);
    b.detach();
    OUTPORT(ModemPort, 0);
    BusTaps::endTransmissionNow();
    QCOMPARE(a.events().size(), std::size_t(3));
    QCOMPARE(b.transmissionCount(), 0); // left before the end: told nothing
    a.detach();
    QCOMPARE(BusTaps::listenerCount(), others);
}

void TestBusMonitor::decodesSendTuningWithDesignDefaults() {
    BusFixture bus;
    designDefaults();
    BusMonitorModel model;
    model.attach();
    SendTuning();
    BusTaps::endTransmissionNow();
    const QStringList d = model.decoded();
    // Word B 33232, each bit named with its meaning.
    const QStringList wordB{
        "SAA1057 word B 33232 (1000000111010000)",
        "  FM 0: AM input",
        "  REFH 0: 1 kHz reference (phase detector at 32 kHz)",
        "  CP3..CP0 0000: charge pump 0.023",
        "  SB2 1: SLA..T0 enabled",
        "  SLA 1: synchronous loading of latch A",
        "  PDM1 PDM0 10: phase detector always on",
        "  BRM 1: bus receiver off between transfers",
        "  T3..T0 0000: test output: high",
    };
    QCOMPARE(d.mid(0, wordB.size()), wordB);
    // Word A = VCO, with the step word B chose, and the receiver behind it.
    QCOMPARE(d.mid(wordB.size(), 3), (QStringList{"SAA1057 word A 1955: divider N = 1955",
                                                  "  VCO 1955 kHz (AM, 1 kHz step)",
                                                  "  receiver 1500 kHz (VCO - IF 455 kHz)"}));
    // The LM7001 tail: low ten VCO bits in D4..D13, and in the option places
    // VCO bits 6 to 15 that the SAA1057 split left in the bit buffer.
    const std::uint32_t lmWord = (1955u & 1023) << 4 | (1955u >> 6 & 1023) << 14;
    QVERIFY2(d.contains(QStringLiteral("LM7001 word %1 (S..D0 %2)")
                            .arg(lmWord)
                            .arg(lmWord, 24, 2, QLatin1Char('0'))),
             qPrintable(d.join('\n')));
    QVERIFY(d.contains(QStringLiteral("  24 clock pulses")));
    // The LM7001 would latch the two SAA1057 words too; with the SAA1057
    // selected that is one line each, not a full word.
    QCOMPARE(d.count(QStringLiteral(
                 "LM7001 latched an SAA1057 word (17 clock pulses): not meant for it")),
             2);
    // The SAA1057 is selected: the LM7001's view of the SAA1057 words is not a warning.
    for (const QString &w : model.warnings()) {
        QVERIFY2(!w.startsWith(QStringLiteral("LM7001")), qPrintable(w));
    }
}

void TestBusMonitor::wordAUsesTheLastLoadedWordB_data() {
    QTest::addColumn<int>("wordB");
    QTest::addColumn<QString>("vcoLine");
    QTest::newRow("AM, REFH 0") << 0x8000 << "  VCO 1955 kHz (AM, 1 kHz step)";
    QTest::newRow("AM, REFH 1") << (0x8000 | 0x2000) << "  VCO 2443.75 kHz (AM, 1.25 kHz step)";
    QTest::newRow("FM, REFH 0") << (0x8000 | 0x4000) << "  VCO 19550 kHz (FM, 10 kHz step)";
    QTest::newRow("FM, REFH 1") << (0x8000 | 0x6000) << "  VCO 24437.50 kHz (FM, 12.5 kHz step)";
}

void TestBusMonitor::wordAUsesTheLastLoadedWordB() {
    QFETCH(int, wordB);
    QFETCH(QString, vcoLine);
    BusFixture bus;
    designDefaults();
    TunerState.SaaWordB = wordB;
    BusMonitorModel model;
    model.attach();
    SendTuning(); // loads word B
    BusTaps::endTransmissionNow();
    TunerState.SaaWordB = 0x8000; // changed, but never sent
    const QStringList first = model.decoded();
    QVERIFY2(first.contains(vcoLine), qPrintable(first.join('\n')));
    // Only word A goes out now: its step comes from the word B the chip holds.
    OUTPORT(ModemPort, 0);
    OUTPORT(LinePort, 0);
    DELAY(1);
    OUTPORT(ModemPort, 2);
    DELAY(1);
    OUTPORT(ModemPort, 3);
    DELAY(1);
    for (int k = 15; k >= 0; --k) { // word A 1955 in the word frame's shape
        const int d = (1955 >> k) & 1 ? 64 : 0;
        OUTPORT(ModemPort, 2);
        OUTPORT(LinePort, d);
        DELAY(1);
        OUTPORT(ModemPort, 3);
        DELAY(1);
        OUTPORT(ModemPort, 2);
        DELAY(1);
    }
    OUTPORT(ModemPort, 0);
    OUTPORT(LinePort, 0);
    DELAY(1);
    OUTPORT(ModemPort, 1);
    DELAY(1);
    OUTPORT(ModemPort, 0);
    BusTaps::endTransmissionNow();
    QCOMPARE(model.decoded().mid(0, 2),
             (QStringList{"SAA1057 word A 1955: divider N = 1955", vcoLine}));
}

void TestBusMonitor::lmWordFields_data() {
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QStringList>("lines");
    // AM: D4..D13 = 1000, R0 R1 R2 = 110 (1 kHz), band 101, no time base.
    QTest::newRow("AM 1 kHz") << quint32(1000u << 4 | 1u << 20 | 1u << 21 | 1u << 16 | 1u << 18)
                              << QStringList{"  S 0: AM input",
                                             "  divider 1000 (D4..D13; D0..D3 ignored for AM)",
                                             "  R0 R1 R2 110: reference 1 kHz",
                                             "  band B0 B1 B2 101",
                                             "  TB 0: no time base",
                                             "  T0 T1 00: normal use",
                                             "  VCO 1000 kHz"};
    // FM: D0..D13 = 10870, R 000 (100 kHz)... 25 kHz is R 010.
    QTest::newRow("FM 25 kHz") << quint32(4000u | 1u << 21 | 1u << 23 | 1u << 19)
                               << QStringList{"  S 1: FM input",
                                              "  divider 4000 (D0..D13)",
                                              "  R0 R1 R2 010: reference 25 kHz",
                                              "  band B0 B1 B2 000",
                                              "  TB 1: 8 Hz time base on BO1",
                                              "  T0 T1 00: normal use",
                                              "  VCO 100000 kHz"};
}

void TestBusMonitor::lmWordFields() {
    QFETCH(quint32, word);
    QFETCH(QStringList, lines);
    BusFixture bus;
    TunerState.IfKHz = 455;
    TunerState.LmSelected = 1;
    BusMonitorModel model;
    model.attach();
    clockLmBits(word, 24);
    BusTaps::endTransmissionNow();
    const QStringList d = model.decoded();
    const int at = int(d.indexOf(
        QStringLiteral("LM7001 word %1 (S..D0 %2)").arg(word).arg(word, 24, 2, QLatin1Char('0'))));
    QVERIFY2(at >= 0, qPrintable(d.join('\n')));
    QCOMPARE(d.mid(at + 1, lines.size()), lines);
    QVERIFY(model.warnings().isEmpty());
}

void TestBusMonitor::violationShowsAsWarning_data() {
    QTest::addColumn<int>("clocks");
    QTest::addColumn<QString>("warning");
    QTest::newRow("25 clocks") << 25 << "LM7001 received 25 clock pulses; the datasheet defines 24";
    QTest::newRow("23 clocks") << 23 << "LM7001 received 23 clock pulses; the datasheet defines 24";
}

void TestBusMonitor::violationShowsAsWarning() {
    QFETCH(int, clocks);
    QFETCH(QString, warning);
    BusFixture bus;
    TunerState.LmSelected = 1;
    BusMonitorWindow window;
    window.show();
    clockLmBits(0x123456, clocks);
    QTRY_COMPARE(window.model().transmissionCount(), 1);
    QVERIFY2(window.model().warnings().contains(warning),
             qPrintable(window.model().warnings().join('\n')));
    const QString shown = window.report()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Warnings:\n  ") + warning), qPrintable(shown));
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
    QTRY_COMPARE(window.summary()->text(),
                 QStringLiteral("Transmission 1: 4 bus operations, 40 ms"));
    // Time to scale: 40 ms at the diagram's scale, plus the name column.
    const int before = window.diagram()->width();
    QVERIFY2(before >= int(40 * window.diagram()->pixelsPerMs()),
             qPrintable(QString::number(before)));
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
    QWheelEvent wheel(QPointF(100, 20), window.diagram()->mapToGlobal(QPointF(100, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.diagram(), &wheel);
    QCOMPARE(window.diagram()->pixelsPerMs(), scale);
    QCOMPARE(window.diagram()->width(), width);
    window.fitToWindow();
    QVERIFY(window.diagram()->width() <= window.findChild<QScrollArea *>()->viewport()->width());
}

// The monitor's client area, given the screen's available area, the panel
// and the window system's frame (left, top, right, bottom): beside the panel
// where the screen has room, else as near as the screen allows, never past
// the screen's edge.
void TestBusMonitor::placedBesideThePanel_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QRect>("client");
    // A maximised main window: the panel below its menu bar at the left.
    const QRect panel(4, 50, 745, 693);
    QTest::newRow("1920 x 1080: right of the panel")
        << QRect(0, 0, 1920, 1050) << panel << QRect(758, 74, 760, 480);
    // 1280 - 757 leaves 523 pixels: the monitor moves left over the panel
    // and ends at the screen's edge.
    QTest::newRow("1280 x 1024: pushed left to the screen's edge")
        << QRect(0, 0, 1280, 1000) << panel << QRect(519, 74, 760, 480);
    QTest::newRow("a screen smaller than the monitor: shrunk to it")
        << QRect(0, 0, 640, 480) << QRect(0, 30, 745, 693) << QRect(1, 24, 638, 455);
    QTest::newRow("a second screen to the right")
        << QRect(1280, 0, 1920, 1080) << QRect(1284, 50, 745, 693) << QRect(2038, 74, 760, 480);
    QTest::newRow("a panel low on the screen: the monitor stays above the edge")
        << QRect(0, 0, 1280, 1024) << QRect(0, 800, 745, 693) << QRect(519, 543, 760, 480);
}

void TestBusMonitor::placedBesideThePanel() {
    QFETCH(QRect, available);
    QFETCH(QRect, panel);
    QFETCH(QRect, client);
    const QMargins frame(1, 24, 1, 1);
    const QRect placed = PlaceBesidePanel(available, panel, QSize(760, 480), frame);
    QCOMPARE(placed, client);
    QVERIFY(available.contains(placed.marginsAdded(frame)));
}

// --monitor with a maximised main window, as the program starts.
void TestBusMonitor::opensWhollyOnTheScreen() {
    QWidget main;
    auto *panel = new QWidget(&main);
    panel->setGeometry(0, 0, 745, 693);
    main.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    std::unique_ptr<BusMonitorWindow> monitor(StartBusMonitor(&main, panel));
    QVERIFY(QTest::qWaitForWindowExposed(monitor.get()));
    const QRect available = main.screen()->availableGeometry();
    QVERIFY2(available.contains(monitor->frameGeometry()),
             qPrintable(QStringLiteral("monitor at %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(monitor->frameGeometry().x())
                            .arg(monitor->frameGeometry().y())
                            .arg(monitor->frameGeometry().width())
                            .arg(monitor->frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
}

QTEST_MAIN(TestBusMonitor)
#include "tst_busmonitor.moc"
