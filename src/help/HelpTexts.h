// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The texts of the help ("&contents") and about ("In&fo...") message
// sequences, one table row a box, in the order they are shown. UTF-8.

#include <array>

inline constexpr int ContentsBoxCount = 14;
inline constexpr int InfoBoxCount = 3;

extern const std::array<const char *, ContentsBoxCount> ContentsTexts;
extern const std::array<const char *, InfoBoxCount> InfoTexts;
