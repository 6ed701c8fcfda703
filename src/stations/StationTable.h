// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The station memory: 128 stations loaded from a channel list file. Records 1
// to 64 are the memory channels; 65 to 128 are filled by a long file but
// nothing else reads them. One program-wide object, touched only on the
// window's thread.

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int StationCount = 128;      // records 1 to 128
inline constexpr int MemoryChannelCount = 64; // records 1 to 64 are the memory buttons
inline constexpr int StationNameMaxChars = 40;

struct StationRecord {
    QString Name;                  // at most 40 characters; hint of its memory button
    std::int32_t FrequencyKHz = 0; // receiver frequency, without the IF
};

struct TStationTable {
    // Record n, numbered from 1 like the lines of the file that fills it.
    StationRecord &operator[](int n) { return Records.at(std::size_t(n - 1)); }
    const StationRecord &operator[](int n) const { return Records.at(std::size_t(n - 1)); }

    std::array<StationRecord, StationCount> Records{};
};

extern TStationTable StationTable;
