// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for StrToInt and TryStrToInt. The input bytes are read
// as UTF-16 (so any character reaches the parser, lone surrogates included)
// and, when the first byte is odd, as Latin-1 (so short digit strings are
// found quickly). Each result is checked against a plain reference reading.

#include "core/Checked.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Blanks, optional sign, digits, nothing else; value by exact decimal
// comparison so that no overflow can hide in the reference itself.
bool referenceParse(const QString &text, std::int32_t &value) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    std::string digits;
    bool sawDigit = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        sawDigit = true;
        if (!(digits.empty() && c == u'0')) {
            digits.push_back(char(c));
        }
    }
    if (!sawDigit) {
        return false;
    }
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
        return false;
    }
    const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
    value = std::int32_t(negative ? -magnitude : magnitude);
    return true;
}

bool hasLoneSurrogate(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

void check(const QString &text) {
    std::int32_t expected = 0;
    const bool expectedOk = referenceParse(text, expected);

    std::int32_t value = 0x5A5A5A5A;
    const bool ok = TryStrToInt(text, value);
    if (ok != expectedOk || (ok && value != expected)) {
        std::abort();
    }
    if (!ok && value != 0x5A5A5A5A) {
        std::abort(); // a failed reading leaves the target alone
    }

    try {
        const std::int32_t thrown = StrToInt(text);
        if (!ok || thrown != expected) {
            std::abort();
        }
    } catch (const HandlerError &error) {
        if (ok) {
            std::abort();
        }
        // The error box quotes the text as typed. A lone surrogate cannot
        // pass through the UTF-8 of std::exception, so only then may it differ.
        const QString want = QLatin1Char('\'') + text + QLatin1String("' is not a valid integer value");
        if (!hasLoneSurrogate(text) && error.text() != want) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        check(QString());
        return 0;
    }
    if (data[0] & 1) {
        check(QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    } else {
        // Copied, not cast: the fuzzer's buffer need not be aligned for char16_t.
        std::u16string units((size - 1) / 2, u'\0');
        std::memcpy(units.data(), data + 1, units.size() * sizeof(char16_t));
        check(QString::fromUtf16(units.data(), qsizetype(units.size())));
    }
    return 0;
}
