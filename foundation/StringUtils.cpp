/*
 * Implements the shared text helpers: PadChars raises through the program's error calls and ZHex
 * builds on it, while the others are plain string work.
 */
#include "foundation/StringUtils.h"

#include "foundation/Errors.h"

QString WithSentenceEnding(QString text, const QString& ending) {
    // "Bad file." with ". Try again." gives "Bad file. Try again.", with no doubled stop.
    if (ending.startsWith(QLatin1Char('.')) && text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text + ending;
}

QString TrimBlanks(QString& text) {
    static const QString set = QStringLiteral(" ") + QChar(0);
    return TrimChars(text, set);
}

QString TrimChars(QString& text, const QString& chars) {
    qsizetype b = 0, e = text.size();
    bool removed = !chars.isEmpty();
    // Passes repeat until a whole pass removes nothing: chars "ab" on "baXab" strip b at both
    // ends, then a at both ends on the next pass, leaving "X". An empty set skips the loop and
    // leaves the text as it was.
    while (removed) {
        removed = false;
        for (QChar c : chars) {
            if (b < e && text[b] == c) {
                ++b;
                removed = true;
            }
            if (b < e && text[e - 1] == c) {
                --e;
                removed = true;
            }
        }
    }
    if (b != 0 || e != text.size()) text = text.mid(b, e - b);
    return text;
}

QString PadChars(const QString& text, int16_t length, const QString& pad, int32_t side) {
    try {
        if (length < 0) RaiseError(ErrNo::InvalidCall);
        // A shorter length always cuts from the right; side only matters for padding.
        if (length < text.size()) return text.left(length);
        if (length == text.size()) return text;
        if (pad.isEmpty()) RaiseError(ErrNo::InvalidCall);
        const QString fill(length - text.size(), pad[0]);
        return side != 0 ? fill + text : text + fill;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("PadChars"), text, length, pad, side));
    }
}

bool IsHex(const QString& text) {
    const QStringView digits = text.startsWith(QLatin1String("0x")) ? QStringView(text).mid(2) : QStringView(text);
    // A lone "0x" leaves nothing, so it is false.
    if (digits.isEmpty()) return false;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!ok) return false;
    }
    return true;
}

QString ZHex(int32_t value, int16_t digits, bool prefix) {
    try {
        // The value is cast to unsigned, so -1 gives "FFFFFFFF". With digits 4, 255 gives "00FF"
        // and -1 is cut to "FFFF".
        const QString hex = QString::number(static_cast<uint32_t>(value), 16).toUpper();
        const QString padded = PadChars(hex, digits, QStringLiteral("0"), 1);
        return prefix ? QStringLiteral("0x") + padded : padded;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("ZHex"), value, digits, prefix));
    }
}
