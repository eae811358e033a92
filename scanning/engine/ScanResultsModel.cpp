#include "scanning/engine/ScanResultsModel.h"

#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "foundation/StringUtils.h"
#include "scanning/engine/GenreLookup.h"
#include "scanning/engine/ID3v1.h"

#include <algorithm>
#include <cstring>

ScanResultsModel::ScanResultsModel(QObject* parent)
    : CheckedRowModel({.columns = kScanColumnCount, .removable = true, .sortable = true}, parent) {}

template <typename Texts>
void ScanResultsModel::stageTexts(bool checked, const Texts& texts, int count) {
    QStringView cells[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount && i < count; ++i) cells[i] = texts[i];
    stageRow(checked, cells);
}

namespace {
// The ID3v1 track a cell shows: most cells are empty or a few digits.
uint8_t TrackOfCell(QStringView cell) {
    if (cell.isEmpty()) return 0;
    if (cell.size() <= 2 && std::all_of(cell.begin(), cell.end(), IsDigit)) return uint8_t(cell.toInt());
    return GetID3v1Track(cell.toString());
}
}  // namespace

uint8_t ScanResultsModel::GenreOfCell(QStringView cell) {
    if (cell.isEmpty()) return 255;
    // The rows of a list come in runs of one genre.
    if (cell != m_lastGenreText) {
        m_lastGenreText = cell.toString();
        m_lastGenre = ScanGenreID(m_lastGenreText);
    }
    return m_lastGenre;
}

void ScanResultsModel::stageRow(bool checked, std::span<const QStringView> cells) {
    QStringView all[kScanColumnCount];
    for (size_t i = 0; i < cells.size() && i < size_t(kScanColumnCount); ++i) all[i] = cells[i];
    RowFileFacts facts;
    facts.id3v1Track = TrackOfCell(all[ScanColumn::ID3v1Track]);
    facts.id3v1Genre = GenreOfCell(all[ScanColumn::ID3v1Genre]);
    facts.identityToCome = true;
    const uint32_t* block = m_store.pack(all, facts);
    m_staged.push_back(Row{block, checked});
    m_unsettled.push_back(block);
    // Looked up from the row's own texts, which stay where they are.
    if (!m_lookups) m_lookups = std::make_unique<IdentityLookups>();
    m_lookups->add(RowStore::Cell(block, ScanColumn::Folder), RowStore::Cell(block, ScanColumn::FileName));
}

void ScanResultsModel::stageBlock(const uint32_t* block, bool checked) {
    m_staged.push_back(Row{m_store.copy(block), checked});
}

void ScanResultsModel::settle(bool wait) const {
    // Lookups ahead of the taker are bounded well within what the workers
    // hold, so a slow disk never leaves the rest to the taker alone.
    constexpr int64_t kAhead = 8192;
    while (m_firstUnsettled < m_unsettled.size()) {
        if (!wait && m_lookups->pending() <= kAhead && !m_lookups->nextReady()) break;
        // Taken first: a lookup that raises leaves the row still waiting.
        const FileIdentity identity = m_lookups->take();
        RowStore::SetIdentity(m_unsettled[m_firstUnsettled++], identity);
    }
    if (m_firstUnsettled == m_unsettled.size()) {
        m_unsettled.clear();
        m_firstUnsettled = 0;
    }
}

void ScanResultsModel::commitStaged(bool moreToCome) {
    if (!m_unsettled.empty()) settle(!moreToCome);
    if (!moreToCome) m_lookups.reset();
    if (m_staged.empty()) return;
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
    // The row's block is replaced: an identity still to come goes in first.
    settleAll();
    QAnyStringView cells[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount; ++i)
        cells[i] = i >= firstColumn && i < firstColumn + count ? QAnyStringView(texts[i - firstColumn])
                                                               : RowStore::Cell(row.block, i);
    // The file stays the one the row was made from; its numbers follow the
    // cells they come from.
    const auto changes = [&](int column) { return column >= firstColumn && column < firstColumn + count; };
    RowFileFacts facts = RowStore::File(row.block);
    if (changes(ScanColumn::ID3v1Track)) facts.id3v1Track = GetID3v1Track(cells[ScanColumn::ID3v1Track].toString());
    if (changes(ScanColumn::ID3v1Genre)) facts.id3v1Genre = ScanGenreID(cells[ScanColumn::ID3v1Genre].toString());
    const uint32_t* old = row.block;
    row.block = m_store.pack(cells, facts);
    m_store.release(old);
}

void ScanResultsModel::compactIfWasteful() {
    // Worth a copy only when most of a sizeable store is waste.
    if (m_store.wastedWords() < (size_t(1) << 20) || m_store.wastedWords() * 2 < m_store.usedWords()) return;
    // The staged rows are copied whole, identities and all.
    settleAll();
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
    settleAll();
    for (int i = first; i < first + count; ++i) m_store.release(m_rows[static_cast<size_t>(i)].block);
    CheckedRowModel::eraseRows(first, count);
    compactIfWasteful();
}

void ScanResultsModel::reserveRows(size_t count) {
    if (count > m_rows.capacity()) m_rows.reserve(count);
}

void ScanResultsModel::clear() {
    // Its threads stop before the rows they read go.
    m_lookups.reset();
    m_staged.clear();
    m_unsettled.clear();
    m_firstUnsettled = 0;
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
    settleAll();
    return RowFile{NativePath(fullPath(row)), RowStore::File(m_rows[size_t(row)].block).identity};
}

uint8_t ScanResultsModel::id3v1Track(int row) const { return RowStore::ID3v1Track(m_rows[size_t(row)].block); }

uint8_t ScanResultsModel::id3v1Genre(int row) const { return RowStore::ID3v1Genre(m_rows[size_t(row)].block); }

void ScanResultsModel::updateRowFromBlock(int row, const uint32_t* block) {
    constexpr int first = ScanColumn::ID3v1Title;
    settleAll();
    Row& r = m_rows[static_cast<size_t>(row)];
    QAnyStringView all[kScanColumnCount];
    for (int i = 0; i < kScanColumnCount; ++i) all[i] = RowStore::Cell(i < first ? r.block : block, i);
    // The fresh reading's identity and numbers.
    const RowFileFacts facts = RowStore::File(block);
    const uint32_t* old = r.block;
    r.block = m_store.pack(all, facts);
    m_store.release(old);
    compactIfWasteful();
    emit dataChanged(index(row, first), index(row, kScanColumnCount - 1),
                     {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
}
