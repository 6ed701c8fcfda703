// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "adapter/AdapterCheck.h"
#include "app/RigctlServer.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "stations/StationTransfer.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

namespace {

// Reads the program's options, refuses what cannot be done, and then either runs an option that
// ends the program or fills StartupOptions for the window. DecideCommandLine() builds an Options
// object and takes it through a fixed order: parse, options that print, the hand-over to Qt,
// refusal(), and only then the adapter check, the station transfer or options(). That order is a
// precondition of the later steps: they parse values again that refusal() has tested, and no
// longer report errors in them.
const QString RigctlName = QStringLiteral("rigctl");

// Whether a word is meant as a value: no option, or a negative number.
bool isValueWord(const QString &word) {
    // "-1" counts as a value because a digit follows the dash, while "-x" and a lone "-" do not.
    // Only the second character is looked at, so "-1abc" is a value too and is left for tcpPort()
    // to turn down.
    return !word.startsWith(QLatin1Char('-')) ||
           (word.size() > 1 && word[1] >= QLatin1Char('0') && word[1] <= QLatin1Char('9'));
}

// "--rigctl" takes an optional port: "--rigctl", "--rigctl 4533" and
// "--rigctl=4533" all work, which QCommandLineParser cannot say by itself.
// The port is made explicit here. A word after "--rigctl" that is no
// option is its port, and is judged as one: "--rigctl abc" and "--rigctl
// -1" are bad ports, not "--rigctl" and a stray word or unknown option.
QStringList withRigctlPort(const QStringList &arguments) {
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--")) {
            // mid(i) keeps the "--" itself, which the parser needs to take the rest as plain
            // words; a "--rigctl" after it is not rewritten.
            out << arguments.mid(i); // only words from here on
            break;
        }
        // Index 0 is the program's name and is copied as it is. "--rigctl=4533" equals neither
        // spelling, so it passes through unchanged below.
        if (i > 0 && (a == QLatin1String("--rigctl") || a == QLatin1String("-rigctl"))) {
            const bool portFollows = i + 1 < arguments.size() && isValueWord(arguments[i + 1]);
            // The ++i consumes the port word, so the loop does not copy it a second time as a
            // stray word. "--rigctl 4533 --fresh" becomes "--rigctl=4533 --fresh"; in "--rigctl
            // --fresh" the next word is an option, so the default port is put in and --fresh is
            // kept for the next round.
            const QString port =
                portFollows ? arguments[++i] : QString::number(RigctlServer::DefaultPort);
            out << QStringLiteral("--rigctl=") + port;
        } else {
            out << a;
        }
    }
    return out;
}

// A TCP port as typed: decimal digits only, 1 to 65535.
std::optional<quint16> tcpPort(const QString &text) {
    // Five digits at most keep toUInt() far from overflow, and comparing with '0' to '9' shuts out
    // signs, spaces and the digits of other scripts.
    const bool digits =
        !text.isEmpty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    const uint port = digits ? text.toUInt() : 0;
    // Text that failed the digit test arrives here as 0 and is refused together with a typed "0".
    // "65536" passes the digit test and fails only here; "00080" is accepted as 80.
    if (port == 0 || port > 65535) {
        return std::nullopt;
    }
    return quint16(port);
}

// The program's options as QCommandLineParser reads them, what they may be
// given together, and the runs of the options that exit.
class Options {
  public:
    Options() {
        m_parser.setApplicationDescription(QStringLiteral(
            "Tunes a receiver through its SAA1057 or LM7001 PLL over a serial port:\n"
            "DATA = TxD (held by break), CLB = DTR, DLEN = RTS unless --wiring says "
            "otherwise."));
        // Qt's own options are single-dash words (-platform, -style).
        m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // The parser makes these two options itself, with their short names, and also registers
        // --help-all. The returned options replace the placeholders in m_help and m_version, so
        // that isSet() asks for the ones really registered.
        m_help = m_parser.addHelpOption();
        m_version = m_parser.addVersionOption();
        // QCommandLineParser shows a value as required ("<port>"). The option
        // it reads stays out of the help, and an entry that is never read
        // shows the port as optional, in Qt's own layout.
        m_rigctl.setFlags(QCommandLineOption::HiddenFromHelp);
        // The help lists options in the order they are added. addOption() keeps its own copy, so
        // the hidden flag has to be set on m_rigctl before this loop. A new option member must be
        // entered here as well, or the parser will not know it.
        for (const QCommandLineOption *option :
             {&m_port, &m_simulate, &m_wiring, &m_carrier, &m_listPorts, &m_checkAdapter, &m_json,
              &m_monitor, &m_trace, &m_rigctlHelp, &m_rigctl, &m_fresh, &m_import, &m_export,
              &m_lang, &m_format, &m_to}) {
            m_parser.addOption(*option);
        }
    }

    // False for an option that is not ours or one without its value.
    bool parse(const QStringList &arguments) { return m_parser.parse(withRigctlPort(arguments)); }
    QString errorText() const { return m_parser.errorText(); }
    // Options this parser does not know: they may be the window system's.
    bool hasUnknownOptions() const { return !m_parser.unknownOptionNames().isEmpty(); }

    // Asked by name because addHelpOption() returns only the plain help option, not this one.
    bool helpAll() const { return m_parser.isSet(QStringLiteral("help-all")); }
    bool checkAdapter() const { return m_parser.isSet(m_checkAdapter); }
    bool stationTransfer() const { return m_parser.isSet(m_import) || m_parser.isSet(m_export); }
    QCommandLineParser &parser() { return m_parser; }

    // Runs an option that prints and exits. False when there is none.
    bool printOption() {
        if (m_parser.isSet(m_help)) {
            // showHelp() and showVersion() end the process and do not return, so of the three
            // options only --list-ports gets as far as returning true.
            m_parser.showHelp(0);
        }
        if (m_parser.isSet(m_version)) {
            m_parser.showVersion();
        }
        if (m_parser.isSet(m_listPorts)) {
            std::fputs(SerialPortListing().toLocal8Bit().constData(), stdout);
            return true;
        }
        return false;
    }

    // The exit status for a command line that asks for what cannot be done,
    // after saying why on standard error.
    std::optional<int> refusal() const {
        // Options with their values are already taken out of this list; what is left are words
        // that belong to none. The join closes and reopens the quotes, so foo and bar are printed
        // as 'foo' 'bar'.
        const QStringList stray = m_parser.positionalArguments();
        if (!stray.isEmpty()) {
            std::fprintf(stderr,
                         "plltuner: unexpected argument%s '%s': plltuner takes options only "
                         "(see plltuner --help)\n",
                         stray.size() > 1 ? "s" : "",
                         qPrintable(stray.join(QStringLiteral("' '"))));
            return 2;
        }
        // isSet() is needed because value() is also empty when --port was not given at all, which
        // is allowed. A name of spaces only counts as empty.
        if (m_parser.isSet(m_port) && m_parser.value(m_port).trimmed().isEmpty()) {
            std::fputs("plltuner: --port: the device name is empty (plltuner --list-ports lists "
                       "the ports)\n",
                       stderr);
            return 2;
        }
        if (m_parser.isSet(m_port) && m_parser.isSet(m_simulate)) {
            std::fputs("plltuner: --port and --simulate exclude each other.\n", stderr);
            return 2;
        }
        // withRigctlPort() has given a bare --rigctl its default port, so an empty value can only
        // come from "--rigctl=", and it is refused here.
        if (m_parser.isSet(m_rigctl) && !tcpPort(m_parser.value(m_rigctl))) {
            std::fprintf(stderr, "plltuner: --rigctl: '%s' is not a TCP port (1 to 65535)\n",
                         qPrintable(m_parser.value(m_rigctl)));
            return 2;
        }
        if (m_parser.isSet(m_rigctlHelp)) { // the help's entry typed as one word
            std::fputs("plltuner: --rigctl: '[port]' is not a TCP port (1 to 65535)\n", stderr);
            return 2;
        }
        if (m_parser.isSet(m_wiring)) {
            QString error;
            // Only the error matters here; the parsed wiring is dropped and options() parses the
            // same text again. The same goes for --carrier below.
            if (!Wiring::Parse(m_parser.value(m_wiring), &error)) {
                std::fprintf(stderr, "plltuner: --wiring: %s\n", qPrintable(error));
                return 2;
            }
        }
        if (m_parser.isSet(m_carrier)) {
            QString error;
            if (!CarrierLine::Parse(m_parser.value(m_carrier), &error)) {
                std::fprintf(stderr, "plltuner: --carrier: %s\n", qPrintable(error));
                return 2;
            }
        }
        if (m_parser.isSet(m_lang) && !ParseUiLanguage(m_parser.value(m_lang))) {
            std::fprintf(stderr, "plltuner: --lang: '%s' is no language: de or en\n",
                         qPrintable(m_parser.value(m_lang)));
            return 2;
        }
        if (m_parser.isSet(m_json) && !m_parser.isSet(m_checkAdapter)) {
            std::fputs("plltuner: --json goes with --check-adapter only.\n", stderr);
            return 2;
        }
        if (m_parser.isSet(m_checkAdapter) && m_parser.isSet(m_simulate)) {
            std::fputs("plltuner: --check-adapter needs a serial port: the simulated bus has no "
                       "adapter to check.\n",
                       stderr);
            return 2;
        }
        // Returns nullopt when nothing is wrong here either, which lets DecideCommandLine() go on.
        return stationTransferRefusal();
    }

    // What --import, --export, --format and --to need of each other.
    std::optional<int> stationTransferRefusal() const {
        // Prints the reason and returns the status as an optional, so that each rule below can end
        // the function in one statement.
        const auto refuse = [](const char *text) {
            std::fprintf(stderr, "plltuner: %s\n", text);
            return std::optional<int>(2);
        };
        const bool import = m_parser.isSet(m_import);
        const bool exportList = m_parser.isSet(m_export);
        if (import && exportList) {
            return refuse("--import and --export exclude each other.");
        }
        if ((import || exportList) && m_parser.isSet(m_checkAdapter)) {
            return refuse("--import and --export exclude --check-adapter.");
        }
        if (m_parser.isSet(m_to) && !import && !exportList) {
            return refuse("--to goes with --import or --export.");
        }
        // Both options together were refused above, so at most one is set here and the message can
        // be chosen by looking at import alone.
        if ((import || exportList) && !m_parser.isSet(m_to)) {
            return refuse(import ? "--import FILE needs --to LIST, the station list to write."
                                 : "--export LIST needs --to FILE, the file to write.");
        }
        if (m_parser.isSet(m_format) && !exportList) {
            return refuse("--format goes with --export (an import tells the format by itself).");
        }
        if (exportList && !m_parser.isSet(m_format)) {
            return refuse("--export LIST needs --format gqrx or --format chirp.");
        }
        // Besides giving the message, this test is what allows runStationTransfer() to dereference
        // BookmarkFormatNamed() without looking.
        if (exportList && !BookmarkFormatNamed(m_parser.value(m_format))) {
            std::fprintf(stderr, "plltuner: --format: '%s' is neither gqrx nor chirp\n",
                         qPrintable(m_parser.value(m_format)));
            return 2;
        }
        // An option that is not set is skipped, as its value is empty too. Names are not trimmed,
        // unlike the one for --port, so a file name made of spaces passes. names().constFirst()
        // puts the option's own name into the message, for example "--to".
        for (const QCommandLineOption *option : {&m_import, &m_export, &m_to}) {
            if (m_parser.isSet(*option) && m_parser.value(*option).isEmpty()) {
                std::fprintf(stderr, "plltuner: --%s: the file name is empty\n",
                             qPrintable(option->names().constFirst()));
                return 2;
            }
        }
        return std::nullopt;
    }

    // --import and --export: the conversion, its report on standard error,
    // and its exit status.
    int runStationTransfer() const {
        // Called after refusal(), so exactly one of import and export is set, and --to has a value
        // that is not empty.
        const bool import = m_parser.isSet(m_import);
        // --fresh is passed on for an import only. The format is dereferenced unchecked because
        // refusal() has already turned down an unknown one.
        const TransferReport report =
            import
                ? ImportToList(m_parser.value(m_import), m_parser.value(m_to),
                               m_parser.isSet(m_fresh))
                : ExportList(m_parser.value(m_export),
                             *BookmarkFormatNamed(m_parser.value(m_format)), m_parser.value(m_to));
        for (const QString &line : report.lines) {
            std::fprintf(stderr, "plltuner: %s: %s\n", import ? "--import" : "--export",
                         qPrintable(line));
        }
        return report.exitStatus;
    }

    // --check-adapter: checks the port the window would drive (the options',
    // else the remembered one, never the kernel's console unless named) and
    // prints the report; the exit status says what it found.
    int runAdapterCheck() const {
        const StartupOptions o = options();
        // Has to come before the port is opened: checkPort() receives only the device and asks
        // WiringFor() for the rest, so a --wiring value gets to the driver by no other way.
        SetWiringForRun(o.wiring);
        // refusal() has turned down --simulate beside --check-adapter, so a simulated choice can
        // only be the remembered one, as the message below says.
        const PortChoice choice = StartupPort(o.port, false);
        AdapterReport report;
        if (choice.none) {
            // No driver is opened in this branch, so the device and wiring are filled in by hand;
            // the device is also named in the message.
            report.device = ParseSerialMode(QString::fromLatin1(PortMode)).device;
            report.wiring = WiringFor(report.device);
            report.failure =
                QStringLiteral("no port to check: the first serial port, %1, is the kernel's "
                               "console on this machine, and its lines are not driven unless "
                               "named; name the adapter with --port DEVICE (plltuner "
                               "--list-ports lists the ports)")
                    .arg(report.device);
        } else if (choice.simulate) {
            report.failure = QStringLiteral("the simulated bus is the remembered port, and it "
                                            "has no adapter to check; name a serial port with "
                                            "--port DEVICE");
        } else {
            // Only this branch touches hardware; the other two leave a report that has nothing but
            // a failure to tell.
            report = checkPort(choice.device);
        }
        if (!report.failure.isEmpty()) {
            std::fprintf(stderr, "plltuner: --check-adapter: %s\n", qPrintable(report.failure));
        }
        const bool json = m_parser.isSet(m_json);
        // With --json the object goes to standard output even after a failure, so a script has
        // something to read there. Without it, a failed check prints only the message on standard
        // error.
        if (json || report.failure.isEmpty()) {
            // The JSON bytes go out as they are, while the text report is converted to the
            // terminal's encoding.
            const QByteArray out = json ? report.json() + '\n' : report.text().toLocal8Bit();
            std::fputs(out.constData(), stdout);
            std::fflush(stdout);
        }
        return report.exitStatus();
    }

    // Opens the port, collects the driver's warnings meanwhile, then runs the check. The driver is
    // local, so it lives just as long as this call.
    static AdapterReport checkPort(const QString &device) {
        SerialDriver driver(device, WiringFor(device));
        // What the driver finds at open (break refused, a CH340) goes to
        // standard error as ever; a port that cannot be checked is the
        // report's to say, as frames that would go on without the port do
        // not come here.
        QStringList atOpen;
        // Warnings are held back because it is not known yet whether they should be shown: that
        // depends on the result of CheckAdapter().
        SetSerialWarningSink([&atOpen](const QString &text) { atOpen << text; });
        driver.open(QString::fromLatin1(PortMode));
        // The sink holds a reference to the local list, so it must be taken away before this
        // function returns. Doing it right after open() also keeps warnings raised during the
        // check out of the list.
        SetSerialWarningSink(nullptr);
        AdapterReport report = CheckAdapter(driver);
        // After a failure the collected warnings are dropped, and runAdapterCheck() prints the
        // failure as the only message.
        if (report.failure.isEmpty()) {
            for (const QString &text : atOpen) {
                PrintSerialWarning(text);
            }
        }
        return report;
    }

    // Turns the parsed options into plain values and reports no errors. It relies on refusal()
    // having passed, since a bad value would simply be left out here.
    StartupOptions options() const {
        StartupOptions options;
        options.port = m_parser.value(m_port);
        options.simulate = m_parser.isSet(m_simulate);
        options.monitor = m_parser.isSet(m_monitor);
        // The test keeps "no --trace" apart from a --trace with an empty name; without the option
        // the field keeps its default.
        if (m_parser.isSet(m_trace)) {
            options.trace = m_parser.value(m_trace);
        }
        // Without --rigctl the value is empty, tcpPort() finds no port and 0 is stored. No typed
        // port can give 0, so it clearly means that none was asked for.
        options.rigctlPort = tcpPort(m_parser.value(m_rigctl)).value_or(0);
        if (m_parser.isSet(m_wiring)) {
            options.wiring = Wiring::Parse(m_parser.value(m_wiring));
        }
        if (m_parser.isSet(m_carrier)) {
            options.carrier = CarrierLine::Parse(m_parser.value(m_carrier));
        }
        options.fresh = m_parser.isSet(m_fresh);
        options.language = ParseUiLanguage(m_parser.value(m_lang));
        return options;
    }

  private:
    QCommandLineParser m_parser;
    // QCommandLineOption has no default constructor, so these two need a name here, although the
    // constructor of Options replaces both.
    QCommandLineOption m_help{QStringLiteral("help")};
    QCommandLineOption m_version{QStringLiteral("version")};
    // The third argument names the value and thereby makes it required: "--port" as the last word
    // is a parse error. Options declared without it, such as --simulate, are plain switches.
    QCommandLineOption m_port{
        QStringLiteral("port"),
        QStringLiteral("Serial device that carries the bus instead of com1 (/dev/ttyS0): "
                       "any device node or COM name, e.g. /dev/ttyUSB0 or "
                       "/dev/serial/by-id/..."),
        QStringLiteral("device")};
    QCommandLineOption m_simulate{
        QStringLiteral("simulate"),
        QStringLiteral("Drive a simulated bus instead of a serial port (no hardware "
                       "needed).")};
    QCommandLineOption m_wiring{
        QStringLiteral("wiring"),
        QStringLiteral("Which output carries each bus line, as data=txd,clb=dtr,dlen=rts (the "
                       "default); ~ before an output inverts it, so data=~txd,clb=~dtr,dlen=~rts "
                       "is a TTL adapter without a level shifter. cl and ce name clb and dlen. "
                       "Overrides the wiring chosen in the Port menu for this run."),
        QStringLiteral("wiring")};
    QCommandLineOption m_carrier{
        QStringLiteral("carrier"),
        QStringLiteral("The input that carries the receiver's carrier line (a squelch, stereo "
                       "or TUNED output): dcd, cts, dsr or ri, with ~ before it when the line is "
                       "active low, or none (the default). The scan stops where it says "
                       "\"carrier\"; rigctl clients read it as DCD. Overrides the carrier line "
                       "chosen in the Port menu for this run."),
        QStringLiteral("line")};
    QCommandLineOption m_checkAdapter{
        QStringLiteral("check-adapter"),
        QStringLiteral("Check the port (--port, --wiring as usual; without --port the one the "
                       "window would drive, never the kernel's console) and exit: with a "
                       "loopback plug whether each line and break work, the round trip of each "
                       "line, and the clock rates the adapter keeps. Exit status 0 when nothing "
                       "used failed, 1 when something did, 2 when the port cannot be checked.")};
    QCommandLineOption m_json{
        QStringLiteral("json"),
        QStringLiteral("With --check-adapter: print the report as one JSON object, with an "
                       "error key when the port cannot be checked.")};
    QCommandLineOption m_listPorts{
        QStringLiteral("list-ports"),
        QStringLiteral("List the system's serial ports with description, USB "
                       "vid:pid and /dev/serial/by-id name, then exit.")};
    QCommandLineOption m_monitor{
        QStringLiteral("monitor"),
        QStringLiteral("Open the bus monitor: a timing diagram of the last transmission and "
                       "what each chip latched from it.")};
    QCommandLineOption m_trace{
        QStringLiteral("trace"),
        QStringLiteral("Write every line change to FILE as a Value Change Dump (VCD) for "
                       "logic-analyser tools."),
        QStringLiteral("file")};
    QCommandLineOption m_lang{
        QStringLiteral("lang"),
        QStringLiteral("The window's language: de, German as designed (the default), or en, "
                       "English. Remembered like View > Language."),
        QStringLiteral("language")};
    QCommandLineOption m_fresh{
        QStringLiteral("fresh"),
        QStringLiteral("Start in the window's design state: the remembered tuning, chip, "
                       "options and stations are neither read nor saved in this run (the port "
                       "and wiring still are).")};
    QCommandLineOption m_import{
        QStringLiteral("import"),
        QStringLiteral("Convert the stations of FILE, Gqrx bookmarks or a CHIRP CSV file, into "
                       "the station list named by --to, in the order read, up to 64; an entry "
                       "off the whole-kHz grid or whose VCO does not fit the remembered chip at "
                       "the remembered IF is skipped and reported. Exit status 0 when all were "
                       "taken, 1 when some were skipped, 2 when FILE cannot be read or is in no "
                       "known format."),
        QStringLiteral("file")};
    QCommandLineOption m_export{
        QStringLiteral("export"),
        QStringLiteral("Write the stations of the station list LIST to the file named by --to, "
                       "in the format --format names."),
        QStringLiteral("list")};
    QCommandLineOption m_format{
        QStringLiteral("format"),
        QStringLiteral("With --export: gqrx (Gqrx's bookmarks.csv) or chirp (CHIRP's CSV)."),
        QStringLiteral("format")};
    QCommandLineOption m_to{
        QStringLiteral("to"),
        QStringLiteral("With --import or --export: the file to write; the file it replaces is "
                       "kept as PATH~."),
        QStringLiteral("path")};
    // Takes a value like any other option; withRigctlPort() makes sure there is one before the
    // parser looks. It has no description because the help does not show it.
    QCommandLineOption m_rigctl{RigctlName, QString(), QStringLiteral("port")};
    // The bracket is part of the option's name, so the help prints "--rigctl [port]". Only a
    // quoted word with that very space and bracket would match it, and refusal() handles that
    // case.
    QCommandLineOption m_rigctlHelp{
        RigctlName + QStringLiteral(" [port]"),
        QStringLiteral("Serve rigctld's network protocol on 127.0.0.1, port PORT (default "
                       "4532), so that Hamlib clients can set and read the frequency.")};
};

} // namespace

// Each call starts from a new Options and the full argument list, so a second pass carries nothing
// over from the first.
CommandLineVerdict DecideCommandLine(const QStringList &arguments, CommandLinePass pass,
                                     int *exitStatus, StartupOptions *options) {
    Options cl;
    const bool parsed = cl.parse(arguments);
    *exitStatus = 0;
    // Before Qt has looked, an option we do not know may be Qt's: Qt's
    // pass judges it, and prints --help-all, which lists Qt's options too.
    const bool qtsToSay = pass == CommandLinePass::BeforeQt;
    // Before Qt, "-platform xcb" fails to parse but is let through, as its name is unknown.
    // "--port" without its device is an error in one of our own options and is refused in either
    // pass. After Qt, any parse error ends here with status 2.
    if (!parsed && !(qtsToSay && cl.hasUnknownOptions())) {
        std::fprintf(stderr, "plltuner: %s See plltuner --help.\n", qPrintable(cl.errorText()));
        *exitStatus = 2;
        return CommandLineVerdict::Exit;
    }
    // Comes before the hand-over to Qt, so --help and --list-ports are answered without a window
    // system, even beside an option that is still unknown. The status stays 0.
    if (cl.printOption()) {
        return CommandLineVerdict::Exit;
    }
    // refusal() must not run yet on a line that did not parse: the parser does not know that
    // -platform takes a value, so "xcb" would be reported as a stray word.
    if (qtsToSay && (!parsed || cl.helpAll())) {
        return CommandLineVerdict::AskQt;
    }
    if (cl.helpAll()) {
        // Reached only after Qt's pass. process() parses anew, so it needs the rewritten --rigctl
        // just as parse() did.
        cl.parser().process(withRigctlPort(arguments)); // prints the help and exits
    }
    // The gate for everything below: the adapter check, the transfer and options() all assume that
    // combinations and values have passed it.
    if (const std::optional<int> refused = cl.refusal()) {
        *exitStatus = *refused;
        return CommandLineVerdict::Exit;
    }
    // Tested before the station transfer, but the order of the two does not matter, as refusal()
    // excludes them from being given together.
    if (cl.checkAdapter()) {
        *exitStatus = cl.runAdapterCheck();
        return CommandLineVerdict::Exit;
    }
    if (cl.stationTransfer()) {
        *exitStatus = cl.runStationTransfer();
        return CommandLineVerdict::Exit;
    }
    *options = cl.options();
    // Can already be the verdict of the pass before Qt, when the line holds nothing but our own
    // options. *options is written on this path only.
    return CommandLineVerdict::OpenWindow;
}
