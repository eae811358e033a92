/*
 * Finds the first MPEG audio frame in a ByteSource and decodes its header into an MPEGInfo. The
 * search starts at MPEGSearchStart and runs through FindFirstFrame with an AudioEnd over the same
 * source. It copies up to 256 bytes of the frame, so that DecodeMPEGFrame can read a Xing/Info or
 * VBRI count as well as the header. DecodeMPEGFrame fills the record in stages and returns as soon
 * as a value needed later (version, bit rate, sample rate) is unusable. The path-based
 * ReadMPEGInfo and GetMPEGHeader add error handling and copy a found header's bits into
 * gstrMPEGHeaderBits.
 */
#include "scanning/engine/MPEGHeader.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/engine/ID3v1.h"

#include <QByteArrayView>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

// Written only when a header is found, so a failed search leaves the previous header's bits.
QString gstrMPEGHeaderBits;

namespace {
using quillmark::mpeg::LayerOf;
using quillmark::mpeg::SampleRateOf;
using quillmark::mpeg::TableFor;
using quillmark::mpeg::VersionOf;

// Bytes of the first frame needed to read a Xing/Info or VBRI frame count.
constexpr size_t kFrameProbe = 256;

// Writes the 32 bits of `header` as "0"/"1" into `bits`, reusing its buffer.
void SetHeaderBits(QString& bits, const uint8_t* header) {
    // Maps each byte value to its eight digit characters, most significant bit first, so a header
    // becomes 32 characters in four copies: 0xE2 gives "11100010".
    struct Table {
        char16_t digits[256][8];
        Table() {
            for (int b = 0; b < 256; ++b)
                for (int i = 0; i < 8; ++i) digits[b][i] = (b & (0x80 >> i)) ? u'1' : u'0';
        }
    };
    // Built once, on the first call.
    static const Table table;
    // When the string already holds 32 characters, its storage is reused.
    bits.resize(32);
    char16_t* out = reinterpret_cast<char16_t*>(bits.data());
    for (int i = 0; i < 4; ++i) std::memcpy(out + 8 * i, table.digits[header[i]], sizeof table.digits[0]);
}

QString YesNo(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

MPEGStreamCounts ReadVbrCounts(const uint8_t* frame, size_t n, int32_t version, bool mono, bool crc) {
    // Side information is 17 or 32 bytes for MPEG-1 (mono or not) and 9 or 17 for versions 2 and
    // 2.5. An MPEG-1 stereo frame with CRC is therefore tried at 4+2+32 = 38, then at 36.
    const size_t sideInfo = version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // Xing/Info sits behind the side information; some encoders leave the CRC
    // out of that reckoning, so both places are looked at.
    for (size_t offset : {4 + (crc ? 2 : 0) + sideInfo, 4 + sideInfo}) {
        // The tag and its 4 flag bytes must lie within the bytes at hand.
        if (offset + 8 > n) continue;
        const uint8_t* p = frame + offset;
        const bool xing = std::memcmp(p, "Xing", 4) == 0;
        if (!xing && std::memcmp(p, "Info", 4) != 0) continue;
        // Bit 0 of the flags marks a frame count and bit 1 a byte count; when both are present the
        // frame count comes first.
        const uint32_t flags = BigEndian32(p + 4);
        MPEGStreamCounts counts;
        counts.variable = xing;
        size_t field = offset + 8;
        if (flags & 1) {
            // A frame count that is flagged but cut off returns zero counts, with only the
            // variable mark kept.
            if (field + 4 > n) return counts;
            counts.frames = BigEndian32(frame + field);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= n) counts.bytes = BigEndian32(frame + field);
        return counts;
    }
    // VBRI: 32 bytes behind the header whatever the mode; bytes, then frames.
    constexpr size_t vbri = 4 + 32;
    // The check covers 18 bytes from the VBRI offset: the byte count at +10 and the frame count at
    // +14, in that order.
    if (vbri + 18 <= n && std::memcmp(frame + vbri, "VBRI", 4) == 0)
        return MPEGStreamCounts{int64_t(BigEndian32(frame + vbri + 14)), int64_t(BigEndian32(frame + vbri + 10)), true};
    // No marker: zero counts, not variable.
    return {};
}

int32_t SamplesPerFrame(int32_t version, int32_t layer) {
    if (layer == 1) return 384;
    // Versions 2 and 2.5 of Layer III carry half the samples of MPEG-1.
    if (layer == 3 && version != 1) return 576;
    return 1152;
}
}  // namespace

bool IsMPEGFrameHeader(const uint8_t* b) { return quillmark::mpeg::IsFrameHeader(b); }

int32_t MPEGFrameLength(const uint8_t* header) { return quillmark::mpeg::FrameLength(header); }

MPEGStreamCounts ReadMPEGStreamCounts(const uint8_t* frame, size_t frameBytes) {
    // Only Layer III with a non-reserved version (code 0 is reserved) is looked at.
    if (frameBytes < 4 || LayerOf(frame[1]) != 3 || VersionOf(frame[1]) == 0) return {};
    // Channel-mode bits 11 mean mono; a protection bit of 0 means a CRC follows the header.
    return ReadVbrCounts(frame, frameBytes, VersionOf(frame[1]), (frame[3] >> 6) == 3, (frame[1] & 1) == 0);
}

int64_t ID3v2TagLength(const uint8_t* h) {
    const quillmark::ID3v2Extent e = quillmark::ReadID3v2Extent(h);
    // A tag that the extent reader does not mark as agreed counts as none.
    return e.agreed ? int64_t(e.length) : 0;
}

int64_t ID3v2TagEnd(ByteSource& source) {
    // The past-end flag that ID3v2TagsEnd sets is dropped here.
    bool pastEnd = false;
    return quillmark::ID3v2TagsEnd(source, pastEnd);
}

int64_t MPEGSearchStart(ByteSource& source) { return quillmark::AudioSearchStart(source); }

int64_t ReplacedID3v2Length(ByteSource& source, QByteArrayView head) {
    // Fewer than 10 bytes cannot hold a tag header.
    if (head.size() < 10) return 0;
    return quillmark::ReplaceableTagLength(source,
                                           quillmark::ReadID3v2Extent(reinterpret_cast<const uint8_t*>(head.data())));
}

namespace {
using AudioEnd = quillmark::mpeg::AudioEnd<ByteSource>;

MPEGHeaderFind Search(ByteSource& source, int64_t start, int64_t searchEnd, AudioEnd& audioEnd, uint8_t* frame,
                      size_t& frameBytes) {
    return quillmark::mpeg::FindFirstFrame(source, start, searchEnd, audioEnd, frame, kFrameProbe, frameBytes);
}
}  // namespace

MPEGHeaderFind SearchMPEGHeader(ByteSource& source, int64_t start, uint8_t header[4], int64_t searchEnd) {
    uint8_t frame[kFrameProbe];
    size_t frameBytes = 0;
    AudioEnd audioEnd(source);
    const MPEGHeaderFind find = Search(source, start, searchEnd, audioEnd, frame, frameBytes);
    // The header is left untouched when nothing is found.
    if (find.position >= 0) std::memcpy(header, frame, 4);
    return find;
}

int64_t FindMPEGHeader(ByteSource& source, int64_t start, uint8_t header[4], int64_t searchEnd) {
    const MPEGHeaderFind find = SearchMPEGHeader(source, start, header, searchEnd);
    // An unconfirmed find gives -1 here, although SearchMPEGHeader reports its position.
    return find.confirmed ? find.position : -1;
}

bool HoldsMPEGAudio(ByteSource& source) {
    uint8_t header[4];
    return SearchMPEGHeader(source, MPEGSearchStart(source), header).confirmed;
}

void DecodeMPEGFrame(MPEGInfo& info, const uint8_t* frame, size_t frameBytes, int64_t audioEnd) {
    const uint8_t b1 = frame[1], b2 = frame[2], b3 = frame[3];
    info.Version = VersionOf(b1);
    info.Layer = LayerOf(b1);
    static const QString modes[4] = {QStringLiteral("Stereo"), QStringLiteral("Joint-stereo"),
                                     QStringLiteral("Dual channels"), QStringLiteral("Mono")};
    static const QString emphases[4] = {QStringLiteral("None"), QStringLiteral("50/15 ms"), QStringLiteral("Reserved"),
                                        QStringLiteral("CCITT J.17")};
    const int mode = b3 >> 6;
    info.ChannelMode = modes[mode];
    info.Emphasis = emphases[b3 & 3];
    info.Channels = mode == 3 ? 1 : 2;
    // A reserved version leaves only the channel fields set.
    if (info.Version == 0) return;

    info.SampleRate = SampleRateOf(info.Version, (b2 >> 2) & 3);
    info.Original = YesNo((b3 >> 2) & 1);
    info.Copyrighted = YesNo((b3 >> 3) & 1);
    info.Private = YesNo(b2 & 1);
    const bool crc = (b1 & 1) == 0;
    info.CRCs = YesNo(crc);

    const BitrateTable* table = TableFor(info.Version, info.Layer);
    // The top four bits are the bit-rate index; 15 is forbidden. With b2 = 0x90 the index is 9,
    // the sampling-rate index is 0 and there is no padding.
    const int index = b2 >> 4;
    if (!table || index == 15) return;
    info.Bitrate = (*table)[static_cast<size_t>(index)];
    // A rate of 0 (free format) stops here, with no length and no frame count.
    if (info.Bitrate <= 0) return;

    // The audio is counted from the header to audioEnd, never below 0.
    const int64_t audioBytes = std::max<int64_t>(0, audioEnd - info.HeaderPosition);
    const MPEGStreamCounts vbr = (info.Layer == 3 && info.SampleRate > 0)
                                     ? ReadVbrCounts(frame, frameBytes, info.Version, mode == 3, crc)
                                     : MPEGStreamCounts{};
    const int64_t vbrFrames = vbr.frames;
    if (vbrFrames > 0) {
        // 1000 frames of 1152 samples at 44100 Hz give 1,152,000,000 / 44100 = 26122 ms.
        info.LengthMs = vbrFrames * SamplesPerFrame(info.Version, info.Layer) * 1000 / info.SampleRate;
        // The first frame of the stream is the Xing/Info/VBRI frame itself,
        // whose rate says nothing of the music (an encoder may code it at
        // another rate, even in a file of constant rate): with the stream's
        // byte count the cell shows the average rate, in step with the
        // length.  An Info frame's byte count takes the frame in, its frame
        // count leaves it out: the music is the bytes after it.
        if (vbr.variable && vbr.bytes > 0 && info.LengthMs > 0) {
            // Bytes times 8 over milliseconds is kbit/s, rounded: 3,200,000 bytes over 200,000 ms
            // gives (25,600,000 + 100,000) / 200,000 = 128.
            info.Bitrate = static_cast<int32_t>((vbr.bytes * 8 + info.LengthMs / 2) / info.LengthMs);
        } else if (!vbr.variable && vbr.bytes > MPEGFrameLength(frame)) {
            const int64_t samples = vbrFrames * SamplesPerFrame(info.Version, info.Layer);
            const int64_t music = vbr.bytes - MPEGFrameLength(frame);
            // The rounded rate is music bits times sample rate over samples times 1000. For
            // 417,960 music bytes, 1,152,000 samples and 44100 Hz this is 147,456,288,000 /
            // 1,152,000,000, which gives 128.
            info.Bitrate = static_cast<int32_t>((music * 8 * info.SampleRate + samples * 500) / (samples * 1000));
        }
    } else {
        // Bits over kbit/s gives milliseconds: 4,000,000 bytes at 128 give 32,000,000 / 128 =
        // 250,000 ms.
        info.LengthMs = audioBytes * 8 / info.Bitrate;
    }
    // Without a sample rate, Padding, FrameLength and FrameCount keep their defaults.
    if (info.SampleRate < 1) return;

    info.Padding = (b2 >> 1) & 1;
    // The length of the first frame, from its own rate.
    info.FrameLength = MPEGFrameLength(frame);
    // Without a count, every frame is taken to be as long as the first.
    info.FrameCount = vbrFrames > 0 ? vbrFrames : audioBytes / info.FrameLength;
}

namespace {
MPEGInfo Analyse(ByteSource& source, bool& found, int64_t searchStart, uint8_t header[4]) {
    MPEGInfo info;
    info.FileSize = source.size();
    // A negative searchStart means the search starts after the ID3v2 tags.
    const int64_t start = searchStart >= 0 ? searchStart : MPEGSearchStart(source);
    uint8_t frame[kFrameProbe];
    size_t frameBytes = 0;
    AudioEnd audioEnd(source);
    const int64_t position = Search(source, start, -1, audioEnd, frame, frameBytes).position;
    found = position >= 0;
    if (!found) {
        // Without a header, HeaderPosition is the data's size and the other fields stay at their
        // defaults.
        info.HeaderPosition = info.FileSize;
        return info;
    }
    info.HeaderPosition = position;
    std::memcpy(header, frame, 4);
    // A header near the end of its chunk: the rest of the frame's start is
    // read on its own.
    if (frameBytes < kFrameProbe && position + int64_t(frameBytes) < info.FileSize) {
        const size_t got = source.readAt(position, frame, kFrameProbe);
        // The new read is kept only if it holds at least the 4 header bytes.
        if (got >= 4) frameBytes = got;
    }
    DecodeMPEGFrame(info, frame, frameBytes, audioEnd());
    return info;
}

}  // namespace

MPEGInfo AnalyseMPEG(ByteSource& source, bool& found, int64_t searchStart) {
    uint8_t header[4];
    return Analyse(source, found, searchStart, header);
}

MPEGInfo ReadMPEGInfo(ByteSource& file, const QString& path, bool& found, int64_t searchStart) {
    MPEGInfo info;
    try {
        // The size is set before Analyse, so a reported failure still returns a record that holds
        // it.
        info.FileSize = file.size();
        bool hit = false;
        uint8_t header[4];
        info = Analyse(file, hit, searchStart, header);
        found = hit;
        // The bits are set only for a found header.
        if (hit) SetHeaderBits(gstrMPEGHeaderBits, header);
        return info;
    } catch (...) {
        if (ReportFileError(path, FileAction::ReadMPEG)) return info;
        PropagateError(CallSite(QStringLiteral("ReadMPEGInfo"), path, found));
    }
}

MPEGInfo ReadMPEGInfo(const QString& path, bool& found) {
    FileBytes file;
    try {
        // An open that returns false gives a fresh record and leaves found as passed.
        if (!file.open(path)) return MPEGInfo();
    } catch (...) {
        if (ReportFileError(path, FileAction::ReadMPEG)) {
            // A file that cannot be opened still has a length, which the
            // record holds before the search fails.
            MPEGInfo info;
            struct stat st {};
            // stat on the native path gives the size that the failed open could not.
            if (::stat(NativePath(path).constData(), &st) == 0) info.FileSize = st.st_size;
            return info;
        }
        PropagateError(CallSite(QStringLiteral("ReadMPEGInfo"), path, found));
    }
    return ReadMPEGInfo(file, path, found);
}

bool GetMPEGHeader(const QString& path, int64_t& position) {
    try {
        FileBytes file;
        // A failed open goes up the trail as FileNotFound; this procedure does not call
        // ReportFileError.
        if (!file.open(path)) RaiseError(ErrNo::FileNotFound);
        const int64_t start = position > 0 ? position : MPEGSearchStart(file);
        uint8_t header[4];
        // Unconfirmed finds count as a header here too.
        const int64_t found = SearchMPEGHeader(file, start, header).position;
        if (found < 0) {
            // Without a header, position becomes the file's size.
            position = file.size();
            return false;
        }
        position = found;
        SetHeaderBits(gstrMPEGHeaderBits, header);
        return true;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("GetMPEGHeader"), path, position));
    }
}

bool GetBitrateTable(int32_t version, int32_t layer, BitrateTable& table) {
    const BitrateTable* row = TableFor(version, layer);
    // Unknown version and layer pairs return false before table is written.
    if (!row) return false;
    table = *row;
    return true;
}
