#pragma once
// Everything a scan learns about one file, and its 40 results-list cells.
// The column order is a contract: every tool addresses cells by index.

#include "scanning/engine/RecordTypes.h"
#include "scanning/engine/TagRecords.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>

// Fields named like their types, in this order.
struct ScanRecord {
    ::FolderListEntry FolderListEntry;
    ::FileDetails FileDetails;
    ::ID3v1Tag ID3v1Tag;
    ::ID3v2Tag ID3v2Tag;
    ::MPEGInfo MPEGInfo;
};

// Column indexes of the results list.
namespace ScanColumn {
enum : int {
    FileName = 0,
    Folder,
    ID3v1Title,
    ID3v1Artist,
    ID3v1Track,
    ID3v1Album,
    ID3v1Year,
    ID3v1Comment,
    ID3v1Genre,
    ID3v2Title,
    ID3v2Artist,
    ID3v2Track,
    ID3v2Album,
    ID3v2Year,
    ID3v2Comment,
    ID3v2Genre,
    ID3v2Composer,
    ID3v2OrigArtist,
    ID3v2Copyright,
    ID3v2URL,
    ID3v2EncodedBy,
    Size,
    HeaderFoundAt,
    LengthMs,
    MPEGVersion,
    LayerVersion,
    BitRate,
    Frames,
    Frequency,
    Mode,
    Private,
    CRCs,
    Copyrighted,
    Original,
    Emphasis,
    Channels,
    Attributes,
    Created,
    Modified,
    Accessed,
};
}  // namespace ScanColumn

constexpr int kScanColumnCount = 40;
using ScanRowTexts = std::array<QString, kScanColumnCount>;

// The fixed column captions, index 0 to 39.
const std::array<QString, kScanColumnCount>& ScanColumnCaptions();

// The 40 cell texts of a record: texts as held, the ID3v1 track empty when 0,
// the ID3v1 genre as its name (empty when the table has none), numbers in
// decimal without grouping.
ScanRowTexts ScanRecordTexts(const ScanRecord& record);
// What a row is made of, as views and numbers: a record's fields, or what a
// scan's reader has in hand for a file (texts it decoded into buffers of its
// own, without a string per field).  The views must outlive the cells made
// from them.
struct ScanRowParts {
    QStringView fileName, folder;
    QStringView id3v1Title, id3v1Artist, id3v1Album, id3v1Year, id3v1Comment;
    uint8_t id3v1Track = 0;
    uint8_t id3v1Genre = 255;
    std::array<QStringView, 12> id3v2;  // in the order of ID3v2Tag's fields
    const MPEGInfo* mpeg = nullptr;     // null: a fresh record's
    QStringView attributes, created, modified, accessed;
};
// The parts of a record: views of its texts.
ScanRowParts ScanRowPartsOf(const ScanRecord& record);

// The number texts of a row, kept while its cells are in use.
struct ScanRowNumbers {
    struct Digits {
        char16_t text[24];
        int start = 24;  // the text is text[start, 24)
        void set(int64_t value);
        QStringView view() const { return QStringView(text + start, 24 - start); }
    };
    Digits id3v1Track, size, position, length, version, layer, bitrate, frames, rate, channels;
};
// The 40 cells of `parts` (those of ScanRecordTexts for a record's parts);
// the numbers' texts are written into `numbers`.
void ScanRowCells(const ScanRowParts& parts, ScanRowNumbers& numbers, QStringView (&cells)[kScanColumnCount]);
