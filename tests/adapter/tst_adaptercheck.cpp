// SPDX-License-Identifier: GPL-3.0-or-later

// The adapter check against stand-ins for real adapters: a pseudo-terminal
// whose lines the ioctl interposer answers (LD_PRELOAD, set by CTest) as a
// port with a loopback plug, one whose driver ignores or refuses break, one
// with a stuck input, one with a round trip on every call. Then the same
// through the program's --check-adapter.
#include "adapter/AdapterCheck.h"
#include "adapter/FrameCost.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "bus/SerialLines.h"
#include "bus/SimulatedBus.h"
#include "support/BusFixture.h"
#include "support/InterposerAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <list>
#include <mutex>
#include <sys/ioctl.h>
#include <utility>

namespace {

// "PLUG=loopback;BREAK=ignore": interposer settings for one stand-in.
struct StandIn {
    // A list rather than a vector, because its nodes stay where they are as more names are added,
    // and so do the pointers the FaultEnvs hold. Declared before settings, it is also destroyed
    // after them.
    std::list<QByteArray> names; // each FaultEnv keeps its name's pointer
    std::vector<std::unique_ptr<FaultEnv>> settings;
    explicit StandIn(const QString &setup) {
        for (const QString &item : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Splits at the first '=' only, so a value may contain another: "STUCK=cts=0" sets
            // PLL_IFAKE_STUCK to "cts=0".
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            names.push_back("PLL_IFAKE_" + item.left(eq).toLatin1());
            settings.push_back(
                std::make_unique<FaultEnv>(names.back().constData(), item.mid(eq + 1).toLatin1()));
        }
    }
};

OutputLevels outputsOf(int ifakeLines) {
    return {(ifakeLines & PLL_IFAKE_BREAK) != 0, (ifakeLines & TIOCM_DTR) != 0,
            (ifakeLines & TIOCM_RTS) != 0};
}

// How often each output was asked to change, refused or not.
std::array<int, 3> changesPerOutput(const std::vector<PllIfakeRecord> &records) {
    // DTR and RTS travel together in one modem word, so their changes have to be found by
    // comparing each word with the one before; TxD has requests of its own, and each set or clear
    // of break counts as one.
    std::array<int, 3> changes{};
    int modem = -1;
    for (const PllIfakeRecord &r : records) {
        if (r.request == TIOCSBRK || r.request == TIOCCBRK) {
            ++changes[std::size_t(SerialOutput::Txd)];
        } else if (r.request == TIOCMSET) {
            // The first word has no predecessor, so it only sets the starting point. After that
            // the exclusive or leaves the bits that differ: going from DTR and RTS to RTS alone
            // adds one change to DTR and none to RTS.
            if (modem >= 0) {
                changes[std::size_t(SerialOutput::Dtr)] += ((modem ^ r.arg) & TIOCM_DTR) != 0;
                changes[std::size_t(SerialOutput::Rts)] += ((modem ^ r.arg) & TIOCM_RTS) != 0;
            }
            modem = r.arg;
        }
    }
    return changes;
}

// The virtual clock, noting for each operation of a frame how many calls the
// device had got just before it went out. The frame player asks it before
// each write and each wait, on its own thread.
class CallCountingClock final : public BusClock {
  public:
    // The counter is handed in as a function, so the clock needs no knowledge of the interposer;
    // it is called once per mark.
    explicit CallCountingClock(std::function<long()> calls) : m_calls(std::move(calls)) {}

    void delay(int ms, WaitKind kind) override {
        // Marked before the wait, so that calls made by the preceding operation are already in the
        // count and those of a later one are not.
        mark();
        m_clock.delay(ms, kind);
    }
    std::int64_t nowNs() const override { return m_clock.nowNs(); }
    void writeStarts() override {
        mark();
        m_clock.writeStarts();
    }
    // Starting a chain is passed on without a mark: take() must return one count for each recorded
    // operation, and this is none.
    void beginChain() override { m_clock.beginChain(); }

    // One count for each operation since the last take, in order.
    std::vector<long> take() {
        // The marks are added on the frame player's thread and taken on the test's, hence the
        // lock. The exchange leaves an empty list, so the next frame starts counting its
        // operations from index 0.
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_marks, {});
    }

  private:
    void mark() {
        const std::lock_guard lock(m_mutex);
        m_marks.push_back(m_calls());
    }

    std::function<long()> m_calls;
    VirtualClock m_clock;
    std::mutex m_mutex;
    std::vector<long> m_marks;
};

struct ProgramRun {
    // Stays -1 when the program crashed or had to be killed, which no row expects: the program's
    // own statuses tested here are 0, 1 and 2.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

} // namespace

class TestAdapterCheck : public QObject {
    Q_OBJECT

    Interposer ifake;
    // Configuration directory for the programs runProgram starts, so they neither read nor change
    // the settings of whoever runs the tests. It lasts for the whole test object, so a test that
    // writes settings into it has to remove them again.
    QTemporaryDir m_config;
    std::unique_ptr<BusFixture> m_bus;

    // Opens the driver on a fresh pty on a bus of its own, on a virtual
    // clock (or the one given).
    void openOnPty(const QString &device, const Wiring &wiring = {},
                   std::unique_ptr<BusClock> clock = nullptr) {
        m_bus.reset(); // the port it held is closed first
        m_bus = std::make_unique<BusFixture>(std::make_unique<SerialDriver>(device, wiring),
                                             clock ? std::move(clock)
                                                   : std::make_unique<VirtualClock>());
        // Whether the open succeeded is not tested here, because some tests want it to fail.
        // Callers ask driverOpen() or look at the report's failure text.
        OPENCOM(m_bus->bus, "com1:9600,N,8,1");
    }

    bool driverOpen() {
        bool open = false;
        // The result is written through a reference to a local, which relies on runOnBus returning
        // only after the function has run. The cast relies on openOnPty, which puts no other kind
        // of driver on this bus.
        m_bus->bus.runOnBus([&open](BusDriver &driver, BusClock &) {
            open = static_cast<SerialDriver &>(driver).isOpen();
        });
        return open;
    }

    // The check, where the driver lives: on the frame player's thread, as
    // the window runs it.
    AdapterReport checkAdapter() {
        AdapterReport report;
        m_bus->bus.runOnBus([&report](BusDriver &driver, BusClock &) {
            report = CheckAdapter(static_cast<SerialDriver &>(driver));
        });
        return report;
    }

    // Runs the program; the pty's master is inherited, so the stand-in at
    // the far end works there too.
    ProgramRun runProgram(const QStringList &arguments) {
        // The child gets a copy of the test's environment, taken at this point. Interposer
        // settings made with StandIn, FaultEnv or qputenv before the call therefore reach it,
        // while later ones do not.
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these the program has no display to connect to, so the run also shows that
        // --check-adapter needs none.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PLLTUNER_BINARY), arguments);
        ProgramRun run;
        // A hung program fails the test instead of blocking the suite. After the kill it is waited
        // for again, so that the QProcess is not destroyed with its child still running, and
        // exitCode keeps its -1.
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            run.err = QStringLiteral("still running after 60 s");
            return run;
        }
        // After a crash exitCode() has no valid value, so -1 is reported in its place.
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        // Standard output stays as raw bytes because the tests parse it as JSON; standard error is
        // only searched for text.
        run.out = program.readAllStandardOutput();
        run.err = QString::fromLocal8Bit(program.readAllStandardError());
        return run;
    }

  private slots:
    // Qt Test calls this after each test function and each data row, also when a QVERIFY has
    // returned early. The bus is closed while the warning sink is still in place, and only then is
    // the sink taken away, so no test inherits the port or the sink of the one before.
    void cleanup() {
        m_bus.reset();
        SetSerialWarningSink(nullptr);
    }

    // The expected states and inputs are listed by serial output, not by bus line, so a row with
    // another wiring keeps the same order. A row with a dead output expects exit status 1; one
    // whose outputs are merely unchecked expects 0.
    void reportForEachStandIn_data() {
        QTest::addColumn<QString>("standIn");
        QTest::addColumn<QString>("wiring");
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<QStringList>("states"); // txd, dtr, rts
        QTest::addColumn<QStringList>("inputs"); // txd, dtr, rts
        QTest::addColumn<QString>("breakState");
        QTest::addColumn<int>("exitStatus");
        const QString rs232 = QStringLiteral("data=txd,clb=dtr,dlen=rts");
        const QStringList watched{"rxd", "dsr+dcd", "cts"};
        const QStringList allVerified{"verified", "verified", "verified"};
        const QStringList allUnchecked{"unchecked", "unchecked", "unchecked"};
        QTest::newRow("loopback, everything working")
            << "PLUG=loopback" << rs232 << true << allVerified << watched << "works" << 0;
        // TxD can only be seen to move through break. With break ignored the call succeeds but RxD
        // never follows, so the plug shows the output as dead.
        QTest::newRow("loopback, break ignored")
            << "PLUG=loopback;BREAK=ignore" << rs232 << true
            << QStringList{"dead", "verified", "verified"} << watched << "ignored" << 1;
        // ENOTTY and EINVAL are two answers a driver may give to an unsupported break; both must
        // be read as a refusal, not as a failure of the check itself.
        QTest::newRow("loopback, break refused (ENOTTY)")
            << "PLUG=loopback;BREAK_ERRNO=ENOTTY" << rs232 << true
            << QStringList{"dead", "verified", "verified"} << watched << "refused" << 1;
        QTest::newRow("loopback, break refused (EINVAL)")
            << "PLUG=loopback;BREAK_ERRNO=EINVAL" << rs232 << true
            << QStringList{"dead", "verified", "verified"} << watched << "refused" << 1;
        QTest::newRow("loopback, CTS stuck low")
            << "PLUG=loopback;STUCK=cts=0" << rs232 << true
            << QStringList{"verified", "verified", "dead"} << watched << "works" << 1;
        // The plug returns DTR on both DSR and DCD. With DSR stuck one of the two still follows,
        // which is enough to verify the output, and the report then names DCD alone.
        QTest::newRow("loopback, DSR stuck high: DTR read on DCD")
            << "PLUG=loopback;STUCK=dsr=1" << rs232 << true << allVerified
            << QStringList{"rxd", "dcd", "cts"} << "works" << 0;
        // An inverted wiring changes the idle level of each output but not whether an input
        // follows it, so the result equals that of the RS-232 row.
        QTest::newRow("loopback, TTL wiring")
            << "PLUG=loopback"
            << "data=~txd,clb=~dtr,dlen=~rts" << true << allVerified << watched << "works" << 0;
        // Here DLEN is the bus line that sits on TxD. The dead entry stays first in the list,
        // since it belongs to the output and not to DATA.
        QTest::newRow("loopback, DATA on DTR")
            << "PLUG=loopback;BREAK=ignore"
            << "data=dtr,clb=rts,dlen=txd" << true << QStringList{"dead", "verified", "verified"}
            << watched << "ignored" << 1;
        QTest::newRow("no plug") << "" << rs232 << false << allUnchecked << watched << "unchecked"
                                 << 0;
        QTest::newRow("no plug, break ignored: only a plug could tell")
            << "BREAK=ignore" << rs232 << false << allUnchecked << watched << "unchecked" << 0;
        // A refusal is an error from the system call itself, so TxD is known to be dead even
        // without a plug, while DTR and RTS stay unchecked.
        QTest::newRow("no plug, break refused")
            << "BREAK_ERRNO=ENOTTY" << rs232 << false
            << QStringList{"dead", "unchecked", "unchecked"} << watched << "refused" << 1;
    }

    void reportForEachStandIn() {
        // Outside ctest the interposer is not loaded, and the pty would then have no modem lines
        // to answer for.
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, standIn);
        QFETCH(QString, wiring);
        QFETCH(bool, loopback);
        QFETCH(QStringList, states);
        QFETCH(QStringList, inputs);
        QFETCH(QString, breakState);
        QFETCH(int, exitStatus);
        Pty pty;
        StandIn settings(standIn);
        // An empty sink swallows the warnings that the refused and ignored breaks would otherwise
        // add to the test output.
        SetSerialWarningSink([](const QString &) {});
        // The result is dereferenced at once, so each row has to carry a wiring that Parse
        // accepts.
        const Wiring w = *Wiring::Parse(wiring);
        openOnPty(pty.slave, w);
        QVERIFY(driverOpen());
        // Drops the calls made while opening, so that the changes counted below are those of the
        // check alone.
        ifake.reset();
        BusRecorder frames(m_bus->bus.taps()); // the check sends no frame

        const AdapterReport report = checkAdapter();
        QVERIFY2(report.failure.isEmpty(), qPrintable(report.failure));
        QCOMPARE(report.device, pty.slave);
        QCOMPARE(report.wiring.text(), w.text());
        QCOMPARE(report.loopback, loopback);
        QStringList gotStates;
        QStringList gotInputs;
        // AllSerialOutputs has to run in the order of the expected columns, TxD, DTR, RTS, as the
        // two lists are compared entry by entry.
        for (const SerialOutput o : AllSerialOutputs) {
            gotStates << LineStateKey(report.output(o).state);
            gotInputs << report.output(o).input;
        }
        QCOMPARE(gotStates, states);
        QCOMPARE(gotInputs, inputs);
        QCOMPARE(BreakStateKey(report.breakState), breakState);
        QCOMPARE(report.exitStatus(), exitStatus);
        // Waits for the frame player to finish first; otherwise a frame still under way could go
        // unnoticed by the next line.
        m_bus->settle();
        QVERIFY(frames.events().empty());

        // Every output the wiring uses was switched at least 200 times and
        // its round trip reported.
        const std::array<int, 3> changes = changesPerOutput(ifake.records());
        // The count is of requests, so a break that is refused or ignored reaches 200 as well, and
        // a dead TxD still has its round trip reported.
        for (const SerialOutput o : AllSerialOutputs) {
            QVERIFY(report.output(o).roundTrip.has_value());
            QVERIFY2(changes[std::size_t(o)] >= 200,
                     qPrintable(SerialOutputName(o) + QString::number(changes[std::size_t(o)])));
            QVERIFY(report.output(o).roundTrip->changes >= 200);
            // The 99th percentile of a set of times cannot lie below its median; a swap of the two
            // fields would show here.
            QVERIFY(report.output(o).roundTrip->p99Ms >= report.output(o).roundTrip->medianMs);
        }
        // Every frame at every clock setting, and at no added round trip
        // even the 1 ms clock keeps to its waits.
        QCOMPARE(int(report.frames.size()), 8);
        QCOMPARE(report.fastestClockMs, std::optional<int>(1));

        // The check leaves the lines low at the chip, as after an open.
        const OutputLevels out = outputsOf(ifake.lines());
        QCOMPARE(w.busFor(out).clb, false);
        QCOMPARE(w.busFor(out).dlen, false);
        // Where break does not work the level of TxD cannot be set, so DATA is left out of the
        // test for those rows.
        if (breakState != QLatin1String("refused") && breakState != QLatin1String("ignored")) {
            QCOMPARE(w.busFor(out).data, false);
        }
    }

    // A device whose system refuses DTR and RTS cannot carry the bus: the
    // check says what it is and times nothing, so no clock is recommended
    // for it.
    void deviceWithoutModemLinesIsNoSerialPort_data() {
        // "pty" and "file" are placeholders, as the real paths exist only once the test runs; any
        // other text is used as the device path itself.
        QTest::addColumn<QString>("device"); // "pty": a pseudo-terminal as the system has it
        QTest::addColumn<QString>("standIn");
        QTest::newRow("a pseudo-terminal") << "pty"
                                           << "";
        QTest::newRow("a port whose driver refuses every modem call") << "pty"
                                                                      << "MODEM_ERRNO=ENOTTY";
        QTest::newRow("a plain file") << "file"
                                      << "";
        QTest::newRow("a device that is no terminal") << "/dev/null"
                                                      << "";
    }

    void deviceWithoutModemLinesIsNoSerialPort() {
        QFETCH(QString, device);
        QFETCH(QString, standIn);
        // Only the row that sets a modem error needs the interposer. The others test what the
        // system itself answers, so they also run without it.
        if (!standIn.isEmpty() && !ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        if (standIn.isEmpty()) {
            qunsetenv("PLL_IFAKE_DEVICE"); // the pty as it is: no lines lent
        }
        StandIn settings(standIn);
        QTemporaryDir dir;
        // The fetched variable is a copy of the row's value, so it can be overwritten with the
        // path, which the later comparisons expect in the report.
        if (device == QLatin1String("pty")) {
            device = pty.slave;
        } else if (device == QLatin1String("file")) {
            device = dir.filePath(QStringLiteral("radiosta.txt"));
            QFile file(device);
            // Opening for writing creates the file; it stays empty and is closed at the end of
            // this block, before the driver opens it.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SetSerialWarningSink([](const QString &) {});
        openOnPty(device);
        // Forgets the calls of the open, so the limit on the number of calls below applies to the
        // check alone.
        if (ifake.loaded()) {
            ifake.reset();
        }

        const AdapterReport report = checkAdapter();
        QVERIFY2(report.failure.startsWith(
                     device + QStringLiteral(" is not a serial port with modem lines")),
                 qPrintable(report.failure));
        // Status 2 means that the check could not be made, as against 1, which means that it was
        // made and found a line that does not work.
        QCOMPARE(report.exitStatus(), 2);
        for (const SerialOutput o : AllSerialOutputs) {
            QVERIFY(!report.output(o).roundTrip);
        }
        QVERIFY(report.frames.empty());
        QCOMPARE(report.fastestClockMs, std::nullopt);
        // A full check switches each output at least 200 times. Fewer than 10 calls therefore
        // shows that it gave up at the first answers and did not go on to time a port that refuses
        // them.
        if (!standIn.isEmpty()) {
            QVERIFY2(ifake.records().size() < 10,
                     qPrintable(QString::number(ifake.records().size())));
        }

        const QString text = report.text();
        QVERIFY2(text.contains(QStringLiteral("The check could not run: %1 is not a serial port "
                                              "with modem lines")
                                   .arg(device)),
                 qPrintable(text));
        // Headings for results that were never measured must not appear, or the reader could take
        // the text for a finished report.
        QVERIFY2(!text.contains(QStringLiteral("Round trip")) &&
                     !text.contains(QStringLiteral("Fastest clock")),
                 qPrintable(text));
        const QJsonObject json = QJsonDocument::fromJson(report.json()).object();
        // QJsonObject returns its keys sorted, so the list is in alphabetical order. An exact
        // comparison also proves that no field of a full report, such as "frames", is present.
        QCOMPARE(json.keys(), (QStringList{"device", "error", "wiring"}));
        QCOMPARE(json[QStringLiteral("device")].toString(), device);
        QCOMPARE(json[QStringLiteral("error")].toString(), report.failure);
    }

    void reportReadsAsTextAndJson() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        // Ignored break gives a report with both dead and verified lines and with advice, so one
        // run covers these parts of the text.
        StandIn settings(QStringLiteral("PLUG=loopback;BREAK=ignore"));
        SetSerialWarningSink([](const QString &) {});
        openOnPty(pty.slave);
        const AdapterReport report = checkAdapter();
        const QString text = report.text();
        // The lines are searched for with their padding, so a change to the column widths of the
        // table has to be made here too.
        for (const QString &line :
             {QStringLiteral("Adapter check of ") + pty.slave,
              QStringLiteral("Wiring: data=txd,clb=dtr,dlen=rts"),
              QStringLiteral("Loopback plug: fitted"), QStringLiteral("TxD     DATA     dead"),
              QStringLiteral("DTR     CLB      verified   DSR+DCD"),
              QStringLiteral("Break on TxD: ignored"),
              QStringLiteral("Fastest clock within 1 % of its waits: C1, 1 ms"),
              QStringLiteral("The adapter ignores break: DATA on TxD would never change."),
              BreakAdvice()}) {
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in:\n") + text));
        }
        const QJsonObject json = QJsonDocument::fromJson(report.json()).object();
        // Scripts depend on these names. The comparison is exact, so a key that is added, dropped
        // or renamed fails the test.
        QCOMPARE(json.keys(), (QStringList{"break", "device", "fastest_clock_ms", "frames", "lines",
                                           "loopback", "wiring"}));
        QCOMPARE(json[QStringLiteral("break")].toString(), QStringLiteral("ignored"));
        const QJsonObject lines = json[QStringLiteral("lines")].toObject();
        QCOMPARE(lines.keys(), (QStringList{"dtr", "rts", "txd"}));
        // TxD is dead here and still carries its two times, since a round trip is measured for the
        // call and not for the level that comes back.
        QCOMPARE(lines[QStringLiteral("txd")].toObject().keys(),
                 (QStringList{"input", "median_ms", "p99_ms", "state"}));
        QCOMPARE(lines[QStringLiteral("txd")][QStringLiteral("state")].toString(),
                 QStringLiteral("dead"));
        const QJsonArray frames = json[QStringLiteral("frames")].toArray();
        QCOMPARE(frames.size(), 8);
        for (const QJsonValue &frame : frames) {
            QCOMPARE(frame.toObject().keys(), (QStringList{"chip", "clock_ms", "ratio"}));
        }
        QCOMPARE(json[QStringLiteral("fastest_clock_ms")].toInt(), 1);
    }

    // The check's frame costs against the way bench_port works them out: the
    // program's frames through the driver on the same stand-in, the calls of
    // each operation counted and the time of a call measured there, replayed
    // on the deadline clock's rules. The calls the check expects of each
    // operation are exactly those the device got. A call's time is taken as
    // the median, as the check takes it: on a busy machine a few of the
    // stand-in's calls oversleep by milliseconds, which would move a mean.
    void frameCostsMatchTheBenchsFigures_data() {
        QTest::addColumn<QString>("wiring");
        QTest::newRow("RS-232 wiring") << "data=txd,clb=dtr,dlen=rts";
        // With DLEN on TxD, that line is driven by break and the other two by modem calls. This
        // divides the calls of a frame differently from the first row, where DATA is the line on
        // break.
        QTest::newRow("DLEN on TxD") << "data=~dtr,clb=rts,dlen=txd";
    }

    void frameCostsMatchTheBenchsFigures() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, wiring);
        const Wiring w = *Wiring::Parse(wiring);
        Pty pty;
        // A round trip of 1 ms on each call is as long as the shortest clock wait, so the cost of
        // the calls is clearly visible in the ratios.
        StandIn settings(QStringLiteral("PLUG=loopback;LATENCY_US=1000"));
        auto owned = std::make_unique<CallCountingClock>([this] { return ifake.count(); });
        // Ownership passes to the bus with the move below. The plain pointer stays valid as long
        // as m_bus is not replaced, which happens only in openOnPty and cleanup.
        CallCountingClock *clock = owned.get();
        openOnPty(pty.slave, w, std::move(owned));
        const AdapterReport report = checkAdapter();
        QVERIFY2(report.failure.isEmpty(), qPrintable(report.failure));
        QCOMPARE(report.exitStatus(), 0);

        for (const ProgramFrame frame : AllProgramFrames) {
            for (const ClockSetting setting :
                 {ClockSetting::C1, ClockSetting::C2, ClockSetting::C3}) {
                m_bus->recorder.clear();
                // Throws away the marks of whatever ran before, as the recorder was cleared above;
                // both lists must begin with the first operation of this frame.
                clock->take();
                const long before = ifake.count();
                m_bus->bus.send(ProgramFrameOf(frame, setting));
                // The frame is played on another thread, so the call count and the events are
                // complete only after this.
                m_bus->settle();
                const long after = ifake.count();
                const std::vector<BusEvent> events = m_bus->recorder.events();
                const std::vector<long> callsAt = clock->take();
                // Event i is paired with mark i from here on, which makes sense only if there are
                // exactly as many of one as of the other.
                QCOMPARE(callsAt.size(), events.size());
                const std::vector<WriteCalls> expected = CallsOfOperations(events, w);
                for (std::size_t i = 0; i < events.size(); ++i) {
                    // The calls of an operation are those between its mark and the next, and for
                    // the last one those up to the end of the frame. Marks 40, 41, 41 with 42 at
                    // the end give 1, 0 and 1 calls.
                    const long calls =
                        (i + 1 < events.size() ? callsAt[i + 1] : after) - callsAt[i];
                    // Compared exactly, not within a tolerance: the number of calls follows from
                    // the events and the wiring and does not depend on how busy the machine is.
                    QCOMPARE(calls, long(expected[i].modem + expected[i].brk));
                }
                const auto records = ifake.allRecords();
                std::vector<double> callMs;
                // The records are indexed by the same running count as before and after, so this
                // range covers the calls of this frame only. The times are in nanoseconds and
                // become milliseconds here.
                for (long i = before; i < after; ++i) {
                    const PllIfakeRecord &r = records[std::size_t(i)];
                    callMs.push_back(double(r.tEndNs - r.tNs) / 1e6);
                }
                std::sort(callMs.begin(), callMs.end());
                // Takes the upper of the two middle values when the number is even: of 146 calls,
                // the one at index 73. It relies on the frame having made at least one call.
                const double medianCallMs = callMs[callMs.size() / 2];
                std::vector<CostedOperation> ops;
                for (std::size_t i = 0; i < events.size(); ++i) {
                    const long calls =
                        (i + 1 < events.size() ? callsAt[i + 1] : after) - callsAt[i];
                    // Each operation is charged its own number of calls at the median time, so one
                    // that changes no line costs nothing beyond its wait.
                    ops.push_back({events[i], double(calls) * medianCallMs});
                }
                // The ratio is that of the computed duration to the sum of the waits, and it is
                // kept from falling below 1.
                const double bench = std::max(1.0, FrameDurationMs(ops) / NominalMs(events));
                // The report holds one entry for a pair of frame and clock setting, so both have
                // to match.
                const auto cost = std::find_if(
                    report.frames.begin(), report.frames.end(),
                    [&](const FrameCost &f) { return f.frame == frame && f.clock == setting; });
                QVERIFY(cost != report.frames.end());
                // The tolerance is 2 % of the bench's figure in either direction: for a bench
                // ratio of 1.30 the check may report 1.274 to 1.326.
                QVERIFY2(std::abs(cost->ratio / bench - 1) <= 0.02,
                         qPrintable(QStringLiteral("%1 at %2: check %3, bench %4")
                                        .arg(ProgramFrameChip(frame), ClockSettingName(setting))
                                        .arg(cost->ratio)
                                        .arg(bench)));
            }
        }
    }

    // At 2 ms a call the SAA1057's frame at the 1 ms clock is a third longer
    // than its waits (146 calls of 2 ms against 228 waits of 1 ms), and c2
    // is the fastest clock that keeps to them.
    void slowAdapterKeepsTheSlowerClocks() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        StandIn settings(QStringLiteral("PLUG=loopback;LATENCY_US=2000"));
        openOnPty(pty.slave);
        const AdapterReport report = checkAdapter();
        for (const SerialOutput o : AllSerialOutputs) {
            QVERIFY(report.output(o).roundTrip->medianMs >= 2.0);
        }
        const auto slow =
            std::find_if(report.frames.begin(), report.frames.end(), [](const FrameCost &f) {
                return f.frame == ProgramFrame::Saa1057Tuning && f.clock == ClockSetting::C1;
            });
        // 146 calls of 2 ms are 292 ms against 228 ms of waits, a ratio of about 1.28. Sleeps that
        // run over raise it further, so the bound of 1.25 holds on a busy machine too.
        QVERIFY2(slow->ratio > 1.25, qPrintable(QString::number(slow->ratio)));
        // 5 ms is the wait of c2; C1's 1 ms must not be recommended once its frames run more than
        // 1 % over.
        QCOMPARE(report.fastestClockMs, std::optional<int>(5));
        QVERIFY(report.text().contains(QStringLiteral("Fastest clock within 1 % of its waits: "
                                                      "c2, 5 ms")));
    }

    // Needs no interposer, as the path does not exist and the open fails in the system. The failed
    // open must reach the report as its failure text, without checkAdapter being told of it.
    void portThatCannotBeOpenedIsAFailure() {
        SetSerialWarningSink([](const QString &) {});
        openOnPty(QStringLiteral("/dev/plltuner-no-such-port"));
        const AdapterReport report = checkAdapter();
        QVERIFY2(report.failure.contains(QStringLiteral("cannot open /dev/plltuner-no-such-port")),
                 qPrintable(report.failure));
        QCOMPARE(report.exitStatus(), 2);
    }

    // --check-adapter: the same report, as text or JSON, and the exit
    // status says what it found.
    void commandLine_data() {
        // The texts are fragments to be found in the output, not the whole of it, because the
        // round-trip times differ from run to run.
        QTest::addColumn<QString>("standIn");
        QTest::addColumn<QStringList>("arguments"); // the pty's name follows --port
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("a working adapter")
            << "PLUG=loopback" << QStringList{"--check-adapter"} << 0
            << QStringList{"Loopback plug: fitted", "Every line works."} << "";
        // The second fragment stops right before the number for that reason, and it relies on the
        // keys of "txd" being written in sorted order.
        QTest::newRow("break ignored, as JSON")
            << "PLUG=loopback;BREAK=ignore" << QStringList{"--check-adapter", "--json"} << 1
            << QStringList{R"("break":"ignored")", R"("txd":{"input":"rxd","median_ms":)",
                           R"("state":"dead")"}
            << "";
        // Puts --json before --check-adapter to show that the order does not matter, and names the
        // lines "cl" and "ce"; the report gives them back as "clb" and "dlen".
        QTest::newRow("TTL wiring")
            << "PLUG=loopback"
            << QStringList{"--json", "--check-adapter", "--wiring", "data=~txd,cl=~dtr,ce=~rts"}
            << 0 << QStringList{R"("wiring":"data=~txd,clb=~dtr,dlen=~rts")"} << "";
        QTest::newRow("break refused: standard error names it")
            << "PLUG=loopback;BREAK_ERRNO=ENOTTY" << QStringList{"--check-adapter"} << 1
            << QStringList{"Break on TxD: refused"} << "refuses break";
        QTest::newRow("no plug") << "" << QStringList{"--check-adapter"} << 0
                                 << QStringList{"Loopback plug: not found"} << "";
        // The wiring names DATA alone, and the message is to name the first line left without an
        // output.
        QTest::newRow("a bad wiring")
            << "PLUG=loopback" << QStringList{"--check-adapter", "--wiring", "data=txd"} << 2
            << QStringList{} << "--wiring: no output for clb";
    }

    void commandLine() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        QFETCH(QString, standIn);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, stdoutHas);
        QFETCH(QString, stderrHas);
        Pty pty;
        StandIn settings(standIn);
        const ProgramRun run =
            runProgram(arguments + QStringList{QStringLiteral("--port"), pty.slave});
        // Prints both streams on failure, since the bare exit code of a separate program would not
        // tell what went wrong.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err + QString::fromLocal8Bit(run.out)));
        for (const QString &text : stdoutHas) {
            QVERIFY2(run.out.contains(text.toUtf8()),
                     qPrintable(text + QStringLiteral(" in:\n") + QString::fromLocal8Bit(run.out)));
        }
        QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
        if (exitCode != 2) {
            // A report is whole lines, the last one ended too.
            QVERIFY2(run.out.endsWith('\n'), run.out.right(80).constData());
        }
        // All of standard output is parsed as one document, so a stray message printed before or
        // after the JSON fails here.
        if (arguments.contains(QStringLiteral("--json")) && exitCode != 2) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
            QVERIFY2(doc.isObject(), qPrintable(error.errorString()));
            QCOMPARE(doc.object()[QStringLiteral("device")].toString(), pty.slave);
        }
    }

    // A port that cannot be checked: the reason on standard error and exit
    // status 2; with --json, standard output holds one object whose error
    // key gives it, so that a script reading it learns why.
    void commandLineCannotCheck_data() {
        QTest::addColumn<QString>("port"); // what --port names; "console": no --port at all
        QTest::addColumn<bool>("json");
        QTest::addColumn<QString>("error");
        // The capital words in the error texts are placeholders: FILE, PTY and COM1 stand for the
        // device path and PID for the process holding the port. The test fills them in once it
        // knows them.
        const struct {
            const char *name;
            const char *port;
            const char *error;
        } cases[] = {
            {"no such device", "/dev/plltuner-no-such-port",
             "cannot open /dev/plltuner-no-such-port: "},
            {"a plain file", "file", "FILE is not a serial port with modem lines"},
            {"a pseudo-terminal", "pty", "PTY is not a serial port with modem lines"},
            {"a port held by another instance", "held",
             "cannot open PTY: it is in use by process PID (plltuner)"},
            {"com1 is the kernel's console", "console",
             "no port to check: the first serial port, COM1, is the kernel's console"},
        };
        // Each case runs twice, as text and with --json, which makes ten rows out of the five
        // cases.
        for (const auto &c : cases) {
            for (const bool json : {false, true}) {
                QTest::addRow("%s%s", c.name, json ? ", --json" : "")
                    << QString::fromLatin1(c.port) << json << QString::fromUtf8(c.error);
            }
        }
    }

    void commandLineCannotCheck() {
        QFETCH(QString, port);
        QFETCH(bool, json);
        QFETCH(QString, error);
        // These two cases need the interposer to take the place of a real serial port; the other
        // three are about what the system itself refuses.
        const bool viaInterposer =
            port == QLatin1String("held") || port == QLatin1String("console");
        if (viaInterposer && !ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        qunsetenv("PLL_IFAKE_DEVICE"); // a pty as the system has it
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("calls.log"));
        QStringList arguments{QStringLiteral("--check-adapter")};
        if (json) {
            arguments << QStringLiteral("--json");
        }
        QString device = port;
        QProcess holder;
        if (port == QLatin1String("file")) {
            device = dir.filePath(QStringLiteral("radiosta.txt"));
            QFile file(device);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (port == QLatin1String("pty")) {
            device = pty.slave;
        } else if (port == QLatin1String("held")) {
            // Another instance holds the port through the stand-in.
            device = pty.slave;
            // Lends the lines to this pty again. It has to come before the environment is copied
            // for the holder, and since it is set in the test's own environment the checking
            // program started later sees it too.
            qputenv("PLL_IFAKE_DEVICE", device.toLocal8Bit());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The holder runs as the full program with its window, so it is given a platform that
            // needs no display.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
            // The log is set for the holder only. A log that has grown is therefore a sign of the
            // holder's own calls and not of another process.
            env.insert(QStringLiteral("PLL_IFAKE_LOG"), log);
            holder.setProcessEnvironment(env);
            holder.start(QStringLiteral(PLLTUNER_BINARY), {QStringLiteral("--port"), device});
            // It holds the port once it has driven the lines low.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > 0, 30000);
            // The process number is known only now that the holder runs; the message has to name
            // this very process.
            error.replace(QStringLiteral("PID"), QString::number(holder.processId()));
        } else if (port == QLatin1String("console")) {
            // com1 as this machine has it; the stand-in takes its line calls
            // and logs any open, so that a fault here touches no console.
            device = SerialComDevice(1);
            // Whether com1 is the console depends on the machine, so the case can be tried only
            // where it is.
            if (!IsKernelConsole(device)) {
                QSKIP("com1 is not the kernel's console on this machine");
            }
            qputenv("PLL_IFAKE_DEVICE", device.toLocal8Bit());
            // Set in the test's own environment, where runProgram picks it up; the log then shows
            // whether the program opened the device.
            qputenv("PLL_IFAKE_LOG", log.toLocal8Bit());
        }
        // The console case leaves --port out, because it tests what the program says about the
        // port it picks by itself.
        if (port != QLatin1String("console")) {
            arguments << QStringLiteral("--port") << device;
        }
        // The row's text contains only the placeholder of its own case, so the other replacements
        // find nothing to change.
        error.replace(QStringLiteral("FILE"), device)
            .replace(QStringLiteral("PTY"), device)
            .replace(QStringLiteral("COM1"), device);

        const ProgramRun run = runProgram(arguments);
        // Removed right after the run and before any comparison, since a failing one returns from
        // the function and would leave the variable set for the rows that follow.
        qunsetenv("PLL_IFAKE_LOG");
        if (holder.state() != QProcess::NotRunning) {
            // The holder is stopped before the results are compared for the same reason: a failed
            // comparison must not leave it running with the port in its hands.
            holder.terminate();
            QVERIFY(holder.waitForFinished(10000));
        }
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("plltuner: --check-adapter: ") + error),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("Permission error")), qPrintable(run.err));
        if (port == QLatin1String("console")) {
            QVERIFY2(!QFile::exists(log), "the console was opened");
        }
        if (!json) {
            // Without --json nothing may go to standard output, so that a failed check cannot be
            // taken for an empty or partial report.
            QVERIFY2(run.out.isEmpty(), run.out.constData());
            return;
        }
        QVERIFY(run.out.endsWith('\n'));
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &parseError);
        QVERIFY2(doc.isObject(), qPrintable(parseError.errorString() + QLatin1Char(' ') + run.out));
        const QJsonObject object = doc.object();
        QCOMPARE(object.keys(), (QStringList{"device", "error", "wiring"}));
        QCOMPARE(object[QStringLiteral("device")].toString(), device);
        // Compared by its beginning, as some texts go on with the system's own reason: "cannot
        // open /dev/plltuner-no-such-port: " ends where that reason starts.
        QVERIFY2(object[QStringLiteral("error")].toString().startsWith(error),
                 qPrintable(object[QStringLiteral("error")].toString()));
    }

    // Without --port the check takes the port the window would: the one
    // chosen in the Port menu before.
    void commandLineChecksTheRememberedPort() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        StandIn settings(QStringLiteral("PLUG=loopback"));
        // The program looks for its settings in this subdirectory of XDG_CONFIG_HOME, which
        // runProgram points at m_config; a fresh temporary directory does not contain it yet.
        QDir(m_config.path()).mkpath(QStringLiteral("plltuner"));
        QFile conf(m_config.filePath(QStringLiteral("plltuner/plltuner.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes the choice the way the program would have remembered it: a real device, with
        // simulation switched off.
        conf.write("[port]\nsimulate=false\ndevice=" + pty.slave.toLocal8Bit() + "\n");
        // Closed before the program starts, because buffered text might otherwise not be in the
        // file when it is read.
        conf.close();
        const ProgramRun run =
            runProgram({QStringLiteral("--check-adapter"), QStringLiteral("--json")});
        // Removed before the first comparison, so that even a failing test leaves no remembered
        // port behind for the other tests that use m_config.
        conf.remove();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject object = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(object[QStringLiteral("device")].toString(), pty.slave);
        QCOMPARE(object[QStringLiteral("loopback")].toBool(), true);
    }

    // The command-line counterpart of portThatCannotBeOpenedIsAFailure. It needs no interposer, so
    // it also runs outside ctest.
    void commandLineWithoutThePort() {
        const ProgramRun run =
            runProgram({QStringLiteral("--check-adapter"), QStringLiteral("--port"),
                        QStringLiteral("/dev/plltuner-no-such-port")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(
                     QStringLiteral("--check-adapter: cannot open /dev/plltuner-no-such-port")),
                 qPrintable(run.err));
    }

    // A wiring that cannot be is refused before any port is opened.
    void badWiringOpensNoPort() {
        if (!ifake.loaded()) {
            QSKIP("needs the ioctl interposer preloaded (run through ctest)");
        }
        Pty pty;
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("calls"));
        // The variable holds for the whole loop, so an open by either of the two runs would create
        // the log.
        FaultEnv logged("PLL_IFAKE_LOG", log.toLocal8Bit());
        // The first wiring puts DATA and CLB on the same output and is given without
        // --check-adapter; the second gives DLEN no output. Both ways of starting must refuse with
        // the same prefix and status 2.
        for (const QStringList &arguments :
             {QStringList{"--wiring", "data=txd,clb=txd,dlen=rts"},
              QStringList{"--check-adapter", "--wiring", "data=txd,clb=dtr"}}) {
            const ProgramRun run =
                runProgram(arguments + QStringList{QStringLiteral("--port"), pty.slave});
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.startsWith(QStringLiteral("plltuner: --wiring: ")),
                     qPrintable(run.err));
        }
        QVERIFY(!QFile::exists(log)); // the stand-in never saw the device opened
    }
};

// A main without a GUI application, as the tests themselves open no window and have to run on
// machines without a display.
QTEST_GUILESS_MAIN(TestAdapterCheck)
#include "tst_adaptercheck.moc"
