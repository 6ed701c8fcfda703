// SPDX-License-Identifier: GPL-3.0-or-later

// The synthesizer link's buttons in the window: the manual line buttons,
// the hidden word buttons "To_BIN" and "Send_BIN", "show_binary", "M3 start"
// and "Go".
#include "app/Form1.h"
#include "app/widgets/LEDButton.h"
#include "chips/ChipDecoders.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// A window whose timers stay still, so only the clicks change the state.
std::unique_ptr<TForm1> makeWindow(Bus &bus) {
    // The bus goes to the form by reference, so it has to outlive the window. In the tests below
    // the BusFixture is declared before the form and is therefore destroyed after it.
    auto form = std::make_unique<TForm1>(bus);
    // A Timer1 tick would take VcoKHz from the slider and recompute the control words, overwriting
    // what a test has put into TunerState by hand.
    form->Timer1->stop();
    form->Timer2->stop();
    return form;
}

// Port writes in the order they were made, as decimal "port:value". Waits are left out, so a
// caller that cares about them has to look at the events as well.
QString writes(SettledRecorder &r) {
    QStringList s;
    for (const BusEvent &e : r.events()) {
        if (e.kind == BusEvent::Write) {
            s << QStringLiteral("%1:%2").arg(e.port).arg(e.value);
        }
    }
    return s.join(QLatin1Char(' '));
}

// The levels after the last write as three digits in the order DATA, CLB, DLEN: "010" is CLB high
// alone.
QString lines(BusFixture &bus) {
    const LineLevels b = bus.lines();
    return QString::number(b.data) + QString::number(b.clb) + QString::number(b.dlen);
}

} // namespace

// Each test builds its window first, then sets the TunerState fields it needs and clicks.
// TunerState is global, so the window sees those values without being told.
class TestSynthButtons : public QObject {
    Q_OBJECT

  private slots:
    // Clicks: D = DATA1, C = CLB1, L = DLEN1. Each click writes its port at
    // once, with no wait, and lights or darkens its LED.
    void manualLines_data() {
        QTest::addColumn<bool>("goFirst");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("expected");   // writes of the clicks
        QTest::addColumn<QString>("leds");       // DATA1 CLB1 DLEN1 lit
        QTest::addColumn<QString>("linesAfter"); // DATA CLB DLEN
        // Port 763 carries DATA as 64. Port 764 carries CLB as 1 and DLEN as 2 in the same byte,
        // so a click on one of these two must write the other's level along with its own.
        QTest::newRow("DATA1 first click") << false << "D"
                                           << "763:64"
                                           << "100"
                                           << "100";
        QTest::newRow("DATA1 twice") << false << "DD"
                                     << "763:64 763:0"
                                     << "000"
                                     << "000";
        QTest::newRow("CLB1 first click") << false << "C"
                                          << "764:1"
                                          << "010"
                                          << "010";
        QTest::newRow("DLEN1 first click") << false << "L"
                                           << "764:2"
                                           << "001"
                                           << "001";
        // DLEN alone is 2, and CLB on top of it gives 2 + 1 = 3. Writing a plain 1 would drop
        // DLEN.
        QTest::newRow("CLB1 with DLEN set by hand") << false << "LC"
                                                    << "764:2 764:3"
                                                    << "011"
                                                    << "011";
        QTest::newRow("DLEN1 with CLB set by hand") << false << "CL"
                                                    << "764:1 764:3"
                                                    << "011"
                                                    << "011";
        QTest::newRow("clearing CLB with DLEN set writes 2") << false << "LCC"
                                                             << "764:2 764:3 764:2"
                                                             << "001"
                                                             << "001";
        QTest::newRow("clearing DLEN with CLB set writes 1") << false << "CLL"
                                                             << "764:1 764:3 764:1"
                                                             << "010"
                                                             << "010";
        // D writes 64, C 1, L 1 + 2 = 3. On the second round D writes 0, C leaves 3 - 1 = 2 and L
        // leaves 0.
        QTest::newRow("all three, then all off") << false << "DCLDCL"
                                                 << "763:64 764:1 764:3 763:0 764:2 764:0"
                                                 << "000"
                                                 << "000";
        // Go leaves CLB high; the manual levels are still 0, so CLB falls.
        QTest::newRow("DLEN1 after Go") << true << "L"
                                        << "764:2"
                                        << "001"
                                        << "001";
        // DATA is on the other port, so the click does not touch the CLB that Go left high. The
        // LEDs show the manual levels and not the lines, hence "100" against "110".
        QTest::newRow("DATA1 after Go") << true << "D"
                                        << "763:64"
                                        << "100"
                                        << "110";
    }

    void manualLines() {
        QFETCH(bool, goFirst);
        QFETCH(QString, clicks);
        QFETCH(QString, expected);
        QFETCH(QString, leds);
        QFETCH(QString, linesAfter);
        BusFixture bus;
        auto form = makeWindow(bus.bus);
        if (goFirst) {
            // Go needs a selected chip with its frame parameters, and a VCO within the divider's
            // range of 512 to 32767. With 955 the frame goes out instead of an error.
            TunerState.SaaSelected = 1;
            TunerState.FrameParams = SaaFrameParams;
            TunerState.SaaWordB = DesignWordB;
            TunerState.VcoKHz = 955;
            form->C_und_F->click();
            QCOMPARE(lines(bus), QStringLiteral("010"));
            // Drops the frame Go has sent, so that the expected writes are those of the clicks
            // alone.
            bus.recorder.clear();
        }
        for (QChar c : clicks) {
            LEDButton *b = c == 'D' ? form->DATA1 : c == 'C' ? form->CLB1 : form->DLEN1;
            b->click();
        }
        QCOMPARE(writes(bus.recorder), expected);
        // One event per click. A wait would not show in writes(), but it would raise this count.
        QCOMPARE(int(bus.recorder.events().size()), int(clicks.size())); // no waits
        const QString lit = QString::number(form->DATA1->StateOn()) +
                            QString::number(form->CLB1->StateOn()) +
                            QString::number(form->DLEN1->StateOn());
        QCOMPARE(lit, leds);
        const QString toggles = QString::number(TunerState.DataToggle) +
                                QString::number(TunerState.ClbToggle) +
                                QString::number(TunerState.DlenToggle);
        // The stored levels must change together with the LEDs, since the next click works out its
        // byte from them.
        QCOMPARE(toggles, leds);
        QCOMPARE(lines(bus), linesAfter);
    }

    // "Send_BIN" reads the radio buttons themselves: 150 ms per step while
    // none is checked. It sends entries 1 to 16 as they stand and counts the
    // next entry in Edit1.
    void sendBin_data() {
        QTest::addColumn<int>("radio"); // 0 none, 1..3
        QTest::addColumn<int>("wait");
        QTest::newRow("none checked") << 0 << 150;
        QTest::newRow("C1") << 1 << 1;
        QTest::newRow("c2") << 2 << 5;
        QTest::newRow("c3") << 3 << 20;
    }

    void sendBin() {
        QFETCH(int, radio);
        QFETCH(int, wait);
        BusFixture bus;
        auto form = makeWindow(bus.bus);
        // Indexed by the row's radio number. Entry 0 is null and is never used, because the "none
        // checked" row skips the call.
        QRadioButton *buttons[] = {nullptr, form->RadioButton1, form->RadioButton2,
                                   form->RadioButton3};
        if (radio != 0) {
            buttons[radio]->setChecked(true);
        }
        // The flag is the same in all four rows while the expected waits differ, so the wait can
        // only come from the radio buttons.
        TunerState.ClockC3 = 1; // the flags do not count here
        const int word = 0xB6C5;
        for (int i = 1; i <= 16; ++i) {
            // Highest bit first: entry 1 gets bit 15 and entry 16 gets bit 0. The word reads
            // differently backwards, so a reversed order would not decode to the same value.
            TunerState.BitBuffer[std::size_t(i)] = std::uint8_t((word >> (16 - i)) & 1);
        }
        TunerState.BitBuffer[0] = 1; // not sent
        QStringList edit1;
        connect(form->Edit1, &QLineEdit::textChanged, [&](const QString &t) { edit1 << t; });
        form->Button2->click();

        // Edit1 shows 2 once entry 1 is out and 17 after entry 16.
        QStringList counted;
        for (int n = 2; n <= 17; ++n) {
            counted << QString::number(n);
        }
        QCOMPARE(edit1, counted);
        int waits = 0;
        for (const BusEvent &e : bus.recorder.events()) {
            if (e.kind == BusEvent::Wait) {
                QCOMPARE(e.ms, wait);
                ++waits;
            }
        }
        // Without this count, a recording with no waits at all would pass the loop above.
        QCOMPARE(waits, 54);
        // The word is read back from the line levels over time, as the chip would take it, and not
        // from the bytes written.
        const Saa1057Decode d = DecodeSaa1057(LineSamplesFromEvents(bus.recorder.events()));
        QCOMPARE(d.words.size(), std::size_t(1));
        QCOMPARE(int(d.words.front().value), word);
        // Unlike Go, which leaves CLB high, this button ends with all three lines low.
        QCOMPARE(lines(bus), QStringLiteral("000"));
    }

    // "To_BIN" splits VcoKHz as SendTuning does and sends nothing; its
    // hidden field shows each half and then the truncated half.
    void toBin_data() {
        QTest::addColumn<int>("vco");
        QTest::addColumn<QStringList>("shown");
        // 955 / 2 shows 477.5, then 477. Where the half is whole, as in 238 / 2 = 119, the
        // truncated text is the same, so textChanged fires once and the number is listed once.
        QTest::newRow("955") << 955 << QStringList{"477.5", "477",  "238.5", "238",  "119", "59.5",
                                                   "59",    "29.5", "29",    "14.5", "14",  "7",
                                                   "3.5",   "3",    "1.5",   "1",    "0.5", "0"};
        // Truncation goes toward zero: -2.5 becomes -2, not -3, and -0.5 becomes 0.
        QTest::newRow("negative") << -5 << QStringList{"-2.5", "-2", "-1", "-0.5", "0"};
        // The half needs ten digits; a number format with the usual six would show an exponent
        // instead.
        QTest::newRow("2^30 + 1: every digit of the half")
            << (1 << 30) + 1 << QStringList{"536870912.5", "536870912"};
    }

    void toBin() {
        QFETCH(int, vco);
        QFETCH(QStringList, shown);
        BusFixture bus;
        auto form = makeWindow(bus.bus);
        TunerState.VcoKHz = vco;
        // Entry 17 lies just past the split's 17 entries and must still be 1 afterwards.
        TunerState.BitBuffer[17] = 1;
        QStringList seen;
        connect(form->Ausgabe_Fenster, &QLineEdit::textChanged,
                [&](const QString &t) { seen << t; });
        form->Integer_to_Binaer->click();
        // A row may list only the start of the sequence, as the 2^30 + 1 row does.
        QCOMPARE(seen.mid(0, shown.size()), shown);
        QCOMPARE(form->Ausgabe_Fenster->text(), seen.last());
        QString entries;
        for (int i = 0; i <= 17; ++i) {
            entries += QString::number(TunerState.BitBuffer[std::size_t(i)]);
        }
        // Widened before the sign is dropped, as the lowest int has no positive counterpart.
        const qint64 m = qAbs(qint64(vco));
        // Entries 0 to 16 hold the low 17 bits of the amount, highest first: 955 gives
        // 00000001110111011. Higher bits fall away, so 2^30 + 1 leaves only the last entry set.
        // The final "1" is the untouched entry 17.
        QCOMPARE(entries, QString::number(m % (1 << 17), 2).rightJustified(17, '0') + "1");
        QVERIFY(bus.recorder.events().empty());
    }

    void showBinaryAndM3Start() {
        BusFixture bus;
        auto form = makeWindow(bus.bus);
        TunerState.BitBuffer[1] = 1;
        TunerState.BitBuffer[24] = 1;
        form->Button77->click();
        // Entries 1 to 24 without separators, a set one as "-1" and a clear one as "0". Setting
        // both ends proves where the range starts and stops.
        QCOMPARE(form->Edit16->text(), "-1" + QString(22, '0') + "-1");

        TunerState.VcoKHz = 955;
        // A copy of the whole buffer, taken to show that "M3 start" changes neither the entries,
        // the VCO, the bus nor Edit16.
        const auto before = TunerState.BitBuffer;
        form->Button79->click();
        QVERIFY(bus.recorder.events().empty());
        QCOMPARE(TunerState.BitBuffer, before);
        QCOMPARE(TunerState.VcoKHz, 955);
        QCOMPARE(form->Edit16->text(), "-1" + QString(22, '0') + "-1");
    }

    // The "Go" button sends word B and word A of the current state.
    void goButton() {
        BusFixture bus;
        auto form = makeWindow(bus.bus);
        TunerState.SaaSelected = 1;
        TunerState.FrameParams = SaaFrameParams;
        TunerState.SaaWordB = DesignWordB;
        TunerState.VcoKHz = 1234;
        // Go must keep to 1 ms waits although this flag is set; the loop at the end checks it.
        TunerState.ClockC3 = 1;
        form->C_und_F->click();
        const Saa1057Decode d = DecodeSaa1057(LineSamplesFromEvents(bus.recorder.events()));
        QCOMPARE(d.words.size(), std::size_t(2));
        // Word B goes first, unchanged from the state; word A follows with VcoKHz as its divider.
        QCOMPARE(int(d.words[0].value), DesignWordB);
        QCOMPARE(d.words[1].divider(), 1234);
        QVERIFY(d.violations.empty());
        for (const BusEvent &e : bus.recorder.events()) {
            if (e.kind == BusEvent::Wait) {
                QCOMPARE(e.ms, 1);
            }
        }
    }
};

// Widgets need an application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestSynthButtons)
#include "tst_synthbuttons.moc"
