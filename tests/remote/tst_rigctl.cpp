// SPDX-License-Identifier: GPL-3.0-or-later

// Remote tuning as a Hamlib client sees it: the real rigctl (NET rigctl,
// model 2) sets and reads the receiver frequency, and the words that reach
// the chips say the same; a frequency the slider cannot hold is refused
// with nothing sent; a burst of requests from several clients costs two
// frames.

#include "app/Form1.h"
#include "app/RigctlServer.h"
#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "core/HandlerEntry.h"
#include "support/ChipWords.h"
#include "support/WindowFixture.h"

#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QtTest>

#include <functional>
#include <utility>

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

// Runs the real client while this test's event loop serves it: the loop
// runs until the client has finished.
QString runClient(quint16 port, const QStringList &commands, int *exitCode = nullptr) {
    QProcess p;
    QSignalSpy finished(&p, &QProcess::finished);
    p.start(rigctlProgram(),
            QStringList{QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                        QStringLiteral("127.0.0.1:%1").arg(port)} +
                commands);
    if (!p.waitForStarted(5000)) {
        return QStringLiteral("<not started>");
    }
    if (!finished.wait(20000)) {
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
    void send(const QByteArray &request) {
        m_socket.write(request);
        m_socket.flush();
    }
    // Sends one request and waits (serving the event loop) for `lines` lines.
    QByteArray ask(const QByteArray &request, int lines = 1) {
        send(request);
        return next(lines);
    }
    // Waits (serving the event loop) until `lines` lines have come, and
    // hands out all that came.
    QByteArray next(int lines = 1) {
        return nextWhen([&] { return m_got.count('\n') >= lines; });
    }
    // The same, until what came ends with `end`.
    QByteArray nextUntil(const QByteArray &end) {
        return nextWhen([&] { return m_got.endsWith(end); });
    }
    // What has come so far, without waiting; kept for next().
    const QByteArray &received() {
        m_got += m_socket.readAll();
        return m_got;
    }
    QTcpSocket &socket() { return m_socket; }

  private:
    QByteArray nextWhen(const std::function<bool()> &done) {
        m_got += m_socket.readAll();
        while (!done()) {
            QSignalSpy arrived(&m_socket, &QIODevice::readyRead);
            if (!arrived.wait(5000)) {
                break;
            }
            m_got += m_socket.readAll();
        }
        return std::exchange(m_got, {});
    }

    QTcpSocket m_socket;
    QByteArray m_got;
};

// Virtual time, and a hand in each wait of a frame: what other programs do
// while a frame holds the event loop.
class DuringFrameClock final : public BusClock {
  public:
    std::function<void()> duringFrame;

    void delay(int ms, WaitKind) override {
        if (ms > 0) {
            m_nowNs += std::int64_t(ms) * 1000000;
        }
        if (duringFrame) {
            duringFrame();
        }
    }
    std::int64_t nowNs() const override { return m_nowNs; }

  private:
    std::int64_t m_nowNs = 0;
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
    void realClientIsRefusedOutOfRange();
    void realClientReadsVfoModeSplitAndPtt();
    void burstFromTwoClientsInTurn();
    void burstWhileAFrameIsOutTakesTwoFrames();
    void modeFollowsTheChip_data();
    void modeFollowsTheChip();
    void dumpStateFollowsTheIf();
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
    QVERIFY(openWindow()); // the state below is the test's, not the refresh's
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

// With the LM7001 selected the receive range ends where its frame's ten
// VCO bits end (VCO 1023 kHz): 600 kHz, VCO 1055, would wrap to 31 kHz.
void TestRigctl::realClientWithLmSelected() {
    if (rigctlProgram().isEmpty()) {
        QSKIP("Hamlib's rigctl is not installed (Debian package libhamlib-utils)");
    }
    TunerState.SaaSelected = 0;
    TunerState.SaaWordB = 0;
    TunerState.LmSelected = 1;
    TunerState.FrameParams = LmFrameParams;
    const QString refused =
        runClient(m_server->serverPort(), {QStringLiteral("F"), QStringLiteral("600000")});
    QVERIFY2(refused.contains(QStringLiteral("Invalid parameter")), qPrintable(refused));
    QVERIFY(m_bus->recorder.events().empty());

    int exitCode = -1;
    const QString out = runClient(m_server->serverPort(),
                                  {QStringLiteral("F"), QStringLiteral("568000")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(out, QString());
    const QList<Frame> frames = framesOf(m_bus->recorder.events());
    QCOMPARE(frames.size(), 1); // only the LM7001 frame
    QCOMPARE(frames[0].bits, 24);
    QCOMPARE(frames[0].lsbFirst & 0x3FFF, quint32(568 + 455) << 4);
}

// 98.5 MHz needs a VCO of 98,955 kHz, beyond the slider's 30455: the client
// hears an error, and neither the chip nor the window changes.
void TestRigctl::realClientIsRefusedOutOfRange() {
    if (rigctlProgram().isEmpty()) {
        QSKIP("Hamlib's rigctl is not installed (Debian package libhamlib-utils)");
    }
    const QString out =
        runClient(m_server->serverPort(), {QStringLiteral("F"), QStringLiteral("98500000")});
    // rigctl prints a failed set, with Hamlib's text for RIG_EINVAL, on stdout.
    QVERIFY2(out.contains(QStringLiteral("set_freq: error")) &&
                 out.contains(QStringLiteral("Invalid parameter")),
             qPrintable(out));
    QVERIFY(m_bus->recorder.events().empty());
    QCOMPARE(TunerState.VcoKHz, 955);
    QCOMPARE(m_form->ScrollBar1->value(), 955);
    QCOMPARE(runClient(m_server->serverPort(), {QStringLiteral("f")}), QStringLiteral("500000\n"));
}

// What a client asks besides the frequency. rigctl opens with \chk_vfo and
// \dump_state itself; asked for again they print nothing, and an error in
// any of them would print its text among the answers.
void TestRigctl::realClientReadsVfoModeSplitAndPtt() {
    if (rigctlProgram().isEmpty()) {
        QSKIP("Hamlib's rigctl is not installed (Debian package libhamlib-utils)");
    }
    int exitCode = -1;
    const QString out =
        runClient(m_server->serverPort(),
                  {QStringLiteral("\\chk_vfo"), QStringLiteral("v"), QStringLiteral("m"),
                   QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("\\dump_state")},
                  &exitCode);
    QCOMPARE(exitCode, 0);
    // v: VFO A; m: AM, passband 0; s: no split, TX VFO A; t: not transmitting.
    QCOMPARE(out, QStringLiteral("VFOA\nAM\n0\n0\nVFOA\n0\n"));
    QVERIFY(m_bus->recorder.events().empty());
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

// Six clients, the first one's frame out while the other five send: the five
// are merged into one second frame with the newest frequency, and every
// client is answered once a frame with its value or a newer one is out, the
// first one before the second frame starts.
void TestRigctl::burstWhileAFrameIsOutTakesTwoFrames() {
    auto owned = std::make_unique<DuringFrameClock>();
    DuringFrameClock *clock = owned.get();
    InstallBus(std::make_unique<SimulatedBus>(), std::move(owned));

    constexpr int Clients = 6;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < Clients; ++i) {
        clients.push_back(std::make_unique<RawClient>(m_server->serverPort()));
    }
    QTRY_COMPARE(m_server->clientCount(), Clients);
    auto receiverKHz = [](int client) { return 1000 + 100 * client; };
    auto request = [&](int client) {
        return "F " + QByteArray::number(receiverKHz(client) * 1000) + '\n';
    };

    // Counted before the window's handler sends, so that a wait of the
    // frame knows which frame it belongs to.
    int frame = 0;
    disconnect(m_server.get(), &RigctlServer::newFrequency, m_form.get(), nullptr);
    connect(m_server.get(), &RigctlServer::newFrequency, this, [&frame] { ++frame; });
    connect(m_server.get(), &RigctlServer::newFrequency, m_form.get(),
            HandlerSlot(m_form.get(), &TForm1::setNewFrequency));
    int handled = 0;
    std::vector<QByteArray> answers(Clients);
    QByteArray firstAnswerAtFrame2;
    clock->duringFrame = [&] {
        if (handled == frame) {
            return;
        }
        handled = frame;
        if (frame == 1) {
            for (int i = 1; i < Clients; ++i) {
                clients[std::size_t(i)]->send(request(i));
            }
        } else if (frame == 2) {
            // Taken already, or waiting at the client.
            clients[0]->socket().waitForReadyRead(0);
            firstAnswerAtFrame2 = answers[0] + clients[0]->received();
        }
    };

    clients[0]->send(request(0));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        answers[i] = clients[i]->next();
    }
    clock->duringFrame = nullptr;
    for (const QByteArray &answer : answers) {
        QCOMPARE(answer, QByteArray("RPRT 0\n"));
    }

    QCOMPARE(frame, 2);
    QCOMPARE(firstAnswerAtFrame2, QByteArray("RPRT 0\n"));
    // Two SendTunings: word B, word A, the LM7001 frame, each.
    const QList<Frame> frames = framesOf(m_bus->recorder.events());
    QCOMPARE(frames.size(), 6);
    QCOMPARE(frames[1].msbFirst, quint32(receiverKHz(0) + 455));
    QCOMPARE(frames[4].msbFirst, quint32(receiverKHz(Clients - 1) + 455));
    QCOMPARE(TunerState.VcoKHz, receiverKHz(Clients - 1) + 455);
    QCOMPARE(m_form->ScrollBar1->value(), receiverKHz(Clients - 1) + 455);
    QCOMPARE(clients[2]->ask("f\n"), QByteArray::number(receiverKHz(Clients - 1) * 1000) + '\n');
}

// The chip's AM/FM input bit, of the chip the refresh found selected.
void TestRigctl::modeFollowsTheChip_data() {
    QTest::addColumn<bool>("lm");
    QTest::addColumn<int>("word"); // SaaWordB or LmControlWord
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("SAA1057 AM") << false << 33232 << QByteArray("AM\n0\n");
    QTest::newRow("SAA1057 FM") << false << (33232 | (1 << Saa1057::FM)) << QByteArray("FM\n0\n");
    QTest::newRow("LM7001 AM") << true << 0 << QByteArray("AM\n0\n");
    QTest::newRow("LM7001 FM") << true << (1 << Lm7001::S) << QByteArray("FM\n0\n");
}

void TestRigctl::modeFollowsTheChip() {
    QFETCH(bool, lm);
    QFETCH(int, word);
    QFETCH(QByteArray, mode);
    TunerState.SaaSelected = lm ? 0 : 1;
    TunerState.LmSelected = lm ? 1 : 0;
    (lm ? TunerState.LmControlWord : TunerState.SaaWordB) = word;
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask("m\n", 2), mode);
}

// The receive range a client reads at connect is the slider's VCO range
// less the IF the refresh read last.
void TestRigctl::dumpStateFollowsTheIf() {
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask("\\chk_vfo\n"), QByteArray("0\n")); // then the state ends with "done"
    c.send("\\dump_state\n");
    QCOMPARE(c.nextUntil("done\n").split('\n').value(3),
             QByteArray("0.000000 30000000.000000 0x21 -1 -1 0x1 0x0"));
    TunerState.IfKHz = 10700;
    c.send("\\dump_state\n");
    QCOMPARE(c.nextUntil("done\n").split('\n').value(3),
             QByteArray("0.000000 19755000.000000 0x21 -1 -1 0x1 0x0"));
}

// Each answered at once with nothing sent: no bus operation, the VCO and the
// slider where they were.
void TestRigctl::badRequests_data() {
    QTest::addColumn<int>("ifKHz");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    auto row = [](const char *name, int ifKHz, const char *request, const char *reply) {
        QTest::newRow(name) << ifKHz << QByteArray(request) << QByteArray(reply);
    };
    row("not a number", 455, "F abc\n", "RPRT -1\n");
    row("no argument", 455, "F\n", "RPRT -1\n");
    row("negative", 455, "\\set_freq -5\n", "RPRT -1\n");
    row("beyond 32-bit kHz", 455, "F 99999999999999999999\n", "RPRT -1\n");
    row("kHz + IF overflows", 455, "F 2147483647000\n", "RPRT -1\n");
    row("not a number at all", 455, "F nan\n", "RPRT -1\n");
    // Beyond the slider's VCO range of 0 to 30455 kHz.
    row("FM broadcast", 455, "F 98500000\n", "RPRT -1\n");
    row("1 kHz above the top", 455, "F 30001000\n", "RPRT -1\n");
    row("IF 10700: 1 kHz above the top", 10700, "F 19756000\n", "RPRT -1\n");
    row("IF -100: VCO below 0", -100, "\\set_freq 99000\n", "RPRT -1\n");
    row("IF above the slider", 30456, "F 0\n", "RPRT -1\n");
    row("unknown character", 455, "9\n", "RPRT -11\n"); // every letter is one of rigctld's
    row("unknown long form", 455, "\\set_level AF 0.5\n", "RPRT -11\n");
    row("set PTT", 455, "T 1\n", "RPRT -11\n");
    row("unknown VFO", 455, "V VFOZ\n", "RPRT -1\n");
}

void TestRigctl::badRequests() {
    QFETCH(int, ifKHz);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    TunerState.IfKHz = ifKHz;
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask(request), reply);
    // The session goes on after the error, and the answer to the next
    // request comes after anything the refused one could have set going.
    QCOMPARE(c.ask("f\n"), QByteArray::number((955LL - ifKHz) * 1000) + '\n');
    QCOMPARE(TunerState.VcoKHz, 955);
    QCOMPARE(m_form->ScrollBar1->value(), 955);
    QVERIFY(m_bus->recorder.events().empty());
}

void TestRigctl::garbageAndAbruptDisconnectChangeNothing() {
    {
        RawClient c(m_server->serverPort());
        QTRY_COMPARE(m_server->clientCount(), 1);
        QByteArray garbage;
        for (int i = 0; i < 3000; ++i) {
            garbage += char((i * 37 + 11) % 256 == '\n' ? 'x' : (i * 37 + 11) % 256);
        }
        // One write, which reaches the server over loopback as one piece: the
        // answer to the garbage line shows that the server has read the
        // command behind it, which never ends, before the client vanishes.
        QCOMPARE(c.ask(garbage + "\nF 1500000"), QByteArray("RPRT -11\n"));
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
