// SPDX-License-Identifier: GPL-3.0-or-later

// The bus monitor as a user reads it: which operations make up one
// transmission, the levels over time with their waits, what the chips
// decoded, the warnings, and the window's diagram and zoom.

#include "app/BusMonitorWindow.h"
#include "app/Form1.h"
#include "chips/WordFrames.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "tuner/Transmissions.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

namespace {

// The pixel columns where a trace of the diagram is drawn at a level: the
// trace's colour on the level's row, give or take a pixel.
QList<int> traceColumns(const QImage &image, const QColor &colour, int y) {
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (y + dy >= 0 && y + dy < image.height() &&
                image.pixelColor(x, y + dy).rgb() == colour.rgb()) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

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

// The same with the LM7001 selected: word B 0, the LM7001's option bits
// in the bit buffer as the refresh leaves them (AM, 1 kHz reference).
void lmDefaults() {
    TunerState.IfKHz = 455;
    TunerState.SaaSelected = 0;
    TunerState.LmSelected = 1;
    TunerState.SaaWordB = 0;
    TunerState.FrameParams = LmFrameParams;
    TunerState.VcoKHz = 955;
    const std::uint32_t options = Lm7001::weight(Lm7001::R0) | Lm7001::weight(Lm7001::R1);
    TunerState.LmControlWord = std::int32_t(options);
    for (int k = Lm7001::T0; k <= Lm7001::S; ++k) {
        TunerState.BitBuffer[std::size_t(LmEntryOfBit(k))] =
            Lm7001::isSet(options, Lm7001::Bit(k)) ? 1 : 0;
    }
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
    void normalTuningShowsNoWarning_data();
    void normalTuningShowsNoWarning();
    void violationShowsAsWarning_data();
    void violationShowsAsWarning();
    void timingFaultShowsAsWarning_data();
    void timingFaultShowsAsWarning();
    void transferLeftOpenIsNoFault();
    void summaryCountsAndTimes_data();
    void summaryCountsAndTimes();
    void durationsHaveUnits_data();
    void durationsHaveUnits();
    void windowShowsTheLastTransmission();
    void zoomChangesTheScale();
    void lineButtonChangeIsDrawnWithItsLevels_data();
    void lineButtonChangeIsDrawnWithItsLevels();
    void placedBesideThePanel_data();
    void placedBesideThePanel();
    void placedClearOfTheWatchedControls_data();
    void placedClearOfTheWatchedControls();
    void opensWhollyOnTheScreen();
};

void TestBusMonitor::oneHandlerIsOneTransmission() {
    BusFixture bus;
    BusMonitorModel model;
    model.attach(bus.bus.taps());
    int changes = 0;
    model.changed = [&] { ++changes; };

    // Two frames sent by one handler, without the event loop in between.
    bus.bus.send(BuildFrame([] {
        OUTPORT(ModemPort, 2);
        DELAY(5);
        OUTPORT(ModemPort, 3);
    }));
    bus.bus.send(BuildFrame([] {
        OUTPORT(LinePort, 64);
        DELAY(1);
        OUTPORT(ModemPort, 0);
        DELAY(20);
        OUTPORT(ModemPort, 1);
    }));
    QCOMPARE(changes, 0); // nothing is looked at while the handler runs
    bus.settle();

    QCOMPARE(model.transmissionCount(), 1);
    QCOMPARE(model.events().size(), std::size_t(8));
    QCOMPARE(timeline(model), (QStringList{"0:000", "0:001", "5:011", "5:111", "6:100", "26:110"}));
    QCOMPARE(model.endNs() - model.startNs(), std::int64_t(26) * 1000000);
    QCOMPARE(model.droppedEvents(), 0);

    // The next handler's operations are the next transmission.
    bus.play([&] {
        DELAY(2);
        OUTPORT(ModemPort, 0);
    });
    QCOMPARE(model.transmissionCount(), 2);
    QCOMPARE(timeline(model), (QStringList{"0:110", "2:100"}));
}

void TestBusMonitor::levelsCarryOverBetweenTransmissions() {
    BusFixture bus;
    BusMonitorModel model;
    model.attach(bus.bus.taps());
    bus.play([&] {
        OUTPORT(LinePort, 64);
        OUTPORT(ModemPort, 3);
    });
    bus.settle();
    bus.play([&] {
        OUTPORT(ModemPort, 2); // only CLB falls: DATA and DLEN stay up
        DELAY(1);
    });
    bus.settle();
    QCOMPARE(timeline(model), (QStringList{"0:111", "0:101"}));
    QCOMPARE(model.endNs() - model.startNs(), std::int64_t(1000000));
}

void TestBusMonitor::listenersShareTheTap() {
    BusFixture bus;
    const int others = bus.bus.taps().listenerCount(); // the fixture's recorder
    BusMonitorModel a, b;
    a.attach(bus.bus.taps());
    b.attach(bus.bus.taps());
    QCOMPARE(bus.bus.taps().listenerCount(), others + 2);
    // Both frames sent before the event loop turns over: one transmission.
    bus.bus.send(BuildFrame([] {
        OUTPORT(ModemPort, 2);
        DELAY(3);
    }));
    b.detach();
    bus.bus.send(BuildFrame([] { OUTPORT(ModemPort, 0); }));
    bus.settle();
    QCOMPARE(a.events().size(), std::size_t(3));
    QCOMPARE(b.transmissionCount(), 0); // left before the end: told nothing
    a.detach();
    QCOMPARE(bus.bus.taps().listenerCount(), others);
}

void TestBusMonitor::decodesSendTuningWithDesignDefaults() {
    BusFixture bus;
    designDefaults();
    BusMonitorModel model;
    model.attach(bus.bus.taps());
    bus.play([&] { SendTuning(); });
    bus.settle();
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
    QCOMPARE(d.mid(1, wordB.size()), wordB);
    // Word A = VCO, with the step word B chose, and the receiver behind it.
    QCOMPARE(d.mid(1 + wordB.size(), 3), (QStringList{"SAA1057 word A 1955: divider N = 1955",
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
    // Each transfer stands under the chip whose frame it fits: the two
    // 17-clock words under the SAA1057, the 24-clock frame under the LM7001.
    QCOMPARE(d.count(QStringLiteral("SAA1057: 2 transfers")), 1);
    QCOMPARE(d.count(QStringLiteral("LM7001: 1 transfer")), 1);
    QVERIFY(d.indexOf(QStringLiteral("SAA1057: 2 transfers")) <
            d.indexOf(QStringLiteral("LM7001: 1 transfer")));
    QCOMPARE(model.warnings(), QStringList());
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
    model.attach(bus.bus.taps());
    bus.play([&] {
        SendTuning(); // loads word B
    });
    bus.settle();
    TunerState.SaaWordB = 0x8000; // changed, but never sent
    const QStringList first = model.decoded();
    QVERIFY2(first.contains(vcoLine), qPrintable(first.join('\n')));
    // Only word A goes out now: its step comes from the word B the chip holds.
    bus.play([&] {
        {
            OUTPORT(ModemPort, 0);
            OUTPORT(LinePort, 0);
            DELAY(1);
            OUTPORT(ModemPort, 2);
            DELAY(1);
            OUTPORT(ModemPort, 3);
            DELAY(1);
        }
        for (int k = 15; k >= 0; --k) { // word A 1955 in the word frame's shape
            const int d = (1955 >> k) & 1 ? 64 : 0;
            {
                OUTPORT(ModemPort, 2);
                OUTPORT(LinePort, d);
                DELAY(1);
                OUTPORT(ModemPort, 3);
                DELAY(1);
                OUTPORT(ModemPort, 2);
                DELAY(1);
            }
        }
        {
            OUTPORT(ModemPort, 0);
            OUTPORT(LinePort, 0);
            DELAY(1);
            OUTPORT(ModemPort, 1);
            DELAY(1);
            OUTPORT(ModemPort, 0);
        }
    });
    bus.settle();
    QCOMPARE(
        model.decoded().mid(0, 3),
        (QStringList{"SAA1057: 1 transfer", "SAA1057 word A 1955: divider N = 1955", vcoLine}));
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
    model.attach(bus.bus.taps());
    bus.play([&] { clockLmBits(word, 24); });
    bus.settle();
    const QStringList d = model.decoded();
    const int at = int(d.indexOf(
        QStringLiteral("LM7001 word %1 (S..D0 %2)").arg(word).arg(word, 24, 2, QLatin1Char('0'))));
    QVERIFY2(at >= 0, qPrintable(d.join('\n')));
    QCOMPARE(d.mid(at + 1, lines.size()), lines);
    QVERIFY(model.warnings().isEmpty());
}

// What the program sends on a normal tuning, with either chip selected:
// every transfer fits a chip and meets its timing, so nothing warns; each
// shows under the chip whose frame it fits.
void TestBusMonitor::normalTuningShowsNoWarning_data() {
    QTest::addColumn<bool>("lm7001");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("headings");
    const QStringList both{"SAA1057: 2 transfers", "LM7001: 1 transfer"};
    const QStringList lmOnly{"SAA1057: no transfer", "LM7001: 1 transfer"};
    QTest::newRow("SAA1057, SendTuning") << false << "SendTuning" << both;
    QTest::newRow("LM7001, SendTuning") << true << "SendTuning" << lmOnly;
    QTest::newRow("SAA1057, SendLmFrame") << false << "SendLmFrame" << lmOnly;
    QTest::newRow("LM7001, SendLmFrame") << true << "SendLmFrame" << lmOnly;
    QTest::newRow("SAA1057, Go") << false << "Go"
                                 << QStringList{"SAA1057: 2 transfers", "LM7001: no transfer"};
    QTest::newRow("LM7001, Go") << true << "Go" << lmOnly;
    QTest::newRow("SAA1057, SendTuning at c3") << false << "SendTuning c3" << both;
}

void TestBusMonitor::normalTuningShowsNoWarning() {
    QFETCH(bool, lm7001);
    QFETCH(QString, sender);
    QFETCH(QStringList, headings);
    BusFixture bus;
    lm7001 ? lmDefaults() : designDefaults();
    TunerState.ClockC3 = sender.endsWith(QLatin1String("c3")) ? 1 : 0;
    BusMonitorWindow window(bus.bus.taps());
    window.show();
    if (sender.startsWith(QLatin1String("SendTuning"))) {
        bus.play([&] { SendTuning(); });
    } else if (sender == QLatin1String("SendLmFrame")) {
        bus.play([&] { SendLmFrame(); });
    } else {
        bus.play([&] { SendGo(); });
    }
    QTRY_COMPARE(window.model().transmissionCount(), 1);
    const QStringList d = window.model().decoded();
    QCOMPARE(window.model().warnings(), QStringList());
    QVERIFY2(!window.report()->toPlainText().contains(QStringLiteral("Warnings:")),
             qPrintable(window.report()->toPlainText()));
    QStringList shownHeadings;
    for (const QString &line : d) {
        if (line.startsWith(QLatin1String("SAA1057:")) ||
            line.startsWith(QLatin1String("LM7001:")) ||
            line.startsWith(QLatin1String("Neither chip:"))) {
            shownHeadings << line;
        }
    }
    QCOMPARE(shownHeadings, headings);
    // Under the SAA1057 its words; under the LM7001 the 24-clock frame with
    // the VCO's low ten bits, and never an SAA1057 word as the LM7001 would
    // have latched it.
    const int lmAt = int(d.indexOf(headings.last()));
    for (int i = 0; i < d.size(); ++i) {
        if (d[i].startsWith(QLatin1String("SAA1057 word"))) {
            QVERIFY2(i < lmAt, qPrintable(d.join('\n')));
        }
        if (d[i].startsWith(QLatin1String("LM7001 word"))) {
            QVERIFY2(i > lmAt, qPrintable(d.join('\n')));
        }
    }
    const int lmFrames = headings.contains(QStringLiteral("LM7001: 1 transfer")) ? 1 : 0;
    QCOMPARE(d.count(QStringLiteral("  24 clock pulses")), lmFrames);
    QVERIFY(!d.join('\n').contains(QStringLiteral("17 clock pulses")));
}

// A transfer that fits no chip's frame warns once, for both chips.
void TestBusMonitor::violationShowsAsWarning_data() {
    QTest::addColumn<bool>("lm7001");
    QTest::addColumn<int>("clocks");
    QTest::addColumn<QString>("warning");
    for (bool lm : {false, true}) {
        const char *chip = lm ? "LM7001" : "SAA1057";
        QTest::addRow("25 clocks, %s selected", chip)
            << lm << 25
            << "A transfer of 25 clock pulses fits neither chip: the SAA1057 takes 17 (the "
               "leading 0 and 16 bits), the LM7001 24";
        QTest::addRow("23 clocks, %s selected", chip)
            << lm << 23
            << "A transfer of 23 clock pulses fits neither chip: the SAA1057 takes 17 (the "
               "leading 0 and 16 bits), the LM7001 24";
    }
}

void TestBusMonitor::violationShowsAsWarning() {
    QFETCH(bool, lm7001);
    QFETCH(int, clocks);
    QFETCH(QString, warning);
    BusFixture bus;
    lm7001 ? lmDefaults() : designDefaults();
    BusMonitorWindow window(bus.bus.taps());
    window.show();
    bus.play([&] { clockLmBits(0x123456, clocks); });
    QTRY_COMPARE(window.model().transmissionCount(), 1);
    QCOMPARE(window.model().warnings(), QStringList{warning});
    QVERIFY(window.model().decoded().contains(QStringLiteral("Neither chip: 1 transfer")));
    const QString shown = window.report()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Warnings:\n  ") + warning), qPrintable(shown));
}

// A frame that fits a chip but breaks its timing warns with that chip's
// minimum, and only that chip's.
void TestBusMonitor::timingFaultShowsAsWarning_data() {
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("otherChip");
    QTest::newRow("SAA1057 word frame without waits")
        << "SAA1057"
        << "SAA1057: the first CLB rise came 0 \u00b5s after DLEN rose; the chip needs 5 \u00b5s"
        << "LM7001";
    QTest::newRow("LM7001 frame without waits")
        << "LM7001"
        << "LM7001: the first CL rise came 0 \u00b5s after CE rose; the chip needs 1.5 \u00b5s"
        << "SAA1057";
}

void TestBusMonitor::timingFaultShowsAsWarning() {
    QFETCH(QString, frame);
    QFETCH(QString, warning);
    QFETCH(QString, otherChip);
    BusFixture bus;
    designDefaults();
    BusMonitorModel model;
    model.attach(bus.bus.taps());
    SplitToBitBuffer(TunerState.BitBuffer, 1955, SaaSplitTop, SaaTuningSplitStop);
    if (frame == QLatin1String("SAA1057")) {
        bus.play([&] { SendWordFrame(TunerState.BitBuffer, SaaFirstSent, SaaLastSent, 0); });
    } else {
        bus.play([&] { SendLmBits(TunerState.BitBuffer, 0); });
    }
    bus.settle();
    const QStringList w = model.warnings();
    QVERIFY2(w.contains(warning), qPrintable(w.join('\n')));
    for (const QString &line : w) {
        QVERIFY2(line.startsWith(frame), qPrintable(line));
        QVERIFY2(!line.startsWith(otherChip), qPrintable(line));
    }
}

// The line buttons write one level a click: a transfer that a click opens
// and a later click closes is no fault of either transmission.
void TestBusMonitor::transferLeftOpenIsNoFault() {
    BusFixture bus;
    designDefaults();
    BusMonitorModel model;
    model.attach(bus.bus.taps());
    bus.play([&] {
        OUTPORT(ModemPort, DlenHigh); // DLEN1
    });
    bus.settle();
    QCOMPARE(model.warnings(), QStringList());
    QVERIFY2(model.decoded().contains(QStringLiteral(
                 "DLEN still high at the end: the transfer goes on (0 clock pulses so far)")),
             qPrintable(model.decoded().join('\n')));
    bus.play([&] {
        OUTPORT(ModemPort, DlenHigh | ClbHigh); // CLB1
    });
    bus.settle();
    QCOMPARE(model.warnings(), QStringList());
    bus.play([&] {
        OUTPORT(ModemPort, ClbHigh); // DLEN1 again
    });
    bus.settle();
    QCOMPARE(model.warnings(), QStringList());
    QVERIFY2(model.decoded().contains(
                 QStringLiteral("DLEN fell: the end of a transfer begun before this transmission")),
             qPrintable(model.decoded().join('\n')));
}

// The summary over the diagram: how many operations, how long, each
// duration with its unit.
void TestBusMonitor::summaryCountsAndTimes_data() {
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one line button: one write, no wait")
        << 1 << 0 << "Transmission 1: 1 bus operation, 0 ms";
    QTest::newRow("two writes") << 2 << 0 << "Transmission 1: 2 bus operations, 0 ms";
    QTest::newRow("a write and a wait") << 1 << 20 << "Transmission 1: 2 bus operations, 20 ms";
    QTest::newRow("seconds") << 1 << 2500 << "Transmission 1: 2 bus operations, 2.5 s";
}

void TestBusMonitor::summaryCountsAndTimes() {
    QFETCH(int, writes);
    QFETCH(int, waitMs);
    QFETCH(QString, summary);
    BusFixture bus;
    BusMonitorWindow window(bus.bus.taps());
    window.show();
    bus.play([&] {
        for (int i = 0; i < writes; ++i) {
            OUTPORT(LinePort, i % 2 == 0 ? DataHigh : 0);
        }
        if (waitMs > 0) {
            DELAY(waitMs);
        }
    });
    QTRY_COMPARE(window.summary()->text(), summary);
    QCOMPARE(window.model().summary(), summary);
}

void TestBusMonitor::durationsHaveUnits_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0.0 << "0 ms";
    QTest::newRow("microseconds") << 0.25 << "250 \u00b5s";
    QTest::newRow("a millisecond and a half") << 1.5 << "1.5 ms";
    QTest::newRow("the 20 ms clock") << 20.0 << "20 ms";
    QTest::newRow("just under a second") << 999.0 << "999 ms";
    QTest::newRow("a second") << 1000.0 << "1 s";
    QTest::newRow("a long transmission") << 12500.0 << "12.5 s";
}

void TestBusMonitor::durationsHaveUnits() {
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(DurationText(ms), text);
}

void TestBusMonitor::windowShowsTheLastTransmission() {
    BusFixture bus;
    BusMonitorWindow window(bus.bus.taps());
    window.show();
    QCOMPARE(window.summary()->text(), QStringLiteral("Nothing sent yet."));
    bus.play([&] {
        OUTPORT(ModemPort, 2);
        DELAY(20);
        OUTPORT(ModemPort, 0);
        DELAY(20);
    });
    QTRY_COMPARE(window.summary()->text(),
                 QStringLiteral("Transmission 1: 4 bus operations, 40 ms"));
    // Time to scale: 40 ms at the diagram's scale, plus the name column.
    const int before = window.diagram()->width();
    QVERIFY2(before >= int(40 * window.diagram()->pixelsPerMs()),
             qPrintable(QString::number(before)));
}

void TestBusMonitor::zoomChangesTheScale() {
    BusFixture bus;
    BusMonitorWindow window(bus.bus.taps());
    window.show();
    bus.play([&] {
        for (int i = 0; i < 100; ++i) {
            OUTPORT(ModemPort, i % 4);
            DELAY(1);
        }
    });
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

// A line button sets one line with one write and no wait: the transmission
// lasts no time, yet the monitor shows the line's level before and after
// the change, each over a stretch, and the other lines at their level.
void TestBusMonitor::lineButtonChangeIsDrawnWithItsLevels_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row"); // DATA, CLB, DLEN
    QTest::newRow("DATA1") << "DATA1" << 0;
    QTest::newRow("CLB1") << "CLB1" << 1;
    QTest::newRow("DLEN1") << "DLEN1" << 2;
}

void TestBusMonitor::lineButtonChangeIsDrawnWithItsLevels() {
    QFETCH(QString, button);
    QFETCH(int, row);
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.show();
    BusMonitorWindow window(bus.bus.taps());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cnt_cal->click(); // uncovers the line buttons
    QTest::mouseClick(form.findChild<QWidget *>(button), Qt::LeftButton);
    QTRY_COMPARE(window.model().transmissionCount(), 1);
    QCOMPARE(window.model().endNs(), window.model().startNs());

    const QImage image = window.diagram()->grab().toImage();
    // Where the diagram draws each line (TimingDiagram's rows and colours).
    const QColor colours[] = {QColor(0, 140, 60), QColor(0, 110, 200), QColor(200, 90, 0)};
    constexpr int TopMargin = 8, RowHeight = 34, TraceHeight = 20;
    constexpr int Stretch = 12; // the least width of a level a user can read
    for (int r = 0; r < 3; ++r) {
        const int low = TopMargin + r * RowHeight + TraceHeight + 4;
        const QList<int> lowColumns = traceColumns(image, colours[r], low);
        const QList<int> highColumns = traceColumns(image, colours[r], low - TraceHeight);
        const QString seen = QStringLiteral("row %1: low at %2 columns, high at %3")
                                 .arg(r)
                                 .arg(lowColumns.size())
                                 .arg(highColumns.size());
        if (r != row) {
            QVERIFY2(lowColumns.size() >= 2 * Stretch && highColumns.size() <= 1, qPrintable(seen));
            continue;
        }
        // Low first, then high, each for a stretch.
        QVERIFY2(lowColumns.size() >= Stretch && highColumns.size() >= Stretch, qPrintable(seen));
        QVERIFY2(lowColumns.first() < highColumns.first() &&
                     lowColumns.last() <= highColumns.first() + 1,
                 qPrintable(seen));
    }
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

// With part of the panel to keep in sight (the display, the keypad and the
// memory buttons, x 230 to 687 and y 32 to 341 on the panel): beside the
// panel where that leaves them uncovered, else right of or below the panel,
// narrower, where it covers none of the panel, else on the first side of them
// with room for the whole monitor, else on the side with the most room,
// shrunk, but never below the smallest size that shows its diagram.
void TestBusMonitor::placedClearOfTheWatchedControls_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QRect>("client");
    QTest::addColumn<bool>("clear"); // the watched controls stay uncovered
    QTest::newRow("1920 x 1080: right of the panel")
        << QRect(0, 0, 1920, 1050) << QRect(4, 50, 745, 693) << QRect(758, 74, 760, 480) << true;
    QTest::newRow("1280 x 1024: right of the panel, narrower, covering none of it")
        << QRect(0, 0, 1280, 1000) << QRect(4, 50, 745, 693) << QRect(758, 74, 521, 480) << true;
    QTest::newRow("1024 x 768 maximised: below the keypad, shrunk")
        << QRect(0, 0, 1024, 768) << QRect(0, 54, 745, 693) << QRect(231, 428, 760, 339) << true;
    QTest::newRow("1024 x 768, the window where no window manager moved it")
        << QRect(0, 0, 1024, 768) << QRect(0, 20, 745, 693) << QRect(231, 394, 760, 373) << true;
    QTest::newRow("1366 x 768: right of the panel, narrower, covering none of it")
        << QRect(0, 0, 1366, 768) << QRect(0, 54, 745, 693) << QRect(754, 78, 611, 480) << true;
    QTest::newRow("no room on any side: beside the panel, on the screen")
        << QRect(0, 0, 800, 600) << QRect(0, 54, 745, 693) << QRect(39, 78, 760, 480) << false;
}

void TestBusMonitor::placedClearOfTheWatchedControls() {
    QFETCH(QRect, available);
    QFETCH(QRect, panel);
    QFETCH(QRect, client);
    QFETCH(bool, clear);
    const QMargins frame(1, 24, 1, 1);
    const QRect watched(panel.x() + 230, panel.y() + 32, 458, 310);
    const QSize minimum(400, 300);
    const QRect placed = PlaceMonitor(available, panel, watched, QSize(760, 480), minimum, frame);
    QCOMPARE(placed, client);
    QVERIFY(available.contains(placed.marginsAdded(frame)));
    QCOMPARE(!placed.marginsAdded(frame).intersects(watched), clear);
}

// --monitor with a maximised main window, as the program starts.
void TestBusMonitor::opensWhollyOnTheScreen() {
    BusFixture bus;
    QWidget main;
    auto *panel = new QWidget(&main);
    panel->setGeometry(0, 0, 745, 693);
    main.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    std::unique_ptr<BusMonitorWindow> monitor(StartBusMonitor(bus.bus.taps(), &main, panel));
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
