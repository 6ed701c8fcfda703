// SPDX-License-Identifier: GPL-3.0-or-later

// Checked conversions and sums: what a handler accepts and the error texts
// a user sees when it does not.
#include "core/Checked.h"

#include <QTest>
#include <limits>

// Checks the reading of integers and the overflow-checked sums on values alone, so it runs without
// an application object. Both parts work the same way: a row says whether the call should succeed,
// a good result is compared, and a refused one must raise HandlerError with the exact text shown
// to the user. In rows that must fail, the expected number is a filler and is not compared.
class TestChecked : public QObject {
    Q_OBJECT

private slots:
    void strToInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "702" << true << 702;
        // Blanks are accepted in front of the number, but not behind it or after the sign, as the
        // rows further down show.
        QTest::newRow("leading blanks") << "   711" << true << 711;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("minus sign") << " -455" << true << -455;
        QTest::newRow("leading zeros") << "00000000000" << true << 0;
        QTest::newRow("max") << "2147483647" << true << std::numeric_limits<int>::max();
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
        // One past the largest int. Together with the max row it pins the limit exactly, as the
        // two min rows do at the other end.
        QTest::newRow("above max") << "2147483648" << false << 0;
        QTest::newRow("below min") << "-2147483649" << false << 0;
        QTest::newRow("many digits") << QString(1000, QLatin1Char('9')) << false << 0;
        QTest::newRow("trailing blank") << "711 " << false << 0;
        QTest::newRow("unit") << "711 kHz" << false << 0;
        QTest::newRow("decimal point") << "7.5" << false << 0;
        QTest::newRow("comma") << "7,5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("blank after sign") << "- 5" << false << 0;
        // Leading white space means blanks alone: a tab is refused.
        QTest::newRow("tab") << "\t5" << false << 0;
        QTest::newRow("hex") << "0x10" << false << 0;
        // Unicode counts this character as a digit, but a number here has to be made of 0 to 9.
        QTest::newRow("arabic digit") << QString::fromUtf8("\u0663") << false << 0;
    }
    void strToInt() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        if (ok) {
            QCOMPARE(StrToInt(text), value);
        } else {
            try {
                StrToInt(text);
                // Reached when the bad text was accepted; without it such a row would pass
                // unnoticed.
                QFAIL("no error raised");
            } catch (const HandlerError &e) {
                // The text is quoted as given, blanks included, so "711 " appears with its
                // trailing blank.
                QCOMPARE(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }

    void sums_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("add"); // else subtract
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        const int max = std::numeric_limits<int>::max();
        const int min = std::numeric_limits<int>::min();
        QTest::newRow("1500 + 455") << 1500 << 455 << true << true << 1955;
        QTest::newRow("max + 0") << max << 0 << true << true << max;
        QTest::newRow("max + 1") << max << 1 << true << false << 0;
        QTest::newRow("min + -1") << min << -1 << true << false << 0;
        QTest::newRow("0 - 1") << 0 << 1 << false << true << -1;
        QTest::newRow("min - 1") << min << 1 << false << false << 0;
        // The negative of min is 2147483648, one more than an int holds. Subtracting by adding the
        // negated operand would therefore go wrong here.
        QTest::newRow("0 - min") << 0 << min << false << false << 0;
        // The counterpart that just fits: -1 - 2147483647 is exactly min and must not be reported.
        QTest::newRow("-1 - max") << -1 << max << false << true << min;
    }
    void sums() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, add);
        QFETCH(bool, ok);
        QFETCH(int, result);
        try {
            const int r = add ? CheckedAdd(a, b) : CheckedSub(a, b);
            // Getting this far means nothing was raised, so a row that expects an overflow fails
            // here, before its filler result is compared.
            QVERIFY2(ok, "overflow not detected");
            QCOMPARE(r, result);
        } catch (const HandlerError &e) {
            // The reverse case: an error in a row whose sum fits is a failure, whatever its text.
            QVERIFY2(!ok, "unexpected overflow");
            QCOMPARE(e.text(), QStringLiteral("Integer overflow"));
        }
    }
};

QTEST_APPLESS_MAIN(TestChecked)
#include "tst_checked.moc"
