// SPDX-License-Identifier: GPL-3.0-or-later

// The SAA1057 and LM7001 frames as the bus sees them: every write and wait in
// order, the waits per clock setting, the BitBuffer layouts and the levels
// each sender leaves on the lines. Expected sequences come from a small
// generator written from the frame tables, not from the code under test.
#include "chips/ChipDecoders.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "support/StallClock.h"
#include "tuner/Transmissions.h"

#include <QTest>
#include <cstdlib>
#include <numeric>

namespace {

using Bits = std::vector<int>; // in the order they go out

// The 16 bits of a word, highest first; a negative value gives its magnitude.
Bits wordBits(std::int64_t v) {
    const std::int64_t m = std::llabs(v);
    Bits b;
    for (int k = 15; k >= 0; --k) {
        b.push_back(int((m >> k) & 1));
    }
    return b;
}

// SAA1057 word frame: each step writes 764, then 763, then waits.
QString saaFrame(const Bits &bits, int d) {
    QStringList s;
    auto step = [&](int modem, int data) {
        s << QStringLiteral("764:%1 763:%2 w%3").arg(modem).arg(data).arg(d);
    };
    step(0, 0);
    step(2, 0);
    step(3, 0);
    for (int b : bits) {
        step(2, 64 * b);
        step(3, 64 * b);
        step(2, 64 * b);
    }
    step(0, 0);
    step(1, 0);
    step(0, 0);
    return s.join(QLatin1Char(' '));
}

// LM7001 frame: per bit CLB low, DATA, CLB high (held two waits longer for a
// 1), then CLB and DLEN low.
QString lmFrame(const Bits &bits, int d) {
    QStringList s;
    const QString w = QStringLiteral("w%1").arg(d);
    for (int b : bits) {
        s << QStringLiteral("764:2") << w << QStringLiteral("763:%1").arg(64 * b) << w
          << QStringLiteral("764:3") << w;
        if (b) {
            s << w << QStringLiteral("764:3") << w;
        }
        s << QStringLiteral("764:3") << w;
    }
    s << QStringLiteral("764:0") << w;
    return s.join(QLatin1Char(' '));
}

// The 24 bits of an LM7001 frame: four zeros, bits 0 to 9 of the VCO, then
// entries 10 down to 1.
Bits lmBits(std::int64_t vco, const Bits &entries10to1) {
    const std::int64_t m = std::llabs(vco);
    Bits b{0, 0, 0, 0};
    for (int k = 0; k < 10; ++k) {
        b.push_back(int((m >> k) & 1));
    }
    b.insert(b.end(), entries10to1.begin(), entries10to1.end());
    return b;
}

// What an SAA1057 split of the VCO leaves in entries 10 down to 1: bits 6 to 15.
Bits saaSplitTail(std::int64_t vco) {
    const std::int64_t m = std::llabs(vco);
    Bits b;
    for (int k = 6; k <= 15; ++k) {
        b.push_back(int((m >> k) & 1));
    }
    return b;
}

// Option bits for entries 1..10 given as entries 10 down to 1.
const Bits Options{1, 0, 0, 1, 0, 1, 1, 0, 1, 1};

void setOptions(const Bits &entries10to1) {
    for (int i = 0; i < 10; ++i) {
        TunerState.BitBuffer[std::size_t(10 - i)] = std::uint8_t(entries10to1[std::size_t(i)]);
    }
}

void selectSaa() {
    TunerState.SaaSelected = 1;
    TunerState.LmSelected = 0;
    TunerState.FrameParams = SaaFrameParams;
}

void selectLm() {
    TunerState.SaaSelected = 0;
    TunerState.LmSelected = 1;
    TunerState.FrameParams = LmFrameParams;
}

void setClock(const QString &clock) {
    TunerState.ClockC1 = clock == QLatin1String("C1");
    TunerState.ClockC2 = clock == QLatin1String("c2");
    TunerState.ClockC3 = clock == QLatin1String("c3");
}

std::int64_t totalWaitMs(const std::vector<BusEvent> &events) {
    return std::accumulate(events.begin(), events.end(), std::int64_t(0),
                           [](std::int64_t sum, const BusEvent &e) {
                               return e.kind == BusEvent::Wait ? sum + e.ms : sum;
                           });
}

// Entries from..to in ascending order: a split word then reads highest bit first.
QString entries(int from, int to) {
    QString s;
    for (int i = from; i <= to; ++i) {
        s += QString::number(TunerState.BitBuffer[std::size_t(i)]);
    }
    return s;
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT

  private slots:
    void exactSequence_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("linesAfter"); // DATA CLB DLEN

        const int vco = 955, wordB = DesignWordB;
        QTest::newRow("SendTuning, SAA1057, no clock chosen")
            << "tuning-saa"
            << saaFrame(wordBits(wordB), 1) + " " + saaFrame(wordBits(vco), 1) + " 764:1 w1 " +
                   lmFrame(lmBits(vco, saaSplitTail(vco)), 20)
            << QString::number(saaSplitTail(vco).back()) + "00";
        QTest::newRow("SendTuning, LM7001 selected, c2")
            << "tuning-lm" << lmFrame(lmBits(vco, Options), 5)
            << QString::number(Options.back()) + "00";
        QTest::newRow("SendLmFrame, C1")
            << "lm" << lmFrame(lmBits(vco, Options), 1) << QString::number(Options.back()) + "00";
        QTest::newRow("Go, SAA1057")
            << "go-saa"
            << saaFrame(wordBits(wordB), 1) + " " + saaFrame(wordBits(vco), 1) + " 764:1 w1"
            << "010";
        QTest::newRow("Go, LM7001") << "go-lm" << lmFrame(lmBits(vco, Options), 1)
                                    << QString::number(Options.back()) + "00";
        QTest::newRow("Send_BIN, 150 ms")
            << "bin" << saaFrame(Bits{1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1}, 150)
            << "000";
    }

    void exactSequence() {
        QFETCH(QString, sender);
        QFETCH(QString, expected);
        QFETCH(QString, linesAfter);
        BusFixture bus;
        TunerState.VcoKHz = 955;
        setOptions(Options);
        if (sender == "tuning-saa") {
            selectSaa();
            TunerState.SaaWordB = DesignWordB;
            bus.play([&] { SendTuning(); });
        } else if (sender == "tuning-lm") {
            selectLm();
            setClock("c2");
            bus.play([&] { SendTuning(); });
        } else if (sender == "lm") {
            selectSaa(); // the frame goes out whatever the chip selector says
            TunerState.SaaWordB = DesignWordB;
            setClock("C1");
            bus.play([&] { SendLmFrame(); });
        } else if (sender == "go-saa") {
            selectSaa();
            TunerState.SaaWordB = DesignWordB;
            setClock("c3"); // Go ignores the clock buttons
            bus.play([&] { SendGo(); });
        } else if (sender == "go-lm") {
            selectLm();
            setClock("c2");
            bus.play([&] { SendGo(); });
        } else if (sender == "bin") {
            const Bits word{1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1};
            for (int i = 1; i <= 16; ++i) {
                TunerState.BitBuffer[std::size_t(i)] = std::uint8_t(word[std::size_t(i - 1)]);
            }
            bus.play([&] { SendBinFrame(150); });
        }
        QCOMPARE(bus.recorder.compact(), expected);
        const LineLevels now = bus.lines();
        const QString lines =
            QString::number(now.data) + QString::number(now.clb) + QString::number(now.dlen);
        QCOMPARE(lines, linesAfter);
    }

    // Every wait a sender makes, per clock setting, and their sum.
    void clockWaits_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("saaWait"); // each wait of the SAA1057 words
        QTest::addColumn<int>("lmWait");  // each wait of the LM7001 frame
        // VCO 955 = 0b1110111011: the LM frame has 8 ones in bits 0..9 and
        // bits 6..15 of 955 (0b1110) add 3 in SendTuning's tail.
        const struct {
            const char *clock;
            int saa, lm;
        } rows[] = {{"none", 1, 20}, {"C1", 1, 1}, {"c2", 5, 5}, {"c3", 20, 20}};
        for (const auto &r : rows) {
            QTest::addRow("SendTuning %s", r.clock) << "tuning" << r.clock << r.saa << r.lm;
            QTest::addRow("SendLmFrame %s", r.clock) << "lm" << r.clock << 0 << r.lm;
            QTest::addRow("Go %s", r.clock) << "go" << r.clock << 1 << 0;
        }
    }

    void clockWaits() {
        QFETCH(QString, sender);
        QFETCH(QString, clock);
        QFETCH(int, saaWait);
        QFETCH(int, lmWait);
        BusFixture bus;
        selectSaa();
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 955;
        setOptions(Bits(10, 0));
        setClock(clock);
        if (sender == "tuning") {
            bus.play([&] { SendTuning(); });
        } else if (sender == "lm") {
            bus.play([&] { SendLmFrame(); });
        } else {
            bus.play([&] { SendGo(); });
        }
        // SAA1057 part: two 54-step words and the closing CLB write.
        const int saaWaits = saaWait ? 109 : 0;
        int ones = 8; // bits 0..9 of 955
        ones += sender == "tuning" ? 3 : 0;
        const int lmWaits = lmWait ? 97 + 2 * ones : 0;
        std::vector<int> waits;
        for (const BusEvent &e : bus.recorder.events()) {
            if (e.kind == BusEvent::Wait) {
                waits.push_back(e.ms);
            }
        }
        QCOMPARE(int(waits.size()), saaWaits + lmWaits);
        for (int i = 0; i < int(waits.size()); ++i) {
            QCOMPARE(waits[std::size_t(i)], i < saaWaits ? saaWait : lmWait);
        }
        QCOMPARE(totalWaitMs(bus.recorder.events()),
                 std::int64_t(saaWaits) * saaWait + std::int64_t(lmWaits) * lmWait);
    }

    void bitSplit_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("entries0to24");
        const QString z8(8, '0');
        QTest::newRow("word from 16 to 0") << 955 << 16 << -1 << "00000001110111011" + z8;
        QTest::newRow("65536 + 955: bit 16 in entry 0")
            << 65536 + 955 << 16 << -1 << "10000001110111011" + z8;
        QTest::newRow("131072 + 955: bit 17 dropped")
            << 131072 + 955 << 16 << -1 << "00000001110111011" + z8;
        QTest::newRow("negative: magnitude bits") << -955 << 16 << -1 << "00000001110111011" + z8;
        QTest::newRow("LM7001 divider fill 20..11")
            << 1024 + 955 << 20 << 10 << QString(11, '0') + "1110111011" + "0000";
        QTest::newRow("most negative value") << int(INT32_MIN) << 16 << -1 << QString(25, '0');
    }

    void bitSplit() {
        QFETCH(int, value);
        QFETCH(int, top);
        QFETCH(int, stop);
        QFETCH(QString, entries0to24);
        BusFixture bus;
        SplitToBitBuffer(TunerState.BitBuffer, value, top, stop);
        QCOMPARE(entries(0, 24), entries0to24);
        QVERIFY(bus.recorder.events().empty());
    }

    // SendTuning's splits write entries 0..16 and the LM split 11..20; the
    // LM7001 tail therefore carries VCO bits in entries 10..1.
    void sendTuningLeavesTheSpecifiedLayout() {
        BusFixture bus;
        selectSaa();
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 30455; // 0b111011011110111
        setOptions(Options);
        bus.play([&] { SendTuning(); });
        const int vco = TunerState.VcoKHz;
        QCOMPARE(entries(0, 24), QString::number(vco, 2).rightJustified(17, '0').left(11) +
                                     QString::number(vco % 1024, 2).rightJustified(10, '0') +
                                     "0000");
    }

    // Go must end, send at most one chip's frame and leave 0/1 entries,
    // whatever the chip flags and FrameParams hold.
    void goBeforeTheFlagsSettle_data() {
        QTest::addColumn<int>("saa");
        QTest::addColumn<int>("lm");
        QTest::addColumn<QString>("params"); // saa, lm, zero, odd
        QTest::addColumn<QString>("sends");  // nothing, saa, lm
        QTest::newRow("before the first tick") << 0 << 0 << "zero"
                                               << "nothing";
        QTest::newRow("neither flag, SAA row kept") << 0 << 0 << "saa"
                                                    << "nothing";
        QTest::newRow("both flags, LM row") << 1 << 1 << "lm"
                                            << "lm";
        QTest::newRow("both flags, SAA row") << 1 << 1 << "saa"
                                             << "saa";
        QTest::newRow("both flags, zero row") << 1 << 1 << "zero"
                                              << "nothing";
        QTest::newRow("SAA flag, zero row") << 1 << 0 << "zero"
                                            << "nothing";
        QTest::newRow("LM flag, wordCount 0") << 0 << 1 << "odd"
                                              << "nothing";
        QTest::newRow("SAA flag, LM row") << 1 << 0 << "lm"
                                          << "saa";
    }

    void goBeforeTheFlagsSettle() {
        QFETCH(int, saa);
        QFETCH(int, lm);
        QFETCH(QString, params);
        QFETCH(QString, sends);
        BusFixture bus;
        TunerState.SaaSelected = std::uint8_t(saa);
        TunerState.LmSelected = std::uint8_t(lm);
        TunerState.FrameParams = params == "saa"   ? SaaFrameParams
                                 : params == "lm"  ? LmFrameParams
                                 : params == "odd" ? TFrameParams{0, 20, 10, 24, -1}
                                                   : TFrameParams{};
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 955;
        setOptions(Options);
        bus.play([&] { SendGo(); });
        QString expected;
        if (sends == "saa") {
            expected =
                saaFrame(wordBits(DesignWordB), 1) + " " + saaFrame(wordBits(955), 1) + " 764:1 w1";
        } else if (sends == "lm") {
            expected = lmFrame(lmBits(955, Options), 1);
        }
        QCOMPARE(bus.recorder.compact(), expected);
        for (std::uint8_t e : TunerState.BitBuffer) {
            QVERIFY(e <= 1);
        }
    }

    // Go's words lie in exactly the entries it sends: bit 0 in entry 16,
    // nothing written to entry 17 or 0.
    void goSplitsEachWordFromFillTop() {
        BusFixture bus;
        selectSaa();
        TunerState.BitBuffer[0] = 1;
        TunerState.BitBuffer[17] = 1;
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 955; // bit 16 is 0: a split down to entry 0 would clear it
        bus.play([&] { SendGo(); });
        QCOMPARE(entries(0, 17), QString("1") + "0000001110111011" + "1");
    }

    // Go gives the LM7001 a clean frequency part: whatever entries 21..24
    // held, D0..D3 go out as zeros.
    void goLmClearsTheLowDividerBits() {
        BusFixture bus;
        selectLm();
        TunerState.VcoKHz = 955;
        setOptions(Options);
        for (int i = 21; i <= 24; ++i) {
            TunerState.BitBuffer[std::size_t(i)] = 1;
        }
        bus.play([&] { SendGo(); });
        QCOMPARE(bus.recorder.compact(), lmFrame(lmBits(955, Options), 1));
        QCOMPARE(entries(21, 24), QStringLiteral("0000"));
    }

    // A late wake-up anywhere in a SendTuning frame: the clock catches up on
    // later waits, but never where a chip needs its time, so both chips see
    // what they see without the stall, every timing minimum met; and a stall
    // early in the frame is made up by its end.
    void stallKeepsTheChipsMinimums_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("stallMs");
        for (const char *clock : {"none", "C1", "c2", "c3"}) {
            for (int stallMs : {2, 30}) {
                QTest::addRow("clock %s, %d ms stall", clock, stallMs)
                    << QString::fromLatin1(clock) << stallMs;
            }
        }
    }

    void stallKeepsTheChipsMinimums() {
        QFETCH(QString, clock);
        QFETCH(int, stallMs);
        struct Run {
            QStringList violations;
            std::int64_t durationNs = 0;
            int waits = 0;
        };
        auto run = [&](int stallAt) {
            auto clockOwner =
                std::make_unique<StallClock>(stallAt, std::int64_t(stallMs) * 1000000);
            StallClock *stall = clockOwner.get();
            BusFixture bus(std::make_unique<SimulatedBus>(), std::move(clockOwner));
            selectSaa();
            setClock(clock);
            TunerState.SaaWordB = DesignWordB; // SLA 1: 1.3 ms after word A
            TunerState.VcoKHz = 955;
            const std::int64_t start = stall->nowNs();
            bus.play([&] { SendTuning(); });
            Run r;
            r.durationNs = stall->nowNs() - start;
            r.waits = stall->waits();
            const std::vector<LineSample> samples = LineSamplesFromEvents(bus.recorder.events());
            for (const auto &v : DecodeSaa1057(samples).violations) {
                r.violations << v.text;
            }
            for (const auto &v : DecodeLm7001(samples).violations) {
                r.violations << v.text;
            }
            return r;
        };
        const Run nominal = run(-1);
        QVERIFY(nominal.waits > 200);
        for (int k = 0; k < nominal.waits; ++k) {
            const Run stalled = run(k);
            QVERIFY2(
                stalled.violations == nominal.violations,
                qPrintable(QStringLiteral("stall at wait %1 of %2:\n").arg(k).arg(nominal.waits) +
                           stalled.violations.join(QLatin1Char('\n'))));
            if (k < nominal.waits / 2) {
                QVERIFY2(stalled.durationNs == nominal.durationNs,
                         qPrintable(QStringLiteral("stall at wait %1: %2 ns instead of %3")
                                        .arg(k)
                                        .arg(stalled.durationNs)
                                        .arg(nominal.durationNs)));
            }
        }
    }

    void showBinaryText_data() {
        QTest::addColumn<QList<int>>("setEntries");
        QTest::addColumn<QString>("text");
        QTest::newRow("all zero") << QList<int>{} << QString(24, '0');
        QTest::newRow("entries 1 and 24") << QList<int>{1, 24} << "-1" + QString(22, '0') + "-1";
        QTest::newRow("entry 0 is not shown") << QList<int>{0, 2} << "0-1" + QString(22, '0');
    }

    void showBinaryText() {
        QFETCH(QList<int>, setEntries);
        QFETCH(QString, text);
        BusFixture bus;
        for (int i : setEntries) {
            TunerState.BitBuffer[std::size_t(i)] = 1;
        }
        QCOMPARE(BitBufferText(TunerState.BitBuffer), text);
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
