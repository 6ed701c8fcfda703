// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The receiver behind the simulated bus (--simulate), so that the scan and
// the carrier line can be tried without hardware: it hears a station while
// its tuning, the VCO that the selected chip latched from the bus less the
// window's IF, is one of the station list's frequencies.

struct ChipLatches;

bool SimulatedReceiverHears(const ChipLatches &latches);
