#pragma once
// Small pure text helpers shared by the whole program: digits, trimming,
// padding, hexadecimal texts and the joining of a box's sentences.  Texts
// are Unicode strings; "character" means one string character (UTF-16 code
// unit), and comparisons are exact (by character code).  Helpers that take
// a text by non-const reference leave their result in the caller's
// variable as well as returning it.

#include <QString>

#include <cstdint>

// True for the digits 0 to 9 alone (not the digits of other scripts, which
// no number the program reads or derives may hold).
constexpr bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// `text` followed by `ending`, where an ending that opens with a full stop
// (". The file may be read-only.") ends the sentence of `text`: one full
// stop between them, whether or not `text` ends in one (a standard error
// text does not, a longer description does).
QString WithSentenceEnding(QString text, const QString& ending);

// TrimChars with blank and NUL.
QString TrimBlanks(QString& text);
// Strips every character of `chars` from both ends (in repeated passes, so
// the order of the set does not matter).
QString TrimChars(QString& text, const QString& chars);
// Cut to `length` characters (on the right whatever the side) or padded to it
// with the first character of `pad`: on the left when `side` is not 0, on the
// right when it is 0.  Raises 5 when padding is needed and `pad` is empty,
// or when `length` is negative.
QString PadChars(const QString& text, int16_t length, const QString& pad, int32_t side);

// True when the text, less a leading "0x" (lower-case x), is not empty and
// holds only the digits 0-9 and the letters A-F in either case.
bool IsHex(const QString& text);
// Upper-case hexadecimal digits of `value` (a negative value gives its eight
// two's-complement digits), made exactly `digits` long by PadChars (zeros on
// the left; a longer text keeps its first digits), "0x" in front with `prefix`.
QString ZHex(int32_t value, int16_t digits, bool prefix);
