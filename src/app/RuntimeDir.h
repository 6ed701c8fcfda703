// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The user's runtime folder (XDG_RUNTIME_DIR), which Qt's platform plugins
// ask for. Where the session has none (a root shell, su, a service, a
// container), Qt makes one of its own and says so on standard error at
// every start; the program provides one before Qt starts instead. One file
// per platform that CMake chooses (RuntimeDirPosix.cpp,
// RuntimeDirWindows.cpp).

// Sets XDG_RUNTIME_DIR to a private folder of this user (mode 0700) when
// it is not set. Call before the first Qt object.
void ProvideRuntimeDir();
