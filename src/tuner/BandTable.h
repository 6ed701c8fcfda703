// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The broadcast band names shown above the LED display and the step of the
// "+9"/"-9" buttons, both chosen by the receiver frequency. The names are
// the design's German, marked for the window's English catalogue in the
// context "BandTable"; the window translates them as it shows them.

#include <QtGlobal>

#include <array>
#include <cstdint>

struct BandRow {
    int aboveKHz;        // the row applies to receiver frequencies strictly above this
    const char *caption; // Label9's text (UTF-8)
    int stepKHz;         // StepKHz from this row on; 0 where the row sets none
};

// Ascending thresholds. The odd ones are deliberate: row 13 starts above 7354,
// and nothing follows the 13 m band before 25669.
// clang-format off
inline constexpr std::array<BandRow, 26> BandTable{{
    {   99, QT_TRANSLATE_NOOP("BandTable", "AM - Mittelwelle"),              9},
    { 2299, QT_TRANSLATE_NOOP("BandTable", "120-m-Band 2300-2495 KHz"),      5},
    { 2494, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 2495-3200 Khz"), 0},
    { 3199, QT_TRANSLATE_NOOP("BandTable", "90-m-Tropenband 3200-3400 Khz"), 0},
    { 3399, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 3400-3900"),     0},
    { 3899, QT_TRANSLATE_NOOP("BandTable", "75-m-Tropenband 3900-4000"),     0},
    { 3999, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 4000-4750"),     0},
    { 4749, QT_TRANSLATE_NOOP("BandTable", "60-m-Tropenband 4750-5060"),     0},
    { 5059, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 5060-5900"),     0},
    { 5899, QT_TRANSLATE_NOOP("BandTable", "49-m-Band 5900-6200"),           0},
    { 6199, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 6200-7100"),     0},
    { 7099, QT_TRANSLATE_NOOP("BandTable", "41-m-Band 7100-7350"),           0},
    { 7354, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 7355-9400"),     0},
    { 9399, QT_TRANSLATE_NOOP("BandTable", "31-m-Band 9400-9900"),           0},
    { 9899, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 9900-11600"),    0},
    {11599, QT_TRANSLATE_NOOP("BandTable", "25-m-Band 11600-12100"),         0},
    {12099, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 12100-13570"),   0},
    {13569, QT_TRANSLATE_NOOP("BandTable", "22-m-Band 13570-13870"),         0},
    {13869, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 13870-15100"),   0},
    {15099, QT_TRANSLATE_NOOP("BandTable", "19-m-Band 15100-15800"),         0},
    {15799, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 15800-17480"),   0},
    {17479, QT_TRANSLATE_NOOP("BandTable", "16-m-Band 17480-17900"),         0},
    {17899, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 17900-21450"),   0},
    {21449, QT_TRANSLATE_NOOP("BandTable", "13-m-Band 21450-21850"),         0},
    {25669, QT_TRANSLATE_NOOP("BandTable", "11-m-Band 25670-26100"),         0},
    {26099, QT_TRANSLATE_NOOP("BandTable", "Zwischenbereich 26100-30000"),   0},
}};
// clang-format on

// In the SAA1057's FM range "+9"/"-9" step this much, whatever the band.
inline constexpr std::int32_t FmStepKHz = 50;

// What the band rule makes of one receiver frequency.
struct BandChoice {
    const char *caption = nullptr; // nullptr: Label9 keeps its caption
    std::int32_t stepKHz = 0;      // 0: StepKHz keeps its value
};

// The last row whose threshold the frequency exceeds gives the caption; the
// last such row that names a step gives the step. At 99 kHz or less both stay.
BandChoice BandFor(double receiverKHz);
