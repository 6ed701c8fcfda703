#include "app/Startup.h"

#include "app/Application.h"
#include "app/Form1.h"
#include "synth/Port.h"
#include "synth/SerialDriver.h"
#include "synth/SimulatedBus.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTextStream>

#include <cstdio>

void InstallStartupBus(const StartupOptions &options) {
    if (options.simulate) {
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    } else {
        InstallBus(std::make_unique<SerialDriver>(options.port), std::make_unique<RealClock>());
    }
}

QString SerialPortListing() {
    // USB adapters get a stable name under /dev/serial/by-id that survives
    // re-plugging, unlike ttyUSB0/ttyUSB1.
    const QFileInfoList links =
        QDir(QStringLiteral("/dev/serial/by-id")).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    QString text;
    QTextStream out(&text);
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty()) {
        out << "No serial ports found.\n";
        return text;
    }
    for (const QSerialPortInfo &port : ports) {
        out << port.systemLocation();
        QStringList details;
        if (!port.description().isEmpty()) {
            details << port.description();
        }
        if (!port.manufacturer().isEmpty()) {
            details << port.manufacturer();
        }
        if (port.hasVendorIdentifier() && port.hasProductIdentifier()) {
            details << QStringLiteral("USB %1:%2")
                           .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                           .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
        }
        if (!port.serialNumber().isEmpty()) {
            details << QStringLiteral("serial %1").arg(port.serialNumber());
        }
        if (!details.isEmpty()) {
            out << "  " << details.join(QStringLiteral(", "));
        }
        for (const QFileInfo &link : links) {
            if (link.isSymLink() && QFileInfo(link.symLinkTarget()).canonicalFilePath() ==
                                        QFileInfo(port.systemLocation()).canonicalFilePath()) {
                out << "\n    " << link.absoluteFilePath();
            }
        }
        out << '\n';
    }
    return text;
}

int RunProgram(int argc, char **argv) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plltuner"));
    QApplication::setApplicationDisplayName(QStringLiteral("PLL Tuner"));
    QApplication::setApplicationVersion(QStringLiteral(PLLTUNER_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tunes a receiver through its SAA1057 or LM7001 PLL over a serial port:\n"
                       "DATA = TxD (held by break), CLB = DTR, DLEN = RTS."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Serial device that carries the bus instead of com1 (/dev/ttyS0): any device "
                       "node or COM name, e.g. /dev/ttyUSB0 or /dev/serial/by-id/..."),
        QStringLiteral("device"));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Drive a simulated bus instead of a serial port "
                                                     "(no hardware needed)."));
    const QCommandLineOption listPorts(QStringLiteral("list-ports"),
                                       QStringLiteral("List the system's serial ports with description, "
                                                      "USB vid:pid and /dev/serial/by-id name, then exit."));
    parser.addOption(port);
    parser.addOption(simulate);
    parser.addOption(listPorts);
    parser.process(app);

    if (parser.isSet(listPorts)) {
        std::fputs(SerialPortListing().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(port) && parser.isSet(simulate)) {
        std::fputs("plltuner: --port and --simulate exclude each other.\n", stderr);
        return 2;
    }
    StartupOptions options;
    options.port = parser.value(port);
    options.simulate = parser.isSet(simulate);
    InstallStartupBus(options);

    TForm1 form;
    form.showMaximized();
    return QApplication::exec();
}
