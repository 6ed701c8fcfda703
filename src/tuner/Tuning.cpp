// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/Tuning.h"

#include "bus/BusFrame.h"
#include "chips/WordFrames.h"
#include "core/Checked.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

#include <algorithm>
#include <limits>

namespace {

const VcoField &VcoFieldOf(SynthChip chip) {
    return chip == SynthChip::Saa1057 ? SaaVcoField : LmVcoField;
}

} // namespace

std::uint64_t SendTuningFrame(const std::function<void()> &senders) {
    BusFrame frame = BuildFrame(senders);
    frame.tuning = true;
    frame.what = QStringLiteral("VCO %1 kHz").arg(TunerState.VcoKHz);
    return SendFrame(std::move(frame));
}

std::uint64_t Transmit(TuningSend send) {
    return SendTuningFrame([send] {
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
    });
}

std::int32_t VcoForReceiver(std::int32_t receiverKHz) {
    return CheckedAdd(receiverKHz, TunerState.IfKHz);
}

ReceiverRange ReceiverRangeForIf(std::int32_t ifKHz, SynthChip chip) {
    // In 64 bits: an IF typed into Edit4 may lie anywhere in the 32-bit range.
    const VcoField &field = VcoFieldOf(chip);
    const std::int64_t vcoFirst = std::max(VcoSliderMinKHz, field.min);
    const std::int64_t vcoLast = std::min(VcoSliderMaxKHz, field.max);
    const std::int64_t first = std::max<std::int64_t>(0, vcoFirst - ifKHz);
    const std::int64_t last =
        std::min<std::int64_t>(std::numeric_limits<std::int32_t>::max(), vcoLast - ifKHz);
    if (first > last) {
        return {};
    }
    return {std::int32_t(first), std::int32_t(last)};
}

SynthChip SelectedChip() {
    return TunerState.LmSelected != 0 ? SynthChip::Lm7001 : SynthChip::Saa1057;
}

void RequireVcoFits(SynthChip chip, std::int32_t vcoKHz) {
    const VcoField &field = VcoFieldOf(chip);
    if (field.holds(vcoKHz)) {
        return;
    }
    throw HandlerError(QStringLiteral("VCO %1 kHz does not fit the %2's divider (%3 to %4 kHz)")
                           .arg(vcoKHz)
                           .arg(QLatin1String(ChipName(chip)))
                           .arg(field.min)
                           .arg(field.max));
}

void RequireVcoFitsSelectedChip(std::int32_t vcoKHz) {
    RequireVcoFits(SelectedChip(), vcoKHz);
}
