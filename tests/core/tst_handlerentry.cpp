// SPDX-License-Identifier: GPL-3.0-or-later

// Where a handler is entered: an error it raises ends it at the failing step,
// its text reaches the error sink once, and nothing leaves the entry.
#include "core/Checked.h"
#include "core/HandlerEntry.h"
#include "support/ErrorSinkGuard.h"

#include <QTest>

#include <new>

// A signal with an argument, and a handler that takes it.
class Tuner : public QObject {
    Q_OBJECT

  public:
    void tune(std::int32_t kHz) {
        tuned << kHz;
        CheckedAdd(kHz, 455);
    }
    QList<std::int32_t> tuned;

  signals:
    void newFrequency(std::int32_t kHz);
};

class TestHandlerEntry : public QObject {
    Q_OBJECT

  private slots:
    void errorEndsTheHandlerAndReachesTheSinkOnce_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("bad number") << 0 << "'7o2' is not a valid integer value";
        QTest::newRow("overflow") << 1 << "Integer overflow";
        QTest::newRow("other standard exception")
            << 2 << QString::fromLocal8Bit(std::bad_alloc().what());
    }
    void errorEndsTheHandlerAndReachesTheSinkOnce() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        ErrorRecorder errors;
        int stepsAfterError = 0;
        const bool ended = RunHandler([&] {
            if (kind == 0) {
                StrToInt(QStringLiteral("7o2"));
            } else if (kind == 1) {
                CheckedSub(-2147483647 - 1, 1);
            } else {
                throw std::bad_alloc();
            }
            ++stepsAfterError;
        });
        QVERIFY(!ended);
        QCOMPARE(stepsAfterError, 0);
        QCOMPARE(errors.texts(), QStringList{text});
    }

    void handlerWithoutErrorReportsNothing() {
        ErrorRecorder errors;
        int steps = 0;
        QVERIFY(RunHandler([&] { steps = int(CheckedAdd(1500, 455)); }));
        QCOMPARE(steps, 1955);
        QCOMPARE(errors.texts(), QStringList());
    }

    // Without a sink the text is logged, not lost.
    void withoutASinkTheTextIsLogged() {
        ErrorSinkGuard none(nullptr);
        QTest::ignoreMessage(QtCriticalMsg, "Integer overflow");
        QVERIFY(!RunHandler([] { CheckedAdd(2147483647, 1); }));
    }

    // A member handler with the signal's argument.
    void memberSlotGetsTheSignalsArgument() {
        ErrorRecorder errors;
        Tuner tuner;
        QObject::connect(&tuner, &Tuner::newFrequency, &tuner, HandlerSlot(&tuner, &Tuner::tune));
        emit tuner.newFrequency(1500);
        emit tuner.newFrequency(2147483647);
        QCOMPARE(tuner.tuned, (QList<std::int32_t>{1500, 2147483647}));
        QCOMPARE(errors.texts(), QStringList{QStringLiteral("Integer overflow")});
    }

    // Each guard puts back what it replaced, inner first.
    void guardsPutBackTheSinkTheyReplaced() {
        ErrorRecorder outer;
        {
            ErrorRecorder inner;
            ReportHandlerError(QStringLiteral("one"));
            QCOMPARE(inner.texts(), QStringList{QStringLiteral("one")});
        }
        ReportHandlerError(QStringLiteral("two"));
        QCOMPARE(outer.texts(), QStringList{QStringLiteral("two")});
    }
};

QTEST_GUILESS_MAIN(TestHandlerEntry)
#include "tst_handlerentry.moc"
