// SPDX-License-Identifier: GPL-3.0-or-later

// An error raised inside a handler ends that handler, its text reaches the
// error box, and the event loop goes on with the next event. Every handler's
// entry catches its own error: none reaches the application object, which
// only logs what would slip past an entry.
#include "app/Application.h"
#include "core/Checked.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <climits>
#include <functional>

namespace {

// A receiver whose own event handler raises: what an entry without a catch
// would let through.
class RaisingReceiver : public QObject {
  protected:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User) {
            throw HandlerError(QStringLiteral("Integer overflow"));
        }
        return QObject::event(event);
    }
};

} // namespace

class TestApplication : public QObject, private WindowFixture {
    Q_OBJECT

  private slots:
    void cleanup() { closeWindow(); }

    void errorInClickShowsTextAndLoopGoesOn() {
        ErrorRecorder shown;

        QPushButton button(QStringLiteral("Go"));
        int stepsAfterError = 0;
        QObject::connect(&button, &QPushButton::clicked, &button, HandlerSlot([&] {
            StrToInt(QStringLiteral("711 kHz"));
            ++stepsAfterError; // never reached: the handler stops at the failing step
        }));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shown.texts(),
                 QStringList{QStringLiteral("'711 kHz' is not a valid integer value")});
        QCOMPARE(stepsAfterError, 0);

        // The loop still runs: a timer fires, and a second click is handled again.
        bool fired = false;
        QTimer::singleShot(10, [&] { fired = true; });
        QTRY_VERIFY(fired);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shown.texts().size(), 2);
    }

    void errorInTimerIsShownAndTimerKeepsRunning() {
        ErrorRecorder shown;
        QTimer timer;
        int ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, &timer, HandlerSlot([&] {
            ++ticks;
            CheckedAdd(2147483647, ticks);
        }));
        timer.start(5);
        QTRY_VERIFY(ticks >= 3);
        timer.stop();
        QCOMPARE(shown.texts().size(), ticks);
        QCOMPARE(shown.texts().first(), QStringLiteral("Integer overflow"));
    }

    // Each error path of the window, clicked as a user would: the error box
    // shows the handler's text, and nothing reaches the event loop.
    void errorPathsEndAtTheirHandlersEntry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text"); // the box's text; %1: the home folder
        // clang-format off
        QTest::newRow("list file missing, load")
            << "missing list" << "Button50" << "%1/radiosta.txt: No such file or directory";
        QTest::newRow("list file missing, show")
            << "missing list" << "Button34" << "%1/radiosta.txt: No such file or directory";
        QTest::newRow("list file unreadable (a folder)")
            << "folder list" << "Button50" << "%1/radiosta.txt: Is a directory";
        QTest::newRow("bad number in a list file")
            << "bad list" << "Button50" << "radiosta.txt, line 1: '7o2' is not a valid integer value";
        QTest::newRow("overflow, +1") << "top" << "Button9" << "Integer overflow";
        QTest::newRow("overflow, -1") << "bottom" << "Button12" << "Integer overflow";
        QTest::newRow("overflow, keypad Go") << "keypad 2147483647" << "calc_GO" << "Integer overflow";
        QTest::newRow("overflow, memory button") << "station at the top" << "Button38"
                                                 << "Integer overflow";
        QTest::newRow("bad number, keypad Go")
            << "keypad 3000000000" << "calc_GO" << "'3000000000' is not a valid integer value";
        QTest::newRow("print failure") << "print to a missing folder" << "SRColorButton1"
                                       << "Cannot write \"%1/no/such/folder/listing.pdf\"";
        // clang-format on
    }

    void errorPathsEndAtTheirHandlersEntry() {
        QFETCH(QString, path);
        QFETCH(QString, button);
        QFETCH(QString, text);
        QVERIFY(openWindow({.exposed = true, .scratchHome = true}));
        const QString home = m_home->path();
        const QString listFile = home + QStringLiteral("/radiosta.txt");
        TunerState.IfKHz = 455;
        m_form->CheckBox1->setChecked(true);
        QPrinter printer;
        if (path == "folder list") {
            QVERIFY(QDir(home).mkdir(QStringLiteral("radiosta.txt")));
        } else if (path == "bad list") {
            QFile list(listFile);
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("A,7o2\r\n");
        } else if (path == "top") {
            TunerState.VcoKHz = INT_MAX;
        } else if (path == "bottom") {
            TunerState.VcoKHz = INT_MIN;
        } else if (path.startsWith("keypad ")) {
            for (QChar digit : path.mid(7)) {
                QTest::mouseClick(m_form->findChild<QAbstractButton *>("calc" + QString(digit)),
                                  Qt::LeftButton);
            }
        } else if (path == "station at the top") {
            StationTable[1] = {QStringLiteral("Too high"), INT_MAX};
        } else if (path == "print to a missing folder") {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(home + QStringLiteral("/no/such/folder/listing.pdf"));
            m_form->Printer = &printer;
        }
        const int atEventLoop = Application::exceptionsAtEventLoop();
        // The print setup is cancelled: the printer keeps its file.
        ModalAnswerer boxes(button == "SRColorButton1" ? ModalAnswerer::Answer::Reject
                                                       : ModalAnswerer::Answer::Accept);

        QTest::mouseClick(m_form->findChild<QAbstractButton *>(button), Qt::LeftButton);

        QStringList expected{text.contains(QLatin1String("%1")) ? text.arg(home) : text};
        if (button == "SRColorButton1") {
            expected.prepend(QStringLiteral("PrinterSetupDialog1"));
            delete m_form->PrinterSetupDialog1; // it points at this test's printer
            m_form->PrinterSetupDialog1 = nullptr;
            m_form->Printer = nullptr;
        }
        QCOMPARE(boxes.texts(), expected);
        QCOMPARE(boxes.titles().constLast(), QApplication::applicationDisplayName());
        QCOMPARE(Application::exceptionsAtEventLoop(), atEventLoop);
    }

    // An exception that did get past an entry is logged and counted at the
    // event loop, and shown in no box. Last: it has unwound through Qt's frames.
    void lastGuardLogsWhatReachesTheEventLoop() {
        ErrorRecorder shown;
        ModalAnswerer boxes;
        RaisingReceiver receiver;
        const int before = Application::exceptionsAtEventLoop();
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("event loop.*Integer overflow")));
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&receiver, &event);
        QCOMPARE(Application::exceptionsAtEventLoop(), before + 1);
        QCoreApplication::processEvents();
        QCOMPARE(shown.texts(), QStringList());
        QCOMPARE(boxes.count(), 0);
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
