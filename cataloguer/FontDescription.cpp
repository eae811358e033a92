/*
 * Builds and parses font description texts of the form "Font: faces, Size size, Colour colour",
 * optionally followed by a style and " Underline", and checks whether a size text is usable.
 */
#include "cataloguer/FontDescription.h"

#include "foundation/Errors.h"
#include "foundation/SharedServices.h"
#include "foundation/NumberText.h"

QString FontStyleWord(bool italic, bool bold) {
    // Both flags give kFontStyles[3], bold alone [2], italic alone [1], and neither [0].
    if (italic && bold) return kFontStyles[3];
    if (bold) return kFontStyles[2];
    if (italic) return kFontStyles[1];
    return kFontStyles[0];
}

QString BuildFontDescription(const QString& faces, const QString& size, const QString& colour, const QString& style,
                             bool underline) {
    const QString defaultWord = QStringLiteral("Default");
    // Empty faces or size become "Default", but the colour goes in as given: faces "Arial", size
    // "" and colour "Red" give "Font: Arial, Size Default, Colour Red".
    QString text = QStringLiteral("Font: ") + (faces.isEmpty() ? defaultWord : faces) + QStringLiteral(", Size ") +
                   (size.isEmpty() ? defaultWord : size) + QStringLiteral(", Colour ") + colour;
    // The plain style (kFontStyles[0], in any case) is left out of the text.
    if (!style.isEmpty() && style.compare(kFontStyles[0], Qt::CaseInsensitive) != 0)
        text += QStringLiteral(", ") + style;
    if (underline) text += QStringLiteral(" Underline");
    return text;
}

FontDescription ParseFontDescription(const QString& description) {
    return WithTrail(CallSite(QStringLiteral("ParseFontDescription"), description), [&] {
        FontDescription font;
        // Parsing is done by the shared GetFont, and the trail names the description that failed.
        GetFont(description, font.faces, font.size, font.colour, font.italic, font.bold, font.underline);
        return font;
    });
}

bool IsFontSizeText(const QString& size) {
    const QString trimmed = size.trimmed();
    // Surrounding spaces are ignored; empty and "Default" in any case are accepted alongside
    // numbers.
    return trimmed.isEmpty() || trimmed.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0 ||
           IsNumericText(trimmed);
}
