// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Checked.h"

#include <limits>

// Does 32-bit integer arithmetic and text parsing that report failure instead of wrapping.
// CheckedAdd, CheckedSub and StrToInt throw HandlerError, which keeps the QString beside the
// std::string copy that what() returns. TryStrToInt does the parsing for StrToInt and signals bad
// text by returning false.
HandlerError::HandlerError(const QString &text)
    : std::runtime_error(text.toStdString()), m_text(text) {}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_add_overflow(a, b, &result)) {
        throw HandlerError(QStringLiteral("Integer overflow"));
    }
    return result;
}

std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t result;
    if (__builtin_sub_overflow(a, b, &result)) {
        throw HandlerError(QStringLiteral("Integer overflow"));
    }
    return result;
}

bool TryStrToInt(const QString &text, std::int32_t &value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' ')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Empty text, spaces alone or a bare sign end here; trailing spaces fail in the digit loop.
    if (i == n) {
        return false;
    }
    // The magnitude in 64 bits, allowed one past INT32_MAX so that
    // -2147483648 fits once the sign is applied.
    std::int64_t acc = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
        acc = acc * 10 + (c.unicode() - '0');
        // Checked after each digit, so even a very long number cannot overflow the 64-bit
        // accumulator.
        if (acc > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) {
            return false;
        }
    }
    if (negative) {
        acc = -acc;
    }
    // Unsigned 2147483648 passes the loop's limit and is rejected here, while -2147483648 fits.
    // The caller's value is written only on success.
    if (acc > std::numeric_limits<std::int32_t>::max() ||
        acc < std::numeric_limits<std::int32_t>::min()) {
        return false;
    }
    value = static_cast<std::int32_t>(acc);
    return true;
}

std::int32_t StrToInt(const QString &text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        throw HandlerError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    return value;
}
