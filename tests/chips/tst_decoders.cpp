// SPDX-License-Identifier: GPL-3.0-or-later

// What an SAA1057 and an LM7001 make of the program's frames, and what the
// decoders report for traces that break the chips' bus protocols.
#include "chips/ChipDecoders.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "tuner/Transmissions.h"

#include <QTest>

namespace {

// Feeds bus traces to the SAA1057 and LM7001 decoders and compares the words and protocol
// violations they return. The traces come from two sources: the program's own senders, recorded
// through BusFixture and turned into line samples, and patterns spelled out as text and expanded
// by trace(). The helpers flatten decoder results into short strings and lists, so one comparison
// covers content, count and order. Both decoders read the same bus, so a frame meant for one chip
// normally appears as a violation for the other. The sender tests set the global TunerState first
// and play the sender afterwards, because the frames are built from it.
Saa1057Decode decodeSaa(SettledRecorder &r) {
    return DecodeSaa1057(LineSamplesFromEvents(r.events()));
}
Lm7001Decode decodeLm(SettledRecorder &r) {
    return DecodeLm7001(LineSamplesFromEvents(r.events()));
}

// "B:81d0 A:955@955": kind, word B in hex, word A's divider and the VCO
// (kHz) when a word B gave the step.
QString saaWords(const Saa1057Decode &d) {
    QStringList s;
    for (const Saa1057Word &w : d.words) {
        if (w.kind == Saa1057Word::WordB) {
            s << QStringLiteral("B:%1").arg(w.value, 4, 16, QLatin1Char('0'));
        } else {
            s << QStringLiteral("A:%1").arg(w.divider()) +
                     (w.vcoKHz >= 0 ? QStringLiteral("@%1").arg(w.vcoKHz) : QString());
        }
    }
    return s.join(QLatin1Char(' '));
}

// "24:0abcde" per latched LM7001 word: clock count and the 24 bits in hex.
QString lmWords(const Lm7001Decode &d) {
    QStringList s;
    for (const Lm7001Word &w : d.words) {
        // Six hex digits hold the whole 24-bit register. The clock count is printed separately
        // because a word is latched even when the count is not 24.
        s << QStringLiteral("%1:%2").arg(w.clockCount).arg(w.bits, 6, 16, QLatin1Char('0'));
    }
    return s.join(QLatin1Char(' '));
}

// Keeps the order of the violations, so comparing with an expected list also checks the sequence
// in which the decoder reports them.
QStringList texts(const std::vector<ProtocolViolation> &v) {
    QStringList s;
    for (const ProtocolViolation &p : v) {
        s << p.text;
    }
    return s;
}

// "17:SAA1057 24:LM7001 25:-": each span's clocks and the chip it fits;
// "<" marks a span begun before the trace, ">" one still open at its end.
QString spansText(const std::vector<BusTransfer> &transfers) {
    QStringList s;
    for (const BusTransfer &t : transfers) {
        const std::optional<SynthChip> chip = t.fits();
        // The arguments fill the placeholders in sequence, so the < marker comes before the clock
        // count and the > marker after it. A span that was neither cut off at the start nor at the
        // end prints no marker.
        s << QStringLiteral("%1%2%3:%4")
                 .arg(t.begun ? QString() : QStringLiteral("<"))
                 .arg(t.clockCount)
                 .arg(t.ended ? QString() : QStringLiteral(">"))
                 .arg(chip ? QLatin1String(ChipName(*chip)) : QLatin1String("-"));
    }
    return s.join(QLatin1Char(' '));
}

// Reduces each violation to the zero-based index of the DLEN-high span it belongs to. A span with
// several violations appears several times.
QList<int> spansOf(const std::vector<ProtocolViolation> &v) {
    QList<int> s;
    for (const ProtocolViolation &p : v) {
        s << p.transfer;
    }
    return s;
}

// Option entries 10 down to 1 (T0, T1, B0, B1, B2, TB, R0, R1, R2, S).
void setOptions(int tToS) {
    for (int k = 0; k < 10; ++k) {
        // Bit k goes to entry 10 - k, so the lowest bit lands in the last entry. For 0b1000110101,
        // bits 0, 2, 4, 5 and 9 set entries 10, 8, 6, 5 and 1; the other five are cleared, because
        // each entry is written.
        TunerState.BitBuffer[std::size_t(10 - k)] = std::uint8_t((tToS >> k) & 1);
    }
}

// A hand-made trace, one token per 10 us: D/d DLEN up/down, C/c CLB up/down,
// H/L DATA high/low; tokens inside [ ] change at the same instant; a token
// after . comes only 1 us after the one before; _ lets 1 ms pass.
std::vector<LineSample> trace(const QString &pattern) {
    // The trace starts with a default sample ahead of the first token, so the decoders see the
    // first edge as a change from a known level.
    std::vector<LineSample> out{LineSample{}};
    LineSample cur;
    bool group = false;
    std::int64_t step = 10000;
    for (QChar ch : pattern) {
        switch (ch.toLatin1()) {
        case '.':
            // Shortens the step for the next sample only; the step goes back to 10 us once that
            // sample is stored.
            step = 1000;
            continue;
        case '_':
            // Moves the clock without storing a sample, so the wait adds to the next token's own
            // step: a token after _ comes 1.01 ms after the one before. Several rows rely on that
            // figure.
            cur.tNs += 1000000;
            continue;
        case 'D':
            cur.dlen = true;
            break;
        case 'd':
            cur.dlen = false;
            break;
        case 'C':
            cur.clb = true;
            break;
        case 'c':
            cur.clb = false;
            break;
        case 'H':
            cur.data = true;
            break;
        case 'L':
            cur.data = false;
            break;
        case '[':
            group = true;
            continue;
        case ']':
            // Leaves the switch by break, not continue, so the code below stores a single sample
            // holding all the changes made inside the brackets.
            group = false;
            break;
        default:
            continue; // spaces for reading
        }
        // Inside brackets a token changes cur but neither advances the time nor stores a sample.
        // The closing bracket does both once, which makes the edges simultaneous.
        if (!group) {
            cur.tNs += step;
            step = 10000;
            out.push_back(cur);
        }
    }
    return out;
}

// One SAA1057 transfer of the leading bit and the 16 bits of word, with or
// without the load pulse.
QString saaTransfer(int word, bool load = true, QChar leading = 'L', int bitCount = 16) {
    // This prefix is six characters long (D, space, leading bit, Cc, space), and each bit after it
    // takes four. Tests cut the text with mid(6) or mid(10) to replace the start by hand, so
    // changing the spacing here breaks them.
    QString s = QStringLiteral("D ") + leading + "Cc ";
    // Sends the highest bit first. With bitCount 15, k runs from 15 to 1 and bit 0 is dropped;
    // with more than 16, bit 0 is repeated so that the shift never goes negative.
    for (int k = 15; k > 15 - bitCount; --k) {
        s += ((word >> (k < 0 ? 0 : k)) & 1 ? "H" : "L") + QStringLiteral("Cc ");
    }
    // DATA returns low while DLEN is still high, then DLEN falls. The optional CLB pulse after it,
    // with DLEN low, is what loads the word; without it the decoder reports the word as not
    // loaded.
    s += "L d ";
    if (load) {
        s += "Cc ";
    }
    return s;
}

// One LM7001 transfer of count bits of bits, first bit sent first.
QString lmTransfer(quint32 bits, int count) {
    QString s = "D ";
    // Bit 0 goes out first, the reverse of the SAA1057 order, and ends up as the lowest bit of the
    // decoded word: 0x8A3BB0 sent in 24 clocks reads back as 8a3bb0. The prefix is two characters,
    // which mid(2) removes elsewhere.
    for (int k = 0; k < count; ++k) {
        s += ((bits >> k) & 1 ? "H" : "L") + QStringLiteral("Cc ");
    }
    return s + "d ";
}

} // namespace

class TestDecoders : public QObject {
    Q_OBJECT

  private slots:
    // The senders' frames as each chip reads them. The LM7001 word is given
    // by its divider field D0..D13 and its ten option bits T0..S.
    void sendersDecoded_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("vco");
        QTest::addColumn<QString>("saa");
        // The ten VCO bits sit in D4..D13, so the field reads 16 times their value: 955 gives
        // 15280. A negative value in this column skips the check of the LM7001 word.
        QTest::addColumn<int>("lmD");
        QTest::addColumn<int>("lmOptions");
        QTest::addColumn<QStringList>("saaViolations");
        QTest::addColumn<QStringList>("lmViolations");

        const QString saa24 =
            "SAA1057 transfer had 24 clock pulses; it takes 17 (the leading 0 and "
            "16 bits): nothing to load";
        const QString lm17 = "LM7001 received 17 clock pulses; the datasheet defines 24";
        const int opts = 0b1000110101; // S, R0, TB, B1, T0
        // With the SAA1057 selected the LM7001 tail carries VCO bits 6..15
        // where the option bits belong.
        QTest::newRow("SendTuning, design defaults")
            << "tuning-saa" << 955 << "B:81d0 A:955@955" << 16 * 955 << (955 >> 6)
            << QStringList{saa24} << QStringList{lm17, lm17};
        QTest::newRow("SendTuning, LM7001 selected: no SAA1057 word")
            << "tuning-lm" << 955 << "" << 16 * 955 << opts << QStringList{saa24} << QStringList{};
        // 65536 + 955 is 66491, whose low 16 bits are 955 again. The expected LM7001 field and
        // tail are therefore the same as for 955.
        QTest::newRow("SendTuning, VCO 65536 + 955: word A modulo 65536")
            << "tuning-saa" << 65536 + 955 << "B:81d0 A:955@955" << 16 * 955 << (955 >> 6)
            << QStringList{saa24} << QStringList{lm17, lm17};
        // Bit 15 selects the word on the chip: a VCO of 32768 or more goes
        // out as word A but is loaded as a word B.
        QTest::newRow("SendTuning, VCO 40000: loaded as word B")
            << "tuning-saa" << 40000 << "B:81d0 B:9c40" << 16 * (40000 % 1024)
            << ((40000 >> 6) & 1023) << QStringList{saa24} << QStringList{lm17, lm17};
        // The expected values are those of +955, so the row fails if a sender puts the two's
        // complement bits of a negative VCO on the bus.
        QTest::newRow("SendTuning, VCO -955: magnitude bits")
            << "tuning-saa" << -955 << "B:81d0 A:955@955" << 16 * 955 << (955 >> 6)
            << QStringList{saa24} << QStringList{lm17, lm17};
        // 1500 does not fit in ten bits: 1500 % 1024 is 476, and the field reads 16 * 476 = 7616.
        QTest::newRow("SendTuning, LM7001, VCO 1500: low ten bits")
            << "tuning-lm" << 1500 << "" << 16 * (1500 % 1024) << opts << QStringList{saa24}
            << QStringList{};
        // 30455 % 1024 is 759, so the divider field reads 12144. The bits above the tenth are lost
        // for the LM7001.
        QTest::newRow("SendLmFrame, VCO 30455") << "lm" << 30455 << "" << 16 * (30455 % 1024)
                                                << opts << QStringList{saa24} << QStringList{};
        // No 24-clock frame is expected after the two SAA1057 words: the SAA1057 has nothing to
        // complain about and the LM7001 check is switched off with -1.
        QTest::newRow("Go, SAA1057") << "go-saa" << 955 << "B:81d0 A:955@955" << -1 << -1
                                     << QStringList{} << QStringList{lm17, lm17};
        QTest::newRow("Go, LM7001")
            << "go-lm" << 955 << "" << 16 * 955 << opts << QStringList{saa24} << QStringList{};
    }

    void sendersDecoded() {
        QFETCH(QString, sender);
        QFETCH(int, vco);
        QFETCH(QString, saa);
        QFETCH(int, lmD);
        QFETCH(int, lmOptions);
        QFETCH(QStringList, saaViolations);
        QFETCH(QStringList, lmViolations);
        BusFixture bus;
        // Matches tuning-lm, go-lm and the plain lm; any other sender name selects the SAA1057.
        // The selection, the frame parameters and word B all have to follow the same choice.
        const bool lm = sender.endsWith("lm");
        TunerState.SaaSelected = !lm;
        TunerState.LmSelected = lm;
        TunerState.FrameParams = lm ? LmFrameParams : SaaFrameParams;
        TunerState.SaaWordB = lm ? 0 : DesignWordB;
        TunerState.VcoKHz = vco;
        setOptions(0b1000110101);
        if (sender.startsWith("tuning")) {
            // TunerState must be complete at this point, as the sender builds its frames from it
            // while it runs. Both decoders then read the one recording.
            bus.play([&] { SendTuning(); });
        } else if (sender == "lm") {
            bus.play([&] { SendLmFrame(); });
        } else {
            bus.play([&] { SendGo(); });
        }
        const Saa1057Decode s = decodeSaa(bus.recorder);
        const Lm7001Decode l = decodeLm(bus.recorder);
        QCOMPARE(saaWords(s), saa);
        QCOMPARE(texts(s.violations), saaViolations);
        QCOMPARE(texts(l.violations), lmViolations);
        if (lmD >= 0) {
            QVERIFY(!l.words.empty());
            // Takes the last word, because the 17-clock SAA1057 transfers before it are latched as
            // LM7001 words too. Only the final frame has the 24 clocks that give the fields their
            // meaning.
            const Lm7001Word &w = l.words.back();
            QCOMPARE(w.clockCount, 24);
            QCOMPARE(w.d(), lmD);
            // D0..D13 fill the low 14 bits, so shifting them out leaves T0 in bit 0 up to S in bit
            // 9, the same layout that setOptions takes.
            QCOMPARE(int(w.bits >> 14), lmOptions);
        }
    }

    // Word B from the design defaults, bit by bit as the chip names them.
    void wordBFields() {
        BusFixture bus;
        TunerState.SaaSelected = 1;
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 955;
        bus.play([&] { SendTuning(); });
        const Saa1057Decode s = decodeSaa(bus.recorder);
        // SendTuning sends word B before word A, so front() is word B and back() is word A. The
        // 24-clock frame that follows adds no SAA1057 word.
        QCOMPARE(s.words.size(), std::size_t(2));
        const Saa1057Word &b = s.words.front();
        QCOMPARE(b.kind, Saa1057Word::WordB);
        // 0x81d0 is 1000 0001 1101 0000 in binary. After the leading 1 that marks word B come FM
        // 0, REFH 0, four CP zeros, SB2 1, SLA 1, PDM 10, BRM 1 and four T zeros.
        QCOMPARE(b.describe(),
                 QStringLiteral("SAA1057 word B: FM 0, REFH 0, CP 0000, SB2 1, SLA 1, "
                                "PDM 10, BRM 1, T 0000 (0x81d0)"));
        QCOMPARE(s.words.back().describe(), QStringLiteral("SAA1057 word A: N = 955, VCO 955 kHz"));
    }

    // Every option entry reaches its LM7001 bit, every R0 R1 R2 row its
    // reference, and S picks the divider: FM D0..D13, AM D4..D13.
    void lmOptionRows_data() {
        QTest::addColumn<QList<int>>("entries"); // BitBuffer entries set among 1..10
        QTest::addColumn<QString>("named");      // the bits the chip must see set
        QTest::addColumn<int>("referenceKHz");
        QTest::addColumn<int>("divider");
        const int vco = 955;
        // Without S the chip divides by D4..D13, which is the VCO value itself, 955. With S set it
        // also counts D0..D3, so the same frame gives 16 * 955 = 15280.
        QTest::newRow("T0") << QList<int>{10} << "T0" << 100 << vco;
        QTest::newRow("T1") << QList<int>{9} << "T1" << 100 << vco;
        QTest::newRow("B0") << QList<int>{8} << "B0" << 100 << vco;
        QTest::newRow("B1") << QList<int>{7} << "B1" << 100 << vco;
        QTest::newRow("B2") << QList<int>{6} << "B2" << 100 << vco;
        QTest::newRow("TB") << QList<int>{5} << "TB" << 100 << vco;
        QTest::newRow("S: FM uses D0..D13") << QList<int>{1} << "S" << 100 << 16 * vco;
        const struct {
            const char *r;
            int kHz;
        } refs[] = {{"000", 100}, {"001", 50}, {"010", 25}, {"011", 5},
                    {"100", 10},  {"101", 9},  {"110", 1},  {"111", 5}};
        for (const auto &r : refs) {
            QList<int> e;
            QString named;
            // Turns the row's digits into entries and names together: "011" gives entries 3 and 2
            // and the name R1R2.
            for (int k = 0; k < 3; ++k) {
                if (r.r[k] == '1') {
                    e << 4 - k; // R0 in entry 4, R1 in 3, R2 in 2
                    named += QStringLiteral("R%1").arg(k);
                }
            }
            QTest::addRow("R %s, AM", r.r) << e << named << r.kHz << vco;
            // The << here appends entry 1 to e itself, so the FM row has to come after the AM row,
            // which needs the list without S. S goes last in the name because the test collects
            // the bits in that order.
            QTest::addRow("R %s, FM", r.r) << (e << 1) << named + "S" << r.kHz << 16 * vco;
        }
    }

    void lmOptionRows() {
        QFETCH(QList<int>, entries);
        QFETCH(QString, named);
        QFETCH(int, referenceKHz);
        QFETCH(int, divider);
        BusFixture bus;
        TunerState.LmSelected = 1;
        TunerState.VcoKHz = 955;
        for (int e : entries) {
            // Sets only the listed entries. The others have to be zero already, or the decoded
            // word would name more bits than the row expects.
            TunerState.BitBuffer[std::size_t(e)] = 1;
        }
        bus.play([&] { SendLmFrame(); });
        const Lm7001Decode l = decodeLm(bus.recorder);
        QCOMPARE(l.words.size(), std::size_t(1));
        const Lm7001Word &w = l.words.front();
        QString seen;
        // The order of this list fixes the order of the names in seen, so it must match the way
        // the rows spell their expected text.
        const std::pair<const char *, bool> bits[] = {
            {"T0", w.t0()}, {"T1", w.t1()}, {"B0", w.b0()}, {"B1", w.b1()}, {"B2", w.b2()},
            {"TB", w.tb()}, {"R0", w.r0()}, {"R1", w.r1()}, {"R2", w.r2()}, {"S", w.s()}};
        for (const auto &[name, on] : bits) {
            if (on) {
                seen += QLatin1String(name);
            }
        }
        QCOMPARE(seen, named);
        QCOMPARE(w.referenceKHz(), referenceKHz);
        QCOMPARE(w.divider(), divider);
        // The frequency is the divider times the reference: 955 * 100 gives 95500 kHz. The cast
        // makes both sides the same type, as QCOMPARE requires.
        QCOMPARE(w.vcoKHz(), std::int64_t(divider) * referenceKHz);
        QVERIFY(l.violations.empty());
    }

    void saaTraces_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("violations");
        // No word B comes before it, so the step is unknown and the expected text has no @ part.
        QTest::newRow("word A with its load pulse") << saaTransfer(955) << "A:955" << QStringList{};
        // Word B follows the bus without a pause and draws no complaint; the waiting time is tied
        // to word A. Its step of 12.5 kHz turns divider 955 into 11937.5 kHz.
        QTest::newRow("word B sets the step of word A")
            << saaTransfer(0xE000) + saaTransfer(955) << "B:e000 A:955@11937.5" << QStringList{};
        QTest::newRow("leading 1")
            << saaTransfer(955, true, 'H') << ""
            << QStringList{"SAA1057 transfer began with a 1; the chip tests for a leading 0: "
                           "nothing to load"};
        // 1000 is 0x03e8. The lost word does not disturb the next transfer, which still loads 955.
        QTest::newRow("no load pulse before the next transfer")
            << saaTransfer(1000, false) + saaTransfer(955) << "A:955"
            << QStringList{"SAA1057 word 0x03e8 was not loaded: no CLB pulse with DLEN low "
                           "followed the transfer"};
        QTest::newRow("no load pulse before the trace ends")
            << saaTransfer(955, false) << ""
            << QStringList{"SAA1057 word 0x03bb was not loaded: no CLB pulse with DLEN low "
                           "followed the transfer"};
        // 15 bits and the leading 0 make 16 pulses, one too few, so the load pulse that follows
        // has nothing to load.
        QTest::newRow("15 bits")
            << saaTransfer(955, true, 'L', 15) << ""
            << QStringList{"SAA1057 transfer had 16 clock pulses; it takes 17 (the leading 0 "
                           "and 16 bits): nothing to load"};
        // The hand-written start holds the leading bit and one extra bit whose DATA falls between
        // the CLB edges. The 16 bits of 955 follow, giving 1 + 1 + 16 = 18 pulses. The leading bit
        // counts as bit 0, so the disturbed one is bit 1.
        QTest::newRow("DATA changes while CLB is high")
            << "D LCc HCLc " + saaTransfer(955).mid(6) << ""
            << QStringList{"SAA1057 bit 1: DATA changed while CLB was high (1 at the rising "
                           "edge, 0 at the falling edge)",
                           "SAA1057 transfer had 18 clock pulses; it takes 17 (the leading 0 and "
                           "16 bits): nothing to load"};
        // A transfer still open at the end is reported once for that; its two clocks are not
        // judged as a wrong count.
        QTest::newRow("DLEN left high")
            << "D LCc HCc"
            << "" << QStringList{"SAA1057: the trace ends with DLEN still high"};
        // The load pulse comes first, too soon before the next transfer; the
        // rise that meets DLEN's fall counts as a clock of the transfer.
        QTest::newRow("CLB rises as DLEN falls")
            << saaTransfer(955, false) + "C c [Dc] [dC]"
            << "A:955"
            << QStringList{"SAA1057: DLEN rose 10 \u00b5s after the load pulse of word A; the "
                           "chip needs 1.3 ms (SLA 1)",
                           "SAA1057: CLB rose at the same instant as DLEN fell; the chip may "
                           "take the edges in either order",
                           "SAA1057 transfer had 1 clock pulses; it takes 17 (the leading 0 and "
                           "16 bits): nothing to load"};
        // A divider that is too small is a complaint about the value, not about the transfer, so
        // the word still counts as loaded.
        QTest::newRow("divider below 512")
            << saaTransfer(300) << "A:300"
            << QStringList{"SAA1057 word A divider 300 is below the chip's minimum of 512"};
    }

    // Every timing minimum of the SAA1057 datasheet, each broken once.
    void saaTiming_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("violations");
        const QString afterLeading = saaTransfer(955).mid(6); // the 16 bits and the load pulse
        // These rows break one minimum at a time. The words column shows that a timing violation
        // is reported while the word is still decoded.
        QTest::newRow("CLB high 1 us")
            << "D LC.c " + afterLeading << "A:955"
            << QStringList{"SAA1057 bit 0: CLB high for 1 \u00b5s; the chip needs 5 \u00b5s"};
        // DATA is low from the start, so the leading 0 needs no token of its own; a token there
        // would put another step between the DLEN and CLB edges.
        QTest::newRow("first CLB 1 us after DLEN")
            << "D.Cc " + afterLeading << "A:955"
            << QStringList{"SAA1057: the first CLB rise came 1 \u00b5s after DLEN rose; the chip "
                           "needs 5 \u00b5s"};
        // mid(10) removes the leading bit and the top bit of 0x81d0, both written by hand. The top
        // bit is a 1, so DATA really changes 1 us before the clock.
        QTest::newRow("DATA set up 1 us")
            << "D LCc H.Cc " + saaTransfer(0x81d0).mid(10) << "B:81d0"
            << QStringList{"SAA1057 bit 1: DATA set up 1 \u00b5s before CLB rose; the chip needs "
                           "2 \u00b5s"};
        QTest::newRow("load pulse 1 us after DLEN fell")
            << saaTransfer(955, false) + ".Cc"
            << "A:955"
            << QStringList{"SAA1057: the load pulse came 1 \u00b5s after DLEN fell; the chip "
                           "needs 2 \u00b5s"};
        // The wait is 1 ms from _ plus the usual 10 us step, counted from the fall of the load
        // pulse. That would satisfy 300 us but not 1.3 ms, so the row shows that the longer limit
        // applies while no word B has been seen.
        QTest::newRow("word A, next DLEN 1.01 ms later: SLA unknown")
            << saaTransfer(955) + "_" + saaTransfer(956) << "A:955 A:956"
            << QStringList{"SAA1057: DLEN rose 1.01 ms after the load pulse of word A; the chip "
                           "needs 1.3 ms (SLA 1)"};
        // 0x8100 has SB2 set and SLA clear, which selects the 300 us limit. The three transfers
        // follow each other directly, so only 10 us pass after word A.
        QTest::newRow("word A after word B with SLA 0")
            << saaTransfer(0x8100) + saaTransfer(955) + saaTransfer(956)
            << "B:8100 A:955@955 A:956@956"
            << QStringList{"SAA1057: DLEN rose 10 \u00b5s after the load pulse of word A; the "
                           "chip needs 300 \u00b5s (SLA 0)"};
        // 0x8080 has the SLA bit set but SB2 clear. The 1.01 ms wait passes only because the
        // shorter limit is used; 0x8180 in the next row has both bits set and fails with the same
        // wait.
        QTest::newRow("SB2 0 forces SLA 0")
            << saaTransfer(0x8080) + saaTransfer(955) + "_" + saaTransfer(956)
            << "B:8080 A:955@955 A:956@956" << QStringList{};
        QTest::newRow("word A after word B with SLA 1")
            << saaTransfer(0x8180) + saaTransfer(955) + "_" + saaTransfer(956)
            << "B:8180 A:955@955 A:956@956"
            << QStringList{"SAA1057: DLEN rose 1.01 ms after the load pulse of word A; the chip "
                           "needs 1.3 ms (SLA 1)"};
    }

    // QFETCH reads the table of the slot that is running, so this call checks the timing rows with
    // the body of saaTraces. The column names of both tables must stay the same.
    void saaTiming() { saaTraces(); }

    void saaTraces() {
        QFETCH(QString, pattern);
        QFETCH(QString, words);
        QFETCH(QStringList, violations);
        const Saa1057Decode d = DecodeSaa1057(trace(pattern));
        QCOMPARE(saaWords(d), words);
        QCOMPARE(texts(d.violations), violations);
    }

    void lmTraces_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("violations");
        QTest::newRow("24 bits") << lmTransfer(0x8A3BB0, 24) << "24:8a3bb0" << QStringList{};
        // The first of 25 bits is shifted out; the register keeps the last 24.
        QTest::newRow("25 clocks")
            << lmTransfer((0x8A3BB0 << 1) | 1, 25) << "25:8a3bb0"
            << QStringList{"LM7001 received 25 clock pulses; the datasheet defines 24"};
        // 23 bits leave the previous word's last bit in D0.
        QTest::newRow("23 clocks after a full word")
            << lmTransfer(0x800001, 24) + lmTransfer(0x0, 23) << "24:800001 23:000001"
            << QStringList{"LM7001 received 23 clock pulses; the datasheet defines 24"};
        // One bit, the disturbed bit and 22 zeros make 24 clocks. The word reads 000002, so bit 1
        // was taken as 1: the level at the rising edge counts, not the later one.
        QTest::newRow("DATA changes while CL is high")
            << "D LCc HC Lc " + lmTransfer(0, 22).mid(2) << "24:000002"
            << QStringList{"LM7001 bit 1: DATA changed while CL was high"};
        QTest::newRow("CE left high")
            << "D HCc"
            << "" << QStringList{"LM7001: the trace ends with CE still high"};
    }

    void lmTiming_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("violations");
        // 23 zero bits and the end of the transfer, to be joined to one hand-written first bit so
        // that the clock count stays 24 and only the timing is reported.
        const QString rest = lmTransfer(0, 23).mid(2);
        const QString needs = "; the chip needs 1.5 \u00b5s";
        QTest::newRow("CL high 1 us") << "D LC.c " + rest << "24:000000"
                                      << QStringList{"LM7001 bit 0: CL high for 1 \u00b5s" + needs};
        QTest::newRow("first CL 1 us after CE")
            << "D.Cc " + rest << "24:000000"
            << QStringList{"LM7001: the first CL rise came 1 \u00b5s after CE rose" + needs};
        QTest::newRow("DATA set up 1 us")
            << "D H.Cc " + rest << "24:000001"
            << QStringList{"LM7001 bit 0: DATA set up 1 \u00b5s before CL rose" + needs};
        // chopped(2) removes the closing "d " so that the 24th clock can be added by hand. CL is
        // still high when CE falls, and that clock counts all the same.
        QTest::newRow("CE falls 1 us after the last CL rise")
            << lmTransfer(0, 23).chopped(2) + "LC.d"
            << "24:000000"
            << QStringList{"LM7001: CE fell 1 \u00b5s after the last CL rise" + needs};
    }

    // Runs the body of lmTraces on the timing table, which therefore has to use the same three
    // column names.
    void lmTiming() { lmTraces(); }

    void lmTraces() {
        QFETCH(QString, pattern);
        QFETCH(QString, words);
        QFETCH(QStringList, violations);
        const Lm7001Decode d = DecodeLm7001(trace(pattern));
        QCOMPARE(lmWords(d), words);
        QCOMPARE(texts(d.violations), violations);
    }

    // Levels from recorded writes: only changes, both lines of 764 at once.
    void samplesFromEvents() {
        // Port 763 carries DATA in bit 6; port 764 carries CLB in bit 0 and DLEN in bit 1. Writing
        // 0xC0 after 64 leaves bit 6 as it was and gives no sample, and neither do the wait and
        // the write to 765.
        const std::vector<BusEvent> events{
            {BusEvent::Write, 764, 2, 0, 100},  {BusEvent::Wait, 0, 0, 1, 100},
            {BusEvent::Write, 763, 64, 0, 200}, {BusEvent::Write, 763, 0xC0, 0, 250},
            {BusEvent::Write, 764, 1, 0, 300},  {BusEvent::Write, 765, 3, 0, 400}};
        // The first sample holds the levels before the first write, at the time of that write.
        // Writing 1 to port 764 raises CLB and drops DLEN in one sample at 300, since one write
        // changes both lines together.
        const std::vector<LineSample> expected{{100, false, false, false},
                                               {100, false, false, true},
                                               {200, true, false, true},
                                               {300, true, true, false}};
        QCOMPARE(LineSamplesFromEvents(events), expected);
    }

    // The spans with DLEN high, their clocks and the chip whose frame each
    // fits, and the span each chip's complaint concerns.
    void transfersAndTheSpansTheyConcern_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("transfers");   // clocks:chip; < begun before, > still open
        QTest::addColumn<QList<int>>("saaSpans"); // of each SAA1057 violation
        QTest::addColumn<QList<int>>("lmSpans");  // of each LM7001 violation
        // 0x8100 clears SLA, so the 1.01 ms before the LM7001 frame is long enough after word A.
        // What remains is each chip's complaint about the spans meant for the other.
        QTest::newRow("two SAA1057 words and an LM7001 frame")
            << saaTransfer(0x8100) + "_" + saaTransfer(955) + "_" + lmTransfer(0x3bb0, 24)
            << "17:SAA1057 17:SAA1057 24:LM7001" << QList<int>{2} << QList<int>{0, 1};
        // The missing load pulse is noticed only when the next transfer begins, yet the violation
        // must carry span 0, where the word was sent.
        QTest::newRow("a word left unloaded concerns its own span")
            << saaTransfer(1000, false) + saaTransfer(955) << "17:SAA1057 17:SAA1057"
            << QList<int>{0} << QList<int>{0, 1};
        // The early DLEN rise starts span 2, but the complaint belongs to span 1, whose word A was
        // still being taken in.
        QTest::newRow("too soon after word A: the span that loaded it")
            << saaTransfer(0x8100) + saaTransfer(955) + saaTransfer(956)
            << "17:SAA1057 17:SAA1057 17:SAA1057" << QList<int>{1} << QList<int>{0, 1, 2};
        QTest::newRow("CLB rises as DLEN falls")
            << saaTransfer(955, false) + "C c [Dc] [dC]"
            << "17:SAA1057 1:-" << QList<int>{0, 1, 1} << QList<int>{0, 1, 1, 1};
        QTest::newRow("25 clocks") << lmTransfer(1, 25) << "25:-" << QList<int>{0} << QList<int>{0};
        QTest::newRow("DLEN left high") << "D LCc HCc"
                                        << "2>:-" << QList<int>{0} << QList<int>{0};
    }

    void transfersAndTheSpansTheyConcern() {
        QFETCH(QString, pattern);
        QFETCH(QString, transfers);
        QFETCH(QList<int>, saaSpans);
        QFETCH(QList<int>, lmSpans);
        // One trace serves all three calls, so the span indices in the violations refer to the
        // same list that BusTransfers returns.
        const std::vector<LineSample> samples = trace(pattern);
        QCOMPARE(spansText(BusTransfers(samples)), transfers);
        QCOMPARE(spansOf(DecodeSaa1057(samples).violations), saaSpans);
        QCOMPARE(spansOf(DecodeLm7001(samples).violations), lmSpans);
    }

    // A trace that begins with DLEN high begins with the span it is in,
    // whose start the LM7001 did not see: no time is measured from it.
    void traceBeginningInsideATransfer() {
        const std::vector<LineSample> samples{{0, false, false, true},
                                              {10000, false, true, true},
                                              {20000, false, false, true},
                                              {30000, false, false, false},
                                              {40000, false, false, true}};
        // The first span is cut off at its start and has one clock; the second opens with the last
        // sample and has none. Neither fits a chip.
        QCOMPARE(spansText(BusTransfers(samples)), QStringLiteral("<1:- 0>:-"));
        const Lm7001Decode lm = DecodeLm7001(samples);
        QCOMPARE(lm.words.size(), std::size_t(1));
        QCOMPARE(lm.words.front().transfer, 0);
        // Span 0 is reported for its single clock and span 1 for CE still being high. The SAA1057
        // decoder, checked next, reports only span 1 and says nothing of the span it joined
        // halfway.
        QCOMPARE(spansOf(lm.violations), (QList<int>{0, 1}));
        QCOMPARE(spansOf(DecodeSaa1057(samples).violations), QList<int>{1});
    }
};

// Runs the slots without a GUI application. The moc output has to be included below because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestDecoders)
#include "tst_decoders.moc"
