#include "coordinator/SimResultsModel.h"

#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "foundation/SharedServices.h"

#include <algorithm>
#include <utility>

namespace {
// The identity of the file at a row's path; on a worker thread.
FileIdentity TakeIdentity(const QByteArray& path, PathLookup&) { return IdentityOf(path); }
}  // namespace

SimResultsModel::SimResultsModel(QObject* parent)
    : CheckedRowModel({.columns = kSimColumnCount, .removable = true, .sortable = true}, parent),
      m_identities(TakeIdentity) {}

QVariant SimResultsModel::cellData(int row, int column, int role) const {
    const Row& r = m_rows[size_t(row)];
    switch (role) {
    // A name that is not UTF-8 keeps its bytes in the cell; it is shown as
    // the results list shows it, and an edit starts from the bytes.
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return PathForDisplay(r.cells[size_t(column)]);
    case Qt::EditRole: return r.cells[size_t(column)];
    case Qt::ForegroundRole:
        if (r.coloured) return PaintColour(r.colour);
        return {};
    default: return {};
    }
}

QVariant SimResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kSimColumnCount)
        return SimColumnCaptions()[size_t(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

namespace {
// The path bytes a row's cells name.
QByteArray PathOfCells(const SimRowTexts& cells) {
    return NativePath(JoinPath(cells[SimColumn::Folder], cells[SimColumn::OldFileName]));
}
}  // namespace

SimResultsModel::Row SimResultsModel::makeRow(SimRowTexts cells, RowFile file) {
    Row row;
    row.cells = std::move(cells);
    row.file = std::move(file);
    // Rows of one folder share its text.
    if (!m_rows.empty()) {
        const QString& folder = m_rows.back().cells[SimColumn::Folder];
        if (folder == row.cells[SimColumn::Folder]) row.cells[SimColumn::Folder] = folder;
    }
    return row;
}

void SimResultsModel::Style(Row& row, const CoordinatorAdvOptions& colours) {
    if (const std::optional<SimRowStyle> style = SimActionStyle(row.cells[SimColumn::Action], colours)) {
        row.checked = style->checked;
        row.coloured = true;
        row.colour = style->colour;
    }
}

void SimResultsModel::appendRow(bool checked, const SimRowTexts& cells) { appendRows({{checked, cells}}); }

void SimResultsModel::appendRows(std::vector<NewRow>&& newRows, bool moreToCome) {
    if (!newRows.empty()) {
        const int first = rows();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(newRows.size()) - 1);
        reserveFor(newRows.size());
        for (NewRow& r : newRows) {
            RowFile file{PathOfCells(r.cells), {}};
            const int32_t number = m_identities.ask(file.path);
            Row row = makeRow(std::move(r.cells), std::move(file));
            row.checked = r.checked;
            row.identityToCome = number;
            m_rows.push_back(std::move(row));
        }
        endInsertRows();
    }
    // The rows show before their files are looked up.
    if (!moreToCome) m_identities.start();
}

RowFile SimResultsModel::file(int row) const {
    const Row& r = m_rows[size_t(row)];
    return RowFile{r.file.path, r.identityToCome < 0 ? r.file.identity : m_identities.identity(r.identityToCome)};
}

void SimResultsModel::setIdentity(int row, const FileIdentity& identity) {
    Row& r = m_rows[size_t(row)];
    r.file.identity = identity;
    r.identityToCome = -1;
}

void SimResultsModel::clear() {
    m_identities.clear();
    CheckedRowModel::clear();
}

void SimResultsModel::appendDerivedRows(std::vector<DerivedRow> newRows, const CoordinatorAdvOptions& colours) {
    if (newRows.empty()) return;
    const int first = rows();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(newRows.size()) - 1);
    reserveFor(newRows.size());
    for (DerivedRow& r : newRows) {
        Row row = makeRow(std::move(r.cells), std::move(r.file));
        Style(row, colours);
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

void SimResultsModel::updateSimResultEntry(int row, const CoordinatorAdvOptions& colours) {
    Row& r = m_rows[size_t(row)];
    const Row before = r;
    Style(r, colours);
    if (r.checked != before.checked || r.coloured != before.coloured || r.colour != before.colour)
        emit dataChanged(index(row, 0), index(row, kSimColumnCount - 1), {Qt::CheckStateRole, Qt::ForegroundRole});
}

void SimResultsModel::setText(int row, int column, const QString& text) {
    Row& r = m_rows[size_t(row)];
    r.cells[size_t(column)] = text;
    // The row's file stays the one it was made from, under the path its
    // cells name.
    if (column == SimColumn::Folder || column == SimColumn::OldFileName) r.file.path = PathOfCells(r.cells);
    const QModelIndex idx = index(row, column);
    emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
}

std::optional<int32_t> SimResultsModel::colour(int row) const {
    const Row& r = m_rows[size_t(row)];
    return r.coloured ? std::optional<int32_t>(r.colour) : std::nullopt;
}

void SimResultsListFile::appendRow(bool checked, std::span<const QStringView> cells) {
    SimResultsModel::NewRow row{checked, {}};
    for (size_t i = 0; i < cells.size() && i < row.cells.size(); ++i) row.cells[i] = cells[i].toString();
    m_staged.push_back(std::move(row));
    // Outside a load the row shows at once; inside one, rows go to the model
    // in large batches, and their files are looked up once all are in.
    if (m_loads == 0 || m_staged.size() >= 4096) m_model.appendRows(std::exchange(m_staged, {}), m_loads > 0);
}

void SimResultsListFile::beginLoad() { ++m_loads; }

void SimResultsListFile::endLoad() {
    if (m_loads > 0) --m_loads;
    m_model.appendRows(std::exchange(m_staged, {}));
}
