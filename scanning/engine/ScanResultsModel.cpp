#include "scanning/engine/ScanResultsModel.h"

#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "scanning/engine/GenreLookup.h"
#include "scanning/engine/ID3v1.h"

#include <algorithm>
#include <cstring>

namespace {
// The identity of the file a block's folder and file-name cells name; on a
// worker thread.
FileIdentity TakeIdentity(const uint32_t* const& block, PathLookup& lookup) {
    return lookup.identity(RowStore::Cell(block, ScanColumn::Folder), RowStore::Cell(block, ScanColumn::FileName));
}
}  // namespace

ScanResultsModel::ScanResultsModel(QObject* parent)
    : CheckedRowModel({.columns = kScanColumnCount, .removable = true, .sortable = true}, parent),
      m_identities(TakeIdentity) {}

template <typename Texts>
void ScanResultsModel::stageTexts(bool checked, const Texts& texts, int count) {
    QStringView cells[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount && i < count; ++i) cells[i] = texts[i];
    stageRow(checked, cells);
}

void ScanResultsModel::stageRow(bool checked, std::span<const QStringView> cells) {
    QStringView all[kScanColumnCount];
    for (size_t i = 0; i < cells.size() && i < size_t(kScanColumnCount); ++i) all[i] = cells[i];
    RowFileFacts facts;
    facts.numbersInCells = true;
    const uint32_t* block = m_store.pack(all, facts);
    // Looked up from the row's own texts, which stay where they are.
    m_staged.push_back(Row{block, checked, m_identities.ask(block)});
}

void ScanResultsModel::stageBlock(const uint32_t* block, bool checked) {
    m_staged.push_back(Row{m_store.copy(block), checked});
}

FileIdentity ScanResultsModel::identityOf(const Row& row) const {
    return row.identityToCome >= 0 ? m_identities.identity(row.identityToCome) : RowStore::File(row.block).identity;
}

void ScanResultsModel::commitStaged(bool moreToCome) {
    if (!m_staged.empty()) insertStaged();
    // The rows show before their files are looked up.
    if (!moreToCome) m_identities.start();
}

void ScanResultsModel::insertStaged() {
    const int first = rows();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(m_staged.size()) - 1);
    // Grown by doubling: an exact reserve per batch would move every row
    // again for each batch a scan or a load hands over.
    if (m_rows.capacity() < m_rows.size() + m_staged.size())
        m_rows.reserve(std::max(m_rows.size() + m_staged.size(), m_rows.capacity() * 2));
    for (Row& row : m_staged) row.key = ++m_lastKey;
    m_rows.insert(m_rows.end(), m_staged.begin(), m_staged.end());
    m_staged.clear();
    endInsertRows();
}

void ScanResultsModel::appendRow(bool checked, const QStringList& texts) {
    stageTexts(checked, texts, static_cast<int>(texts.size()));
    commitStaged();
}

void ScanResultsModel::appendRow(bool checked, const ScanRowTexts& texts) {
    stageTexts(checked, texts, kScanColumnCount);
    commitStaged();
}

void ScanResultsModel::appendRecord(const ScanRecord& record, bool checked) {
    appendRow(checked, ScanRecordTexts(record));
}

void ScanResultsModel::appendRows(std::vector<NewRow>&& newRows) {
    for (const NewRow& r : newRows) stageTexts(r.checked, r.texts, kScanColumnCount);
    commitStaged();
}

void ScanResultsModel::replaceTexts(Row& row, int firstColumn, const QString* texts, int count) {
    // The file stays the one the row was made from.
    RowFileFacts facts = RowStore::File(row.block);
    facts.identity = identityOf(row);
    QAnyStringView cells[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount; ++i)
        cells[i] = i >= firstColumn && i < firstColumn + count ? QAnyStringView(texts[i - firstColumn])
                                                               : RowStore::Cell(row.block, i);
    // Its numbers follow the cells they come from (those read from the
    // cells do anyway).
    const auto changes = [&](int column) { return column >= firstColumn && column < firstColumn + count; };
    if (!facts.numbersInCells && changes(ScanColumn::ID3v1Track))
        facts.id3v1Track = GetID3v1Track(cells[ScanColumn::ID3v1Track].toString());
    if (!facts.numbersInCells && changes(ScanColumn::ID3v1Genre))
        facts.id3v1Genre = ScanGenreID(cells[ScanColumn::ID3v1Genre]);
    const uint32_t* old = row.block;
    row.block = m_store.pack(cells, facts);
    row.identityToCome = -1;
    m_store.release(old);
}

void ScanResultsModel::compactIfWasteful() {
    // Worth a copy only when most of a sizeable store is waste.
    if (m_store.wastedWords() < (size_t(1) << 20) || m_store.wastedWords() * 2 < m_store.usedWords()) return;
    // No lookup reads a block (a removed row's too) once its store has gone.
    m_identities.waitForAll();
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
    // A removed row's block stays until the store is compacted or cleared,
    // for a lookup that may still read it.
    for (int i = first; i < first + count; ++i) m_store.release(m_rows[static_cast<size_t>(i)].block);
    CheckedRowModel::eraseRows(first, count);
    compactIfWasteful();
}

void ScanResultsModel::reserveRows(size_t count) {
    if (count > m_rows.capacity()) m_rows.reserve(count);
}

void ScanResultsModel::clear() {
    // Its threads stop before the blocks they read go.
    m_identities.clear();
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
    return JoinPath(text(row, ScanColumn::Folder), text(row, ScanColumn::FileName));
}

RowFile ScanResultsModel::file(int row) const {
    return RowFile{NativePath(fullPath(row)), identityOf(m_rows[size_t(row)])};
}

uint8_t ScanResultsModel::id3v1Track(int row) const { return RowStore::ID3v1Track(m_rows[size_t(row)].block); }

uint8_t ScanResultsModel::id3v1Genre(int row) const { return RowStore::ID3v1Genre(m_rows[size_t(row)].block); }

void ScanResultsModel::updateRowFromBlock(int row, const uint32_t* block) {
    constexpr int first = ScanColumn::ID3v1Title;
    Row& r = m_rows[static_cast<size_t>(row)];
    QAnyStringView all[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount; ++i) all[i] = RowStore::Cell(i < first ? r.block : block, i);
    // The fresh reading's identity and numbers.
    const RowFileFacts facts = RowStore::File(block);
    const uint32_t* old = r.block;
    r.block = m_store.pack(all, facts);
    r.identityToCome = -1;
    m_store.release(old);
    compactIfWasteful();
    emit dataChanged(index(row, first), index(row, kScanColumnCount - 1),
                     {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
}
