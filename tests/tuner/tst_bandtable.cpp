// SPDX-License-Identifier: GPL-3.0-or-later

// The band rule: which caption Label9 shows and which step "+9"/"-9" take
// for a receiver frequency, including the odd thresholds and the frequencies
// that leave both as they were.
#include "tuner/BandTable.h"

#include <QTest>

// Checks BandFor and BandTable from two sides. A data-driven test feeds BandFor chosen frequencies
// and compares caption and step, while a loop walks all 26 rows through their thresholds using its
// own copy of the captions and limits. A last test checks the order of the table itself. The tests
// share no state, so they can run in any order.
class TestBandTable : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test pairs this with boundaries() by the _data suffix and runs that slot once per row;
    // renaming one without the other breaks the link.
    void boundaries_data();
    void boundaries();
    void everyRowStartsJustAboveItsThreshold();
    void thresholdsAscend();
};

void TestBandTable::boundaries_data() {
    // A double, so that rows can hold fractions and NaN.
    QTest::addColumn<double>("receiverKHz");
    QTest::addColumn<QString>("caption"); // empty: caption unchanged
    QTest::addColumn<int>("step");        // 0: step unchanged

    QTest::newRow("-1000") << -1000.0 << QString() << 0;
    QTest::newRow("0") << 0.0 << QString() << 0;
    QTest::newRow("99") << 99.0 << QString() << 0;
    // The comparison is strict and made on the fraction: 99 still selects nothing, 99.5 already
    // selects the first row. Rounding down to whole kHz first would fail here.
    QTest::newRow("99.5") << 99.5 << "AM - Mittelwelle" << 9;
    QTest::newRow("100") << 100.0 << "AM - Mittelwelle" << 9;
    QTest::newRow("1100") << 1100.0 << "AM - Mittelwelle" << 9;
    QTest::newRow("2299") << 2299.0 << "AM - Mittelwelle" << 9;
    QTest::newRow("2300") << 2300.0 << "120-m-Band 2300-2495 KHz" << 5;
    QTest::newRow("2494") << 2494.0 << "120-m-Band 2300-2495 KHz" << 5;
    QTest::newRow("2495") << 2495.0 << "Zwischenbereich 2495-3200 Khz" << 5;
    QTest::newRow("3200") << 3200.0 << "90-m-Tropenband 3200-3400 Khz" << 5;
    QTest::newRow("7350") << 7350.0 << "41-m-Band 7100-7350" << 5;
    // The caption ends at 7350, but the next row starts only above 7354, so 7351 to 7354 keep the
    // 41-m text.
    QTest::newRow("7354") << 7354.0 << "41-m-Band 7100-7350" << 5;
    QTest::newRow("7355") << 7355.0 << "Zwischenbereich 7355-9400" << 5;
    QTest::newRow("21449") << 21449.0 << "Zwischenbereich 17900-21450" << 5;
    QTest::newRow("21450") << 21450.0 << "13-m-Band 21450-21850" << 5;
    QTest::newRow("21850") << 21850.0 << "13-m-Band 21450-21850" << 5;
    // No row covers the gap between 21850 and 25670, so the 13-m caption stays up to and including
    // 25669.
    QTest::newRow("21851") << 21851.0 << "13-m-Band 21450-21850" << 5;
    QTest::newRow("25669") << 25669.0 << "13-m-Band 21450-21850" << 5;
    QTest::newRow("25670") << 25670.0 << "11-m-Band 25670-26100" << 5;
    QTest::newRow("26099") << 26099.0 << "11-m-Band 25670-26100" << 5;
    QTest::newRow("26100") << 26100.0 << "Zwischenbereich 26100-30000" << 5;
    QTest::newRow("30000") << 30000.0 << "Zwischenbereich 26100-30000" << 5;
    // The last row has no upper limit; its caption holds far beyond the 30000 it names.
    QTest::newRow("2147483647") << 2147483647.0 << "Zwischenbereich 26100-30000" << 5;
    // NaN compares false with every threshold, so it must come out like a frequency below the
    // first row.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString() << 0;
}

void TestBandTable::boundaries() {
    QFETCH(double, receiverKHz);
    QFETCH(QString, caption);
    QFETCH(int, step);

    const BandChoice choice = BandFor(receiverKHz);
    if (caption.isEmpty()) {
        // "Unchanged" is signalled by a null pointer; an empty string would fail here.
        QVERIFY(choice.caption == nullptr);
    } else {
        QVERIFY(choice.caption != nullptr);
        QCOMPARE(QString::fromUtf8(choice.caption), caption);
    }
    QCOMPARE(choice.stepKHz, step);
}

// Each of the 26 rows, one kHz above its threshold, and its exact caption.
void TestBandTable::everyRowStartsJustAboveItsThreshold() {
    const char *const captions[26] = {
        "AM - Mittelwelle",
        "120-m-Band 2300-2495 KHz",
        "Zwischenbereich 2495-3200 Khz",
        "90-m-Tropenband 3200-3400 Khz",
        "Zwischenbereich 3400-3900",
        "75-m-Tropenband 3900-4000",
        "Zwischenbereich 4000-4750",
        "60-m-Tropenband 4750-5060",
        "Zwischenbereich 5060-5900",
        "49-m-Band 5900-6200",
        "Zwischenbereich 6200-7100",
        "41-m-Band 7100-7350",
        "Zwischenbereich 7355-9400",
        "31-m-Band 9400-9900",
        "Zwischenbereich 9900-11600",
        "25-m-Band 11600-12100",
        "Zwischenbereich 12100-13570",
        "22-m-Band 13570-13870",
        "Zwischenbereich 13870-15100",
        "19-m-Band 15100-15800",
        "Zwischenbereich 15800-17480",
        "16-m-Band 17480-17900",
        "Zwischenbereich 17900-21450",
        "13-m-Band 21450-21850",
        "11-m-Band 25670-26100",
        "Zwischenbereich 26100-30000",
    };
    // Parallel to captions: index 1 pairs 2299 with the 120-m band. A new table row needs an entry
    // in both arrays at the same index.
    const int thresholds[26] = {99,    2299,  2494,  3199,  3399,  3899,  3999,  4749,  5059,
                                5899,  6199,  7099,  7354,  9399,  9899,  11599, 12099, 13569,
                                13869, 15099, 15799, 17479, 17899, 21449, 25669, 26099};
    // The loop below covers only the 26 expected rows, so a longer table has to be caught here.
    QCOMPARE(BandTable.size(), std::size_t(26));
    for (int i = 0; i < 26; ++i) {
        const BandChoice above = BandFor(thresholds[i] + 1);
        QCOMPARE(QString::fromUtf8(above.caption), QString::fromUtf8(captions[i]));
        // The threshold itself still belongs to the row before: for i = 1, 2300 gives the 120-m
        // band but 2299 gives "AM - Mittelwelle". Row 0 has no predecessor, so 99 gives null.
        const BandChoice at = BandFor(thresholds[i]);
        if (i == 0) {
            QVERIFY(at.caption == nullptr);
        } else {
            QCOMPARE(QString::fromUtf8(at.caption), QString::fromUtf8(captions[i - 1]));
        }
    }
}

void TestBandTable::thresholdsAscend() {
    for (std::size_t i = 1; i < BandTable.size(); ++i) {
        // Strictly less, so duplicate thresholds fail too; the message is the caption of the later
        // row of the pair.
        QVERIFY2(BandTable[i - 1].aboveKHz < BandTable[i].aboveKHz, BandTable[i].caption);
    }
}

QTEST_APPLESS_MAIN(TestBandTable)
#include "tst_bandtable.moc"
