// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The system asks the program to end (SIGTERM, SIGINT, SIGHUP; a console's
// Ctrl+C or close on Windows): it ends as "OFF" ends it, once the event loop
// runs again. The frame in flight then finishes and the port is closed with
// its lines kept and its lock released (Program's end), instead of the
// process dying in the middle of a word with CLB and DLEN high.

// Installs the handlers. Call once, with the application object in place.
void EndOnTerminationSignals();
