#pragma once
// The CD Ripper's state from one run to the next: the output folder.  Starts at
// the defaults the window shows on a first run; how a window reads, shows and
// writes such a record, and how a bad entry ends the reading, is described in
// foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

#include <QString>

// Section "CDRipper".
struct CDRipperSettings {
    // "OutputDirectory" (default the user's music folder, UserMusicFolder()).
    QString TextOutputDirectory;

    CDRipperSettings();
    void Read();
    void Write() const;
    bool operator==(const CDRipperSettings&) const = default;
};
