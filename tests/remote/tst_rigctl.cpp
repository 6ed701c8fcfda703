// SPDX-License-Identifier: GPL-3.0-or-later

// Remote tuning as a Hamlib client sees it: the real rigctl (NET rigctl,
// model 2) sets and reads the receiver frequency, and the words that reach
// the chips say the same; the recorded sequences of Gpredict, CQRLOG,
// WSJT-X and rigctl, replayed over one connection, get rigctld's answers;
// get_freq reads back what a client set until another tuning; a frequency
// the slider cannot hold is refused with nothing sent; a burst of requests
// from several clients costs two frames and ends on the newest; no client
// can exhaust the program.

#include "app/Form1.h"
#include "app/RigctlServer.h"
#include "app/Startup.h"
#include "bus/FramePlayer.h"
#include "bus/SimulatedBus.h"
#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "core/HandlerEntry.h"
#include "support/ChipWords.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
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
    // Sends one request and waits (serving the event loop) for an answer that
    // ends as `expected` does.
    QByteArray askFor(const QByteArray &request, const QByteArray &expected) {
        send(request);
        const qsizetype gap = expected.lastIndexOf("...\n");
        const QByteArray end = gap < 0 ? expected : expected.mid(gap + 4);
        return nextWhen([&] { return m_got.endsWith(end); });
    }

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

// One request of a client and the answer it waits for. In the answer, a line
// "..." stands for any lines (the long texts of dump_state and dump_caps, of
// which a test names the lines a client reads).
using Exchange = std::pair<QByteArray, QByteArray>;
using Conversation = QList<Exchange>;

bool matches(const QByteArray &text, const QByteArray &expected) {
    const QByteArray gap = "...\n";
    QList<QByteArray> parts;
    for (qsizetype from = 0;;) {
        const qsizetype at = expected.indexOf(gap, from);
        parts << expected.mid(from, at < 0 ? -1 : at - from);
        if (at < 0) {
            break;
        }
        from = at + gap.size();
    }
    if (parts.size() == 1) {
        return text == expected;
    }
    if (!text.startsWith(parts.first()) || !text.endsWith(parts.last())) {
        return false;
    }
    qsizetype at = parts.first().size();
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        at = text.indexOf(parts[i], at);
        if (at < 0) {
            return false;
        }
        at += parts[i].size();
    }
    return at <= text.size() - parts.last().size();
}

// Descriptors this process has open.
int openDescriptors() {
    // Less the one reading the folder.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return int(fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                   .size()) -
           1;
}

// Virtual time whose first wait stops the frame player until the test lets
// it go on: the first frame is surely out while the clients send.
class FirstWaitHeldClock final : public BusClock {
  public:
    void delay(int ms, WaitKind) override {
        std::unique_lock lock(m_mutex);
        if (!m_heldOnce) {
            m_heldOnce = true;
            m_held = true;
            m_changed.wait(lock, [this] { return m_released; });
            m_held = false;
        }
        if (ms > 0) {
            m_nowNs += std::int64_t(ms) * 1000000;
        }
    }
    std::int64_t nowNs() const override {
        const std::lock_guard lock(m_mutex);
        return m_nowNs;
    }

    // Whether the player waits at the held wait now.
    bool held() const {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_heldOnce = false;
    bool m_held = false;
    bool m_released = false;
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
    void clientSequences_data();
    void clientSequences();
    void readBackUntilAnotherTuning_data();
    void readBackUntilAnotherTuning();
    void newestRequestWinsWhicheverConnection();
    void failedFrameAnswersEio();
    void failedFrameKeepsTheReadBackBefore();
    void framesDoneLaterAreMerged();
    void clientThatDoesNotReadIsHeldBack();
    void connectionsBeyondTheCapAreClosed();
    void idleConnectionsAreClosed();
    void descriptorLimitIsWaitedOut();
    void programAnswersWhileItsFrameGoesOut();
    void programAnswersEioWhenThePortCannotBeUsed();

  private:
    // A server on the window's bus, tuning through the window.
    [[nodiscard]] bool startServer();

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
    QVERIFY(startServer());
}

bool TestRigctl::startServer() {
    m_server = std::make_unique<RigctlServer>(m_bus->bus);
    ConnectRigctl(*m_server, *m_form);
    QString error;
    if (!m_server->listen(0, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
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
    // VCO 512: the SAA1057's smallest divider.
    QTest::newRow("57 kHz") << QStringLiteral("57000") << 57;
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
    // what it set, not from the receiver. The chip is tuned to the kHz; the
    // frequency set is read back, to the hertz, while nothing else tunes.
    exitCode = -1;
    const QString out = runClient(m_server->serverPort(), {QStringLiteral("f")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(out, hz + u'\n');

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
    auto owned = std::make_unique<FirstWaitHeldClock>();
    FirstWaitHeldClock *clock = owned.get();
    m_bus->bus.install(std::make_unique<SimulatedBus>(), std::move(owned));
    auto letGo = qScopeGuard([clock] { clock->release(); });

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

    // Counted before the window's handler sends: the second count comes
    // before the second frame is sent.
    int frame = 0;
    std::vector<QByteArray> answers(Clients);
    QByteArray firstAnswerAtFrame2;
    disconnect(m_server.get(), &RigctlServer::newFrequency, m_form.get(), nullptr);
    connect(m_server.get(), &RigctlServer::newFrequency, this, [&] {
        if (++frame == 2) {
            // Taken already, or waiting at the client.
            clients[0]->socket().waitForReadyRead(0);
            firstAnswerAtFrame2 = answers[0] + clients[0]->received();
        }
    });
    ConnectRigctl(*m_server, *m_form);

    clients[0]->send(request(0));
    QTRY_VERIFY(clock->held()); // the first frame is out
    for (int i = 1; i < Clients; ++i) {
        clients[std::size_t(i)]->send(request(i));
    }
    // The requests are all with the system before the event loop runs again,
    // so the server reads them while the first frame is still out.
    QTest::qWait(100);
    QCOMPARE(frame, 1);
    clock->release();
    for (std::size_t i = 0; i < answers.size(); ++i) {
        answers[i] = clients[i]->next();
    }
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

// The receive range a client reads at connect is the slider's VCO range,
// from the SAA1057's smallest divider of 512 on, less the IF the refresh
// read last.
void TestRigctl::dumpStateFollowsTheIf() {
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask("\\chk_vfo\n"), QByteArray("0\n")); // then the state ends with "done"
    c.send("\\dump_state\n");
    QCOMPARE(c.nextUntil("done\n").split('\n').value(3),
             QByteArray("57000.000000 30000000.000000 0x21 -1 -1 0x1 0x0"));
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
    // Below the SAA1057's smallest divider, 512.
    row("0 Hz: VCO 455", 455, "F 0\n", "RPRT -1\n");
    row("56 kHz: VCO 511", 455, "F 56000\n", "RPRT -1\n");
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
    RigctlServer second(m_bus->bus, m_form.get());
    QString error;
    QVERIFY(!second.listen(m_server->serverPort(), &error));
    QVERIFY2(error.contains(QStringLiteral("127.0.0.1:%1").arg(m_server->serverPort())),
             qPrintable(error));
}

// Each client's sequence, replayed over one connection as the client sends
// it (one request, then its answer), against the window at 500 kHz (VCO 955,
// IF 455, AM). The requests are the clients' own, from their sources
// (Gpredict's src/gtk-rig-ctrl.c in 2.3 and with the VFO option, CQRLOG's
// src/uRigControl.pas, WSJT-X through Hamlib's NET rigctl) and, for rigctl,
// as recorded between Hamlib 4.5.4's rigctl -m 2 and rigctld -m 1. The
// answers are rigctld's, in the form rigctld -m 1 (Hamlib 4.5.4) gave for
// each, for a receiver.
void TestRigctl::clientSequences_data() {
    QTest::addColumn<Conversation>("conversation");
    QTest::addColumn<int>("vcoKHz"); // where the tuner ends

    QTest::newRow("Gpredict with the VFO option")
        << Conversation{
               {"\\set_vfo_opt 1\n", "RPRT 0\n"},
               {"\\chk_vfo\n", "1\n"},
               // Each cycle: the dial, the Doppler-shifted frequency, its read-back.
               {"f currVFO\n", "500000\n"},
               {"F currVFO   14074123\n", "RPRT 0\n"},
               {"f currVFO\n", "14074123\n"},
               {"AOS\n", "RPRT 0\n"},
               {"f currVFO\n", "14074123\n"},
               {"F currVFO   14074101\n", "RPRT 0\n"},
               {"f currVFO\n", "14074101\n"},
               {"LOS\n", "RPRT 0\n"},
               {"q\n", "RPRT 0\n"},
           }
        << 14074 + 455;
    QTest::newRow("Gpredict 2.3")
        << Conversation{
               {"f\n", "500000\n"},
               {"F    9700499\n", "RPRT 0\n"},
               {"f\n", "9700499\n"},
               {"f\n", "9700499\n"},
               {"F    9700512\n", "RPRT 0\n"},
               {"f\n", "9700512\n"},
           }
        << 9701 + 455;
    QTest::newRow("CQRLOG")
        << Conversation{
               {"+\\chk_vfo\n", "ChkVFO: 0\n"},
               {"+\\dump_caps\n", "dump_caps:\nCaps dump for model: 2\n...\nCan get VFO:\tY\n"
                                  "...\nCan set Power Stat:\tN\n...\nCan send Morse:\tN\n"
                                  "Can send Voice:\tN\n...\nRPRT 0\n"},
               {"+f +m +v\n", "get_freq:\nFrequency: 500000\nRPRT 0\nget_mode:\nMode: AM\n"
                              "Passband: 0\nRPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n"},
               {"+\\set_freq 7050000\n", "set_freq: 7050000\nRPRT 0\n"},
               {"+f +m +v\n", "get_freq:\nFrequency: 7050000\nRPRT 0\nget_mode:\nMode: AM\n"
                              "Passband: 0\nRPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n"},
               {"+\\set_mode AM 0\n", "set_mode: AM 0\nRPRT -11\n"},
               {"+\\set_vfo VFOA\n", "set_vfo: VFOA\nRPRT 0\n"},
               {"+f +m +v\n", "get_freq:\nFrequency: 7050000\nRPRT 0\nget_mode:\nMode: AM\n"
                              "Passband: 0\nRPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n"},
           }
        << 7050 + 455;
    QTest::newRow("WSJT-X through NET rigctl")
        << Conversation{
               {"\\get_powerstat\n", "1\n"},
               {"\\chk_vfo\n", "0\n"},
               {"\\dump_state\n", "1\n2\n0\n57000.000000 30000000.000000 0x21 -1 -1 0x1 0x0\n"
                                  "0 0 0 0 0 0 0\n...\nrig_model=2\ndone\n"},
               {"v\n", "VFOA\n"},
               {"f\n", "500000\n"},
               {"m\n", "AM\n0\n"},
               // The resolution probe: 1 Hz, as the frequency set is read back.
               {"F 1000055.000000\n", "RPRT 0\n"},
               {"f\n", "1000055\n"},
               {"F 1000000.000000\n", "RPRT 0\n"},
               {"f\n", "1000000\n"},
               // The poll.
               {"v\n", "VFOA\n"},
               {"s\n", "0\nVFOA\n"},
               {"m\n", "AM\n0\n"},
               {"f\n", "1000000\n"},
           }
        << 1000 + 455;
    QTest::newRow("rigctl -m 2 F 1500000")
        << Conversation{
               {"\\chk_vfo\n", "0\n"},
               {"\\dump_state\n", "1\n2\n0\n...\ndone\n"},
               {"v\n", "VFOA\n"},
               {"f\n", "500000\n"},
               {"f\n", "500000\n"},
               {"s\n", "0\nVFOA\n"},
               {"m\n", "AM\n0\n"},
               {"\\get_powerstat\n", "1\n"},
               {"F 1500000.000000\n", "RPRT 0\n"},
               {"q\n", "RPRT 0\n"},
           }
        << 1500 + 455;
}

void TestRigctl::clientSequences() {
    QFETCH(Conversation, conversation);
    QFETCH(int, vcoKHz);
    RawClient c(m_server->serverPort());
    for (const auto &[request, expected] : conversation) {
        const QByteArray answer = c.askFor(request, expected);
        QVERIFY2(matches(answer, expected),
                 qPrintable(QStringLiteral("%1 answered %2")
                                .arg(QString::fromLatin1(request.trimmed()),
                                     QString::fromLatin1(answer.left(300)))));
    }
    QCOMPARE(TunerState.VcoKHz, vcoKHz);
    QCOMPARE(m_form->ScrollBar1->value(), vcoKHz);
}

// One client sets 1000055 Hz (VCO 1455 kHz). Then something else may happen;
// get_freq reads the frequency set while the receiver sits on that tuning,
// for every client, and the frequency tuned after another tuning.
void TestRigctl::readBackUntilAnotherTuning_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<QByteArray>("hz");
    QTest::newRow("nothing") << QString() << QByteArray("1000055\n");
    QTest::newRow("a refresh tick") << QStringLiteral("tick") << QByteArray("1000055\n");
    QTest::newRow("+1 in the window") << QStringLiteral("+1") << QByteArray("1001000\n");
    QTest::newRow("+1, -1: the same kHz tuned again")
        << QStringLiteral("+1-1") << QByteArray("1000000\n");
    QTest::newRow("the slider moved") << QStringLiteral("slider") << QByteArray("1005000\n");
    QTest::newRow("the IF changed") << QStringLiteral("if") << QByteArray("1005000\n");
    QTest::newRow("another client set 1000077")
        << QStringLiteral("client") << QByteArray("1000077\n");
}

void TestRigctl::readBackUntilAnotherTuning() {
    QFETCH(QString, then);
    QFETCH(QByteArray, hz);
    m_form->Edit4->setText(QStringLiteral("455")); // the IF as the state has it
    RawClient setter(m_server->serverPort());
    RawClient other(m_server->serverPort());
    QCOMPARE(setter.ask("F 1000055\n"), QByteArray("RPRT 0\n"));
    QCOMPARE(TunerState.VcoKHz, 1455);
    if (then == QLatin1String("tick")) {
        m_form->Timer1Timer();
    } else if (then == QLatin1String("+1")) {
        m_form->Button9Click();
    } else if (then == QLatin1String("+1-1")) {
        m_form->Button9Click();
        m_form->Button12Click();
        QCOMPARE(TunerState.VcoKHz, 1455);
    } else if (then == QLatin1String("slider")) {
        m_form->ScrollBar1->setValue(1460);
        m_form->Timer1Timer();
    } else if (then == QLatin1String("if")) {
        m_form->Edit4->setText(QStringLiteral("450"));
        m_form->Timer1Timer();
    } else if (then == QLatin1String("client")) {
        QCOMPARE(other.ask("F 1000077\n"), QByteArray("RPRT 0\n"));
    }
    QCOMPARE(setter.ask("f\n"), hz);
    QCOMPARE(other.ask("f\n"), hz);
    RawClient later(m_server->serverPort());
    QCOMPARE(later.ask("\\get_freq\n"), hz);
}

// Requests merged while a frame is out: the next frame carries the one that
// reached this computer last, whichever connection it came on. Here the
// client that connected last sends first, 60 ms before the other.
void TestRigctl::newestRequestWinsWhicheverConnection() {
    auto owned = std::make_unique<FirstWaitHeldClock>();
    FirstWaitHeldClock *clock = owned.get();
    m_bus->bus.install(std::make_unique<SimulatedBus>(), std::move(owned));
    auto letGo = qScopeGuard([clock] { clock->release(); });

    RawClient first(m_server->serverPort());
    RawClient early(m_server->serverPort());
    RawClient late(m_server->serverPort());
    QTRY_COMPARE(m_server->clientCount(), 3);
    first.send("F 1000000\n");
    QTRY_VERIFY(clock->held()); // the first frame is out
    late.send("F 2000000\n");
    QThread::msleep(60);
    early.send("F 3000000\n");
    QTest::qWait(100); // the server reads both while the first frame is out
    clock->release();
    QCOMPARE(first.next(), QByteArray("RPRT 0\n"));
    QCOMPARE(late.next(), QByteArray("RPRT 0\n"));
    QCOMPARE(early.next(), QByteArray("RPRT 0\n"));
    const QList<Frame> frames = framesOf(m_bus->recorder.events());
    QCOMPARE(frames.size(), 6); // two SendTunings
    QCOMPARE(frames[1].msbFirst, quint32(1000 + 455));
    QCOMPARE(frames[4].msbFirst, quint32(3000 + 455));
    QCOMPARE(TunerState.VcoKHz, 3000 + 455);
    QCOMPARE(first.ask("f\n"), QByteArray("3000000\n"));
}

// A frame that does not reach the chip answers its client Hamlib's EIO, and
// get_freq does not read back the frequency asked for.
void TestRigctl::failedFrameAnswersEio() {
    disconnect(m_server.get(), &RigctlServer::newFrequency, m_form.get(), nullptr);
    connect(m_server.get(), &RigctlServer::newFrequency, m_form.get(), [this](std::int32_t vco) {
        m_form->setNewFrequency(vco);
        m_server->tuningDone(false);
    });
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask("F 1000055\n"), QByteArray("RPRT -6\n"));
    QCOMPARE(c.askFor("+F 1000055\n", "set_freq: 1000055\nRPRT -6\n"),
             QByteArray("set_freq: 1000055\nRPRT -6\n"));
    QCOMPARE(c.ask("f\n"), QByteArray("1000000\n"));
    // The session goes on.
    QCOMPARE(c.ask("v\n"), QByteArray("VFOA\n"));
}

// A request whose frame fails before anything was tuned leaves the receiver
// on the tuning before it: get_freq still reads back what set that one.
void TestRigctl::failedFrameKeepsTheReadBackBefore() {
    RawClient c(m_server->serverPort());
    QCOMPARE(c.ask("F 1000055\n"), QByteArray("RPRT 0\n"));
    disconnect(m_server.get(), &RigctlServer::newFrequency, m_form.get(), nullptr);
    connect(m_server.get(), &RigctlServer::newFrequency, m_form.get(),
            [this] { m_server->tuningDone(false); });
    RawClient other(m_server->serverPort());
    QCOMPARE(other.ask("F 2000000\n"), QByteArray("RPRT -6\n"));
    QCOMPARE(TunerState.VcoKHz, 1455);
    QCOMPARE(c.ask("f\n"), QByteArray("1000055\n"));
    QCOMPARE(other.ask("f\n"), QByteArray("1000055\n"));
}

// Frames done after the handler returned, as a player on a thread of its own
// would do them: one frame at a time, the requests that come meanwhile
// merged into the next, each client answered when its frame is done.
void TestRigctl::framesDoneLaterAreMerged() {
    disconnect(m_server.get(), &RigctlServer::newFrequency, m_form.get(), nullptr);
    QList<int> frames;
    connect(m_server.get(), &RigctlServer::newFrequency, m_form.get(),
            [this, &frames](std::int32_t vco) {
                frames << vco;
                m_form->setNewFrequency(vco);
            });
    RawClient a(m_server->serverPort());
    RawClient b(m_server->serverPort());
    RawClient c(m_server->serverPort());
    RawClient reader(m_server->serverPort());
    a.send("F 1000055\nf\n");
    QTRY_COMPARE(frames.size(), 1);
    b.send("F 2000000\n");
    c.send("F 3000033\n");
    // Answered after b's and c's requests were read.
    QCOMPARE(reader.ask("v\n"), QByteArray("VFOA\n"));
    QCOMPARE(frames.size(), 1);
    QCOMPARE(a.received(), QByteArray());

    m_server->tuningDone(true);
    QCOMPARE(a.next(2), QByteArray("RPRT 0\n1000055\n"));
    QTRY_COMPARE(frames.size(), 2);
    QCOMPARE(frames, (QList<int>{1455, 3455}));
    QCOMPARE(b.received(), QByteArray());
    m_server->tuningDone(true);
    QCOMPARE(b.next(), QByteArray("RPRT 0\n"));
    QCOMPARE(c.next(), QByteArray("RPRT 0\n"));
    QCOMPARE(reader.ask("f\n"), QByteArray("3000033\n"));
    // A stray report changes nothing.
    m_server->tuningDone(false);
    QCOMPARE(a.ask("f\n"), QByteArray("3000033\n"));
    QCOMPARE(frames.size(), 2);
}

// A client that sends and never reads: the server stops reading from it once
// its answers pile up, so that what it holds for the client stays bounded,
// and serves the others meanwhile. When the client reads, every answer comes,
// in order. The client's socket buffers are small, as the system's would be
// once full, so that its answers pile up at the server soon.
void TestRigctl::clientThatDoesNotReadIsHeldBack() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    QVERIFY(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small) == 0);
    QVERIFY(::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small) == 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(m_server->serverPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
    QTcpSocket flood;
    QVERIFY(flood.setSocketDescriptor(fd));
    flood.setReadBufferSize(1); // it takes no answers
    RawClient other(m_server->serverPort());
    QTRY_COMPARE(m_server->clientCount(), 2);

    constexpr int Requests = 500000; // 1 MB, 3.5 MB of answers
    flood.write(QByteArray("f\n").repeated(Requests));
    // What the server holds for any client: answers queued, bytes read ahead.
    auto held = [this] {
        qint64 most = 0;
        for (QTcpSocket *s : m_server->findChildren<QTcpSocket *>()) {
            most = std::max(most, s->bytesToWrite() + s->bytesAvailable());
        }
        return most;
    };
    const qint64 bound = RigctlServer::MaxQueuedAnswerBytes + 5 * RigctlSession::MaxLineBytes;
    // The server's answers pile up to the bound, and stay there: it reads no
    // more from the client, whose requests wait with the system.
    qint64 most = 0;
    for (int i = 0; i < 250 && most < RigctlServer::MaxQueuedAnswerBytes; ++i) {
        QTest::qWait(20);
        most = held();
        QVERIFY2(most <= bound, qPrintable(QString::number(most)));
    }
    QVERIFY2(most >= RigctlServer::MaxQueuedAnswerBytes, qPrintable(QString::number(most)));
    for (int i = 0; i < 10; ++i) {
        QTest::qWait(20);
        QVERIFY2(held() <= bound, qPrintable(QString::number(held())));
    }
    QCOMPARE(other.ask("f\n"), QByteArray("500000\n"));

    flood.setReadBufferSize(0);
    qint64 answers = 0;
    QByteArray rest;
    while (answers < Requests) {
        QSignalSpy arrived(&flood, &QIODevice::readyRead);
        if (flood.bytesAvailable() == 0 && !arrived.wait(5000)) {
            break;
        }
        rest += flood.readAll();
        const qsizetype whole = rest.lastIndexOf('\n') + 1;
        if (rest.left(whole) != QByteArray("500000\n").repeated(whole / 7)) {
            QFAIL("an answer out of place");
        }
        answers += whole / 7;
        rest.remove(0, whole);
        QVERIFY(held() <= bound);
    }
    QCOMPARE(answers, qint64(Requests));
    QCOMPARE(other.ask("f\n"), QByteArray("500000\n"));
}

// Beyond MaxClients a connection is closed at once: the client reads the
// end of the stream instead of waiting. Those connected are served, and a
// place that comes free is taken.
void TestRigctl::connectionsBeyondTheCapAreClosed() {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < RigctlServer::MaxClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(m_server->serverPort()));
    }
    QTRY_COMPARE(m_server->clientCount(), RigctlServer::MaxClients);
    RawClient refused(m_server->serverPort());
    QTRY_COMPARE(refused.socket().state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(refused.received(), QByteArray());
    QCOMPARE(m_server->clientCount(), RigctlServer::MaxClients);
    for (auto &c : clients) {
        QCOMPARE(c->ask("f\n"), QByteArray("500000\n"));
    }
    QCOMPARE(clients.front()->ask("q\n"), QByteArray("RPRT 0\n"));
    QTRY_COMPARE(m_server->clientCount(), RigctlServer::MaxClients - 1);
    RawClient next(m_server->serverPort());
    QCOMPARE(next.ask("f\n"), QByteArray("500000\n"));
}

// A connection that neither sends nor reads for the idle timeout is closed;
// one that keeps asking is not.
void TestRigctl::idleConnectionsAreClosed() {
    m_server->setIdleTimeout(1000);
    RawClient idle(m_server->serverPort());
    RawClient busy(m_server->serverPort());
    QTRY_COMPARE(m_server->clientCount(), 2);
    while (idle.socket().state() == QAbstractSocket::ConnectedState) {
        QCOMPARE(busy.ask("f\n"), QByteArray("500000\n"));
        QTest::qWait(100);
        QVERIFY(QTest::currentTestFailed() == false);
        QVERIFY2(m_server->clientCount() > 0, "the busy client was closed");
    }
    QCOMPARE(busy.socket().state(), QAbstractSocket::ConnectedState);
    QCOMPARE(busy.ask("f\n"), QByteArray("500000\n"));
    QTRY_COMPARE(m_server->clientCount(), 1);
}

// At a low descriptor limit, with a hundred connections from another
// process: the server takes no more than leaves the window descriptors for
// a list file, and refuses the rest. When the process has no descriptor at
// all, a new connection waits, and is served once descriptors are free again.
void TestRigctl::descriptorLimitIsWaitedOut() {
    // The server reads the window's bus: it goes with the window.
    m_server.reset();
    closeWindow();
    QVERIFY(openWindow({.scratchHome = true}));
    QVERIFY(startServer());
    TunerState.IfKHz = 455;
    TunerState.VcoKHz = 955;
    {
        QFile list(m_home->filePath(QStringLiteral("radiosta.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Radio Eins,1000\n");
    }
    const quint16 port = m_server->serverPort();

    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
    auto restore = qScopeGuard([&] { setrlimit(RLIMIT_NOFILE, &saved); });
    int toChild[2], fromChild[2];
    QVERIFY(pipe(toChild) == 0 && pipe(fromChild) == 0);
    constexpr int Room = 40; // descriptors this process may open beyond those it has
    rlimit low = saved;
    low.rlim_cur = rlim_t(openDescriptors() + Room);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &low) == 0);

    // The clients: another process, with the usual limit. It connects a
    // hundred and says how many; on 'x' it closes them; on 'c' it connects
    // one more, asks "f" and passes the answer on; on anything else it ends.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        setrlimit(RLIMIT_NOFILE, &saved);
        auto connectOne = [port] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            return ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 ? fd : -1;
        };
        std::vector<int> hundred;
        for (int i = 0; i < 100; ++i) {
            if (const int fd = connectOne(); fd >= 0) {
                hundred.push_back(fd);
            }
        }
        const unsigned char connected = (unsigned char)hundred.size();
        (void)!::write(fromChild[1], &connected, 1);
        char command = 0;
        while (::read(toChild[0], &command, 1) == 1) {
            if (command == 'x') {
                for (int fd : hundred) {
                    ::close(fd);
                }
                hundred.clear();
            } else if (command == 'c') {
                const int fd = connectOne();
                char answer[64] = {};
                ssize_t got = 0;
                if (fd >= 0 && ::send(fd, "f\n", 2, 0) == 2) {
                    pollfd p{fd, POLLIN, 0};
                    if (::poll(&p, 1, 20000) == 1) {
                        got = ::recv(fd, answer, sizeof answer - 1, 0);
                    }
                }
                (void)!::write(fromChild[1], answer, size_t(std::max<ssize_t>(got, 0)) + 1);
            } else {
                break;
            }
        }
        _exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::fcntl(fromChild[0], F_SETFL, O_NONBLOCK);
    auto endClients = qScopeGuard([&] {
        (void)!::write(toChild[1], "q", 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        waitpid(child, nullptr, 0);
    });
    // Serves the event loop until the clients say something.
    auto fromTheClients = [&](QByteArray *text) {
        char buffer[64];
        for (int waited = 0; waited < 30000; waited += 20) {
            const ssize_t n = ::read(fromChild[0], buffer, sizeof buffer);
            if (n > 0) {
                *text = QByteArray(buffer, n);
                return true;
            }
            QTest::qWait(20);
        }
        return false;
    };

    QByteArray connected;
    QVERIFY(fromTheClients(&connected));
    QCOMPARE(int((unsigned char)connected.at(0)), 100); // all of them reached the system
    QTest::qWait(300); // the server takes what it takes, and refuses the rest
    QVERIFY(m_server->clientCount() > 0);
    QVERIFY(m_server->clientCount() <= RigctlServer::MaxClients);
    // Descriptors are left for the window: about the server's reserve of 16.
    QVERIFY2(int(low.rlim_cur) - openDescriptors() >= 12,
             qPrintable(QStringLiteral("%1 clients, %2 of %3 descriptors open")
                            .arg(m_server->clientCount())
                            .arg(openDescriptors())
                            .arg(low.rlim_cur)));

    // The window opens a list file meanwhile.
    m_form->CheckBox1->setChecked(true);
    QVERIFY(RunHandler([&] { m_form->Button50Click(); }));
    QCOMPARE(StationTable[1].Name, QStringLiteral("Radio Eins"));

    (void)!::write(toChild[1], "x", 1);
    QTRY_COMPARE(m_server->clientCount(), 0);

    // No descriptor left at all: a new connection waits in the system's queue.
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        filler.push_back(fd);
    }
    QCOMPARE(errno, EMFILE);
    (void)!::write(toChild[1], "c", 1);
    QTest::qWait(300);
    char early = 0;
    QCOMPARE(::read(fromChild[0], &early, 1), ssize_t(-1)); // no answer yet
    QCOMPARE(m_server->clientCount(), 0);
    for (int fd : filler) {
        ::close(fd);
    }
    QByteArray answer;
    QVERIFY(fromTheClients(&answer));
    QCOMPARE(answer, QByteArray("500000\n").append('\0'));
}

namespace {

// A TCP port of the loopback address that nothing listens on.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The whole program with --rigctl, its frames played by its frame player,
// its settings in a folder of its own.
struct ProgramRun {
    explicit ProgramRun(const QStringList &options) {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        int exitStatus = -1;
        program = StartProgram(QStringList{QStringLiteral("plltuner"), QStringLiteral("--rigctl"),
                                           QString::number(port)} +
                                   options,
                               &exitStatus);
    }
    ~ProgramRun() {
        program.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }
    QTemporaryDir home;
    quint16 port = freePort();
    std::unique_ptr<Program> program;
};

} // namespace

// While the frame of one client's tuning goes out (seconds at the design
// clock), the server reads on: another client's f is answered at once, and
// the tuning's own client is answered when its frame is out.
void TestRigctl::programAnswersWhileItsFrameGoesOut() {
    cleanup(); // the program brings its own window and server
    ProgramRun run({QStringLiteral("--simulate")});
    QVERIFY(run.program && run.program->rigctl);
    RawClient tuner(run.port);
    RawClient reader(run.port);
    tuner.send("F 1000000\n");
    QTRY_VERIFY(run.program->bus->player().busy());
    QCOMPARE(reader.ask("f\n"), QByteArray("1000000\n"));
    QVERIFY(run.program->bus->player().busy()); // answered while the frame goes out
    QCOMPARE(tuner.received(), QByteArray());
    QCOMPARE(tuner.next(), QByteArray("RPRT 0\n"));
    QVERIFY(!run.program->bus->player().busy());
}

namespace {

// Standard error while it lives, into a file of its own.
class CapturedStderr {
  public:
    CapturedStderr() {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("stderr"))),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~CapturedStderr() {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    CapturedStderr(const CapturedStderr &) = delete;
    CapturedStderr &operator=(const CapturedStderr &) = delete;
    QString text() const {
        std::fflush(stderr);
        QFile file(m_dir.filePath(QStringLiteral("stderr")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

  private:
    QTemporaryDir m_dir;
    int m_saved = -1;
};

} // namespace

// A port that cannot be used: every tuning fails, and its client hears so;
// the notice that says so goes to standard error as well.
void TestRigctl::programAnswersEioWhenThePortCannotBeUsed() {
    cleanup();
    const CapturedStderr err;
    ProgramRun run({QStringLiteral("--port"), QStringLiteral("/dev/plltuner-no-such-port")});
    QVERIFY(run.program && run.program->rigctl);
    RawClient client(run.port);
    QCOMPARE(client.ask("F 1000000\n"), QByteArray("RPRT -6\n"));
    QTRY_VERIFY2(err.text().contains(QStringLiteral("plltuner: warning: The tuning to VCO 1455 "
                                                    "kHz did not reach the chip")),
                 qPrintable(err.text()));
    QCOMPARE(client.askFor("+\\set_freq 1200000\n", "set_freq: 1200000\nRPRT -6\n"),
             QByteArray("set_freq: 1200000\nRPRT -6\n"));
    if (QWidget *notice = QApplication::activeModalWidget()) {
        notice->close();
    }
}

QTEST_MAIN(TestRigctl)
#include "tst_rigctl.moc"
