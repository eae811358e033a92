#include "scanning/engine/ScanResultsModel.h"

#include "foundation/NativePath.h"
#include "scanning/engine/GenreLookup.h"
#include "scanning/engine/ID3v1.h"

#include <algorithm>
#include <cstring>

namespace {
// The bytes of the path the folder and file-name cells name.
QByteArray PathOfCells(QAnyStringView folder, QAnyStringView fileName) {
    return NativePath(JoinFolderFile(folder.toString(), fileName.toString()));
}

// The file facts of a row made from its texts: the path they name, the
// identity of the file there now, the ID3v1 track and genre as numbers.
// `path` keeps the path's bytes while the facts are in use.
template <typename Cells>
RowFileFacts FactsOfCells(const Cells& cells, QByteArray& path) {
    path = PathOfCells(cells[ScanColumn::Folder], cells[ScanColumn::FileName]);
    RowFileFacts facts;
    facts.path = path;
    facts.identity = IdentityOf(path);
    facts.id3v1Track = GetID3v1Track(QAnyStringView(cells[ScanColumn::ID3v1Track]).toString());
    facts.id3v1Genre = ScanGenreID(QAnyStringView(cells[ScanColumn::ID3v1Genre]).toString());
    return facts;
}
}  // namespace

ScanResultsModel::ScanResultsModel(QObject* parent)
    : CheckedRowModel({.columns = kScanColumnCount, .removable = true, .sortable = true}, parent) {}

template <typename Texts>
ScanResultsModel::Row ScanResultsModel::pack(bool checked, const Texts& texts, int count) {
    QAnyStringView cells[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount && i < count; ++i) cells[i] = texts[i];
    QByteArray path;
    const RowFileFacts facts = FactsOfCells(cells, path);
    return Row{m_store.pack(cells, &facts), checked};
}

void ScanResultsModel::replaceTexts(Row& row, int firstColumn, const QString* texts, int count) {
    QAnyStringView cells[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount; ++i)
        cells[i] = i >= firstColumn && i < firstColumn + count ? QAnyStringView(texts[i - firstColumn])
                                                               : RowStore::Cell(row.block, i);
    // The file stays the one the row was made from; its path and numbers
    // follow the cells they come from.
    const auto changes = [&](int column) { return column >= firstColumn && column < firstColumn + count; };
    RowFileFacts facts = RowStore::File(row.block);
    QByteArray path;
    if (changes(ScanColumn::Folder) || changes(ScanColumn::FileName)) {
        path = PathOfCells(cells[ScanColumn::Folder], cells[ScanColumn::FileName]);
        facts.path = path;
    }
    if (changes(ScanColumn::ID3v1Track)) facts.id3v1Track = GetID3v1Track(cells[ScanColumn::ID3v1Track].toString());
    if (changes(ScanColumn::ID3v1Genre)) facts.id3v1Genre = ScanGenreID(cells[ScanColumn::ID3v1Genre].toString());
    const uint32_t* old = row.block;
    row.block = m_store.pack(cells, &facts);
    m_store.release(old);
}

void ScanResultsModel::compactIfWasteful() {
    // Worth a copy only when most of a sizeable store is waste.
    if (m_store.wastedWords() < (size_t(1) << 20) || m_store.wastedWords() * 2 < m_store.usedWords()) return;
    RowStore fresh;
    for (std::vector<Row>* rows : {&m_rows, &m_staged})
        for (Row& r : *rows) r.block = fresh.copy(r.block);
    m_store = std::move(fresh);
}

QAnyStringView ScanResultsModel::cellView(int row, int column) const {
    return RowStore::Cell(m_rows[static_cast<size_t>(row)].block, column);
}

QVariant ScanResultsModel::cellData(int row, int column, int role) const {
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // A name that is not UTF-8 is held with its bytes; it is shown as
        // well as it can be.
        return PathForDisplay(cellView(row, column).toString());
    }
    if (role == Qt::EditRole) return cellView(row, column).toString();
    return {};
}

Qt::ItemFlags ScanResultsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags f = CheckedRowModel::flags(index);
    return index.isValid() ? f | Qt::ItemIsDragEnabled : f;
}

QVariant ScanResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kScanColumnCount)
        return ScanColumnCaptions()[static_cast<size_t>(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ScanResultsModel::eraseRows(int first, int count) {
    for (int i = first; i < first + count; ++i) m_store.release(m_rows[static_cast<size_t>(i)].block);
    CheckedRowModel::eraseRows(first, count);
    compactIfWasteful();
}

void ScanResultsModel::appendRow(bool checked, const QStringList& texts) {
    const int row = rows();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(pack(checked, texts, static_cast<int>(texts.size())));
    endInsertRows();
}

void ScanResultsModel::appendRow(bool checked, const ScanRowTexts& texts) {
    const int row = rows();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(pack(checked, texts, kScanColumnCount));
    endInsertRows();
}

void ScanResultsModel::appendRecord(const ScanRecord& record, bool checked) {
    appendRow(checked, ScanRecordTexts(record));
}

void ScanResultsModel::appendRows(std::vector<NewRow>&& newRows) {
    if (newRows.empty()) return;
    const int first = rows();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(newRows.size()) - 1);
    // Grown by doubling: an exact reserve per batch would move every row
    // again for each batch a scan hands over.
    if (m_rows.capacity() < m_rows.size() + newRows.size())
        m_rows.reserve(std::max(m_rows.size() + newRows.size(), m_rows.capacity() * 2));
    for (NewRow& r : newRows) m_rows.push_back(pack(r.checked, r.texts, kScanColumnCount));
    endInsertRows();
}

void ScanResultsModel::stageBlock(const uint32_t* block, bool checked) {
    m_staged.push_back(Row{m_store.copy(block), checked});
}

void ScanResultsModel::stageRow(bool checked, std::span<const QStringView> cells) {
    QStringView all[kScanColumnCount];
    for (size_t i = 0; i < cells.size() && i < size_t(kScanColumnCount); ++i) all[i] = cells[i];
    QByteArray path;
    const RowFileFacts facts = FactsOfCells(all, path);
    m_staged.push_back(Row{m_store.pack(all, &facts), checked});
}

void ScanResultsModel::commitStaged() {
    if (m_staged.empty()) return;
    const int first = rows();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(m_staged.size()) - 1);
    if (m_rows.capacity() < m_rows.size() + m_staged.size())
        m_rows.reserve(std::max(m_rows.size() + m_staged.size(), m_rows.capacity() * 2));
    m_rows.insert(m_rows.end(), m_staged.begin(), m_staged.end());
    m_staged.clear();
    endInsertRows();
}

void ScanResultsModel::reserveRows(size_t count) {
    if (count > m_rows.capacity()) m_rows.reserve(count);
}

void ScanResultsModel::clear() {
    m_staged.clear();
    if (m_rows.empty()) {
        m_store.clear();
        return;
    }
    beginResetModel();
    std::vector<Row>().swap(m_rows);
    m_store.clear();
    endResetModel();
}

QStringList ScanResultsModel::rowTexts(int row) const {
    QStringList texts;
    texts.reserve(kScanColumnCount);
    for (int c = 0; c < kScanColumnCount; ++c) texts.push_back(text(row, c));
    return texts;
}

void ScanResultsModel::setText(int row, int column, const QString& text) {
    replaceTexts(m_rows[static_cast<size_t>(row)], column, &text, 1);
    compactIfWasteful();
    const QModelIndex idx = index(row, column);
    emit dataChanged(idx, idx, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
}

QString ScanResultsModel::fullPath(int row) const {
    return JoinFolderFile(text(row, ScanColumn::Folder), text(row, ScanColumn::FileName));
}

RowFile ScanResultsModel::file(int row) const {
    const RowFileFacts facts = RowStore::File(m_rows[size_t(row)].block);
    return RowFile{facts.path.toByteArray(), facts.identity};
}

QByteArrayView ScanResultsModel::filePath(int row) const { return RowStore::File(m_rows[size_t(row)].block).path; }

uint8_t ScanResultsModel::id3v1Track(int row) const { return RowStore::File(m_rows[size_t(row)].block).id3v1Track; }

uint8_t ScanResultsModel::id3v1Genre(int row) const { return RowStore::File(m_rows[size_t(row)].block).id3v1Genre; }

ScanRecord ScanResultsModel::record(int row) const { return ScanRecordFromTexts(rowTexts(row)); }

void ScanResultsModel::updateRowFromBlock(int row, const uint32_t* block) {
    constexpr int first = ScanColumn::ID3v1Title;
    Row& r = m_rows[static_cast<size_t>(row)];
    QAnyStringView all[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount; ++i) all[i] = RowStore::Cell(i < first ? r.block : block, i);
    // The fresh reading's identity and numbers; the path stays the row's.
    RowFileFacts facts = RowStore::File(block);
    facts.path = RowStore::File(r.block).path;
    const uint32_t* old = r.block;
    r.block = m_store.pack(all, &facts);
    m_store.release(old);
    compactIfWasteful();
    emit dataChanged(index(row, first), index(row, kScanColumnCount - 1),
                     {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
}
