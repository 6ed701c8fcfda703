// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Program start: bus choice, the main window, the event loop; the command
// line is judged in app/CommandLine.h.

#include "app/BusyCursor.h"
#include "app/Language.h"
#include "bus/CarrierLine.h"
#include "bus/Wiring.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Bus;
class VcdTrace;
class RigctlServer;
class StateKeeper;
class TForm1;

// What the command line asks for.
struct StartupOptions {
    QString port;                       // --port: device instead of the one "com1" names
    bool simulate = false;              // --simulate: a simulated bus on the real clock
    bool monitor = false;               // --monitor: the bus monitor beside the window
    std::optional<QString> trace;       // --trace: the VCD file
    quint16 rigctlPort = 0;             // --rigctl: the TCP port to serve, 0 for none
    std::optional<Wiring> wiring;       // --wiring: for every port of this run
    std::optional<CarrierLine> carrier; // --carrier: likewise
    bool fresh = false; // --fresh: the design state, nothing remembered read or saved
    std::optional<UiLanguage> language; // --lang: de or en, remembered
};

// Puts the port for this run on the bus: the options' port, else the one
// remembered from the Port menu, else com1; with the options' wiring, else
// the one remembered for that port. The window's start opens it.
void InstallStartupBus(Bus &bus, const StartupOptions &options);

// Serves the server's clients through the window's tuning path, as the
// program does: a request queues its frame on the window's bus, and the
// clients that asked are answered once the frame player reports that
// frame's end (or the end of the newer tuning that took its place).
void ConnectRigctl(RigctlServer &server, TForm1 &form);

// The program while its window is open.
struct Program {
    Program();
    // The frame in flight finishes (within its nominal length and a second),
    // the queued ones are dropped, what the chip holds is remembered, and
    // the port is closed on the bus's own thread with its lines kept as
    // they are and its lock released.
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The one bus of the run: every part that sends or watches is handed it.
    std::unique_ptr<Bus> bus;
    std::unique_ptr<BusyCursor> busyCursor; // joins the bus before the window first sends
    std::unique_ptr<VcdTrace> trace;        // --trace
    std::unique_ptr<TForm1> form;
    // Owned by the form; null without --rigctl or when its port could not
    // be had, which the window's port notice then says.
    RigctlServer *rigctl = nullptr;
    // Saves the window's state while it runs and at the end; owned by the
    // form, null with --fresh.
    StateKeeper *stateKeeper = nullptr;
};

// Reads the command line, from which the GUI application has taken its own
// options, and opens the window with what it asks for. Null when the
// command line is refused, after saying why on standard error, with the
// exit status in exitStatus.
std::unique_ptr<Program> StartProgram(const QStringList &arguments, int *exitStatus);

int RunProgram(int argc, char **argv);
