#pragma once
// Program start: command line, bus choice, the main window, the event loop.
int RunProgram(int argc, char **argv);
