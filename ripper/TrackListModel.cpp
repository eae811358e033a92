/*
 * Presents a disc's tracks as rows with four columns: name, start frame, end frame and type.
 * SetTracks rebuilds every row from a table of contents and ticks each audio track. setData
 * applies ticks and renames, and tickedChanged is emitted on each new set of rows and each tick
 * change, so listeners can recount. Data tracks are drawn greyed, get no check box and are never
 * ticked.
 */
#include "ripper/TrackListModel.h"

#include "foundation/FileUtils.h"
#include "foundation/ResourceStrings.h"

#include <QBrush>
#include <QPalette>

TrackListModel::TrackListModel(QObject* parent) : CheckedRowModel({.columns = ColumnCount}, parent) {}

void TrackListModel::SetTracks(const CdTableOfContents& toc) {
    std::vector<RipTrackRow> rows;
    // Names come from the row's position, not the disc's track number: a first track numbered 3 is
    // still named with 1. At most 99 rows are kept.
    for (size_t i = 0; i < toc.tracks.size() && i < 99; ++i) {
        const CdTrack& t = toc.tracks[i];
        rows.push_back({GetResourceString(TextId::Ripper::Track) + QString::number(i + 1), t.firstFrame, t.endFrame,
                        t.audio, t.audio});
    }
    replaceRows(std::move(rows));
    emit tickedChanged();
}

// Clearing goes through SetTracks, so it too emits tickedChanged.
void TrackListModel::Clear() { SetTracks(CdTableOfContents{}); }

// Returns a copy, so later edits in the model do not reach it.
std::vector<RipTrackRow> TrackListModel::Rows() const { return m_rows; }

int TrackListModel::TickedCount() const { return static_cast<int>(checkedCount()); }

QString TrackListModel::Name(int row) const {
    // An out-of-range row gives an empty name.
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].name : QString();
}

QVariant TrackListModel::cellData(int row, int column, int role) const {
    // Expects an in-range row; there is no bound check here, unlike Name.
    const RipTrackRow& r = m_rows[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case ColumnTrack: return r.name;
        case ColumnStart: return QString::number(r.firstFrame);
        case ColumnEnd: return QString::number(r.endFrame);
        case ColumnType: return GetResourceString(r.audio ? TextId::Ripper::Audio : TextId::Ripper::Data);
        default: return {};
        }
    case Qt::ForegroundRole:
        // A data track's text takes the palette's disabled text colour.
        if (!r.audio) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    default: return {};
    }
}

QVariant TrackListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ColumnTrack: return GetResourceString(TextId::Ripper::ColumnTrack);
    case ColumnStart: return GetResourceString(TextId::Ripper::ColumnStartAddress);
    case ColumnEnd: return GetResourceString(TextId::Ripper::ColumnEndAddress);
    case ColumnType: return GetResourceString(TextId::Ripper::ColumnType);
    default: return {};
    }
}

Qt::ItemFlags TrackListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the track column can be edited, and only an audio row shows a check box there.
    if (index.column() == ColumnTrack) {
        f |= Qt::ItemIsEditable;
        if (m_rows[size_t(index.row())].audio) f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

bool TrackListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColumnTrack || size_t(index.row()) >= m_rows.size()) return false;
    RipTrackRow& r = m_rows[size_t(index.row())];
    if (role == Qt::CheckStateRole) {
        if (!r.audio) return false;  // a data track is never ripped
        // Only Qt::Checked ticks the track; a partially checked value unticks it.
        r.ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit tickedChanged();
        return true;
    }
    if (role != Qt::EditRole) return false;
    QString name = value.toString();
    // The name is made file-name compatible first; a name that ends up empty is refused.
    EnsureFileNameCompatible(name, QString());
    if (name.isEmpty()) return false;
    // The comparison ignores case and includes the row being edited. For example, renaming "Track
    // 1" to "track 1" matches its own name, is refused and calls duplicateName.
    for (const RipTrackRow& other : m_rows) {
        if (other.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (duplicateName) duplicateName();
            return false;
        }
    }
    r.name = name;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
