/*
 * Reads numbers out of user text. LeadingNumber gathers a sign, digits, one point and an exponent
 * into a plain ASCII string, skipping blanks anywhere, then converts it with std::from_chars
 * through ParseDecimal. &H and &O numbers are instead summed digit by digit. IsNumericText checks
 * that a whole text is a number under the default locale's separators, and PlainDecimal is a
 * digits-only fast path.
 */
#include "foundation/NumberText.h"

#include "foundation/StringUtils.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

int DigitValue(QChar c, int base) {
    int v = -1;
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') v = u - '0';
    else if (u >= 'a' && u <= 'f') v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F') v = u - 'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

double ParseDecimal(const std::string& s) {
    if (s.empty()) return 0.0;
    double value = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // An out-of-range result is resolved by hand: a '-' after the exponent marker means underflow,
    // so "1e-999" gives 0.0 and "-1e999" gives minus infinity.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the sign decides which infinity
        // (or zero) it is.
        const bool negative = s[0] == '-';
        const size_t e = s.find_first_of("eE");
        const bool tiny = e != std::string::npos && s.find('-', e) != std::string::npos;
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (res.ec != std::errc()) return 0.0;
    return value;
}
}  // namespace

double LeadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Called before every character, so blanks inside a number are skipped: "1 2.5" reads as 12.5.
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    // "&H1F", "&O17": integers in base 16 or 8.
    if (i + 1 < n && text[i] == QLatin1Char('&')) {
        const QChar kind = text[i + 1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        // Any other letter after "&" gives 0. A lone "&" at the end falls through to the decimal
        // path, where it is no digit, and also gives 0.
        if (base == 0) return 0.0;
        i += 2;
        double value = 0.0;
        for (;; ++i) {
            skipBlanks();
            if (i >= n) break;
            const int d = DigitValue(text[i], base);
            if (d < 0) break;
            // The value grows in a double, so "&H" without digits gives 0 and "&H1F" gives 31.
            // Many digits lose precision instead of wrapping.
            value = value * base + d;
        }
        return value;
    }
    std::string s;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        // A '+' is dropped because std::from_chars does not accept a leading plus sign.
        if (text[i] == QLatin1Char('-')) s += '-';
        ++i;
    }
    bool point = false;
    bool digits = false;
    for (;; ++i) {
        skipBlanks();
        if (i >= n) break;
        const QChar c = text[i];
        if (IsDigit(c)) {
            s += static_cast<char>(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            s += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // An exponent counts only with at least one digit after it.
    if (i < n) {
        const QChar e = text[i].toUpper();
        // D is read as E: "1.5D3" becomes "1.5e3", 1500.
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            qsizetype j = i + 1;
            std::string exp = "e";
            while (j < n && IsBlank(text[j])) ++j;
            if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
                exp += static_cast<char>(text[j].unicode());
                ++j;
            }
            bool expDigits = false;
            for (;; ++j) {
                while (j < n && IsBlank(text[j])) ++j;
                if (j >= n || !IsDigit(text[j])) break;
                exp += static_cast<char>(text[j].unicode());
                expDigits = true;
            }
            // An exponent without digits is dropped: "12E+" reads as 12.
            if (expDigits) s += exp;
        }
    }
    if (s == "-" || s == "." || s == "-.") return 0.0;
    return ParseDecimal(s);
}

bool IsNumericText(const QString& text) {
    const QLocale locale;  // the default locale: the system's unless the program set one
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    while (n > i && IsBlank(text[n - 1])) --n;
    if (i >= n) return false;

    if (text[i] == QLatin1Char('&')) {
        // Unlike LeadingNumber, no blanks may stand inside: "&H" must be followed directly by at
        // least one valid digit, up to the end.
        if (i + 2 > n) return false;
        const QChar kind = text[i + 1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0 || i + 2 == n) return false;
        for (qsizetype j = i + 2; j < n; ++j)
            if (DigitValue(text[j], base) < 0) return false;
        return true;
    }

    bool sign = false;
    if (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')) {
        sign = true;
        ++i;
        while (i < n && IsBlank(text[i])) ++i;
    }
    // A sign may instead trail the number ("12-") when none leads; n - 1 > i keeps a lone sign
    // from being taken as trailing.
    if (!sign && n - 1 > i && (text[n - 1] == QLatin1Char('-') || text[n - 1] == QLatin1Char('+'))) {
        --n;
        while (n > i && IsBlank(text[n - 1])) --n;
    }
    auto at = [&](qsizetype pos, const QString& what) {
        return !what.isEmpty() && QStringView(text).mid(pos).startsWith(what);
    };
    bool digits = false;
    // Integer part with group separators.
    while (i < n) {
        if (IsDigit(text[i])) {
            digits = true;
            ++i;
        } else if (digits && at(i, group)) {
            i += group.size();
        } else {
            break;
        }
    }
    // The decimal part may be empty if the integer part had digits: "12." and ".5" both pass.
    if (i < n && at(i, decimal)) {
        i += decimal.size();
        while (i < n && IsDigit(text[i])) {
            digits = true;
            ++i;
        }
    }
    if (!digits) return false;
    if (i < n) {
        const QChar e = text[i].toUpper();
        if (e != QLatin1Char('E') && e != QLatin1Char('D')) return false;
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
        bool expDigits = false;
        while (i < n && IsDigit(text[i])) {
            expDigits = true;
            ++i;
        }
        if (!expDigits) return false;
    }
    return i == n;
}

int64_t PlainDecimal(QAnyStringView text) {
    return text.visit([](auto view) -> int64_t {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView> || std::is_same_v<View, QStringView>) {
            const qsizetype n = view.size();
            // Eighteen digits stay below 10^18, under the int64_t maximum, so the sum cannot
            // overflow; an empty text gives -1.
            if (n == 0 || n > 18) return -1;
            int64_t value = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = char16_t(view[i].unicode());
                if (c < u'0' || c > u'9') return -1;
                value = value * 10 + (c - u'0');
            }
            return value;
        } else {
            // UTF-8 views are not parsed and always give -1.
            return -1;
        }
    });
}
