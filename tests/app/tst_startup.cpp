// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start from its command line, in the window: what --rigctl
// serves, and what the user is shown when its port cannot be had. What the
// command line refuses before any window opens is tested on the program
// itself (tst_port).

#include "app/Form1.h"
#include "app/PortNotices.h"
#include "app/RigctlServer.h"
#include "app/Startup.h"
#include "tuner/TunerState.h"

#include <QHostAddress>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A port nothing listens on just now.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return probe.serverPort();
}

std::unique_ptr<Program> start(const QStringList &options) {
    int exitStatus = -1;
    return StartProgram(QStringList{QStringLiteral("plltuner")} + options, &exitStatus);
}

void closeNotice() {
    if (QMessageBox *notice = PortNotice()) {
        notice->close();
    }
    QCoreApplication::processEvents(); // the closed notice goes
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    // The window's remembered state is read from here and saved here, never
    // from the settings of whoever runs the tests.
    QTemporaryDir m_config;

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

    void rigctlServesThePortNamed_data() {
        QTest::addColumn<QStringList>("options"); // PORT: a free port
        QTest::addColumn<bool>("defaultPort");
        QTest::newRow("--rigctl PORT") << QStringList{"--simulate", "--rigctl", "PORT"} << false;
        QTest::newRow("--rigctl=PORT") << QStringList{"--rigctl=PORT", "--simulate"} << false;
        QTest::newRow("-rigctl PORT") << QStringList{"-rigctl", "PORT", "--simulate"} << false;
        QTest::newRow("--rigctl before an option") << QStringList{"--rigctl", "--simulate"} << true;
        QTest::newRow("--rigctl last") << QStringList{"--simulate", "--rigctl"} << true;
    }

    void rigctlServesThePortNamed() {
        QFETCH(QStringList, options);
        QFETCH(bool, defaultPort);
        const quint16 port = defaultPort ? RigctlServer::DefaultPort : freePort();
        QVERIFY(port != 0);
        options.replaceInStrings(QStringLiteral("PORT"), QString::number(port));
        const std::unique_ptr<Program> program = start(options);
        QVERIFY(program);
        QVERIFY(QTest::qWaitForWindowExposed(program->form.get()));
        QCoreApplication::processEvents(); // a notice would show now
        if (program->rigctl) {
            QCOMPARE(program->rigctl->serverPort(), port);
            QCOMPARE(PortNotice(), nullptr);
        } else {
            // Only rigctld's own port may be taken by another program here.
            QVERIFY(defaultPort);
            QVERIFY(PortNotice() != nullptr);
            QVERIFY2(PortNotice()->text().contains(QStringLiteral("127.0.0.1:%1").arg(port)),
                     qPrintable(PortNotice()->text()));
        }
        closeNotice();
    }

    // A client that asks at once, before the refresh timer's first tick, is
    // told what the window shows (500 kHz at the design's IF of 455 kHz), not
    // a tuner state the window has not filled yet.
    void rigctlAnswersFromTheWindowsStateAtOnce() {
        TunerState = TTunerState{}; // as at the program's start
        const quint16 port = freePort();
        QVERIFY(port != 0);
        const std::unique_ptr<Program> program = start(
            {QStringLiteral("--simulate"), QStringLiteral("--rigctl"), QString::number(port)});
        QVERIFY(program);
        QVERIFY(program->rigctl);
        program->form->Timer1->stop(); // no tick from here on
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        QTRY_VERIFY(client.state() == QAbstractSocket::ConnectedState);
        client.write("f\n");
        QByteArray reply;
        QTRY_VERIFY((reply += client.readAll()).endsWith('\n'));
        QCOMPARE(reply, QByteArray("500000\n"));
    }

    void rigctlPortInUseShowsInTheWindow() {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(other.serverPort());
        const std::unique_ptr<Program> program =
            start({QStringLiteral("--simulate"), QStringLiteral("--rigctl"), port});
        QVERIFY(program); // the window opens all the same
        QVERIFY(QTest::qWaitForWindowExposed(program->form.get()));
        QCOMPARE(program->rigctl, nullptr);
        QCoreApplication::processEvents();
        QMessageBox *notice = PortNotice();
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->parentWidget(), program->form.get());
        QVERIFY(!notice->isModal());
        const QString text = notice->text();
        for (const QString &part : {QStringLiteral("127.0.0.1:") + port, QStringLiteral("in use"),
                                    QStringLiteral("Remote tuning is off")}) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        closeNotice();
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
