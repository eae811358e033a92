// Text trimming and padding, hexadecimal texts.
#include "foundation/Errors.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

#include <gtest/gtest.h>

// TrimChars strips, from both ends, any character found in the set, not the set as one sequence,
// and writes the result back into its argument. Inner ones stay ("a-b"). An empty set changes
// nothing, and text made only of set characters becomes empty.
TEST(Text, TrimmingChangesTheCallersText) {
    QString text = "--==abc==--";
    EXPECT_EQ(TrimChars(text, "-="), QStringLiteral("abc"));
    EXPECT_EQ(text, QStringLiteral("abc"));
    text = "=-=-a-b=-=";
    EXPECT_EQ(TrimChars(text, "-="), QStringLiteral("a-b"));
    text = "--==abc==--";
    EXPECT_EQ(TrimChars(text, ""), QStringLiteral("--==abc==--"));
    text = "----";
    EXPECT_EQ(TrimChars(text, "-"), QString());

    // TrimBlanks treats NUL like a space at the ends only, so a NUL between words stays.
    QString blanks = QString(QChar(0)) + "  a " + QChar(0) + " b" + QChar(0) + " ";
    const QString expected = "a " + QString(QChar(0)) + " b";
    EXPECT_EQ(TrimBlanks(blanks), expected);
    EXPECT_EQ(blanks, expected);
}

TEST(Text, PadChars) {
    struct {
        QString text;
        int16_t length;
        QString pad;
        int32_t side;
        QString result;
    } cases[] = {
        {"7", 3, "0", 1, "007"},     {"7", 3, "0", 0, "700"},  {"7", 3, "xy", -5, "xx7"}, {"12345", 3, "0", 1, "123"},
        {"12345", 3, "0", 0, "123"}, {"abc", 3, "", 1, "abc"}, {"abc", 0, "0", 1, ""},    {"", 2, " ", 0, "  "},
    };
    // PadChars pads with the first character of pad ("xy" pads with "x"), on the left for side 1
    // and for -5, and on the right for 0. Longer text is cut to its first length characters on
    // either side, and a length of 0 gives an empty result.
    for (const auto& c : cases)
        EXPECT_EQ(PadChars(c.text, c.length, c.pad, c.side), c.result) << c.text.toStdString() << " " << c.length;
    // An empty pad throws InvalidCall when padding is needed, and the description ends with "|"
    // and the call's name and arguments joined by ";". An empty pad is accepted when no padding is
    // needed ("abc" at 3).
    try {
        PadChars("7", 3, "", 1);
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidCall);
        EXPECT_TRUE(e.description().endsWith("|PadChars;7;3;;1")) << e.description().toStdString();
    }
    // A negative length throws as well.
    EXPECT_THROW(PadChars("7", -1, "0", 1), SvError);
}

TEST(Digits, OnlyTheTenAsciiDigits) {
    // Digits of other scripts, superscripts and full-width forms are letters
    // here: no number the program reads holds them.
    struct {
        char16_t c;
        bool digit;
    } cases[] = {{u'0', true},  {u'5', true},    {u'9', true},    {u'/', false},   {u':', false},
                 {u'O', false}, {0x00B2, false}, {0x0660, false}, {0x0967, false}, {0xFF10, false}};
    for (const auto& c : cases) EXPECT_EQ(IsDigit(QChar(c.c)), c.digit) << int(c.c);
    // The number readers agree: a full-width "12" is no number.
    EXPECT_EQ(LeadingNumber(QStringLiteral("\uFF11\uFF12")), 0.0);
    EXPECT_EQ(LeadingNumber(QStringLiteral("12")), 12.0);
}

// IsHex accepts an optional lower-case "0x" followed by at least one hex digit of either case.
// "0X", a bare prefix and a doubled prefix fail.
TEST(Radix, HexTexts) {
    struct {
        const char* text;
        bool hex;
    } cases[] = {{"0xFF", true}, {"ff", true}, {"09afAF", true}, {"0X1F", false},
                 {"0x", false},  {"", false},  {"G1", false},    {"0x0x1", false}};
    for (const auto& c : cases) EXPECT_EQ(IsHex(c.text), c.hex) << c.text;

    // ZHex pads with zeros to the given digit count and adds "0x" when asked. Negative values
    // print in 32-bit form, so -1 at 8 gives "FFFFFFFF".
    EXPECT_EQ(ZHex(255, 4, true), QStringLiteral("0x00FF"));
    // When the value needs more digits than asked, every digit is F: 255 at one digit gives "F",
    // and -2 at four gives "FFFF".
    EXPECT_EQ(ZHex(255, 1, false), QStringLiteral("F"));
    EXPECT_EQ(ZHex(0, 2, false), QStringLiteral("00"));
    EXPECT_EQ(ZHex(-1, 8, false), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(ZHex(-2, 4, false), QStringLiteral("FFFF"));
    EXPECT_EQ(ZHex(0xABCDEF, 6, true), QStringLiteral("0xABCDEF"));
}
