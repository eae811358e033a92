#include "ScanTestSupport.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/MPEGHeader.h"
#include "scanning/engine/ScanRecord.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// A file of `size` zero bytes with `frame` written at `position`.
QByteArray FileWith(const QByteArray& frame, int64_t size, int64_t position = 0) {
    QByteArray file(size, '\0');
    file.replace(position, frame.size(), frame);
    return file;
}

// A file of `size` zero bytes with frames from `position` on: `header` every
// `frameLength` bytes (the length it gives), up to the end of the file.
QByteArray StreamWith(const QByteArray& header, int64_t frameLength, int64_t size, int64_t position = 0) {
    QByteArray file(size, '\0');
    for (int64_t at = position; at + header.size() <= size; at += frameLength) file.replace(at, header.size(), header);
    return file;
}

// Cells 21 to 35 of the results row of an MPEGInfo.
QStringList MpegCells(const MPEGInfo& info) {
    ScanRecord record;
    record.MPEGInfo = info;
    const ScanRowTexts texts = ScanRecordTexts(record);
    QStringList cells;
    for (int c = ScanColumn::Size; c <= ScanColumn::Channels; ++c) cells << texts[size_t(c)];
    return cells;
}

QStringList Cells(const char* text) { return QString::fromUtf8(text).split(QLatin1Char('|')); }

struct HeaderCase {
    const char* what;
    QByteArray header;
    int64_t fileSize;
    // Size|Header Found At|Length|Version|Layer|Bit Rate|Frames|Frequency|Mode|
    // Private|CRC's|Copyrighted|Original|Emphasis|Channels
    const char* cells;
    int frameLength;
    int padding;
};
}  // namespace

// Each header as the whole file's first frame: alone, followed by zero bytes,
// and as the first of a stream of frames.
TEST(MPEGHeader, HeaderBytesGiveTheColumnTexts) {
    const HeaderCase cases[] = {
        {"MPEG-1 Layer III 128 kbit/s", Bytes({0xFF, 0xFB, 0x90, 0x64}), 5000000,
         "5000000|0|312500|1|3|128|11990|44100|Joint-stereo|No|No|No|Yes|None|2", 417, 0},
        {"the same, 10,000 bytes", Bytes({0xFF, 0xFB, 0x90, 0x64}), 10000,
         "10000|0|625|1|3|128|23|44100|Joint-stereo|No|No|No|Yes|None|2", 417, 0},
        {"192 kbit/s, padding, CRC, mono", Bytes({0xFF, 0xFA, 0xB2, 0xC0}), 1000000,
         "1000000|0|41666|1|3|192|1594|44100|Mono|No|Yes|No|No|None|1", 627, 1},
        {"padding bit set", Bytes({0xFF, 0xFB, 0x92, 0x64}), 5000000,
         "5000000|0|312500|1|3|128|11961|44100|Joint-stereo|No|No|No|Yes|None|2", 418, 1},
        {"index 14 is 320 kbit/s", Bytes({0xFF, 0xFB, 0xE0, 0x64}), 1000000,
         "1000000|0|25000|1|3|320|957|44100|Joint-stereo|No|No|No|Yes|None|2", 1044, 0},
        {"free format", Bytes({0xFF, 0xFB, 0x00, 0x64}), 1000,
         "1000|0|0|1|3|0|0|44100|Joint-stereo|No|No|No|Yes|None|2", 0, 0},
        {"mono", Bytes({0xFF, 0xFB, 0x90, 0xC4}), 10000, "10000|0|625|1|3|128|23|44100|Mono|No|No|No|Yes|None|1", 417,
         0},
        {"CRC present", Bytes({0xFF, 0xFA, 0x90, 0x64}), 4170,
         "4170|0|260|1|3|128|10|44100|Joint-stereo|No|Yes|No|Yes|None|2", 417, 0},
        {"private, copyright, original, CCITT J.17", Bytes({0xFF, 0xFB, 0x91, 0x6F}), 4170,
         "4170|0|260|1|3|128|10|44100|Joint-stereo|Yes|No|Yes|Yes|CCITT J.17|2", 417, 0},
        {"dual channels, 50/15 ms", Bytes({0xFF, 0xFB, 0x90, 0x85}), 4170,
         "4170|0|260|1|3|128|10|44100|Dual channels|No|No|No|Yes|50/15 ms|2", 417, 0},
        {"stereo, reserved emphasis, not original", Bytes({0xFF, 0xFB, 0x90, 0x02}), 4170,
         "4170|0|260|1|3|128|10|44100|Stereo|No|No|No|No|Reserved|2", 417, 0},
        {"MPEG-2 Layer III: 72000 per frame", Bytes({0xFF, 0xF3, 0x80, 0x64}), 100000,
         "100000|0|12500|2|3|64|480|22050|Joint-stereo|No|No|No|Yes|None|2", 208, 0},
        {"MPEG-2.5 Layer III", Bytes({0xFF, 0xE3, 0x40, 0xC4}), 50000,
         "50000|0|12500|25|3|32|240|11025|Mono|No|No|No|Yes|None|1", 208, 0},
        {"MPEG-1 Layer I", Bytes({0xFF, 0xFF, 0x10, 0x00}), 32000,
         "32000|0|8000|1|1|32|1000|44100|Stereo|No|No|No|No|None|2", 32, 0},
        {"MPEG-1 Layer II", Bytes({0xFF, 0xFD, 0xC4, 0x00}), 76800,
         "76800|0|2400|1|2|256|100|48000|Stereo|No|No|No|No|None|2", 768, 0},
        {"MPEG-2 Layer I", Bytes({0xFF, 0xF7, 0x94, 0x00}), 2880,
         "2880|0|160|2|1|144|10|24000|Stereo|No|No|No|No|None|2", 288, 0},
        {"MPEG-2 Layer II", Bytes({0xFF, 0xF5, 0xA8, 0x00}), 8640,
         "8640|0|720|2|2|96|10|16000|Stereo|No|No|No|No|None|2", 864, 0},
    };
    for (const HeaderCase& c : cases) {
        // Free format gives no length: in a stream a second free-format
        // header follows.
        const QByteArray alone = FileWith(c.header, c.fileSize);
        const QByteArray stream = c.frameLength > 0 ? StreamWith(c.header, c.frameLength, c.fileSize)
                                                    : FileWith(c.header, c.fileSize).replace(500, 4, c.header);
        for (const auto& [form, file] : {std::pair{"alone", alone}, std::pair{"a stream", stream}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form);
            MemoryBytes source(file);
            bool found = false;
            const MPEGInfo info = AnalyseMPEG(source, found);
            EXPECT_TRUE(found);
            EXPECT_EQ(MpegCells(info), Cells(c.cells));
            EXPECT_EQ(info.FrameLength, c.frameLength);
            EXPECT_EQ(info.Padding, c.padding);
        }
    }
}

// The header alone among zero bytes, and as the first frame of a stream.
TEST(MPEGHeader, SearchFindsTheFirstValidHeaderWhereverItStands) {
    const QByteArray mpeg1 = Bytes({0xFF, 0xFB, 0x90, 0x64});  // 417 bytes a frame
    struct {
        const char* what;
        int64_t size;
        int64_t beforeAt;
        QByteArray before;  // what the search passes over
        QByteArray header;
        int64_t position;
        int32_t version;
    } cases[] = {
        {"sync pair split over the first two chunks", 8192, 0, {}, mpeg1, 4095, 1},
        {"header at 5000", 8192, 0, {}, Bytes({0xFF, 0xF3, 0x80, 0x64}), 5000, 2},
        {"reserved version code skipped", 2000, 10, Bytes({0xFF, 0xEB, 0x90, 0x64}), mpeg1, 100, 1},
        {"reserved layer code skipped", 2000, 10, Bytes({0xFF, 0xF9, 0x90, 0x64}), Bytes({0xFF, 0xE3, 0x40, 0xC4}), 200,
         25},
        {"forbidden bit-rate index skipped", 2000, 10, Bytes({0xFF, 0xFB, 0xF0, 0x64}), mpeg1, 100, 1},
        {"reserved sampling rate skipped", 2000, 10, Bytes({0xFF, 0xFB, 0x9C, 0x64}), mpeg1, 100, 1},
        {"a run of 0xFF bytes before the header", 2000, 3, QByteArray(7, char(0xFF)), mpeg1, 10, 1},
    };
    for (const auto& c : cases) {
        const auto* h = reinterpret_cast<const uint8_t*>(c.header.constData());
        QByteArray alone = FileWith(c.header, c.size, c.position);
        QByteArray stream = StreamWith(c.header, MPEGFrameLength(h), c.size, c.position);
        for (QByteArray* file : {&alone, &stream}) file->replace(c.beforeAt, c.before.size(), c.before);
        for (const auto& [form, file] : {std::pair{"alone", alone}, std::pair{"a stream", stream}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + form);
            MemoryBytes source(file);
            bool found = false;
            const MPEGInfo info = AnalyseMPEG(source, found);
            ASSERT_TRUE(found);
            EXPECT_EQ(info.HeaderPosition, c.position);
            EXPECT_EQ(info.Version, c.version);
        }
    }
}

TEST(MPEGHeader, NoHeaderLeavesOnlySizeAndPosition) {
    // A header is a header only when all four of its bytes lie in the file:
    // the bytes past the end are no zeros to complete one.
    QByteArray noise(10000, char(0x11));
    noise[50] = char(0xFF);    // 0xFF followed by a byte that is no sync
    noise[9999] = char(0xFF);  // 0xFF as the very last byte
    QByteArray syncAtTheEnd(300, char(0x11));
    syncAtTheEnd.replace(297, 3, Bytes({0xFF, 0xFB, 0x90}));
    struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"no sync", noise},
        {"a file of 0xFF bytes", QByteArray(10000, char(0xFF))},
        {"0xFF bytes past the first chunk", QByteArray(4099, char(0xFF))},
        {"three bytes of a header at the end", syncAtTheEnd},
        {"three bytes of a header and nothing else", Bytes({0xFF, 0xFB, 0x90})},
        // A reserved sampling rate says nothing of the stream: no header,
        // the rest of the file zeros.
        {"the reserved sampling rate", FileWith(Bytes({0xFF, 0xFB, 0x9C, 0x64}), 10000)},
        // The forbidden bit-rate index makes no header of any other layer or
        // version than MPEG-1 Layer III (a picture's FF FF F8, say).
        {"the forbidden bit-rate index in MPEG-1 Layer I", FileWith(Bytes({0xFF, 0xFF, 0xF8, 0x00}), 10000, 100)},
        {"the forbidden bit-rate index in MPEG-2 Layer III", FileWith(Bytes({0xFF, 0xF3, 0xF0, 0x64}), 10000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBytes source(c.file);
        bool found = true;
        const MPEGInfo info = AnalyseMPEG(source, found);
        EXPECT_FALSE(found);
        const QString size = QString::number(c.file.size());
        EXPECT_EQ(MpegCells(info), (size + "|" + size + "|0|0|0|0|0|0|||||||0").split(QLatin1Char('|')));
    }
}

// A header whose bit-rate index is the forbidden one still says its version,
// layer, rate and mode, but no length; it is taken only where the file holds
// no valid header at all.
TEST(MPEGHeader, AHeaderOfTheForbiddenBitRateIndexGivesNoBitRateAndNoLength) {
    const QByteArray forbidden = Bytes({0xFF, 0xFB, 0xF0, 0x64});
    MemoryBytes alone(FileWith(forbidden, 10000));
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(alone, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(MpegCells(info), Cells("10000|0|0|1|3|0|0|44100|Joint-stereo|No|No|No|Yes|None|2"));
    EXPECT_EQ(info.FrameLength, 0);
    MemoryBytes withCrc(FileWith(Bytes({0xFF, 0xFA, 0xF2, 0xC4}), 10000, 700));
    EXPECT_EQ(MpegCells(AnalyseMPEG(withCrc, found)), Cells("10000|700|0|1|3|0|0|44100|Mono|No|Yes|No|Yes|None|1"));
    EXPECT_TRUE(found);

    // A valid header after it, even a lone one, is the one taken.
    QByteArray thenValid = FileWith(forbidden, 10000);
    thenValid.replace(300, 4, Bytes({0xFF, 0xFB, 0x90, 0x64}));
    MemoryBytes later(thenValid);
    EXPECT_EQ(AnalyseMPEG(later, found).HeaderPosition, 300);
    EXPECT_TRUE(found);
}

TEST(MPEGHeader, SearchStartsAfterTheID3v2Tag) {
    // A tag whose body (a picture, say) holds what reads as two frames of its
    // own.
    QByteArray tag = Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x02, 0x00});                 // body of 256 bytes
    const QByteArray body = StreamWith(Bytes({0xFF, 0xF3, 0x40, 0x64}), 104, 256, 20);  // MPEG-2, 32 kbit/s
    const QByteArray audio = StreamWith(Bytes({0xFF, 0xF3, 0x80, 0x64}), 208, 20800);
    MemoryBytes source(tag + body + audio);
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(source, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(info.HeaderPosition, 266);
    EXPECT_EQ(info.Version, 2);
    EXPECT_EQ(info.FrameCount, 20800 / 208);  // the tag's bytes are not audio
    EXPECT_EQ(info.LengthMs, 20800 * 8 / 64);

    // A version 2.4 tag with a footer: the footer is skipped too.
    QByteArray tag24 = Bytes({'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 0x10});
    QByteArray body24(16, char(0xFF));
    QByteArray footer = Bytes({'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 0x10});
    MemoryBytes source24(tag24 + body24 + footer + StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 4170));
    const MPEGInfo info24 = AnalyseMPEG(source24, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(info24.HeaderPosition, 36);
    EXPECT_EQ(ID3v2TagEnd(source24), 36);

    // An explicit start overrides the tag.
    const MPEGInfo fromStart = AnalyseMPEG(source, found, 0);
    EXPECT_EQ(fromStart.HeaderPosition, 30);
}

TEST(MPEGHeader, TrailingID3v1TagIsNotCountedAsAudio) {
    QByteArray file = StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 100000);
    QByteArray tag(128, ' ');
    tag.replace(0, 3, "TAG");
    MemoryBytes source(file + tag);
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(source, found);
    EXPECT_EQ(info.FileSize, 100128);
    EXPECT_EQ(info.LengthMs, 100000 * 8 / 128);
    EXPECT_EQ(info.FrameCount, 100000 / 417);
}

TEST(MPEGHeader, XingInfoAndVbriFramesGiveCountLengthAndAverageRate) {
    auto be32 = [](uint32_t v) {
        return Bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
    };
    // A VBR file's first frame is its Xing or VBRI frame, at whatever rate;
    // with the stream's byte count the bit rate is the average (bytes x 8 /
    // length, rounded).  An Info frame marks a file of constant rate; with a
    // byte count its rate is that of the bytes after the Info frame.
    struct {
        const char* what;
        QByteArray header;
        int offset;  // of the tag inside the frame
        QByteArray tag;
        int64_t frames;
        int64_t lengthMs;
        int32_t bitrate;
    } cases[] = {
        {"Xing, MPEG-1 stereo, no byte count", Bytes({0xFF, 0xFB, 0x90, 0x64}), 36,
         "Xing" + be32(0x0F) + be32(1000) + be32(0), 1000, 1000LL * 1152 * 1000 / 44100, 128},
        {"Xing with a byte count", Bytes({0xFF, 0xFB, 0x90, 0x64}), 36, "Xing" + be32(0x03) + be32(1000) + be32(600000),
         1000, 26122, 184},  // 4,800,000 bits in 26,122 ms: 183.75
        {"Xing with a byte count but no frame count", Bytes({0xFF, 0xFB, 0x90, 0x64}), 36,
         "Xing" + be32(0x02) + be32(600000), 100000 / 417, 100000 * 8 / 128, 128},
        {"Info, MPEG-2 mono", Bytes({0xFF, 0xF3, 0x80, 0xC4}), 13, "Info" + be32(0x01) + be32(500), 500,
         500LL * 576 * 1000 / 22050, 64},
        // Its byte count takes the Info frame in (417 bytes), its frame count
        // leaves it out: 439,583 bytes in 1000 frames of 1152 samples.
        {"Info with a byte count", Bytes({0xFF, 0xFB, 0x90, 0x64}), 36, "Info" + be32(0x03) + be32(1000) + be32(440000),
         1000, 26122, 135},
        {"Xing behind a CRC", Bytes({0xFF, 0xFA, 0x90, 0x64}), 38, "Xing" + be32(0x03) + be32(10) + be32(2000), 10,
         10LL * 1152 * 1000 / 44100, 61},  // 16,000 bits in 261 ms
        {"Xing, MPEG-2.5 stereo", Bytes({0xFF, 0xE3, 0x40, 0x44}), 21, "Xing" + be32(0x01) + be32(77), 77,
         77LL * 576 * 1000 / 11025, 32},
        {"VBRI", Bytes({0xFF, 0xFB, 0x90, 0x64}), 36, "VBRI" + Bytes({0, 1, 4, 0, 0, 75}) + be32(1234567) + be32(2000),
         2000, 2000LL * 1152 * 1000 / 44100, 189},  // 9,876,536 bits in 52,244 ms: 189.05
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* h = reinterpret_cast<const uint8_t*>(c.header.constData());
        QByteArray file = StreamWith(c.header, MPEGFrameLength(h), 100000);
        file.replace(c.offset, c.tag.size(), c.tag);
        MemoryBytes source(file);
        bool found = false;
        const MPEGInfo info = AnalyseMPEG(source, found);
        EXPECT_EQ(info.FrameCount, c.frames);
        EXPECT_EQ(info.LengthMs, c.lengthMs);
        EXPECT_EQ(info.Bitrate, c.bitrate);
        // The first frame's length follows its own header's rate.
        const int32_t frameRate = info.Version == 1 ? 128 : info.Version == 2 ? 64 : 32;
        EXPECT_EQ(info.FrameLength,
                  (info.Layer == 3 && info.Version != 1 ? 72000 : 144000) * frameRate / info.SampleRate + info.Padding);
    }

    // A Xing frame without a frame count falls back to the audio bytes.
    QByteArray file = StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 100000);
    file.replace(36, 12, "Xing" + be32(0x0E) + be32(999));
    MemoryBytes source(file);
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(source, found);
    EXPECT_EQ(info.FrameCount, 100000 / 417);
    EXPECT_EQ(info.LengthMs, 100000 * 8 / 128);
}

// A header is the first frame where the next frame's header follows at the
// length it gives (or the file or its audio ends there); a free-format
// header where a second one of the same stream follows.  Junk before the
// audio and the bytes of a picture hold lone headers: a confirmed header
// after them wins.  Where no header is confirmed, the first valid one is the
// first frame, though no proof of audio.
TEST(MPEGHeader, AConfirmedHeaderWinsAndOtherwiseTheFirstValidOne) {
    const QByteArray mpeg1 = Bytes({0xFF, 0xFB, 0x90, 0x64});  // 128 kbit/s, 44.1 kHz: 417 bytes
    const QByteArray mpeg2 = Bytes({0xFF, 0xF3, 0x80, 0x64});  // 64 kbit/s, 22.05 kHz: 208 bytes
    const QByteArray freeFormat = Bytes({0xFF, 0xFB, 0x00, 0x64});
    QByteArray junk(200, char(0x55));
    junk.replace(30, 4, Bytes({0xFF, 0xF2, 0x0B, 0x76}));  // MPEG-2, free format, 16 kHz
    QByteArray id3v1(128, ' ');
    id3v1.replace(0, 3, "TAG");
    struct Case {
        const char* what;
        QByteArray file;
        // Size|Header Found At|Length|Version|Layer|Bit Rate|Frames|Frequency|Mode|
        // Private|CRC's|Copyrighted|Original|Emphasis|Channels
        const char* cells;
        bool confirmed;
    };
    const Case cases[] = {
        {"a free-format header in junk before the audio", junk + StreamWith(mpeg1, 417, 40 * 417),
         "16880|200|1042|1|3|128|40|44100|Joint-stereo|No|No|No|Yes|None|2", true},
        {"a header whose next frame is of another stream",
         StreamWith(mpeg2, 208, 5000, 500).replace(0, 4, mpeg1).replace(417, 4, mpeg2),
         "5000|500|562|2|3|64|21|22050|Joint-stereo|No|No|No|Yes|None|2", true},
        {"one frame that ends where the file ends", FileWith(mpeg1, 417),
         "417|0|26|1|3|128|1|44100|Joint-stereo|No|No|No|Yes|None|2", true},
        {"one frame that ends where the ID3v1 tag starts", FileWith(mpeg1, 417) + id3v1,
         "545|0|26|1|3|128|1|44100|Joint-stereo|No|No|No|Yes|None|2", true},
        {"a free-format frame and another", FileWith(freeFormat, 1400).replace(700, 4, freeFormat),
         "1400|0|0|1|3|0|0|44100|Joint-stereo|No|No|No|Yes|None|2", true},
        {"a header and zeros", FileWith(mpeg1, 1000), "1000|0|62|1|3|128|2|44100|Joint-stereo|No|No|No|Yes|None|2",
         false},
        {"a header whose next frame is of another stream, and nothing after",
         FileWith(mpeg1, 1000).replace(417, 4, mpeg2), "1000|0|62|1|3|128|2|44100|Joint-stereo|No|No|No|Yes|None|2",
         false},
        {"a lone free-format header in junk", junk, "200|30|0|2|3|0|0|16000|Joint-stereo|Yes|Yes|No|Yes|Reserved|2",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBytes source(c.file);
        bool found = false;
        const MPEGInfo info = AnalyseMPEG(source, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(MpegCells(info), Cells(c.cells));
        // One search for every reader, which says whether its header was
        // confirmed: Apply's look at a file without tags asks for that.
        uint8_t header[4];
        const MPEGHeaderFind find = SearchMPEGHeader(source, 0, header);
        EXPECT_EQ(find.position, info.HeaderPosition);
        EXPECT_EQ(find.confirmed, c.confirmed);
        EXPECT_EQ(FindMPEGHeader(source, 0, header), c.confirmed ? info.HeaderPosition : -1);
        EXPECT_EQ(HoldsMPEGAudio(source), c.confirmed);
    }
}

// Nothing after an ID3v2 tag whose size runs past the end of the file can be
// audio, whatever its bytes hold: the byte-order mark of a UTF-16 text (FF
// FE) and the low byte of a letter such as U+0106 read as a free-format
// Layer I header, the next text's mark as the next one; a picture's bytes
// hold frames of any kind.
TEST(MPEGHeader, ATagRunningPastTheEndOfTheFileLeavesNoHeaderToFind) {
    auto utf16 = [](const char* id, const QString& text) {
        QByteArray body = Bytes({1, 0xFF, 0xFE});
        for (const QChar c : text) body += Bytes({c.unicode() & 0xFF, c.unicode() >> 8});
        const auto n = body.size();
        return QByteArray(id) + Bytes({0, 0, int(n >> 8), int(n & 0xFF), 0, 0}) + body;
    };
    const QByteArray frames =
        utf16("TIT2", QStringLiteral("Elevator Music Attempt #1")) + utf16("TPE1", QString::fromUtf8("\u0106ma")) +
        utf16("TALB", QString::fromUtf8("\u0106wiczenia")) + utf16("TCON", QStringLiteral("Easy Listening"));
    // A v2.3 tag whose size field says 20 bytes more than the file holds.
    auto tag = [](const QByteArray& body, int64_t size) {
        QByteArray header = Bytes({'I', 'D', '3', 3, 0, 0});
        for (int shift : {21, 14, 7, 0}) header += char((size >> shift) & 0x7F);
        return header + body;
    };
    QByteArray picture = QByteArray(290, char(0x55));
    picture.replace(40, 4, Bytes({0xFF, 0xFF, 0x10, 0x00}));  // MPEG-1 Layer I, 32 bytes a frame
    const std::pair<const char*, QByteArray> cases[] = {
        {"UTF-16 texts", tag(frames + QByteArray(60, '\0'), frames.size() + 60 + 20)},
        // A whole stream after the picture's bytes: still inside the tag.
        {"a picture, then a stream",
         tag(picture + StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 4170), 290 + 4170 + 20)},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        MemoryBytes source(file);
        uint8_t header[4];
        ASSERT_GE(SearchMPEGHeader(source, 0, header).position, 0);  // the bytes hold what reads as one
        EXPECT_EQ(MPEGSearchStart(source), -1);
        bool found = true;
        const MPEGInfo info = AnalyseMPEG(source, found);
        EXPECT_FALSE(found);
        const QString size = QString::number(file.size());
        EXPECT_EQ(MpegCells(info), Cells(qPrintable(size + "|" + size + "|0|0|0|0|0|0|||||||0")));
        EXPECT_FALSE(HoldsMPEGAudio(source));
    }
}

// An encoder may code the Info frame of a file of constant rate at another
// rate than the music: the rate shown is that of the bytes after it, the
// length and frame count the Info frame's.
TEST(MPEGHeader, AnInfoFrameAtAnotherRateThanTheMusicShowsTheMusicsRate) {
    auto be32 = [](uint32_t v) {
        return Bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
    };
    // 64 kbit/s: 208 bytes; Info at 36, frames and bytes (the whole stream).
    QByteArray first = FileWith(Bytes({0xFF, 0xFB, 0x50, 0x64}), 208);
    first.replace(36, 16, "Info" + be32(0x0F) + be32(40) + be32(16888));
    MemoryBytes source(first + StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 40 * 417));
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(source, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(MpegCells(info), Cells("16888|0|1044|1|3|128|40|44100|Joint-stereo|No|No|No|Yes|None|2"));
    EXPECT_EQ(info.FrameLength, 208);  // the first frame's own
}

namespace {
// A source as large as a long recording, without the bytes: a frame header
// every 417 bytes, zeros between.
class HugeSource final : public ByteSource {
public:
    int64_t size() const override { return 3000000000LL; }
    size_t readAt(int64_t offset, uint8_t* buffer, size_t count) override {
        const size_t n = size_t(std::min<int64_t>(int64_t(count), size() - offset));
        static const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x64};
        for (size_t i = 0; i < n; ++i) {
            const int64_t inFrame = (offset + int64_t(i)) % 417;
            buffer[i] = inFrame < 4 ? header[inFrame] : 0;
        }
        return n;
    }
};
}  // namespace

TEST(MPEGHeader, SizesPastTwoGigabytesDoNotOverflow) {
    HugeSource source;
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(source, found);
    EXPECT_EQ(MpegCells(info), Cells("3000000000|0|187500000|1|3|128|7194244|44100|Joint-stereo|No|No|No|Yes|None|2"));

    // The same through a real (sparse) file.
    ScanTempDir dir;
    const QString path = dir.write("big.mp3", StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 1000));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 3000000000LL), 0);
    const MPEGInfo fromFile = ReadMPEGInfo(path, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(fromFile.FileSize, 3000000000LL);
    EXPECT_EQ(fromFile.LengthMs, 187500000);
}

TEST(MPEGHeader, PathProceduresAndTheSharedHeaderBits) {
    ScriptedUi ui;
    ScanTempDir dir;
    const QString path = dir.write("a.mp3", FileWith(Bytes({0xFF, 0xFA, 0x92, 0x64}), 8192, 5000));

    int64_t position = 0;
    ASSERT_TRUE(GetMPEGHeader(path, position));
    EXPECT_EQ(position, 5000);
    EXPECT_EQ(gstrMPEGHeaderBits, "11111111111110101001001001100100");

    const QString none = dir.write("n.mp3", QByteArray(600, 'x'));
    position = 0;
    EXPECT_FALSE(GetMPEGHeader(none, position));
    EXPECT_EQ(position, 600);

    bool found = true;
    const MPEGInfo missing = ReadMPEGInfo(dir.file("missing.mp3"), found);
    EXPECT_TRUE(found);  // left as passed
    EXPECT_EQ(MpegCells(missing), Cells("0|0|0|0|0|0|0|0|||||||0"));
    found = false;
    const MPEGInfo info = ReadMPEGInfo(path, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(info.HeaderPosition, 5000);
    // Bit-rate index 9 of MPEG-1 Layer III.
    EXPECT_EQ(info.Bitrate, 128);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(MPEGHeader, BitrateTables) {
    BitrateTable table{};
    ASSERT_TRUE(GetBitrateTable(25, 3, table));
    EXPECT_EQ(table, (BitrateTable{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}));
    ASSERT_TRUE(GetBitrateTable(1, 1, table));
    EXPECT_EQ(table[14], 448);
    ASSERT_TRUE(GetBitrateTable(2, 1, table));
    EXPECT_EQ(table[9], 144);
    BitrateTable untouched{};
    untouched.fill(-1);
    EXPECT_FALSE(GetBitrateTable(0, 3, untouched));
    EXPECT_FALSE(GetBitrateTable(1, 0, untouched));
    EXPECT_FALSE(GetBitrateTable(3, 3, untouched));
    EXPECT_EQ(untouched[0], -1);
}

TEST(MPEGHeader, UnreadableFileIsReportedAndGivesWhatWasBuilt) {
    ScriptedUi ui;
    ScanTempDir dir;
    const QString path = dir.write("locked.mp3", FileWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 1000));
    SetMode(path, 0);
    bool found = false;
    MPEGInfo info;
    {
        WithoutFileRights unprivileged;
        info = ReadMPEGInfo(path, found);
    }
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Permission Denied");
    EXPECT_TRUE(ui.shown[0].prompt.startsWith("locked.mp3\r\n\r\nCannot read MPEG information. Permission denied"))
        << ui.shown[0].prompt.toStdString();
    EXPECT_FALSE(found);
    // The length is known before the search fails; nothing after it is.
    EXPECT_EQ(MpegCells(info), Cells("1000|0|0|0|0|0|0|0|||||||0"));
}

namespace {
class CountingSource final : public ByteSource {
public:
    explicit CountingSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    int64_t size() const override { return m_bytes.size(); }
    size_t readAt(int64_t offset, uint8_t* buffer, size_t count) override {
        ++reads;
        return m_bytes.readAt(offset, buffer, count);
    }
    int reads = 0;

private:
    MemoryBytes m_bytes;
};
}  // namespace

TEST(MPEGHeader, ATaggedFileCostsAFewReads) {
    QByteArray tag = Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x40, 0x00});  // 8192 bytes of tag body
    tag += QByteArray(8192, char(0xFF));
    QByteArray trailer(128, ' ');
    trailer.replace(0, 3, "TAG");
    CountingSource source(tag + StreamWith(Bytes({0xFF, 0xFB, 0x90, 0x64}), 417, 50000) + trailer);
    bool found = false;
    const MPEGInfo info = AnalyseMPEG(source, found);
    EXPECT_EQ(info.HeaderPosition, 8202);
    EXPECT_EQ(info.FrameCount, 50000 / 417);
    // Tag header, a look for a second tag, one search chunk, the trailer.
    EXPECT_LE(source.reads, 4);
}

// One reading of an ID3v2 header for every part that needs a tag's length:
// the size is synchsafe (a byte with its top bit set makes no header), and
// only a version 4 tag with the footer flag has a footer.
TEST(MPEGHeader, ID3v2TagLengthReadsTheHeaderByOneRule) {
    struct Case {
        const char* what;
        QByteArray header;
        int64_t length;
    };
    const std::vector<Case> cases = {
        {"version 3", Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x02, 0x01}), 10 + 257},
        {"all four size bytes", Bytes({'I', 'D', '3', 3, 0, 0, 0x01, 0x7F, 0x00, 0x7F}),
         10 + (1 << 21) + (0x7F << 14) + 0x7F},
        {"version 4 with a footer", Bytes({'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 0x10}), 10 + 16 + 10},
        {"version 4 without one", Bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0x10}), 10 + 16},
        {"version 3 with the footer bit", Bytes({'I', 'D', '3', 3, 0, 0x10, 0, 0, 0, 0x10}), 10 + 16},
        {"version 5 with the footer bit", Bytes({'I', 'D', '3', 5, 0, 0x10, 0, 0, 0, 0x10}), 10 + 16},
        {"a size byte with its top bit", Bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x81, 0x00}), 0},
        {"the last size byte too", Bytes({'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 0x80}), 0},
        {"version 0xFF", Bytes({'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 0x10}), 0},
        {"revision 0xFF", Bytes({'I', 'D', '3', 3, 0xFF, 0, 0, 0, 0, 0x10}), 0},
        {"no marker", Bytes({'T', 'A', 'G', 3, 0, 0, 0, 0, 0, 0x10}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.header.size(), 10);
        EXPECT_EQ(ID3v2TagLength(reinterpret_cast<const uint8_t*>(c.header.constData())), c.length);
        // The audio starts where the tag ends, when the data holds it.
        MemoryBytes source(c.header + QByteArray(int(std::max<int64_t>(c.length, 10)), '\0'));
        EXPECT_EQ(ID3v2TagEnd(source), c.length);
    }
}
