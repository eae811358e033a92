/*
 * Parses a whole number with a quick digit loop for the plain form and falls back to the INI
 * conversion for any other text, turning that conversion's error into nothing.
 */
#include "playlists/PlaylistNumbers.h"

#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"

std::optional<int32_t> IniWholeNumber(QStringView text) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? text.sliced(1) : text;
    // Minus zero and leading zeros take the slow path; for example, "-42" sums to 4, then 42, and
    // returns -42.
    if (!digits.isEmpty() && digits.size() <= 9 && (digits.size() == 1 || digits.front() != QLatin1Char('0')) &&
        !(negative && digits == QLatin1String("0"))) {
        // Nine digits fit; anything else ends the loop before it adds up.
        int32_t value = 0;
        bool plain = true;
        for (const QChar c : digits) {
            plain = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (!plain) break;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (plain) return negative ? -value : value;
    }
    try {
        return ConvertIniText(text.toString(), SettingType::Long).toInt();
    } catch (const SvError&) {
        return std::nullopt;
    }
}
