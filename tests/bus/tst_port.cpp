// SPDX-License-Identifier: GPL-3.0-or-later

// The port layer without hardware: the waits DELAY schedules, the mode text
// OPENCOM is given, and how the serial driver finds an adapter's kernel
// driver and its break quirk. Then the program's command line, through the
// program itself.
#include "bus/KernelConsole.h"
#include "bus/Port.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "support/BusFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
// Checks the serial port layer against tables of inputs and expected results, then starts the
// built program as a child process and checks what it prints and returns. The deadline, mode text
// and driver tests call plain functions with prepared values, so they need neither real time nor
// an adapter; the frame test plays port writes and waits on a simulated bus and reads the recorded
// times back. The command line and port list tests share one helper that runs the program and
// hands back its exit status, code and output. Times are in nanoseconds, with this constant as the
// factor for milliseconds.
constexpr qint64 ms = 1000000;

// The defaults describe a failed run, a crash with code -1, so a run that is given up before the
// real values are copied in cannot pass the callers' check for a normal exit.
struct ProgramRun {
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program without a window system, as on a terminal without a
// display: neither a display nor a platform is named, so the run ends in
// Qt's abort if the program opens the window system.
ProgramRun runProgram(const QStringList &arguments) {
    QProcess program;
    // A full copy of the test's own environment, so that everything but the names removed below,
    // such as library paths, still reaches the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nor a runtime folder, as in a root shell or under su.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
        env.remove(QString::fromLatin1(name));
    }
    // Must come before start(): the environment is handed over when the process is created, and a
    // later change would not reach it.
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PLLTUNER_BINARY), arguments);
    ProgramRun run;
    // Waiting also collects the child's output into QProcess's buffers, so a long help text cannot
    // block the program on a full pipe; both streams are read after it has ended.
    if (!program.waitForFinished(10000)) {
        program.kill();
        // The second wait lets the killed process end before the QProcess object is destroyed on
        // return.
        program.waitForFinished();
        run.err = QStringLiteral("still running after 10 s");
        return run;
    }
    run.exitStatus = program.exitStatus();
    run.exitCode = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}
} // namespace

class TestPort : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives a clock state and the deadline expected of it. A wait continues from the
    // previous deadline while the chain holds; otherwise it starts from the opening write, or from
    // now if there is no such write or it lies too far back. The values streamed into a row must
    // have exactly the column's type, hence qint64(0) instead of a bare 0.
    void waitDeadlines_data() {
        QTest::addColumn<qint64>("last"); // previous deadline, 0: none
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<bool>("loopWentIdle");
        QTest::addColumn<qint64>("anchor"); // start of the write opening a chain, 0: none
        QTest::addColumn<qint64>("deadline");

        // Taken from the clock itself, so the rows on either side of the limit move with it. Other
        // rows lag by a fixed 2 ms and expect to stay chained, so they also need a limit of at
        // least that.
        const qint64 limit = RealClock::ChainBreakNs;
        QTest::newRow("first wait, no write before: starts now")
            << qint64(0) << 5000 * ms << 1 * ms << false << qint64(0) << 5001 * ms;
        // The write began at 5000 ms and took 1 ms and 300 ns. Counted from the write, the 1 ms
        // wait ends at 5001 ms, which is already past, so the slow write has used up the wait.
        QTest::newRow("first wait after a slow first write: starts at the write")
            << qint64(0) << 5001 * ms + 300 << 1 * ms << false << 5000 * ms << 5001 * ms;
        // The 30000 ns of lag are not added: 5001 ms + 1 ms gives 5002 ms, so small delays do not
        // pile up over a long frame.
        QTest::newRow("next wait on time chains")
            << 5001 * ms << 5001 * ms + 30000 << 1 * ms << false << qint64(0) << 5002 * ms;
        QTest::newRow("write as slow as the wait: still chained, no wait")
            << 5001 * ms << 5002 * ms + 50000 << 1 * ms << false << qint64(0) << 5002 * ms;
        // The deadline of 5002 ms is 1 ms behind now. It is kept in the past on purpose, so that
        // the following waits are shortened until the chain is back on time.
        QTest::newRow("two slow writes: the chain catches up later")
            << 5001 * ms << 5003 * ms << 1 * ms << false << qint64(0) << 5002 * ms;
        // A lag of exactly the limit still counts as chained, giving 5001 + 20 = 5021 ms; the next
        // row is one nanosecond later and starts afresh. Together they pin the comparison as
        // inclusive.
        QTest::newRow("behind by the chain limit: chained")
            << 5001 * ms << 5001 * ms + limit << 20 * ms << false << qint64(0) << 5021 * ms;
        QTest::newRow("behind by more (a stall): starts from now")
            << 5001 * ms << 5001 * ms + limit + 1 << 20 * ms << false << qint64(0)
            << 5001 * ms + limit + 1 + 20 * ms;
        // The lag is only 100 ns, far too small to break a chain, so it is the idle flag alone
        // that makes the wait start from now.
        QTest::newRow("event loop went idle, no write: starts from now")
            << 5001 * ms << 5001 * ms + 100 << 1 * ms << true << qint64(0) << 5002 * ms + 100;
        // After the idle time the new chain is counted from the write at 5001 ms + 100 ns, not
        // from now at + 900 ns, so the 800 ns since the write began are part of the wait.
        QTest::newRow("event loop went idle, then a write: starts at the write")
            << 5001 * ms << 5001 * ms + 900 << 1 * ms << true << 5001 * ms + 100 << 5002 * ms + 100;
        // The limit applies to the opening write as well: one nanosecond beyond it the anchor is
        // dropped and the full 1 ms is counted from now.
        QTest::newRow("opening write stalled past the limit: starts from now")
            << qint64(0) << 5000 * ms + limit + 1 << 1 * ms << false << 5000 * ms
            << 5001 * ms + limit + 1;
        // Now is 7002 ms and the deadline 7000 + 150 = 7150 ms, so a long wait too is shortened by
        // the lag, here to 148 ms.
        QTest::newRow("150 ms wait chained")
            << 7000 * ms << 7000 * ms + 2 * ms << 150 * ms << false << qint64(0) << 7150 * ms;
    }

    void waitDeadlines() {
        QFETCH(qint64, last);
        QFETCH(qint64, now);
        QFETCH(qint64, step);
        QFETCH(bool, loopWentIdle);
        QFETCH(qint64, anchor);
        QFETCH(qint64, deadline);
        // The cast gives both sides one type, which QCOMPARE requires; std::int64_t and qint64 can
        // be different types of the same width.
        QCOMPARE(qint64(RealClock::nextDeadline(last, now, step, loopWentIdle, anchor)), deadline);
    }

    void frameOfWritesAndWaitsLastsTheSumOfItsWaits() {
        // On the virtual clock the bus sees each operation at its nominal time.
        BusFixture fixture;
        // Reads the clock through the bus, not from the test directly. The lambda writes to a
        // local variable by reference, so this relies on runOnBus returning only once the lambda
        // has run.
        auto clockNow = [&fixture] {
            std::int64_t now = 0;
            fixture.bus.runOnBus([&now](BusDriver &, BusClock &clock) { now = clock.nowNs(); });
            return now;
        };
        // The times below are compared relative to this reading, so the test does not depend on
        // where the virtual clock starts.
        const std::int64_t start = clockNow();
        fixture.play([] {
            OUTPORT(764, 2);
            DELAY(5);
            OUTPORT(763, 64);
            DELAY(0);  // no time
            DELAY(-3); // no time either: a wait never runs the clock back
            OUTPORT(764, 3);
            DELAY(20);
        });
        // 5 + 0 + 0 + 20 = 25 ms: the writes add nothing, and the wait of -3 counts as none
        // instead of taking 3 ms off.
        QCOMPARE(qint64(clockNow() - start), 25 * ms);
        QCOMPARE(fixture.recorder.compact(), QStringLiteral("764:2 w5 763:64 w0 w-3 764:3 w20"));
        QList<qint64> times;
        for (const BusEvent &e : fixture.recorder.events()) {
            times << qint64(e.tNs - start);
        }
        // An event carries the time at which it begins. The first write and the 5 ms wait both
        // stand at 0, the next four at 5 ms, and the last wait also at 5 ms because its own 20 ms
        // come after it.
        QCOMPARE(times, (QList<qint64>{0, 0, 5 * ms, 5 * ms, 5 * ms, 5 * ms, 5 * ms}));
    }

    void modeText_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("baud");
        QTest::addColumn<char>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("valid");

        // Port numbers count from 1 in the mode text and from 0 in the device name, so com1 is
        // /dev/ttyS0 and com4 is /dev/ttyS3.
        QTest::newRow("the program's own") << "com1:9600,N,8,1"
                                           << "/dev/ttyS0" << 9600 << 'N' << 8 << 1 << true;
        QTest::newRow("upper case, second port") << "COM2:19200,e,7,2"
                                                 << "/dev/ttyS1" << 19200 << 'E' << 7 << 2 << true;
        QTest::newRow("name alone") << "com4"
                                    << "/dev/ttyS3" << 9600 << 'N' << 8 << 1 << true;
        // Each bad field falls back by itself to 9600, N, 8 or 1, and the mode still counts as
        // valid: validity hangs on the port name, not on the fields behind it.
        QTest::newRow("bad fields keep the defaults")
            << "com1:fast,X,9,3"
            << "/dev/ttyS0" << 9600 << 'N' << 8 << 1 << true;
        // When the name is not a usable com port, the device is the text before the colon,
        // unchanged, and valid is false. The next row shows the same for a device path, whose
        // fields are parsed all the same.
        QTest::newRow("com0 is no port") << "com0:9600,N,8,1"
                                         << "com0" << 9600 << 'N' << 8 << 1 << false;
        QTest::newRow("a device path") << "/dev/ttyUSB0:9600,N,8,1"
                                       << "/dev/ttyUSB0" << 9600 << 'N' << 8 << 1 << false;
    }

    void modeText() {
        QFETCH(QString, mode);
        QFETCH(QString, device);
        QFETCH(int, baud);
        QFETCH(char, parity);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QFETCH(bool, valid);
        const SerialMode m = ParseSerialMode(mode);
        QCOMPARE(m.device, device);
        QCOMPARE(m.baud, baud);
        QCOMPARE(m.parity, parity);
        QCOMPARE(m.dataBits, dataBits);
        QCOMPARE(m.stopBits, stopBits);
        QCOMPARE(m.valid, valid);
    }

    void kernelDriverAndBreakQuirk_data() {
        QTest::addColumn<QString>("tty");
        QTest::addColumn<QString>("driver"); // empty: no driver link
        QTest::addColumn<bool>("quirk");
        QTest::newRow("CH340") << "ttyUSB0"
                               << "ch341-uart" << true;
        QTest::newRow("FTDI") << "ttyUSB1"
                              << "ftdi_sio" << false;
        QTest::newRow("PL2303") << "ttyUSB2"
                                << "pl2303" << false;
        QTest::newRow("on-board UART") << "ttyS0"
                                       << "serial8250" << false;
        QTest::newRow("no driver link") << "ttyS9"
                                        << "" << false;
    }

    // Builds a throwaway tree in place of the system's and looks the driver up there, so the
    // result does not depend on the adapters plugged into the machine. The driver found is then
    // asked for its break quirk.
    void kernelDriverAndBreakQuirk() {
        QFETCH(QString, tty);
        QFETCH(QString, driver);
        QFETCH(bool, quirk);
        // A small copy of /sys/class/tty: <tty>/device/driver -> .../drivers/<driver>
        QTemporaryDir sys;
        QVERIFY(QDir(sys.path()).mkpath(tty + QStringLiteral("/device")));
        if (!driver.isEmpty()) {
            const QString target = sys.path() + QStringLiteral("/bus/usb-serial/drivers/") + driver;
            // The target folder must exist before the link is made, so that the link can be
            // resolved; its last path component is the driver name expected back.
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(target, sys.path() + QLatin1Char('/') + tty +
                                            QStringLiteral("/device/driver")));
        }
        // The second argument replaces the system's tty folder as the root of the search. Without
        // it the test would look at the real machine.
        QCOMPARE(SerialKernelDriver(QStringLiteral("/dev/") + tty, sys.path()), driver);
        const QString text = BreakQuirkOfDriver(driver);
        QCOMPARE(!text.isEmpty(), quirk);
        if (quirk) {
            // The wording of the message is free, but it must name the driver and mention the
            // break, so that the user can tell which adapter it is about and what is wrong.
            QVERIFY2(text.contains(driver) && text.contains(QStringLiteral("break")),
                     qPrintable(text));
        }
    }

    // Each row is one run of the program: its arguments, the exit code, texts that must occur on
    // standard output and one that must occur on standard error. Help and version requests end
    // with 0, the usage errors with 2.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        // Searched for one by one, so neither their order nor the descriptions around them matter
        // to the test.
        const QStringList ours = {"--port <device>", "--simulate", "--carrier <line>",
                                  "--list-ports",    "--monitor",  "--trace <file>",
                                  "--rigctl [port]", "--help-all", "--version"};
        QTest::newRow("--help names every option, the rigctl port as optional")
            << QStringList{"--help"} << 0 << ours << "";
        // The + binds tighter than <<, so the two lists are joined first and go into the row as
        // one column.
        QTest::newRow("--help-all adds the window system's options")
            << QStringList{"--help-all"} << 0
            << ours + QStringList{"--platform <platformName[:options]>", "--reverse"} << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << QStringList{QStringLiteral("plltuner 0.")} << "";
        QTest::newRow("--port without a device")
            << QStringList{"--port"} << 2 << QStringList{} << "Missing value after '--port'";
        QTest::newRow("--port with an empty device")
            << QStringList{"--port", ""} << 2 << QStringList{}
            << "--port: the device name is empty";
        // The empty device is refused although another action is asked for on the same command
        // line.
        QTest::newRow("--port= with nothing")
            << QStringList{"--check-adapter", "--port="} << 2 << QStringList{}
            << "--port: the device name is empty";
        QTest::newRow("--port and --simulate")
            << QStringList{"--port", "/dev/ttyUSB0", "--simulate"} << 2 << QStringList{}
            << "exclude each other";
        // The word after --rigctl is taken as its port even if it cannot be one, so the message
        // speaks of the port and not of a stray argument.
        QTest::newRow("--rigctl with a word that is no port")
            << QStringList{"--simulate", "--rigctl", "abc"} << 2 << QStringList{}
            << "--rigctl: 'abc' is not a TCP port";
        QTest::newRow("--rigctl with digits and more")
            << QStringList{"--rigctl", "4532x", "--simulate"} << 2 << QStringList{}
            << "--rigctl: '4532x' is not a TCP port";
        QTest::newRow("--rigctl= with a word") << QStringList{"--rigctl=abc"} << 2 << QStringList{}
                                               << "--rigctl: 'abc' is not a TCP port";
        QTest::newRow("--rigctl= with nothing")
            << QStringList{"--rigctl="} << 2 << QStringList{} << "--rigctl: '' is not a TCP port";
        QTest::newRow("--rigctl 0") << QStringList{"--rigctl", "0"} << 2 << QStringList{}
                                    << "--rigctl: '0' is not a TCP port";
        // The first number above the 16-bit port range; together with the row for 0 it fixes the
        // accepted range at 1 to 65535.
        QTest::newRow("--rigctl beyond 65535")
            << QStringList{"--rigctl", "65536"} << 2 << QStringList{}
            << "--rigctl: '65536' is not a TCP port";
        // Qt's number conversion accepts a leading plus sign, so converting the text and checking
        // the range would not be enough to refuse this one.
        QTest::newRow("--rigctl with a sign")
            << QStringList{"--rigctl", "+4533"} << 2 << QStringList{}
            << "--rigctl: '+4533' is not a TCP port";
        // The value starts with a dash, yet it must be read as the port of --rigctl and not as an
        // option called 1.
        QTest::newRow("--rigctl with a negative number")
            << QStringList{"--simulate", "--rigctl", "-1"} << 2 << QStringList{}
            << "--rigctl: '-1' is not a TCP port";
        QTest::newRow("--carrier on an output")
            << QStringList{"--simulate", "--carrier", "rts"} << 2 << QStringList{}
            << "--carrier: 'rts' is an output";
        QTest::newRow("--carrier on no input")
            << QStringList{"--simulate", "--carrier", "squelch"} << 2 << QStringList{}
            << "--carrier: 'squelch' is no input";
        // 4599 is used up as the port, so only the two words after it are reported, and in the
        // plural; the next row has the singular form.
        QTest::newRow("stray words after the options")
            << QStringList{"--rigctl", "4599", "extra", "words"} << 2 << QStringList{}
            << "unexpected arguments 'extra' 'words'";
        QTest::newRow("a stray word alone") << QStringList{"radiosta.txt"} << 2 << QStringList{}
                                            << "unexpected argument 'radiosta.txt'";
        QTest::newRow("an option after -- is a word")
            << QStringList{"--", "--simulate"} << 2 << QStringList{}
            << "unexpected argument '--simulate'";
        // An option the program does not know may be the window system's:
        // Qt takes its own first, with their values, without a display.
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << 2 << QStringList{} << "Unknown option 'bogus'";
        QTest::newRow("unknown option beside Qt's")
            << QStringList{"-style", "fusion", "--bogus"} << 2 << QStringList{}
            << "Unknown option 'bogus'";
        // A usage error is 2 whatever else is asked: 1 is an import's
        // "entries skipped".
        QTest::newRow("unknown option beside an import")
            << QStringList{"--import", "bookmarks.csv", "--to", "radiosta.txt", "--bogus"} << 2
            << QStringList{} << "Unknown option 'bogus'";
        QTest::newRow("--import without its file")
            << QStringList{"--to", "radiosta.txt", "--import"} << 2 << QStringList{}
            << "Missing value after '--import'";
        QTest::newRow("--trace without its file, after Qt's option")
            << QStringList{"-style", "fusion", "--simulate", "--trace"} << 2 << QStringList{}
            << "Missing value after '--trace'";
        QTest::newRow("Qt's option and its value are Qt's, a stray word is not")
            << QStringList{"-style", "fusion", "--simulate", "stray"} << 2 << QStringList{}
            << "unexpected argument 'stray'";
        QTest::newRow("Qt's option, then a bad rigctl port")
            << QStringList{"-reverse", "--rigctl", "abc"} << 2 << QStringList{}
            << "--rigctl: 'abc' is not a TCP port";
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, stdoutHas);
        QFETCH(QString, stderrHas);
        const ProgramRun run = runProgram(arguments);
        // Checked before the exit code, which means nothing after a crash. An abort in the program
        // and a run that timed out both end here.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        // Not a QCOMPARE, so that a failure shows what the program wrote to standard error instead
        // of two bare numbers.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        for (const QString &text : stdoutHas) {
            QVERIFY2(run.out.contains(text), qPrintable(text + QStringLiteral(" in:\n") + run.out));
        }
        QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
        // Whatever the window system's plugin needs, it says nothing of it.
        QVERIFY2(!run.err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(run.err));
    }

    // Compares the program's list with the one Qt gives this process, so it adapts to the machine
    // it runs on. The two lists are taken one after the other; a port plugged in or pulled out in
    // between would make them differ.
    void listPortsNamesTheSystemsPorts() {
        const ProgramRun run = runProgram({QStringLiteral("--list-ports")});
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        if (ports.isEmpty()) {
            QCOMPARE(run.out, QStringLiteral("No serial ports found.\n"));
            return;
        }
        // One line a port, its device first; its by-id name indented below.
        QStringList portLines;
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.startsWith(QLatin1Char(' '))) {
                portLines << line;
            }
        }
        // With equal counts and every port found below, the program can neither leave out a port
        // nor list one too many.
        QCOMPARE(portLines.size(), ports.size());
        for (const QSerialPortInfo &port : ports) {
            const auto line =
                std::find_if(portLines.begin(), portLines.end(), [&](const QString &l) {
                    // The device must be the whole line or be followed by two spaces. A plain
                    // prefix test would let /dev/ttyS1 match the line of /dev/ttyS10.
                    return l == port.systemLocation() ||
                           l.startsWith(port.systemLocation() + QStringLiteral("  "));
                });
            QVERIFY2(line != portLines.end(), qPrintable(port.systemLocation() + run.out));
            // The kernel's console is marked, and no other port.
            QCOMPARE(line->contains(QStringLiteral("(system console)")),
                     IsKernelConsole(port.systemLocation()));
            // A detail the system does not know is an empty string, which any line contains, so
            // only the known ones are really tested.
            for (const QString &detail :
                 {port.description(), port.manufacturer(), port.serialNumber()}) {
                QVERIFY2(line->contains(detail), qPrintable(*line));
            }
            if (port.hasVendorIdentifier() && port.hasProductIdentifier()) {
                // Four hexadecimal digits each, in lower case and padded with zeros: 0x1a and
                // 0xbeef give 001a:beef.
                const QString ids = QStringLiteral("%1:%2")
                                        .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                                        .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
                QVERIFY2(line->contains(ids), qPrintable(*line));
            }
        }
    }
};

// The guiless main creates only a QCoreApplication, so the test itself runs without a display,
// like the program runs it starts.
QTEST_GUILESS_MAIN(TestPort)
#include "tst_port.moc"
