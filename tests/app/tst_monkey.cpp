// SPDX-License-Identifier: GPL-3.0-or-later

// A few thousand random user actions on the real window over the simulated
// bus: no exception escapes, the words the chips latch always match the tuner
// state, and memory does not grow. bench_monkey runs the same monkey longer.
#include "app/Application.h"
#include "support/Monkey.h"
#include "support/WindowFixture.h"

#include <QTest>

class TestMonkey : public QObject, private WindowFixture {
    Q_OBJECT

  private slots:
    void randomActions_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("actions");
        QTest::newRow("seed 1") << 1u << 3000;
        QTest::newRow("seed 20261215") << 20261215u << 3000;
    }

    void randomActions() {
        QFETCH(quint32, seed);
        QFETCH(int, actions);
        QVERIFY(openWindow({.shown = true, .scratchHome = true}));
        TForm1 &form = *m_form;
        BusFixture &bus = *m_bus;

        // Warm up, so that caches and the first pages of every path are in.
        Monkey(form, bus, seed ^ 0x5A5A).run(300);
        const qint64 before = MonkeyResidentBytes();
        Monkey monkey(form, bus, seed);
        try {
            monkey.run(actions);
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("escaped: %1").arg(QString::fromLocal8Bit(e.what()))));
        }
        const qint64 grown = MonkeyResidentBytes() - before;
        const MonkeyReport &r = monkey.report();
        qInfo("%lld actions, %lld with chip words, %lld errors, %lld boxes, RSS %+lld KiB", r.actions,
              r.frames, r.errors, r.boxes, grown / 1024);

        QCOMPARE(r.actions, qint64(actions));
        QVERIFY2(r.mismatches == 0, qPrintable(r.firstMismatches.join(QLatin1String("; "))));
        // The monkey did reach the chips. Most of its random values lie
        // beyond what the selected chip's word carries and are refused, so
        // one action in twenty or more sends.
        QVERIFY2(r.frames > actions / 20, qPrintable(QString::number(r.frames)));
        QVERIFY2(!ResidentSizeIsMeaningful || grown < (16 << 20), qPrintable(QString::number(grown)));

        closeWindow();
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestMonkey test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_monkey.moc"
