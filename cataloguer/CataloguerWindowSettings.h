#pragma once
// The Music Cataloguer's state from one run to the next: the kind of
// catalogue, the preferred tag, the output file name, the entries per page and
// the preview's font.  Starts at the defaults the window shows on a first run;
// how a window reads, shows and writes such a record, and how a bad entry ends
// the reading, is described in foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

#include <QString>

// Section "MusicCataloguer", then the font of the preview (section
// "RichViewer").  Read takes "HTMLOutput" and "ID3v1Pref" and sets each pair
// of options from them; "TextOutput" and "ID3v2Pref" are written, not read.
struct MusicCataloguerSettings {
    static inline const QString ViewerName = QStringLiteral("RichViewer");

    bool OptionHTMLOutput = true;   // moptionHTMLOutput ("HTMLOutput", default True)
    bool OptionTextOutput = false;  // moptionTextOutput ("TextOutput")
    bool OptionID3v1Pref = true;    // moptionID3v1Pref ("ID3v1Pref", default True)
    bool OptionID3v2Pref = false;   // moptionID3v2Pref ("ID3v2Pref")
    QString TextOutputFileName = QStringLiteral("My Music Collection");  // "OutputFileName"
    QString TextEntriesPerPage = QStringLiteral("100");                  // "NumEntriesPerPage"
    FontSettings RichViewer;

    void Read();
    void Write() const;
    bool operator==(const MusicCataloguerSettings&) const = default;
};
