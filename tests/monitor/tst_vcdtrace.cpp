// SPDX-License-Identifier: GPL-3.0-or-later

// The trace file as a logic-analyser tool reads it: sigrok-cli loads our
// Value Change Dump and its generic spi decoder must read the words that
// were clocked out, for both chips.

#include "bus/BusTaps.h"
#include "bus/SerialDriver.h"
#include "chips/ChipDecoders.h"
#include "monitor/VcdTrace.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "support/FullDisk.h"
#include "support/HeldClock.h"
#include "tuner/Transmissions.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An SAA1057 word as the program's word frame clocks it: leading zero,
// 16 bits MSB first, DLEN falls, one load pulse.
void clockSaaWord(int word, int d) {
    auto step = [d](int modem, bool data) {
        OUTPORT(ModemPort, modem);
        OUTPORT(LinePort, data ? 64 : 0);
        DELAY(d);
    };
    step(0, false);
    step(2, false);
    step(3, false);
    for (int k = 15; k >= 0; --k) {
        const bool bit = (word >> k) & 1;
        step(2, bit);
        step(3, bit);
        step(2, bit);
    }
    step(0, false);
    step(1, false);
    step(0, false);
}

// The LM7001 frame's shape: 24 bits LSB first, DATA set while CLB is low,
// CLB held high for two or four waits, CE (DLEN) falls at the end.
void clockLmWord(std::uint32_t word, int d) {
    for (int k = 0; k < 24; ++k) {
        const bool bit = (word >> k) & 1;
        OUTPORT(ModemPort, 2);
        DELAY(d);
        OUTPORT(LinePort, bit ? 64 : 0);
        DELAY(d);
        OUTPORT(ModemPort, 3);
        DELAY(d);
        if (bit) {
            DELAY(d);
        }
        OUTPORT(ModemPort, 3);
        DELAY(d);
        OUTPORT(ModemPort, 3);
        if (bit) {
            DELAY(d);
        }
    }
    OUTPORT(ModemPort, 0);
    DELAY(d);
}

QString sigrok() {
    return QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
}

// Words the spi decoder reads from the trace, as numbers.
QList<quint32> decodeWithSigrok(const QString &vcd, const QString &spiOptions) {
    QProcess p;
    p.start(sigrok(),
            {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), vcd,
             QStringLiteral("-P"),
             QStringLiteral("spi:clk=CLB:mosi=DATA:cs=DLEN:cs_polarity=active-high:") + spiOptions,
             QStringLiteral("-A"), QStringLiteral("spi=mosi-data")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        qWarning("sigrok-cli did not finish");
        return {};
    }
    if (p.exitCode() != 0) {
        qWarning("sigrok-cli failed: %s", p.readAllStandardError().constData());
    }
    QList<quint32> words;
    static const QRegularExpression line(QStringLiteral("^spi-1: ([0-9A-Fa-f]+)$"));
    for (const QString &l :
         QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = line.match(l.trimmed());
        if (m.hasMatch()) {
            words << m.captured(1).toUInt(nullptr, 16);
        }
    }
    return words;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps what went over the bus beside the trace (the hub holds the one tap).
struct EventLog final : BusListener {
    std::vector<BusEvent> events;
    void busEvent(const BusEvent &e) override { events.push_back(e); }
};

} // namespace

class TestVcdTrace : public QObject {
    Q_OBJECT

  private slots:
    void sigrokReadsSaaWords_data();
    void sigrokReadsSaaWords();
    void sigrokReadsLmWords_data();
    void sigrokReadsLmWords();
    void sigrokAgreesWithOurDecoders_data();
    void sigrokAgreesWithOurDecoders();
    void headerAndChangesAsWritten();
    void flushedAfterEachTransmission();
    void unwritableFileIsRefused_data();
    void unwritableFileIsRefused();
    void plantedLinkIsNeverFollowed_data();
    void plantedLinkIsNeverFollowed();
    void fullDiskEndsTheTraceAtARecord_data();
    void fullDiskEndsTheTraceAtARecord();

  private:
    QTemporaryDir m_dir;
};

void TestVcdTrace::sigrokReadsSaaWords_data() {
    QTest::addColumn<int>("wordB");
    QTest::addColumn<int>("wordA");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("design defaults, 1 ms") << DesignWordB << 955 << 1;
    QTest::newRow("all ones, 5 ms") << 0xFFFF << 0x7FFF << 5;
    QTest::newRow("word A 512, 1 ms") << 32768 << 512 << 1;
}

void TestVcdTrace::sigrokReadsSaaWords() {
    if (sigrok().isEmpty()) {
        QSKIP("sigrok-cli is not installed (Debian package sigrok-cli)");
    }
    QFETCH(int, wordB);
    QFETCH(int, wordA);
    QFETCH(int, waitMs);
    BusFixture bus;
    const QString path = m_dir.filePath(QStringLiteral("saa.vcd"));
    {
        VcdTrace trace;
        QString error;
        QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
        bus.play([&] { clockSaaWord(wordB, waitMs); });
        bus.play([&] { clockSaaWord(wordA, waitMs); });
        bus.settle();
    }
    // 17 bits under the select: the leading zero and the word; the load
    // pulse falls outside it.
    const QList<quint32> words =
        decodeWithSigrok(path, QStringLiteral("bitorder=msb-first:wordsize=17"));
    QCOMPARE(words, (QList<quint32>{quint32(wordB), quint32(wordA)}));
}

void TestVcdTrace::sigrokReadsLmWords_data() {
    QTest::addColumn<quint32>("word");
    QTest::addColumn<int>("waitMs");
    // divider 1955 << 4 (VCO bits in D4..D13), S=1 R0=1
    QTest::newRow("AM 1955, 1 ms") << quint32((1955 & 1023) << 4 | 0x100000) << 1;
    QTest::newRow("FM divider, R bits, 20 ms") << quint32(0x3FFF | 0x800000 | 0x300000) << 20;
    QTest::newRow("all zero") << quint32(0) << 1;
    QTest::newRow("all ones") << quint32(0xFFFFFF) << 1;
}

void TestVcdTrace::sigrokReadsLmWords() {
    if (sigrok().isEmpty()) {
        QSKIP("sigrok-cli is not installed (Debian package sigrok-cli)");
    }
    QFETCH(quint32, word);
    QFETCH(int, waitMs);
    BusFixture bus;
    const QString path = m_dir.filePath(QStringLiteral("lm.vcd"));
    {
        VcdTrace trace;
        QString error;
        QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
        bus.play([&] { clockLmWord(word, waitMs); });
        bus.settle();
        bus.play([&] { clockLmWord(word ^ 0xFFFFFF, waitMs); });
    } // the second frame is written when the trace closes
    const QList<quint32> words =
        decodeWithSigrok(path, QStringLiteral("bitorder=lsb-first:wordsize=24"));
    QCOMPARE(words, (QList<quint32>{word, word ^ 0xFFFFFFu}));
}

void TestVcdTrace::sigrokAgreesWithOurDecoders_data() {
    QTest::addColumn<bool>("lmSelected");
    QTest::addColumn<int>("vcoKHz");
    QTest::newRow("SAA1057, 1955 kHz") << false << 1955;
    QTest::newRow("SAA1057, 30455 kHz") << false << 30455;
    QTest::newRow("LM7001, 1955 kHz") << true << 1955;
    QTest::newRow("LM7001, 1023 kHz") << true << 1023;
}

// SendTuning as the program sends it: sigrok's generic decoder and ours
// read the same words from the same lines.
void TestVcdTrace::sigrokAgreesWithOurDecoders() {
    if (sigrok().isEmpty()) {
        QSKIP("sigrok-cli is not installed (Debian package sigrok-cli)");
    }
    QFETCH(bool, lmSelected);
    QFETCH(int, vcoKHz);
    BusFixture bus;
    TunerState.IfKHz = 455;
    TunerState.SaaSelected = lmSelected ? 0 : 1;
    TunerState.LmSelected = lmSelected ? 1 : 0;
    TunerState.SaaWordB = lmSelected ? 0 : DesignWordB;
    TunerState.ClockC1 = 1;
    TunerState.VcoKHz = vcoKHz;
    for (int entry = 1; entry <= 10;
         ++entry) { // option bits S, R2 .. T0 as the refresh leaves them
        TunerState.BitBuffer[entry] = std::uint8_t(entry % 3 == 0);
    }
    const QString path = m_dir.filePath(QStringLiteral("tuning.vcd"));
    EventLog log;
    {
        VcdTrace trace;
        QString error;
        QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
        bus.bus.taps().addListener(&log);
        bus.play([&] { SendTuning(); });
        bus.settle();
        bus.bus.taps().removeListener(&log);
    }
    const std::vector<LineSample> samples = LineSamplesFromEvents(log.events);

    const Lm7001Decode lm = DecodeLm7001(samples);
    QVERIFY(!lm.words.empty());
    const QList<quint32> lmBySigrok =
        decodeWithSigrok(path, QStringLiteral("bitorder=lsb-first:wordsize=24"));
    QCOMPARE(lmBySigrok,
             QList<quint32>{lm.words.back().bits}); // the 17-bit SAA1057 spans make no 24-bit word
    QCOMPARE(lm.words.back().bits & 0x3FFF, quint32(vcoKHz & 1023) << 4);

    const Saa1057Decode saa = DecodeSaa1057(samples);
    const QList<quint32> saaBySigrok =
        decodeWithSigrok(path, QStringLiteral("bitorder=msb-first:wordsize=17"));
    if (lmSelected) {
        QVERIFY(saa.words.empty());
    } else {
        QCOMPARE(saa.words.size(), std::size_t(2));
        // sigrok also cuts 17 bits out of the LM7001 frame; the SAA1057 does
        // not load it (no load pulse), so only the first two are words.
        QCOMPARE(saaBySigrok.mid(0, 2), (QList<quint32>{saa.words[0].value, saa.words[1].value}));
        QCOMPARE(saa.words[0].value, DesignWordB);
        QCOMPARE(saa.words[1].value, vcoKHz);
    }
}

void TestVcdTrace::headerAndChangesAsWritten() {
    BusFixture bus;
    const QString path = m_dir.filePath(QStringLiteral("small.vcd"));
    VcdTrace trace;
    QString error;
    QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
    bus.play([&] {
        OUTPORT(ModemPort, 2); // DLEN up
        OUTPORT(LinePort, 64); // DATA up at the same time
        DELAY(1);
        OUTPORT(ModemPort, 3); // CLB up, 1 ms later
        OUTPORT(LinePort, 64); // no change: nothing written
        DELAY(20);
        OUTPORT(ModemPort, 0); // both down 20 ms later
        OUTPORT(999, 255);     // another port: no line
    });
    bus.settle();
    const QByteArray text = readAll(path);
    QVERIFY(text.contains("$timescale 1 us $end\n"));
    QVERIFY(text.contains(
        "$var wire 1 d DATA $end\n$var wire 1 c CLB $end\n$var wire 1 l DLEN $end\n"));
    QVERIFY(text.contains("#0\n$dumpvars\n0d\n0c\n0l\n$end\n"));
    const QByteArray body = text.mid(text.indexOf("$end\n", text.indexOf("$dumpvars")) + 5);
    // Time 0 holds the levels at the start; the first operation follows 1 us later.
    QCOMPARE(body, QByteArray("#1\n1l\n1d\n#1001\n1c\n#21001\n0c\n0l\n"));
}

void TestVcdTrace::flushedAfterEachTransmission() {
    BusFixture bus;
    const QString path = m_dir.filePath(QStringLiteral("flush.vcd"));
    VcdTrace trace;
    QString error;
    QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
    const qint64 headerSize = readAll(path).size();
    auto clock = std::make_unique<HeldClock>(0);
    HeldClock *held = clock.get();
    bus.bus.install(std::make_unique<SimulatedBus>(), std::move(clock));
    bus.bus.send(BuildFrame([] {
        OUTPORT(ModemPort, 2);
        DELAY(5);
        OUTPORT(ModemPort, 0);
    }));
    held->waitUntilHeld();
    QTest::qWait(50);                           // the operations so far reach the trace
    QCOMPARE(readAll(path).size(), headerSize); // nothing written inside the frame
    held->release();
    // The end of the transmission: the file then holds it, without the
    // trace being closed.
    QTRY_VERIFY(readAll(path).endsWith("#1\n1l\n#5001\n0l\n"));
}

void TestVcdTrace::unwritableFileIsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << m_dir.filePath(QStringLiteral("no/such/dir/t.vcd"));
    QTest::newRow("full device") << QStringLiteral("/dev/full");
    QTest::newRow("a folder") << m_dir.path();
}

void TestVcdTrace::unwritableFileIsRefused() {
    QFETCH(QString, path);
    BusTaps taps;
    VcdTrace trace;
    QString error;
    QVERIFY(!trace.open(taps, path, LineLevels{}, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write the trace file ") + path),
             qPrintable(error));
    QCOMPARE(taps.listenerCount(), 0);
    QVERIFY(!trace.isOpen());
}

// Someone who can write to the folder (/tmp) plants a link where the user's
// trace will go: "plltuner --trace /tmp/t.vcd" must not write through it.
// The program is started as a user would start it; it refuses the option
// before any window opens, and the file the link names stays as it was.
void TestVcdTrace::plantedLinkIsNeverFollowed_data() {
    QTest::addColumn<bool>("dangling"); // the link names a file that does not exist yet
    QTest::newRow("link to a file") << false;
    QTest::newRow("dangling link") << true;
}

void TestVcdTrace::plantedLinkIsNeverFollowed() {
    QFETCH(bool, dangling);
    const QString victim = m_dir.filePath(QStringLiteral("victim.txt"));
    const QString link = m_dir.filePath(QStringLiteral("link.vcd"));
    QFile::remove(victim);
    QFile::remove(link);
    const QByteArray precious("the user's own file\n");
    if (!dangling) {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(precious);
    }
    QVERIFY(QFile::link(victim, link));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PLLTUNER_BINARY),
                  {QStringLiteral("--simulate"), QStringLiteral("--trace"), link});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);
    // The last line; Qt may warn about the session before it.
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    const QString refusal =
        QStringLiteral("plltuner: --trace: Cannot write the trace file %1: it is a symbolic "
                       "link, and a trace never follows one\n")
            .arg(link);
    QVERIFY2(said.endsWith(refusal) && said.count(QStringLiteral("--trace")) == 1,
             qPrintable(said));
    QCOMPARE(QFile::exists(victim), !dangling);
    if (!dangling) {
        QCOMPARE(readAll(victim), precious);
    }
    QVERIFY(QFileInfo(link).isSymLink());
}

// A full disk in the middle of a run: the reason is said once (in the
// window's port notice, through the serial warnings), the file ends with
// the last transmission written whole, and nothing more is written to it.
void TestVcdTrace::fullDiskEndsTheTraceAtARecord_data() {
    QTest::addColumn<int>("wholeFrames"); // transmissions that fit before the disk is full
    QTest::addColumn<int>("spareBytes");  // and what fits of the next one
    QTest::newRow("full after the header") << 0 << 0;
    QTest::newRow("a few bytes of the first frame") << 0 << 7;
    QTest::newRow("one frame and most of the next") << 1 << 300;
}

void TestVcdTrace::fullDiskEndsTheTraceAtARecord() {
    if (!FullDisk::loaded()) {
        QSKIP("needs the full-disk interposer preloaded (run through ctest)");
    }
    QFETCH(int, wholeFrames);
    QFETCH(int, spareBytes);
    BusFixture bus;
    QStringList warnings;
    SetSerialWarningSink([&](const QString &text) { warnings << text; });
    const QString path = m_dir.filePath(QStringLiteral("full.vcd"));

    // What each frame adds to the file, measured with room to spare.
    QList<qint64> sizes;
    {
        VcdTrace trace;
        QString error;
        QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
        sizes << readAll(path).size();
        for (int i = 0; i < 3; ++i) {
            bus.play([&] { clockSaaWord(DesignWordB, 1); });
            bus.settle();
            sizes << readAll(path).size();
        }
    }
    QFile::remove(path);
    QVERIFY(sizes[wholeFrames + 1] - sizes[wholeFrames] >
            spareBytes); // the next frame does not fit

    const int otherListeners = bus.bus.taps().listenerCount();
    VcdTrace trace;
    QString error;
    QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
    {
        FullDisk full(m_dir.path(), sizes[wholeFrames] - sizes[0] + spareBytes);
        for (int i = 0; i < 3; ++i) {
            bus.play([&] { clockSaaWord(DesignWordB, 1); });
            bus.settle();
        }
    }
    // Room again: the trace stays as it ended.
    bus.play([&] { clockSaaWord(DesignWordB, 1); });
    bus.settle();
    SetSerialWarningSink(nullptr);

    QCOMPARE(warnings, QStringList{QStringLiteral("Cannot write the trace file %1: No space left "
                                                  "on device. The trace stops here: the file "
                                                  "holds the bus up to the last change written "
                                                  "whole.")
                                       .arg(path)});
    QCOMPARE(trace.errorText(), QStringLiteral("No space left on device"));
    const QByteArray text = readAll(path);
    QCOMPARE(text.size(), sizes[wholeFrames]);
    QVERIFY(text.endsWith('\n'));
    QCOMPARE(bus.bus.taps().listenerCount(), otherListeners); // it has left the bus

    // What is there reads as a whole: sigrok finds every word written.
    if (!sigrok().isEmpty() && wholeFrames > 0) {
        QCOMPARE(decodeWithSigrok(path, QStringLiteral("bitorder=msb-first:wordsize=17")),
                 QList<quint32>(wholeFrames, quint32(DesignWordB)));
    }
}

QTEST_GUILESS_MAIN(TestVcdTrace)
#include "tst_vcdtrace.moc"
