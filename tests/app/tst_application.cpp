// SPDX-License-Identifier: GPL-3.0-or-later

// An error raised inside a handler ends that handler, its text reaches the
// error box, and the event loop goes on with the next event.
#include "app/Application.h"
#include "core/Checked.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void errorInClickShowsTextAndLoopGoesOn() {
        QStringList shown;
        Application::setErrorSink([&](const QString &text) { shown << text; });

        QPushButton button(QStringLiteral("Go"));
        int stepsAfterError = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            StrToInt(QStringLiteral("711 kHz"));
            ++stepsAfterError; // never reached: the handler stops at the failing step
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shown, QStringList{QStringLiteral("'711 kHz' is not a valid integer value")});
        QCOMPARE(stepsAfterError, 0);

        // The loop still runs: a timer fires, and a second click is handled again.
        bool fired = false;
        QTimer::singleShot(10, [&] { fired = true; });
        QTRY_VERIFY(fired);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shown.size(), 2);
        Application::setErrorSink(nullptr);
    }

    void errorInTimerIsShownAndTimerKeepsRunning() {
        QStringList shown;
        Application::setErrorSink([&](const QString &text) { shown << text; });
        QTimer timer;
        int ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            CheckedAdd(2147483647, ticks);
        });
        timer.start(5);
        QTRY_VERIFY(ticks >= 3);
        timer.stop();
        QCOMPARE(shown.size(), ticks);
        QCOMPARE(shown.first(), QStringLiteral("Integer overflow"));
        Application::setErrorSink(nullptr);
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
