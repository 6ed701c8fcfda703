// SPDX-License-Identifier: GPL-3.0-or-later

// An error raised inside a handler ends that handler, its text reaches the
// error box, and the event loop goes on with the next event. Every handler's
// entry catches its own error: none reaches the application object, which
// only logs what would slip past an entry.
#include "app/Application.h"
#include "app/BusMonitorWindow.h"
#include "core/Checked.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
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
        QCOMPARE(boxes.titles().constLast(), QStringLiteral("PLL Tuner"));
        QCOMPARE(Application::exceptionsAtEventLoop(), atEventLoop);
    }

    // The error box stands centred on the window whose handler failed, the
    // main window, whichever window is active when it opens: the user's
    // click there, a tuning from a rigctl client while the program is in the
    // background, or one while the bus monitor is the active window.
    void errorBoxIsCentredOnTheMainWindow_data() {
        QTest::addColumn<QString>("active"); // what is active when the error comes
        QTest::newRow("a click in the main window") << "main window";
        QTest::newRow("a remote tuning, no window active") << "none";
        QTest::newRow("a remote tuning, the bus monitor active") << "monitor";
    }

    void errorBoxIsCentredOnTheMainWindow() {
        QFETCH(QString, active);
        QVERIFY(openWindow({.exposed = true, .ticks = 2}));
        // Away from the screen's centre, so that a box centred there shows.
        m_form->setGeometry(QRect(QPoint(0, 0), QSize(500, 300)));
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        std::unique_ptr<QWidget> monitor;
        if (active == QLatin1String("monitor")) {
            monitor.reset(ShowBusMonitor(m_bus->bus.taps(), m_form.get(), m_form->Content,
                                         m_form->watchedControls()));
            QVERIFY(QTest::qWaitForWindowActive(monitor.get()));
        } else if (active == QLatin1String("none")) {
            QApplication::setActiveWindow(nullptr);
            QCOMPARE(QApplication::activeWindow(), nullptr);
        }
        QPoint offCentre(10000, 10000);
        ModalAnswerer boxes;
        boxes.onMessageBox([&](QMessageBox *box) {
            offCentre = box->frameGeometry().center() - m_form->frameGeometry().center();
        });
        if (active == QLatin1String("main window")) {
            TunerState.VcoKHz = INT_MAX;
            QTest::mouseClick(m_form->Button9, Qt::LeftButton); // +1 overflows
        } else {
            // As the rigctl server hands a client's frequency to the window:
            // one the selected chip's divider cannot carry.
            QTimer::singleShot(0, m_form.get(),
                               HandlerSlot([this] { m_form->setNewFrequency(INT_MAX); }));
        }
        QTRY_COMPARE(boxes.count(), 1);
        // Within the rounding of two centres.
        QVERIFY2(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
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
