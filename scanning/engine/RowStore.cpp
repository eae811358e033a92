/*
 * Packs each results row into one block of 32-bit words inside large anonymous mappings. A block
 * holds a header word of flags, then where each column's text ends (16-bit ends when the row's
 * text is at most 65535 characters, 32-bit otherwise), then the text, as Latin-1 when every
 * character fits and as UTF-16 otherwise, then optionally the file's identity. Blocks are taken in
 * turn from 2 MiB chunks, and each chunk is held by a shared pointer that unmaps it, so whoever
 * keeps those shares keeps the blocks readable after the store lets them go. pack() and Encode()
 * build blocks, and TextBlockWords, File and the ID3v1 readers decode them from the header alone.
 */
#include "scanning/engine/RowStore.h"

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "scanning/engine/GenreLookup.h"
#include "scanning/engine/ID3v1.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
// 2 MiB chunks, each on a huge-page boundary; a block of more than a quarter
// of that gets its own chunk.
constexpr size_t kChunkWords = size_t(1) << 19;
constexpr size_t kChunkBytes = kChunkWords * sizeof(uint32_t);
// kChunkWords is 524288 words (2 MiB); a block above a quarter of that, 131072 words, is mapped on
// its own at its exact size.
constexpr size_t kOwnChunkWords = kChunkWords / 4;
#ifndef MADV_POPULATE_WRITE
// Defined only where the system headers lack it; the advice's result is never checked, so a kernel
// without it leaves the pages to fault in one by one.
#define MADV_POPULATE_WRITE 23
#endif
}  // namespace

RowStore::~RowStore() { clear(); }

RowStore::RowStore(RowStore&& other) noexcept
    : m_chunks(std::move(other.m_chunks)),
      m_fill(std::exchange(other.m_fill, 0)),
      m_used(std::exchange(other.m_used, 0)),
      m_wasted(std::exchange(other.m_wasted, 0)) {
    // A moved-from vector is left valid but not surely empty; clearing it means a later allocate
    // on the source starts a chunk of its own rather than writing at fill 0 into a chunk this
    // store now fills.
    other.m_chunks.clear();
}

RowStore& RowStore::operator=(RowStore&& other) noexcept {
    if (this != &other) {
        // This store's chunks are let go first; any whose shares are kept elsewhere stay mapped.
        clear();
        m_chunks = std::move(other.m_chunks);
        other.m_chunks.clear();
        m_fill = std::exchange(other.m_fill, 0);
        m_used = std::exchange(other.m_used, 0);
        m_wasted = std::exchange(other.m_wasted, 0);
    }
    return *this;
}

namespace {
// The chunk's memory, unmapped when the last share of it goes (also when
// making the share itself fails).
std::shared_ptr<void> ChunkMemory(void* chunk, size_t bytes) {
    return std::shared_ptr<void>(chunk, [bytes](void* p) { ::munmap(p, bytes); });
}
}  // namespace

RowStore::Chunk RowStore::NewChunk(size_t words) {
    const size_t bytes = words * sizeof(uint32_t);
    // A chunk of any other size is mapped and prefaulted at once through MAP_POPULATE, with no
    // alignment.
    if (words != kChunkWords) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return Chunk{static_cast<uint32_t*>(p), words, ChunkMemory(p, bytes)};
    }
    // A standard chunk is mapped on a 2 MiB boundary and offered as one huge
    // page, then filled in with its pages in one call: filling it then costs
    // no page fault per 4 KiB (which a scan of many files would otherwise
    // pay).  Where either is not supported the pages come one by one.
    void* area = ::mmap(nullptr, bytes + kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(area);
    // The area is 2 MiB larger than the chunk, so an aligned start lies inside it: an area
    // starting 1 MiB past a 2 MiB boundary spans 4 MiB, and aligned is the next boundary, 1 MiB
    // in.
    const uintptr_t aligned = (start + kChunkBytes - 1) & ~(uintptr_t(kChunkBytes) - 1);
    // The slack on either side is unmapped, leaving exactly `bytes` mapped: in the example 1 MiB
    // goes from each end, and when the area starts aligned, all 2 MiB of slack goes from the end.
    if (aligned > start) ::munmap(area, aligned - start);
    const uintptr_t end = start + bytes + kChunkBytes;
    if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* chunk = reinterpret_cast<void*>(aligned);
    ::madvise(chunk, bytes, MADV_HUGEPAGE);
    ::madvise(chunk, bytes, MADV_POPULATE_WRITE);
    return Chunk{static_cast<uint32_t*>(chunk), words, ChunkMemory(chunk, bytes)};
}

// Drops the store's shares: a chunk is unmapped only once no Kept list holds it either, and the
// next allocate starts a new chunk.
void RowStore::clear() {
    m_chunks.clear();
    m_fill = m_used = m_wasted = 0;
}

// Adds each chunk's share to `kept` once, so every block stays mapped after the store is cleared
// or destroyed; the linear search keeps repeated calls from adding duplicates.
void RowStore::keepBlocks(Kept& kept) const {
    // A store has a few dozen chunks; a reader keeps them a few times.
    for (const Chunk& c : m_chunks)
        if (std::find(kept.begin(), kept.end(), c.memory) == kept.end()) kept.push_back(c.memory);
}

// Hands out `words` words from the current chunk; blocks are never freed one by one, only together
// with their chunk.
uint32_t* RowStore::allocate(size_t words) {
    if (words > kOwnChunkWords) {
        // Kept before the chunk being filled, which stays the last.
        const Chunk own = NewChunk(words);
        m_chunks.insert(m_chunks.empty() ? m_chunks.end() : m_chunks.end() - 1, own);
        // With no chunk before it, the block's own chunk becomes back(), and m_fill is set to its
        // full size, so the next small block fails the room test and gets a fresh standard chunk
        // instead of being placed after the large block.
        if (m_chunks.size() == 1) m_fill = words;
        m_used += words;
        return own.words;
    }
    // A block that does not fit leaves the rest of the chunk unused: with 100 words left, a
    // 200-word block starts a new chunk and those 100 words stay empty.
    if (m_chunks.empty() || m_fill + words > m_chunks.back().size) {
        m_chunks.push_back(NewChunk(kChunkWords));
        m_fill = 0;
    }
    uint32_t* block = m_chunks.back().words + m_fill;
    m_fill += words;
    m_used += words;
    return block;
}

namespace {
// UTF-16 to Latin-1 for text known to fit.
void Narrow(char* out, const char16_t* in, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        // Each 16-bit lane saturates to a byte, which for characters below U+0100 is the character
        // itself; 16 characters go per step and the tail goes one by one.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i) out[i] = char(in[i]);
}

// True when every character fits in one byte (U+0000 to U+00FF).
bool FitsLatin1(const char16_t* in, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // The high byte of every character is ORed into one register, eight characters at a time; a
    // bit left over after the loop means some character is U+0100 or above.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        any = _mm_or_si128(any, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), high));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) return false;
#endif
    // The characters left over (fewer than eight with SSE2, all of them without it) are ORed
    // together: 'a' with U+00E9 stays below 0x100, while any character from U+0100 up sets a high
    // bit.
    char16_t rest = 0;
    for (; i < n; ++i) rest |= in[i];
    return rest < 0x100;
}
}  // namespace

// Sizes the header, ends and text from the block alone, since the last column's end is the row's
// total length. A 10-character Latin-1 row with 16-bit ends takes 1 + kScanColumnCount/2 + 3
// words, because (10+3)/4 = 3; as UTF-16 its text would take 5.
size_t RowStore::TextBlockWords(const uint32_t* block) {
    const uint32_t header = block[0];
    const bool wide = header & kWideEnds;
    const size_t total =
        wide ? block[kScanColumnCount] : reinterpret_cast<const uint16_t*>(block + 1)[kScanColumnCount - 1];
    const size_t endWords = wide ? kScanColumnCount : kScanColumnCount / 2;
    const size_t textWords = (header & kLatin1) ? (total + 3) / 4 : (total + 1) / 2;
    return 1 + endWords + textWords;
}

size_t RowStore::BlockWords(const uint32_t* block) { return TextBlockWords(block) + IdentityWords(block[0]); }

// Picks, as header flags, which identity words a block carries, and 0 when the identity is
// unknown. Device and inode each take a second word only above 32 bits, and the size is stored
// only when it differs from the number in the Size cell, because File() can read a matching size
// back from the cell.
uint32_t RowStore::IdentityForm(const RowFileFacts& file, QAnyStringView sizeCell) {
    const FileIdentity& id = file.identity;
    if (!id.known()) return 0;
    uint32_t form = kIdentity;
    if (id.device > UINT32_MAX) form |= kWideDevice;
    if (id.inode > UINT32_MAX) form |= kWideInode;
    if (id.size != PlainDecimal(sizeCell)) form |= kOwnSize;
    return form;
}

// With device and inode both fitting 32 bits and the size matching its cell, this is 1 + 1 + 0 + 4
// = 6 words, the 4 being the two 64-bit times.
size_t RowStore::IdentityWords(uint32_t header) {
    if (!(header & kIdentity)) return 0;
    return (header & kWideDevice ? 2 : 1) + (header & kWideInode ? 2 : 1) + (header & kOwnSize ? 2 : 0) + 4;
}

// Must come after Lay or Fill: it ORs into the header they set, and PutIdentity finds its place
// from the ends they wrote. Track and genre go in header bits 8–15 and 16–23 unless
// kNumbersInCells has them read from the cells.
void RowStore::PutFile(uint32_t* block, uint32_t form, const RowFileFacts& file) {
    block[0] |= form | (file.numbersInCells ? kNumbersInCells
                                            : uint32_t(file.id3v1Track) << 8 | uint32_t(file.id3v1Genre) << 16);
    PutIdentity(block, file.identity);
}

namespace {
// The ID3v1 track a cell shows: most cells are empty or a few digits.
uint8_t TrackOfCell(QAnyStringView cell) {
    // An empty cell is track 0, and one or two plain digits are read directly ("7" gives 7, "12"
    // gives 12); anything else, "123" say, goes through GetID3v1Track.
    if (cell.isEmpty()) return 0;
    int value = 0;
    const bool digits = cell.size() <= 2 && cell.visit([&](auto view) {
        for (const auto c : view) {
            if (!IsDigit(QChar(c))) return false;
            value = value * 10 + QChar(c).digitValue();
        }
        return true;
    });
    return digits ? uint8_t(value) : GetID3v1Track(cell.toString());
}
}  // namespace

uint8_t RowStore::ID3v1Track(const uint32_t* block) {
    return block[0] & kNumbersInCells ? TrackOfCell(Cell(block, ScanColumn::ID3v1Track)) : uint8_t(block[0] >> 8);
}

uint8_t RowStore::ID3v1Genre(const uint32_t* block) {
    if (!(block[0] & kNumbersInCells)) return uint8_t(block[0] >> 16);
    const QAnyStringView cell = Cell(block, ScanColumn::ID3v1Genre);
    // When the numbers are read from the cells, an empty genre cell gives 255 and any other text
    // is looked up with ScanGenreID.
    return cell.isEmpty() ? 255 : ScanGenreID(cell);
}

// Writes the identity after the text in the order File() reads it: device, inode, the size only
// under kOwnSize, then the modified and changed times, each with its low word first.
void RowStore::PutIdentity(uint32_t* block, const FileIdentity& id) {
    const uint32_t header = block[0];
    if (!(header & kIdentity)) return;
    uint32_t* at = block + TextBlockWords(block);
    const auto put = [&at](uint64_t value, bool wide) {
        *at++ = uint32_t(value);
        if (wide) *at++ = uint32_t(value >> 32);
    };
    put(id.device, header & kWideDevice);
    put(id.inode, header & kWideInode);
    if (header & kOwnSize) put(uint64_t(id.size), true);
    put(uint64_t(id.modifiedNs), true);
    put(uint64_t(id.changedNs), true);
}

RowFileFacts RowStore::File(const uint32_t* block) {
    RowFileFacts file;
    const uint32_t header = block[0];
    file.id3v1Track = ID3v1Track(block);
    file.id3v1Genre = ID3v1Genre(block);
    file.numbersInCells = header & kNumbersInCells;
    // Without kIdentity the identity stays as RowFileFacts default-constructs it.
    if (!(header & kIdentity)) return file;
    const uint32_t* at = block + TextBlockWords(block);
    const auto get = [&at](bool wide) {
        uint64_t value = *at++;
        if (wide) value |= uint64_t(*at++) << 32;
        return value;
    };
    FileIdentity& id = file.identity;
    id.device = get(header & kWideDevice);
    id.inode = get(header & kWideInode);
    // Without kOwnSize the size comes back from the Size cell, which IdentityForm found equal to
    // it when the block was packed.
    id.size = header & kOwnSize ? int64_t(get(true)) : PlainDecimal(Cell(block, ScanColumn::Size));
    id.modifiedNs = int64_t(get(true));
    id.changedNs = int64_t(get(true));
    return file;
}

const uint32_t* RowStore::copy(const uint32_t* block) {
    const size_t words = BlockWords(block);
    uint32_t* own = allocate(words);
    std::memcpy(own, block, words * sizeof(uint32_t));
    return own;
}

// Sets the header outright, so PutFile's flags must come afterwards, and points exactly one of
// ends16 or ends32, along with text, at its place in the block.
void RowStore::Lay(uint32_t* block, size_t total, bool latin1, uint16_t*& ends16, uint32_t*& ends32, void*& text) {
    // 16-bit ends can hold totals only up to 65535, so a row of 65536 characters or more gets
    // 32-bit ends for every column.
    const bool wide = total > UINT16_MAX;
    block[0] = (latin1 ? kLatin1 : 0) | (wide ? kWideEnds : 0);
    ends16 = wide ? nullptr : reinterpret_cast<uint16_t*>(block + 1);
    ends32 = wide ? block + 1 : nullptr;
    text = block + 1 + (wide ? kScanColumnCount : kScanColumnCount / 2);
}

uint32_t* RowStore::newBlock(size_t total, bool latin1, size_t extraWords, uint16_t*& ends16, uint32_t*& ends32,
                             void*& text) {
    uint32_t* block = allocate(WordsFor(total, latin1) + extraWords);
    Lay(block, total, latin1, ends16, ends32, text);
    return block;
}

// Must agree with TextBlockWords, which works out the same size from the header; a total beyond 32
// bits throws std::bad_alloc because the ends could not hold it.
size_t RowStore::WordsFor(size_t total, bool latin1) {
    if (total > UINT32_MAX) throw std::bad_alloc();
    const size_t endWords = total > UINT16_MAX ? kScanColumnCount : kScanColumnCount / 2;
    return 1 + endWords + (latin1 ? (total + 3) / 4 : (total + 1) / 2);
}

// Copies every cell into one UTF-16 buffer with running ends: cells "ab", "" and "cde" give ends
// 2, 2 and 5. Rows longer than the inline buffer go to a heap buffer owned by row.large.
void RowStore::Gather(const QStringView* cells, Gathered& row) {
    row.total = 0;
    for (int i = 0; i < kScanColumnCount; ++i) row.total += size_t(cells[i].size());
    row.text = row.local;
    if (row.total > std::size(row.local)) {
        row.large = std::make_unique_for_overwrite<char16_t[]>(row.total);
        row.text = row.large.get();
    }
    uint32_t at = 0;
    for (int i = 0; i < kScanColumnCount; ++i) {
        const size_t n = size_t(cells[i].size());
        if (n) std::memcpy(row.text + at, cells[i].utf16(), n * sizeof(char16_t));
        at += uint32_t(n);
        row.ends[i] = at;
    }
    row.latin1 = FitsLatin1(row.text, row.total);
}

void RowStore::Fill(uint32_t* block, const Gathered& row) {
    uint16_t* ends16;
    uint32_t* ends32;
    void* text;
    Lay(block, row.total, row.latin1, ends16, ends32, text);
    if (row.latin1) Narrow(static_cast<char*>(text), row.text, row.total);
    else if (row.total) std::memcpy(text, row.text, row.total * sizeof(char16_t));
    if (ends16)
        for (int i = 0; i < kScanColumnCount; ++i) ends16[i] = uint16_t(row.ends[i]);
    else std::memcpy(ends32, row.ends, sizeof row.ends);
}

const uint32_t* RowStore::pack(const QStringView* cells, const RowFileFacts& file) {
    // The texts are gathered in one buffer first, so the Latin-1 test and
    // the narrowing each run once over the whole row.
    Gathered row;
    Gather(cells, row);
    const uint32_t form = IdentityForm(file, cells[ScanColumn::Size]);
    // The block is sized exactly for the text plus the identity words IdentityForm chose, and
    // PutFile then fills those words.
    uint32_t* block = allocate(WordsFor(row.total, row.latin1) + IdentityWords(form));
    Fill(block, row);
    PutFile(block, form, file);
    return block;
}

// Builds the same block pack() would, but into the caller's vector rather than the store's chunks,
// resized to the block's exact size.
void RowStore::Encode(const QStringView* cells, std::vector<uint32_t>& block, const RowFileFacts& file) {
    Gathered row;
    Gather(cells, row);
    const uint32_t form = IdentityForm(file, cells[ScanColumn::Size]);
    block.resize(WordsFor(row.total, row.latin1) + IdentityWords(form));
    Fill(block.data(), row);
    PutFile(block.data(), form, file);
}

// Latin-1 views always fit and UTF-16 views are tested. Any other view, UTF-8 for example, is
// converted into `converted` and tested there; `cells` then points into `converted`, which lives
// until the end of this function.
const uint32_t* RowStore::pack(const QAnyStringView* input, const RowFileFacts& file) {
    // Rare (rewritten rows, compaction): every text goes through UTF-16
    // unless it is Latin-1 already.
    QString converted[kScanColumnCount];
    QAnyStringView cells[kScanColumnCount];
    size_t total = 0;
    bool latin1 = true;
    for (int i = 0; i < kScanColumnCount; ++i) {
        cells[i] = input[i];
        input[i].visit([&](auto view) {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QStringView>) {
                if (latin1 && !FitsLatin1(view.utf16(), size_t(view.size()))) latin1 = false;
            } else if constexpr (!std::is_same_v<View, QLatin1StringView>) {
                converted[i] = input[i].toString();
                cells[i] = converted[i];
                if (latin1 && !FitsLatin1(reinterpret_cast<const char16_t*>(converted[i].constData()),
                                          size_t(converted[i].size())))
                    latin1 = false;
            }
        });
        total += size_t(cells[i].size());
    }
    uint16_t* ends16;
    uint32_t* ends32;
    void* text;
    // The Size cell is taken after conversion, so the size is compared with the same text the
    // block will hold.
    const uint32_t form = IdentityForm(file, cells[ScanColumn::Size]);
    uint32_t* block = newBlock(total, latin1, IdentityWords(form), ends16, ends32, text);
    char* text8 = static_cast<char*>(text);
    char16_t* text16 = static_cast<char16_t*>(text);
    uint32_t at = 0;
    for (int i = 0; i < kScanColumnCount; ++i) {
        const QAnyStringView cell = cells[i];
        const size_t n = size_t(cell.size());
        // In a Latin-1 block, Latin-1 bytes are copied as they are and UTF-16 is narrowed; in a
        // UTF-16 block, each Latin-1 byte widens to one character. Cells that were converted are
        // UTF-16 views by this point.
        cell.visit([&](auto view) {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QLatin1StringView>) {
                if (latin1) {
                    if (n) std::memcpy(text8 + at, view.data(), n);
                } else {
                    for (size_t k = 0; k < n; ++k) text16[at + k] = char16_t(uchar(view.data()[k]));
                }
            } else if constexpr (std::is_same_v<View, QStringView>) {
                if (latin1) Narrow(text8 + at, view.utf16(), n);
                else if (n) std::memcpy(text16 + at, view.utf16(), n * sizeof(char16_t));
            }
        });
        at += uint32_t(n);
        // As in Gather, the ends are running offsets into the text, counted in characters.
        if (ends16) ends16[i] = uint16_t(at);
        else ends32[i] = at;
    }
    // The identity and the ID3v1 fields go in last, once the header and ends exist.
    PutFile(block, form, file);
    return block;
}
