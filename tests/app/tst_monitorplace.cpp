// SPDX-License-Identifier: GPL-3.0-or-later

// The bus monitor opens where it covers none of the main window's controls
// when the main window is maximised, as a window manager such as openbox
// maximises it at start: beside the panel's content, on a screen of
// 1024 x 768 where that room is narrower than the monitor would like.
#include "app/BusMonitorWindow.h"
#include "app/Form1.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The controls the main window shows, where they are on the screen: every
// visible control of the panel, clipped to the part of the panel in view,
// and the menu bar.
QList<QPair<QString, QRect>> shownControls(TForm1 &form) {
    const QRect view(form.ScrollBox->viewport()->mapToGlobal(QPoint(0, 0)),
                     form.ScrollBox->viewport()->size());
    QList<QPair<QString, QRect>> shown;
    for (QWidget *w : form.Content->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->objectName().isEmpty()) {
            continue;
        }
        const QRect at = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersected(view);
        if (!at.isEmpty()) {
            shown.append({w->objectName(), at});
        }
    }
    shown.append({QStringLiteral("MainMenu1"),
                  QRect(form.MainMenu1->mapToGlobal(QPoint(0, 0)), form.MainMenu1->size())});
    return shown;
}

} // namespace

class TestMonitorPlace : public QObject, private WindowFixture {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(openWindow({.scratchHome = true})); }
    void cleanup() { closeWindow(); }

    void clearOfEveryControlBesideAMaximisedWindow_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("--monitor at start") << false;
        QTest::newRow("Port, Bus monitor") << true;
    }

    void clearOfEveryControlBesideAMaximisedWindow() {
        QFETCH(bool, fromMenu);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1024, 768));
        TForm1 &form = *m_form;
        BusMonitorWindow *monitor = nullptr;
        if (fromMenu) {
            form.showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto *port = form.MainMenu1->findChild<QMenu *>(QStringLiteral("PortMenu"));
            QVERIFY(port);
            emit port->aboutToShow(); // the menu fills itself as it opens
            for (QAction *a : port->actions()) {
                if (a->text().startsWith(QStringLiteral("Bus monitor"))) {
                    a->trigger();
                }
            }
            monitor = form.findChild<BusMonitorWindow *>();
        } else {
            // As the start-up opens it: before the window manager has
            // maximised the main window.
            form.show();
            monitor =
                StartBusMonitor(form.bus().taps(), &form, form.Content, form.watchedControls());
            form.setWindowState(Qt::WindowMaximized);
        }
        QVERIFY(monitor);
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QTRY_COMPARE(form.frameGeometry(), available);
        QCoreApplication::processEvents();

        const QRect frame = monitor->frameGeometry();
        const auto where = [&] {
            return QStringLiteral("the monitor at %1,%2 %3x%4")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height()) +
                   QStringLiteral(" (at least %1x%2)")
                       .arg(monitor->minimumSizeHint().width())
                       .arg(monitor->minimumSizeHint().height());
        };
        QVERIFY2(available.contains(frame), qPrintable(where()));
        for (const auto &[name, rect] : shownControls(form)) {
            QVERIFY2(!frame.intersects(rect),
                     qPrintable(where() + QStringLiteral(" covers ") + name));
        }
        // Beside the panel's content, with room for its diagram.
        QVERIFY(frame.left() > form.Content->mapToGlobal(QPoint(0, 0)).x() + form.Content->width());
        QVERIFY(monitor->height() >= monitor->minimumSizeHint().height());
        QVERIFY(monitor->width() >= monitor->minimumSizeHint().width());
    }
};

// The offscreen platform's screen is 800 x 600 unless a configuration names
// another: this test needs the 1024 x 768 of a small desktop.
int main(int argc, char **argv) {
    QTemporaryFile config;
    if (!config.open()) {
        return 1;
    }
    config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024,
                                 "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
                                 "dpr": 1}]})");
    config.flush();
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestMonitorPlace test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_monitorplace.moc"
