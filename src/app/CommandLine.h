// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The command line: the options, what they may be given together, the
// options that run and exit without a window (--help, --list-ports,
// --check-adapter, --import, --export), and the exit status of each.
//
// Exit status 2 is a usage error (an unknown option, a missing value, a
// stray word, options that exclude each other); 0 and 1 belong to what an
// option that exits found (1: an import skipped entries, the adapter check
// found a dead line).

#include "app/Startup.h"

#include <QStringList>

enum class CommandLinePass {
    // No window system has seen the command line yet: an option we do not
    // know may be one of Qt's (-platform, -style), and --help-all lists
    // Qt's options; both are left to the next pass.
    BeforeQt,
    // Qt has taken its own options out: whatever is left is ours, or wrong.
    AfterQt,
};

enum class CommandLineVerdict {
    Exit,       // refused or done; the exit status says which
    AskQt,      // only after BeforeQt: let Qt take its options, then ask again
    OpenWindow, // the options say how
};

// Judges the command line (arguments as QCoreApplication gives them, the
// program's name first) and runs an option that prints or converts and
// exits. A refusal is said on standard error. Sets *exitStatus for Exit and
// *options for OpenWindow.
CommandLineVerdict DecideCommandLine(const QStringList &arguments, CommandLinePass pass,
                                     int *exitStatus, StartupOptions *options);
