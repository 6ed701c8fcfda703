// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The broadcast band names shown above the LED display and the step of the
// "+9"/"-9" buttons, both chosen by the receiver frequency. Plain C++.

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
    {   99, "AM - Mittelwelle",              9},
    { 2299, "120-m-Band 2300-2495 KHz",      5},
    { 2494, "Zwischenbereich 2495-3200 Khz", 0},
    { 3199, "90-m-Tropenband 3200-3400 Khz", 0},
    { 3399, "Zwischenbereich 3400-3900",     0},
    { 3899, "75-m-Tropenband 3900-4000",     0},
    { 3999, "Zwischenbereich 4000-4750",     0},
    { 4749, "60-m-Tropenband 4750-5060",     0},
    { 5059, "Zwischenbereich 5060-5900",     0},
    { 5899, "49-m-Band 5900-6200",           0},
    { 6199, "Zwischenbereich 6200-7100",     0},
    { 7099, "41-m-Band 7100-7350",           0},
    { 7354, "Zwischenbereich 7355-9400",     0},
    { 9399, "31-m-Band 9400-9900",           0},
    { 9899, "Zwischenbereich 9900-11600",    0},
    {11599, "25-m-Band 11600-12100",         0},
    {12099, "Zwischenbereich 12100-13570",   0},
    {13569, "22-m-Band 13570-13870",         0},
    {13869, "Zwischenbereich 13870-15100",   0},
    {15099, "19-m-Band 15100-15800",         0},
    {15799, "Zwischenbereich 15800-17480",   0},
    {17479, "16-m-Band 17480-17900",         0},
    {17899, "Zwischenbereich 17900-21450",   0},
    {21449, "13-m-Band 21450-21850",         0},
    {25669, "11-m-Band 25670-26100",         0},
    {26099, "Zwischenbereich 26100-30000",   0},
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
