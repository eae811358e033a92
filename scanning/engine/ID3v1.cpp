/*
 * Reads, writes and clears the ID3v1 tag kept in a file's last 128 bytes. Parsing works on a raw
 * block, so the scan can pass in the tail it already read, while a read by path opens the file
 * through FileBytes. Writes and clears go through the caller's open descriptor: they use
 * pread/pwrite loops that retry on EINTR, then fsync. Each public entry point catches any failure
 * and hands it to ReportFileError. It then either returns false or propagates the error with its
 * call site.
 */
#include "scanning/engine/ID3v1.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "scanning/engine/ScanningCentreOptions.h"
#include "codec/Cp1252.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileErrorReport.h"
#include "foundation/NumberText.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The source name that every error raised in this file carries.
const QString kSource = QStringLiteral("Sonivard");

// Field offsets and widths inside the tag block.
constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97;
// The comment field spans bytes 97..126, so it overlaps the ID3v1.1 track bytes 125 and 126. A
// v1.1 comment therefore ends at the zero in byte 125 when it is decoded.
constexpr int kTextWidth = 30, kYearWidth = 4;
constexpr int kTrackMarker = 125, kTrack = 126, kGenre = 127;

// Decodes a field into `out` (room for `width` characters) and returns its
// length.
int DecodeField(const uint8_t* block, int offset, int width, char16_t* out) {
    // The text ends at the first zero byte, or fills the whole width when there is none. For
    // example, "Abc  " followed by a zero in a 30-byte field gives last = 5, which the blank
    // trimming then cuts to 3 characters.
    const uint8_t* start = block + offset;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(width));
    size_t last = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : static_cast<size_t>(width);
    // Only blanks can be left at the ends: the text was cut at its first zero.
    size_t first = 0;
    while (first < last && start[first] == ' ') ++first;
    while (last > first && start[last - 1] == ' ') --last;
    // Writes last - first characters, so `out` needs room for `width` of them.
    cp1252::DecodeBytes(start + first, last - first, out);
    return static_cast<int>(last - first);
}

QString FieldText(const uint8_t* block, int offset, int width) {
    // Thirty characters is the widest field; the year uses only 4 of them.
    char16_t text[kTextWidth];
    const int n = DecodeField(block, offset, width, text);
    // An empty field gives a default-constructed QString.
    return n ? QString::fromUtf16(text, n) : QString();
}

void PutField(ID3v1Block& block, int offset, int width, const QString& text) {
    // Encoded bytes past `width` are dropped, and shorter text is padded with blanks rather than
    // zeros. For example, "Hi" in the 4-byte year field becomes 'H', 'i', ' ', ' '.
    const std::string bytes = cp1252::Encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
    for (int i = 0; i < width; ++i)
        block[static_cast<size_t>(offset + i)] =
            i < static_cast<int>(bytes.size()) ? static_cast<uint8_t>(bytes[static_cast<size_t>(i)]) : 0x20;
}

int64_t FileSizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) RaiseErrno(errno, false, kSource);
    return st.st_size;
}

void ReadExactly(int fd, int64_t offset, uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        // Reads at offset + done, so short reads continue where the last one stopped.
        const ssize_t n = ::pread(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseErrno(errno, false, kSource);
        }
        // A zero return means end of file was reached before `count` bytes were read.
        if (n == 0) RaiseError(ErrNo::DeviceIO, kSource);  // the file shrank under us
        done += static_cast<size_t>(n);
    }
}

// Writes all of `count` bytes; raises the numbered error of the write otherwise.
void WriteExactly(int fd, int64_t offset, const uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, buffer + done, count - done, offset + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseErrno(errno, true, kSource);
        }
        // A write that stores nothing is raised as a full disk, which also keeps the loop from
        // spinning.
        if (n == 0) RaiseErrno(ENOSPC, true, kSource);
        done += static_cast<size_t>(n);
    }
}

void SyncFile(int fd) {
    // An fsync failing with EINVAL or EROFS is not raised; any other failure is.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) RaiseErrno(errno, true, kSource);
}

// The write itself, on a file open for reading and writing: one write of the
// whole block.  An existing tag is overwritten in place, a new one appended;
// a failed append is cut off again so the file never ends in half a tag.
// False when the file is too short to hold a tag behind any audio, or its
// tag already equals `tag`: nothing is written then.
bool WriteBlockTo(int fd, const ID3v1Tag& tag) {
    // A file of 128 bytes or fewer is never written to, even if all of it is a tag.
    const int64_t length = FileSizeOf(fd);
    if (length <= kID3v1Size) return false;

    ID3v1Block block;
    ReadExactly(fd, length - kID3v1Size, block.data(), block.size());
    int64_t offset = length - kID3v1Size;
    // Without the exact "TAG" marker, the last 128 bytes are audio and the new tag goes after
    // them.
    const bool append = std::memcmp(block.data(), "TAG", 3) != 0;
    // An equal stored tag means nothing is written, and the function reports false.
    if (!append && CompareID3v1(ParseID3v1Block(block.data()), tag)) return false;
    if (append) {
        // A fresh block replaces the bytes just read, so no audio bytes end up in the new tag.
        block = NewID3v1Block();
        offset = length;
    }
    FillID3v1Block(block, tag);
    try {
        WriteExactly(fd, offset, block.data(), block.size());
        SyncFile(fd);
    } catch (...) {
        // Only an append is undone by cutting the file back to its old length; a failed in-place
        // overwrite is left as it is. The error is rethrown either way.
        if (append && ::ftruncate(fd, length) == 0) ::fsync(fd);
        throw;
    }
    return true;
}

// Blanks the marker of the tag of a file open for reading and writing, when
// it has one.
void BlankMarkerOf(int fd) {
    const int64_t length = FileSizeOf(fd);
    if (length <= kID3v1Size) return;
    uint8_t marker[3];
    ReadExactly(fd, length - kID3v1Size, marker, sizeof marker);
    if (std::memcmp(marker, "TAG", 3) != 0) return;
    static const uint8_t blanks[3] = {' ', ' ', ' '};
    // Only the three marker bytes change: the file keeps its length and the other 125 bytes, but
    // HasID3v1Tag no longer finds a tag.
    WriteExactly(fd, length - kID3v1Size, blanks, sizeof blanks);
    SyncFile(fd);
}
}  // namespace

// `tail` may be longer than 128 bytes; the marker is checked at its last 128. For a 4096-byte
// tail, those are bytes 3968..3970.
bool HasID3v1Tag(int64_t fileSize, QByteArrayView tail) {
    return fileSize > kID3v1Size && tail.size() >= kID3v1Size &&
           std::memcmp(tail.data() + (tail.size() - kID3v1Size), "TAG", 3) == 0;
}

void DecodeID3v1Texts(const uint8_t* block, char16_t* text, int (&ends)[5]) {
    struct Field {
        int offset, width;
    };
    static constexpr Field kFields[5] = {
        {kTitle, kTextWidth}, {kArtist, kTextWidth}, {kAlbum, kTextWidth}, {kYear, kYearWidth}, {kComment, kTextWidth}};
    // `ends` is cumulative. A 5-character title and an empty artist give ends[0] = 5 and ends[1] =
    // 5.
    int at = 0;
    for (int i = 0; i < 5; ++i) {
        at += DecodeField(block, kFields[i].offset, kFields[i].width, text + at);
        ends[i] = at;
    }
}

// Without the zero in byte 125, bytes 125 and 126 belong to a plain ID3v1 comment, so the track is
// 0.
uint8_t ID3v1BlockTrack(const uint8_t* block) { return block[kTrackMarker] == 0 ? block[kTrack] : 0; }
uint8_t ID3v1BlockGenre(const uint8_t* block) { return block[kGenre]; }

ID3v1Tag ParseID3v1Block(const uint8_t* block) {
    ID3v1Tag tag;
    tag.Title = FieldText(block, kTitle, kTextWidth);
    tag.Artist = FieldText(block, kArtist, kTextWidth);
    tag.Album = FieldText(block, kAlbum, kTextWidth);
    tag.Year = FieldText(block, kYear, kYearWidth);
    tag.Comment = FieldText(block, kComment, kTextWidth);
    tag.Track = ID3v1BlockTrack(block);
    tag.Genre = ID3v1BlockGenre(block);
    return tag;
}

// `tag` is always replaced, while the two flags are only ever set.
void ReadID3v1FromTail(int64_t fileSize, QByteArrayView tail, ID3v1Tag& tag, bool& hasTag, bool& filtered,
                       const ScanningCentreOptions* include) {
    if (HasID3v1Tag(fileSize, tail)) {
        hasTag = true;
        if (include && !include->blnIncFilesWithID3v1) filtered = true;
        // The block is the last 128 bytes of `tail`.
        tag = ParseID3v1Block(reinterpret_cast<const uint8_t*>(tail.data() + (tail.size() - kID3v1Size)));
    } else {
        if (include && !include->blnIncFilesWithoutID3v1) filtered = true;
        tag = ID3v1Tag();
    }
}

ID3v1Block NewID3v1Block() {
    // Value-initialised, so every byte other than the marker and the genre is zero.
    ID3v1Block block{};
    block[0] = 'T';
    block[1] = 'A';
    block[2] = 'G';
    block[kGenre] = 255;
    return block;
}

void FillID3v1Block(ID3v1Block& block, const ID3v1Tag& tag) {
    PutField(block, kTitle, kTextWidth, tag.Title);
    PutField(block, kArtist, kTextWidth, tag.Artist);
    PutField(block, kAlbum, kTextWidth, tag.Album);
    PutField(block, kYear, kYearWidth, tag.Year);
    PutField(block, kComment, kTextWidth, tag.Comment);
    // The comment was already written over bytes 125 and 126. With track 0 they hold comment text
    // or blanks, so an overwritten tag loses any old track. With a track set, a comment longer
    // than 28 bytes loses its last two.
    if (tag.Track != 0) {
        block[kTrackMarker] = 0;
        block[kTrack] = tag.Track;
    }
    block[kGenre] = tag.Genre;
}

bool ReadID3v1TagInfo(ByteSource& file, const QString& path, ID3v1Tag& tag, bool& hasTag, bool& filtered,
                      const ScanningCentreOptions* include) {
    try {
        const int64_t size = file.size();
        uint8_t tail[kID3v1Size];
        size_t got = 0;
        // Files of 128 bytes or fewer leave `got` at 0. A short read also leaves fewer than 128
        // bytes, which HasID3v1Tag treats as no tag.
        if (size > kID3v1Size) got = file.readAt(size - kID3v1Size, tail, sizeof tail);
        ReadID3v1FromTail(size, QByteArrayView(tail, static_cast<qsizetype>(got)), tag, hasTag, filtered, include);
        return true;
    } catch (...) {
        // When ReportFileError returns true the failure has been shown and the caller gets false;
        // otherwise the error propagates with its call site.
        if (ReportFileError(path, FileAction::ReadID3v1)) return false;
        PropagateError(CallSite(QStringLiteral("ReadID3v1TagInfo"), path, hasTag, filtered));
    }
}

bool ReadID3v1TagInfo(const QString& path, ID3v1Tag& tag, bool& hasTag, bool& filtered,
                      const ScanningCentreOptions* include) {
    try {
        FileBytes file;
        // A file that cannot be opened leaves the tag and both flags untouched.
        if (!file.open(path)) return true;
        ReadID3v1FromTail(file.size(), file.tail(), tag, hasTag, filtered, include);
        return true;
    } catch (...) {
        if (ReportFileError(path, FileAction::ReadID3v1)) return false;
        PropagateError(CallSite(QStringLiteral("ReadID3v1TagInfo"), path, hasTag, filtered));
    }
}

bool WriteID3v1TagInfo(int fd, const QString& path, const ID3v1Tag& tag) {
    try {
        // WriteBlockTo's false (a file too short to hold a tag, or an equal tag already stored)
        // passes straight through.
        return WriteBlockTo(fd, tag);
    } catch (...) {
        if (ReportFileError(path, FileAction::ModifyID3v1)) return false;
        PropagateError(CallSite(QStringLiteral("WriteID3v1TagInfo"), path));
    }
}

bool ClearID3v1Tag(int fd, const QString& path) {
    try {
        // Also true when there was no tag, or the file is too short to hold one.
        BlankMarkerOf(fd);
        return true;
    } catch (...) {
        if (ReportFileError(path, FileAction::ClearID3v1)) return false;
        PropagateError(CallSite(QStringLiteral("ClearID3v1Tag"), path));
    }
}

bool CompareID3v1(const ID3v1Tag& a, const ID3v1Tag& b) {
    // QString equality is case-sensitive.
    return a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album && a.Year == b.Year &&
           a.Comment == b.Comment && a.Genre == b.Genre && a.Track == b.Track;
}

uint8_t GetID3v1Track(const QString& text) {
    const double value = LeadingNumber(text);
    // NaN and negatives fail the first test. Anything above 255, even 255.4, gives 0.
    if (!(value >= 0.0) || value > 255.0) return 0;
    // Under the default rounding mode, halves go to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<uint8_t>(std::nearbyint(value));
}
