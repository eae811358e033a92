#pragma once
// The Scanning Centre's state from one run to the next: the selected folder,
// whether subfolders are included, and the results list's sort and columns.
// Starts at the defaults the window shows on a first run; how a window reads,
// shows and writes such a record, and how a bad entry ends the reading, is
// described in foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

#include <QString>

// Section "MP3ScanningCentre", then the sort and columns of the results
// list (sections "ListViewScanResults").
struct ScanningCentreSettings {
    static inline const QString ListName = QStringLiteral("ListViewScanResults");

    QString SelectedFolder;           // "SelectedFolder": the folder tree's selected folder
    bool CheckIncSubfolders = false;  // "IncludeSubfolders" (0 or 1, default 0)
    ListSortSettings ListViewScanResultsSort;
    ListColumnSettings ListViewScanResultsColumns;

    // Reads the columns 1 to `columnCount` of the results list.
    void Read(int columnCount);
    void Write() const;
    bool operator==(const ScanningCentreSettings&) const = default;
};
