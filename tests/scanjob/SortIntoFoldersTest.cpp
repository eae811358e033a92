// Sorting checked results rows into subfolders named by a tag cell.

#include "ScanJobSupport.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

// Each test works in its own MusicFolder: files to sort go under "in/" and the sort target is
// "out/", which SetUp creates first, since a removed or missing destination changes the outcome.
// ScriptedUi answers each box in the order shown from ui.answers, OK boxes included, and records
// every box in ui.shown.
class SortIntoFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(destination()); }
    QString destination() const { return music.file(QStringLiteral("out")); }
    // A file in "in/" with a row whose ID3v1 artist cell holds `artist`.
    void add(const QString& name, const QString& artist, bool checked = true) {
        music.write(QStringLiteral("in/") + name, name.toUtf8());
        QStringList cells(kScanColumnCount, QString());
        cells[ScanColumn::FileName] = name;
        cells[ScanColumn::Folder] = music.file(QStringLiteral("in"));
        cells[ScanColumn::ID3v1Artist] = artist;
        model.appendRow(checked, cells);
    }
    // isFile rather than exists, so a folder standing at the path does not count as a moved file.
    bool at(const QString& relative) const { return QFileInfo(music.file(relative)).isFile(); }
    // Copies displayBox into the host on every call, so a test may set displayBox after adding
    // rows and still have it take effect.
    SortOutcome sort() {
        host.displayMessageBox = displayBox;
        return SortIntoFolders(model, ScanColumn::ID3v1Artist, destination(), host);
    }
    // Built from destination() because the prompt names the full path of the folder that files
    // without a value would go to.
    QString noValueQuestion() const {
        return QStringLiteral(
                   "There are one or more files that do not have a value in the specified field. "
                   "Do you wish these to be moved to folder ") +
               destination() + QLatin1Char('?');
    }

    ScanOptions options;
    // With it false, a complete run shows no closing box; the tests below still expect question,
    // error and not-complete boxes.
    bool displayBox = true;  // the preference DisplayMessageBox
    ScriptedUi ui;
    MusicFolder music;
    ScanResultsModel model;
    RecordingHost host;
};

TEST_F(SortIntoFoldersTest, CheckedRowsMoveIntoFoldersNamedByTheirCell) {
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("b.mp3"), QStringLiteral("Beta: Two?"));
    add(QStringLiteral("c.mp3"), QStringLiteral("..."));
    add(QStringLiteral("d.mp3"), QStringLiteral("Alpha"), false);
    add(QStringLiteral("e.mp3"), QString());
    add(QStringLiteral("f.mp3"), QStringLiteral("Alpha"));
    // Taken before the sort to show that moving files leaves the model's row texts unchanged.
    const QStringList rowsBefore = model.rowTexts(0);

    // A single Yes is enough: the no-value question is asked once for both c.mp3 and e.mp3, and
    // the Yes sends both to the top of "out".
    ui.answers = {Mb::Yes};
    EXPECT_EQ(sort(), SortOutcome::Complete);
    EXPECT_TRUE(at(QStringLiteral("out/Alpha/a.mp3")));
    EXPECT_TRUE(at(QStringLiteral("out/Alpha/f.mp3")));
    // ':' and '?' are dropped from "Beta: Two?", leaving "Beta Two".
    EXPECT_TRUE(at(QStringLiteral("out/Beta Two/b.mp3")));
    // "..." names no folder: the file goes where files without a value go.
    EXPECT_TRUE(at(QStringLiteral("out/c.mp3")));
    EXPECT_TRUE(at(QStringLiteral("out/e.mp3")));
    EXPECT_TRUE(at(QStringLiteral("in/d.mp3")));  // not checked
    EXPECT_FALSE(at(QStringLiteral("in/a.mp3")));
    EXPECT_EQ(model.rowTexts(0), rowsBefore);  // rows keep their old folders

    ASSERT_EQ(ui.shown.size(), 2u);  // the question once, then the result
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Files Without Field Value"));
    EXPECT_EQ(ui.shown[0].prompt, noValueQuestion());
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Question);
    EXPECT_EQ(ui.shown[1].prompt, QStringLiteral("Sort into folders complete. "));
    EXPECT_EQ(ui.shown[1].title, QStringLiteral("Scanning Window"));
    EXPECT_EQ(host.statuses.front(), QStringLiteral("Sorting files into folders - Please wait..."));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Sort into folders complete"));
    // Five of the six rows are checked, so the progress maximum is 5; d.mp3 is not counted.
    EXPECT_EQ(host.lastMaximum, 5);
}

TEST_F(SortIntoFoldersTest, NoLeavesFilesWithoutValueAndNoBoxWithoutThePreference) {
    displayBox = false;
    // " " and "::" both clean to an empty name, so a.mp3 and c.mp3 count as having no value.
    add(QStringLiteral("a.mp3"), QStringLiteral(" "));
    add(QStringLiteral("b.mp3"), QStringLiteral("Beta"));
    add(QStringLiteral("c.mp3"), QStringLiteral("::"));
    ui.answers = {Mb::No};
    EXPECT_EQ(sort(), SortOutcome::Complete);
    EXPECT_TRUE(at(QStringLiteral("in/a.mp3")));
    EXPECT_TRUE(at(QStringLiteral("in/c.mp3")));
    EXPECT_TRUE(at(QStringLiteral("out/Beta/b.mp3")));
    // The question still shows with the preference off; only the closing "complete" box is
    // suppressed.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Files Without Field Value"));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Sort into folders complete"));
}

TEST_F(SortIntoFoldersTest, ExistingTargetIsReplacedOnlyOnYes) {
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("b.mp3"), QStringLiteral("Alpha"));
    music.write(QStringLiteral("out/Alpha/a.mp3"), "older a");
    music.write(QStringLiteral("out/Alpha/b.mp3"), "older b");
    // Answers are used per file in row order: No keeps the older a.mp3 and leaves the source in
    // "in/", Yes replaces b.mp3.
    ui.answers = {Mb::No, Mb::Yes};
    EXPECT_EQ(sort(), SortOutcome::Complete);
    EXPECT_EQ(ReadBytes(music.file(QStringLiteral("out/Alpha/a.mp3"))), "older a");
    EXPECT_EQ(ReadBytes(music.file(QStringLiteral("in/a.mp3"))), "a.mp3");
    EXPECT_EQ(ReadBytes(music.file(QStringLiteral("out/Alpha/b.mp3"))), "b.mp3");
    EXPECT_FALSE(at(QStringLiteral("in/b.mp3")));
    // Two replace questions plus the closing box, shown because displayBox is true.
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Already Exists"));
    EXPECT_EQ(ui.shown[1].title, QStringLiteral("File Already Exists"));
}

TEST_F(SortIntoFoldersTest, FileAlreadyInItsPlaceIsLeftAlone) {
    music.write(QStringLiteral("out/Alpha/a.mp3"), "a");
    QStringList cells(kScanColumnCount, QString());
    cells[ScanColumn::FileName] = QStringLiteral("a.mp3");
    // The row's folder already is the target, written with a trailing slash, so no move and no box
    // take place.
    cells[ScanColumn::Folder] = music.file(QStringLiteral("out/Alpha/"));
    cells[ScanColumn::ID3v1Artist] = QStringLiteral("Alpha");
    model.appendRow(true, cells);
    displayBox = false;
    EXPECT_EQ(sort(), SortOutcome::Complete);
    EXPECT_TRUE(at(QStringLiteral("out/Alpha/a.mp3")));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SortIntoFoldersTest, AFileChangedOrReplacedSinceTheScanStaysWhereItIsAndIsNamed) {
    add(QStringLiteral("retagged.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("replaced.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("same.mp3"), QStringLiteral("Alpha"));
    // Another program retags one file in place and puts another file in the
    // place of a second (a new inode: written before the old one goes).
    music.write(QStringLiteral("in/retagged.mp3"), "retagged elsewhere");
    // The new file takes the old path under a new inode, which the sort reports differently from
    // an in-place change.
    ASSERT_TRUE(ReplaceWithNewFile(music.file(QStringLiteral("in/replaced.mp3")), "another song"));

    EXPECT_EQ(sort(), SortOutcome::Incomplete);
    EXPECT_EQ(ReadBytes(music.file(QStringLiteral("in/retagged.mp3"))), "retagged elsewhere");
    EXPECT_EQ(ReadBytes(music.file(QStringLiteral("in/replaced.mp3"))), "another song");
    EXPECT_TRUE(at(QStringLiteral("out/Alpha/same.mp3")));
    EXPECT_FALSE(at(QStringLiteral("out/Alpha/retagged.mp3")));
    EXPECT_FALSE(at(QStringLiteral("out/Alpha/replaced.mp3")));
    // One skip box per stale file and then the closing not-complete box; the untouched same.mp3
    // still moves.
    ASSERT_EQ(ui.shown.size(), 3u);
    // Each box says what became of the file: changed in place, or replaced.
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Skipped"));
    EXPECT_EQ(ui.shown[0].prompt,
              music.file(QStringLiteral("in/retagged.mp3")) + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("The file was changed since the scan, so nothing was done to it."));
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
    EXPECT_EQ(ui.shown[1].prompt,
              music.file(QStringLiteral("in/replaced.mp3")) + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("This is no longer the file that was scanned (another file stands at its path), so "
                                 "nothing was done to it."));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Sort into folders not complete"));
}

TEST_F(SortIntoFoldersTest, DestinationRemovedEndsTheRun) {
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("b.mp3"), QStringLiteral("Beta"));
    // Removes the destination when the yield count reaches 2, so b.mp3 is never moved and the run
    // reports DestinationRemoved.
    host.onYield = [&] {
        if (host.yields == 2) QDir(destination()).removeRecursively();
    };
    EXPECT_EQ(sort(), SortOutcome::DestinationRemoved);
    EXPECT_TRUE(at(QStringLiteral("in/b.mp3")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("Sort into folders not complete. Destination folder was removed."));
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Sort into folders not complete"));
}

TEST_F(SortIntoFoldersTest, StopEndsBeforeTheNextRowAndAlwaysShowsTheBox) {
    displayBox = false;
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("b.mp3"), QStringLiteral("Beta"));
    // Sets the stop flag at the same point; the row under way (a.mp3) completes and b.mp3 stays,
    // and the closing box shows even with displayBox false.
    host.onYield = [&] {
        if (host.yields == 2) host.mblnStopAll = true;
    };
    EXPECT_EQ(sort(), SortOutcome::Interrupted);
    EXPECT_TRUE(at(QStringLiteral("out/Alpha/a.mp3")));
    EXPECT_TRUE(at(QStringLiteral("in/b.mp3")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("Sort into folders interrupted by user. "));
}

TEST_F(SortIntoFoldersTest, FailedRowsAreReportedAndTheRunIsNotComplete) {
    // A plain file named Alpha blocks creating the subfolder, which brings a Critical Error box
    // rather than a per-file failure.
    music.write(QStringLiteral("out/Alpha"), "a file where the folder would go");
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    add(QStringLiteral("b.mp3"), QStringLiteral("Beta"));
    add(QStringLiteral("c.mp3"), QStringLiteral("Gamma"));
    QFile::remove(music.file(QStringLiteral("in/c.mp3")));  // gone since the scan
    displayBox = false;
    EXPECT_EQ(sort(), SortOutcome::Incomplete);
    EXPECT_TRUE(at(QStringLiteral("in/a.mp3")));
    EXPECT_TRUE(at(QStringLiteral("out/Beta/b.mp3")));
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Critical Error"));  // the subfolder
    // This prompt starts with the bare file name, unlike the skip boxes above, which give the full
    // path.
    EXPECT_EQ(ui.shown[1].prompt, QStringLiteral("c.mp3\r\n\r\nSource file no longer exists."));
    EXPECT_EQ(ui.shown[2].prompt, QStringLiteral("Sort into folders not complete. "));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Sort into folders not complete"));
}

TEST_F(SortIntoFoldersTest, MovesThatFailWhereATargetStoodAreNotComplete) {
    // A folder stands where the file would go: the move cannot happen.
    QDir().mkpath(music.file(QStringLiteral("out/Alpha/a.mp3")));
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    // A file stands there: the user agrees to replace it, and the replacing
    // rename fails.
    music.write(QStringLiteral("out/Beta/b.mp3"), "older b");
    add(QStringLiteral("b.mp3"), QStringLiteral("Beta"));
    // The move into the place of the file the user agreed to replace fails.
    SetRenameFunctionForTesting([](const char* from, const char* to, unsigned flags) -> int {
        if (QByteArray(to).endsWith("/out/Beta/b.mp3") && QByteArray(from).endsWith("/in/b.mp3")) return EACCES;
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
    });
    displayBox = false;
    // OK answers the failure box for a.mp3 and Yes agrees to replace b.mp3, in that order.
    ui.answers = {Mb::OK, Mb::Yes};
    const SortOutcome outcome = sort();
    // Reset straight after the run so that later tests rename through the default path.
    SetRenameFunctionForTesting(nullptr);

    EXPECT_EQ(outcome, SortOutcome::Incomplete);
    EXPECT_TRUE(at(QStringLiteral("in/a.mp3")));
    EXPECT_TRUE(at(QStringLiteral("in/b.mp3")));
    // The failed replacing rename leaves the older file whole, and the source stays in "in/".
    EXPECT_EQ(ReadBytes(music.file(QStringLiteral("out/Beta/b.mp3"))), "older b");
    ASSERT_EQ(ui.shown.size(), 4u);
    EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("a.mp3\r\n\r\nFile operation was unsuccessful."));
    EXPECT_EQ(ui.shown[1].title, QStringLiteral("File Already Exists"));
    EXPECT_TRUE(ui.shown[2].prompt.startsWith(QStringLiteral("b.mp3\r\n\r\n")));
    EXPECT_EQ(ui.shown[3].prompt, QStringLiteral("Sort into folders not complete. "));
    EXPECT_EQ(host.statuses.back(), QStringLiteral("Sort into folders not complete"));
}

TEST_F(SortIntoFoldersTest, AFailureThatEndsTheRunIsNotComplete) {
    add(QStringLiteral("a.mp3"), QStringLiteral("Alpha"));
    displayBox = false;
    host.displayMessageBox = displayBox;
    // kScanColumnCount is one past the last column index, so the run stops with a Critical Error
    // before moving anything; displayBox is set on the host directly because sort() is not used.
    EXPECT_EQ(SortIntoFolders(model, kScanColumnCount, destination(), host), SortOutcome::Incomplete);
    EXPECT_TRUE(at(QStringLiteral("in/a.mp3")));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Critical Error"));
    EXPECT_EQ(ui.shown[1].prompt, QStringLiteral("Sort into folders not complete. "));
}

TEST(SortFolderName, CellsBecomeSafeFolderNames) {
    // The length cases below count UTF-8 bytes, not characters, against a 255-byte limit.
    const QString e = QString(QChar(0xE9));                   // é: 2 bytes in UTF-8
    const QString clef = QString::fromUcs4(U"\U0001D11E");    // 4 bytes, a surrogate pair
    const QString kept = QString(QChar(KeptByteCode(0xE9)));  // one byte of a name that is not UTF-8
    struct Case {
        QString cell, name;
    };
    const Case cases[] = {
        {"Alpha", "Alpha"},
        {"  Beta: Two?  ", "Beta Two"},
        {"AC/DC", "ACDC"},
        {"a\\b*c\"d<e>f|g", "abcdefg"},
        {"tab\there", "tabhere"},
        {"line\r\nbreak", "linebreak"},
        {QString(QChar(0x7F)) + "x" + QChar(0x85), "x"},
        {"", ""},
        {"   ", ""},
        {".", ""},
        {"..", ""},
        {" ... ", ""},
        {"./..", ""},
        {"a..b", "a..b"},
        {".hidden", ".hidden"},
        {QString(300, QChar(u'a')), QString(255, QChar(u'a'))},
        {e.repeated(200), e.repeated(127)},
        {QString(254, QChar(u'a')) + e, QString(254, QChar(u'a'))},
        {QString(252, QChar(u'a')) + clef, QString(252, QChar(u'a'))},
        {QString(251, QChar(u'a')) + clef, QString(251, QChar(u'a')) + clef},
        {QString(254, QChar(u'a')) + " b", QString(254, QChar(u'a'))},
        {kept.repeated(300), kept.repeated(255)},
        {QString(200, QChar(u'a')) + kept.repeated(60), QString(200, QChar(u'a')) + kept.repeated(55)},
    };
    for (const Case& c : cases) {
        const QString name = SortFolderName(c.cell);
        // The failure message shows only the first 20 characters of the cell, so the long cases
        // stay readable.
        EXPECT_EQ(name, c.name) << c.cell.left(20).toStdString();
        // Holds for every case, checking the byte length of the name as written to disk.
        EXPECT_LE(NativePath(name).size(), 255);
    }
}

TEST(SortFolderName, MenuItemsReadTheirColumns) {
    const int v1[] = {ScanColumn::ID3v1Artist, ScanColumn::ID3v1Album, ScanColumn::ID3v1Genre, ScanColumn::ID3v1Year,
                      ScanColumn::ID3v1Comment};
    const int v2[] = {ScanColumn::ID3v2Artist,     ScanColumn::ID3v2Album,     ScanColumn::ID3v2Genre,
                      ScanColumn::ID3v2Year,       ScanColumn::ID3v2Comment,   ScanColumn::ID3v2Composer,
                      ScanColumn::ID3v2OrigArtist, ScanColumn::ID3v2Copyright, ScanColumn::ID3v2URL,
                      ScanColumn::ID3v2EncodedBy};
    // Menu items 0 to 4 for ID3v1 and 0 to 9 for ID3v2 map in order onto the columns listed above.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SortColumnForID3v1Item(i), v1[i]);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(SortColumnForID3v2Item(i), v2[i]);
    // Any index outside the menu, negative included, gives -1 instead of a column.
    EXPECT_EQ(SortColumnForID3v1Item(5), -1);
    EXPECT_EQ(SortColumnForID3v2Item(10), -1);
    EXPECT_EQ(SortColumnForID3v2Item(-1), -1);
}

}  // namespace
