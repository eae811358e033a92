#pragma once
// The results list's rows: one checked-or-not row of 40 texts per scanned
// file, in the fixed column order of ScanRecord.h.  Built to hold 100,000
// rows: each row keeps its 40 texts in one packed block of a RowStore, and
// sorting works on precomputed collation keys.  The check marks, removing
// rows and sorting by a column's text are foundation/CheckedRowModel.h's;
// rows can also be dragged out of the list.
//
// Beside its texts each row keeps its file's identity (foundation/
// FileIdentity.h) and its ID3v1 track and genre as numbers; its file's path
// is its folder and file-name cells joined (JoinPath), whose texts keep
// every byte of a name (foundation/NativePath.h).  A row comes from a scan,
// which packs it with the identity from its own statx of the file, or from
// cell texts, as a list file's rows do: such a row shows at once, and takes
// the identity of the file its cells name once the rows added with it are
// in (on worker threads, foundation/IdentityLookups.h), kept apart from its
// block until its cells change.  Whatever reaches a row's file (file(), a
// change of its cells, which carries its file over) waits for that row's
// identity; a fresh reading of the file (updateRowFromBlock) brings its
// own.  A row's file stays the one it was made from: changing its folder or
// file-name cell changes the path, not the identity.

#include "foundation/CheckedRowModel.h"
#include "foundation/FileIdentity.h"
#include "foundation/IdentityLookups.h"
#include "scanning/engine/RowStore.h"
#include "scanning/engine/ScanRecord.h"

#include <QString>
#include <QStringList>
#include <QAnyStringView>
#include <QStringView>
#include <array>
#include <span>
#include <cstdint>
#include <vector>

// One row: its 40 texts and its file packed in the model's RowStore, or,
// while the row's identity is kept apart, the number of that identity
// among those the model asked for (else -1); and its key.
struct ScanResultsRow {
    const uint32_t* block = nullptr;
    bool checked = true;
    int32_t identityToCome = -1;
    uint32_t key = 0;  // given when the row comes into the list
};

class ScanResultsModel : public CheckedRowModel<ScanResultsRow> {
    Q_OBJECT
public:
    struct NewRow {
        bool checked = true;
        ScanRowTexts texts;
    };

    explicit ScanResultsModel(QObject* parent = nullptr);

    // ---- Qt model ----
    // A row's cells can be dragged as well.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // ---- rows ----
    // Every row is made in one of two ways: a scan's, packed by its reader
    // (stageBlock), or one of cell texts, as a list file's (stageRow); the
    // staged rows become the list's with commitStaged.  The append functions
    // add rows of cell texts so, with one insertion notice.
    // Adds a row; `texts` beyond the 40th are ignored, missing ones are empty.
    void appendRow(bool checked, const QStringList& texts);
    void appendRow(bool checked, const ScanRowTexts& texts);
    // Adds a checked row of a record's texts (ScanRecordTexts).
    void appendRecord(const ScanRecord& record, bool checked = true);
    void appendRows(std::vector<NewRow>&& rows);
    // What a scan uses: a row its reader packed already (RowStore::Encode),
    // copied and held back.
    void stageBlock(const uint32_t* block, bool checked = true);
    // A row of cell texts held back: texts beyond the 40th are ignored,
    // missing ones are empty.  Its identity is to come.
    void stageRow(bool checked, std::span<const QStringView> cells);
    int stagedRows() const { return static_cast<int>(m_staged.size()); }
    // Adds the held rows with one insertion notice.  Without `moreToCome`
    // the identities of the rows of cell texts added since the last such
    // commit are then taken, together, while the list shows them; with it
    // (a load between two of its batches) they are not yet.
    void commitStaged(bool moreToCome = false);
    // Room for `count` rows in all, so a scan that knows its file count
    // never moves the rows it has added.
    void reserveRows(size_t count);
    // Removes every row (and every staged one).
    void clear() override;

    // Cell text by row and column index.
    QString text(int row, int column) const { return cellView(row, column).toString(); }
    // The cell's text as the model holds it (Latin-1 or UTF-16).
    QAnyStringView cellView(int row, int column) const;
    // The row's packed texts (RowStore.h), valid until the row changes: for
    // a reader that copies whole rows into a store of its own, or keeps them
    // readable past any change with keepRowTexts.  The row's file is
    // file()'s.
    const uint32_t* rowBlock(int row) const { return m_rows[size_t(row)].block; }
    // Adds to `kept` a share of the storage of every row's texts so far, so
    // blocks taken from rowBlock() stay readable while `kept` holds it, even
    // after the rows change or go.
    void keepRowTexts(RowStore::Kept& kept) const { m_store.keepBlocks(kept); }
    QStringList rowTexts(int row) const;
    // Sets one cell.
    void setText(int row, int column, const QString& text);
    // The full path of the row's file: folder cell joined with file-name cell.
    QString fullPath(int row) const;
    // The file the row was made from: its path's bytes (those of fullPath)
    // and its identity then.
    RowFile file(int row) const;
    // The row's key: given to the row when it comes into the list and to no
    // other row ever after, and kept through sorts, edits of its cells and
    // the removal of other rows, so a reader that keeps it finds the very
    // row again, or learns that it left the list.
    uint32_t key(int row) const { return m_rows[size_t(row)].key; }
    // The row's ID3v1 track (0 for none) and genre (255 for none) as its
    // cells show them.
    uint8_t id3v1Track(int row) const;
    uint8_t id3v1Genre(int row) const;

    // Rewrites cells 2 to 39 from the packed row (RowStore::Encode) of a fresh
    // reading, and takes that reading's identity of the file; the file name,
    // the folder and the check mark stay.
    void updateRowFromBlock(int row, const uint32_t* block);

protected:
    // Display and tool-tip roles: the text as well as it can be shown (a
    // name that is not UTF-8 is held with its bytes); edit role: the text.
    QVariant cellData(int row, int column, int role) const override;
    QString sortText(int row, int column) const override { return text(row, column); }
    // Gives the rows' blocks back to the store.
    void eraseRows(int first, int count) override;

private:
    using Row = ScanResultsRow;
    template <typename Texts>
    void stageTexts(bool checked, const Texts& texts, int count);
    void replaceTexts(Row& row, int firstColumn, const QString* texts, int count);
    // Adds the held rows with one insertion notice.
    void insertStaged();
    // The identity of the row's file: the one way to it, which waits for an
    // identity still to come.
    FileIdentity identityOf(const Row& row) const;
    void compactIfWasteful();

    RowStore m_store;
    std::vector<Row> m_staged;
    uint32_t m_lastKey = 0;  // the key of the last row that came in
    // Last, as its threads read blocks of m_store until they stop.  Waiting
    // for an identity changes nothing a reader of the model sees, so readers
    // may wait.
    mutable IdentitiesToCome<const uint32_t*> m_identities;
};
