/*
 * Presents a referenced list of playlist entries as checkable table rows, with a check mark and a
 * missing mark per row kept beside them by the base model. Populate rebuilds those marks, looking
 * up each entry's file against the playlist path, and hands them to replaceRows. data guards rows
 * whose entry has since gone, cellData gives the texts and a red foreground, and eraseRows removes
 * the entries before the base drops the rows.
 */
#include "playlists/PlaylistModel.h"

#include "foundation/NativePath.h"

#include <QColor>

PlaylistModel::PlaylistModel(PlaylistEntries& entries, QObject* parent)
    : CheckedRowModel({.columns = PlaylistColumn::Count, .removable = true}, parent), m_entries(entries) {}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    // The entries can shrink before the next Populate, so a row past their end yields nothing
    // instead of reading beyond the vector.
    if (index.isValid() && size_t(index.row()) >= m_entries.size()) return {};
    return CheckedRowModel::data(index, role);
}

QVariant PlaylistModel::cellData(int row, int column, int role) const {
    const PlaylistEntryInfo& entry = m_entries[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A name that is not UTF-8 is shown as every list shows it.
        switch (column) {
        case PlaylistColumn::Length: return QString::number(entry.Length);
        case PlaylistColumn::Title: return PathForDisplay(entry.Title);
        case PlaylistColumn::FileName: return PathForDisplay(entry.FileName);
        default: return {};
        }
    case Qt::ForegroundRole:
        if (m_rows[size_t(row)].missing) return QColor(255, 0, 0);
        return {};
    default: return {};
    }
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case PlaylistColumn::Length: return QStringLiteral("Length (ms)");
    case PlaylistColumn::Title: return QStringLiteral("Title");
    case PlaylistColumn::FileName: return QStringLiteral("File Name");
    default: return {};
    }
}

void PlaylistModel::eraseRows(int first, int count) {
    const auto from = size_t(first), to = size_t(first) + size_t(count);
    // Entries are erased only when the whole range still lies within them; the base rows are
    // removed either way.
    if (to <= m_entries.size())
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(from), m_entries.begin() + std::ptrdiff_t(to));
    CheckedRowModel::eraseRows(first, count);
}

void PlaylistModel::Populate(const QString& playlistFile) {
    std::vector<PlaylistRowMarks> rows(m_entries.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].missing = !FileInPlaylistExists(playlistFile, m_entries[i].FileName);
    replaceRows(std::move(rows));
}

std::vector<size_t> PlaylistModel::checkedRows() const {
    std::vector<size_t> rows;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].checked) rows.push_back(i);
    return rows;
}
