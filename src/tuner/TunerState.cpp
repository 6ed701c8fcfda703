// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/TunerState.h"

TTunerState TunerState;
