#include "app/Startup.h"

#include "app/Application.h"
#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "bus/Port.h"
#include "bus/PortChoice.h"
#include "app/BusMonitorWindow.h"
#include "monitor/VcdTrace.h"
#include "app/RigctlServer.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

void InstallStartupBus(const StartupOptions &options) {
    InstallBusFor(StartupPort(options.port, options.simulate));
}

namespace {

void setApplicationNames() {
    QCoreApplication::setApplicationName(QStringLiteral("plltuner"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLLTUNER_VERSION));
}

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Serial device that carries the bus instead of com1 (/dev/ttyS0): "
                       "any device node or COM name, e.g. /dev/ttyUSB0 or "
                       "/dev/serial/by-id/..."),
        QStringLiteral("device")};
    QCommandLineOption simulate{
        QStringLiteral("simulate"),
        QStringLiteral("Drive a simulated bus instead of a serial port (no hardware "
                       "needed).")};
    QCommandLineOption listPorts{
        QStringLiteral("list-ports"),
        QStringLiteral("List the system's serial ports with description, USB "
                       "vid:pid and /dev/serial/by-id name, then exit.")};
    QCommandLineOption monitor{
        QStringLiteral("monitor"),
        QStringLiteral("Open the bus monitor: a timing diagram of the last transmission and "
                       "what each chip latched from it.")};
    QCommandLineOption trace{
        QStringLiteral("trace"),
        QStringLiteral("Write every line change to FILE as a Value Change Dump (VCD) for "
                       "logic-analyser tools."),
        QStringLiteral("file")};
    QCommandLineOption rigctl{
        QStringLiteral("rigctl"),
        QStringLiteral("Serve rigctld's network protocol on 127.0.0.1, port PORT (default "
                       "4532), so that Hamlib clients can set and read the frequency."),
        QStringLiteral("port")};
    QCommandLineOption help;
    QCommandLineOption version;

    CommandLine() : help(QStringLiteral("help")), version(QStringLiteral("version")) {
        parser.setApplicationDescription(QStringLiteral(
            "Tunes a receiver through its SAA1057 or LM7001 PLL over a serial port:\n"
            "DATA = TxD (held by break), CLB = DTR, DLEN = RTS."));
        // Qt's own options are single-dash words (-platform, -style).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        help = parser.addHelpOption();
        version = parser.addVersionOption();
        parser.addOption(port);
        parser.addOption(simulate);
        parser.addOption(listPorts);
        parser.addOption(monitor);
        parser.addOption(trace);
        parser.addOption(rigctl);
    }
};

// "--rigctl" takes an optional port: "--rigctl", "--rigctl 4533" and
// "--rigctl=4533" all work, which QCommandLineParser cannot say by itself.
QStringList withRigctlPort(const QStringList &arguments) {
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--rigctl") || a == QLatin1String("-rigctl")) {
            bool numeric = false;
            if (i + 1 < arguments.size()) {
                arguments[i + 1].toUInt(&numeric);
            }
            const QString port =
                numeric ? arguments[++i] : QString::number(RigctlServer::DefaultPort);
            out << QStringLiteral("--rigctl=") + port;
        } else {
            out << a;
        }
    }
    return out;
}

// --rigctl [PORT]: serves rigctl clients until the program ends, tuning
// through the window's setNewFrequency. Null with the reason when the port
// cannot be had.
RigctlServer *startRigctl(TForm1 *form, quint16 port, QString *error) {
    auto *server = new RigctlServer(form);
    QObject::connect(server, &RigctlServer::newFrequency, form,
                     HandlerSlot(form, &TForm1::setNewFrequency));
    if (!server->listen(port, error)) {
        delete server;
        return nullptr;
    }
    return server;
}

} // namespace

int RunProgram(int argc, char **argv) {
    // The options that print and exit are handled before the window system
    // is opened, so that --help and --list-ports work without a display.
    {
        QCoreApplication core(argc, argv);
        setApplicationNames();
        CommandLine cl;
        // Unknown options may be the window system's (-platform ...); they
        // are judged once the GUI application has taken its own.
        if (!cl.parser.parse(withRigctlPort(QCoreApplication::arguments()))) {
            static const QStringList windowSystemOptions = {
                QStringLiteral("platform"),
                QStringLiteral("platformpluginpath"),
                QStringLiteral("platformtheme"),
                QStringLiteral("plugin"),
                QStringLiteral("qwindowgeometry"),
                QStringLiteral("qwindowicon"),
                QStringLiteral("qwindowtitle"),
                QStringLiteral("reverse"),
                QStringLiteral("session"),
                QStringLiteral("display"),
                QStringLiteral("geometry"),
                QStringLiteral("style"),
                QStringLiteral("stylesheet"),
                QStringLiteral("widgetcount"),
                QStringLiteral("name"),
                QStringLiteral("title"),
                QStringLiteral("visual"),
                QStringLiteral("ncols"),
                QStringLiteral("cmap"),
                QStringLiteral("nograb"),
                QStringLiteral("dograb"),
                QStringLiteral("sync"),
                QStringLiteral("fn"),
                QStringLiteral("font"),
                QStringLiteral("bg"),
                QStringLiteral("background"),
                QStringLiteral("fg"),
                QStringLiteral("foreground"),
                QStringLiteral("btn"),
                QStringLiteral("button"),
                QStringLiteral("im"),
                QStringLiteral("qmljsdebugger"),
                QStringLiteral("testability"),
            };
            const QStringList unknown = cl.parser.unknownOptionNames();
            const bool onlyWindowSystem =
                !unknown.isEmpty() &&
                std::all_of(unknown.begin(), unknown.end(),
                            [](const QString &name) { return windowSystemOptions.contains(name); });
            if (!onlyWindowSystem) {
                std::fprintf(stderr, "plltuner: %s\n", qPrintable(cl.parser.errorText()));
                return 1;
            }
        }
        if (cl.parser.isSet(cl.help)) {
            cl.parser.showHelp(0);
        }
        if (cl.parser.isSet(cl.version)) {
            cl.parser.showVersion();
        }
        if (cl.parser.isSet(cl.listPorts)) {
            std::fputs(SerialPortListing().toLocal8Bit().constData(), stdout);
            return 0;
        }
    }

    Application app(argc, argv);
    setApplicationNames();
    QApplication::setApplicationDisplayName(QStringLiteral("PLL Tuner"));
    CommandLine cl;
    cl.parser.process(withRigctlPort(QCoreApplication::arguments()));
    if (cl.parser.isSet(cl.port) && cl.parser.isSet(cl.simulate)) {
        std::fputs("plltuner: --port and --simulate exclude each other.\n", stderr);
        return 2;
    }
    StartupOptions options;
    options.port = cl.parser.value(cl.port);
    options.simulate = cl.parser.isSet(cl.simulate);
    quint16 rigctlPort = 0;
    if (cl.parser.isSet(cl.rigctl)) {
        bool ok = false;
        const uint port = cl.parser.value(cl.rigctl).toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            std::fprintf(stderr, "plltuner: --rigctl: '%s' is not a TCP port\n",
                         qPrintable(cl.parser.value(cl.rigctl)));
            return 2;
        }
        rigctlPort = quint16(port);
    }
    // Port trouble reaches the window as well as standard error; the window
    // shows it is busy while a transmission holds it.
    InstallPortNotices();
    BusyCursor busyCursor;
    InstallStartupBus(options);

    if (cl.parser.isSet(cl.trace)) {
        QString error;
        if (!StartBusTrace(cl.parser.value(cl.trace), &error)) {
            std::fprintf(stderr, "plltuner: --trace: %s\n", qPrintable(error));
            return 2;
        }
    }

    TForm1 form;
    form.showMaximized();
    if (cl.parser.isSet(cl.monitor)) {
        StartBusMonitor(&form, form.Content);
    }
    if (rigctlPort != 0) {
        QString error;
        if (startRigctl(&form, rigctlPort, &error) == nullptr) {
            // Tuning from the window still works; only remote tuning is missing.
            std::fprintf(stderr, "plltuner: --rigctl: %s\n", qPrintable(error));
        }
    }
    return QApplication::exec();
}
