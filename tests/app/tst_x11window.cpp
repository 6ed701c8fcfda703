// SPDX-License-Identifier: GPL-3.0-or-later

// The windows as an X11 window manager is told of them, on a real X server
// of 1024 x 768 (xvfb-run, set by CTest): the main window's title is its
// caption and nothing more, and the bus monitor is a tool window of the main
// window that leaves the frequency display, the keypad and the memory
// buttons in sight. The offscreen run has no X server and skips.
#include "app/BusMonitorWindow.h"
#include "app/Form1.h"
#include "app/Startup.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// A connection of our own to the X server the tests run on.
class X11 {
  public:
    X11() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~X11() { xcb_disconnect(m_connection); }
    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    xcb_atom_t atom(const char *name) const {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // A property's bytes as the window manager reads them.
    QByteArray property(xcb_window_t window, const char *name) const {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, atom(name),
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                   nullptr);
        QByteArray bytes;
        if (reply) {
            bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return bytes;
    }

    // The 32-bit values of a property (atoms, window ids).
    QList<quint32> values(xcb_window_t window, const char *name) const {
        const QByteArray bytes = property(window, name);
        QList<quint32> out;
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
            out << *reinterpret_cast<const quint32 *>(bytes.constData() + i);
        }
        return out;
    }

    // The top-level windows of the screen, and the first whose WM_NAME
    // starts with the text.
    std::optional<xcb_window_t> windowNamed(const QByteArray &startsWith) const {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen->root), nullptr);
        std::optional<xcb_window_t> found;
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
                if (property(children[i], "WM_NAME").startsWith(startsWith)) {
                    found = children[i];
                }
            }
        }
        std::free(tree);
        return found;
    }

  private:
    xcb_connection_t *m_connection;
};

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The controls a window opened beside the main window must leave in sight,
// in global coordinates, by what the user calls them.
QList<std::pair<QString, QRect>> watched(TForm1 &form) {
    QList<std::pair<QString, QRect>> out;
    auto add = [&](QWidget *w) {
        out.append({w->objectName(), QRect(w->mapToGlobal(QPoint(0, 0)), w->size())});
    };
    for (QWidget *w :
         std::initializer_list<QWidget *>{form.LEDDisplay1, form.LEDMeter1, form.Label9,
                                          form.Label1, form.calc0, form.calc9, form.calc_GO}) {
        add(w);
    }
    for (int channel = 1; channel <= 64; ++channel) {
        add(form.memoryButton(channel));
    }
    return out;
}

} // namespace

class TestX11Window : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

  private slots:
    void initTestCase() {
        if (!onX11()) {
            QSKIP("needs an X server (the xvfb-run test)");
        }
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

    // The program as started from a terminal: the title the window
    // manager shows is the caption, without the program's name appended.
    void titleIsTheCaption() {
        X11 x;
        QVERIFY(x.ok());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PLLTUNER_BINARY), {QStringLiteral("--simulate")});
        std::optional<xcb_window_t> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = x.windowNamed("SAA 1057")).has_value(), 30000);
        const QByteArray netName = x.property(*window, "_NET_WM_NAME");
        const QByteArray name = x.property(*window, "WM_NAME");
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(netName), QStringLiteral("SAA 1057 control via RS232"));
        QCOMPARE(QString::fromUtf8(name), QStringLiteral("SAA 1057 control via RS232"));
    }

    // --monitor: the monitor belongs to the main window, so the window
    // manager keeps it above that window, and it opens where it covers
    // none of the controls the user watches while tuning, with the main
    // window as the window system leaves it and maximised.
    void monitorIsAToolWindowClearOfTheWatchedControls_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("main window as placed") << false;
        QTest::newRow("main window maximised") << true;
    }

    void monitorIsAToolWindowClearOfTheWatchedControls() {
        QFETCH(bool, maximised);
        X11 x;
        QVERIFY(x.ok());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        if (available.size() != QSize(1024, 768)) {
            QSKIP("needs a screen of 1024 x 768");
        }
        int exitStatus = -1;
        const std::unique_ptr<Program> program = StartProgram(
            {QStringLiteral("plltuner"), QStringLiteral("--simulate"), QStringLiteral("--monitor")},
            &exitStatus);
        QVERIFY(program);
        TForm1 &form = *program->form;
        form.Timer1->stop();
        if (maximised) {
            // As a window manager maximises it below a title bar of 24 pixels.
            form.setGeometry(available.adjusted(0, 24, 0, 0));
        }
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget *monitor = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("BusMonitor")) {
                monitor = w;
            }
        }
        QVERIFY(monitor);
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QCoreApplication::processEvents();

        const auto monitorId = xcb_window_t(monitor->winId());
        QCOMPARE(x.values(monitorId, "WM_TRANSIENT_FOR"), QList<quint32>{quint32(form.winId())});
        QVERIFY(x.values(monitorId, "_NET_WM_WINDOW_TYPE")
                    .contains(x.atom("_NET_WM_WINDOW_TYPE_UTILITY")));

        const QRect frame = monitor->frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        for (const auto &[name, rect] : watched(form)) {
            QVERIFY2(!frame.intersects(rect),
                     qPrintable(QStringLiteral("the monitor at %1,%2 %3x%4 covers %5")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())
                                    .arg(name)));
        }
        // Room for its diagram all the same.
        QVERIFY(monitor->height() >= monitor->minimumSizeHint().height());
        delete monitor;
    }
};

QTEST_MAIN(TestX11Window)
#include "tst_x11window.moc"
