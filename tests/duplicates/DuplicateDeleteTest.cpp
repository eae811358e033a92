// Delete Selected Files on real files: the ticked rows whose files went leave
// the list and are counted, every failure stays listed, is named with its
// reason and is never counted; the results list loses exactly the rows of the
// deleted files.

#include "duplicates/DuplicateDelete.h"
#include "duplicates/DuplicateSearch.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"
#include "foundation/FileDeletion.h"
#include "foundation/FileIdentity.h"
#include "foundation/NativePath.h"
#include "support/KilledRun.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/TestTrash.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

class DuplicateDelete : public ::testing::Test {
protected:
    QString folder() const { return home.file("music"); }
    QString make(const QString& name) {
        QDir().mkpath(folder());
        QFile file(folder() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID3 bytes of " + name.toUtf8());
        return file.fileName();
    }
    // A results row of each file (they share one title), its file as a scan
    // would read it now; the list holds their entries, in this order, with
    // the ticks given.
    void fill(const QStringList& names, const std::vector<bool>& ticks) {
        for (const QString& name : names) results.appendRow(true, Row(name));
        ReadResults read = ReadCheckedResults(results, job, 0);
        list.setEntries(std::move(read.entries), read.rows);
        list.setTicks(ticks);
    }
    ScanRowTexts Row(const QString& name, const QString& title = "Song") const {
        ScanRowTexts t;
        t[ScanColumn::FileName] = name;
        t[ScanColumn::Folder] = folder();
        t[ScanColumn::ID3v1Title] = title;
        return t;
    }
    QStringList listed() const {
        QStringList names;
        for (int r = 0; r < list.rows(); ++r)
            names << list.text(r, DuplicateColumn::FileName) + (list.isChecked(r) ? "+" : "");
        return names;
    }

    TempHome home;
    ScanResultsModel results;
    DuplicatesModel list;
    JobHost job;
};

DeleteFileFunction RealDelete(bool toTrash) {
    return [toTrash](const RowFile& file) { return DeleteFile(file, toTrash); };
}

}  // namespace

TEST_F(DuplicateDelete, DeletesTheTickedFilesAndTakesOnlyTheirRowsOut) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) make(name);
    fill({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}, {true, false, true, false});

    const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, RealDelete(false));
    EXPECT_EQ(report.deleted, 2);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(listed(), QStringList({"b.mp3", "d.mp3"}));
    EXPECT_FALSE(FileExists(folder() + "/a.mp3"));
    EXPECT_FALSE(FileExists(folder() + "/c.mp3"));
    EXPECT_TRUE(FileExists(folder() + "/b.mp3"));
    // Bottom up.
    EXPECT_EQ(report.deletedFiles,
              QList<QByteArray>({NativePath(folder() + "/c.mp3"), NativePath(folder() + "/a.mp3")}));
}

// A delete killed between moving its file aside and deleting it leaves the
// file under a hidden name of its run.  The next delete in that folder puts
// it back under its own name; a user's file that only looks like one stays.
TEST_F(DuplicateDelete, AFileAKilledDeleteLeftAsideIsPutBackByTheNextDeleteInItsFolder) {
    for (const char* name : {"a.mp3", "b.mp3"}) make(name);
    KilledRun killed(folder());
    const QByteArray kept = ReadBytes(make("kept.mp3"));
    ASSERT_TRUE(
        QFile::rename(folder() + "/kept.mp3", folder() + "/" + killed.name(HiddenNames::Kind::Aside, "kept.mp3")));
    WriteFile(folder(), ".notes.txt.sv-20241231", "mine");
    fill({"a.mp3", "b.mp3"}, {false, true});

    const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, RealDelete(false));
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({".notes.txt.sv-20241231", "a.mp3", "kept.mp3"}));
    EXPECT_EQ(ReadBytes(folder() + "/kept.mp3"), kept);
}

TEST_F(DuplicateDelete, FailuresStayListedAreNamedAndAreNotCounted) {
    make("gone-later.mp3");
    make("kept.mp3");
    make("ok.mp3");
    make("raises.mp3");
    fill({"gone-later.mp3", "kept.mp3", "missing.mp3", "ok.mp3", "raises.mp3"}, {true, true, true, true, true});
    QFile::remove(folder() + "/gone-later.mp3");
    auto deleteSome = [&](const RowFile& file) {
        if (file.path.endsWith("/kept.mp3")) return DeleteResult{};  // the file is still there
        if (file.path.endsWith("/raises.mp3")) RaiseError(75, "Sonivard", "Path/File access error");
        return DeleteFile(file, false);
    };

    const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, deleteSome);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(listed(), QStringList({"gone-later.mp3+", "kept.mp3+", "missing.mp3+", "raises.mp3+"}));
    ASSERT_EQ(report.failures.size(), 4u);
    EXPECT_EQ(report.failures[0].path, folder() + "/raises.mp3");
    EXPECT_EQ(report.failures[0].reason, "Path/File access error");
    EXPECT_EQ(report.failures[1].path, folder() + "/missing.mp3");
    EXPECT_EQ(report.failures[1].problem, DeleteProblem::Missing);
    EXPECT_EQ(report.failures[2].path, folder() + "/kept.mp3");
    EXPECT_EQ(report.failures[2].problem, DeleteProblem::NotDeleted);
    EXPECT_EQ(report.failures[3].problem, DeleteProblem::Missing);
    EXPECT_TRUE(FileExists(folder() + "/kept.mp3"));
}

TEST_F(DuplicateDelete, ARecycleThatFailsNeverDeletesForGood) {
    make("a.mp3");
    fill({"a.mp3"}, {true});
    const DeleteRunReport report = [&] {
        const TestTrash trash(home.path(), TestTrash::Kind::Blocked);
        return DeleteTickedDuplicates(list, results, job, RealDelete(true));
    }();
    EXPECT_EQ(report.deleted, 0);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_TRUE(FileExists(folder() + "/a.mp3"));
    EXPECT_EQ(listed(), QStringList({"a.mp3+"}));
}

TEST_F(DuplicateDelete, RecyclingMovesTheFileToTheTrash) {
    make("a.mp3");
    fill({"a.mp3"}, {true});
    const TestTrash trash(home.path());
    const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, RealDelete(true));
    EXPECT_EQ(report.deleted, 1);
    EXPECT_FALSE(FileExists(folder() + "/a.mp3"));
    EXPECT_TRUE(FileExists(trash.files() + "/a.mp3"));
    EXPECT_EQ(list.rows(), 0);
}

TEST_F(DuplicateDelete, AStopLeavesTheRowsAboveAlone) {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) make(name);
    fill({"a.mp3", "b.mp3", "c.mp3"}, {true, true, true});
    struct StopAfterOne : JobHost {
        int YieldIntervalMs() const override { return 0; }
        void Yield() override {
            if (++yields == 2) mblnStopAll = true;
        }
        int yields = 0;
    } stopping;

    const DeleteRunReport report = DeleteTickedDuplicates(list, results, stopping, RealDelete(false));
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_EQ(listed(), QStringList({"a.mp3+", "b.mp3+"}));
    EXPECT_TRUE(FileExists(folder() + "/a.mp3"));
}

TEST_F(DuplicateDelete, AFileChangedOrReplacedSinceTheScanIsLeftAloneAndNamed) {
    for (const char* name : {"retagged.mp3", "replaced.mp3", "same.mp3"}) make(name);
    fill({"retagged.mp3", "replaced.mp3", "same.mp3"}, {true, true, true});
    // Another program rewrites one file in place and puts a new file in the
    // place of another (a new inode: it is written before the old one goes).
    {
        QFile file(folder() + "/retagged.mp3");
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(" retagged elsewhere");
    }
    ASSERT_TRUE(ReplaceWithNewFile(folder() + "/replaced.mp3", "ID3 bytes of another song"));
    const QByteArray replacedBytes = ReadBytes(folder() + "/replaced.mp3");
    const QByteArray retaggedBytes = ReadBytes(folder() + "/retagged.mp3");

    const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, RealDelete(false));
    EXPECT_EQ(report.deleted, 1);
    EXPECT_FALSE(FileExists(folder() + "/same.mp3"));
    EXPECT_EQ(ReadBytes(folder() + "/replaced.mp3"), replacedBytes);
    EXPECT_EQ(ReadBytes(folder() + "/retagged.mp3"), retaggedBytes);
    EXPECT_EQ(listed(), QStringList({"retagged.mp3+", "replaced.mp3+"}));
    ASSERT_EQ(report.failures.size(), 2u);
    EXPECT_EQ(report.failures[0].path, folder() + "/replaced.mp3");
    EXPECT_EQ(report.failures[0].problem, DeleteProblem::Changed);
    EXPECT_EQ(report.failures[1].path, folder() + "/retagged.mp3");
    EXPECT_EQ(report.failures[1].problem, DeleteProblem::Changed);
}

TEST_F(DuplicateDelete, TheFileOfARowIsDeletedByItsPathBytes) {
    // A name that is not UTF-8: its row's bytes reach the very file.
    const QByteArray folderBytes = NativePath(folder());
    QDir().mkpath(folder());
    const QByteArray name = "caf\xE9.mp3";
    const QByteArray path = folderBytes + "/" + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "ID3 bytes", 9), 9);
    ::close(fd);
    make("cafe.mp3");
    fill({FileNamePart(PathFromNative(path)), "cafe.mp3"}, {true, false});

    const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, RealDelete(false));
    EXPECT_EQ(report.deleted, 1);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(report.deletedFiles, QList<QByteArray>({path}));
    EXPECT_NE(::access(path.constData(), F_OK), 0);
    EXPECT_TRUE(FileExists(folder() + "/cafe.mp3"));
}

// Each entry reaches its file only through the results row it was read
// from, found again by the row's key however the list changed since; a file
// whose row left the list is left alone, and named as such.
TEST_F(DuplicateDelete, EachRowActsOnlyThroughTheResultsRowItWasReadFrom) {
    // Four files, every one ticked but b.mp3; then the results list changes
    // before the Delete.
    struct Case {
        const char* change;
        std::function<void()> apply;
        QStringList left;     // the files still there afterwards
        QStringList rowLeft;  // the rows named as having left the results list, bottom up
    };
    const auto refill = [this](const QStringList& names) {
        results.clear();
        for (const QString& name : names) {
            make(name);
            results.appendRow(true, Row(name));
        }
    };
    const Case cases[] = {
        {"sorted the other way", [this] { results.sort(ScanColumn::FileName, Qt::DescendingOrder); }, {"b.mp3"}, {}},
        {"rows above taken out", [this] { results.removeRows(0, 2); }, {"a.mp3", "b.mp3"}, {"a.mp3"}},
        // The same row, its file as it was: the edit of a cell changes neither.
        {"a title changed", [this] { results.setText(2, ScanColumn::ID3v1Title, "Other"); }, {"b.mp3"}, {}},
        {"emptied", [this] { results.clear(); }, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}, {"d.mp3", "c.mp3", "a.mp3"}},
        // Other files in the very places of the rows: none of them is touched.
        {"read again with other files",
         [&] {
             refill({"w.mp3", "x.mp3", "y.mp3", "z.mp3"});
         },
         {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "w.mp3", "x.mp3", "y.mp3", "z.mp3"},
         {"d.mp3", "c.mp3", "a.mp3"}},
        // The same files read again: new rows, of which the search knows nothing.
        {"read again in another order",
         [&] {
             refill({"d.mp3", "c.mp3", "b.mp3", "a.mp3"});
         },
         {"a.mp3", "b.mp3", "c.mp3", "d.mp3"},
         {"d.mp3", "c.mp3", "a.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QDir(folder()).removeRecursively();
        results.clear();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) make(name);
        fill({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}, {true, false, true, true});
        c.apply();

        const DeleteRunReport report = DeleteTickedDuplicates(list, results, job, RealDelete(false));
        QStringList rowLeft;
        for (const DeleteFailure& f : report.failures) {
            EXPECT_EQ(f.problem, DeleteProblem::RowLeft) << qPrintable(f.path);
            rowLeft << FileNamePart(f.path);
        }
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), c.left);
        EXPECT_EQ(rowLeft, c.rowLeft);
        EXPECT_EQ(report.deleted, 3 - rowLeft.size());
        EXPECT_EQ(list.rows(), 1 + rowLeft.size());
    }
}

TEST(DuplicateDeleteResults, TheResultsListLosesExactlyTheRowsOfDeletedFiles) {
    ScanResultsModel results;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "B.mp3"}) {
        ScanRowTexts t;
        t[ScanColumn::FileName] = name;
        t[ScanColumn::Folder] = "/music";
        results.appendRow(true, t);
    }
    results.setChecked(4, false);
    const int64_t removed =
        RemoveResultsRowsOfFiles(results, {"/music/b.mp3", "/music/c.mp3", "/music/e.mp3", "/music/zz.mp3"});
    EXPECT_EQ(removed, 3);
    QStringList left;
    for (int r = 0; r < results.rows(); ++r) left << results.text(r, ScanColumn::FileName);
    EXPECT_EQ(left, QStringList({"a.mp3", "d.mp3", "B.mp3"}));
}
