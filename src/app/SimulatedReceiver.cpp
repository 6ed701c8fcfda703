// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SimulatedReceiver.h"

#include "chips/ChipLatches.h"
#include "stations/StationTable.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

bool SimulatedReceiverHears(const ChipLatches &latches) {
    const std::optional<std::int32_t> vco = latches.vcoKHz(SelectedChip());
    if (!vco) {
        return false;
    }
    // Widened to 64 bits first, so the subtraction cannot wrap at the 32-bit limit. The match
    // below is exact: a VCO of 110701 with an IF of 10700 misses a station at 100000.
    const std::int64_t receiverKHz = std::int64_t(*vco) - TunerState.IfKHz;
    for (const StationRecord &station : StationTable.Records) {
        if (!station.empty() && station.FrequencyKHz == receiverKHz) {
            return true;
        }
    }
    return false;
}
