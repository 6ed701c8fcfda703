// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Errors raised inside event handlers, and the checked operations that raise
// them. A HandlerError ends the handler at the failing step; it is caught
// where the handler was entered (HandlerEntry.h) and its text shown in the
// standard error box.

#include <QString>
#include <cstdint>
#include <stdexcept>

class HandlerError : public std::runtime_error {
  public:
    explicit HandlerError(const QString &text);
    // The whole text, also past a NUL that what() would stop at.
    QString text() const { return m_text; }

  private:
    QString m_text;
};

// 32-bit signed sum and difference; raise "Integer overflow" when the
// result leaves the range.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);
std::int32_t CheckedSub(std::int32_t a, std::int32_t b);

// Reads a whole number: optional leading blanks, an optional sign, then one
// or more decimal digits and nothing else, within the 32-bit signed range.
// Anything else raises "'<text>' is not a valid integer value".
std::int32_t StrToInt(const QString &text);

// The same rule without raising: false when the text is not such a number.
bool TryStrToInt(const QString &text, std::int32_t &value);
