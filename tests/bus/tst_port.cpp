// The port layer without hardware: the waits DELAY schedules, the mode text
// OPENCOM is given, and how the serial driver finds an adapter's kernel
// driver and its break quirk.
#include "bus/Port.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr qint64 ms = 1000000;
}

class TestPort : public QObject {
    Q_OBJECT

  private slots:
    void waitDeadlines_data() {
        QTest::addColumn<qint64>("last"); // previous deadline, 0: none
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<bool>("loopWentIdle");
        QTest::addColumn<qint64>("anchor"); // start of the write opening a chain, 0: none
        QTest::addColumn<qint64>("deadline");

        const qint64 limit = RealClock::ChainBreakNs;
        QTest::newRow("first wait, no write before: starts now")
            << qint64(0) << 5000 * ms << 1 * ms << false << qint64(0) << 5001 * ms;
        QTest::newRow("first wait after a slow first write: starts at the write")
            << qint64(0) << 5001 * ms + 300 << 1 * ms << false << 5000 * ms << 5001 * ms;
        QTest::newRow("next wait on time chains")
            << 5001 * ms << 5001 * ms + 30000 << 1 * ms << false << qint64(0) << 5002 * ms;
        QTest::newRow("write as slow as the wait: still chained, no wait")
            << 5001 * ms << 5002 * ms + 50000 << 1 * ms << false << qint64(0) << 5002 * ms;
        QTest::newRow("two slow writes: the chain catches up later")
            << 5001 * ms << 5003 * ms << 1 * ms << false << qint64(0) << 5002 * ms;
        QTest::newRow("behind by the chain limit: chained")
            << 5001 * ms << 5001 * ms + limit << 20 * ms << false << qint64(0) << 5021 * ms;
        QTest::newRow("behind by more (a stall): starts from now")
            << 5001 * ms << 5001 * ms + limit + 1 << 20 * ms << false << qint64(0)
            << 5001 * ms + limit + 1 + 20 * ms;
        QTest::newRow("event loop went idle, no write: starts from now")
            << 5001 * ms << 5001 * ms + 100 << 1 * ms << true << qint64(0) << 5002 * ms + 100;
        QTest::newRow("event loop went idle, then a write: starts at the write")
            << 5001 * ms << 5001 * ms + 900 << 1 * ms << true << 5001 * ms + 100 << 5002 * ms + 100;
        QTest::newRow("opening write stalled past the limit: starts from now")
            << qint64(0) << 5000 * ms + limit + 1 << 1 * ms << false << 5000 * ms
            << 5001 * ms + limit + 1;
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
        QCOMPARE(qint64(RealClock::nextDeadline(last, now, step, loopWentIdle, anchor)), deadline);
    }

    void frameOfWritesAndWaitsLastsTheSumOfItsWaits() {
        // On the virtual clock the bus sees each operation at its nominal time.
        auto bus = std::make_unique<SimulatedBus>();
        InstallBus(std::move(bus), std::make_unique<VirtualClock>());
        BusRecorder recorder;
        const std::int64_t start = CurrentBusClock().nowNs();
        OUTPORT(764, 2);
        DELAY(5);
        OUTPORT(763, 64);
        DELAY(0);  // no time
        DELAY(-3); // no time either: a wait never runs the clock back
        OUTPORT(764, 3);
        DELAY(20);
        QCOMPARE(qint64(CurrentBusClock().nowNs() - start), 25 * ms);
        QCOMPARE(recorder.compact(), QStringLiteral("764:2 w5 763:64 w0 w-3 764:3 w20"));
        QList<qint64> times;
        for (const BusEvent &e : recorder.events()) {
            times << qint64(e.tNs - start);
        }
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

        QTest::newRow("the program's own") << "com1:9600,N,8,1"
                                           << "/dev/ttyS0" << 9600 << 'N' << 8 << 1 << true;
        QTest::newRow("upper case, second port") << "COM2:19200,e,7,2"
                                                 << "/dev/ttyS1" << 19200 << 'E' << 7 << 2 << true;
        QTest::newRow("name alone") << "com4"
                                    << "/dev/ttyS3" << 9600 << 'N' << 8 << 1 << true;
        QTest::newRow("bad fields keep the defaults")
            << "com1:fast,X,9,3"
            << "/dev/ttyS0" << 9600 << 'N' << 8 << 1 << true;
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

    void kernelDriverAndBreakQuirk() {
        QFETCH(QString, tty);
        QFETCH(QString, driver);
        QFETCH(bool, quirk);
        // A small copy of /sys/class/tty: <tty>/device/driver -> .../drivers/<driver>
        QTemporaryDir sys;
        QVERIFY(QDir(sys.path()).mkpath(tty + QStringLiteral("/device")));
        if (!driver.isEmpty()) {
            const QString target = sys.path() + QStringLiteral("/bus/usb-serial/drivers/") + driver;
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(target, sys.path() + QLatin1Char('/') + tty +
                                            QStringLiteral("/device/driver")));
        }
        QCOMPARE(SerialKernelDriver(QStringLiteral("/dev/") + tty, sys.path()), driver);
        const QString text = BreakQuirkOfDriver(driver);
        QCOMPARE(!text.isEmpty(), quirk);
        if (quirk) {
            QVERIFY2(text.contains(driver) && text.contains(QStringLiteral("break")),
                     qPrintable(text));
        }
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("--help names every option")
            << QStringList{QStringLiteral("--help")} << 0 << "--port <device>"
            << "";
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << "plltuner "
                                   << "";
        QTest::newRow("--list-ports exits")
            << QStringList{QStringLiteral("--list-ports")} << 0 << ""
            << "";
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 1 << ""
                                        << "Unknown option 'bogus'";
        QTest::newRow("--port without a device") << QStringList{QStringLiteral("--port")} << 1 << ""
                                                 << "Missing value after '--port'";
        QTest::newRow("--port and --simulate")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/ttyUSB0"),
                           QStringLiteral("--simulate")}
            << 2 << ""
            << "exclude each other";
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        QProcess program;
        // No display: the options that print and exit must not need one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PLLTUNER_BINARY), arguments);
        QVERIFY(program.waitForFinished(10000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QVERIFY2(out.contains(stdoutHas), qPrintable(out));
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        if (arguments == QStringList{QStringLiteral("--help")}) {
            for (const char *option : {"--simulate", "--list-ports", "--version"}) {
                QVERIFY2(out.contains(QLatin1String(option)), option);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPort)
#include "tst_port.moc"
