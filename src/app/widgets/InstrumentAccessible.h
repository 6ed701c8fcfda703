// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What assistive technology learns of the instrument widgets, which Qt
// would otherwise know only as blank areas: the display is text that reads
// its frequency, the meter a progress bar with its position, the clock text
// that tells its time, a screw panel a pane, a lamp an indicator.

// Installs the interfaces once for the application; later calls do nothing.
void InstallInstrumentAccessibility();
