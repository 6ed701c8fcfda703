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

// Any value other than Saa1057 falls through to the LM7001's field, so a further chip would need a
// case of its own here.
const VcoField &VcoFieldOf(SynthChip chip) {
    return chip == SynthChip::Saa1057 ? SaaVcoField : LmVcoField;
}

} // namespace

BusFrame BuildTuningFrame(const std::function<void()> &senders) {
    // BuildFrame runs the senders first, and the text below then reads VcoKHz; TuneVco therefore
    // stores the new VCO before it transmits.
    BusFrame frame = BuildFrame(senders);
    frame.tuning = true;
    frame.what = QStringLiteral("VCO %1 kHz").arg(TunerState.VcoKHz);
    return frame;
}

BusFrame TuningFrame(TuningSend send) {
    return BuildTuningFrame([send] {
        switch (send) {
        case TuningSend::Tuning:
            SendTuning();
            return;
        case TuningSend::TuningTwice:
            // Both rounds go out inside one BusFrame, so a resend after a failure repeats the
            // pair.
            SendTuning();
            SendTuning();
            return;
        case TuningSend::LmFrame:
            SendTuning();
            return;
        }
    });
}

std::int32_t VcoForReceiver(std::int32_t receiverKHz) {
    return CheckedAdd(receiverKHz, TunerState.IfKHz);
}

namespace {

// The receiver frequencies of the VCOs vcoFirst to vcoLast, none below 0 kHz.
// In 64 bits: an IF typed into Edit4 may lie anywhere in the 32-bit range.
ReceiverRange receiversOf(std::int64_t vcoFirst, std::int64_t vcoLast, std::int32_t ifKHz) {
    // For the LM7001's 0 to 1023 kHz at IF 455, first is max(0, -455) = 0 and last is 1023 - 455 =
    // 568. At IF 2000 last becomes -977, below first, and the range is empty.
    const std::int64_t first = std::max<std::int64_t>(0, vcoFirst - ifKHz);
    const std::int64_t last =
        std::min<std::int64_t>(std::numeric_limits<std::int32_t>::max(), vcoLast - ifKHz);
    if (first > last) {
        return {};
    }
    // Both casts keep the value: first is at least 0, last at most the 32-bit maximum, and first
    // is not above last.
    return {std::int32_t(first), std::int32_t(last)};
}

} // namespace

ReceiverRange ReceiverRangeForIf(std::int32_t ifKHz, SynthChip chip) {
    const VcoField &field = VcoFieldOf(chip);
    // The overlap of slider and divider: for the LM7001 the upper end is min(30455, 1023) = 1023.
    return receiversOf(std::max(VcoSliderMinKHz, field.min), std::min(VcoSliderMaxKHz, field.max),
                       ifKHz);
}

SynthChip SelectedChip() {
    // Tests the same flag as SendTuning, so with both flags set the answer is the LM7001; SendGo
    // lets FrameParams decide that case.
    return TunerState.LmSelected != 0 ? SynthChip::Lm7001 : SynthChip::Saa1057;
}

QString VcoMisfit(SynthChip chip, std::int32_t vcoKHz, std::int32_t ifKHz) {
    const VcoField &field = VcoFieldOf(chip);
    // The IF plays no part in the decision, it only words the message.
    if (field.holds(vcoKHz)) {
        return {};
    }
    // What the divider means for the user, who thinks in receiver
    // frequencies: the keypad and the memory buttons take those.
    const ReceiverRange receivers = receiversOf(field.min, field.max, ifKHz);
    const QString meaning = receivers.empty()
                                ? QStringLiteral("no receiver frequency at IF %1").arg(ifKHz)
                                : QStringLiteral("receiver %1 to %2 kHz at IF %3")
                                      .arg(receivers.firstKHz)
                                      .arg(receivers.lastKHz)
                                      .arg(ifKHz);
    return QStringLiteral("VCO %1 kHz does not fit the %2's divider (%3 to %4 kHz: %5)")
        .arg(vcoKHz)
        .arg(QLatin1String(ChipName(chip)))
        .arg(field.min)
        .arg(field.max)
        .arg(meaning);
}

void RequireVcoFits(SynthChip chip, std::int32_t vcoKHz) {
    if (const QString misfit = VcoMisfit(chip, vcoKHz, TunerState.IfKHz); !misfit.isEmpty()) {
        throw HandlerError(misfit);
    }
}

void RequireVcoFitsSelectedChip(std::int32_t vcoKHz) {
    RequireVcoFits(SelectedChip(), vcoKHz);
}
