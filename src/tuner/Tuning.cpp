// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/Tuning.h"

#include "core/Checked.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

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
