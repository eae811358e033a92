#pragma once
// The File Name and Tag Coordinator's state from one run to the next: what it
// changes and the sort of its simulate-results list.  Starts at the defaults
// the window shows on a first run; how a window reads, shows and writes such a
// record, and how a bad entry ends the reading, is described in
// foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

#include <QString>

// Section "FileNameTagCoordinator" (which also holds the coordinator's
// options), then the sort of the simulate-results list.
struct FileNameTagCoordinatorSettings {
    static inline const QString ListName = QStringLiteral("ListViewSimResults");

    bool CheckChangeFileName = true;  // "FormatFileName" (0 or 1, default 1): mcheckChangeFileName
    bool CheckChangeID3v1Tag = true;  // "ChangeID3v1Tag": mcheckChangeID3v1Tag
    bool CheckChangeID3v2Tag = true;  // "ChangeID3v2Tag": mcheckChangeID3v2Tag
    ListSortSettings ListViewSimResults;

    void Read();
    void Write() const;
    bool operator==(const FileNameTagCoordinatorSettings&) const = default;
};
