// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the adapter check asks of the target's system, one file per platform
// that CMake chooses (AdapterCheckPosix.cpp, AdapterCheckWindows.cpp).

#include <QString>

// Whether a port's open failed because the node is no terminal: the open
// asks the device for its line settings first, which a plain file or any
// other node refuses.
bool IsNoTerminalError(const QString &openError);
