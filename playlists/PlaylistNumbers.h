#pragma once
// Whole numbers in playlist files (PLS lengths, versions and counts, B4S
// lengths), read as the INI reader converts a whole-number value: the whole
// text a number, rounded halves to even, within the signed 32-bit range.
// The form the builders write (an optional minus and up to nine digits
// without a leading zero) is read at once; any other text goes through the
// INI reader's own conversion, so both give the same number.

#include <QStringView>
#include <cstdint>
#include <optional>

// The number, or nothing when the text is no number or out of range.
std::optional<int32_t> IniWholeNumber(QStringView text);
