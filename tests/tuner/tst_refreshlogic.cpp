// SPDX-License-Identifier: GPL-3.0-or-later

// The refresh without a window: selector positions and box states in, the
// option entries of BitBuffer, both chips' control words, the boxes to tick
// and the displays out. Expected words are written from the chips' bit
// tables, not from the code under test.
#include "support/ChipWords.h"
#include "tuner/Refresh.h"

#include <QTest>

namespace {

// The window's design values: SAA1057 chosen, phase detector at position
// 2, SB2, SLA and BRM ticked, IF 455, slider at 955.
RefreshInputs designInputs() {
    return {
        .saaBox = true,
        .chipSelector = 1,
        .phaseDetector = 2,
        .sb2 = true,
        .sla = true,
        .brm = true,
        .edit2 = QStringLiteral("955"),
        .edit4 = QStringLiteral("455"),
        .slider = 955,
    };
}

// BitBuffer entries 1 to 10 (S, R2, R1, R0, TB, B2, B1, B0, T1, T0).
QString optionEntries(const TTunerState &s) {
    QString text;
    for (int e = 1; e <= 10; ++e) {
        text += QString::number(s.BitBuffer[std::size_t(e)]);
    }
    return text;
}

} // namespace

class TestRefreshLogic : public QObject {
    Q_OBJECT

  private slots:
    void chipWords_data() {
        QTest::addColumn<int>("chip");         // ScrollBar10
        QTest::addColumn<QList<int>>("saa");   // phase, charge pump, step, test, range
        QTest::addColumn<QList<bool>>("free"); // SB2, SLA, BRM
        QTest::addColumn<QList<int>>("lm");    // reference, band, AM/FM
        QTest::addColumn<int>("lmWordBefore");
        QTest::addColumn<int>("wordB");
        QTest::addColumn<int>("lmWord");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QList<int>>("boxes"); // phase, charge pump, test, reference, band

        // KB 0x8000 + SB2 0x100 + SLA 0x80 + the row's PDM0 box (weight 64) + BRM 0x10.
        QTest::newRow("design values")
            << 1 << QList<int>{2, 1, 1, 1, 1} << QList<bool>{true, true, true}
            << QList<int>{1, 1, 1} << 0 << DesignWordB << 0 << "0000000000"
            << QList<int>{1, 0, 0, 0, 0};
        // + FM 0x4000, REFH 0x2000, CP3 CP2 CP1 0x1C00, both PDM boxes 0x60, T2 T0 5.
        QTest::newRow("every SAA1057 selector at its top")
            << 1 << QList<int>{4, 5, 2, 4, 2} << QList<bool>{true, true, true}
            << QList<int>{1, 1, 1} << 0 << 0xFDF5 << 0 << "0000000000" << QList<int>{3, 4, 3, 0, 0};
        // KB + CP0 0x200 + T2 4 + the row's PDM1 box (weight 32).
        QTest::newRow("SB2, SLA, BRM off; middle positions")
            << 1 << QList<int>{3, 2, 1, 2, 1} << QList<bool>{false, false, false}
            << QList<int>{1, 1, 1} << 0 << 0x8224 << 0 << "0000000000" << QList<int>{2, 1, 1, 0, 0};
        // 9 kHz is R0 R1 R2 = 101; band 10 is B0 B1 TB; FM sets S.
        QTest::newRow("LM7001 chosen: no word B, the word from the selectors")
            << 2 << QList<int>{2, 1, 1, 1, 1} << QList<bool>{true, true, true}
            << QList<int>{6, 10, 2} << 0 << 0 << 0xDB0000 << "1101101100"
            << QList<int>{1, 0, 0, 5, 9};
        QTest::newRow("SAA1057 chosen: the LM7001 word keeps its value")
            << 1 << QList<int>{2, 1, 1, 1, 1} << QList<bool>{true, true, true}
            << QList<int>{6, 10, 2} << 12345 << DesignWordB << 12345 << "1101101100"
            << QList<int>{1, 0, 0, 5, 9};
        QTest::newRow("positions beyond the ends are held there")
            << 2 << QList<int>{0, 9, 1, 1, 1} << QList<bool>{true, true, true}
            << QList<int>{99, 0, 1} << 0 << 0 << 0x700000 << "0111000000"
            << QList<int>{0, 4, 0, 7, 0};
    }

    void chipWords() {
        QFETCH(int, chip);
        QFETCH(QList<int>, saa);
        QFETCH(QList<bool>, free);
        QFETCH(QList<int>, lm);
        QFETCH(int, lmWordBefore);
        QFETCH(int, wordB);
        QFETCH(int, lmWord);
        QFETCH(QString, entries);
        QFETCH(QList<int>, boxes);
        RefreshInputs in = designInputs();
        in.chipSelector = chip;
        in.phaseDetector = saa[0];
        in.chargePump = saa[1];
        in.step = saa[2];
        in.testOutput = saa[3];
        in.range = saa[4];
        in.sb2 = free[0];
        in.sla = free[1];
        in.brm = free[2];
        in.reference = lm[0];
        in.band = lm[1];
        in.amFm = lm[2];
        TTunerState before;
        before.LmControlWord = lmWordBefore;

        const RefreshResult r = Refresh(in, before);
        QCOMPARE(r.state.SaaWordB, wordB);
        QCOMPARE(r.state.LmControlWord, lmWord);
        QCOMPARE(r.view.edit10, lmWord);
        QCOMPARE(optionEntries(r.state), entries);
        const RefreshView &v = r.view;
        QCOMPARE(
            (QList<int>{v.phaseBox, v.chargePumpBox, v.testOutputBox, v.referenceBox, v.bandBox}),
            boxes);
        QCOMPARE(v.saaBox, chip == 1);
        QCOMPARE(v.lmBox, chip == 2);
        QCOMPARE(v.lmPanel, chip == 2);
        // The LM7001 bit boxes show entries 10 down to 1.
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(v.lmBitBoxes[std::size_t(k)], entries[9 - k] == QLatin1Char('1'));
        }
    }

    // The flags follow the boxes as the tick finds them, one tick behind
    // the selector.
    void flagsAndFrameParams() {
        RefreshInputs in = designInputs();
        in.saaBox = false;
        in.lmBox = false;
        in.c2 = in.c3 = true;
        RefreshResult r = Refresh(in, TTunerState{});
        QCOMPARE(r.state.SaaSelected, 0);
        QCOMPARE(r.state.FrameParams, TFrameParams{});
        QCOMPARE(r.state.ClockC2 + r.state.ClockC3, 2);
        in.saaBox = in.lmBox = true; // the tick after a click on a chip box
        r = Refresh(in, r.state);
        QCOMPARE(r.state.FrameParams, LmFrameParams); // the LM7001 row wins
        QCOMPARE(r.view.edit13, LmFrameParams.fillTop);
    }

    void displays_data() {
        QTest::addColumn<QString>("edit2");
        QTest::addColumn<QString>("edit4");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("ifKHz");
        QTest::addColumn<bool>("edit4Bad");
        QTest::addColumn<double>("led"); // -1: the display keeps its value
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("stepUp");
        QTest::addColumn<int>("meter");
        QTest::newRow("design values") << "955"
                                       << "455" << 1 << 455 << false << 500.0 << "AM - Mittelwelle"
                                       << "+9" << -100;
        QTest::newRow("empty IF is 455") << "1455"
                                         << "" << 1 << 455 << false << 1000.0 << "AM - Mittelwelle"
                                         << "+9" << 400;
        QTest::newRow("IF not a number: kept, field red")
            << "955"
            << "45x" << 1 << 400 << true << 555.0 << "AM - Mittelwelle"
            << "+9" << -100;
        QTest::newRow("Edit2 not a number: the last good one")
            << "9x5"
            << "455" << 1 << 455 << false << 545.0 << "AM - Mittelwelle"
            << "+9" << -55;
        QTest::newRow("receiver at 55 kHz or below: display kept")
            << "510"
            << "455" << 1 << 455 << false << -1.0 << ""
            << "" << -545;
        QTest::newRow("120 m band steps 5")
            << "2855"
            << "455" << 1 << 455 << false << 2400.0 << "120-m-Band 2300-2495 KHz"
            << "+5" << 1800;
        QTest::newRow("FM range: 50 kHz steps")
            << "955"
            << "455" << 2 << 455 << false << 500.0 << "AM - Mittelwelle"
            << "+50" << -100;
    }

    void displays() {
        QFETCH(QString, edit2);
        QFETCH(QString, edit4);
        QFETCH(int, range);
        QFETCH(int, ifKHz);
        QFETCH(bool, edit4Bad);
        QFETCH(double, led);
        QFETCH(QString, band);
        QFETCH(QString, stepUp);
        QFETCH(int, meter);
        RefreshInputs in = designInputs();
        in.edit2 = edit2;
        in.edit4 = edit4;
        in.range = range;
        TTunerState before;
        before.IfKHz = 400;
        before.LastGoodEdit2 = 1000;
        const RefreshResult r = Refresh(in, before);
        QCOMPARE(r.state.IfKHz, ifKHz);
        QCOMPARE(r.view.edit4Bad, edit4Bad);
        QCOMPARE(r.view.ledValue.value_or(-1.0), led);
        QCOMPARE(QString::fromUtf8(r.view.bandCaption), band);
        QCOMPARE(r.view.stepUp.value_or(QString()), stepUp);
        QCOMPARE(r.view.meter, std::int64_t(meter));
        QCOMPARE(r.view.edit2, 955); // the slider
        QCOMPARE(r.view.edit11, 0);  // VcoKHz before this tick
        QCOMPARE(r.state.VcoKHz, 955);
    }
};

QTEST_APPLESS_MAIN(TestRefreshLogic)
#include "tst_refreshlogic.moc"
