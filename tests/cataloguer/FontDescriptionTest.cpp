// HTML font descriptions: building one from the font dialog's boxes and
// reading it back, and the sizes the dialog accepts.  The reading itself is
// GetFont's, whose cases stand in the shared services' tests.

#include "cataloguer/FontDescription.h"
#include "foundation/Errors.h"

#include <gtest/gtest.h>

namespace {

// Each case builds a description from the five font dialog fields, checks the exact text, then
// parses it back. "Regular" adds no style word, and underline follows the colour after a space
// rather than a comma, so Arial, 3, lime, Regular with underline gives "Colour lime Underline".
TEST(FontDescription, BuildsWhatItReadsBack) {
    // The fields follow BuildFontDescription's arguments in order, then give the text expected
    // from it.
    struct Case {
        const char* faces;
        const char* size;
        const char* colour;
        const char* style;
        bool underline;
        const char* text;
    };
    const Case cases[] = {
        {"Tahoma", "+2", "lime", "Bold", false, "Font: Tahoma, Size +2, Colour lime, Bold"},
        {"", "", "", "Regular", false, "Font: Default, Size Default, Colour "},
        {"Comic Sans MS", "Default", "lime", "rEGULAR", false, "Font: Comic Sans MS, Size Default, Colour lime"},
        {"Arial", "3", "lime", "Regular", true, "Font: Arial, Size 3, Colour lime Underline"},
        {"Arial", "3", "", "Italic", true, "Font: Arial, Size 3, Colour , Italic Underline"},
        {"Arial, Helvetica, sans-serif", "-1", "#00FF00", "Bold Italic", true,
         "Font: Arial, Helvetica, sans-serif, Size -1, Colour #00FF00, Bold Italic Underline"},
        {"Gill Sans Bold", "1", "red", "Regular", false, "Font: Gill Sans Bold, Size 1, Colour red"},
    };
    for (const Case& c : cases) {
        const QString text = BuildFontDescription(QString::fromUtf8(c.faces), QString::fromUtf8(c.size),
                                                  QString::fromUtf8(c.colour), QString::fromUtf8(c.style), c.underline);
        EXPECT_EQ(text, c.text);
        const FontDescription back = ParseFontDescription(text);
        // An empty faces or size is written as "Default" and reads back as that word, but an empty
        // colour stays empty, because the builder writes "Colour " with nothing after it.
        EXPECT_EQ(back.faces, *c.faces ? c.faces : "Default") << c.text;
        EXPECT_EQ(back.size, *c.size ? c.size : "Default") << c.text;
        EXPECT_EQ(back.colour, c.colour) << c.text;
        // A style word in the faces is no style.
        EXPECT_EQ(FontStyleWord(back.italic, back.bold).toLower(), QString::fromUtf8(c.style).toLower()) << c.text;
        EXPECT_EQ(back.underline, c.underline) << c.text;
    }
    // Only the words with their capitals set a flag.
    EXPECT_FALSE(ParseFontDescription(QStringLiteral("Font: Arial, Size 1, Colour red, bold")).bold);
}

// A text missing its Colour part is no description, so it throws InvalidCall, and the error's
// trail ends with the function's name and the text it was given.
TEST(FontDescription, ATextThatIsNoDescriptionFailsWithItsTrail) {
    const QString text = QStringLiteral("Font: Tahoma, Size 2");
    try {
        ParseFontDescription(text);
        // Reached only when ParseFontDescription returns instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidCall);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("|ParseFontDescription;") + text))
            << e.description().toStdString();
    }
}

// The accepted sizes are empty, "Default" in any capitals, and digits with an optional sign,
// including 12 and a number with spaces around it. Words, a bare sign, a unit, or text after
// "Default" are refused.
TEST(FontDescription, SizesTheDialogAccepts) {
    for (const char* size : {"", "Default", "dEFAULT", "1", "7", "+1", "+7", "-1", "-7", "12", " 3 "})
        EXPECT_TRUE(IsFontSizeText(QString::fromUtf8(size))) << size;
    for (const char* size : {"big", "+", "3px", "Default2"})
        EXPECT_FALSE(IsFontSizeText(QString::fromUtf8(size))) << size;
}

}  // namespace
