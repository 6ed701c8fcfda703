// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window as the user left it, remembered between runs: the tuning (the
// slider's VCO and the IF field), the chip, the clock rate, the option
// selectors and the boxes the user sets, "Tune at start", and the station
// memory (the table, the list file it was loaded from, the memory buttons'
// captions and hints). No widgets here: app/RememberedWindow copies the
// controls in and out, and starts the batched saves.
//
// It lives in the settings file (core/SettingsFile.h) in the groups
// "window" and "stations", tagged by window/version:
//
//     [window]
//     chip=2
//     ifKHz=10700
//     version=1
//     vcoKHz=1157
//     ...
//     [stations]
//     buttons\3\caption=702
//     buttons\3\hint=Station A
//     buttons\size=64
//     listEncoding=windows-1252
//     listFile=/home/me/radiosta.txt
//     records\1\kHz=153
//     records\1\name=Deutschlandfunk
//     records\size=12
//
// A value that does not read, or lies outside its control's range, is
// reported and takes its design value; a key that is missing takes it
// silently, and a key this version does not know is left alone. A state
// written by a later version is ignored and not saved over.
//
// Adding a value: a member of TRememberedState with its design value as
// its initializer, and one row in the table of its kind in
// RememberedState.cpp (key, member, range). No version change is needed:
// an older file lacks the key and an older program ignores it. Whatever
// owns the value reads and writes the member of RememberedState; the
// window's saves pick a change up within a second or two.

#include "core/SettingsFile.h"
#include "stations/StationTable.h"
#include "tuner/Tuning.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// What a memory button shows: its caption and its hint.
struct MemoryButtonFace {
    QString caption;
    QString hint;
    bool operator==(const MemoryButtonFace &) const = default;
};

struct TRememberedState {
    // The window
    std::int32_t vcoKHz = DesignVcoKHz;     // the slider ScrollBar1
    QString ifText = QStringLiteral("455"); // the IF field Edit4: empty or a whole number
    std::int32_t chip = 1;                  // ScrollBar10: 1 SAA1057, 2 LM7001
    std::int32_t clockRate = 0;             // 0 none, 1 to 3: "C1", "c2", "c3" checked
    std::int32_t saaRange = 1;              // ScrollBar6
    std::int32_t saaStep = 1;               // ScrollBar5
    std::int32_t saaChargePump = 1;         // ScrollBar4
    std::int32_t saaTestOutput = 1;         // ScrollBar7
    std::int32_t saaPhaseDetector = 2;      // ScrollBar8
    bool saaSb2 = true;                     // the boxes SB2, SLA and BRM
    bool saaSla = true;
    bool saaBrm = true;
    std::int32_t lmReference = 1;    // ScrollBar2
    std::int32_t lmBand = 1;         // ScrollBar3
    std::int32_t lmAmFm = 1;         // ScrollBar9
    bool tuneAtStart = false;        // the Stations menu's "Tune at start"
    std::int32_t scanDwellMs = 1000; // the Scan menu's dwell
    std::int32_t scanResume = 0;     // its "Resume after": off, 5 s, 10 s, when the carrier drops
    std::int32_t language = 0;       // "View > Language", --lang: 0 German as designed, 1 English

    // The station memory
    std::array<StationRecord, StationCount> records{};
    QString listFile; // TStationTable::ListFile
    ListEncoding listEncoding = ListEncoding::Utf8;
    // A button without a face here keeps the one it opens with.
    std::array<std::optional<MemoryButtonFace>, MemoryChannelCount> buttons{};

    bool operator==(const TRememberedState &) const = default;

    // The IF the state tunes with: the field's number, 455 when it is empty.
    std::int32_t ifKHz() const;
    SynthChip synthChip() const { return chip == 2 ? SynthChip::Lm7001 : SynthChip::Saa1057; }
};

// The one remembered state of the program: read at start, kept up to date by
// the window, saved from it.
extern TRememberedState RememberedState;

inline constexpr int RememberedStateVersion = 1;

// An int value of the state and the range of its control.
struct RememberedInt {
    const char *key;
    std::int32_t TRememberedState::*member;
    std::int32_t min;
    std::int32_t max;
};
// A yes-or-no value, "true" or "false" in the file.
struct RememberedBool {
    const char *key;
    bool TRememberedState::*member;
};
std::span<const RememberedInt> RememberedInts();
std::span<const RememberedBool> RememberedBools();

struct RememberedRead {
    TRememberedState state; // the design values where nothing usable is remembered
    bool found = false;     // the file holds a remembered state
    bool maySave = true;    // false for a later version's state or a file that cannot be read
    QStringList problems;   // what could not be used, one sentence each
};

// Reads the state from a settings file as read (SettingsFile::Read): a file
// that is ignored (problem()) gives the design state with that problem.
RememberedRead ReadRememberedState(const SettingsFile &settings);
// Sets the state's keys in the settings file, replacing those of an earlier
// save; the keys of other parts stay.
void WriteRememberedState(const TRememberedState &state, SettingsFile &settings);

// The same on the user's settings file (SettingsPath()).
RememberedRead ReadRememberedState();
// Reads the file afresh, sets the state's keys and saves it, under the
// settings file's lock (SettingsFile::Change). Returns why nothing was
// saved, or an empty text; the file then stays as it was.
[[nodiscard]] QString SaveRememberedState(const TRememberedState &state);

// The same for a window that may share the file with another: only what
// changed from `before` (the state this window last read or saved) to
// `after` is written over the state the file holds now, value by value and
// record by record, so that what another window saved meanwhile stays.
// A file that holds no usable state gets the whole of `after`.
[[nodiscard]] QString SaveRememberedChanges(const TRememberedState &before,
                                            const TRememberedState &after);

// The state the file holds (`there`) with what changed from before to
// after put over it.
TRememberedState MergeRememberedChanges(const TRememberedState &there,
                                        const TRememberedState &before,
                                        const TRememberedState &after);
