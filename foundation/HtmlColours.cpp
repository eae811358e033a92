/*
 * Converts between 32-bit colour values with red in the low byte and six-digit HTML colour text,
 * and holds the HTML colour names and their values as two parallel "|"-separated texts.
 * HtmlColourNames and HtmlColourValues each split their text once, into lists whose positions
 * match. HTML2VBColour uses that match to turn a name into its digits before swapping the byte
 * order. VB2HTMLColour and ColourFromVB read the red, green and blue bytes out of a value by
 * shifting and masking.
 */
#include "foundation/HtmlColours.h"

#include "foundation/Errors.h"
#include "foundation/StringUtils.h"

namespace {

// Two texts split at "|", index for index.
const char kNames[] =
    "Default|aliceblue|antiquewhite|aqua|aquamarine|azure|beige|bisque|black|blanchedalmond|"
    "blue|blueviolet|brown|burlywood|cadetblue|chartreuse|chocolate|coral|cornflowerblue|cornsilk|"
    "crimson|cyan|darkblue|darkcyan|darkgoldenrod|darkgray|darkgreen|darkkhaki|darkmagenta|darkolivegreen|"
    "darkorange|darkorchid|darkred|darksalmon|darkseagreen|darkslateblue|darkslategray|darkturquoise|darkviolet|"
    "deeppink|"
    "deepskyblue|dimgray|dodgerblue|firebrick|floralwhite|forestgreen|fuchsia|gainsboro|ghostwhite|gold|"
    "goldenrod|gray|green|greenyellow|honeydew|hotpink|indianred|indigo|ivory|khaki|"
    "lavender|lavenderblush|lawngreen|lemonchiffon|lightblue|lightcoral|lightcyan|lightgoldenrodyellow|lightgreen|"
    "lightgrey|"
    "lightpink|lightsalmon|lightseagreen|lightskyblue|lightslategray|lightsteelblue|lightyellow|lime|limegreen|"
    "linen|"
    "magenta|maroon|mediumaquamarine|mediumblue|mediumorchid|mediumpurple|mediumseagreen|mediumslateblue|"
    "mediumspringgreen|mediumturquoise|"
    "mediumvioletred|midnightblue|mintcream|mistyrose|moccasin|navajowhite|navy|oldlace|olive|olivedrab|"
    "orange|orangered|orchid|palegoldenrod|palegreen|paleturquoise|palevioletred|papayawhip|peachpuff|peru|"
    "pink|plum|powderblue|purple|red|rosybrown|royalblue|saddlebrown|salmon|sandybrown|"
    "seagreen|seashell|sienna|silver|skyblue|slateblue|slategray|snow|springgreen|steelblue|"
    "tan|teal|thistle|tomato|turquoise|violet|wheat|white|whitesmoke|yellow|"
    "yellowgreen";

// The i-th entry holds the digits of the i-th name in kNames. HTML2VBColour reads this list at the
// index where it found the name, so both texts must keep the same count and order.
const char kValues[] =
    "000000|F0F8FF|FAEBD7|00FFFF|7FFFD4|F0FFFF|F5F5DC|FFE4C4|000000|FFEBCD|"
    "0000FF|8A2BE2|A52A2A|DEB887|5F9EA0|7FFF00|D2691E|FF7F50|6495ED|FFF8DC|"
    "DC143C|00FFFF|00008B|008B8B|B8860B|A9A9A9|006400|BDB76B|8B008B|556B2F|"
    "FF8C00|9932CC|8B0000|E9967A|8FBC8B|483D8B|2F4F4F|00CED1|9400D3|FF1493|"
    "00BFFF|696969|1E90FF|B22222|FFFAF0|228B22|FF00FF|DCDCDC|F8F8FF|FFD700|"
    "DAA520|808080|008000|ADFF2F|F0FFF0|FF69B4|CD5C5C|4B0082|FFFFF0|F0E68C|"
    "E6E6FA|FFF0F5|7CFC00|FFFACD|ADD8E6|F08080|E0FFFF|FAFAD2|90EE90|D3D3D3|"
    "FFB6C1|FFA07A|20B2AA|87CEFA|778899|B0C4DE|FFFFE0|00FF00|32CD32|FAF0E6|"
    "FF00FF|800000|66CDAA|0000CD|BA55D3|9370DB|3CB371|7B68EE|00FA9A|48D1CC|"
    "C71585|191970|F5FFFA|FFE4E1|FFE4B5|FFDEAD|000080|FDF5E6|808000|6B8E23|"
    "FFA500|FF4500|DA70D6|EEE8AA|98FB98|AFEEEE|DB7093|FFEFD5|FFDAB9|CD853F|"
    "FFC0CB|DDA0DD|B0E0E6|800080|FF0000|BC8F8F|4169E1|8B4513|FA8072|F4A460|"
    "2E8B57|FFF5EE|A0522D|C0C0C0|87CEEB|6A5ACD|708090|FFFAFA|00FF7F|4682B4|"
    "D2B48C|008080|D8BFD8|FF6347|40E0D0|EE82EE|F5DEB3|FFFFFF|F5F5F5|FFFF00|"
    "9ACD32";

// Called only after any leading "#" is gone, so "#FF8000" passes only once HTML2VBColour has
// stripped it.
bool IsSixHexDigits(const QString& text) {
    return text.size() == 6 && !text.startsWith(QLatin1String("0x")) && IsHex(text);
}

}  // namespace

// Split once, on the first call, and kept for the program's lifetime; positions line up with
// HtmlColourValues.
QStringList HtmlColourNames() {
    static const QStringList names = QString::fromLatin1(kNames).split(QLatin1Char('|'));
    return names;
}

QStringList HtmlColourValues() {
    static const QStringList values = QString::fromLatin1(kValues).split(QLatin1Char('|'));
    return values;
}

// Worked example: colour 0x00336699 has red 99, green 66 and blue 33. It gives "996633", or
// "#996633" with hash; bits 24-31 are masked away.
QString VB2HTMLColour(int32_t colour, bool hash) {
    try {
        // Working on the unsigned value makes each shift plain, even for a negative value such as
        // one with the top bit set.
        const auto c = static_cast<uint32_t>(colour);
        const QString text =
            (ZHex(static_cast<int32_t>(c & 0xFF), 2, false) + ZHex(static_cast<int32_t>((c >> 8) & 0xFF), 2, false) +
             ZHex(static_cast<int32_t>((c >> 16) & 0xFF), 2, false))
                .toUpper();
        return hash ? QLatin1Char('#') + text : text;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("VB2HTMLColour"), colour, hash));
    }
}

// A name matches in any letter case, and the first match wins; its digits then take the same path
// as typed digits.
bool HTML2VBColour(QString& colourText) {
    try {
        const QStringList names = HtmlColourNames();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i].compare(colourText, Qt::CaseInsensitive) == 0) {
                colourText = HtmlColourValues()[i];
                break;
            }
        }
        // Stripping comes after the name lookup, so "#red" is no name; it becomes "red", which
        // then fails the digit test.
        if (colourText.startsWith(QLatin1Char('#'))) colourText.remove(0, 1);
        // Six digits exactly: "0x" followed by four digits is no colour.
        if (!IsSixHexDigits(colourText)) return false;
        // The RRGGBB pairs are reversed into BBGGRR: "FF8000" becomes "&H0080FF".
        colourText =
            (QStringLiteral("&H") + colourText.mid(4, 2) + colourText.mid(2, 2) + colourText.mid(0, 2)).toUpper();
        return true;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("HTML2VBColour"), colourText));
    }
}

// Same byte order as VB2HTMLColour: 0x000080FF gives red 255, green 128 and blue 0, with QColor's
// default opaque alpha.
QColor ColourFromVB(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}
