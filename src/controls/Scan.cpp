// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/Scan.h"

#include "tuner/BandTable.h"

#include <QString>

#include <algorithm>

// Works out a scan's steps from its arguments and the band table, keeping no state between calls.
// ScanBand gives the limits that NextScanStop wraps within, while NextScanMemory walks channel
// numbers in a ring. The resume settings turn into a delay or a text key, and the key lookup goes
// through ScanResumeKey, so both directions share one spelling.
int ScanResumeMs(ScanResume resume) {
    switch (resume) {
    case ScanResume::After5s:
        return 5000;
    case ScanResume::After10s:
        return 10000;
    case ScanResume::Off:
    case ScanResume::WhenCarrierDrops:
        break;
    }
    return 0;
}

const char *ScanResumeKey(ScanResume resume) {
    switch (resume) {
    case ScanResume::Off:
        return "off";
    case ScanResume::After5s:
        return "5s";
    case ScanResume::After10s:
        return "10s";
    case ScanResume::WhenCarrierDrops:
        return "carrier-drops";
    }
    return "off";
}

std::optional<ScanResume> ScanResumeFromKey(const QString &key) {
    for (const ScanResume resume : {ScanResume::Off, ScanResume::After5s, ScanResume::After10s,
                                    ScanResume::WhenCarrierDrops}) {
        if (key == QLatin1String(ScanResumeKey(resume))) {
            return resume;
        }
    }
    return std::nullopt;
}

std::optional<int> NextScanMemory(int after, int channels,
                                  const std::function<bool(int)> &usable) {
    for (int i = 1; i <= channels; ++i) {
        // With after 3 of 5 channels this tries 4, 5, 1, 2, 3, so the starting channel comes last.
        // With no channels the loop never runs, which keeps the modulo from dividing by zero.
        const int channel = (std::clamp(after, 0, channels) + i - 1) % channels + 1;
        if (usable(channel)) {
            return channel;
        }
    }
    return std::nullopt;
}

ReceiverRange ScanBand(std::int32_t receiverKHz, const ReceiverRange &reach) {
    std::int64_t first = reach.firstKHz;
    std::int64_t last = BandTable.front().aboveKHz;
    for (std::size_t i = 0; i < BandTable.size(); ++i) {
        // The last row that matches wins, so rows must ascend; a frequency equal to a threshold
        // still belongs to the band below.
        if (receiverKHz > BandTable[i].aboveKHz) {
            first = std::int64_t(BandTable[i].aboveKHz) + 1;
            last = i + 1 < BandTable.size() ? BandTable[i + 1].aboveKHz : reach.lastKHz;
        }
    }
    first = std::max<std::int64_t>(first, reach.firstKHz);
    last = std::min<std::int64_t>(last, reach.lastKHz);
    if (first > last) {
        return {};
    }
    return {std::int32_t(first), std::int32_t(last)};
}

std::int32_t NextScanStop(std::int32_t receiverKHz, std::int32_t stepKHz, int direction,
                          const ReceiverRange &band) {
    if (band.empty()) {
        return receiverKHz;
    }
    // Summed in 64 bits so the range checks see the true value. Overshoot is not carried over: in
    // a band 100 to 200, 195 plus 10 lands on 100.
    const std::int64_t next = std::int64_t(receiverKHz) + std::int64_t(stepKHz) * direction;
    if (next > band.lastKHz) {
        return band.firstKHz;
    }
    if (next < band.firstKHz) {
        return band.lastKHz;
    }
    return std::int32_t(next);
}
