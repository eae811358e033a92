// Reading ahead on several threads: the rows (every cell, the order, the
// check marks), the warnings and their order, and the place a stop takes
// effect are those of reading the files one by one on the scan's thread.

#include "ScanJobSupport.h"
#include "foundation/NativePath.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FolderScan.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/ScanResultsModel.h"
#include "support/ScriptedUi.h"
#include "support/PathWriters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything a scan leaves behind: the rows and the boxes shown.
struct ScanOutcome {
    std::vector<std::pair<bool, QStringList>> rows;
    QStringList shown;
    int64_t processed = 0;
    bool operator==(const ScanOutcome&) const = default;
};

void PrintTo(const ScanOutcome& o, std::ostream* os) {
    *os << o.rows.size() << " rows, " << o.processed << " files processed";
    for (const auto& [checked, cells] : o.rows) *os << "\n  " << checked << ' ' << cells.join('|').toStdString();
    for (const QString& s : o.shown) *os << "\n  box: " << s.toStdString();
}

// The plans compared with reading on the scan's own thread: several
// readers with a wide window, a short band, and fewer slots than readers.
const std::pair<int, int> kPlans[] = {{8, 256}, {8, 16}, {3, 2}};

// A collection as varied as a real one, made here: LAME audio of six kinds
// (CBR 128 without an Info header, VBR, CBR 320 at 48 kHz, mono MPEG-2 at
// 22.05 kHz, MPEG-2.5 at 8 kHz, ABR at 32 kHz) under Artist/Album folders,
// with tags in several shapes: plain ID3v2.3 and ID3v1, every field, a title
// that needs UTF-16, no ID3v1, an ID3v2.3 tag without padding, none at all.
// Returns the number of files written (0 when an encoding fails).
int MakeVariedCollection(const MusicFolder& music, int count) {
    struct Variant {
        int rate, channels;
        QStringList args;
    };
    const Variant variants[] = {
        {44100, 2, {QStringLiteral("-t"), QStringLiteral("-b"), QStringLiteral("128")}},
        {44100, 2, {QStringLiteral("--nohist"), QStringLiteral("-V"), QStringLiteral("2")}},
        {48000, 2, {QStringLiteral("--nohist"), QStringLiteral("-b"), QStringLiteral("320")}},
        {22050,
         1,
         {QStringLiteral("--nohist"), QStringLiteral("-b"), QStringLiteral("64"), QStringLiteral("-m"),
          QStringLiteral("m")}},
        {8000, 1, {QStringLiteral("--nohist"), QStringLiteral("-b"), QStringLiteral("16")}},
        {32000, 2, {QStringLiteral("--nohist"), QStringLiteral("--abr"), QStringLiteral("96")}},
    };
    std::vector<QByteArray> audio;
    const QString wav = music.file(QStringLiteral("tone.wav")), mp3 = music.file(QStringLiteral("tone.mp3"));
    for (const Variant& v : variants) {
        music.write(QStringLiteral("tone.wav"), MakeWav(v.rate, v.channels, 1500, 440.0));
        if (!RunLame(v.args + QStringList{wav, mp3})) return 0;
        audio.push_back(ReadBytes(mp3));
    }
    QFile::remove(wav);
    QFile::remove(mp3);

    static const char* const words[] = {"love", "night", "fire", "rain",  "song",   "blue",  "heart", "city",
                                        "road", "dream", "gold", "river", "summer", "ghost", "moon",  "light"};
    std::mt19937 random(68);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int i = 0; i < count; ++i) {
        const QString artist = QStringLiteral("Artist %1").arg(i / 200, 2, 10, QLatin1Char('0'));
        const QString album = QStringLiteral("Album %1").arg((i / 20) % 10, 2, 10, QLatin1Char('0'));
        const int track = i % 20 + 1;
        QStringList title;
        for (int w = pick(1, 4); w > 0; --w) {
            QString word = QString::fromLatin1(words[pick(0, 15)]);
            word[0] = word[0].toUpper();
            title << word;
        }
        const QString relative =
            artist + QLatin1Char('/') + album + QLatin1Char('/') +
            QStringLiteral("%1 - %2 (%3).mp3").arg(track, 2, 10, QLatin1Char('0')).arg(title.join(' ')).arg(i);
        const QByteArray& sound = audio[size_t(i) % audio.size()];
        const int kind = i % 10;
        ID3v2Tag v2;
        v2.Title = title.join(' ');
        v2.Artist = artist;
        v2.Album = album;
        v2.Track = QString::number(track);
        v2.Year = QString::number(1970 + i % 50);
        v2.Genre = QStringLiteral("(%1)").arg(i % 148);
        if (kind == 1 || kind == 2) {
            v2.Comment = QStringLiteral("comment %1").arg(i);
            v2.Composer = QStringLiteral("Composer %1").arg(i % 7);
            v2.OrigArtist = QStringLiteral("Orig %1").arg(i % 5);
            v2.Copyright = QStringLiteral("2001 Label");
            v2.URL = QStringLiteral("http://example.org/%1").arg(i);
            v2.EncodedBy = QStringLiteral("Encoder");
        }
        if (kind == 3) v2.Title += QString::fromUtf8(" \u0151\u03a9");  // no code page holds it: UTF-16
        ID3v1Tag v1;
        v1.Title = v2.Title;
        v1.Artist = artist;
        v1.Album = album;
        v1.Year = v2.Year;
        v1.Track = track;
        v1.Genre = i % 148;
        if (kind == 9) {
            music.write(relative, sound);  // untagged
        } else if (kind == 5) {
            // Frames right up to the audio: no padding.
            const QByteArray tag = ID3v23Tag({{"TIT2", TextBody(v2.Title.toLatin1())},
                                              {"TPE1", TextBody(artist.toLatin1())},
                                              {"TALB", TextBody(album.toLatin1())},
                                              {"TRCK", TextBody(v2.Track.toLatin1())}});
            const QString path = music.write(relative, tag + sound);
            if (!WriteID3v1TagInfo(path, v1, false)) return 0;
        } else {
            const QString path = music.write(relative, sound);
            if (!WriteID3v2TagInfo(path, v2, false)) return 0;
            if (kind != 4 && !WriteID3v1TagInfo(path, v1, false)) return 0;
        }
    }
    return count;
}

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    }

    // Scans `work` (a walked work list) with a plan and records the outcome;
    // `stopAt` stops the scan when the progress reaches that file.
    ScanOutcome scanWith(const std::vector<FolderListEntry>& work, int readers, int window, int64_t stopAt = -1) {
        return scan(readers, window, stopAt, [&](FolderScan& scanner) {
            scanner.workList = work;
            scanner.ConcludeScan();
        });
    }
    // The Scan button's job: the readers start on the files while the walk
    // still finds more.
    ScanOutcome scanFolderWith(const QString& folder, int readers, int window) {
        return scan(readers, window, -1, [&](FolderScan& scanner) { scanner.ScanFolder(folder, true); });
    }
    ScanOutcome scan(int readers, int window, int64_t stopAt, const std::function<void(FolderScan&)>& job) {
        ScriptedUi ui;
        ScanResultsModel model;
        RecordingHost host;
        host.stopAtPosition = stopAt;
        FolderScan scanner{model, host, scanOptions};
        scanner.setReadPlan(readers, window);
        job(scanner);
        ScanOutcome outcome;
        for (int r = 0; r < model.rows(); ++r) outcome.rows.emplace_back(model.isChecked(r), model.rowTexts(r));
        for (const auto& box : ui.shown) outcome.shown << box.title + QStringLiteral(": ") + box.prompt;
        outcome.processed = scanner.filesProcessed();
        return outcome;
    }
    // The outcome of reading on the scan's own thread.  A first read of a
    // file sets its access time (the "Accessed" cell), so the files are read
    // once before: every scan compared then sees the same times.
    ScanOutcome oneByOne(const std::vector<FolderListEntry>& work, int64_t stopAt = -1) {
        scanWith(work, 1, 1);
        return scanWith(work, 1, 1, stopAt);
    }
    std::vector<FolderListEntry> walk(const QString& folder) {
        ScanResultsModel model;
        RecordingHost host;
        FolderScan scanner{model, host, scanOptions};
        scanner.ScanFiles(folder, true);
        return scanner.workList;
    }

    ScanOptions options;
    ScanningCentreOptions scanOptions = FirstRunScanOptions();
};

TEST_F(ReadAheadTest, TheGeneratedCollectionGivesTheSameRows) {
    MusicFolder music;
    const int files = MakeVariedCollection(music, 240);
    ASSERT_EQ(files, 240);

    const std::vector<FolderListEntry> work = walk(music.path());
    ASSERT_EQ(work.size(), 240u);
    const ScanOutcome one = oneByOne(work);
    ASSERT_EQ(one.rows.size(), work.size());
    EXPECT_TRUE(one.shown.isEmpty());
    for (const auto& [readers, window] : kPlans) {
        SCOPED_TRACE(::testing::Message() << readers << " readers, window " << window);
        EXPECT_EQ(scanWith(work, readers, window), one);
        EXPECT_EQ(scanFolderWith(music.path(), readers, window), one);
    }
}

TEST_F(ReadAheadTest, FilesThatMustComeFromTheDiskCallTheReadersOnStandbyInWithTheSameRows) {
    // Readers beyond the first four stand by while every file is in the page
    // cache; files dropped from it (some, or all) call them in mid-scan.
    MusicFolder music;
    for (int i = 0; i < 120; ++i) {
        const ID3v2Tag v2 = SampleID3v2(QStringLiteral("Song %1").arg(i));
        music.mp3(QStringLiteral("d%1/%2.mp3").arg(i / 10).arg(i), nullptr, &v2);
    }
    const std::vector<FolderListEntry> work = walk(music.path());
    ASSERT_EQ(work.size(), 120u);
    const ScanOutcome one = oneByOne(work);
    for (const int every : {1, 7}) {
        SCOPED_TRACE(::testing::Message() << "every " << every << " file dropped from the cache");
        for (size_t i = 0; i < work.size(); i += size_t(every))
            if (!EvictFromCache(JoinPath(work[i].Folder, work[i].FileName)))
                GTEST_SKIP() << "the page cache keeps the files here";
        EXPECT_EQ(scanWith(work, 8, 256), one);
    }
}

TEST_F(ReadAheadTest, FailuresFifosVanishedFilesAndLinkLoopsGiveTheSameRowsAndReports) {
    MusicFolder music;
    const ID3v1Tag v1 = SampleID3v1();
    const ID3v2Tag v2 = SampleID3v2();
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("%1/%2.mp3").arg(i / 10).arg(i, 2, 10, QLatin1Char('0'));
        if (i % 3 == 0) music.mp3(name, &v1, &v2);
        else if (i % 3 == 1) music.mp3(name, nullptr, &v2);
        else music.mp3(name);
    }
    music.mp3(QStringLiteral("1/a-unreadable.mp3"));
    const QString locked = music.mp3(QStringLiteral("2/b-locked.mp3"));
    SetMode(locked, 0);
    QByteArray broken = ID3v23Tag({{"TIT2", TextBody("x")}});
    broken[8] = 0x7F;  // a tag size past the end of the file
    music.write(QStringLiteral("2/c-broken.mp3"), broken + LameAudio().left(1000));
    music.writeNative("3/" + DeepFolders(22) + "/deep.mp3", LameAudio());
    ASSERT_EQ(::mkfifo(QFile::encodeName(music.file(QStringLiteral("1/fifo.mp3"))).constData(), 0644), 0);
    ASSERT_EQ(::symlink("loop-b.mp3", QFile::encodeName(music.file(QStringLiteral("0/loop-a.mp3"))).constData()), 0);
    ASSERT_EQ(::symlink("loop-a.mp3", QFile::encodeName(music.file(QStringLiteral("0/loop-b.mp3"))).constData()), 0);
    ASSERT_EQ(::symlink("..", QFile::encodeName(music.file(QStringLiteral("0/up"))).constData()), 0);
    ASSERT_EQ(::symlink("00.mp3", QFile::encodeName(music.file(QStringLiteral("0/link.mp3"))).constData()), 0);

    FileFault faults(&FailUnreadable);
    {
        // The whole job, with reads that start while the walk goes on.
        WithoutFileRights noRights;
        const ScanOutcome one = oneByOne(walk(music.path()));
        ASSERT_EQ(one.shown.size(), 4) << ::testing::PrintToString(one);
        for (const auto& [readers, window] : kPlans) {
            SCOPED_TRACE(::testing::Message() << readers << " readers, window " << window << ", from the walk");
            EXPECT_EQ(scanFolderWith(music.path(), readers, window), one);
        }
    }

    std::vector<FolderListEntry> work = walk(music.path());
    // Gone between the walk and the reads: deleted, or a FIFO in the place
    // of a file.
    ASSERT_TRUE(QFile::remove(music.file(QStringLiteral("1/13.mp3"))));
    ASSERT_TRUE(QFile::remove(music.file(QStringLiteral("3/31.mp3"))));
    ASSERT_TRUE(QFile::remove(music.file(QStringLiteral("2/22.mp3"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(music.file(QStringLiteral("2/22.mp3"))).constData(), 0644), 0);
    // And one the work list names that was never there (a playlist's entry).
    work.insert(work.begin() + 20, FolderListEntry{music.file(QStringLiteral("2")), QStringLiteral("never.mp3")});

    WithoutFileRights noRights;
    const ScanOutcome one = oneByOne(work);
    // The reports, in walk order; every other file has its row.
    ASSERT_EQ(one.shown.size(), 4) << ::testing::PrintToString(one);
    EXPECT_TRUE(one.shown[0].contains(QStringLiteral("a-unreadable.mp3")));
    EXPECT_TRUE(one.shown[1].contains(QStringLiteral("b-locked.mp3")));
    EXPECT_TRUE(one.shown[2].contains(QStringLiteral("c-broken.mp3")));
    EXPECT_TRUE(one.shown[3].contains(QStringLiteral("deep.mp3")));
    EXPECT_EQ(one.rows.size(), work.size() - 4);
    for (const auto& [readers, window] : kPlans) {
        SCOPED_TRACE(::testing::Message() << readers << " readers, window " << window);
        EXPECT_EQ(scanWith(work, readers, window), one);
    }
}

TEST_F(ReadAheadTest, AStopLeavesTheRowsOfAScanStoppedAtThatFile) {
    MusicFolder music;
    const ID3v1Tag v1 = SampleID3v1();
    for (int i = 0; i < 60; ++i)
        music.mp3(QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')), i % 2 ? &v1 : nullptr);
    music.mp3(QStringLiteral("07-unreadable.mp3"));
    const std::vector<FolderListEntry> work = walk(music.path());
    FileFault faults(&FailUnreadable);
    for (int64_t stopAt : {1, 2, 8, 9, 33, 61}) {
        SCOPED_TRACE(::testing::Message() << "stop at file " << stopAt);
        const ScanOutcome one = oneByOne(work, stopAt);
        EXPECT_EQ(one.processed, stopAt - 1);
        for (const auto& [readers, window] : kPlans) {
            SCOPED_TRACE(::testing::Message() << readers << " readers, window " << window);
            EXPECT_EQ(scanWith(work, readers, window, stopAt), one);
        }
    }
}

// The descriptors open on the calling thread, each with what it refers to.
std::map<int, std::pair<dev_t, ino_t>> OpenDescriptors() {
    std::map<int, std::pair<dev_t, ino_t>> open;
    for (int fd = 0; fd < 256; ++fd) {
        struct stat st;
        if (::fstat(fd, &st) == 0) open[fd] = {st.st_dev, st.st_ino};
    }
    return open;
}

TEST_F(ReadAheadTest, ScansWithReadersLeaveTheProgramsDescriptorsAsTheyWere) {
    // Readers open files in descriptor tables of their own, where the lowest
    // numbers are free again: a descriptor of theirs closed anywhere else
    // would close one of the program's under the same number.
    MusicFolder music;
    for (int i = 0; i < 24; ++i) music.mp3(QStringLiteral("%1/%2.mp3").arg(i % 4).arg(i, 2, 10, QLatin1Char('0')));
    const std::vector<FolderListEntry> work = walk(music.path());
    // The program holds every low number.
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0 && fd < 32;) held.push_back(fd);
    const auto before = OpenDescriptors();
    for (int round = 0; round < 3; ++round)
        for (const auto& [readers, window] : kPlans) {
            SCOPED_TRACE(::testing::Message() << readers << " readers, window " << window << ", round " << round);
            scanWith(work, readers, window);
            scanFolderWith(music.path(), readers, window);
            scanWith(work, readers, window, 5);  // stopped
            EXPECT_EQ(OpenDescriptors(), before);
        }
    for (int fd : held) ::close(fd);
}

}  // namespace
