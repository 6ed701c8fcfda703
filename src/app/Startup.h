#pragma once
// Program start: command line, bus choice, the main window, the event loop.

#include <QString>

// What the command line asks for.
struct StartupOptions {
    QString port;          // --port: device instead of the one "com1" names
    bool simulate = false; // --simulate: a simulated bus on the real clock
};

// Puts the bus for this run behind OPENCOM/OUTPORT/DELAY: the options'
// port, else the one remembered from the Port menu, else com1.
void InstallStartupBus(const StartupOptions &options);

int RunProgram(int argc, char **argv);
