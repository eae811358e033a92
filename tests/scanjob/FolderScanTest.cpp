// The folder scan end to end: real MP3 files made here, scanned into the
// results model, compared cell by cell with what each column must hold.

#include "ScanJobSupport.h"
#include "foundation/FileDetails.h"
#include "foundation/FileIdentity.h"
#include "foundation/ListFiles.h"
#include "foundation/ResourceStrings.h"
#include "foundation/NativePath.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FolderScan.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/MPEGHeader.h"
#include "scanning/engine/RowRefresh.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/ScriptedUi.h"
#include "support/PathWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>

namespace {

// Fixture for the folder scan: each test makes files in its own music folder, runs FolderScan over
// it and reads the rows back from the model; message boxes show up in ui.shown and status and
// progress calls in host.
class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every MP3 here is built from LAME-encoded audio, so the tests cannot run without it.
        ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    }
    // Scans the test folder (or `folder`) and returns the file names of the
    // rows in order.
    QStringList scan(bool subfolders = false, const QString& folder = QString()) {
        // An empty folder argument scans the fixture's music folder.
        scanner.ScanFolder(folder.isEmpty() ? music.path() : folder, subfolders);
        return names();
    }
    // The row order is the model's, so comparisons with these lists also check the order.
    QStringList names() const {
        QStringList n;
        for (int r = 0; r < model.rows(); ++r) n << model.text(r, ScanColumn::FileName);
        return n;
    }
    // Gives -1 when no row has the name, which the tests catch with ASSERT_GE before using the
    // row.
    int rowOf(const QString& name) const { return static_cast<int>(names().indexOf(name)); }

    ScanOptions options;
    ScriptedUi ui;
    MusicFolder music;
    ScanResultsModel model;
    RecordingHost host;
    ScanningCentreOptions scanOptions = FirstRunScanOptions();
    // Declared last because members are built in declaration order and the scanner is built from
    // model, host and scanOptions; tests change scanOptions between scans and the next scan sees
    // the change.
    FolderScan scanner{model, host, scanOptions};
};

TEST_F(FolderScanTest, RowsHoldEveryColumnOfTheFile) {
    const ID3v1Tag v1 = SampleID3v1();
    const ID3v2Tag v2 = SampleID3v2();
    const QString tagged = music.mp3(QStringLiteral("tagged.mp3"), &v1, &v2);
    const QString plain = music.mp3(QStringLiteral("plain.mp3"));
    // Read-only for everyone, which the Attributes column must show as R while the tagged file
    // shows nothing.
    SetMode(plain, 0444);

    // Rows come in name order, and no message box may appear.
    ASSERT_EQ(scan(), (QStringList{QStringLiteral("plain.mp3"), QStringLiteral("tagged.mp3")}));
    EXPECT_TRUE(ui.shown.empty());

    struct Expect {
        QString path;
        QStringList tagCells;  // columns 2 to 20
        QString attributes;
    };
    // For the tagged file the ID3v1 track and genre cells show "7" and "Rock" from the sample's
    // numbers, while every ID3v2 cell is the stored text; the plain file has 19 empty tag cells.
    const Expect files[] = {
        {tagged,
         {v1.Title, v1.Artist, QStringLiteral("7"), v1.Album, v1.Year, v1.Comment, QStringLiteral("Rock"), v2.Title,
          v2.Artist, v2.Track, v2.Album, v2.Year, v2.Comment, v2.Genre, v2.Composer, v2.OrigArtist, v2.Copyright,
          v2.URL, v2.EncodedBy},
         QString()},
        {plain, QStringList(19, QString()), QStringLiteral("R")},
    };
    for (const Expect& e : files) {
        SCOPED_TRACE(e.path.toStdString());
        const int row = rowOf(QFileInfo(e.path).fileName());
        ASSERT_GE(row, 0);
        EXPECT_TRUE(model.isChecked(row));
        EXPECT_EQ(model.text(row, ScanColumn::Folder), music.path());
        for (int c = ScanColumn::ID3v1Title; c <= ScanColumn::ID3v2EncodedBy; ++c)
            EXPECT_EQ(model.text(row, c), e.tagCells[c - ScanColumn::ID3v1Title]) << "column " << c;

        // The audio cells: known facts of the LAME encoding, and the rest as
        // the header reader finds them on its own path.
        const QByteArray bytes = ReadBytes(e.path);
        const auto* h = reinterpret_cast<const uint8_t*>(bytes.constData());
        // The ID3v2 size as ID3v2Size computes it, or 0 with no tag; the first frame header
        // follows the tag directly, so Header Found At must equal it.
        const qint64 tagSize = bytes.startsWith("ID3") ? 10 + ((h[6] << 21) | (h[7] << 14) | (h[8] << 7) | h[9]) : 0;
        EXPECT_EQ(model.text(row, ScanColumn::Size), QString::number(bytes.size()));
        EXPECT_EQ(model.text(row, ScanColumn::HeaderFoundAt), QString::number(tagSize));
        EXPECT_EQ(model.text(row, ScanColumn::MPEGVersion), QStringLiteral("1"));
        EXPECT_EQ(model.text(row, ScanColumn::LayerVersion), QStringLiteral("3"));
        EXPECT_EQ(model.text(row, ScanColumn::BitRate), QStringLiteral("128"));
        EXPECT_EQ(model.text(row, ScanColumn::Frequency), QStringLiteral("44100"));
        EXPECT_EQ(model.text(row, ScanColumn::Channels), QStringLiteral("2"));
        bool found = false;
        const MPEGInfo m = ReadMPEGInfo(e.path, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(model.text(row, ScanColumn::LengthMs), QString::number(m.LengthMs));
        EXPECT_EQ(model.text(row, ScanColumn::Frames), QString::number(m.FrameCount));
        // Makes sure the comparison runs on a real frame walk and not on a near-empty result that
        // both sides could share.
        EXPECT_GT(m.FrameCount, 10);
        const QStringList modeCells{m.ChannelMode, m.Private, m.CRCs, m.Copyrighted, m.Original, m.Emphasis};
        for (int c = ScanColumn::Mode; c <= ScanColumn::Emphasis; ++c)
            EXPECT_EQ(model.text(row, c), modeCells[c - ScanColumn::Mode]);

        // Attributes are checked against both the expected text and GetFileDetails, while the
        // creation and modification cells are checked only against GetFileDetails.
        const FileDetails details = GetFileDetails(e.path);
        EXPECT_EQ(model.text(row, ScanColumn::Attributes), e.attributes);
        EXPECT_EQ(details.Attributes, e.attributes);
        EXPECT_EQ(model.text(row, ScanColumn::Created), details.Created);
        EXPECT_EQ(model.text(row, ScanColumn::Modified), details.Modified);
        EXPECT_FALSE(model.text(row, ScanColumn::Modified).isEmpty());
    }
}

TEST_F(FolderScanTest, TagLongerThanTheFirstBlockIsReadWhole) {
    ID3v2Tag v2 = SampleID3v2();
    // 13 characters × 600 = 7800 characters of comment, well past 4096 bytes.
    v2.Comment = QStringLiteral("long comment ").repeated(600);  // the tag runs past the first 4 KiB
    const QString path = music.mp3(QStringLiteral("long.mp3"), nullptr, &v2);
    scan();
    ASSERT_EQ(model.rows(), 1);
    EXPECT_EQ(model.text(0, ScanColumn::ID3v2Comment), v2.Comment);
    EXPECT_EQ(model.text(0, ScanColumn::ID3v2EncodedBy), v2.EncodedBy);
    const QByteArray bytes = ReadBytes(path);
    // With no ID3v1 tag the file is the ID3v2 tag plus the audio, so the header offset is the file
    // size minus the audio size.
    EXPECT_EQ(model.text(0, ScanColumn::HeaderFoundAt), QString::number(bytes.size() - LameAudio().size()));
    EXPECT_GT(bytes.size() - LameAudio().size(), 4096);
    EXPECT_EQ(model.text(0, ScanColumn::BitRate), QStringLiteral("128"));
}

// Files of one MPEG header and zero bytes: each row shows what its header
// says, wherever the header stands.
TEST_F(FolderScanTest, AFileOfOneHeaderAndZerosShowsWhatTheHeaderSays) {
    const QByteArray header("\xFF\xFB\x90\x64", 4);
    // The Length cells follow the bytes from the header on: for d-at-5000, (8192 − 5000) × 8 / 128
    // = 199.5, shown as 199. In c-at-4095 the header starts on the last byte of the first 4 KiB
    // and runs into the next block.
    const struct {
        QString name;
        QByteArray bytes;
        // Size|Header Found At|Length|Version|Layer|Bit Rate|Frames|Frequency|Mode|
        // Private|CRC's|Copyrighted|Original|Emphasis|Channels
        const char* cells;
    } files[] = {
        {QStringLiteral("a-10000.mp3"), header + QByteArray(9996, '\0'),
         "10000|0|625|1|3|128|23|44100|Joint-stereo|No|No|No|Yes|None|2"},
        {QStringLiteral("b-crc-mono.mp3"), QByteArray("\xFF\xFA\xB2\xC0", 4) + QByteArray(999996, '\0'),
         "1000000|0|41666|1|3|192|1594|44100|Mono|No|Yes|No|No|None|1"},
        {QStringLiteral("c-at-4095.mp3"), QByteArray(4095, '\0') + header + QByteArray(4093, '\0'),
         "8192|4095|256|1|3|128|9|44100|Joint-stereo|No|No|No|Yes|None|2"},
        {QStringLiteral("d-at-5000.mp3"), QByteArray(5000, '\0') + header + QByteArray(3188, '\0'),
         "8192|5000|199|1|3|128|7|44100|Joint-stereo|No|No|No|Yes|None|2"},
        {QStringLiteral("e-5000000.mp3"), header + QByteArray(4999996, '\0'),
         "5000000|0|312500|1|3|128|11990|44100|Joint-stereo|No|No|No|Yes|None|2"},
    };
    // All five files are written before a single scan; each row's cells from Size through Channels
    // are joined with "|" and compared with the table.
    for (const auto& f : files) music.write(f.name, f.bytes);
    scan();
    EXPECT_TRUE(ui.shown.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        const int row = rowOf(f.name);
        ASSERT_GE(row, 0);
        QStringList cells;
        for (int c = ScanColumn::Size; c <= ScanColumn::Channels; ++c) cells << model.text(row, c);
        EXPECT_EQ(cells.join(QLatin1Char('|')), QString::fromUtf8(f.cells));
    }
}

// Statuses come in order: searching, then retrieving, then one Processing text per file with its
// full path, and "Scan complete" last; progress ends at 2 of 2 for two files.
TEST_F(FolderScanTest, StatusTextsProgressAndLastFolder) {
    music.mp3(QStringLiteral("a.mp3"));
    music.mp3(QStringLiteral("b.mp3"));
    scan();
    EXPECT_EQ(host.statuses.front(), GetResourceString(TextId::Scan::SearchingForMusicFiles));
    EXPECT_EQ(host.statuses[1], GetResourceString(TextId::Scan::RetrievingFiles));
    EXPECT_TRUE(
        host.statuses.contains(GetResourceString(TextId::Scan::Processing) + music.file(QStringLiteral("b.mp3"))));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Scan complete"));
    EXPECT_EQ(host.lastPosition, 2);
    EXPECT_EQ(host.lastMaximum, 2);
    // The scanned folder is remembered, and the in-progress flag is cleared once the scan ends.
    EXPECT_EQ(scanner.mstrLastScannedFolder, music.path());
    EXPECT_FALSE(scanner.mblnScanInProgress);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FolderScanTest, IncludeOptionsFilterByTagPresence) {
    const ID3v1Tag v1 = SampleID3v1();
    const ID3v2Tag v2 = SampleID3v2();
    music.mp3(QStringLiteral("both.mp3"), &v1, &v2);
    music.mp3(QStringLiteral("none.mp3"));
    music.mp3(QStringLiteral("only1.mp3"), &v1, nullptr);
    music.mp3(QStringLiteral("only2.mp3"), nullptr, &v2);

    struct Case {
        bool withV1, withoutV1, withV2, withoutV2;
        QStringList rows;
    };
    // In the fourth case the ID3v1 pair passes only files without an ID3v1 tag, but with- and
    // without-ID3v2 together pass every file, so all four stay; with all four off, no filter
    // passes any file.
    const Case cases[] = {
        {true, true, true, true, {"both.mp3", "none.mp3", "only1.mp3", "only2.mp3"}},
        // A file goes on when either filter passes it.
        {true, false, true, false, {"both.mp3", "only1.mp3", "only2.mp3"}},
        {false, true, false, true, {"none.mp3", "only1.mp3", "only2.mp3"}},
        {false, true, true, true, {"both.mp3", "none.mp3", "only1.mp3", "only2.mp3"}},
        {false, false, true, false, {"both.mp3", "only2.mp3"}},
        {false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.withV1 << c.withoutV1 << c.withV2 << c.withoutV2);
        // The fixture's options change between scans; each scan clears the earlier rows, so every
        // expected list stands alone.
        scanOptions.blnIncFilesWithID3v1 = c.withV1;
        scanOptions.blnIncFilesWithoutID3v1 = c.withoutV1;
        scanOptions.blnIncFilesWithID3v2 = c.withV2;
        scanOptions.blnIncFilesWithoutID3v2 = c.withoutV2;
        EXPECT_EQ(scan(), c.rows);
    }
}

TEST_F(FolderScanTest, AScanKeepsTheOptionsItStartedWithToItsEnd) {
    const ID3v1Tag v1 = SampleID3v1();
    music.mp3(QStringLiteral("tagged.mp3"), &v1, nullptr);
    music.mp3(QStringLiteral("plain.mp3"));
    // Options stored anew while the folder is walked: files without tags
    // would be left out and the results kept.
    struct ChangingHost : RecordingHost {
        void ShowStatus(const QString& text) override {
            RecordingHost::ShowStatus(text);
            if (onStatus) onStatus(text);
        }
        std::function<void(const QString&)> onStatus;
    } changing;
    ScanningCentreOptions stored = FirstRunScanOptions();
    // A separate scanner on the local options and the changing host; it fills the fixture's model,
    // which names() reads, and its name hides the fixture's scan().
    FolderScan scan(model, changing, stored);
    // The retrieving text means the folder is being walked: the stored options then turn to
    // leaving untagged files out and keeping old rows, yet the running scan must keep the options
    // it started with.
    changing.onStatus = [&](const QString& text) {
        if (text != GetResourceString(TextId::Scan::RetrievingFiles)) return;
        stored.blnIncFilesWithoutID3v1 = stored.blnIncFilesWithoutID3v2 = false;
        stored.blnClearResults = false;
    };
    for (const int readers : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << readers << " readers");
        // Reset before each pass so both start from the first-run options, which clear the
        // results; that is why there are only two rows after the second pass.
        stored = FirstRunScanOptions();
        // Repeats the check with one reader and with two.
        scan.setReadPlan(readers, 4);
        scan.ScanFolder(music.path(), false);
        EXPECT_EQ(names(), (QStringList{"plain.mp3", "tagged.mp3"}));
    }

    // The next scan runs with them.
    changing.onStatus = nullptr;
    // With no hook, this scan starts from the changed options: the untagged file is left out and
    // the earlier two rows stay, giving three.
    scan.ScanFolder(music.path(), false);
    EXPECT_EQ(names(), (QStringList{"plain.mp3", "tagged.mp3", "tagged.mp3"}));
}

TEST_F(FolderScanTest, PatternSubfoldersAndHiddenEntries) {
    music.mp3(QStringLiteral("a.mp3"));
    music.mp3(QStringLiteral("B.MP3"));
    music.write(QStringLiteral("notes.txt"), "not audio");
    music.mp3(QStringLiteral(".hidden.mp3"));
    music.mp3(QStringLiteral("sub/c.mp3"));
    music.mp3(QStringLiteral(".secret/d.mp3"));

    // The default filter takes .mp3 in any letter case and skips notes.txt; entries whose names
    // start with a dot are skipped, files and folders alike, so .hidden.mp3 and .secret/d.mp3
    // never appear.
    EXPECT_EQ(scan(false), (QStringList{"a.mp3", "B.MP3"}));
    EXPECT_EQ(scan(true), (QStringList{"a.mp3", "B.MP3", "c.mp3"}));
    // The subfolder's row shows its own folder, not the scanned root.
    EXPECT_EQ(model.text(2, ScanColumn::Folder), music.file(QStringLiteral("sub")));
    scanOptions.strScanFilter.clear();  // every file
    // An empty filter lets notes.txt in, but hidden entries stay out.
    EXPECT_EQ(scan(false), (QStringList{"a.mp3", "B.MP3", "notes.txt"}));
    const int text = rowOf(QStringLiteral("notes.txt"));
    ASSERT_GE(text, 0);
    EXPECT_EQ(model.text(text, ScanColumn::HeaderFoundAt), QStringLiteral("9"));  // no header: the size
    EXPECT_EQ(model.text(text, ScanColumn::Size), QStringLiteral("9"));
}

TEST_F(FolderScanTest, ClearResultsReplacesOrAddsRows) {
    music.mp3(QStringLiteral("a.mp3"));
    music.mp3(QStringLiteral("b.mp3"));
    scan();
    // A second scan with clearing on still leaves two rows.
    scan();
    EXPECT_EQ(names(), (QStringList{"a.mp3", "b.mp3"}));
    scanOptions.blnClearResults = false;
    model.setChecked(0, false);
    // With clearing off the new rows are appended; the first row keeps its unchecked state and the
    // new rows start checked.
    scan();
    EXPECT_EQ(names(), (QStringList{"a.mp3", "b.mp3", "a.mp3", "b.mp3"}));
    EXPECT_FALSE(model.isChecked(0));
    EXPECT_TRUE(model.isChecked(2));
}

TEST_F(FolderScanTest, StopKeepsTheRowsMadeSoFar) {
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"}) music.mp3(QString::fromLatin1(name));
    host.stopAtPosition = 3;  // set while the third file is announced
    scan();
    // The third file gets no row; the rows already made stay checked, the status still ends in
    // "Scan complete", and only two files count as processed.
    EXPECT_EQ(names(), (QStringList{"1.mp3", "2.mp3"}));
    EXPECT_TRUE(model.isChecked(0) && model.isChecked(1));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Scan complete"));
    EXPECT_EQ(scanner.filesProcessed(), 2);
}

TEST_F(FolderScanTest, FailedReadsWarnAndSkipOnlyTheirFile) {
    const ID3v2Tag v2 = SampleID3v2();
    music.mp3(QStringLiteral("a.mp3"));
    const QString locked = music.mp3(QStringLiteral("b-locked.mp3"));
    // Mode 0 makes the file unreadable once the test drops its file rights below.
    SetMode(locked, 0);
    // An ID3v2 tag whose size runs past the end of the file.
    QByteArray broken = ID3v23Tag({{"TIT2", TextBody("x")}});
    // Byte 8 is the third of the four size bytes ID3v2Size reads, so the stated size grows by 0x7F
    // << 7 = 16256 bytes, far past the tag and the 1000 audio bytes that follow it.
    broken[8] = 0x7F;
    music.write(QStringLiteral("c-broken.mp3"), broken + LameAudio().left(1000));
    music.mp3(QStringLiteral("d.mp3"), nullptr, &v2);
    {
        // Drops the rights that would let a run as root read the mode-0 file; they come back when
        // the block ends, before the checks.
        WithoutFileRights noRights;
        scan();
    }
    EXPECT_EQ(names(), (QStringList{"a.mp3", "d.mp3"}));
    // One box per failing file, in file order: a permission box for the locked file and a tag box
    // for the broken one; both files are left out and the others keep their rows.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Permission Denied"));
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(QStringLiteral("b-locked.mp3\r\n\r\nCannot read ID3v1 Tag. ")));
    EXPECT_TRUE(ui.shown[0].prompt.endsWith(QStringLiteral(". The file may be locked by another process.")));
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
    EXPECT_EQ(ui.shown[1].title, QStringLiteral("ID3v2 Tag Error"));
    EXPECT_TRUE(ui.shown[1].prompt.startsWith(QStringLiteral("c-broken.mp3\r\n\r\nCannot read ID3v2 Tag. ")));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Scan complete"));
}

TEST_F(FolderScanTest, EveryFailureOfAFileIsReportedForItAndTheScanGoesOn) {
    music.mp3(QStringLiteral("a.mp3"));
    music.mp3(QStringLiteral("b-unreadable.mp3"));
    music.mp3(QStringLiteral("c.mp3"));
    // A path longer than the system allows, walked between two folders.
    music.writeNative("m/" + DeepFolders(22) + "/deep.mp3", LameAudio());
    music.mp3(QStringLiteral("z/e.mp3"));
    {
        // Makes reads fail while it is in scope; the expected messages show b-unreadable.mp3
        // failing with an I/O error.
        FileFault fault(&FailUnreadable);
        scan(true);
    }
    // The scan goes past the too-long path into z and reads e.mp3; only the two failing files lack
    // rows.
    EXPECT_EQ(names(), (QStringList{"a.mp3", "c.mp3", "e.mp3"}));
    const QString expected[] = {
        QStringLiteral("b-unreadable.mp3\r\n\r\nCannot read ID3v1 Tag. Device I/O error (Input/output error)"),
        QStringLiteral("deep.mp3\r\n\r\nCannot read ID3v1 Tag. Bad file name or number (File name too long)"),
    };
    ASSERT_EQ(ui.shown.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(ui.shown[i].prompt, expected[i]);
        EXPECT_EQ(ui.shown[i].title, QStringLiteral("Path/File Access Error"));
        EXPECT_EQ(ui.shown[i].style, Mb::OKOnly | Mb::Exclamation);
    }
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Scan complete"));
    // Every file reached counts as processed, failed or not: a, b, c, deep and e make five.
    EXPECT_EQ(scanner.filesProcessed(), 5);
}

TEST_F(FolderScanTest, NamesThatAreNotUtf8ReachTheRealFile) {
    // A file and a folder named in Latin-1, as old disks and archives hold them.
    const ID3v1Tag v1 = SampleID3v1();
    const ID3v2Tag v2 = SampleID3v2();
    music.mp3(QStringLiteral("made.mp3"), &v1, &v2);
    // Works on raw path bytes, since the Latin-1 names below are not valid UTF-8.
    const QByteArray root = QFile::encodeName(music.path());
    const QByteArray real = root + "/Alb\xFCm/caf\xE9.mp3";
    ASSERT_EQ(::mkdir((root + "/Alb\xFCm").constData(), 0755), 0);
    ASSERT_EQ(::rename((root + "/made.mp3").constData(), real.constData()), 0);
    struct stat st {};
    // Confirms the moved file exists under its byte name before scanning.
    ASSERT_EQ(::stat(real.constData(), &st), 0);

    EXPECT_EQ(scan(true).size(), 1);
    EXPECT_TRUE(ui.shown.empty());
    // The row's path turns back into exactly the bytes on disk.
    EXPECT_EQ(NativePath(model.fullPath(0)), real);
    EXPECT_EQ(model.text(0, ScanColumn::ID3v1Title), v1.Title);
    EXPECT_EQ(model.text(0, ScanColumn::ID3v2Title), v2.Title);
    EXPECT_EQ(model.text(0, ScanColumn::Size), QString::number(st.st_size));
    EXPECT_EQ(model.text(0, ScanColumn::BitRate), QStringLiteral("128"));
    EXPECT_FALSE(model.text(0, ScanColumn::Modified).isEmpty());
    // Shown as well as it can be.
    EXPECT_EQ(model.data(model.index(0, ScanColumn::FileName)).toString(), QStringLiteral("caf\u00E9.mp3"));
    EXPECT_EQ(model.data(model.index(0, ScanColumn::Folder)).toString(), music.path() + QStringLiteral("/Alb\u00FCm"));

    // The refresh reads the real file again.
    ID3v1Tag changed = v1;
    changed.Title = QStringLiteral("Changed Title");
    // Writes a new ID3v1 title through the row's path, then reads the row again from the file.
    ASSERT_TRUE(WriteID3v1TagInfo(model.fullPath(0), changed, false));
    ASSERT_TRUE(UpdateScanResult(model, 0));
    EXPECT_EQ(model.text(0, ScanColumn::ID3v1Title), changed.Title);

    // Sorting into folders moves the real file.
    const QString destination = music.file(QStringLiteral("sorted"));
    ASSERT_TRUE(QDir().mkpath(destination));
    // Sorting by the ID3v1 Artist column moves the file into a folder named after the artist,
    // keeping its byte name, and the old path no longer exists.
    EXPECT_EQ(SortIntoFolders(model, ScanColumn::ID3v1Artist, destination, host), SortOutcome::Complete);
    EXPECT_EQ(::stat((QFile::encodeName(destination) + "/The Artist/caf\xE9.mp3").constData(), &st), 0);
    EXPECT_NE(::stat(real.constData(), &st), 0);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FolderScanTest, ScanRulesDecideAfterTheFilters) {
    ID3v1Tag keep = SampleID3v1();
    ID3v1Tag drop = SampleID3v1();
    drop.Artist = QStringLiteral("Unwanted Band");
    music.mp3(QStringLiteral("keep.mp3"), &keep, nullptr);
    music.mp3(QStringLiteral("drop.mp3"), &drop, nullptr);
    ScanRule rule;
    rule.Choice = QStringLiteral("Don't include files");
    rule.Scope = QStringLiteral("containing");
    rule.Filter = QStringLiteral("unwanted");
    rule.Target = QStringLiteral("in ID3v1 Artist");
    // The list ends in a spare default rule, as the options hold it; with the case flag left at
    // its default, "unwanted" matches "Unwanted Band".
    scanOptions.udtScanRules = {rule, ScanRule()};
    EXPECT_EQ(scan(), QStringList{"keep.mp3"});
}

TEST_F(FolderScanTest, FolderThatCannotBeReachedIsNotScanned) {
    music.mp3(QStringLiteral("a.mp3"));
    scan();
    ASSERT_EQ(model.rows(), 1);
    // A missing folder brings the not-ready box and leaves the earlier row in place, even though
    // the options clear results on a scan.
    scan(false, music.file(QStringLiteral("no-such-folder")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Drive Not Ready"));
    EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("The drive you are attempting to scan is not ready."));
    EXPECT_EQ(model.rows(), 1);
    EXPECT_FALSE(scanner.mblnScanInProgress);
}

TEST_F(FolderScanTest, WithoutTagObjectTheScanEndsInTheCriticalBox) {
    music.mp3(QStringLiteral("a.mp3"));
    // Takes the global ID3v2 tag object away for this one scan and puts it back right after,
    // before any check, so later tests find it.
    ID3v2TagObject kept = std::move(gobjID3v2Tag);
    scan();
    gobjID3v2Tag = std::move(kept);
    EXPECT_EQ(model.rows(), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Critical Error"));
    // Besides the 91, the prompt must hold the names of the procedures the scan passed through,
    // ReadID3v2TagInfo among them; no row is made.
    EXPECT_TRUE(ui.shown[0].prompt.contains(QStringLiteral("91")));
    EXPECT_TRUE(ui.shown[0].prompt.contains(QStringLiteral("|ReadID3v2TagInfo;")));
    EXPECT_TRUE(ui.shown[0].prompt.contains(QStringLiteral("|ProcessFiles|ConcludeScan")));
    EXPECT_FALSE(scanner.mblnScanInProgress);
}

TEST_F(FolderScanTest, WorkListFilledByTheCallerBecomesRows) {
    // The playlist scan and dropped files fill the work list themselves; a
    // file that is gone by then still gets its (empty) row.
    const QString a = music.mp3(QStringLiteral("a.mp3"));
    // The order matters: InitialiseScan first, then the filled work list, then ConcludeScan, which
    // turns each folder-and-name entry into a row.
    scanner.InitialiseScan();
    scanner.workList = {{music.path(), QStringLiteral("a.mp3")}, {music.path(), QStringLiteral("gone.mp3")}};
    scanner.ConcludeScan();
    EXPECT_EQ(names(), (QStringList{"a.mp3", "gone.mp3"}));
    // The missing file's row shows size 0 and no modification time.
    EXPECT_EQ(model.text(1, ScanColumn::Size), QStringLiteral("0"));
    EXPECT_EQ(model.text(1, ScanColumn::Modified), QString());
    // No folder was scanned, so no last folder is recorded.
    EXPECT_TRUE(scanner.mstrLastScannedFolder.isEmpty());
}

TEST(ScanFolderChoice, DesktopNodeIsTheDesktopDirectory) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // "Desktop" in any letter case means the desktop location, while a full path ending in Desktop
    // is kept as given.
    EXPECT_EQ(ResolveScanFolder(QStringLiteral("Desktop")), desktop);
    EXPECT_EQ(ResolveScanFolder(QStringLiteral("dESKTOP")), desktop);
    EXPECT_EQ(ResolveScanFolder(QStringLiteral("/music/Desktop")), QStringLiteral("/music/Desktop"));
}

}  // namespace

// Each row keeps the file the scan read: the path's bytes (a name that is
// not UTF-8 among them), the identity from the scan's own look at the open
// file, and the ID3v1 track and genre as numbers.  The identity stays the
// scan's when the file changes later, until the row is read again; rows
// loaded from a list file take the identity of the file there at the load;
// a row's path follows its folder and file-name cells.
TEST_F(FolderScanTest, EachRowKeepsTheFileTheScanRead) {
    const ID3v1Tag v1 = SampleID3v1();
    const QString tagged = music.mp3(QStringLiteral("tagged.mp3"), &v1);
    // A Latin-1 name whose byte is not valid UTF-8.
    const QString raw = music.writeNative("caf\xe9.mp3", LameAudio());
    // A byte-order mark that starts a name is one of its characters.
    const QString marked = music.writeNative("\xEF\xBB\xBFmarked.mp3", LameAudio());
    scan();
    ASSERT_EQ(model.rows(), 3);
    const int t = rowOf(QStringLiteral("tagged.mp3"));
    // The raw name's row is found through PathFromNative, the name text the row shows for those
    // bytes.
    const int r = rowOf(PathFromNative(QByteArray("caf\xe9.mp3")));
    const int m = rowOf(QStringLiteral("\uFEFFmarked.mp3"));
    ASSERT_GE(m, 0);
    EXPECT_EQ(model.file(t).path, NativePath(tagged));
    EXPECT_EQ(model.file(r).path, NativePath(music.path()) + "/caf\xe9.mp3");
    EXPECT_EQ(model.file(m).path, NativePath(music.path()) + "/\xEF\xBB\xBFmarked.mp3");
    // Each row's identity matches one taken from the file on disk right after the scan.
    EXPECT_EQ(model.file(t).identity, IdentityOf(tagged));
    EXPECT_EQ(model.file(r).identity, IdentityOf(raw));
    EXPECT_EQ(model.file(m).identity, IdentityOf(marked));
    EXPECT_TRUE(model.file(r).identity.known());
    EXPECT_TRUE(model.file(m).identity.known());
    // The list shows the byte that is not UTF-8 as its Windows-1252 letter.
    EXPECT_EQ(model.data(model.index(r, ScanColumn::FileName)).toString(), QStringLiteral("caf\u00E9.mp3"));
    EXPECT_EQ(model.id3v1Track(t), 7);
    EXPECT_EQ(model.id3v1Genre(t), 17);
    EXPECT_EQ(model.id3v1Track(r), 0);
    EXPECT_EQ(model.id3v1Genre(r), 255);

    const FileIdentity scanned = model.file(t).identity;
    // Sets only the modification time, with UTIME_OMIT leaving the access time, so the file's
    // identity changes while the row keeps the one from the scan.
    const struct timespec touched[2] = {{0, UTIME_OMIT}, {978307200, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, NativePath(tagged).constData(), touched, 0), 0);
    EXPECT_NE(IdentityOf(tagged), scanned);
    EXPECT_EQ(model.file(t).identity, scanned);
    // Reading the row again takes the new identity and keeps the path and the track.
    ASSERT_TRUE(UpdateScanResult(model, t));
    EXPECT_EQ(model.file(t).identity, IdentityOf(tagged));
    EXPECT_EQ(model.file(t).path, NativePath(tagged));
    EXPECT_EQ(model.id3v1Track(t), 7);

    const QString scn = music.file(QStringLiteral("list.scn"));
    // Round trip through a list file: a new model loaded from it holds the same path, identity,
    // track and genre in every row, since no file changed after the refresh.
    WriteListFile(ScanResultsListFile(model), scn);
    ScanResultsModel loaded;
    ScanResultsListFile list(loaded);
    LoadTextFileToListView(list, scn, QStringLiteral("Invalid File"));
    ASSERT_EQ(loaded.rows(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(loaded.file(row), model.file(row));
        EXPECT_EQ(loaded.id3v1Track(row), model.id3v1Track(row));
        EXPECT_EQ(loaded.id3v1Genre(row), model.id3v1Genre(row));
    }

    // Changing the file-name cell moves the row's path to the new name in the same folder, while
    // the identity stays that of the file that was read.
    model.setText(t, ScanColumn::FileName, QStringLiteral("renamed.mp3"));
    EXPECT_EQ(model.file(t).path, NativePath(music.file(QStringLiteral("renamed.mp3"))));
    EXPECT_EQ(model.file(t).identity, IdentityOf(tagged));
}
