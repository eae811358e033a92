// The scan's own fast paths checked against the general ones they stand in
// for: time texts, file details from the open file, the header search over a
// block already in memory, and the packed row store.

#include "ScanJobSupport.h"
#include "foundation/FileDetails.h"
#include "foundation/NativePath.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileReading.h"
#include "scanning/engine/FileTimeText.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/MPEGHeader.h"
#include "scanning/engine/RowStore.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/ScanResultsModel.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Restores the default locale after a test changes it.
class DefaultLocale {
public:
    DefaultLocale() : m_old(QLocale()) {}
    ~DefaultLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

TEST(FileTimeText, SameTextsAsTheFoundationInEveryLocale) {
    DefaultLocale keep;
    QRandomGenerator random(68);
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ar_EG", "ko_KR"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        FileTimeText times;
        std::vector<int64_t> samples = {0, 1, 43199, 43200, 946684799, 951782400, 1700000000, 4102444800LL};
        for (int i = 0; i < 300; ++i) samples.push_back(int64_t(random.bounded(4102444800.0)));
        for (int64_t s : samples) {
            ASSERT_EQ(times.view(s), ConvertTimeToString(s)) << s;
            ASSERT_EQ(times.view(s), ConvertTimeToString(s)) << s;  // served again from what it keeps
        }
    }
}

TEST(FileReader, DetailsOfTheOpenFileMatchThePathReader) {
    ScanOptions options;
    InitialiseQuillmarkClass();
    MusicFolder folder;
    const QString plain = folder.write(QStringLiteral("plain.mp3"), "abc");
    const QString readOnly = folder.write(QStringLiteral("ro.mp3"), "abc");
    const QString hidden = folder.write(QStringLiteral(".hidden.mp3"), "abc");
    SetMode(readOnly, 0444);
    SetMode(hidden, 0444);
    // Each file is read twice (by the reader and by the path reader).
    for (const QString& path : {plain, readOnly, hidden}) SetAccessTimeAhead(path);
    FileReader reader(gobjID3v2Tag);
    FileReading reading;
    for (const auto& [path, letters] : {std::pair(plain, ""), std::pair(readOnly, "R"), std::pair(hidden, "RH")}) {
        SCOPED_TRACE(path.toStdString());
        reading.reset();
        reader.read({folder.path(), path.section(QLatin1Char('/'), -1)}, nullptr, reading);
        const FileDetails slow = GetFileDetails(path);
        const auto cell = [&](int column) { return RowStore::Cell(reading.row.data(), column).toString(); };
        EXPECT_EQ(cell(ScanColumn::Attributes), slow.Attributes);
        EXPECT_EQ(cell(ScanColumn::Attributes), QLatin1String(letters));
        EXPECT_EQ(cell(ScanColumn::Created), slow.Created);
        EXPECT_EQ(cell(ScanColumn::Modified), slow.Modified);
        EXPECT_EQ(cell(ScanColumn::Accessed), slow.Accessed);
    }
}

// Restores the time zone after a test changes it.
class DefaultZone {
public:
    DefaultZone() : m_had(std::getenv("TZ") != nullptr), m_old(m_had ? std::getenv("TZ") : "") {}
    ~DefaultZone() {
        if (m_had) ::setenv("TZ", m_old.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    void use(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

private:
    bool m_had;
    std::string m_old;
};

TEST(FileTimeText, TimesOfOneDayAroundChangesOfTheClockAndLeapSeconds) {
    // The formatter keeps the local day it converted last and puts the
    // times within it together without converting them: days on which the
    // clocks change (by an hour, by half an hour) and a day that ends in a
    // leap second must still give the texts of a conversion each.
    DefaultZone keep;
    struct Zone {
        const char* tz;
        int64_t around[2];  // seconds near which the clocks change
    };
    const Zone zones[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", {1616893200, 1635642000}},            // 2021-03-28, 2021-10-31
        {"EST5EDT,M3.2.0,M11.1.0", {1615705200, 1636264800}},                // 2021-03-14, 2021-11-07
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", {1617462000, 1633190400}},  // half an hour, 2021
        {"right/UTC", {1483228826, 1483228826}},                             // 2016-12-31 23:59:60
        {"UTC0", {946684800, 4102444800}},
    };
    for (const Zone& zone : zones) {
        if (zone.tz[0] == 'r' && !QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone.tz)))
            continue;
        SCOPED_TRACE(zone.tz);
        keep.use(zone.tz);
        for (int64_t around : zone.around) {
            FileTimeText times;
            // Through two days on either side, forwards and then backwards.
            std::vector<int64_t> samples;
            for (int64_t s = around - 2 * 86400; s <= around + 2 * 86400; s += 7 * 60 + 13) samples.push_back(s);
            for (int64_t s = around - 3; s <= around + 3; ++s) samples.push_back(s);
            samples.insert(samples.end(), samples.rbegin(), samples.rend());
            for (int64_t s : samples) ASSERT_EQ(times.view(s), ConvertTimeToString(s)) << s;
        }
    }
}

// The cells of a file's row as the path readers, each on its own, read the
// file: the ID3v2 values fetched one by one in UTF-8.
QStringList CellsByPath(const FolderListEntry& entry) {
    ScanRecord r;
    r.FolderListEntry = entry;
    const QString path = JoinPath(entry.Folder, entry.FileName);
    bool has = false, filtered = false;
    EXPECT_TRUE(ReadID3v1TagInfo(path, r.ID3v1Tag, has, filtered, nullptr));
    if (QFile::exists(path)) gobjID3v2Tag.ReadTag(path);
    if (QFile::exists(path) && gobjID3v2Tag.HasTag()) {
        using namespace quillmark;
        const std::pair<QString ID3v2Tag::*, eID3FrameIDs> fields[] = {
            {&ID3v2Tag::Title, eTitle},         {&ID3v2Tag::Artist, eArtist},     {&ID3v2Tag::Track, eTrack},
            {&ID3v2Tag::Album, eAlbum},         {&ID3v2Tag::Year, eYear},         {&ID3v2Tag::Comment, eComment},
            {&ID3v2Tag::Genre, eGenre},         {&ID3v2Tag::Composer, eComposer}, {&ID3v2Tag::OrigArtist, eOrigArtist},
            {&ID3v2Tag::Copyright, eCopyright}, {&ID3v2Tag::URL, eURL},           {&ID3v2Tag::EncodedBy, eEncodedBy}};
        for (const auto& [field, id] : fields) r.ID3v2Tag.*field = gobjID3v2Tag.GetFrameValue(id);
    }
    bool found = false;
    r.MPEGInfo = ReadMPEGInfo(path, found);
    r.FileDetails = GetFileDetails(path);
    const ScanRowTexts texts = ScanRecordTexts(r);
    return QStringList(texts.begin(), texts.end());
}

TEST(FileReader, RowsHaveTheCellsOfThePathReaders) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScanOptions options;
    InitialiseQuillmarkClass();
    MusicFolder music;
    ID3v1Tag v1 = SampleID3v1(QStringLiteral("Caf\u00e9 \u20ac"));
    v1.Genre = 200;  // no name in the table
    ID3v2Tag v2 = SampleID3v2(QStringLiteral("\u65e5\u672c \u00e9"));
    ID3v2Tag longTag = SampleID3v2();
    longTag.Comment = QStringLiteral("long comment ").repeated(600);  // past the first 4 KiB
    music.mp3(QStringLiteral("both.mp3"), &v1, &v2);
    music.mp3(QStringLiteral("v1.mp3"), &v1);
    music.mp3(QStringLiteral("v2.mp3"), nullptr, &v2);
    music.mp3(QStringLiteral("none.mp3"));
    music.mp3(QStringLiteral("long.mp3"), nullptr, &longTag);
    const QString hidden = music.mp3(QStringLiteral(".hidden.mp3"), &v1);
    SetMode(hidden, 0444);
    // UTF-16 text with a NUL and halves of surrogate pairs, and a title
    // behind a compressed one.
    const QByteArray halves(
        "\x01\xFF\xFE"
        "a\0\0\0b\0"
        "\x3D\xD8"
        "c\0"
        "\x00\xDC",
        15);
    music.write(QStringLiteral("halves.mp3"),
                ID3v23Tag({{"TPE1", halves}, {"TALB", QByteArray("\0\0\0\x04xy", 6)}, {"TIT2", TextBody("t")}}, 20) +
                    LameAudio());
    QByteArray compressed = ID3v23Tag({{"TIT2", QByteArray("\0\0\0\x04xy", 6)}, {"TIT2", TextBody("plain")}});
    compressed[10 + 9] = '\x80';  // the first title's compression flag
    music.write(QStringLiteral("compressed.mp3"), compressed + LameAudio());
    // A tag that says it is longer than the file.
    QByteArray truncated = ID3v23Tag({{"TIT2", TextBody("t")}}) + LameAudio().left(100);
    truncated[8] = '\x7F';
    music.write(QStringLiteral("truncated.mp3"), truncated);
    music.mp3(QStringLiteral("F\u00f6lder \u00e9/na\u00efve.mp3"), &v1, &v2);
    music.mp3(QStringLiteral("F\u00f6lder \u00e9/second.mp3"), nullptr, &v2);

    // Each file is read twice (by the reader and by the path readers): an
    // access time a day ahead is one no read moves, so both see the same
    // "Accessed" text whenever the reads fall.
    QDirIterator files(music.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) SetAccessTimeAhead(files.next());

    std::vector<FolderListEntry> entries;
    for (const QString& name : QDir(music.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        entries.push_back({music.path(), name});
    const QString sub = music.file(QStringLiteral("F\u00f6lder \u00e9"));
    entries.push_back({sub, QStringLiteral("na\u00efve.mp3")});
    entries.push_back({sub, QStringLiteral("second.mp3")});
    // Joins the one reader of joined paths makes.
    entries.push_back({sub + QLatin1Char('/'), QStringLiteral("second.mp3")});
    entries.push_back({music.path(), QStringLiteral("/v1.mp3")});
    entries.push_back({music.path(), QStringLiteral("gone.mp3")});
    entries.push_back({music.path(), QStringLiteral("none.mp3")});

    const ScanningCentreOptions filters = FirstRunScanOptions();
    FileReader reader(gobjID3v2Tag);
    FileReading reading;
    for (const FolderListEntry& entry : entries) {
        SCOPED_TRACE((entry.Folder + QLatin1Char('|') + entry.FileName).toStdString());
        reading.reset();
        reader.read(entry, &filters, reading);
        if (entry.FileName == QStringLiteral("truncated.mp3")) {
            EXPECT_EQ(reading.outcome, FileReading::Outcome::Failed);
            ASSERT_TRUE(reading.error);
            EXPECT_EQ(reading.error->number(), ErrNo::ComponentErrorBase + 112);
            continue;
        }
        ASSERT_EQ(reading.outcome, FileReading::Outcome::Row);
        EXPECT_FALSE(reading.error);
        const QStringList expected = CellsByPath(entry);
        for (int c = 0; c < kScanColumnCount; ++c)
            EXPECT_EQ(RowStore::Cell(reading.row.data(), c).toString(), expected[c]) << "column " << c;
    }
}

TEST(FileReader, AReadingMadeFreshForTheNextFileKeepsNoLongRow) {
    // A read-ahead keeps thousands of readings from file to file: each may
    // keep a typical row's storage, not the longest row it ever held.
    ScanOptions options;
    InitialiseQuillmarkClass();
    MusicFolder music;
    const QByteArray audio = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\0');
    music.write(QStringLiteral("long.mp3"),
                ID3v23Tag({{"COMM", QByteArray("\0eng\0", 5) + QByteArray(100000, 'c')}}) + audio);
    music.write(QStringLiteral("short.mp3"), ID3v23Tag({{"TIT2", TextBody("t")}}) + audio);
    FileReader reader(gobjID3v2Tag);
    FileReading reading;
    reader.read({music.path(), QStringLiteral("long.mp3")}, nullptr, reading);
    EXPECT_EQ(RowStore::Cell(reading.row.data(), ScanColumn::ID3v2Comment).size(), 100000);
    reading.reset();
    EXPECT_LE(reading.heldBytes(), 4096u);
    reader.read({music.path(), QStringLiteral("short.mp3")}, nullptr, reading);
    EXPECT_EQ(RowStore::Cell(reading.row.data(), ScanColumn::ID3v2Title).toString(), QStringLiteral("t"));
}

// A source that holds nothing in memory, so every search reads chunks.
class ChunkedBytes final : public ByteSource {
public:
    explicit ChunkedBytes(QByteArray bytes) : m_inner(std::move(bytes)) {}
    int64_t size() const override { return m_inner.size(); }
    size_t readAt(int64_t offset, uint8_t* buffer, size_t count) override {
        return m_inner.readAt(offset, buffer, count);
    }

private:
    MemoryBytes m_inner;
};

TEST(HeaderSearch, HeldBlockAndChunkedReadsFindTheSameHeader) {
    // A frame header placed around the edges of the first block and of the
    // read chunks, after bytes that hold false syncs.  A whole header is a
    // frame's where its frame (417 bytes) ends at the end of the data or
    // where the next frame's header follows (then placed 417 bytes on).
    const QByteArray header("\xFF\xFB\x90\x64", 4);
    for (int at : {0, 1, 4090, 4092, 4093, 4095, 4096, 4097, 8191, 8192, 8194, 9000}) {
        for (int tailBytes : {0, 1, 2, 3, 200}) {
            SCOPED_TRACE(::testing::Message() << at << " + " << tailBytes);
            QByteArray bytes(at, '\x00');
            for (int i = 0; i + 1 < at; i += 97) bytes[i] = '\xFF';  // 0xFF 0x00: no sync
            bytes += header.left(std::min(4, 1 + tailBytes));
            if (tailBytes >= 3) bytes += QByteArray(413, '\x11') + (tailBytes > 3 ? header : QByteArray());
            MemoryBytes held(bytes);
            ChunkedBytes chunked(bytes);
            uint8_t a[4], b[4];
            const int64_t viaHeld = FindMPEGHeader(held, 0, a);
            const int64_t viaChunks = FindMPEGHeader(chunked, 0, b);
            EXPECT_EQ(viaHeld, viaChunks);
            // Fewer than the header's 4 bytes at the end of the data: no
            // header, whatever the bytes that are there.
            EXPECT_EQ(viaHeld, tailBytes >= 3 ? at : -1);
            if (viaHeld >= 0) {
                EXPECT_EQ(std::memcmp(a, b, 4), 0);
            }
        }
    }
    // And on a file: the search from the held first block agrees with a
    // search that reads everything.
    MusicFolder folder;
    const QByteArray file = ID3v23Tag({{"TIT2", TextBody("t")}}, 3000) + LameAudio();
    const QString path = folder.write(QStringLiteral("a.mp3"), file);
    FileBytes opened;
    ASSERT_TRUE(opened.open(path));
    ChunkedBytes chunked(file);
    bool foundHeld = false, foundChunks = false;
    const MPEGInfo viaFile = AnalyseMPEG(opened, foundHeld);
    const MPEGInfo viaChunks = AnalyseMPEG(chunked, foundChunks);
    EXPECT_TRUE(foundHeld && foundChunks);
    EXPECT_EQ(viaFile.HeaderPosition, viaChunks.HeaderPosition);
    EXPECT_EQ(viaFile.FrameCount, viaChunks.FrameCount);
    EXPECT_EQ(viaFile.LengthMs, viaChunks.LengthMs);
}

TEST(FileBytes, TheCacheProbeReadsTheSameBytesAndTellsAFileThatWasNotInMemory) {
    // The first block read with the probe is the file's, cached or not, and
    // only a file whose first block had to come from the disk is a miss;
    // without the probe nothing is ever one.
    MusicFolder folder;
    QByteArray bytes(10000, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 256);
    const QString path = folder.write(QStringLiteral("a.mp3"), bytes);
    for (const bool probe : {true, false}) {
        for (const bool evicted : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "probe " << probe << ", evicted " << evicted);
            if (evicted) {
                if (!EvictFromCache(path)) GTEST_SKIP() << "the page cache keeps the file here";
            } else {
                ASSERT_EQ(ReadBytes(path), bytes);
            }
            FileBytes file;
            file.setCacheProbe(probe);
            ASSERT_TRUE(file.open(path));
            EXPECT_EQ(file.head(), QByteArrayView(bytes).first(FileBytes::kHeadSize));
            EXPECT_EQ(file.tail(), QByteArrayView(bytes).last(FileBytes::kTailSize));
            file.close();
            EXPECT_EQ(file.missedCache(), probe && evicted);
        }
    }
}

ScanRecord SampleRecord(int i) {
    ScanRecord r;
    r.FolderListEntry = {QStringLiteral("/music/Artist %1").arg(i % 7), QStringLiteral("%1 - Song.mp3").arg(i)};
    r.ID3v1Tag = SampleID3v1(QStringLiteral("Title %1").arg(i));
    r.ID3v1Tag.Track = uint8_t(i % 3);
    r.ID3v1Tag.Genre = uint8_t(i % 3 == 0 ? 255 : i % 150);
    r.ID3v2Tag = SampleID3v2(QString(i % 5 * 40, QChar(u'\u00e9')));
    // Rows beyond Latin-1, and one longer than 16-bit text ends can mark.
    if (i % 5 == 4) r.ID3v2Tag.Artist = QStringLiteral("\u65e5\u672c\u306e\u6b4c %1").arg(i);
    if (i == 7) r.ID3v2Tag.Comment = QStringLiteral("0123456789").repeated(7000);
    if (i == 8) r.ID3v2Tag.Comment = QStringLiteral("\u03a9").repeated(70000);
    r.MPEGInfo.FileSize = 5000000000LL + i;
    r.MPEGInfo.HeaderPosition = i;
    r.MPEGInfo.LengthMs = -i;
    r.MPEGInfo.Version = 25;
    r.MPEGInfo.ChannelMode = QStringLiteral("Mono");
    r.FileDetails.Attributes = i % 2 ? QStringLiteral("R") : QString();
    r.FileDetails.Modified = QStringLiteral("01/02/2003 04:05:06");
    return r;
}

TEST(RowStore, StagedRowsShowTheCellsOfTheirRecords) {
    ScanResultsModel model;
    std::vector<uint32_t> block;
    for (int i = 0; i < 50; ++i) {
        // Packed as a scan's reader packs a file's row.
        ScanRowNumbers numbers;
        QStringView cells[kScanColumnCount];
        const ScanRecord record = SampleRecord(i);
        ScanRowCells(ScanRowPartsOf(record), numbers, cells);
        RowStore::Encode(cells, block, RowFileFacts{});
        model.stageBlock(block.data(), i % 4 != 0);
    }
    EXPECT_EQ(model.rows(), 0);
    model.commitStaged();
    ASSERT_EQ(model.rows(), 50);
    for (int i = 0; i < 50; ++i) {
        const ScanRowTexts expected = ScanRecordTexts(SampleRecord(i));
        for (int c = 0; c < kScanColumnCount; ++c) ASSERT_EQ(model.text(i, c), expected[size_t(c)]) << i << "/" << c;
        EXPECT_EQ(model.isChecked(i), i % 4 != 0);
    }
}

// A row keeps its file's identity in as few words as it takes (the size
// read from the Size cell where it is the same): every identity comes back
// whole, whatever the cells become.
TEST(RowStore, EveryIdentityComesBackAsPackedWhateverItsCellsBecome) {
    const int64_t sizeCell = SampleRecord(0).MPEGInfo.FileSize;
    const int64_t now = int64_t(1765500000) * 1000000000 + 123456789;
    const struct {
        const char* what;
        FileIdentity identity;
    } cases[] = {
        {"unknown", {}},
        {"the usual: the size the Size cell shows", {2049, 1234567, sizeCell, now, now + 5}},
        {"another size than the Size cell's", {2049, 1234567, 17, now, now}},
        {"an empty file", {2049, 7, 0, now, now}},
        {"a device past 32 bits", {makedev(5000, 3), 99, sizeCell, now, now}},
        {"an inode past 32 bits", {2049, uint64_t(1) << 40 | 5, sizeCell, now, now}},
        {"times before 1970 and far ahead", {2049, 8, sizeCell, -1000000001, int64_t(1) << 62}},
    };
    ScanResultsModel model;
    std::vector<uint32_t> block;
    for (const auto& c : cases) {
        ScanRowNumbers numbers;
        QStringView cells[kScanColumnCount];
        const ScanRecord record = SampleRecord(0);
        ScanRowCells(ScanRowPartsOf(record), numbers, cells);
        RowFileFacts facts{c.identity, 7, 17};
        RowStore::Encode(cells, block, facts);
        model.stageBlock(block.data());
    }
    model.commitStaged();
    const auto check = [&](const char* after) {
        for (int row = 0; row < model.rows(); ++row) {
            const int index = model.text(row, ScanColumn::ID3v1Title).toInt();
            SCOPED_TRACE(std::string(cases[index].what) + ", " + after);
            EXPECT_EQ(model.file(row).identity, cases[index].identity);
            EXPECT_EQ(model.id3v1Track(row), 7);
            EXPECT_EQ(model.id3v1Genre(row), 17);
        }
    };
    for (int row = 0; row < model.rows(); ++row) model.setText(row, ScanColumn::ID3v1Title, QString::number(row));
    check("packed");
    for (int row = 0; row < model.rows(); ++row) model.setText(row, ScanColumn::Size, QStringLiteral("1"));
    check("with another Size cell");
    for (int row = 0; row < model.rows(); ++row) model.setText(row, ScanColumn::Size, QString());
    model.setText(0, ScanColumn::FileName, QStringLiteral("renamed.mp3"));
    model.sort(ScanColumn::ID3v1Title, Qt::DescendingOrder);
    check("with an empty Size cell, renamed and sorted");
    EXPECT_EQ(model.file(model.rows() - 1).path, "/music/Artist 0/renamed.mp3");

    // A fresh reading of a row brings its own identity.
    const FileIdentity fresh{2050, 42, 1000, now + 1, now + 2};
    ScanRowNumbers numbers;
    QStringView cells[kScanColumnCount];
    ScanRecord record = SampleRecord(1);
    record.MPEGInfo.FileSize = 1000;
    ScanRowCells(ScanRowPartsOf(record), numbers, cells);
    RowStore::Encode(cells, block, RowFileFacts{fresh, 0, 255});
    model.updateRowFromBlock(0, block.data());
    EXPECT_EQ(model.file(0).identity, fresh);
    EXPECT_EQ(model.id3v1Track(0), 0);
    EXPECT_EQ(model.id3v1Genre(0), 255);

    // A packed row's genre follows an edit of its cell, spelt as the table
    // spells it or in another letter case.
    const struct {
        const char* cell;
        int genre;
    } genres[] = {{"Jazz+Funk", 29}, {"jazz", 8}, {"No Such Genre", 255}, {"", 255}};
    for (const auto& g : genres) {
        model.setText(1, ScanColumn::ID3v1Genre, QString::fromLatin1(g.cell));
        EXPECT_EQ(model.id3v1Genre(1), g.genre) << g.cell;
        EXPECT_EQ(model.id3v1Track(1), 7) << g.cell;
    }
}

// A row of cell texts (a list file's) keeps the ID3v1 track and genre its
// cells show, read as the tag writers read those cells: a genre by its name
// in any letter case, a track by its leading number.
TEST(RowStore, ARowOfTextsKeepsTheTrackAndGenreItsCellsShow) {
    const struct {
        const char *track, *genre;
        int trackNumber, genreByte;
    } cases[] = {
        {"", "", 0, 255},
        {"7", "Blues", 7, 0},
        {"07", "blues", 7, 0},
        {"12", "Jazz+Funk", 12, 29},
        {"255", "Synthpop", 255, 147},
        {"256", "SYNTHPOP", 0, 147},
        {"3/12", "Rock & Roll", 3, 78},
        {"x", "Rock ", 0, 255},
        {" 9", "No Such Genre", 9, 255},
    };
    ScanResultsModel model;
    for (const auto& c : cases) {
        QStringList cells(kScanColumnCount, QString());
        cells[ScanColumn::ID3v1Track] = QString::fromLatin1(c.track);
        cells[ScanColumn::ID3v1Genre] = QString::fromLatin1(c.genre);
        model.appendRow(true, cells);
    }
    // Also in a copy of the row's block in a store of its own, as a
    // catalogue keeps it.
    RowStore copies;
    for (int row = 0; row < model.rows(); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(std::string(c.track) + " / " + c.genre);
        EXPECT_EQ(model.id3v1Track(row), c.trackNumber);
        EXPECT_EQ(model.id3v1Track(row), GetID3v1Track(QString::fromLatin1(c.track)));
        EXPECT_EQ(model.id3v1Genre(row), c.genreByte);
        const uint32_t* copy = copies.copy(model.rowBlock(row));
        EXPECT_EQ(RowStore::ID3v1Track(copy), c.trackNumber);
        EXPECT_EQ(RowStore::ID3v1Genre(copy), c.genreByte);
    }
    // They follow the cells as these change, and stay as other cells do.
    model.setText(1, ScanColumn::ID3v1Genre, QStringLiteral("Jazz"));
    model.setText(1, ScanColumn::ID3v1Track, QStringLiteral("21"));
    model.setText(1, ScanColumn::ID3v1Title, QStringLiteral("Another title"));
    EXPECT_EQ(model.id3v1Genre(1), 8);
    EXPECT_EQ(model.id3v1Track(1), 21);
}

TEST(RowStore, RewrittenAndRemovedRowsKeepTheirTextsThroughCompaction) {
    ScanResultsModel model;
    const int rows = 1500;
    // Long cells, so the waste of a few rounds of rewrites is worth compacting.
    auto cell = [](int row, int column, int round) {
        return QStringLiteral("r%1c%2v%3-").arg(row).arg(column).arg(round).repeated(12);
    };
    std::vector<ScanResultsModel::NewRow> fresh;
    for (int r = 0; r < rows; ++r) {
        ScanResultsModel::NewRow row;
        for (int c = 0; c < kScanColumnCount; ++c) row.texts[size_t(c)] = cell(r, c, 0);
        fresh.push_back(row);
    }
    model.appendRows(std::move(fresh));
    for (int round = 1; round <= 3; ++round)
        for (int r = 0; r < rows; ++r) model.setText(r, r % kScanColumnCount, cell(r, r % kScanColumnCount, round));
    model.removeRows(0, rows / 2);
    ASSERT_EQ(model.rows(), rows - rows / 2);
    // Each row still holds its own texts, also after sorting moved the rows.
    auto checkRows = [&] {
        for (int r = 0; r < model.rows(); ++r) {
            const int original = model.text(r, 0).section(QLatin1Char('c'), 0, 0).mid(1).toInt();
            ASSERT_GE(original, rows / 2);
            for (int c = 0; c < kScanColumnCount; ++c)
                ASSERT_EQ(model.text(r, c), cell(original, c, c == original % kScanColumnCount ? 3 : 0))
                    << r << "/" << c;
        }
    };
    checkRows();
    model.sort(0, Qt::DescendingOrder);
    checkRows();
}

TEST(ScanResultsListFile, RowsRoundTripThroughAScanResultsFile) {
    ScriptedUi ui;
    MusicFolder folder;
    ScanResultsModel model;
    for (int i = 0; i < 20; ++i) model.appendRecord(SampleRecord(i), i % 3 != 0);
    model.setText(4, ScanColumn::ID3v2Comment, QStringLiteral("tab\there"));
    model.setText(5, ScanColumn::FileName, PathFromNative("caf\xe9 \x01.mp3"));
    const QString path = folder.file(QStringLiteral("list.scn"));
    WriteListFile(ScanResultsListFile(model), path);
    EXPECT_TRUE(ReadBytes(path).startsWith("ListViewScanResults\r\n"));

    ScanResultsModel loaded;
    loaded.appendRecord(SampleRecord(99));
    ScanResultsListFile list(loaded);
    LoadTextFileToListView(list, path, QStringLiteral("Invalid File"));
    ASSERT_EQ(loaded.rows(), 20);
    for (int r = 0; r < 20; ++r) {
        EXPECT_EQ(loaded.isChecked(r), r % 3 != 0);
        for (int c = 0; c < kScanColumnCount; ++c) {
            ASSERT_EQ(loaded.text(r, c), model.text(r, c)) << r << "/" << c;
        }
    }
    EXPECT_TRUE(ui.shown.empty());
}

// A loaded row holds the identity of the file its folder and file-name cells
// name, as it is at the load, however many rows there are (past a few
// hundred, the look-ups run on workers once the rows are in, and past a few
// thousand the rows go into the list in batches) and however their cells
// spell the path.
TEST(ScanResultsListFile, EveryLoadedRowHoldsTheIdentityOfTheFileItsCellsName) {
    ScriptedUi ui;
    MusicFolder music;
    constexpr int kRows = 9000;
    std::vector<std::pair<QString, QString>> rows;  // folder and name cells
    for (int i = 0; i < kRows; ++i) {
        // Folders of a few files each, some met again further on.
        const QString folder = music.file(QStringLiteral("d%1").arg(i / 25 % 20));
        const QString name = QStringLiteral("%1.mp3").arg(i);
        if (i % 9 != 4) music.write(QStringLiteral("d%1/%2").arg(i / 25 % 20).arg(name), QByteArray(i % 50, 'x'));
        rows.push_back({folder, name});  // every ninth file is missing
    }
    const QString raw = music.writeNative("caf\xe9/\xEF\xBB\xBF\xFF.mp3", "raw");
    const QString real = music.write(QStringLiteral("real.mp3"), "real");
    ASSERT_TRUE(QFile::link(real, music.file(QStringLiteral("link.mp3"))));
    ASSERT_TRUE(QDir().mkpath(music.file(QStringLiteral("folder.mp3"))));
    size_t at = 300;
    for (const auto& odd :
         std::vector<std::pair<QString, QString>>{{ParentFolder(raw), FileNamePart(raw)},
                                                  {music.path() + QLatin1Char('/'), QStringLiteral("real.mp3")},
                                                  {music.path(), QStringLiteral("link.mp3")},
                                                  {music.path(), QStringLiteral("folder.mp3")},
                                                  {music.path(), QString()},
                                                  {QString(), real},
                                                  {music.path(), QStringLiteral("gone.mp3")}})
        rows.insert(rows.begin() + ptrdiff_t(at++), odd);

    ScanResultsModel model;
    for (const auto& [folder, name] : rows) model.appendRow(true, QStringList{name, folder});
    const QString path = music.file(QStringLiteral("list.scn"));
    WriteListFile(ScanResultsListFile(model), path);
    // Files changed after the list was saved: the load takes them as they are.
    music.write(QStringLiteral("d0/0.mp3"), "changed since");
    QFile::remove(music.file(QStringLiteral("d0/1.mp3")));

    ScanResultsModel loaded;
    ScanResultsListFile list(loaded);
    LoadTextFileToListView(list, path, QStringLiteral("Invalid File"));
    ASSERT_EQ(loaded.rows(), int(rows.size()));
    int known = 0;
    for (int r = 0; r < loaded.rows(); ++r) {
        const auto& [folder, name] = rows[size_t(r)];
        const QByteArray bytes = NativePath(JoinPath(folder, name));
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(loaded.file(r).path, bytes);
        EXPECT_EQ(loaded.file(r).identity, IdentityOf(bytes));
        known += loaded.file(r).identity.known();
    }
    EXPECT_EQ(loaded.file(300).path, NativePath(music.path()) + "/caf\xe9/\xEF\xBB\xBF\xFF.mp3");
    EXPECT_TRUE(loaded.file(300).identity.known());
    // The files that stand there, through the link too; no folder, nothing gone.
    EXPECT_EQ(known, kRows - (kRows + 4) / 9 - 1 + 4);
    EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
