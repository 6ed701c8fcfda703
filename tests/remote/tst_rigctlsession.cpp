// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl protocol without a window or a socket: what a session answers,
// plain and in extended blocks, which frequencies it refuses, how a tune
// waits for its frame with the client's later commands behind it, the VFO
// option, the capabilities it gives a client, and what get_freq reads back.
// The expected answers are rigctld's (Hamlib 4.5.4, `rigctld -m 1` asked the
// same over its socket), for the commands a receiver has.

#include "remote/RigctlProtocol.h"
#include "tuner/Tuning.h"

#include <QtTest>

Q_DECLARE_METATYPE(SynthChip)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// A receiver behind an IF, reading like the tuner state.
class FakeReceiver : public RigctlReceiver {
  public:
    std::int32_t ifKHz = 455;
    std::int32_t vcoKHz = 955;
    bool fm = false;
    SynthChip chip = SynthChip::Saa1057;
    std::optional<bool> carrier; // a carrier-detect input and its state
    bool unreadable = false;     // the input cannot be read now

    ReceiverRange receiveRangeKHz() const override { return ReceiverRangeForIf(ifKHz, chip); }
    std::int64_t receiverHz() const override { return (std::int64_t(vcoKHz) - ifKHz) * 1000; }
    bool fmInput() const override { return fm; }
    bool hasCarrierDetect() const override { return carrier.has_value(); }
    std::optional<bool> carrierDetected() const override {
        return unreadable ? std::nullopt : carrier;
    }
};

// The receiver frequency of the tune request a session hands out, -1 for none.
int requestedKHz(RigctlSession &session) {
    const std::optional<RigctlTuneRequest> r = session.takeTuneRequest();
    return r ? r->receiverKHz : -1;
}

// A capability line of dump_caps as CQRLOG reads it: upper case, tabs made
// spaces, split at spaces; the word after the name, or "" when the line is
// missing.
QByteArray capability(const QByteArray &caps, const QByteArray &name) {
    for (QByteArray line : caps.split('\n')) {
        line = line.trimmed().toUpper().replace('\t', ' ');
        if (line.startsWith(name.toUpper() + ':')) {
            return line.split(' ').value(name.count(' ') + 1);
        }
    }
    return {};
}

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
    void dumpStateKeysFollowChkVfo_data();
    void dumpStateKeysFollowChkVfo();
    void answersAsRigctld_data();
    void answersAsRigctld();
    void vfoOption_data();
    void vfoOption();
    void setFrequencyForms_data();
    void setFrequencyForms();
    void dumpCapsAsClientsReadIt_data();
    void dumpCapsAsClientsReadIt();
    void capabilitiesAreWhatIsAnswered_data();
    void capabilitiesAreWhatIsAnswered();
    void carrierDetectIsTheReceivers_data();
    void carrierDetectIsTheReceivers();
    void answersStopAtTheLimit();
    void readBack_data();
    void readBack();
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
    QCOMPARE(requestedKHz(session), tunedKHz);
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
    QCOMPARE(requestedKHz(session), 1500);
    receiver.vcoKHz = 1955;
    // The second F waits for its own frame; what came before it is answered.
    QCOMPARE(session.tuned(), QByteArray("RPRT 0\n1500000\nAM\n0\n"));
    QVERIFY(session.waitingForTune());
    QCOMPARE(requestedKHz(session), 2000);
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
    QCOMPARE(requestedKHz(session), 1000);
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
    // Not one of rigctld's commands (every letter is one).
    QTest::newRow("unknown") << false << QByteArray("9\n") << QByteArray("RPRT -11\n");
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
    QCOMPARE(session.feed("\\chk_vfo\n"), QByteArray("0\n"));
    const QByteArray state = session.feed("\\dump_state\n");
    QVERIFY(state.startsWith("1\n2\n0\n"));
    QVERIFY(state.endsWith("done\n"));
    QCOMPARE(receiveRangeLine(state), range);
    // The range list ends, and no transmit range follows.
    QVERIFY(state.contains("0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0x21 1000\n0 0\n0x21 0\n0 0\n"));
}

// The key=value lines and "done" close dump_state only for a client that
// asked \chk_vfo first: Hamlib's NET rigctl does, and reads them; older
// clients read the state without them.
void TestRigctlSession::dumpStateKeysFollowChkVfo_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("keys");
    QTest::newRow("no chk_vfo") << QByteArray() << false;
    QTest::newRow("chk_vfo") << QByteArray("\\chk_vfo\n") << true;
    QTest::newRow("+chk_vfo") << QByteArray("+\\chk_vfo\n") << true;
    QTest::newRow("chk_vfo, one byte") << QByteArray("\xf0\n") << true;
}

void TestRigctlSession::dumpStateKeysFollowChkVfo() {
    QFETCH(QByteArray, before);
    QFETCH(bool, keys);
    FakeReceiver receiver;
    RigctlSession session(receiver);
    session.feed(before);
    const QByteArray state = session.feed("\\dump_state\n");
    // The bitmasks of functions, levels and parms end the state's lines.
    const QByteArray masks = "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n";
    QCOMPARE(state.endsWith(masks), !keys);
    QCOMPARE(state.endsWith("has_get_freq=1\nhas_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\n"
                            "has_mW2power=0\ntimeout=0\nrig_model=2\ndone\n"),
             keys);
    QVERIFY(state.contains(masks));
    // In a block: the state after the header, then the report.
    const QByteArray block = session.feed("+\\dump_state\n");
    QVERIFY(block.startsWith("dump_state:\n1\n2\n0\n"));
    QVERIFY(block.endsWith(keys ? "done\nRPRT 0\n" : "0x0\nRPRT 0\n"));
}

// Receiver at 500 kHz (VCO 955, IF 455), AM. Each row one line as a client
// sends it, and the whole answer.
void TestRigctlSession::answersAsRigctld_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    auto row = [](const char *name, const QByteArray &request, const QByteArray &reply) {
        QTest::newRow(name) << request << reply;
    };
    // Blocks: a header, Key: value lines, the report; one line with ';',
    // '|' or ',' between the parts.
    row("+f", "+f\n", "get_freq:\nFrequency: 500000\nRPRT 0\n");
    row(";f", ";f\n", "get_freq:;Frequency: 500000;RPRT 0\n");
    row("|f", "|f\n", "get_freq:|Frequency: 500000|RPRT 0\n");
    row(",f", ",f\n", "get_freq:,Frequency: 500000,RPRT 0\n");
    row("+m", "+m\n", "get_mode:\nMode: AM\nPassband: 0\nRPRT 0\n");
    row(";m", ";m\n", "get_mode:;Mode: AM;Passband: 0;RPRT 0\n");
    row("+v", "+v\n", "get_vfo:\nVFO: VFOA\nRPRT 0\n");
    row(",v", ",v\n", "get_vfo:,VFO: VFOA,RPRT 0\n");
    row("+s", "+s\n", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n");
    row("+t", "+t\n", "get_ptt:\nPTT: 0\nRPRT 0\n");
    row("+get_powerstat", "+\\get_powerstat\n", "get_powerstat:\nPower Status: 1\nRPRT 0\n");
    row("+get_vfo_info", "+\\get_vfo_info VFOA\n",
        "get_vfo_info: VFOA\nFreq: 500000\nMode: AM\nWidth: 0\nSplit: 0\nSatMode: 0\nRPRT 0\n");
    row("+set_vfo", "+\\set_vfo VFOA\n", "set_vfo: VFOA\nRPRT 0\n");
    row("+set_vfo unknown VFO", "+\\set_vfo VFOZ\n", "set_vfo: VFOZ\nRPRT -1\n");
    row("+chk_vfo: no header, no report", "+\\chk_vfo\n", "ChkVFO: 0\n");
    row(";chk_vfo", ";\\chk_vfo\n", "ChkVFO: 0\n");
    row("+set_freq not a number", "+F abc\n", "set_freq: abc\nRPRT -1\n");
    row("+set_ptt refused", "+T 1\n", "set_ptt: 1\nRPRT -11\n");
    row("+set_mode refused", "+\\set_mode FM 0\n", "set_mode: FM 0\nRPRT -11\n");
    row("+unknown", "+9\n", "9:\nRPRT -11\n");
    // Several commands on one line, each with its own prefix.
    row("CQRLOG's poll", "+f +m +v\n",
        "get_freq:\nFrequency: 500000\nRPRT 0\nget_mode:\nMode: AM\nPassband: 0\nRPRT 0\n"
        "get_vfo:\nVFO: VFOA\nRPRT 0\n");
    row("plain commands on one line", "f m v\n", "500000\nAM\n0\nVFOA\n");
    row("a prefix standing alone", "+ f\n", "get_freq:\nFrequency: 500000\nRPRT 0\n");
    row("the prefix is its own command's", "+f f\n",
        "get_freq:\nFrequency: 500000\nRPRT 0\n500000\n");
    // Long names, and the one-byte forms of those without a letter.
    row("get_freq", "\\get_freq\n", "500000\n");
    row("get_mode", "\\get_mode\n", "AM\n0\n");
    row("get_vfo", "\\get_vfo\n", "VFOA\n");
    row("set_vfo", "\\set_vfo VFOA\n", "RPRT 0\n");
    row("set_vfo Main", "V Main\n", "RPRT 0\n");
    row("get_split_vfo", "\\get_split_vfo\n", "0\nVFOA\n");
    row("get_powerstat", "\\get_powerstat\n", "1\n");
    row("get_powerstat, one byte", "\x88\n", "1\n");
    row("get_vfo_info", "\\get_vfo_info currVFO\n", "500000\nAM\n0\n0\n0\n");
    row("get_ptt", "\\get_ptt\n", "0\n");
    row("chk_vfo", "\\chk_vfo\n", "0\n");
    // Gpredict's notices of a satellite's rise and set: taken.
    row("AOS", "AOS\n", "RPRT 0\n");
    row("LOS", "LOS\n", "RPRT 0\n");
    // What a receiver cannot do: rigctld's code for a rig without it, with
    // its arguments read, so that what follows on the line is answered.
    row("set_powerstat", "\\set_powerstat 0\n", "RPRT -11\n");
    row("set_mode", "M FM 0\n", "RPRT -11\n");
    row("get_level", "l STRENGTH\n", "RPRT -11\n");
    row("set_level, then f", "\\set_level AF 0.5 f\n", "RPRT -11\n500000\n");
    row("send_morse takes the line", "\\send_morse CQ CQ f\n", "RPRT -11\n");
    row("send_voice_mem", "\\send_voice_mem 1\n", "RPRT -11\n");
    row("get_dcd without the input", "\\get_dcd\n", "RPRT -11\n");
    row("get_dcd, one byte (Gpredict)", "\x8b\n", "RPRT -11\n");
    row("set_split_vfo", "S 1 VFOB\n", "RPRT -11\n");
    // Not rigctld's: answered all the same, the rest of the line dropped.
    row("unknown character", "9 f\n", "RPRT -11\n");
    row("unknown long name", "\\foo f\n", "RPRT -11\n");
    // Arguments missing at the end of the line: not waited for.
    row("F without a frequency", "F\n", "RPRT -1\n");
    row("set_vfo without a VFO", "V\n", "RPRT -1\n");
    row("get_vfo_info without a VFO", "\\get_vfo_info\n", "RPRT -1\n");
    row("get_vfo_info VFOB", "\\get_vfo_info VFOB\n", "RPRT -1\n");
    row("set_vfo_opt not a number", "\\set_vfo_opt on\n", "RPRT -1\n");
    // Line ends and spacing.
    row("CR LF", "f\r\n", "500000\n");
    row("tabs and spaces", " \t+f \t\n", "get_freq:\nFrequency: 500000\nRPRT 0\n");
    row("empty line", "\n", "");
    row("comment", "# f m v\n", "");
    row("quit", "q\n", "RPRT 0\n");
    row("quit with a prefix", "+q\n", "RPRT 0\n");
}

void TestRigctlSession::answersAsRigctld() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    FakeReceiver receiver;
    RigctlSession session(receiver);
    QCOMPARE(session.feed(request), reply);
    QVERIFY(!session.waitingForTune());
    QVERIFY(!session.overflowed());
    QCOMPARE(session.closeRequested(), request == "q\n" || request == "+q\n");
}

// \set_vfo_opt 1 turns the VFO option on: \chk_vfo says so, commands that
// take a VFO carry one, and a block's header names it.
void TestRigctlSession::vfoOption_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    auto row = [](const char *name, bool on, const QByteArray &request, const QByteArray &reply) {
        QTest::newRow(name) << on << request << reply;
    };
    row("chk_vfo", true, "\\chk_vfo\n", "1\n");
    row("+chk_vfo", true, "+\\chk_vfo\n", "ChkVFO: 1\n");
    row("f VFOA", true, "f VFOA\n", "500000\n");
    row("f currVFO", true, "f currVFO\n", "500000\n");
    row("m Main", true, "m Main\n", "AM\n0\n");
    row("t currVFO", true, "t currVFO\n", "0\n");
    row("+f currVFO", true, "+f currVFO\n", "get_freq: currVFO\nFrequency: 500000\nRPRT 0\n");
    row("+f, no VFO given", true, "+f\n", "get_freq: currVFO\nFrequency: 500000\nRPRT 0\n");
    row("CQRLOG's poll", true, "+f currVFO +m currVFO +v\n",
        "get_freq: currVFO\nFrequency: 500000\nRPRT 0\nget_mode: currVFO\nMode: AM\nPassband: 0\n"
        "RPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n");
    row("v takes none", true, "v\n", "VFOA\n");
    row("a VFO the receiver lacks", true, "f VFOB\n", "RPRT -1\n");
    row("+a VFO the receiver lacks", true, "+f Sub\n", "get_freq: Sub\nRPRT -1\n");
    row("refused with its VFO", true, "T currVFO 1\n", "RPRT -11\n");
    row("off: chk_vfo", false, "\\chk_vfo\n", "0\n");
    row("off: +f", false, "+f\n", "get_freq:\nFrequency: 500000\nRPRT 0\n");
}

void TestRigctlSession::vfoOption() {
    QFETCH(bool, on);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    FakeReceiver receiver;
    RigctlSession session(receiver);
    QCOMPARE(session.feed("\\set_vfo_opt 1\n"), QByteArray("RPRT 0\n"));
    QVERIFY(session.vfoMode());
    if (!on) {
        QCOMPARE(session.feed("+\\set_vfo_opt 0\n"), QByteArray("set_vfo_opt: 0\nRPRT 0\n"));
        QVERIFY(!session.vfoMode());
    }
    QCOMPARE(session.feed(request), reply);
}

// F as clients write it: rigctl's six decimals, Gpredict's padding to ten
// places, a VFO in front, a block. The chip is tuned to the whole kHz; the
// request keeps the Hz for get_freq to read back.
void TestRigctlSession::setFrequencyForms_data() {
    QTest::addColumn<bool>("vfoMode");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("kHz");
    QTest::addColumn<qint64>("hz");
    QTest::addColumn<QByteArray>("reply");
    auto row = [](const char *name, const QByteArray &request, int kHz, qint64 hz,
                  const QByteArray &reply, bool vfoMode = false) {
        QTest::newRow(name) << vfoMode << request << kHz << hz << reply;
    };
    row("WSJT-X's probe", "F 1000055.000000\n", 1000, 1000055, "RPRT 0\n");
    row("Gpredict: padded", "F    1500000\n", 1500, 1500000, "RPRT 0\n");
    row("Gpredict: padded, VFO", "F currVFO   14074123\n", 14074, 14074123, "RPRT 0\n", true);
    row("+, VFO", "+F VFOA 14074123\n", 14074, 14074123, "set_freq: VFOA 14074123\nRPRT 0\n", true);
    row("tab", "F\t7000499\n", 7000, 7000499, "RPRT 0\n");
    row("rounded up", "F 7000500\n", 7001, 7000500, "RPRT 0\n");
    row("half a hertz: the whole Hz read back", "F 7000000.5\n", 7000, 7000000, "RPRT 0\n");
    row("exponent", "F 1.5e6\n", 1500, 1500000, "RPRT 0\n");
    row("CQRLOG", "+\\set_freq 7050000\n", 7050, 7050000, "set_freq: 7050000\nRPRT 0\n");
    row(";", ";F 7050000\n", 7050, 7050000, "set_freq: 7050000;RPRT 0\n");
}

void TestRigctlSession::setFrequencyForms() {
    QFETCH(QByteArray, request);
    QFETCH(int, kHz);
    QFETCH(qint64, hz);
    QFETCH(QByteArray, reply);
    QFETCH(bool, vfoMode);
    FakeReceiver receiver;
    RigctlSession session(receiver);
    if (vfoMode) {
        session.feed("\\set_vfo_opt 1\n");
    }
    QCOMPARE(session.feed(request + "f\n"), QByteArray());
    const std::optional<RigctlTuneRequest> r = session.takeTuneRequest();
    QVERIFY(r);
    QCOMPARE(r->receiverKHz, kHz);
    QCOMPARE(qint64(r->hz), hz);
    receiver.vcoKHz = kHz + 455;
    QCOMPARE(session.tuned(), reply + QByteArray::number(kHz * 1000) + '\n');

    // A frame that failed: Hamlib's EIO, in the same form.
    RigctlSession failing(receiver);
    if (vfoMode) {
        failing.feed("\\set_vfo_opt 1\n");
    }
    failing.feed(request);
    QCOMPARE(failing.endTune(RigctlSession::IoError),
             QByteArray(reply).replace("RPRT 0", "RPRT -6"));
}

// CQRLOG reads these four to learn what it may ask for; each is true of a
// receiver that the program tunes and reads: no power switch, no transmitter.
void TestRigctlSession::dumpCapsAsClientsReadIt_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("dump_caps") << QByteArray("\\dump_caps\n") << QByteArray();
    QTest::newRow("+dump_caps (CQRLOG)")
        << QByteArray("+\\dump_caps\n") << QByteArray("dump_caps:\n");
    QTest::newRow("one byte") << QByteArray("1\n") << QByteArray();
}

void TestRigctlSession::dumpCapsAsClientsReadIt() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, header);
    FakeReceiver receiver;
    RigctlSession session(receiver);
    const QByteArray caps = session.feed(request);
    QVERIFY2(caps.startsWith(header + "Caps dump for model: 2\n"), caps.constData());
    QVERIFY(caps.endsWith("\nOverall backend warnings: 0   \nRPRT 0\n"));
    QCOMPARE(capability(caps, "Can get VFO"), QByteArray("Y"));
    QCOMPARE(capability(caps, "Can set Power Stat"), QByteArray("N"));
    QCOMPARE(capability(caps, "Can send Morse"), QByteArray("N"));
    QCOMPARE(capability(caps, "Can send Voice"), QByteArray("N"));
    QCOMPARE(capability(caps, "Can set Frequency"), QByteArray("Y"));
    QCOMPARE(capability(caps, "Can get Frequency"), QByteArray("Y"));
    QCOMPARE(capability(caps, "Can set PTT"), QByteArray("N"));
    QCOMPARE(capability(caps, "Can get DCD"), QByteArray("N"));
    QVERIFY(caps.contains("\nRig type:\tReceiver \n"));
    QVERIFY(caps.contains("\nMode list: AM FM \n"));
    // The receive range for the IF, as dump_state has it.
    QVERIFY(caps.contains("RX ranges #1 for PLL Tuner:\n\t57000 Hz - 30000000 Hz\n"));
}

// Every "Can ..." line of dump_caps says what the session does with the
// command it tells of: Y when it answers it, N when it answers RPRT -11. A
// client that trusts the list asks nothing that is refused and leaves out
// nothing it could have.
void TestRigctlSession::capabilitiesAreWhatIsAnswered_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("request"); // the command as a client sends it
    QTest::addColumn<bool>("carrierInput");
    const std::pair<const char *, const char *> rows[] = {
        {"Can set Conf", "\\set_conf rig_pathname x"},
        {"Can get Conf", "\\get_conf rig_pathname"},
        {"Can set Frequency", "F 1000000"},
        {"Can get Frequency", "f"},
        {"Can set Mode", "M AM 0"},
        {"Can get Mode", "m"},
        {"Can set VFO", "V VFOA"},
        {"Can get VFO", "v"},
        {"Can set PTT", "T 0"},
        {"Can get PTT", "t"},
        {"Can get DCD", "\\get_dcd"},
        {"Can set Repeater Duplex", "R +"},
        {"Can get Repeater Duplex", "r"},
        {"Can set Repeater Offset", "O 600000"},
        {"Can get Repeater Offset", "o"},
        {"Can set Split Freq", "I 1000000"},
        {"Can get Split Freq", "i"},
        {"Can set Split Mode", "X AM 0"},
        {"Can get Split Mode", "x"},
        {"Can set Split VFO", "S 0 VFOA"},
        {"Can get Split VFO", "s"},
        {"Can set Tuning Step", "N 1000"},
        {"Can get Tuning Step", "n"},
        {"Can set RIT", "J 0"},
        {"Can get RIT", "j"},
        {"Can set XIT", "Z 0"},
        {"Can get XIT", "z"},
        {"Can set CTCSS", "C 885"},
        {"Can get CTCSS", "c"},
        {"Can set DCS", "D 23"},
        {"Can get DCS", "d"},
        {"Can set CTCSS Squelch", "\\set_ctcss_sql 885"},
        {"Can get CTCSS Squelch", "\\get_ctcss_sql"},
        {"Can set DCS Squelch", "\\set_dcs_sql 23"},
        {"Can get DCS Squelch", "\\get_dcs_sql"},
        {"Can set Power Stat", "\\set_powerstat 1"},
        {"Can get Power Stat", "\\get_powerstat"},
        {"Can Reset", "* 1"},
        {"Can get Ant", "y 0"},
        {"Can set Ant", "Y 1 0"},
        {"Can set Transceive", "A OFF"},
        {"Can get Transceive", "a"},
        {"Can set Func", "U NB 1"},
        {"Can get Func", "u NB"},
        {"Can set Level", "L AF 0.5"},
        {"Can get Level", "l AF"},
        {"Can set Param", "P BACKLIGHT 0"},
        {"Can get Param", "p BACKLIGHT"},
        {"Can send DTMF", "\\send_dtmf 123"},
        {"Can recv DTMF", "\\recv_dtmf"},
        {"Can send Morse", "b CQ"},
        {"Can send Voice", "\\send_voice_mem 1"},
        {"Can decode Events", "\\decode_event"},
        {"Can set Bank", "B 1"},
        {"Can set Mem", "E 1"},
        {"Can get Mem", "e"},
        {"Can set Channel", "H 1"},
        {"Can get Channel", "h 1 0"},
        {"Can ctl Mem/VFO", "G UP"},
        {"Can Scan", "g STOP 0"},
        {"Can get Info", "_"},
        {"Can get power2mW", "2 0.5 1000000 AM"},
        {"Can get mW2power", "4 500 1000000 AM"},
    };
    // Every line the dump has is one of the rows.
    FakeReceiver receiver;
    RigctlSession session(receiver);
    QList<QByteArray> listed;
    for (const QByteArray &line : session.feed("\\dump_caps\n").split('\n')) {
        if (line.startsWith("Can ")) {
            listed << line.left(line.indexOf(':'));
        }
    }
    QList<QByteArray> named;
    for (const auto &[capability, request] : rows) {
        named << capability;
    }
    QCOMPARE(listed, named);
    for (const bool carrierInput : {false, true}) {
        for (const auto &[capability, request] : rows) {
            QTest::addRow("%s%s", capability, carrierInput ? ", carrier input" : "")
                << QByteArray(capability) << QByteArray(request) << carrierInput;
        }
    }
}

void TestRigctlSession::capabilitiesAreWhatIsAnswered() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, request);
    QFETCH(bool, carrierInput);
    FakeReceiver receiver;
    if (carrierInput) {
        receiver.carrier = false;
    }
    RigctlSession asked(receiver);
    const QByteArray answer = asked.feed(request + '\n');
    const bool refused = answer == "RPRT -11\n";
    RigctlSession dumped(receiver);
    QCOMPARE(capability(dumped.feed("\\dump_caps\n"), name), QByteArray(refused ? "N" : "Y"));
}

// get_dcd and dump_caps follow what the receiver says of a carrier-detect
// input.
void TestRigctlSession::carrierDetectIsTheReceivers_data() {
    QTest::addColumn<std::optional<bool>>("carrier");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QByteArray>("dcd");
    QTest::addColumn<QByteArray>("can");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("no input") << std::optional<bool>() << false << QByteArray("RPRT -11\n")
                              << QByteArray("N") << QByteArray("DCD type:\tNone\n");
    QTest::newRow("input, no carrier") << std::optional<bool>(false) << false << QByteArray("0\n")
                                       << QByteArray("Y") << QByteArray("DCD type:\tRig capable\n");
    QTest::newRow("input, carrier") << std::optional<bool>(true) << false << QByteArray("1\n")
                                    << QByteArray("Y") << QByteArray("DCD type:\tRig capable\n");
    // A port that cannot be read is an I/O error, not a carrier that dropped.
    QTest::newRow("input, unreadable")
        << std::optional<bool>(false) << true << QByteArray("RPRT -6\n") << QByteArray("Y")
        << QByteArray("DCD type:\tRig capable\n");
}

void TestRigctlSession::carrierDetectIsTheReceivers() {
    QFETCH(std::optional<bool>, carrier);
    QFETCH(bool, unreadable);
    QFETCH(QByteArray, dcd);
    QFETCH(QByteArray, can);
    QFETCH(QByteArray, type);
    FakeReceiver receiver;
    receiver.carrier = carrier;
    receiver.unreadable = unreadable;
    RigctlSession session(receiver);
    QCOMPARE(session.feed("\\get_dcd\n"), dcd);
    const QByteArray caps = session.feed("\\dump_caps\n");
    QCOMPARE(capability(caps, "Can get DCD"), can);
    QVERIFY(caps.contains(type));
}

// Answers are given up to a limit and go on from there, in order, none lost:
// what lets the server stop reading from a client that does not take them.
void TestRigctlSession::answersStopAtTheLimit() {
    FakeReceiver receiver;
    RigctlSession session(receiver);
    QByteArray lines;
    for (int i = 0; i < 100; ++i) {
        lines += "f\n";
    }
    QByteArray all = session.feed(lines, 50);
    // 50 bytes and the answer that passed them: 8 answers of 7 bytes.
    QCOMPARE(all, QByteArray("500000\n").repeated(8));
    QVERIFY(session.canAnswer());
    QVERIFY(session.heldBytes() > 0);
    all += session.answer(300);
    QCOMPARE(all.size(), 7 * 8 + 7 * 43); // 300 bytes and the answer that passed them
    all += session.answer();
    QCOMPARE(all, QByteArray("500000\n").repeated(100));
    QVERIFY(!session.canAnswer());
    QCOMPARE(session.heldBytes(), 0);
    QVERIFY(!session.overflowed());
}

// get_freq reads the frequency set while the tuner state still shows the
// tuning that request produced: same VCO, same IF, no tuning since.
void TestRigctlSession::readBack_data() {
    QTest::addColumn<int>("vcoKHz");
    QTest::addColumn<int>("ifKHz");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("hz");
    QTest::newRow("the request's tuning") << 1455 << 455 << 7 << qint64(1000055);
    QTest::newRow("tuned again to the same VCO") << 1455 << 455 << 8 << qint64(1000000);
    QTest::newRow("another VCO, no tuning (the slider)") << 1456 << 455 << 7 << qint64(1001000);
    QTest::newRow("another IF") << 1455 << 450 << 7 << qint64(1005000);
}

void TestRigctlSession::readBack() {
    QFETCH(int, vcoKHz);
    QFETCH(int, ifKHz);
    QFETCH(int, count);
    QFETCH(qint64, hz);
    RigctlReadBack readBack;
    const RigctlReadBack::Tuning set{1455, 455, 7};
    QCOMPARE(qint64(readBack.receiverHz(set)), qint64(1000000)); // nothing remembered
    readBack.remember(1000055, set);
    const RigctlReadBack::Tuning now{vcoKHz, ifKHz, std::uint32_t(count)};
    QCOMPARE(qint64(readBack.receiverHz(now)), hz);
    readBack.forget();
    QCOMPARE(qint64(readBack.receiverHz(set)), qint64(1000000));
}

QTEST_GUILESS_MAIN(TestRigctlSession)
#include "tst_rigctlsession.moc"
