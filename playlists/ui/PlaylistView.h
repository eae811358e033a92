#pragma once
// The Playlist Manager's list as a control: a checked list of whole rows over
// the playlist model that takes dropped files (any files: playlists and
// single files alike).  A text too long for its cell loses its middle.  It
// only reports; the window decides.

#include "foundation/ui/ResultsListView.h"

#include <QStringList>

class PlaylistView : public ResultsListView {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);
};
