#include "tuner/Tuning.h"

#include "chips/WordFrames.h"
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

SynthChip SelectedChip() {
    return TunerState.LmSelected != 0 ? SynthChip::Lm7001 : SynthChip::Saa1057;
}

void RequireVcoFits(SynthChip chip, std::int32_t vcoKHz) {
    // The LM7001 frame takes VcoKHz's low ten bits and drops the rest; only
    // word A can turn into another word.
    if (chip != SynthChip::Saa1057 || SaaVcoField.holds(vcoKHz)) {
        return;
    }
    throw HandlerError(QStringLiteral("VCO %1 kHz does not fit the %2's divider (%3 to %4 kHz)")
                           .arg(vcoKHz)
                           .arg(QLatin1String(ChipName(chip)))
                           .arg(SaaVcoField.min)
                           .arg(SaaVcoField.max));
}

void RequireVcoFitsSelectedChip(std::int32_t vcoKHz) {
    RequireVcoFits(SelectedChip(), vcoKHz);
}
