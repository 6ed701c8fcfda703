// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Startup.h"

#include "app/Application.h"
#include "app/BusMonitorWindow.h"
#include "app/CommandLine.h"
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "app/RememberedWindow.h"
#include "app/RigctlServer.h"
#include "app/RuntimeDir.h"
#include "app/SimulatedReceiver.h"
#include "app/TerminationSignals.h"
#include "bus/FramePlayer.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"
#include "monitor/VcdTrace.h"
#include "plltuner_config.h"

#include <QGuiApplication>

#include <cstdio>
#include <vector>

void InstallStartupBus(Bus &bus, const StartupOptions &options) {
    bus.setSimulatedReceiver(SimulatedReceiverHears);
    SetWiringForRun(options.wiring);
    SetCarrierForRun(options.carrier);
    bus.use(StartupPort(options.port, options.simulate));
}

void ConnectRigctl(RigctlServer &server, TForm1 &form) {
    // The handler queues the request's frame; the clients that asked are
    // answered once the frame player reports that frame's end. An error in
    // the handler means that nothing goes out.
    auto waitedFor = std::make_shared<std::uint64_t>(0); // 0: no frame of a request is out
    FramePlayer *player = &form.bus().player();
    QObject::connect(&server, &RigctlServer::newFrequency, &form,
                     [&form, &server, waitedFor, player](std::int32_t vco) {
                         const std::uint64_t before = player->lastQueued();
                         if (!RunHandler([&] { form.setNewFrequency(vco); })) {
                             server.tuningDone(false);
                         } else if (player->lastQueued() == before) {
                             server.tuningDone(true);
                         } else {
                             *waitedFor = player->lastQueued();
                         }
                     });
    QObject::connect(player, &FramePlayer::frameFinished, &server,
                     HandlerSlot([&server, waitedFor](const FrameReport &report) {
                         if (*waitedFor == 0 || report.id != *waitedFor) {
                             return;
                         }
                         if (report.replacedBy != 0) {
                             // A newer tuning took its place: the client is
                             // answered with what became of that one.
                             *waitedFor = report.replacedBy;
                             return;
                         }
                         *waitedFor = 0;
                         server.tuningDone(report.whole);
                     }));
}

Program::Program() = default;

Program::~Program() {
    if (bus) {
        // The frame in flight goes out whole; what waits behind it does not,
        // and what the window remembers is then what the chip holds.
        bus->player().finish();
        bus->waitForIdle(int(FramePlayer::ProbeIntervalNs / 1000000));
    }
    if (form) {
        form->keepChipTuning();
    }
    if (stateKeeper) {
        stateKeeper->saveAtExit();
    }
    form.reset(); // from here nothing sends
    trace.reset();
    busyCursor.reset();
    bus.reset(); // the port closes on the player's thread
}

namespace {

void setApplicationNames() {
    QCoreApplication::setApplicationName(QStringLiteral("plltuner"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLLTUNER_VERSION));
}

// What needs no window system: the options that print and exit, and the
// judgment of a command line that holds our options only.
CommandLineVerdict readWithoutWindow(int argc, char **argv, int *exitStatus) {
    QCoreApplication core(argc, argv);
    setApplicationNames();
    StartupOptions options;
    return DecideCommandLine(QCoreApplication::arguments(), CommandLinePass::BeforeQt, exitStatus,
                             &options);
}

// Lets Qt take its own options out of the command line, as the GUI
// application does, on the offscreen platform (named last, so that it
// wins), which needs no display; then judges what is left, or prints
// --help-all, which lists Qt's options too.
CommandLineVerdict askQt(int argc, char **argv, int *exitStatus) {
    std::vector<char *> args(argv, argv + argc);
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    args.push_back(platformOption);
    args.push_back(offscreen);
    int count = int(args.size());
    args.push_back(nullptr);
    QGuiApplication app(count, args.data());
    setApplicationNames();
    StartupOptions options;
    return DecideCommandLine(QCoreApplication::arguments(), CommandLinePass::AfterQt, exitStatus,
                             &options);
}

// --rigctl [PORT]: serves rigctl clients until the program ends, tuning
// through the window's setNewFrequency. A port that cannot be had is shown
// in the window's port notice; the window tunes as before.
RigctlServer *startRigctl(TForm1 *form, quint16 port) {
    auto *server = new RigctlServer(form->bus(), form);
    ConnectRigctl(*server, *form);
    QString error;
    if (!server->listen(port, &error)) {
        delete server;
        const QString text = error + QStringLiteral("\nRemote tuning is off for this run "
                                                    "(another port: --rigctl PORT); the window "
                                                    "tunes as before.");
        std::fprintf(stderr, "plltuner: --rigctl: %s\n", qPrintable(text));
        ShowPortNotice(text);
        return nullptr;
    }
    return server;
}

} // namespace

std::unique_ptr<Program> StartProgram(const QStringList &arguments, int *exitStatus) {
    StartupOptions options;
    if (DecideCommandLine(arguments, CommandLinePass::AfterQt, exitStatus, &options) !=
        CommandLineVerdict::OpenWindow) {
        return nullptr;
    }
    // Port trouble reaches the window as well as standard error.
    InstallPortNotices();
    auto program = std::make_unique<Program>();
    program->bus = std::make_unique<Bus>();
    Bus &bus = *program->bus;
    program->busyCursor = std::make_unique<BusyCursor>(bus.taps());
    InstallStartupBus(bus, options);
    if (options.trace) {
        QString error;
        program->trace = StartBusTrace(bus.taps(), *options.trace, &error);
        if (!program->trace) {
            std::fprintf(stderr, "plltuner: --trace: %s\n", qPrintable(error));
            *exitStatus = 2;
            return nullptr;
        }
    }
    program->form = std::make_unique<TForm1>(bus);
    QStringList stateProblems;
    // --lang chooses for this run and the next ones, as the View menu does.
    UiLanguage language = options.language.value_or(UiLanguage::German);
    if (options.fresh) {
        RememberedState = TRememberedState{};
    } else {
        // Before the first tick, so that the window shows the state it was
        // left in from the start.
        const RememberedRead read = ReadRememberedState();
        RememberedState = read.state;
        language = options.language.value_or(UiLanguage(read.state.language));
        stateProblems = read.problems;
        ApplyWindowState(*program->form);
        program->stateKeeper = new StateKeeper(program->form.get(), read.maySave);
    }
    if (!SetUiLanguage(language)) {
        std::fputs("plltuner: the English texts cannot be loaded: the window stays German.\n",
                   stderr);
    }
    program->form->showMaximized();
    ShowStateProblems(program->form.get(), stateProblems);
    if (RememberedState.tuneAtStart) {
        TuneAtStart(*program->form);
    }
    if (options.monitor) {
        StartBusMonitor(bus.taps(), program->form.get(), program->form->Content,
                        program->form->watchedControls());
    }
    if (options.rigctlPort != 0) {
        // Clients read and tune the tuner state: the window's first refresh
        // tick fills it (IF, VCO, chip) before the first request can come.
        RunHandler([&] { program->form->Timer1Timer(); });
        program->rigctl = startRigctl(program->form.get(), options.rigctlPort);
    }
    *exitStatus = 0;
    return program;
}

int RunProgram(int argc, char **argv) {
    ProvideRuntimeDir();
    int exitStatus = 0;
    CommandLineVerdict verdict = readWithoutWindow(argc, argv, &exitStatus);
    if (verdict == CommandLineVerdict::AskQt) {
        verdict = askQt(argc, argv, &exitStatus);
    }
    if (verdict == CommandLineVerdict::Exit) {
        return exitStatus;
    }
    Application app(argc, argv);
    EndOnTerminationSignals();
    setApplicationNames();
    const std::unique_ptr<Program> program =
        StartProgram(QCoreApplication::arguments(), &exitStatus);
    return program ? QApplication::exec() : exitStatus;
}
