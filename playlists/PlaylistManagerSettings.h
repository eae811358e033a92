#pragma once
// The Playlist Manager's state from one run to the next: the playlist format
// and what a playlist entry shows.  Starts at the defaults the window shows on
// a first run; how a window reads, shows and writes such a record, and how a
// bad entry ends the reading, is described in foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

// Section "PlaylistManager".  Read takes "FileInfo" and sets both show
// options from it; "TitleInfo" is written, not read.  Its window takes the
// record without ReadThenShow, so Read reads to the end itself
// (ReadToTheEnd): every refused value gets its default back, the first
// refusal is passed on.
struct PlaylistManagerSettings {
    // "PlaylistFormat": list index 0 M3U, 1 PLS, 2 B4S (default 0; another
    // number reads as 0).
    int ComboPlaylistFormat = 0;
    bool OptionTitleInfo = false;  // moptionTitleInfo ("TitleInfo")
    bool OptionFileInfo = true;    // moptionFileInfo ("FileInfo", default True)

    void Read();
    void Write() const;
    bool operator==(const PlaylistManagerSettings&) const = default;
};
