// Remote tuning as a Hamlib client sees it: the real rigctl (NET rigctl,
// model 2) sets and reads the receiver frequency, and the words that reach
// the chips say the same.

#include "app/Form1.h"
#include "app/RigctlServer.h"
#include "core/HandlerEntry.h"
#include "support/ChipWords.h"
#include "support/WindowFixture.h"

#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

// The words clocked in while DLEN was high, as the chips shift them: SAA1057
// frames have 17 bits MSB first (leading zero + word), the LM7001 24 bits
// LSB first. Taken on CLB rising edges.
struct Frame {
    int bits = 0;
    quint32 msbFirst = 0;
    quint32 lsbFirst = 0;
};

QList<Frame> framesOf(const std::vector<BusEvent> &events) {
    QList<Frame> frames;
    bool data = false, clb = false, dlen = false;
    Frame current;
    for (const BusEvent &e : events) {
        if (e.kind != BusEvent::Write) {
            continue;
        }
        if (e.port == LinePort) {
            data = e.value & 0x40;
        } else if (e.port == ModemPort) {
            const bool newClb = e.value & 1, newDlen = e.value & 2;
            if (dlen && newDlen && !clb && newClb) {
                current.msbFirst = current.msbFirst << 1 | quint32(data);
                current.lsbFirst |= quint32(data) << current.bits;
                ++current.bits;
            }
            if (dlen && !newDlen) {
                frames << current;
                current = Frame{};
            }
            clb = newClb;
            dlen = newDlen;
        }
    }
    return frames;
}

QString rigctlProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("rigctl"));
}

// Runs the real client while this test's event loop serves it.
QString runClient(quint16 port, const QStringList &commands, int *exitCode = nullptr) {
    QProcess p;
    p.start(rigctlProgram(),
            QStringList{QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                        QStringLiteral("127.0.0.1:%1").arg(port)} +
                commands);
    if (!p.waitForStarted(5000)) {
        return QStringLiteral("<not started>");
    }
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("<timed out>");
    }
    if (exitCode) {
        *exitCode = p.exitCode();
    }
    return QString::fromLatin1(p.readAllStandardOutput());
}

// A client of our own for what the real one cannot do: bursts, garbage,
// dropping the line in the middle of a command.
class RawClient {
  public:
    explicit RawClient(quint16 port) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }
    // Sends one request and waits (serving the event loop) for `lines` lines.
    QByteArray ask(const QByteArray &request, int lines = 1) {
        m_socket.write(request);
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.count('\n') < lines && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            got += m_socket.readAll();
        }
        return got;
    }
    QTcpSocket &socket() { return m_socket; }

  private:
    QTcpSocket m_socket;
};

} // namespace

class TestRigctl : public QObject, private WindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void realClientSetsAndReads_data();
    void realClientSetsAndReads();
    void realClientWithLmSelected();
    void burstFromTwoClientsInTurn();
    void badRequests_data();
    void badRequests();
    void garbageAndAbruptDisconnectChangeNothing();
    void overlongLineDropsOnlyThatClient();
    void clientsComingAndGoingLeaveNothingBehind();
    void portInUseIsReported();

  private:
    std::unique_ptr<RigctlServer> m_server;
};

void TestRigctl::init() {
    QVERIFY(openWindow());                  // the state below is the test's, not the refresh's
    m_form->ScrollBar1->setRange(0, 30455); // the slider's design range
    TunerState.IfKHz = 455;
    TunerState.SaaSelected = 1;
    TunerState.SaaWordB = DesignWordB;
    TunerState.FrameParams = SaaFrameParams;
    TunerState.ClockC1 = 1;
    TunerState.VcoKHz = 955;
    m_form->ScrollBar1->setValue(955);
    m_server = std::make_unique<RigctlServer>();
    connect(m_server.get(), &RigctlServer::newFrequency, m_form.get(),
            HandlerSlot(m_form.get(), &TForm1::setNewFrequency));
    QString error;
    QVERIFY2(m_server->listen(0, &error), qPrintable(error));
}

void TestRigctl::cleanup() {
    m_server.reset();
    closeWindow();
}

void TestRigctl::realClientSetsAndReads_data() {
    QTest::addColumn<QString>("hz");
    QTest::addColumn<int>("receiverKHz");
    QTest::newRow("1500 kHz") << QStringLiteral("1500000") << 1500;
    QTest::newRow("rounded down") << QStringLiteral("1500499") << 1500;
    QTest::newRow("rounded up") << QStringLiteral("1500500") << 1501;
    QTest::newRow("shortwave 9.7 MHz") << QStringLiteral("9700000") << 9700;
    QTest::newRow("0 Hz") << QStringLiteral("0") << 0;
}

void TestRigctl::realClientSetsAndReads() {
    if (rigctlProgram().isEmpty()) {
        QSKIP("Hamlib's rigctl is not installed (Debian package libhamlib-utils)");
    }
    QFETCH(QString, hz);
    QFETCH(int, receiverKHz);
    int exitCode = -1;
    QCOMPARE(runClient(m_server->serverPort(), {QStringLiteral("F"), hz}, &exitCode), QString());
    QCOMPARE(exitCode, 0);
    // A second client: the first one would answer "f" from its own cache of
    // what it set, not from the receiver.
    exitCode = -1;
    const QString out = runClient(m_server->serverPort(), {QStringLiteral("f")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(out, QStringLiteral("%1\n").arg(qint64(receiverKHz) * 1000));

    const int vco = receiverKHz + 455;
    QCOMPARE(TunerState.VcoKHz, vco);
    QCOMPARE(m_form->ScrollBar1->value(), vco);
    // SendTuning: word B, word A, then the LM7001 frame.
    const QList<Frame> frames = framesOf(m_bus->recorder.events());
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames[0].bits, 17);
    QCOMPARE(frames[0].msbFirst, quint32(DesignWordB));
    QCOMPARE(frames[1].bits, 17);
    QCOMPARE(frames[1].msbFirst, quint32(vco));
    QCOMPARE(frames[2].bits, 24);
    QCOMPARE(frames[2].lsbFirst & 0x3FFF, quint32(vco & 1023) << 4);
}

void TestRigctl::realClientWithLmSelected() {
    if (rigctlProgram().isEmpty()) {
        QSKIP("Hamlib's rigctl is not installed (Debian package libhamlib-utils)");
    }
    TunerState.SaaSelected = 0;
    TunerState.SaaWordB = 0;
    TunerState.LmSelected = 1;
    TunerState.FrameParams = LmFrameParams;
    int exitCode = -1;
    const QString out = runClient(m_server->serverPort(),
                                  {QStringLiteral("F"), QStringLiteral("600000")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(out, QString());
    const QList<Frame> frames = framesOf(m_bus->recorder.events());
    QCOMPARE(frames.size(), 1); // only the LM7001 frame
    QCOMPARE(frames[0].bits, 24);
    QCOMPARE(frames[0].lsbFirst & 0x3FFF, quint32((600 + 455) & 1023) << 4);
}

void TestRigctl::burstFromTwoClientsInTurn() {
    RawClient a(m_server->serverPort());
    RawClient b(m_server->serverPort());
    QTRY_COMPARE(m_server->clientCount(), 2);
    for (int i = 0; i < 100; ++i) {
        RawClient &c = (i % 2) ? b : a;
        const int receiver = 500 + 97 * i;
        m_bus->recorder.clear();
        QCOMPARE(c.ask(QByteArray("F ") + QByteArray::number(receiver * 1000) + ".000000\n"),
                 QByteArray("RPRT 0\n"));
        const QList<Frame> frames = framesOf(m_bus->recorder.events());
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames[0].msbFirst, quint32(DesignWordB));
        QCOMPARE(frames[1].msbFirst, quint32(receiver + 455));
        QCOMPARE(frames[2].lsbFirst & 0x3FFF, quint32((receiver + 455) & 1023) << 4);
        RawClient &other = (i % 2) ? a : b;
        QCOMPARE(other.ask("\\get_freq\n"), QByteArray::number(receiver * 1000) + '\n');
    }
}

void TestRigctl::badRequests_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("not a number") << QByteArray("F abc\n") << QByteArray("RPRT -1\n");
    QTest::newRow("no argument") << QByteArray("F\n") << QByteArray("RPRT -1\n");
    QTest::newRow("negative") << QByteArray("\\set_freq -5\n") << QByteArray("RPRT -1\n");
    QTest::newRow("beyond 32-bit kHz")
        << QByteArray("F 99999999999999999999\n") << QByteArray("RPRT -1\n");
    QTest::newRow("kHz + IF overflows")
        << QByteArray("F 2147483647000\n") << QByteArray("RPRT -1\n");
    QTest::newRow("not a number at all") << QByteArray("F nan\n") << QByteArray("RPRT -1\n");
    QTest::newRow("unknown letter") << QByteArray("X\n") << QByteArray("RPRT -11\n");
    QTest::newRow("unknown long form")
        << QByteArray("\\set_level AF 0.5\n") << QByteArray("RPRT -11\n");
    QTest::newRow("unknown VFO") << QByteArray("V VFOZ\n") << QByteArray("RPRT -1\n");
}

void TestRigctl::badRequests() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask(request), reply);
    QCOMPARE(TunerState.VcoKHz, 955);
    QCOMPARE(m_form->ScrollBar1->value(), 955);
    QVERIFY(m_bus->recorder.events().empty());
    // The session goes on after the error.
    QCOMPARE(c.ask("f\n"), QByteArray("500000\n"));
}

void TestRigctl::garbageAndAbruptDisconnectChangeNothing() {
    {
        RawClient c(m_server->serverPort());
        QTRY_COMPARE(m_server->clientCount(), 1);
        QByteArray garbage;
        for (int i = 0; i < 3000; ++i) {
            garbage += char((i * 37 + 11) % 256 == '\n' ? 'x' : (i * 37 + 11) % 256);
        }
        c.socket().write(garbage + "\nF 1500000"); // the last command never ends
        c.socket().flush();
        QTest::qWait(50);
        c.socket().abort();
    }
    QTRY_COMPARE(m_server->clientCount(), 0);
    QCOMPARE(TunerState.VcoKHz, 955);
    QCOMPARE(m_form->ScrollBar1->value(), 955);
    QVERIFY(m_bus->recorder.events().empty());
    // A new client is served as before.
    RawClient next(m_server->serverPort());
    QCOMPARE(next.ask("f\n"), QByteArray("500000\n"));
}

void TestRigctl::overlongLineDropsOnlyThatClient() {
    RawClient good(m_server->serverPort());
    RawClient flood(m_server->serverPort());
    QTRY_COMPARE(m_server->clientCount(), 2);
    flood.socket().write(QByteArray(5000, 'F'));
    QTRY_COMPARE(flood.socket().state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(m_server->clientCount(), 1);
    QCOMPARE(good.ask("F 1000000\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(good.ask("f\n"), QByteArray("1000000\n"));
    QCOMPARE(good.ask("q\n"), QByteArray("RPRT 0\n"));
    QTRY_COMPARE(m_server->clientCount(), 0);
}

void TestRigctl::clientsComingAndGoingLeaveNothingBehind() {
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 20; ++i) {
            clients.push_back(std::make_unique<RawClient>(m_server->serverPort()));
        }
        QTRY_COMPARE(m_server->clientCount(), 20);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(clients[i]->ask("f\n"), QByteArray("500000\n"));
            if (i % 3 == 0) {
                QCOMPARE(clients[i]->ask("q\n"), QByteArray("RPRT 0\n")); // polite
            } else if (i % 3 == 1) {
                clients[i]->socket().abort(); // gone without a word
            } else {
                clients[i]->socket().disconnectFromHost();
            }
        }
        QTRY_COMPARE(m_server->clientCount(), 0);
        // Every socket the server made is gone once the event loop has run.
        QTRY_COMPARE(m_server->findChildren<QTcpSocket *>().size(), qsizetype(0));
    }
}

void TestRigctl::portInUseIsReported() {
    RigctlServer second(m_form.get());
    QString error;
    QVERIFY(!second.listen(m_server->serverPort(), &error));
    QVERIFY2(error.contains(QStringLiteral("127.0.0.1:%1").arg(m_server->serverPort())),
             qPrintable(error));
}

QTEST_MAIN(TestRigctl)
#include "tst_rigctl.moc"
