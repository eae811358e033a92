#pragma once
// Storage for results rows: each row is one block of 32-bit words handed out
// from large chunks: a header word, the end of each of its 40 texts, then the
// texts one after another.  A 100,000-row list is then a few dozen chunks
// instead of 100,000 heap blocks: no per-row allocation on a scan, no
// allocator headers, and sorting moves only pointers.  A row whose texts are
// all Latin-1 (most are) keeps them one byte a character, and a row of fewer
// than 65,536 characters keeps its ends in 16 bits.
//
// Blocks are never freed one by one.  A replaced or removed row's block is
// counted as waste; the owner compacts the store (copies the live blocks to
// a fresh one) when the waste outgrows what is in use.
//
// A block is never written after it is handed out, so a reader may keep
// blocks instead of copying them: keepBlocks() gives it a share of the
// store's memory, which then stays readable (and allocated) until the reader
// lets go, whatever the store does meanwhile (clear, compaction,
// destruction).
//
// Each block also holds what its row knows of its file (RowFileFacts): the
// file's identity when the row was made and the ID3v1 track and genre as
// numbers, so a row's file costs no heap block and moves with the row.  The
// path is not kept: the folder and file-name texts spell it exactly
// (foundation/NativePath.h), joined by JoinPath.  The identity takes what
// it needs after the texts: none when it is unknown, its device and inode
// in one word each where they fit, its size only where the row's Size cell
// does not hold it (a scan's rows do), then the two times; the track and
// genre ride in the header word, or, for a row of texts, are read from its
// cells when asked for.  A row whose identity is taken after it is made (a
// list file's) is packed without one; its owner keeps that identity apart.

#include "foundation/FileIdentity.h"
#include "scanning/engine/ScanRecord.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What a row keeps of its file beside its texts.
struct RowFileFacts {
    FileIdentity identity;  // the file's when the row was made
    // The ID3v1 track and genre as the row's cells show them: 0 for no
    // track, 255 for no genre (a genre byte without a name shows none).
    uint8_t id3v1Track = 0;
    uint8_t id3v1Genre = 255;
    // The track and genre are those the row's track and genre cells show
    // (a row of texts): they are read from the cells when asked for, not
    // kept.
    bool numbersInCells = false;
};

class RowStore {
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(RowStore&& other) noexcept;

    // A new block holding `cells` (kScanColumnCount texts, in column order)
    // and `file`.
    const uint32_t* pack(const QAnyStringView* cells, const RowFileFacts& file);
    // The same for UTF-16 texts.
    const uint32_t* pack(const QStringView* cells, const RowFileFacts& file);
    // A new block with the texts of `block`, which may be another store's.
    const uint32_t* copy(const uint32_t* block);
    // A block of `cells` (kScanColumnCount UTF-16 texts) made outside any
    // store, into `block` (replaced, its storage reused): a scan's readers
    // pack each file's row this way, and the store takes it with copy().
    static void Encode(const QStringView* cells, std::vector<uint32_t>& block, const RowFileFacts& file);
    // Counts `block` as no longer used.
    void release(const uint32_t* block) { m_wasted += BlockWords(block); }
    // Drops every block (a kept share stays readable).
    void clear();

    // Shares of the store's memory.
    using Kept = std::vector<std::shared_ptr<const void>>;
    // Adds to `kept` a share of the memory of every block handed out so far
    // (once: shares `kept` holds already are not added again).
    void keepBlocks(Kept& kept) const;

    size_t usedWords() const { return m_used; }
    size_t wastedWords() const { return m_wasted; }

    static QAnyStringView Cell(const uint32_t* block, int column) {
        const uint32_t header = block[0];
        uint32_t start, end;
        const uint32_t* text;
        if (header & kWideEnds) {
            start = column == 0 ? 0 : block[column];
            end = block[column + 1];
            text = block + 1 + kScanColumnCount;
        } else {
            const auto* ends = reinterpret_cast<const uint16_t*>(block + 1);
            start = column == 0 ? 0 : ends[column - 1];
            end = ends[column];
            text = block + 1 + kScanColumnCount / 2;
        }
        if (header & kLatin1)
            return QLatin1StringView(reinterpret_cast<const char*>(text) + start, qsizetype(end - start));
        return QStringView(reinterpret_cast<const char16_t*>(text) + start, qsizetype(end - start));
    }
    static size_t BlockWords(const uint32_t* block);
    // The facts of the block's file.
    static RowFileFacts File(const uint32_t* block);
    static uint8_t ID3v1Track(const uint32_t* block);
    static uint8_t ID3v1Genre(const uint32_t* block);

private:
    static constexpr uint32_t kLatin1 = 1;    // texts one byte a character
    static constexpr uint32_t kWideEnds = 2;  // ends in 32 bits
    // The identity's form: whether there is one, the device and the inode in
    // two words each (else one), the size in two words (else the Size
    // cell's number); bits 8 to 15 hold the track, 16 to 23 the genre.
    static constexpr uint32_t kIdentity = 4;
    static constexpr uint32_t kWideDevice = 8;
    static constexpr uint32_t kWideInode = 16;
    static constexpr uint32_t kOwnSize = 32;
    // The track and genre are read from the cells (RowFileFacts).
    static constexpr uint32_t kNumbersInCells = 64;
    // The form `file`'s identity takes in a block whose Size cell is `cell`.
    static uint32_t IdentityForm(const RowFileFacts& file, QAnyStringView sizeCell);
    static size_t IdentityWords(uint32_t header);
    // The words of the header, the ends and the texts.
    static size_t TextBlockWords(const uint32_t* block);
    // Marks the block with `form` and the track and genre, and writes the
    // identity after its texts.
    static void PutFile(uint32_t* block, uint32_t form, const RowFileFacts& file);
    static void PutIdentity(uint32_t* block, const FileIdentity& identity);
    static_assert(kScanColumnCount % 2 == 0);

    struct Chunk {
        uint32_t* words;
        size_t size;                   // in words
        std::shared_ptr<void> memory;  // unmaps the chunk when the last share goes
    };
    uint32_t* allocate(size_t words);
    // A block for `total` characters: the header set, the ends and the text
    // start returned through the last two arguments.
    uint32_t* newBlock(size_t total, bool latin1, size_t extraWords, uint16_t*& ends16, uint32_t*& ends32, void*& text);
    // Sets the header of a block for `total` characters and returns where its
    // ends (16 or 32 bits: the other is null) and its text go.
    static void Lay(uint32_t* block, size_t total, bool latin1, uint16_t*& ends16, uint32_t*& ends32, void*& text);
    // The words of a block of `total` characters.
    static size_t WordsFor(size_t total, bool latin1);
    // A row's texts one after another, with their ends.
    struct Gathered {
        char16_t local[2048];
        std::unique_ptr<char16_t[]> large;
        char16_t* text = local;
        size_t total = 0;
        bool latin1 = true;  // every character fits in one byte
        uint32_t ends[kScanColumnCount];
    };
    static void Gather(const QStringView* cells, Gathered& row);
    // Fills a block of WordsFor(row.total, row.latin1) words.
    static void Fill(uint32_t* block, const Gathered& row);
    static Chunk NewChunk(size_t words);

    std::vector<Chunk> m_chunks;  // the last one is the one being filled
    size_t m_fill = 0;            // words used of the last chunk
    size_t m_used = 0;            // words handed out
    size_t m_wasted = 0;          // of those, released
};
