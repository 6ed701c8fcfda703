// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The scan's plan, without the window: which memories it visits, where a
// band begins and ends, where the next stop of a scan up or down lies, and
// the settings it keeps. The window's Scanner (app/Scanner) tunes each stop
// as a memory or step button would, dwells, and reads the carrier line.

#include "tuner/Tuning.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

enum class ScanMode : std::uint8_t { Memories, Up, Down };

// When a scan that stopped on a station goes on: never (it has ended), after
// a while, or once the carrier line no longer says "carrier".
enum class ScanResume : std::uint8_t { Off, After5s, After10s, WhenCarrierDrops };

// How long each stop is listened to.
inline constexpr int DefaultDwellMs = 1000;
inline constexpr int MinDwellMs = 200;
inline constexpr int MaxDwellMs = 10000;
inline constexpr std::array<int, 6> DwellChoicesMs{200, 500, 1000, 2000, 5000, 10000};

// Milliseconds before a scan resumes; 0 for Off and WhenCarrierDrops.
int ScanResumeMs(ScanResume resume);

// "off", "5s", "10s", "carrier-drops": the text form the settings keep.
const char *ScanResumeKey(ScanResume resume);
std::optional<ScanResume> ScanResumeFromKey(const QString &key);

// The next of the channels 1 to `channels` after `after` (0: from the first)
// that `usable` takes, going round past the last; none when it takes none.
std::optional<int> NextScanMemory(int after, int channels,
                                  const std::function<bool(int channel)> &usable);

// The receiver frequencies of the band in which receiverKHz lies, as the
// band table names the bands (a row's band runs from above its threshold to
// the next row's), within `reach`, the frequencies the chip can be tuned to.
// Below the first band, from the bottom of reach up to 99 kHz.
ReceiverRange ScanBand(std::int32_t receiverKHz, const ReceiverRange &reach);

// The stop after receiverKHz, stepKHz up (direction +1) or down (-1); past
// the band's end the scan goes round to its other end.
std::int32_t NextScanStop(std::int32_t receiverKHz, std::int32_t stepKHz, int direction,
                          const ReceiverRange &band);
