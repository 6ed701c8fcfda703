// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window's language: German as designed, or English. The design's texts
// are the source texts; English comes from the catalogue built into the
// program (i18n/plltuner_en.ts, as resource :/i18n/plltuner_en.qm). A change
// reaches every window through Qt's LanguageChange event. Files the program
// writes or reads, and the listing that is stored as a file, keep their
// texts in either language.

#include <QString>

#include <cstdint>
#include <optional>

enum class UiLanguage : std::int32_t { German = 0, English = 1 };

// "de" or "en", as --lang takes it; nothing for any other text.
std::optional<UiLanguage> ParseUiLanguage(const QString &code);

// Installs the English catalogue or removes it. False when the catalogue
// cannot be loaded: the window then stays German.
bool SetUiLanguage(UiLanguage language);
UiLanguage CurrentUiLanguage();
