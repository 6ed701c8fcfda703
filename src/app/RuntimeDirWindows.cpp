// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RuntimeDir.h"

// Windows has no runtime folder to provide: Qt asks for none there.
void ProvideRuntimeDir() {}
