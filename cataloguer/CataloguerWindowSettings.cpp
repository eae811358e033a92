/*
 * Reads and writes the Music Cataloguer window's record in section "MusicCataloguer", then the
 * preview font under "RichViewer". Each method runs inside a named trail, so an error passed on
 * carries that method's name.
 */
#include "cataloguer/CataloguerWindowSettings.h"

#include "foundation/Errors.h"
#include "foundation/StoredValues.h"

namespace {

const QString kCataloguer = QStringLiteral("MusicCataloguer");

const QString kTrue = QStringLiteral("True");

}  // namespace

void MusicCataloguerSettings::Read() {
    WithTrail(QStringLiteral("ReadMusicCataloguerSettings"), [&] {
        // Only "HTMLOutput" is read. The text option is set to its opposite, so a stored
        // "TextOutput" has no effect on reading.
        OptionHTMLOutput = Stored::Truth(kCataloguer, QStringLiteral("HTMLOutput"), kTrue);
        OptionTextOutput = !OptionHTMLOutput;
        OptionID3v1Pref = Stored::Truth(kCataloguer, QStringLiteral("ID3v1Pref"), kTrue);
        OptionID3v2Pref = !OptionID3v1Pref;
        // Both texts are kept as stored, not checked as numbers here; "100" is the default entries
        // per page.
        TextEntriesPerPage = Stored::Text(kCataloguer, QStringLiteral("NumEntriesPerPage"), QStringLiteral("100"));
        TextOutputFileName =
            Stored::Text(kCataloguer, QStringLiteral("OutputFileName"), QStringLiteral("My Music Collection"));
        // The preview font comes last, so an error in this section's own keys stops the read
        // before the font is touched.
        RichViewer.Read(ViewerName);
    });
}

void MusicCataloguerSettings::Write() const {
    WithTrail(QStringLiteral("WriteMusicCataloguerSettings"), [&] {
        Stored::SaveTruth(kCataloguer, QStringLiteral("HTMLOutput"), OptionHTMLOutput);
        // Both halves of each pair are written even though Read takes only the first.
        Stored::SaveTruth(kCataloguer, QStringLiteral("TextOutput"), OptionTextOutput);
        Stored::SaveTruth(kCataloguer, QStringLiteral("ID3v1Pref"), OptionID3v1Pref);
        Stored::SaveTruth(kCataloguer, QStringLiteral("ID3v2Pref"), OptionID3v2Pref);
        Stored::SaveText(kCataloguer, QStringLiteral("OutputFileName"), TextOutputFileName);
        Stored::SaveText(kCataloguer, QStringLiteral("NumEntriesPerPage"), TextEntriesPerPage);
        RichViewer.Write(ViewerName);
    });
}
