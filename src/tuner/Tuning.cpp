// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/Tuning.h"

#include "core/Checked.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

#include <algorithm>
#include <limits>

void Transmit(TuningSend send) {
    switch (send) {
    case TuningSend::Tuning:
        SendTuning();
        return;
    case TuningSend::TuningTwice:
        SendTuning();
        SendTuning();
        return;
    case TuningSend::LmFrame:
        SendLmFrame();
        return;
    }
}

std::int32_t VcoForReceiver(std::int32_t receiverKHz) {
    return CheckedAdd(receiverKHz, TunerState.IfKHz);
}

ReceiverRange ReceiverRangeForIf(std::int32_t ifKHz) {
    // In 64 bits: an IF typed into Edit4 may lie anywhere in the 32-bit range.
    const std::int64_t first = std::max<std::int64_t>(0, std::int64_t(VcoSliderMinKHz) - ifKHz);
    const std::int64_t last = std::min<std::int64_t>(std::numeric_limits<std::int32_t>::max(),
                                                     std::int64_t(VcoSliderMaxKHz) - ifKHz);
    if (first > last) {
        return {};
    }
    return {std::int32_t(first), std::int32_t(last)};
}
