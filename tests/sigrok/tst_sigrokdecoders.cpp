// SPDX-License-Identifier: GPL-3.0-or-later

// The protocol decoders for sigrok and PulseView in sigrok/, run by the real
// sigrok-cli: on traces the program writes they read the words the program's
// own decoders read, and on small hand-made traces each breach of a chip's
// bus rules gives its warning and no other.

#include "bus/BusTaps.h"
#include "chips/ChipDecoders.h"
#include "monitor/VcdTrace.h"
#include "support/BusFixture.h"
#include "support/ChipWords.h"
#include "tuner/Transmissions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Fixtures = QStringLiteral(PLLTUNER_TEST_DATA "/sigrok");

// The decoders as sigrok-cli names their channels on our traces (DATA, CLB, DLEN).
const QString Saa = QStringLiteral("saa1057:dlen=DLEN:clb=CLB:data=DATA");
const QString Lm = QStringLiteral("lm7001:ce=DLEN:cl=CLB:data=DATA");

struct Annotation {
    QString decoder; // the instance: saa1057-1, lm7001-1, wordlog-1 ...
    QString row;     // Bits, Words, Fields, Load pulses, Warnings
    QString text;    // the longest of its texts
};

QStringList textsIn(const QList<Annotation> &all, const QString &decoder, const QString &row) {
    QStringList out;
    for (const Annotation &a : all) {
        if (a.decoder == decoder && a.row == row) {
            out << a.text;
        }
    }
    return out;
}

// sigrok-cli with the decoders from the source tree and the test-only
// wordlog to stack on them. SIGROKDECODE_DIR comes first in libsigrokdecode's
// search path, before any installed copy.
class SigrokCli {
  public:
    SigrokCli() {
        const QString src = QStringLiteral(PLLTUNER_SOURCE_DIR);
        const QString dir = m_decoders.path();
        QFile::link(src + QStringLiteral("/sigrok/saa1057"), dir + QStringLiteral("/saa1057"));
        QFile::link(src + QStringLiteral("/sigrok/lm7001"), dir + QStringLiteral("/lm7001"));
        QFile::link(Fixtures + QStringLiteral("/wordlog"), dir + QStringLiteral("/wordlog"));
    }

    static QString program() {
        return QStandardPaths::findExecutable(QStringLiteral("sigrok-cli"));
    }

    // Standard output; *error says why when sigrok-cli failed or complained
    // (a decoder raising an exception only prints it on standard error).
    QByteArray run(const QStringList &args, QString *error) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SIGROKDECODE_DIR"), m_decoders.path());
        // No __pycache__ in the source tree.
        env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program(), args);
        const QString command = QStringLiteral("sigrok-cli ") + args.join(QLatin1Char(' '));
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            *error = command + QStringLiteral(": did not finish");
            return {};
        }
        const QByteArray err = p.readAllStandardError();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !err.isEmpty()) {
            *error =
                command + QStringLiteral(": exit %1: ").arg(p.exitCode()) + QString::fromUtf8(err);
        }
        return p.readAllStandardOutput();
    }

    // Every annotation of the decoders (sigrok-cli -P) on a trace, in the order
    // the decoders gave them.
    QList<Annotation> decode(const QString &vcd, const QStringList &decoders,
                             QString *error) const {
        QStringList args{QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"), vcd};
        for (const QString &d : decoders) {
            args << QStringLiteral("-P") << d;
        }
        args << QStringLiteral("--protocol-decoder-jsontrace");
        const QByteArray json = run(args, error);
        if (json.isEmpty()) {
            return {}; // sigrok-cli writes nothing when no decoder annotated anything
        }
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
        if (parse.error != QJsonParseError::NoError && error->isEmpty()) {
            *error = QStringLiteral("sigrok-cli's JSON trace: ") + parse.errorString();
        }
        QList<Annotation> out;
        for (const QJsonValue &v : doc.object().value(QStringLiteral("traceEvents")).toArray()) {
            const QJsonObject e = v.toObject();
            if (e.value(QStringLiteral("ph")).toString() == QLatin1String("B")) {
                out << Annotation{e.value(QStringLiteral("pid")).toString(),
                                  e.value(QStringLiteral("tid")).toString(),
                                  e.value(QStringLiteral("name")).toString()};
            }
        }
        return out;
    }

  private:
    QTemporaryDir m_decoders;
};

// Keeps what went over the bus beside the trace.
struct EventLog final : BusListener {
    std::vector<BusEvent> events;
    void busEvent(const BusEvent &e) override { events.push_back(e); }
};

// "divider=1955 value=1955 word=A" as the wordlog decoder shows a word.
QMap<QString, QString> items(const QString &text) {
    QMap<QString, QString> m;
    for (const QString &item : text.split(QLatin1Char(' '))) {
        m.insert(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
    }
    return m;
}

// Numbers as the decoders' Python output and the program's decoders give
// them: 1955, 1955.0 and 1955.000 alike; None for an unknown VCO.
QString number(double v) {
    return QString::number(v, 'f', 3);
}
QString number(const QString &pythonValue) {
    return pythonValue == QLatin1String("None") ? pythonValue : number(pythonValue.toDouble());
}

// Raw samples for sigrok's binary input, which carries no sample rate: one
// token per sample, D/d DLEN up/down, C/c CLB up/down, H/L DATA high/low,
// each token one sample; a digit repeats the last sample that many times.
QByteArray rawSamples(const QString &pattern) {
    QByteArray out;
    char cur = 0;
    for (QChar ch : pattern) {
        switch (ch.toLatin1()) {
        case 'H':
            cur |= 1;
            break;
        case 'L':
            cur &= ~1;
            break;
        case 'C':
            cur |= 2;
            break;
        case 'c':
            cur &= ~2;
            break;
        case 'D':
            cur |= 4;
            break;
        case 'd':
            cur &= ~4;
            break;
        default:
            if (ch.isDigit()) {
                out += QByteArray(ch.digitValue(), cur);
            }
            continue;
        }
        out += cur;
    }
    return out;
}

// A clocked transfer for rawSamples: DLEN up, count bits of bits (first
// sent: bit 0 when lsbFirst, else bit count - 1), DLEN down.
QString rawTransfer(quint32 bits, int count, bool lsbFirst) {
    QString s = QStringLiteral("D ");
    for (int k = 0; k < count; ++k) {
        const int bit = lsbFirst ? k : count - 1 - k;
        s +=
            ((bits >> bit) & 1 ? QStringLiteral("H") : QStringLiteral("L")) + QStringLiteral("Cc ");
    }
    return s + QStringLiteral("L d ");
}

// Every upper-case name of a decoder module (its figures and tables), as
// python3 reads the decoder in the source tree; *error says why when that
// failed. sigrok's own module is stood in for: the tables need nothing of it.
QJsonObject decoderTables(const QString &decoder, QString *error) {
    static const char *const Script = R"(
import json, sys, types
srd = types.ModuleType('sigrokdecode')
srd.Decoder = object
srd.OUTPUT_ANN = srd.OUTPUT_PYTHON = srd.SRD_CONF_SAMPLERATE = 0
sys.modules['sigrokdecode'] = srd
pd = types.ModuleType('pd')
with open(sys.argv[1], encoding='utf-8') as source:
    exec(compile(source.read(), sys.argv[1], 'exec'), vars(pd))
print(json.dumps({k: v for k, v in vars(pd).items() if k.isupper()}))
)";
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("python3")),
            {QStringLiteral("-B"), QStringLiteral("-c"), QString::fromLatin1(Script),
             QStringLiteral(PLLTUNER_SOURCE_DIR "/sigrok/") + decoder + QStringLiteral("/pd.py")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("python3: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("python3's JSON: ") + parse.errorString();
    }
    return doc.object();
}

// A time of the chip headers as the decoders write it, in seconds.
QJsonValue seconds(std::int64_t ns) {
    return double(ns) / 1e9;
}

// A table of word B settings as the decoders hold it: meaning by code.
template <std::size_t N> QJsonObject settings(const std::array<Saa1057::FieldSetting, N> &table) {
    QJsonObject out;
    for (const Saa1057::FieldSetting &s : table) {
        out.insert(QString::number(s.code), QString::fromUtf8(s.meaning));
    }
    return out;
}

// A word's bit names by bit number, as the decoders list them.
QJsonArray bitNames(int width, std::initializer_list<std::pair<int, const char *>> named) {
    QJsonArray names;
    for (int k = 0; k < width; ++k) {
        names.append(QJsonValue());
    }
    for (const auto &[bit, name] : named) {
        names[bit] = QString::fromLatin1(name);
    }
    return names;
}

// What each decoder must hold, from the chip headers.
QJsonObject saa1057Tables() {
    using namespace Saa1057;
    QJsonObject testPin = settings(TestOutputSettings);
    // The decoder names the reference of the word's REFH in place of both.
    const QString reference = QString::number(0b0100);
    testPin[reference] =
        testPin[reference].toString().replace(QStringLiteral("32/40"), QStringLiteral("{ref}"));
    return {
        {"CLB_HIGH", seconds(ClockHighLowNs)},
        {"CLB_LOW", seconds(ClockHighLowNs)},
        {"DLEN_TO_CLB", seconds(ClockHighLowNs)},
        {"SETUP", seconds(SetUpNs)},
        {"DLEN_TO_LOAD", seconds(LoadAfterDlenNs)},
        {"AFTER_A_SLA0", seconds(AfterWordASla0Ns)},
        {"AFTER_A_SLA1", seconds(AfterWordASla1Ns)},
        {"AFTER_B", seconds(AfterWordBNs)},
        {"TRANSFER_CLOCKS", TransferBits},
        {"MIN_DIVIDER", MinDivider},
        {"BIT_NAMES", bitNames(WordBits, {{T0, "T0"},
                                          {T1, "T1"},
                                          {T2, "T2"},
                                          {T3, "T3"},
                                          {BRM, "BRM"},
                                          {PDM0, "PDM0"},
                                          {PDM1, "PDM1"},
                                          {SLA, "SLA"},
                                          {SB2, "SB2"},
                                          {CP0, "CP0"},
                                          {CP1, "CP1"},
                                          {CP2, "CP2"},
                                          {CP3, "CP3"},
                                          {REFH, "REFH"},
                                          {FM, "FM"},
                                          {WordB, "WORD_B"}})},
        {"REFERENCE_KHZ", QJsonArray{referenceKHz(false), referenceKHz(true)}},
        {"PHASE_DETECTOR_KHZ", QJsonArray{phaseDetectorKHz(false), phaseDetectorKHz(true)}},
        {"FM_PRESCALER", FmPrescaler},
        {"CP_GAIN", settings(ChargePumpSettings)},
        {"TEST_PIN", testPin},
        {"PHASE_DETECTOR", settings(PhaseDetectorSettings)},
    };
}

QJsonObject lm7001Tables() {
    using namespace Lm7001;
    QJsonArray names = bitNames(WordBits, {{T0, "T0"},
                                           {T1, "T1"},
                                           {B0, "B0"},
                                           {B1, "B1"},
                                           {B2, "B2"},
                                           {TB, "TB"},
                                           {R0, "R0"},
                                           {R1, "R1"},
                                           {R2, "R2"},
                                           {S, "S"}});
    for (int k = D0; k <= D13; ++k) {
        names[k] = QStringLiteral("D%1").arg(k);
    }
    QJsonArray reference;
    for (int kHz : ReferenceKHz) {
        reference.append(kHz);
    }
    return {
        {"MIN_TIME", seconds(MinimumNs)},
        {"WORD_BITS", WordBits},
        {"BIT_NAMES", names},
        {"REFERENCE_KHZ", reference},
    };
}

QString json(const QJsonValue &v) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
}

} // namespace

class TestSigrokDecoders : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void decodersLoad();
    void tablesMatchTheChips_data();
    void tablesMatchTheChips();
    void installed();
    void programTraces_data();
    void programTraces();
    void warnings_data();
    void warnings();
    void annotations_data();
    void annotations();
    void unknownSampleRate_data();
    void unknownSampleRate();

  private:
    SigrokCli m_sigrok;
    QTemporaryDir m_dir;
};

void TestSigrokDecoders::initTestCase() {
    // The decoders have no other test: a missing sigrok-cli must not pass
    // for a working one.
    QVERIFY2(!SigrokCli::program().isEmpty(),
             "sigrok-cli is not installed (Debian package sigrok-cli; scripts/install-deps.sh "
             "installs it)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(),
             "python3 is not installed (Debian package python3-minimal)");
}

// sigrok-cli loads both, with the channels and the option the README shows.
void TestSigrokDecoders::decodersLoad() {
    QString error;
    const QString list = QString::fromUtf8(m_sigrok.run({QStringLiteral("-L")}, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(list.contains(QRegularExpression(QStringLiteral("\\n +saa1057 +Philips SAA1057"))),
             qPrintable(list));
    QVERIFY2(list.contains(QRegularExpression(QStringLiteral("\\n +lm7001 +Sanyo LM7001"))),
             qPrintable(list));

    const QString saa = QString::fromUtf8(m_sigrok.run(
        {QStringLiteral("-P"), QStringLiteral("saa1057"), QStringLiteral("--show")}, &error));
    QVERIFY2(saa.contains(QStringLiteral("Required channels:\n- dlen (DLEN): Data load enable\n"
                                         "- clb (CLB): Clock\n- data (DATA): Data\n")),
             qPrintable(saa));
    QVERIFY2(saa.contains(QStringLiteral("- if_khz: ")), qPrintable(saa));
    const QString lm = QString::fromUtf8(m_sigrok.run(
        {QStringLiteral("-P"), QStringLiteral("lm7001"), QStringLiteral("--show")}, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(lm.contains(QStringLiteral("Required channels:\n- ce (CE): Chip enable\n"
                                        "- cl (CL): Clock\n- data (DATA): Data\n")),
             qPrintable(lm));
    QVERIFY2(lm.contains(QStringLiteral("- if_khz: ")), qPrintable(lm));
}

void TestSigrokDecoders::tablesMatchTheChips_data() {
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("saa1057") << "saa1057" << saa1057Tables();
    QTest::newRow("lm7001") << "lm7001" << lm7001Tables();
}

// sigrok loads each decoder as plain Python, so each keeps its own copy of
// its chip's figures and tables: every one must equal the chip header's,
// and a decoder holds no upper-case name that is not tied to one here.
void TestSigrokDecoders::tablesMatchTheChips() {
    QFETCH(QString, decoder);
    QFETCH(QJsonObject, expected);
    QString error;
    const QJsonObject got = decoderTables(decoder, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList names = got.keys() + expected.keys();
    names.removeDuplicates();
    names.sort();
    QStringList differ;
    for (const QString &name : names) {
        if (!got.contains(name) || !expected.contains(name) ||
            json(got[name]) != json(expected[name])) {
            differ << QStringLiteral("%1: decoder %2, chip header %3")
                          .arg(name, got.contains(name) ? json(got[name]) : QStringLiteral("-"),
                               expected.contains(name) ? json(expected[name])
                                                       : QStringLiteral("-"));
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('\n'))));
}

// cmake --install puts them where libsigrokdecode looks: share/libsigrokdecode/decoders.
void TestSigrokDecoders::installed() {
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(PLLTUNER_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(PLLTUNER_BINARY_DIR),
                   QStringLiteral("--component"), QStringLiteral("sigrok_decoders"),
                   QStringLiteral("--prefix"), prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    const QString decoders = prefix.filePath(QStringLiteral("share/libsigrokdecode/decoders"));
    for (const char *file :
         {"saa1057/__init__.py", "saa1057/pd.py", "lm7001/__init__.py", "lm7001/pd.py"}) {
        QVERIFY2(QFile::exists(decoders + QLatin1Char('/') + QLatin1String(file)), file);
    }

    // Found there through the data directories alone.
    QProcess list;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SIGROKDECODE_DIR"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), prefix.filePath(QStringLiteral("nothing")));
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    list.setProcessEnvironment(env);
    list.start(SigrokCli::program(), {QStringLiteral("-L")});
    QVERIFY(list.waitForFinished(60000));
    const QString out = QString::fromUtf8(list.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("\\n +saa1057 "))), qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("\\n +lm7001 "))), qPrintable(out));
}

void TestSigrokDecoders::programTraces_data() {
    QTest::addColumn<bool>("lmSelected");
    QTest::addColumn<int>("wordB");
    QTest::addColumn<int>("vcoKHz");
    QTest::addColumn<int>("clockMs"); // 0: the program's default
    QTest::addColumn<int>("options"); // LM7001 T0 (bit 0) .. S (bit 9)
    QTest::addColumn<int>("sends");   // SendTuning calls, the VCO 1 kHz up each time

    // SAA1057 selected: word B, word A, and the LM7001 frame with VCO bits
    // where its options belong, which the SAA1057 sees as a 24-clock transfer.
    QTest::newRow("SAA1057, design word B, 1 ms") << false << DesignWordB << 1955 << 1 << 0 << 1;
    QTest::newRow("SAA1057, FM 12.5 kHz steps, 5 ms, twice")
        << false << 0xEDD5 << 8765 << 5 << 0 << 2;
    // LM7001 selected: its frame alone; AM, 1 kHz reference (R0 R1), B0.
    QTest::newRow("LM7001 AM, default 20 ms, twice")
        << true << 0 << 955 << 0 << (1 << 6 | 1 << 7 | 1 << 2) << 2;
    // FM: S, 100 kHz reference, every divider bit the program sends.
    QTest::newRow("LM7001 FM, 1 ms") << true << 0 << 1023 << 1 << (1 << 9) << 1;
}

// What sigrok reads from a trace the program wrote is what the bus monitor
// shows for the same frames: the words each chip loads (through the
// decoders' Python output) and as many breaches.
void TestSigrokDecoders::programTraces() {
    QFETCH(bool, lmSelected);
    QFETCH(int, wordB);
    QFETCH(int, vcoKHz);
    QFETCH(int, clockMs);
    QFETCH(int, options);
    QFETCH(int, sends);

    BusFixture bus;
    TunerState.IfKHz = 455;
    TunerState.SaaSelected = lmSelected ? 0 : 1;
    TunerState.LmSelected = lmSelected ? 1 : 0;
    TunerState.SaaWordB = wordB;
    TunerState.ClockC1 = clockMs == 1;
    TunerState.ClockC2 = clockMs == 5;
    TunerState.ClockC3 = clockMs == 20;
    for (int k = 0; k < 10; ++k) { // entries 10 down to 1: T0 .. S
        TunerState.BitBuffer[std::size_t(10 - k)] = std::uint8_t((options >> k) & 1);
    }

    const QString path = m_dir.filePath(QStringLiteral("%1.vcd").arg(QTest::currentDataTag()));
    EventLog log;
    {
        VcdTrace trace;
        QString error;
        QVERIFY2(trace.open(bus.bus.taps(), path, LineLevels{}, &error), qPrintable(error));
        // The program's first frame comes well after its trace begins; a
        // change at time 0 would merge with the levels at the start.
        bus.play([&] { DELAY(1); });
        bus.bus.taps().addListener(&log);
        for (int i = 0; i < sends; ++i) {
            TunerState.VcoKHz = vcoKHz + i;
            bus.play([&] { SendTuning(); });
        }
        bus.bus.taps().removeListener(&log);
    }
    const std::vector<LineSample> samples = LineSamplesFromEvents(log.events);
    const Saa1057Decode saa = DecodeSaa1057(samples);
    const Lm7001Decode lm = DecodeLm7001(samples);
    QVERIFY(!lm.words.empty());
    QCOMPARE(saa.words.empty(), lmSelected);

    const QString ifOption = QStringLiteral(":if_khz=%1").arg(TunerState.IfKHz);
    QString error;
    const QList<Annotation> got = m_sigrok.decode(
        path,
        {Saa + ifOption + QStringLiteral(",wordlog"), Lm + ifOption + QStringLiteral(",wordlog")},
        &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList saaWords, lmWords;
    for (const Annotation &a : got) {
        if (a.decoder.startsWith(QLatin1String("wordlog"))) {
            (a.text.contains(QLatin1String("clocks=")) ? lmWords : saaWords) << a.text;
        }
    }

    // Kind, the 16 bits, and for word A the VCO with the step of word B and
    // the receiver frequency the program shows (VCO - IF).
    auto saaLine = [](const QString &kind, const QString &value, const QString &vco,
                      const QString &receiver) {
        return kind == QLatin1String("B")
                   ? QStringLiteral("B %1").arg(value)
                   : QStringLiteral("A %1, VCO %2, receiver %3").arg(value, vco, receiver);
    };
    QStringList expectedSaa, gotSaa;
    for (const Saa1057Word &w : saa.words) {
        const bool known = w.vcoKHz >= 0;
        expectedSaa << saaLine(
            w.kind == Saa1057Word::WordA ? QStringLiteral("A") : QStringLiteral("B"),
            QString::number(w.value), known ? number(w.vcoKHz) : QStringLiteral("None"),
            known ? number(w.vcoKHz - TunerState.IfKHz) : QStringLiteral("None"));
    }
    for (const QString &text : saaWords) {
        const auto m = items(text);
        gotSaa << saaLine(m.value(QStringLiteral("word")), m.value(QStringLiteral("value")),
                          number(m.value(QStringLiteral("vco_khz"))),
                          number(m.value(QStringLiteral("receiver_khz"))));
    }
    QCOMPARE(gotSaa, expectedSaa);

    // Every CE fall: clocks, the latched 24 bits, the VCO they mean.
    QStringList expectedLm, gotLm;
    for (const Lm7001Word &w : lm.words) {
        expectedLm << QStringLiteral("%1 clocks, %2, VCO %3, receiver %4")
                          .arg(w.clockCount)
                          .arg(w.bits)
                          .arg(number(double(w.vcoKHz())))
                          .arg(number(double(w.vcoKHz() - TunerState.IfKHz)));
    }
    for (const QString &text : lmWords) {
        const auto m = items(text);
        gotLm << QStringLiteral("%1 clocks, %2, VCO %3, receiver %4")
                     .arg(m.value(QStringLiteral("clocks")), m.value(QStringLiteral("word")),
                          number(m.value(QStringLiteral("vco_khz"))),
                          number(m.value(QStringLiteral("receiver_khz"))));
    }
    QCOMPARE(gotLm, expectedLm);

    // The program's frames keep every minimum time; what breaks a chip's
    // rules is the other chip's frame, and both decoders say so alike.
    const QStringList saaWarnings =
        textsIn(got, QStringLiteral("saa1057-1"), QStringLiteral("Warnings"));
    const QStringList lmWarnings =
        textsIn(got, QStringLiteral("lm7001-1"), QStringLiteral("Warnings"));
    QVERIFY2(saaWarnings.size() == qsizetype(saa.violations.size()),
             qPrintable(saaWarnings.join(QLatin1Char('\n')) +
                        QStringLiteral("\n--- bus monitor:\n") +
                        saa.describe().join(QLatin1Char('\n'))));
    QVERIFY2(lmWarnings.size() == qsizetype(lm.violations.size()),
             qPrintable(lmWarnings.join(QLatin1Char('\n')) +
                        QStringLiteral("\n--- bus monitor:\n") +
                        lm.describe().join(QLatin1Char('\n'))));
    for (const QString &w : saaWarnings + lmWarnings) {
        QVERIFY2(w.contains(QLatin1String(" clocks while ")) ||
                     w.startsWith(QLatin1String("DATA high when DLEN rose")),
                 qPrintable(w));
    }
}

void TestSigrokDecoders::warnings_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("SAA1057 clean") << "saa1057-clean.vcd" << Saa << QStringList{};
    QTest::newRow("SAA1057 leading 1")
        << "saa1057-leading-one.vcd" << Saa
        << QStringList{"Leading bit is 1; the chip tests for a 0: word B 0x81D0 not loaded"};
    QTest::newRow("SAA1057 16 clocks") << "saa1057-16-clocks.vcd" << Saa
                                       << QStringList{"16 clocks while DLEN was high; a word takes "
                                                      "17 (the leading 0 and 16 bits): nothing "
                                                      "loaded"};
    QTest::newRow("SAA1057 no load pulse")
        << "saa1057-no-load-pulse.vcd" << Saa
        << QStringList{"No load pulse after DLEN fell: word B 0x81D0 not loaded"};
    QTest::newRow("SAA1057 DATA while CLB high")
        << "saa1057-data-while-clb-high.vcd" << Saa
        << QStringList{"Bit 3: DATA changed while CLB was high (0 at the rising edge, 1 at the "
                       "falling edge)"};
    QTest::newRow("SAA1057 CLB high")
        << "saa1057-clb-high.vcd" << Saa << QStringList{"CLB high 3 µs, needs 5 µs"};
    QTest::newRow("SAA1057 CLB low")
        << "saa1057-clb-low.vcd" << Saa << QStringList{"CLB low 4 µs, needs 5 µs"};
    QTest::newRow("SAA1057 DLEN to first CLB")
        << "saa1057-dlen-to-clb.vcd" << Saa
        << QStringList{"DLEN rise to first CLB 3 µs, needs 5 µs"};
    QTest::newRow("SAA1057 set-up") << "saa1057-setup.vcd" << Saa
                                    << QStringList{"DATA set-up 1 µs before CLB rise, needs 2 µs"};
    QTest::newRow("SAA1057 DLEN to load pulse")
        << "saa1057-dlen-to-load.vcd" << Saa
        << QStringList{"DLEN fall to load pulse 1 µs, needs 2 µs"};
    QTest::newRow("SAA1057 pause after word A, SLA 0")
        << "saa1057-pause-sla0.vcd" << Saa
        << QStringList{"Word A's load pulse (SLA 0) to next DLEN rise 0.2 ms, needs 0.3 ms"};
    QTest::newRow("SAA1057 pause after word A, SLA 1")
        << "saa1057-pause-sla1.vcd" << Saa
        << QStringList{"Word A's load pulse (SLA 1) to next DLEN rise 1 ms, needs 1.3 ms"};
    // SB2 0 makes the chip take SLA as 0: 1 ms is then long enough.
    QTest::newRow("SAA1057 pause after word A, SLA 1 but SB2 0")
        << "saa1057-pause-sb2-off.vcd" << Saa << QStringList{};
    QTest::newRow("SAA1057 pause after word B")
        << "saa1057-pause-after-b.vcd" << Saa
        << QStringList{"Word B's load pulse to next DLEN rise 3 µs, needs 5 µs"};
    QTest::newRow("SAA1057 divider below 512")
        << "saa1057-small-divider.vcd" << Saa
        << QStringList{"Divider N 300 is below the chip's minimum of 512"};
    QTest::newRow("SAA1057 DATA high at DLEN rise")
        << "saa1057-data-high-at-dlen.vcd" << Saa
        << QStringList{"DATA high when DLEN rose; the chip needs it low"};

    QTest::newRow("LM7001 clean") << "lm7001-clean.vcd" << Lm << QStringList{};
    QTest::newRow("LM7001 20 clocks")
        << "lm7001-20-clocks.vcd" << Lm
        << QStringList{"20 clocks while CE was high; the LM7001 takes 24"};
    QTest::newRow("LM7001 CE to first CL")
        << "lm7001-ce-to-cl.vcd" << Lm << QStringList{"CE rise to first CL 1 µs, needs 1.5 µs"};
    QTest::newRow("LM7001 CL high")
        << "lm7001-cl-high.vcd" << Lm << QStringList{"CL high 1 µs, needs 1.5 µs"};
    QTest::newRow("LM7001 CL low")
        << "lm7001-cl-low.vcd" << Lm << QStringList{"CL low 1 µs, needs 1.5 µs"};
    QTest::newRow("LM7001 set-up")
        << "lm7001-setup.vcd" << Lm << QStringList{"DATA set-up 1 µs before CL rise, needs 1.5 µs"};
    QTest::newRow("LM7001 hold") << "lm7001-hold.vcd" << Lm
                                 << QStringList{"DATA hold 1 µs after CL rise, needs 1.5 µs"};
    QTest::newRow("LM7001 last CL to CE fall")
        << "lm7001-ce-hold.vcd" << Lm << QStringList{"Last CL rise to CE fall 1 µs, needs 1.5 µs"};
}

// Each fixture breaks one rule (see its $comment): exactly its warning.
void TestSigrokDecoders::warnings() {
    QFETCH(QString, fixture);
    QFETCH(QString, decoder);
    QFETCH(QStringList, expected);
    QString error;
    const QList<Annotation> got =
        m_sigrok.decode(Fixtures + QLatin1Char('/') + fixture, {decoder}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString instance = decoder.section(QLatin1Char(':'), 0, 0) + QStringLiteral("-1");
    QVERIFY2(!textsIn(got, instance, QStringLiteral("Words")).isEmpty(), "nothing decoded");
    QCOMPARE(textsIn(got, instance, QStringLiteral("Warnings")), expected);
}

void TestSigrokDecoders::annotations_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("expected");

    // Word B 0xEDD5, then N 8765 and 8766 in 12.5 kHz steps; receiver with a 10.7 MHz IF.
    QTest::newRow("SAA1057 words with receiver")
        << "saa1057-clean.vcd" << Saa + QStringLiteral(":if_khz=10700") << "Words"
        << QStringList{"Leading 0, word B: 0xEDD5",
                       "Leading 0, word A: 0x223D, VCO 109562.5 kHz, receiver 98862.5 kHz",
                       "Leading 0, word A: 0x223E, VCO 109575 kHz, receiver 98875 kHz"};
    QTest::newRow("SAA1057 fields") << "saa1057-clean.vcd" << Saa << "Fields"
                                    << QStringList{"Word B",
                                                   "FM 1: FM input",
                                                   "REFH 1: 1.25 kHz reference",
                                                   "CP 0110: charge-pump gain 0.7",
                                                   "SB2 1: SLA to T0 in use",
                                                   "SLA 1: latch A loaded synchronously",
                                                   "PDM 10: digital phase detector always on",
                                                   "BRM 1: bus receiver off between transfers",
                                                   "T 0101: TEST pin in-lock flag",
                                                   "Word A",
                                                   "N 8765: VCO 109562.5 kHz (12.5 kHz steps)",
                                                   "Word A",
                                                   "N 8766: VCO 109575 kHz (12.5 kHz steps)"};
    // Word B 0x80D0: SB2 0, so the chip takes SLA, PDM and BRM as 0.
    QTest::newRow("SAA1057 fields, SB2 0")
        << "saa1057-pause-sb2-off.vcd" << Saa << "Fields"
        << QStringList{"Word B",
                       "FM 0: AM input",
                       "REFH 0: 1 kHz reference",
                       "CP 0000: charge-pump gain 0.023",
                       "SB2 0: SLA to T0 taken as 0",
                       "SLA 1, taken as 0 (SB2 0): latch A loaded at once",
                       "PDM 10, taken as 00 (SB2 0): digital phase detector automatic",
                       "BRM 1, taken as 0 (SB2 0): bus receiver always on",
                       "T 0000: TEST pin high",
                       "Word A",
                       "N 1955: VCO 1955 kHz (1 kHz steps)",
                       "Word A",
                       "N 1956: VCO 1956 kHz (1 kHz steps)"};
    // 0x81D0 = 1000 0001 1101 0000 after the leading 0.
    QTest::newRow("SAA1057 bits") << "saa1057-dlen-to-load.vcd" << Saa << "Bits"
                                  << QStringList{"Leading bit: 0", "Bit 15: 1", "Bit 14: 0",
                                                 "Bit 13: 0",      "Bit 12: 0", "Bit 11: 0",
                                                 "Bit 10: 0",      "Bit 9: 0",  "Bit 8: 1",
                                                 "Bit 7: 1",       "Bit 6: 1",  "Bit 5: 0",
                                                 "Bit 4: 1",       "Bit 3: 0",  "Bit 2: 0",
                                                 "Bit 1: 0",       "Bit 0: 0"};
    QTest::newRow("SAA1057 load pulses") << "saa1057-no-load-pulse.vcd" << Saa << "Load pulses"
                                         << QStringList{"Load pulse: word B into latch B"};
    QTest::newRow("SAA1057 load pulse after a bad transfer")
        << "saa1057-16-clocks.vcd" << Saa << "Load pulses"
        << QStringList{"Load pulse: nothing to load"};

    QTest::newRow("LM7001 words with receiver")
        << "lm7001-clean.vcd" << Lm + QStringLiteral(":if_khz=455") << "Words"
        << QStringList{"Word 0x952873: VCO 103550 kHz, receiver 103095 kHz",
                       "Word 0x383BB5: VCO 955 kHz, receiver 500 kHz"};
    QTest::newRow("LM7001 words without IF")
        << "lm7001-clean.vcd" << Lm << "Words"
        << QStringList{"Word 0x952873: VCO 103550 kHz", "Word 0x383BB5: VCO 955 kHz"};
    QTest::newRow("LM7001 fields") << "lm7001-clean.vcd" << Lm << "Fields"
                                   << QStringList{"D0–D13: N 10355",
                                                  "T0 0: test bit",
                                                  "T1 0: test bit",
                                                  "B0 1: band output BO1 = 1",
                                                  "B1 0: band output BO2 = 0",
                                                  "B2 1: band output BO3 = 1",
                                                  "TB 0: no time base on BO1",
                                                  "R0 R1 R2 100: reference 10 kHz",
                                                  "S 1: FM input",
                                                  "D0–D3: ignored (AM)",
                                                  "D4–D13: N 955",
                                                  "T0 0: test bit",
                                                  "T1 0: test bit",
                                                  "B0 0: band output BO1 = 0",
                                                  "B1 0: band output BO2 = 0",
                                                  "B2 0: band output BO3 = 0",
                                                  "TB 1: 8 Hz time base on BO1",
                                                  "R0 R1 R2 110: reference 1 kHz",
                                                  "S 0: AM input"};
    // 20 clocks after the FM word 0x952873: its last four bits move down
    // into D0..D3, the twenty new ones fill D4..S.
    QTest::newRow("LM7001 word after 20 clocks")
        << "lm7001-20-clocks.vcd" << Lm << "Words"
        << QStringList{"Word 0x952873: VCO 103550 kHz",
                       "Word 0x83BB59: VCO 1519300 kHz (after 20 clocks)"};
}

// What a user reads in PulseView's rows.
void TestSigrokDecoders::annotations() {
    QFETCH(QString, fixture);
    QFETCH(QString, decoder);
    QFETCH(QString, row);
    QFETCH(QStringList, expected);
    QString error;
    const QList<Annotation> got =
        m_sigrok.decode(Fixtures + QLatin1Char('/') + fixture, {decoder}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(textsIn(got, decoder.section(QLatin1Char(':'), 0, 0) + QStringLiteral("-1"), row),
             expected);
}

void TestSigrokDecoders::unknownSampleRate_data() {
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    // One sample per line change, far below every minimum time: only the
    // missing rate is reported, once, and the words are still read.
    const QString load = QStringLiteral("Cc ");
    QTest::newRow("SAA1057") << "saa1057:dlen=2:clb=1:data=0"
                             << QStringLiteral("d3 ") + rawTransfer(DesignWordB, 17, false) + load +
                                    rawTransfer(1955, 17, false) + load + QStringLiteral("9")
                             << QStringList{"saa1057-1: Sample rate unknown: timing not checked",
                                            "saa1057-1: Leading 0, word B: 0x81D0",
                                            "saa1057-1: Leading 0, word A: 0x07A3, VCO 1955 kHz"};
    QTest::newRow("LM7001") << "lm7001:ce=2:cl=1:data=0"
                            << QStringLiteral("d3 ") + rawTransfer(0x952873, 24, true) +
                                   rawTransfer(0x383BB5, 24, true) + QStringLiteral("9")
                            << QStringList{"lm7001-1: Sample rate unknown: timing not checked",
                                           "lm7001-1: Word 0x952873: VCO 103550 kHz",
                                           "lm7001-1: Word 0x383BB5: VCO 955 kHz"};
}

void TestSigrokDecoders::unknownSampleRate() {
    QFETCH(QString, decoder);
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(QStringLiteral("raw.bin"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(rawSamples(pattern));
    f.close();
    const QString id = decoder.section(QLatin1Char(':'), 0, 0);
    QString error;
    const QString out = QString::fromUtf8(
        m_sigrok.run({QStringLiteral("-I"), QStringLiteral("binary:numchannels=3"),
                      QStringLiteral("-i"), path, QStringLiteral("-P"), decoder,
                      QStringLiteral("-A"), id + QStringLiteral("=warnings:words")},
                     &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

QTEST_GUILESS_MAIN(TestSigrokDecoders)
#include "tst_sigrokdecoders.moc"
