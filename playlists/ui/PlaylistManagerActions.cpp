// The Playlist Manager's Actions menu: the commands on the selected entry
// (file information, play, edit, insert, add, remove, title from tags,
// search for its file) and on the whole playlist (sort, shuffle, titles from
// tags, remove the checked entries, check or uncheck all), and which of them
// the menu offers.  Apart from the window's controls because each is a
// change to the entries followed by both views shown again.

#include "playlists/ui/PlaylistManager.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SharedServices.h"
#include "playlists/PlaylistEntries.h"
#include "playlists/PlaylistModel.h"
#include "playlists/ui/PlaylistEntryDialog.h"
#include "playlists/ui/PlaylistView.h"
#include "scanning/ui/FileInfoDialog.h"
#include "scanning/ui/WindowServices.h"
#include "shell/ui/ControlUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

// ---- actions ------------------------------------------------------------------------------

int FormPlaylistManager::SelectedRow() const {
    // Returns -1 when no row is selected, or when the current row lies outside either the model's
    // rows or gPlaylistEntries. A result of 0 or more can therefore index gPlaylistEntries
    // directly, and every caller below relies on that.
    if (!ListItemSelected(ListViewPlaylist)) return -1;
    const int row = ListViewPlaylist->currentIndex().row();
    return row >= 0 && row < m_playlist->rows() && size_t(row) < gPlaylistEntries.size() ? row : -1;
}

// Makes `row` the current index and clears any earlier selection, so the whole row is selected and
// SelectedRow reports it next.
void FormPlaylistManager::SelectRow(int row) {
    const QModelIndex index = m_playlist->index(row, 0);
    ListViewPlaylist->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Resolves the entry's FileName against the playlist's own path. The row is not bounds-checked
// here, so callers pass only a row that SelectedRow returned.
QString FormPlaylistManager::FullPathOfRow(int row) const {
    return GetFullPathOfFileInPlaylist(mstrPlaylistFile, gPlaylistEntries[size_t(row)].FileName);
}

// Commands on one entry need a selected row. File info, Play and the single-entry tag sync also
// need the entry's file to exist on disk. The whole-playlist commands need at least one row.
void FormPlaylistManager::ActionsMenuRootSelect() {
    WithTrail(QStringLiteral("ActionsMenuRootSelect"), [&] {
        const int row = SelectedRow();
        const bool selected = row >= 0;
        const bool exists = selected && FileInPlaylistExists(mstrPlaylistFile, gPlaylistEntries[size_t(row)].FileName);
        const bool hasRows = m_playlist->rows() > 0;
        mnuActionsEditEntry->setEnabled(selected);
        mnuActionsRemoveEntry->setEnabled(selected);
        mnuActionsInsertEntry->setEnabled(selected);
        mnuActionsFileInfo->setEnabled(exists);
        mnuActionsPlay->setEnabled(exists);
        mnuActionsSyncTitleWithID3Tag->setEnabled(exists);
        mnuActionsSearchForFile->setEnabled(selected);
        for (QAction* item : {mnuActionsSortPlaylist, mnuActionsRandomise, mnuActionsSyncTitlesWithID3Tags,
                              mnuActionsRemoveSelectedEntries, mnuActionsCheckAll, mnuActionsUncheckAll})
            item->setEnabled(hasRows);
    });
}

void FormPlaylistManager::mnuActionsFileInfo_Click() {
    const int row = SelectedRow();
    if (row >= 0) DisplayFileInfoDialog(FullPathOfRow(row));
}

void FormPlaylistManager::mnuActionsPlay_Click() {
    const int row = SelectedRow();
    if (row >= 0) OpenOrShowWhere(FullPathOfRow(row), this);
}

// Mode 2 (Add) runs without a selection and passes row -1 to the dialog. Modes 0 and 1 return when
// nothing is selected.
void FormPlaylistManager::ShowEntryDialog(int mode) {
    const int row = SelectedRow();
    if (mode != 2 && row < 0) return;
    {
        // The dialog lives in its own block, so it is destroyed before mblnPlaylistChanged (set by
        // its OK) decides whether both views are rebuilt.
        DialogPlaylistEntry dialog(*this, row);
        dialog.mplaylistEntry = mode;
        // Only Edit (mode 0) fills the dialog with the entry's current title and full path.
        if (mode == 0) dialog.SetEntry(gPlaylistEntries[size_t(row)].Title, FullPathOfRow(row));
        dialog.ShowModal();
    }
    if (mblnPlaylistChanged) UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsEditEntry_Click() { ShowEntryDialog(0); }

void FormPlaylistManager::mnuActionsInsertEntry_Click() { ShowEntryDialog(1); }

void FormPlaylistManager::mnuActionsAddEntry_Click() { ShowEntryDialog(2); }

void FormPlaylistManager::mnuActionsRemoveEntry_Click() {
    const int row = SelectedRow();
    if (row < 0) return;
    // Only this entry's index is passed. The list and the text view are then rebuilt from the
    // changed entries.
    RemovePlaylistEntry(gPlaylistEntries, size_t(row));
    UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsSyncTitleWithID3Tag_Click() {
    const int row = SelectedRow();
    if (row < 0) return;
    // The first attempt passes false. When it returns false, the user is asked, and a Yes repeats
    // the call with true; a No leaves the entry and both views untouched.
    if (SyncTitleWithID3(gPlaylistEntries, size_t(row), false, mstrPlaylistFile)) {
        UpdatePlaylistDisplay();
        return;
    }
    if (MsgBox(GetResourceString(TextId::Playlist::NoID3TagText), Mb::YesNo | Mb::Exclamation,
               GetResourceString(TextId::Playlist::NoID3Tag)) != Mb::Yes)
        return;
    SyncTitleWithID3(gPlaylistEntries, size_t(row), true, mstrPlaylistFile);
    UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsSearchForFile_Click() {
    const int row = SelectedRow();
    if (row < 0) return;
    // The whole search runs as a window job, so its status and yields go through that job's host.
    RunLongJob(this, {}, [&](JobHost& job) {
        namespace P = TextId::Playlist;
        // An entry whose file already exists needs no search. The box says so, and the views are
        // refreshed anyway.
        if (FileInPlaylistExists(mstrPlaylistFile, gPlaylistEntries[size_t(row)].FileName)) {
            MsgBox(GetResourceString(P::EntryAlreadyCorrect), Mb::OKOnly, QCoreApplication::applicationName());
            UpdatePlaylistDisplayInJob(job);
            return;
        }
        const QString start = BrowseForFolder(this, GetResourceString(P::SearchPrompt));
        // An empty folder means the folder dialog was cancelled, and nothing changes.
        if (start.isEmpty()) return;
        const QString name = FileNamePart(FullPathOfRow(row));
        FolderListEntry file;
        // The search is given job.mblnStopAll as its stop flag. Each status it reports is shown,
        // and control is yielded so the window stays responsive.
        job.RunDespiteStop([&] {
            file = FindNamedFile(start, name, job.mblnStopAll, [&job](const QString& status) {
                job.ShowStatus(status);
                job.Yield();
            });
        });
        // An empty Folder is the search's way of saying no file was found. The entry keeps its old
        // name.
        if (file.Folder.isEmpty()) {
            MsgBox(GetResourceString(P::FileCouldntBeFound), Mb::OKOnly | Mb::Information,
                   GetResourceString(P::FileNotFound));
            return;
        }
        MsgBox(GetResourceString(P::FileFoundAt) + PathForDisplay(file.Folder) + GetResourceString(P::FileFoundEnd),
               Mb::OKOnly | Mb::Information, GetResourceString(P::FileFound));
        // The name as the folder holds it, which may differ in case.
        gPlaylistEntries[size_t(row)].FileName = JoinPath(file.Folder, file.FileName);
        UpdatePlaylistDisplayInJob(job);
    });
}

void FormPlaylistManager::mnuActionsSortPlaylistByFileName_Click() {
    SortPlaylist(gPlaylistEntries, PlaylistSortKey::FileName);
    UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsSortPlaylistByTitle_Click() {
    SortPlaylist(gPlaylistEntries, PlaylistSortKey::Title);
    UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsRandomise_Click() {
    // Both views are rebuilt only when RandomisePlaylist returns true.
    if (RandomisePlaylist(gPlaylistEntries)) UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsSyncTitlesWithID3Tags_Click() {
    if (MsgBox(GetResourceString(TextId::Playlist::SyncEntriesQuestion), Mb::YesNo | Mb::Question,
               GetResourceString(TextId::Playlist::SyncEntries)) != Mb::Yes)
        return;
    // Only checked rows are synced, and each one is synced with the forcing argument true, so no
    // per-entry question is asked. A row beyond the entries is skipped. Progress is set up only
    // when at least one row is checked.
    const std::vector<size_t> rows = m_playlist->checkedRows();
    if (!rows.empty()) InitialiseProgBar(ProgBar, float(rows.size()));
    for (size_t row : rows) {
        // The value passed is the row's index plus one, not a running count. For checked rows 2
        // and 7 the bar receives 3, then 8.
        IncrementProgBar(ProgBar, int32_t(row + 1));
        if (row < gPlaylistEntries.size()) SyncTitleWithID3(gPlaylistEntries, row, true, mstrPlaylistFile);
    }
    UpdatePlaylistDisplay();
}

void FormPlaylistManager::mnuActionsRemoveSelectedEntries_Click() {
    if (MsgBox(GetResourceString(TextId::Playlist::RemoveEntriesQuestion), Mb::YesNo | Mb::Question,
               GetResourceString(TextId::Playlist::RemoveEntries)) != Mb::Yes)
        return;
    const std::vector<size_t> rows = m_playlist->checkedRows();
    if (!rows.empty()) {
        InitialiseProgBar(ProgBar, float(rows.size()));
        // The bar is set once to the last checked row plus one before removal. For rows {1, 4} it
        // receives 5.
        IncrementProgBar(ProgBar, int32_t(rows.back() + 1));
    }
    // All the checked rows are removed in one call.
    RemovePlaylistEntries(gPlaylistEntries, rows);
    UpdatePlaylistDisplay();
}

// This changes only the model's check marks. Neither the entries nor the text view are rebuilt.
void FormPlaylistManager::mnuActionsCheckAll_Click() { m_playlist->setAllChecked(true); }

void FormPlaylistManager::mnuActionsUncheckAll_Click() { m_playlist->setAllChecked(false); }
