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

    // An empty memory: no name and 0 kHz, as at the program's start.
    bool empty() const { return Name.isEmpty() && FrequencyKHz == 0; }
    bool operator==(const StationRecord &) const = default;
};

// The encoding of a list file: lists made on Windows are Windows-1252,
// lists made on Linux usually UTF-8 (ChannelListFile.h).
enum class ListEncoding { Utf8, Windows1252 };

struct TStationTable {
    // Record n, numbered from 1 like the lines of the file that fills it.
    StationRecord &operator[](int n) { return Records.at(std::size_t(n - 1)); }
    const StationRecord &operator[](int n) const { return Records.at(std::size_t(n - 1)); }

    // The number of the last record that is not empty; 0 when all are.
    int lastUsed() const;

    std::array<StationRecord, StationCount> Records{};
    // The list file the table was loaded from whole, which "Save station
    // list" writes back, in the encoding it was read in. Empty when the
    // table comes from no file (none loaded, a load that failed half-way,
    // an import): a save then asks for a name.
    QString ListFile;
    ListEncoding ListFileEncoding = ListEncoding::Utf8;
};

extern TStationTable StationTable;
