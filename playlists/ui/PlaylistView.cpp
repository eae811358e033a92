#include "playlists/ui/PlaylistView.h"

#include <QHeaderView>

PlaylistView::PlaylistView(QWidget* parent) : ResultsListView(QStringLiteral("ListViewPlaylist"), parent) {
    setDragDropMode(QAbstractItemView::DropOnly);
    AcceptFileDrops();
    // The hidden one of the title and file-name columns has width 0.
    header()->setMinimumSectionSize(0);
    // The playlist's order is its own: a header click sorts nothing.
    header()->setSectionsClickable(false);
    // Paths differ late: a long cell keeps its start and its end and loses
    // its middle (the tool tip shows it whole).
    setTextElideMode(Qt::ElideMiddle);
}
