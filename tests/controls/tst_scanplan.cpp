// SPDX-License-Identifier: GPL-3.0-or-later

// The scan's plan: the memories it visits in order, the band around the
// tuned frequency as the band table names it, and where the next stop up or
// down lies, going round at the band's ends.
#include "controls/Scan.h"

#include <QTest>

// Drives the scan's three planning functions with plain numbers, needing neither window nor bus.
// Each test takes its rows from the slot of the same name ending in _data, and QTest runs it once
// per row. The memory search gets its table as a predicate, while the band lookup and the next
// stop get the permitted range as a ReceiverRange. Both ends of such a range belong to it.
class TestScanPlan : public QObject {
    Q_OBJECT

  private slots:
    void memoriesInOrderGoingRound_data() {
        QTest::addColumn<QList<int>>("programmed");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("next"); // 0: none
        QTest::newRow("from the start") << QList<int>{3, 7} << 0 << 3;
        QTest::newRow("the next one") << QList<int>{3, 7} << 3 << 7;
        QTest::newRow("empty ones skipped") << QList<int>{3, 7} << 4 << 7;
        QTest::newRow("round past 64") << QList<int>{3, 7} << 7 << 3;
        // The search comes round to its starting channel last, so a lone memory finds itself
        // instead of nothing.
        QTest::newRow("only one: itself again") << QList<int>{64} << 64 << 64;
        QTest::newRow("none") << QList<int>{} << 0 << 0;
    }

    void memoriesInOrderGoingRound() {
        QFETCH(QList<int>, programmed);
        QFETCH(int, after);
        QFETCH(int, next);
        // An empty result becomes 0, which cannot be mistaken for a channel in these rows. The
        // predicate stands in for the station table, with 64 as the last channel.
        const std::optional<int> found =
            NextScanMemory(after, 64, [&](int channel) { return programmed.contains(channel); });
        QCOMPARE(found.value_or(0), next);
    }

    void bands_data() {
        QTest::addColumn<int>("receiver");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("medium wave") << 1000 << 100 << 2299;
        // 2299 still belongs to this band and 2300 opens the next, so neighbouring bands neither
        // overlap nor leave a gap here.
        QTest::newRow("its top") << 2299 << 100 << 2299;
        QTest::newRow("120 m") << 2300 << 2300 << 2494;
        QTest::newRow("41 m runs to 7354") << 7354 << 7100 << 7354;
        QTest::newRow("13 m runs to 25669") << 25000 << 21450 << 25669;
        QTest::newRow("the last band ends where the chip does") << 28000 << 26100 << 29000;
        // 50 lies under the chip's lowest 57, yet a usable band comes back: it starts at 57, not
        // at the receiver's frequency.
        QTest::newRow("below the first band") << 50 << 57 << 99;
    }

    void bands() {
        QFETCH(int, receiver);
        QFETCH(int, first);
        QFETCH(int, last);
        const ReceiverRange band = ScanBand(receiver, ReceiverRange{57, 29000});
        QCOMPARE(band.firstKHz, first);
        QCOMPARE(band.lastKHz, last);
    }

    void stops_data() {
        QTest::addColumn<int>("receiver");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("next");
        QTest::newRow("up") << 1000 << 9 << 1 << 1009;
        QTest::newRow("down") << 1000 << 9 << -1 << 991;
        // 2295 + 9 = 2304 passes 2299, so the stop is the bottom itself; the 5 kHz of overshoot
        // are not carried over.
        QTest::newRow("up past the top: the bottom") << 2295 << 9 << 1 << 100;
        QTest::newRow("down past the bottom: the top") << 104 << 9 << -1 << 2299;
        // 2290 + 9 is exactly 2299, which is still inside, so no wrap takes place.
        QTest::newRow("onto the top") << 2290 << 9 << 1 << 2299;
    }

    void stops() {
        QFETCH(int, receiver);
        QFETCH(int, step);
        QFETCH(int, direction);
        QFETCH(int, next);
        QCOMPARE(NextScanStop(receiver, step, direction, ReceiverRange{100, 2299}), next);
    }
};

QTEST_GUILESS_MAIN(TestScanPlan)
#include "tst_scanplan.moc"
