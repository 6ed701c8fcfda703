#pragma once
// Program start: command line, bus choice, the main window, the event loop.

#include <QString>

// What the command line asks for.
struct StartupOptions {
    QString port;          // --port: device instead of the one "com1" names
    bool simulate = false; // --simulate: a simulated bus on the real clock
};

// Puts the bus the options name behind OPENCOM/OUTPORT/DELAY: the serial
// driver on the real clock (com1, or --port), or the simulated bus.
void InstallStartupBus(const StartupOptions &options);

// The system's serial ports, one a line, with description, USB vid:pid and
// the stable /dev/serial/by-id/... link where one points at the port.
QString SerialPortListing();

int RunProgram(int argc, char **argv);
