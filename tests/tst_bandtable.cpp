// The band rule: which caption Label9 gets and which step "+9"/"-9" take for
// a receiver frequency, and what stays when the frequency is too low.
#include "tuner/BandTable.h"

#include <QTest>

namespace {

// What the user sees after the rule has run on a sequence of frequencies,
// starting from the window's design caption and a step not yet known.
struct Shown {
    // The rule's "leave it alone" answer shows up as this caption still being in place, so the
    // expected values for frequencies up to 99 kHz repeat this text exactly.
    QString caption = QStringLiteral("FM - Ultrakurzwelle");
    int stepKHz = 0;

    // Applies one frequency on top of whatever earlier calls left. A null caption or a zero step
    // in the choice means "no change", and the two are tested separately, so either one could be
    // kept while the other is replaced.
    void apply(double receiverKHz) {
        const BandChoice choice = BandFor(receiverKHz);
        if (choice.caption != nullptr) {
            caption = QString::fromUtf8(choice.caption);
        }
        if (choice.stepKHz != 0) {
            stepKHz = choice.stepKHz;
        }
    }
};

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name plus "_data", so the
// two must be renamed together. No test leaves state for another: each builds its own Shown.
class TestBandTable : public QObject {
    Q_OBJECT

  private slots:
    void boundaries_data() {
        QTest::addColumn<double>("receiverKHz");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("stepKHz");

        // Expected together with step 0 wherever the rule must choose nothing, since a fresh Shown
        // then keeps its initial values.
        const QString design = QStringLiteral("FM - Ultrakurzwelle");
        // clang-format off
        QTest::newRow("-5")    <<    -5.0 << design                                   << 0;
        QTest::newRow("0")     <<     0.0 << design                                   << 0;
        QTest::newRow("99")    <<    99.0 << design                                   << 0;
        // Fractions count: 99.5 is already above 99 and gets the medium wave row. Cutting the
        // frequency to a whole number first would give 99 and leave the design caption.
        QTest::newRow("99.5")  <<    99.5 << "AM - Mittelwelle"                       << 9;
        QTest::newRow("100")   <<   100.0 << "AM - Mittelwelle"                       << 9;
        QTest::newRow("2299")  <<  2299.0 << "AM - Mittelwelle"                       << 9;
        QTest::newRow("2300")  <<  2300.0 << "120-m-Band 2300-2495 KHz"               << 5;
        QTest::newRow("2494")  <<  2494.0 << "120-m-Band 2300-2495 KHz"               << 5;
        QTest::newRow("2495")  <<  2495.0 << "Zwischenbereich 2495-3200 Khz"          << 5;
        QTest::newRow("7099")  <<  7099.0 << "Zwischenbereich 6200-7100"              << 5;
        QTest::newRow("7100")  <<  7100.0 << "41-m-Band 7100-7350"                    << 5;
        QTest::newRow("7350")  <<  7350.0 << "41-m-Band 7100-7350"                    << 5;
        // The caption's upper figure is not where the band ends. 7354 still gets the text that
        // says 7350, because a row holds until the next one starts, here at 7355.
        QTest::newRow("7354")  <<  7354.0 << "41-m-Band 7100-7350"                    << 5;
        QTest::newRow("7355")  <<  7355.0 << "Zwischenbereich 7355-9400"              << 5;
        QTest::newRow("21449") << 21449.0 << "Zwischenbereich 17900-21450"            << 5;
        QTest::newRow("21450") << 21450.0 << "13-m-Band 21450-21850"                  << 5;
        QTest::newRow("21850") << 21850.0 << "13-m-Band 21450-21850"                  << 5;
        // No in-between row follows this band, so its caption stays up to 25669, far beyond the
        // 21850 it names.
        QTest::newRow("21851") << 21851.0 << "13-m-Band 21450-21850"                  << 5;
        QTest::newRow("25669") << 25669.0 << "13-m-Band 21450-21850"                  << 5;
        QTest::newRow("25670") << 25670.0 << "11-m-Band 25670-26100"                  << 5;
        QTest::newRow("26099") << 26099.0 << "11-m-Band 25670-26100"                  << 5;
        QTest::newRow("26100") << 26100.0 << "Zwischenbereich 26100-30000"            << 5;
        QTest::newRow("30000") << 30000.0 << "Zwischenbereich 26100-30000"            << 5;
        // The last row has no upper limit, so a frequency far above 30000 still gets its caption
        // and step.
        QTest::newRow("2e9")   <<     2e9 << "Zwischenbereich 26100-30000"            << 5;
        // clang-format on
    }

    void boundaries() {
        QFETCH(double, receiverKHz);
        QFETCH(QString, caption);
        QFETCH(int, stepKHz);

        Shown shown;
        shown.apply(receiverKHz);
        QCOMPARE(shown.caption, caption);
        QCOMPARE(shown.stepKHz, stepKHz);
    }

    // Each row starts one kilohertz above its threshold and the frequency on
    // the threshold still belongs to the row before.
    void everyRowFromItsFirstKilohertz_data() {
        QTest::addColumn<int>("firstKHz");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("captionBelow");

        // clang-format off
        const char *const rows[][2] = {
            {"100",   "AM - Mittelwelle"},
            {"2300",  "120-m-Band 2300-2495 KHz"},
            {"2495",  "Zwischenbereich 2495-3200 Khz"},
            {"3200",  "90-m-Tropenband 3200-3400 Khz"},
            {"3400",  "Zwischenbereich 3400-3900"},
            {"3900",  "75-m-Tropenband 3900-4000"},
            {"4000",  "Zwischenbereich 4000-4750"},
            {"4750",  "60-m-Tropenband 4750-5060"},
            {"5060",  "Zwischenbereich 5060-5900"},
            {"5900",  "49-m-Band 5900-6200"},
            {"6200",  "Zwischenbereich 6200-7100"},
            {"7100",  "41-m-Band 7100-7350"},
            {"7355",  "Zwischenbereich 7355-9400"},
            {"9400",  "31-m-Band 9400-9900"},
            {"9900",  "Zwischenbereich 9900-11600"},
            {"11600", "25-m-Band 11600-12100"},
            {"12100", "Zwischenbereich 12100-13570"},
            {"13570", "22-m-Band 13570-13870"},
            {"13870", "Zwischenbereich 13870-15100"},
            {"15100", "19-m-Band 15100-15800"},
            {"15800", "Zwischenbereich 15800-17480"},
            {"17480", "16-m-Band 17480-17900"},
            {"17900", "Zwischenbereich 17900-21450"},
            {"21450", "13-m-Band 21450-21850"},
            {"25670", "11-m-Band 25670-26100"},
            {"26100", "Zwischenbereich 26100-30000"},
        };
        // clang-format on
        QString below = QStringLiteral("FM - Ultrakurzwelle");
        // Each row's caption becomes the next row's captionBelow. The "2300" row, for example,
        // expects the 120 m caption at 2300 and "AM - Mittelwelle" at 2299; the "100" row expects
        // the design caption at 99. The list must therefore stay in ascending order.
        for (const auto &row : rows) {
            QTest::newRow(row[0]) << QByteArray(row[0]).toInt() << QString::fromUtf8(row[1]) << below;
            below = QString::fromUtf8(row[1]);
        }
    }

    void everyRowFromItsFirstKilohertz() {
        QFETCH(int, firstKHz);
        QFETCH(QString, caption);
        QFETCH(QString, captionBelow);

        Shown at;
        at.apply(firstKHz);
        QCOMPARE(at.caption, caption);
        // A second, fresh Shown is needed here. With the first one reused, the step down from 100
        // to 99 would keep "AM - Mittelwelle" and the design caption expected for that row would
        // never appear.
        Shown below;
        below.apply(firstKHz - 1);
        QCOMPARE(below.caption, captionBelow);
    }

    void tableHas26AscendingRows() {
        QCOMPARE(BandTable.size(), std::size_t(26));
        // Starts at 1 because each row is compared with the one before it. The strict comparison
        // also rejects two rows with the same threshold, and a failure prints the caption of the
        // later row of the pair.
        for (std::size_t i = 1; i < BandTable.size(); ++i) {
            QVERIFY2(BandTable[i - 1].aboveKHz < BandTable[i].aboveKHz, BandTable[i].caption);
        }
    }

    // A frequency at or below 99 kHz keeps what the last higher one set.
    void lowFrequencyKeepsCaptionAndStep_data() {
        QTest::addColumn<double>("fromKHz");
        QTest::addColumn<double>("toKHz");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("stepKHz");

        QTest::newRow("3000 -> 50") << 3000.0 << 50.0 << "Zwischenbereich 2495-3200 Khz" << 5;
        QTest::newRow("1000 -> 99") << 1000.0 << 99.0 << "AM - Mittelwelle" << 9;
        // A negative frequency is treated like any other low one: caption and step stay as 30000
        // set them.
        QTest::newRow("30000 -> -455") << 30000.0 << -455.0 << "Zwischenbereich 26100-30000" << 5;
    }

    void lowFrequencyKeepsCaptionAndStep() {
        QFETCH(double, fromKHz);
        QFETCH(double, toKHz);
        QFETCH(QString, caption);
        QFETCH(int, stepKHz);

        // Both frequencies go through the same Shown, because what is tested is the state the
        // first one leaves. The second alone would give the design caption and step 0.
        Shown shown;
        shown.apply(fromKHz);
        shown.apply(toKHz);
        QCOMPARE(shown.caption, caption);
        QCOMPARE(shown.stepKHz, stepKHz);
    }

    // Going down from the short waves into the medium wave band gives the
    // 9 kHz step back.
    void stepFollowsBothWays() {
        Shown shown;
        shown.apply(2400);
        QCOMPARE(shown.stepKHz, 5);
        // 1000 lies above 99, so the rule makes a real choice here and 9 replaces the 5 from 2400,
        // unlike the low frequencies, which keep the old step.
        shown.apply(1000);
        QCOMPARE(shown.stepKHz, 9);
        QCOMPARE(shown.caption, QStringLiteral("AM - Mittelwelle"));
    }
};

// The rule needs only strings and numbers, so a main without a GUI application is enough and the
// test runs without a display.
QTEST_GUILESS_MAIN(TestBandTable)
#include "tst_bandtable.moc"
