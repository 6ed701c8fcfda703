// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl protocol without a window or a socket: what a session answers,
// which frequencies it refuses, how a tune waits for its frame with the
// client's later lines behind it, and the capabilities it gives a client.

#include "remote/RigctlProtocol.h"
#include "tuner/Tuning.h"

#include <QtTest>

Q_DECLARE_METATYPE(SynthChip)

namespace {

// A receiver behind an IF, reading like the tuner state.
class FakeReceiver : public RigctlReceiver {
  public:
    std::int32_t ifKHz = 455;
    std::int32_t vcoKHz = 955;
    bool fm = false;
    SynthChip chip = SynthChip::Saa1057;

    ReceiverRange receiveRangeKHz() const override { return ReceiverRangeForIf(ifKHz, chip); }
    std::int64_t receiverHz() const override { return (std::int64_t(vcoKHz) - ifKHz) * 1000; }
    bool fmInput() const override { return fm; }
};

// The receive range line of a dump_state answer (the fourth line), or ""
// when the list of receive ranges is empty.
QByteArray receiveRangeLine(const QByteArray &state) {
    const QList<QByteArray> lines = state.split('\n');
    return lines.size() > 3 && lines[3] != "0 0 0 0 0 0 0" ? lines[3] : QByteArray();
}

} // namespace

class TestRigctlSession : public QObject {
    Q_OBJECT

  private slots:
    void receiveRange_data();
    void receiveRange();
    void setFrequencyInAndOutOfRange_data();
    void setFrequencyInAndOutOfRange();
    void tuneHoldsLaterLinesUntilTuned();
    void tuneRequestIsHandedOutOnce();
    void floodWhileWaitingEndsTheSession();
    void readsAndRefusals_data();
    void readsAndRefusals();
    void dumpStateGivesTheRangeAndModes_data();
    void dumpStateGivesTheRangeAndModes();
};

// The slider holds VCO 0 to 30455 kHz, the SAA1057's divider 512 to 32767,
// the LM7001's frame 0 to 1023 kHz; the receiver is the VCO minus the IF,
// never below 0.
void TestRigctlSession::receiveRange_data() {
    QTest::addColumn<SynthChip>("chip");
    QTest::addColumn<int>("ifKHz");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("empty");
    QTest::newRow("design IF 455") << SynthChip::Saa1057 << 455 << 57 << 30000 << false;
    QTest::newRow("IF 0") << SynthChip::Saa1057 << 0 << 512 << 30455 << false;
    QTest::newRow("IF 10700") << SynthChip::Saa1057 << 10700 << 0 << 19755 << false;
    QTest::newRow("IF -100") << SynthChip::Saa1057 << -100 << 612 << 30555 << false;
    QTest::newRow("IF at the slider's top") << SynthChip::Saa1057 << 30455 << 0 << 0 << false;
    QTest::newRow("IF above the slider") << SynthChip::Saa1057 << 30456 << 0 << -1 << true;
    QTest::newRow("most negative IF")
        << SynthChip::Saa1057 << std::numeric_limits<int>::min() << 0 << -1 << true;
    QTest::newRow("most positive IF")
        << SynthChip::Saa1057 << std::numeric_limits<int>::max() << 0 << -1 << true;
    QTest::newRow("LM7001, design IF") << SynthChip::Lm7001 << 455 << 0 << 568 << false;
    QTest::newRow("LM7001, IF 10700") << SynthChip::Lm7001 << 10700 << 0 << -1 << true;
}

void TestRigctlSession::receiveRange() {
    QFETCH(int, ifKHz);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, empty);
    QFETCH(SynthChip, chip);
    const ReceiverRange r = ReceiverRangeForIf(ifKHz, chip);
    QCOMPARE(r.empty(), empty);
    if (!empty) {
        QCOMPARE(r.firstKHz, first);
        QCOMPARE(r.lastKHz, last);
        QVERIFY(r.contains(first) && r.contains(last));
        QVERIFY(!r.contains(std::int64_t(first) - 1) && !r.contains(std::int64_t(last) + 1));
    }
}

void TestRigctlSession::setFrequencyInAndOutOfRange_data() {
    QTest::addColumn<int>("ifKHz");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("tunedKHz"); // -1: refused with RPRT -1
    QTest::newRow("1500 kHz") << 455 << QByteArray("F 1500000\n") << 1500;
    QTest::newRow("top of the range") << 455 << QByteArray("F 30000000\n") << 30000;
    QTest::newRow("one above the top") << 455 << QByteArray("F 30001000\n") << -1;
    QTest::newRow("rounded up above the top") << 455 << QByteArray("F 30000500\n") << -1;
    QTest::newRow("rounded down to the top") << 455 << QByteArray("F 30000499\n") << 30000;
    QTest::newRow("FM broadcast") << 455 << QByteArray("F 98500000\n") << -1;
    QTest::newRow("0 Hz: VCO 455, below the SAA1057's 512") << 455 << QByteArray("F 0\n") << -1;
    QTest::newRow("56 kHz: VCO 511") << 455 << QByteArray("F 56000\n") << -1;
    QTest::newRow("57 kHz: VCO 512") << 455 << QByteArray("F 57000\n") << 57;
    QTest::newRow("IF 10700: top") << 10700 << QByteArray("F 19755000\n") << 19755;
    QTest::newRow("IF 10700: above") << 10700 << QByteArray("F 19756000\n") << -1;
    QTest::newRow("IF -100: below the divider's 512") << -100 << QByteArray("F 611000\n") << -1;
    QTest::newRow("IF -100: the divider's 512") << -100 << QByteArray("\\set_freq 612000\n") << 612;
    QTest::newRow("IF above the slider") << 40000 << QByteArray("F 0\n") << -1;
    QTest::newRow("beyond 32-bit kHz") << 455 << QByteArray("F 99999999999999999999\n") << -1;
}

void TestRigctlSession::setFrequencyInAndOutOfRange() {
    QFETCH(int, ifKHz);
    QFETCH(QByteArray, request);
    QFETCH(int, tunedKHz);
    FakeReceiver receiver;
    receiver.ifKHz = ifKHz;
    RigctlSession session(receiver);
    const QByteArray reply = session.feed(request);
    if (tunedKHz < 0) {
        QCOMPARE(reply, QByteArray("RPRT -1\n"));
        QVERIFY(!session.waitingForTune());
        QVERIFY(!session.takeTuneRequest());
        return;
    }
    // No answer until the frame is out.
    QCOMPARE(reply, QByteArray());
    QVERIFY(session.waitingForTune());
    QCOMPARE(session.takeTuneRequest().value_or(-1), tunedKHz);
    QCOMPARE(session.tuned(), QByteArray("RPRT 0\n"));
    QVERIFY(!session.waitingForTune());
}

// The lines a client sends after a set_freq are answered after it, in order,
// with what the receiver says once the frame is out.
void TestRigctlSession::tuneHoldsLaterLinesUntilTuned() {
    FakeReceiver receiver;
    RigctlSession session(receiver);
    QCOMPARE(session.feed("v\nF 1500000\nf\nm\n"), QByteArray("VFOA\n"));
    QCOMPARE(session.feed("F 2000"), QByteArray());
    QCOMPARE(session.feed("000\nf\n"), QByteArray()); // still held
    QCOMPARE(session.takeTuneRequest().value_or(-1), 1500);
    receiver.vcoKHz = 1955;
    // The second F waits for its own frame; what came before it is answered.
    QCOMPARE(session.tuned(), QByteArray("RPRT 0\n1500000\nAM\n0\n"));
    QVERIFY(session.waitingForTune());
    QCOMPARE(session.takeTuneRequest().value_or(-1), 2000);
    receiver.vcoKHz = 2455;
    QCOMPARE(session.tuned(), QByteArray("RPRT 0\n2000000\n"));
    QVERIFY(!session.waitingForTune());
    // Nothing waits: tuned() says nothing.
    QCOMPARE(session.tuned(), QByteArray());
}

void TestRigctlSession::tuneRequestIsHandedOutOnce() {
    FakeReceiver receiver;
    RigctlSession session(receiver);
    QVERIFY(!session.takeTuneRequest());
    session.feed("F 1000000\n");
    QCOMPARE(session.takeTuneRequest().value_or(-1), 1000);
    QVERIFY(!session.takeTuneRequest());
    QVERIFY(session.waitingForTune());
    session.feed("f\n");
    QVERIFY(!session.takeTuneRequest());
}

// A client that keeps sending while its tune waits is held to the same
// bound as an unfinished line.
void TestRigctlSession::floodWhileWaitingEndsTheSession() {
    FakeReceiver receiver;
    RigctlSession session(receiver);
    session.feed("F 1000000\n");
    QByteArray lines;
    while (lines.size() <= RigctlSession::MaxLineBytes) {
        lines += "f\n";
    }
    QCOMPARE(session.feed(lines), QByteArray());
    QVERIFY(session.overflowed());
    QCOMPARE(session.feed("f\n"), QByteArray());
}

void TestRigctlSession::readsAndRefusals_data() {
    QTest::addColumn<bool>("fm");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("f") << false << QByteArray("f\n") << QByteArray("500000\n");
    QTest::newRow("m AM") << false << QByteArray("m\n") << QByteArray("AM\n0\n");
    QTest::newRow("m FM") << true << QByteArray("\\get_mode\n") << QByteArray("FM\n0\n");
    QTest::newRow("v") << false << QByteArray("v\n") << QByteArray("VFOA\n");
    QTest::newRow("s") << false << QByteArray("s\n") << QByteArray("0\nVFOA\n");
    QTest::newRow("t: never transmits") << false << QByteArray("t\n") << QByteArray("0\n");
    QTest::newRow("get_ptt") << false << QByteArray("\\get_ptt\n") << QByteArray("0\n");
    QTest::newRow("T refused") << false << QByteArray("T 1\n") << QByteArray("RPRT -11\n");
    QTest::newRow("set_ptt refused")
        << false << QByteArray("\\set_ptt 1\n") << QByteArray("RPRT -11\n");
    QTest::newRow("chk_vfo") << false << QByteArray("\\chk_vfo\n") << QByteArray("0\n");
    QTest::newRow("F not a number") << false << QByteArray("F abc\n") << QByteArray("RPRT -1\n");
    QTest::newRow("unknown") << false << QByteArray("X\n") << QByteArray("RPRT -11\n");
}

void TestRigctlSession::readsAndRefusals() {
    QFETCH(bool, fm);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    FakeReceiver receiver;
    receiver.fm = fm;
    RigctlSession session(receiver);
    QCOMPARE(session.feed(request), reply);
    QVERIFY(!session.waitingForTune());
}

void TestRigctlSession::dumpStateGivesTheRangeAndModes_data() {
    QTest::addColumn<int>("ifKHz");
    QTest::addColumn<QByteArray>("range");
    // Start and end in Hz, AM and FM (Hamlib's 0x1 and 0x20), no transmit
    // power, VFO A, any antenna.
    QTest::newRow("IF 455") << 455 << QByteArray("57000.000000 30000000.000000 0x21 -1 -1 0x1 0x0");
    QTest::newRow("IF 10700") << 10700 << QByteArray("0.000000 19755000.000000 0x21 -1 -1 0x1 0x0");
    QTest::newRow("IF -100") << -100
                             << QByteArray("612000.000000 30555000.000000 0x21 -1 -1 0x1 0x0");
    QTest::newRow("IF above the slider: no range") << 40000 << QByteArray();
}

void TestRigctlSession::dumpStateGivesTheRangeAndModes() {
    QFETCH(int, ifKHz);
    QFETCH(QByteArray, range);
    FakeReceiver receiver;
    receiver.ifKHz = ifKHz;
    RigctlSession session(receiver);
    const QByteArray state = session.feed("\\dump_state\n");
    QVERIFY(state.startsWith("1\n2\n0\n"));
    QVERIFY(state.endsWith("done\n"));
    QCOMPARE(receiveRangeLine(state), range);
    // The range list ends, and no transmit range follows.
    QVERIFY(state.contains("0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0x21 1000\n0 0\n0x21 0\n0 0\n"));
}

QTEST_GUILESS_MAIN(TestRigctlSession)
#include "tst_rigctlsession.moc"
