/*
 * Turns scanned records into the 40 results-list cell texts and supplies the column captions.
 * ScanRowPartsOf takes views of a record's fields, ScanRowCells maps those parts to one view per
 * column, writing number texts into the caller's ScanRowNumbers, and ScanRecordTexts copies the
 * views into owned strings. The parts and the numbers must outlive the cell views made from them.
 */
#include "scanning/engine/ScanRecord.h"

#include "scanning/engine/GenreLookup.h"

// A function-local static, built on the first call and returned by reference afterwards; its order
// must match the ScanColumn indexes.
const std::array<QString, kScanColumnCount>& ScanColumnCaptions() {
    static const std::array<QString, kScanColumnCount> captions = {
        QStringLiteral("File Name"),        QStringLiteral("Folder"),
        QStringLiteral("ID3v1 Title"),      QStringLiteral("ID3v1 Artist"),
        QStringLiteral("ID3v1 Track"),      QStringLiteral("ID3v1 Album"),
        QStringLiteral("ID3v1 Year"),       QStringLiteral("ID3v1 Comment"),
        QStringLiteral("ID3v1 Genre"),      QStringLiteral("ID3v2 Title"),
        QStringLiteral("ID3v2 Artist"),     QStringLiteral("ID3v2 Track"),
        QStringLiteral("ID3v2 Album"),      QStringLiteral("ID3v2 Year"),
        QStringLiteral("ID3v2 Comment"),    QStringLiteral("ID3v2 Genre"),
        QStringLiteral("ID3v2 Composer"),   QStringLiteral("ID3v2 Orig. Artist"),
        QStringLiteral("ID3v2 Copyright"),  QStringLiteral("ID3v2 URL"),
        QStringLiteral("ID3v2 Encoded by"), QStringLiteral("Size"),
        QStringLiteral("Header Found At"),  QStringLiteral("Length (ms)"),
        QStringLiteral("MPEG Version"),     QStringLiteral("Layer Version"),
        QStringLiteral("Bit Rate"),         QStringLiteral("Frames"),
        QStringLiteral("Frequency"),        QStringLiteral("Mode"),
        QStringLiteral("Private"),          QStringLiteral("CRC's"),
        QStringLiteral("Copyrighted"),      QStringLiteral("Original"),
        QStringLiteral("Emphasis"),         QStringLiteral("Channels"),
        QStringLiteral("Attributes"),       QStringLiteral("Created"),
        QStringLiteral("Modified"),         QStringLiteral("Accessed"),
    };
    return captions;
}

// Only views are taken, so `r` must stay alive and unchanged while the parts or any cells made
// from them are in use.
ScanRowParts ScanRowPartsOf(const ScanRecord& r) {
    ScanRowParts p;
    p.fileName = r.FolderListEntry.FileName;
    p.folder = r.FolderListEntry.Folder;
    const ID3v1Tag& v1 = r.ID3v1Tag;
    p.id3v1Title = v1.Title;
    p.id3v1Artist = v1.Artist;
    p.id3v1Album = v1.Album;
    p.id3v1Year = v1.Year;
    p.id3v1Comment = v1.Comment;
    p.id3v1Track = v1.Track;
    p.id3v1Genre = v1.Genre;
    const ID3v2Tag& v2 = r.ID3v2Tag;
    // Listed in column order ID3v2Title to ID3v2EncodedBy, since ScanRowCells places them by
    // offset from ID3v2Title.
    p.id3v2 = {v2.Title, v2.Artist,   v2.Track,      v2.Album,     v2.Year, v2.Comment,
               v2.Genre, v2.Composer, v2.OrigArtist, v2.Copyright, v2.URL,  v2.EncodedBy};
    p.mpeg = &r.MPEGInfo;
    p.attributes = r.FileDetails.Attributes;
    p.created = r.FileDetails.Created;
    p.modified = r.FileDetails.Modified;
    p.accessed = r.FileDetails.Accessed;
    return p;
}

void ScanRowNumbers::Digits::set(int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the most negative int64_t valid: its magnitude 2^63
    // fits in uint64_t, where negating the signed value would overflow.
    uint64_t v = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    // Written from the end, last digit first.
    int at = 24;
    // For example, -305 writes '5', '0', '3' at 23, 22, 21, then '-' at 20, so start is 20; at
    // most 19 digits and a sign fit in 24.
    do {
        text[--at] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) text[--at] = u'-';
    start = at;
}

void ScanRowCells(const ScanRowParts& p, ScanRowNumbers& n, QStringView (&cells)[kScanColumnCount]) {
    // A null `mpeg` shows a default MPEGInfo; the static keeps its text views valid after the call
    // returns.
    static const MPEGInfo kNone;
    const MPEGInfo& m = p.mpeg ? *p.mpeg : kNone;
    n.id3v1Track.set(p.id3v1Track);
    n.size.set(m.FileSize);
    n.position.set(m.HeaderPosition);
    n.length.set(m.LengthMs);
    n.version.set(m.Version);
    n.layer.set(m.Layer);
    n.bitrate.set(m.Bitrate);
    n.frames.set(m.FrameCount);
    n.rate.set(m.SampleRate);
    n.channels.set(m.Channels);
    using namespace ScanColumn;
    cells[FileName] = p.fileName;
    cells[Folder] = p.folder;
    cells[ID3v1Title] = p.id3v1Title;
    cells[ID3v1Artist] = p.id3v1Artist;
    // Track 0 means no track, so the cell is empty rather than "0".
    cells[ID3v1Track] = p.id3v1Track != 0 ? n.id3v1Track.view() : QStringView();
    cells[ID3v1Album] = p.id3v1Album;
    cells[ID3v1Year] = p.id3v1Year;
    cells[ID3v1Comment] = p.id3v1Comment;
    cells[ID3v1Genre] = ScanGenreNameView(p.id3v1Genre);
    // The 12 ID3v2 columns are contiguous from ID3v2Title, so the offset i picks each one.
    for (int i = 0; i < 12; ++i) cells[ID3v2Title + i] = p.id3v2[size_t(i)];
    cells[Size] = n.size.view();
    cells[HeaderFoundAt] = n.position.view();
    cells[LengthMs] = n.length.view();
    cells[MPEGVersion] = n.version.view();
    cells[LayerVersion] = n.layer.view();
    cells[BitRate] = n.bitrate.view();
    cells[Frames] = n.frames.view();
    cells[Frequency] = n.rate.view();
    cells[Mode] = m.ChannelMode;
    cells[Private] = m.Private;
    cells[CRCs] = m.CRCs;
    cells[Copyrighted] = m.Copyrighted;
    cells[Original] = m.Original;
    cells[Emphasis] = m.Emphasis;
    cells[Channels] = n.channels.view();
    cells[Attributes] = p.attributes;
    cells[Created] = p.created;
    cells[Modified] = p.modified;
    cells[Accessed] = p.accessed;
}

ScanRowTexts ScanRecordTexts(const ScanRecord& record) {
    ScanRowNumbers numbers;
    QStringView cells[kScanColumnCount];
    ScanRowCells(ScanRowPartsOf(record), numbers, cells);
    ScanRowTexts texts;
    // toString copies each view, because `numbers` and `cells` are locals that go when the
    // function returns.
    for (int i = 0; i < kScanColumnCount; ++i) texts[size_t(i)] = cells[i].toString();
    return texts;
}
