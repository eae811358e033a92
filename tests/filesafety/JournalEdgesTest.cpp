// The recovery journal's own edges.  It never holds up a tool or the
// program's end: a record that is no regular file (a FIFO under a token's
// name) is never opened to wait on, and a folder a dead run's record lists
// that does not answer (the slow disk of tests/mainwin/SlowReads.c holds its
// opening, as a share whose server went away would) keeps that folder's line
// for a later start while a tool works elsewhere and the program ends.  It
// takes only what its own run made: a file its run could move nowhere but
// left under a name a later start would remove is put back, never removed.
// Its records: a rewritten one stays its finisher's alone, and a start
// killed while it made its record leaves nothing for good.  A file the
// journal put back is its row's own to every tool.
//
// The children: this test program started again, running only
// JournalChild.FolderNotAnswering (told by SV_JOURNAL_SLOW_FOLDER and
// SV_JOURNAL_LOCAL where to work) or JournalChild.KeptFile
// (SV_JOURNAL_KEPT_FOLDER).

#include "apply/ApplySupport.h"
#include "duplicates/DuplicateDelete.h"
#include "duplicates/DuplicateSearch.h"
#include "foundation/AtomicFile.h"
#include "foundation/FileDeletion.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/ChildOfTest.h"
#include "support/FolderTree.h"
#include "support/KilledRun.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString RecordsFolder() { return QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/Sonivard/Runs"); }

// Waits for `done` a long while; a wait this long is a fault of the program
// (a tool held up), never of a busy machine.
constexpr auto kFaultBound = std::chrono::minutes(2);

// The records' folder as a test found it: its entries but this run's own
// record.  Each test leaves it so (a record a test leaves naming a folder
// removed at its end would stay for every later test in the process).
QStringList OtherRecords() {
    QStringList records =
        QDir(RecordsFolder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    records.removeAll(QString::fromLatin1(RunRecord::Token()));
    records.sort();
    return records;
}

class JournalEdges : public ::testing::Test {
protected:
    void SetUp() override { m_records = OtherRecords(); }
    void TearDown() override { EXPECT_EQ(OtherRecords(), m_records) << "the test left the records' folder changed"; }

private:
    QStringList m_records;
};

// A song in `folder` with an ID3v2 title.
void WriteSongToRetitle(const QString& folder) {
    MusicFolder scratch;
    ID3v2Tag v2;
    v2.Title = QStringLiteral("Old Title");
    ASSERT_TRUE(QFile::copy(scratch.mp3(QStringLiteral("song.mp3"), nullptr, &v2), folder + "/song.mp3"));
}

// The table row that retitles that song.
void AddRowToRetitle(const QString& folder, SimResultsModel& table) {
    AddRow(table, folder, {QStringLiteral("song.mp3"), {}, {}, {}, {}, QStringLiteral("New Title")});
}

// The song and its row.
void SongToRetitle(const QString& folder, SimResultsModel& table) {
    ASSERT_NO_FATAL_FAILURE(WriteSongToRetitle(folder));
    AddRowToRetitle(folder, table);
}

}  // namespace

// A FIFO named like a token in the records' folder: the worker's pass ends,
// and a tool's first step (Apply's finish of its folder) is not held up.
TEST_F(JournalEdges, ARecordThatIsAFifoHoldsUpNothing) {
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    RecoveryJournal::FinishDeadRuns().wait();
    ASSERT_TRUE(QDir().mkpath(RecordsFolder()));
    const QByteArray fifo = QFile::encodeName(RecordsFolder() + QStringLiteral("/fifo1"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // A reader held in its open of the FIFO is let go at the end, whatever
    // happened.
    const auto unblock = qScopeGuard([&] {
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        ::unlink(fifo.constData());
    });
    EXPECT_EQ(RecoveryJournal::FinishDeadRuns().wait_for(kFaultBound), std::future_status::ready)
        << "the worker's pass waits on the FIFO";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SimResultsModel table;
    ASSERT_NO_FATAL_FAILURE(SongToRetitle(folder.path(), table));
    std::future<int64_t> applied = std::async(std::launch::async, [&] {
        RecordingHost host;
        return ApplyChanges(table, Switches(false, false, true), host).failed;
    });
    ASSERT_EQ(applied.wait_for(kFaultBound), std::future_status::ready) << "Apply waits on the FIFO";
    EXPECT_EQ(applied.get(), 0);
    EXPECT_EQ(QFileInfo(fifo.constData()).exists(), true);  // not the journal's to remove
}

// The child: a dead run's record lists a folder on the slow disk whose
// opening is held (it does not answer); a pass is under way and in that
// folder; Apply in a folder of its own is done all the same, and the program
// then ends, with the look still held.
TEST(JournalChild, FolderNotAnswering) {
    const QString slow = QFile::decodeName(qgetenv("SV_JOURNAL_SLOW_FOLDER"));
    if (slow.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    const QString local = QFile::decodeName(qgetenv("SV_JOURNAL_LOCAL"));
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    SlowDisk disk;
    ASSERT_TRUE(disk.loaded());
    const KilledRun killed(slow);
    disk.holdFolders(1);
    RecoveryJournal::FinishDeadRuns();
    // The pass is held in the folder that does not answer.
    for (const auto start = std::chrono::steady_clock::now(); disk.waiting() == 0;) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, kFaultBound) << "the pass never looked into the folder";
        std::this_thread::yield();
    }
    SimResultsModel table;
    ASSERT_NO_FATAL_FAILURE(SongToRetitle(local, table));
    RecordingHost host;
    EXPECT_EQ(ApplyChanges(table, Switches(false, false, true), host).failed, 0);
    EXPECT_GT(disk.waiting(), 0);
    std::printf("applied while the folder did not answer\n");
    std::fflush(stdout);
}

// A dead run's folder that does not answer holds up no tool elsewhere, and
// not the program's end; its record keeps it for a later start.
TEST_F(JournalEdges, AListedFolderThatDoesNotAnswerHoldsUpNoToolAndNotTheProgramsEnd) {
    QTemporaryDir slow, local;
    ASSERT_TRUE(slow.isValid() && local.isValid());
    const QString album = slow.path() + QStringLiteral("/share/album");
    ASSERT_TRUE(QDir().mkpath(album));
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgainOnSlowDisk(child,
                                                         {{QStringLiteral("SV_SLOW_READ_DIR"), slow.path()},
                                                          {QStringLiteral("SV_JOURNAL_SLOW_FOLDER"), album},
                                                          {QStringLiteral("SV_JOURNAL_LOCAL"), local.path()}},
                                                         "JournalChild.FolderNotAnswering"));
    const bool ended = child.waitForFinished(int(std::chrono::milliseconds(kFaultBound).count()));
    if (!ended) child.kill();
    ASSERT_TRUE(ended) << "the child never ended: a tool or its end waited for the folder";
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("applied while the folder did not answer")) << out.toStdString();
    EXPECT_NE(ReadBytes(local.filePath(QStringLiteral("song.mp3"))), QByteArray());
    // The folder answers here: the dead run's record and the child's, kept
    // for it, are finished while it is still there.
    RecoveryJournal::FinishDeadRuns().wait();
}

namespace {

// Every rename onto a name of the folder fails (as on an error right after
// a rename): a file cannot leave a hidden name of the run's.
int NoRenameAtAll(const char*, const char*, unsigned) { return EIO; }

}  // namespace

// The child: a file of the user's that a step met under a "new" name of
// this run (as another program may put one there), or with
// SV_JOURNAL_KEPT_HIDING under a "move" name inside a hiding folder of the
// run's, cannot be moved anywhere: the run's record lists it, and the child
// ends.
TEST(JournalChild, KeptFile) {
    const QString folder = QFile::decodeName(qgetenv("SV_JOURNAL_KEPT_FOLDER"));
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    QByteArray temp;
    if (qEnvironmentVariableIsSet("SV_JOURNAL_KEPT_HIDING")) {
        HiddenNames::Place place;
        HiddenNames::Marks marks;
        marks.inode = 1;
        marks.size = 15;
        ASSERT_EQ(
            HiddenNames::MakePlace(HiddenNames::Kind::Move, QFile::encodeName(folder), "song.mp3", marks, place, true),
            0);
        ASSERT_FALSE(place.hidingFolder.isEmpty());
        temp = place.path;
        QFile file(QFile::decodeName(temp));
        ASSERT_TRUE(file.open(QIODevice::NewOnly));
        ASSERT_EQ(file.write("the user's song"), 15);
    } else {
        const int fd = HiddenNames::CreateNewFile(QFile::encodeName(folder + QStringLiteral("/song.mp3")), temp);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "the user's song", 15), 15);
        ::close(fd);
    }
    SetRenameFunctionForTesting(&NoRenameAtAll);
    const KeptFile kept = PutBackOrKeep(temp, QFile::encodeName(folder), "song.mp3");
    SetRenameFunctionForTesting(nullptr);
    EXPECT_EQ(kept.path, temp);
    EXPECT_TRUE(kept.hidden);
    std::printf("kept at %s\n", kept.path.constData());
    std::fflush(stdout);
}

// That file goes back under its name at the next start, never away with the
// run's own new files.
TEST_F(JournalEdges, AFileKeptUnderANameTheJournalRemovesIsPutBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(
        StartThisTestAgain(child, "SV_JOURNAL_KEPT_FOLDER", folder.path(), "JournalChild.KeptFile"));
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("kept at")) << out.toStdString() << child.readAllStandardError().toStdString();
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_EQ(FolderTree(folder.path()),
              (std::map<QString, QByteArray>{{QStringLiteral("song.mp3"), QByteArrayLiteral("the user's song")}}));
}

// A file kept inside one of the run's hiding folders belongs to the folder
// that holds the hiding folder: while every name it could go back under is
// taken it stays where it is, listed, and goes back once one is free.  It is
// never put back into the hiding folder itself, from where the next pass
// would remove it as the run's own.
TEST_F(JournalEdges, AFileKeptInAHidingFolderWaitsForAFreeNameAndIsPutBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(
        child,
        {{QStringLiteral("SV_JOURNAL_KEPT_FOLDER"), folder.path()}, {QStringLiteral("SV_JOURNAL_KEPT_HIDING"), "1"}},
        "JournalChild.KeptFile"));
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("kept at")) << out.toStdString() << child.readAllStandardError().toStdString();
    // Every name the journal would try is taken.
    std::map<QString, QByteArray> others;
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? QStringLiteral("song.mp3") : QStringLiteral("song (%1).mp3").arg(n);
        WriteFile(folder.path(), name, "another song");
        others[name] = "another song";
    }
    const auto holdsTheSong = [&] {
        for (const auto& [path, bytes] : FolderTree(folder.path()))
            if (bytes == "the user's song") return true;
        return false;
    };
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_TRUE(holdsTheSong());
    RecoveryJournal::FinishDeadRuns().wait();
    ASSERT_TRUE(holdsTheSong()) << "a second pass removed it";

    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("song (7).mp3"))));
    others.erase(QStringLiteral("song (7).mp3"));
    RecoveryJournal::FinishDeadRuns().wait();
    others[QStringLiteral("song (7).mp3")] = "the user's song";
    EXPECT_EQ(FolderTree(folder.path()), others);
    QStringList records = QDir(RecordsFolder()).entryList(QDir::Files | QDir::Hidden);
    records.removeAll(QString::fromLatin1(RunRecord::Token()));
    EXPECT_EQ(records, QStringList()) << "the dead run's record went";
}

// A record a finisher rewrote (it keeps only the folders left) is still
// that finisher's alone: no other finisher takes it meanwhile.
TEST_F(JournalEdges, ARewrittenRecordStaysItsFinishersAlone) {
    RecoveryJournal::FinishDeadRuns().wait();
    const QByteArray token = RunRecord::RecordDeadRunForTesting({"/nowhere/a", "/nowhere/b"});
    ASSERT_FALSE(token.isEmpty());
    RunRecord::DeadRecord first(token);
    ASSERT_TRUE(first.held());
    first.keepOnly({"/nowhere/b"});
    EXPECT_EQ(first.folders(), QList<QByteArray>{"/nowhere/b"});
    {
        const RunRecord::DeadRecord second(token);
        EXPECT_FALSE(second.held()) << "a second finisher took the rewritten record";
    }
    first.keepOnly({});
    EXPECT_FALSE(QFileInfo::exists(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(token)));
}

// A start killed while it made its record leaves "<token>.making", which no
// process holds: the next pass removes it.  One whose maker still holds it
// stays.
TEST_F(JournalEdges, ARecordLeftBeingMadeGoesAtTheNextPass) {
    RecoveryJournal::FinishDeadRuns().wait();
    ASSERT_TRUE(QDir().mkpath(RecordsFolder()));
    const QString left = RecordsFolder() + QStringLiteral("/") + QString::fromLatin1(UnrecordedToken()) + ".making";
    const QString held = RecordsFolder() + QStringLiteral("/") + QString::fromLatin1(UnrecordedToken()) + ".making";
    WriteFile(RecordsFolder(), QFileInfo(left).fileName(), QByteArray());
    WriteFile(RecordsFolder(), QFileInfo(held).fileName(), QByteArray());
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(held));
    ::close(fd);
    QFile::remove(held);
}

namespace {

// A song in a folder of its own, with its row in `results` (the row's
// identity taken at once), which a run that was killed then set aside.
struct PutBackSong {
    QTemporaryDir folder;
    PutBackSong(ScanResultsModel& results, int column, const QString& text) {
        const QString song = WriteFile(folder.path(), QStringLiteral("song.mp3"), QByteArrayLiteral("ID3 the song"));
        ScanRowTexts cells;
        cells[ScanColumn::FileName] = QStringLiteral("song.mp3");
        cells[ScanColumn::Folder] = folder.path();
        cells[size_t(column)] = text;
        results.appendRow(true, cells);
        EXPECT_TRUE(results.file(0).identity.known());
        KilledRun killed(folder.path());
        EXPECT_TRUE(QFile::rename(song, folder.filePath(killed.name(HiddenNames::Kind::Aside, "song.mp3"))));
    }
};

}  // namespace

// The file the journal put back is its row's own (only its status-change
// time moved): the Duplicate Finder deletes it and Sort into Folders moves
// it, rather than skipping it as changed.
TEST_F(JournalEdges, AFilePutBackIsItsRowsOwnToEveryTool) {
    ScriptedUi ui;
    {
        SCOPED_TRACE("the Duplicate Finder");
        ScanResultsModel results;
        PutBackSong song(results, ScanColumn::ID3v1Title, QStringLiteral("Song"));
        RecordingHost job;
        ReadResults read = ReadCheckedResults(results, job, 0);
        DuplicatesModel list;
        list.setEntries(std::move(read.entries), read.rows);
        list.setTicks({true});
        const DeleteRunReport report =
            DeleteTickedDuplicates(list, results, job, [](const RowFile& file) { return DeleteFile(file, false); });
        EXPECT_EQ(report.deleted, 1);
        EXPECT_TRUE(report.failures.empty());
        EXPECT_TRUE(FolderTree(song.folder.path()).empty());
        RecoveryJournal::FinishDeadRuns().wait();  // the dead run's record, while its folder is there
    }
    {
        SCOPED_TRACE("Sort into Folders");
        ScanResultsModel results;
        PutBackSong song(results, ScanColumn::ID3v1Artist, QStringLiteral("Artist"));
        QTemporaryDir sorted;
        ASSERT_TRUE(sorted.isValid());
        RecordingHost host;
        EXPECT_EQ(SortIntoFolders(results, ScanColumn::ID3v1Artist, sorted.path(), host), SortOutcome::Complete);
        EXPECT_EQ(
            FolderTree(sorted.path()),
            (std::map<QString, QByteArray>{{QStringLiteral("Artist"), QByteArrayLiteral("/")},
                                           {QStringLiteral("Artist/song.mp3"), QByteArrayLiteral("ID3 the song")}}));
        EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().prompt.toStdString();
        RecoveryJournal::FinishDeadRuns().wait();
    }
}

// The child: Apply over three songs in SV_JOURNAL_MUSIC where the state
// folder cannot hold a record (XDG_STATE_HOME names a plain file): a Delete
// row, a change of letter case and a rename with a new tag, each of which
// needs the record.  The boxes it showed, one a line: title, a tab, the
// prompt with its line breaks as "|".
TEST(JournalChild, NoStateFolder) {
    const QString music = QFile::decodeName(qgetenv("SV_JOURNAL_MUSIC"));
    if (music.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    SimResultsModel table;
    TestRow remove{QStringLiteral("a.mp3")};
    remove.action = QStringLiteral("Delete");
    AddRow(table, music, remove);
    AddRow(table, music, {QStringLiteral("b.mp3"), QStringLiteral("B.mp3")});
    AddRow(table, music, {QStringLiteral("c.mp3"), QStringLiteral("New Name.mp3"), {}, {}, {}, QStringLiteral("New")});
    RecordingHost host;
    const ApplyReport report = ApplyChanges(table, Switches(true, false, true), host);
    std::printf("failed %lld\n", static_cast<long long>(report.failed));
    for (const ShownBox& box : ui.shown)
        std::printf("box %s\t%s\n", box.title.toUtf8().constData(),
                    QString(box.prompt).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toUtf8().constData());
    std::fflush(stdout);
}

// A state folder that cannot hold the run's record (a plain file stands
// where it would be): every step that needs the record is refused, with a
// box that names the state folder, says why and says nothing was done to
// the file; never the box of an unexpected error, never a box that blames
// the file.
TEST_F(JournalEdges, AStateFolderThatCannotHoldRecordsIsNamedAndNothingIsDone) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString music = root.path() + QStringLiteral("/music");
    ASSERT_TRUE(QDir().mkpath(music));
    MusicFolder scratch;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        ASSERT_TRUE(QFile::copy(scratch.mp3(QString::fromLatin1(name)), music + QLatin1Char('/') + name));
    const std::map<QString, QByteArray> before = FolderTree(music);
    const QString state = WriteFile(root.path(), QStringLiteral("state"), QByteArrayLiteral("not a folder"));
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(
        child, {{QStringLiteral("XDG_STATE_HOME"), state}, {QStringLiteral("SV_JOURNAL_MUSIC"), music}},
        "JournalChild.NoStateFolder"));
    ASSERT_TRUE(child.waitForFinished(120000));
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("failed 3"))) << lines.join('\n').toStdString();
    const QStringList boxes = lines.filter(QRegularExpression(QStringLiteral("^box ")));
    ASSERT_EQ(boxes.size(), 3) << lines.join('\n').toStdString();
    for (const QString& box : boxes) {
        SCOPED_TRACE(box.toStdString());
        EXPECT_TRUE(box.startsWith(QStringLiteral("box Record Not Kept\t")));
        EXPECT_TRUE(box.contains(QStringLiteral("Nothing was done to this file.")));
        EXPECT_TRUE(box.contains(QStringLiteral("|") + state + QStringLiteral("/Sonivard/Runs|(Path not found).")));
    }
    EXPECT_EQ(FolderTree(music), before);
}

namespace {

QByteArray g_saveAt;  // where another program saves just before the step, once
int g_exchanges = 0;

void AnotherProgramSavesBeforeTheStep(const QByteArray& path) {
    if (path != g_saveAt) return;
    g_saveAt.clear();
    const QByteArray temp = path + ".saving";
    QFile file(QFile::decodeName(temp));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("another program's list");
    file.close();
    ASSERT_EQ(::rename(temp.constData(), path.constData()), 0);
}

// The first exchange goes through; a second one, and every rename onto a
// name the user sees, fails, as on an error right after a rename.
int FirstExchangeOnly(const char* from, const char* to, unsigned flags) {
    const char* slash = std::strrchr(to, '/');
    if ((flags & RENAME_EXCHANGE) ? g_exchanges++ > 0 : !HiddenNames::Parse(slash ? slash + 1 : to)) return EIO;
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
}

}  // namespace

// A save meets another program's file saved at its path meanwhile and can
// put it back under no name the user sees: the file is kept under a hidden
// name of the run's, and the box says where, as Apply's does.
TEST_F(JournalEdges, ASaveThatKeepsAFileHiddenSaysWhere) {
    ScriptedUi ui;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = WriteFile(folder.path(), QStringLiteral("list.scn"), QByteArrayLiteral("the old list"));
    const FileIdentity agreed = IdentityOf(QFile::encodeName(path));
    AtomicFileWriter writer(path);
    writer.write(QByteArrayLiteral("the new list"));
    g_saveAt = QFile::encodeName(path);
    g_exchanges = 0;
    SetFileStepHookForTesting(&AnotherProgramSavesBeforeTheStep);
    SetRenameFunctionForTesting(&FirstExchangeOnly);
    writer.commitOver(agreed);
    SetRenameFunctionForTesting(nullptr);
    SetFileStepHookForTesting(nullptr);
    ASSERT_TRUE(g_saveAt.isEmpty()) << "no step on the file";

    const std::map<QString, QByteArray> tree = FolderTree(folder.path());
    ASSERT_EQ(tree.size(), 2u) << TreePaths(tree).join(", ").toStdString();
    EXPECT_EQ(tree.at(QStringLiteral("list.scn")), QByteArrayLiteral("the new list"));
    const auto hidden =
        std::find_if(tree.begin(), tree.end(), [](const auto& entry) { return entry.first != "list.scn"; });
    EXPECT_EQ(hidden->second, QByteArrayLiteral("another program's list"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Common::FileKeptHidden));
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(path + QStringLiteral("\r\n"))) << ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(ui.shown[0].prompt.contains(folder.path() + QLatin1Char('/') + hidden->first))
        << ui.shown[0].prompt.toStdString();
}

namespace {

// Where renames take no flags: every rename with flags is refused, as such a
// file system refuses it.  The first second name given onto a name the user
// sees fails with an I/O error; the next is made, and the run dies there.
int g_visibleLinks = 0;
int RenameTakingNoFlags(const char* from, const char* to, unsigned flags) {
    if (flags != 0) return EINVAL;
    return ::rename(from, to) == 0 ? 0 : errno;
}
int VisibleLinkFailsOnceThenDies(const char* from, const char* to) {
    const char* slash = std::strrchr(to, '/');
    const bool visible = !HiddenNames::Parse(slash ? slash + 1 : to);
    if (visible && g_visibleLinks++ == 0) return EIO;
    if (::link(from, to) != 0) return errno;
    if (visible) ::raise(SIGKILL);
    return 0;
}

}  // namespace

// The child, in SV_JOURNAL_ASIDE_FOLDER where renames take no flags: a save
// over "list.scn" meets another program's list saved there just before, sets
// it aside and cannot put it back (one I/O error): it stays under the aside
// name.  Then a new list is saved at the freed name, and the run dies once
// that file has its second name, before its first goes.
TEST(JournalChild, AsideLeftBySave) {
    const QString folder = QFile::decodeName(qgetenv("SV_JOURNAL_ASIDE_FOLDER"));
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    const QString path = folder + QStringLiteral("/list.scn");
    const FileIdentity agreed = IdentityOf(QFile::encodeName(path));
    SetRenameFunctionForTesting(&RenameTakingNoFlags);
    SetLinkFunctionForTesting(&VisibleLinkFailsOnceThenDies);
    g_saveAt = QFile::encodeName(path);
    SetFileStepHookForTesting(&AnotherProgramSavesBeforeTheStep);
    {
        AtomicFileWriter first(path);
        first.write(QByteArrayLiteral("the new list"));
        EXPECT_ANY_THROW(first.commitOver(agreed));
    }
    ASSERT_TRUE(g_saveAt.isEmpty()) << "no step on the file";
    ASSERT_FALSE(QFileInfo::exists(path));
    const std::map<QString, QByteArray> aside = FolderTree(folder);
    ASSERT_TRUE(std::any_of(aside.begin(), aside.end(), [](const auto& entry) {
        return entry.second == "another program's list";
    })) << TreePaths(aside).join(", ").toStdString();
    AtomicFileWriter second(path);
    second.write(QByteArrayLiteral("the list saved again"));
    second.commitOver(FileIdentity{});
    std::printf("not killed\n");
    std::fflush(stdout);
}

// The next start finds the other program's list aside and the second save
// standing under the list's name: that save was no step of the aside's, so
// the list comes back beside it, under a free name.
TEST_F(JournalEdges, AFileASaveSetAsideAndCouldNotPutBackComesBackBesideALaterSave) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.path(), QStringLiteral("list.scn"), QByteArrayLiteral("the old list"));
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(
        StartThisTestAgain(child, "SV_JOURNAL_ASIDE_FOLDER", folder.path(), "JournalChild.AsideLeftBySave"));
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
        << child.readAllStandardOutput().toStdString() << child.readAllStandardError().toStdString();
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_EQ(
        FolderTree(folder.path()),
        (std::map<QString, QByteArray>{{QStringLiteral("list.scn"), QByteArrayLiteral("the list saved again")},
                                       {QStringLiteral("list (2).scn"), QByteArrayLiteral("another program's list")}}));
}

namespace {

bool Recorded(const QByteArray& token) {
    return QFileInfo::exists(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(token));
}

// A kept file's line as a run writes it.
QByteArray KeptLine(const QByteArray& hidden, const QByteArray& name) {
    return '*' + hidden.toPercentEncoding("/") + ' ' + name.toPercentEncoding() + '\n';
}

// A user's folders: songs, notes, a second album and a file under a hidden
// name of another run's.
struct UsersHome {
    QTemporaryDir dir;
    QByteArray home;
    UsersHome() : home(QFile::encodeName(dir.path())) {
        WriteFile(dir.path() + QStringLiteral("/Music/Album"), QStringLiteral("song.mp3"), "the user's song");
        WriteFile(dir.path() + QStringLiteral("/Documents"), QStringLiteral("notes.txt"), "the user's notes");
        WriteFile(dir.path() + QStringLiteral("/Music/Other Album"), QStringLiteral("track.mp3"), "another song");
        WriteFile(dir.path() + QStringLiteral("/Music/Album"),
                  LookAlikeName(HiddenNames::Kind::New, QStringLiteral("held.mp3")), "another run's file");
    }
};

}  // namespace

// A hand-made record's kept lines act only on hidden names of that record's
// own run, of the kinds a run keeps a user's file under: a line naming a
// user's file or folder, another run's name, a name of another kind, or a
// name to go back under that is no plain name, touches nothing, and so does
// a folder's line that is no full path; the record goes.  A line that is the
// run's own still puts its file back.
TEST_F(JournalEdges, AHandMadeRecordsKeptLinesTouchNothingButTheRunsOwnNames) {
    UsersHome user;
    ASSERT_TRUE(user.dir.isValid());
    const QByteArray& home = user.home;
    const QByteArray token = UnrecordedToken();
    const QByteArray album = home + "/Music/Album";
    const QByteArray own = HiddenNames::NameFor(HiddenNames::Kind::New, "kept.mp3", token, 5);
    const QByteArray aside = HiddenNames::NameFor(HiddenNames::Kind::Aside, "notes2.txt", token, 2, {}, true);
    WriteFile(QFile::decodeName(home + "/Documents/" + aside.left(aside.indexOf('/'))), QStringLiteral("notes2.txt"),
              "more notes");
    const std::map<QString, QByteArray> before = FolderTree(user.dir.path());
    WriteFile(QFile::decodeName(album), QFile::decodeName(own), "a song the run kept");

    const QByteArray other = album + '/' + QFile::encodeName(LookAlikeName(HiddenNames::Kind::New, "held.mp3"));
    QByteArray lines;
    lines += KeptLine(album + "/song.mp3", "other.mp3");
    lines += KeptLine(home + "/Documents/notes.txt", "notes.txt");
    lines += KeptLine(home + "/Music/Other Album", "Renamed");
    lines += KeptLine(other, "stolen.mp3");
    lines += KeptLine(home + "/Documents/" + aside, "put.txt");
    lines += KeptLine(album + '/' + own, "../escape.mp3");
    lines += KeptLine(album + '/' + own, "..");
    lines += KeptLine(album + '/' + own + "/..", "up.mp3");
    lines += KeptLine(album + "/../Album/" + own + "/../song.mp3", "again.mp3");
    lines += KeptLine("Music/Album/" + own, "relative.mp3");
    lines += "*" + (album + '/' + own).toPercentEncoding("/") + "%00 nul.mp3\n";
    lines += KeptLine(album + '/' + own, "kept.mp3");
    // A folder's line that is no full path: the run's own name in the
    // folder it would name from the current folder stays.
    const QByteArray relative = HiddenNames::NameFor(HiddenNames::Kind::New, "track.mp3", token, 6);
    WriteFile(user.dir.path() + QStringLiteral("/Music/Other Album"), QFile::decodeName(relative), "a new file");
    lines += "Music/Other%20Album\n";
    {
        QFile record(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(token));
        ASSERT_TRUE(QDir().mkpath(RecordsFolder()));
        ASSERT_TRUE(record.open(QIODevice::NewOnly));
        ASSERT_EQ(record.write(lines), lines.size());
    }
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(user.dir.path()));
    RecoveryJournal::FinishDeadRuns().wait();
    QDir::setCurrent(here);
    std::map<QString, QByteArray> expected = before;
    expected[QStringLiteral("Music/Album/kept.mp3")] = "a song the run kept";
    expected[QStringLiteral("Music/Other Album/") + QFile::decodeName(relative)] = "a new file";
    EXPECT_EQ(FolderTree(user.dir.path()), expected);
    EXPECT_FALSE(Recorded(token)) << "the record stayed";
}

// A kept line of the run's own hidden name whose name to go back under is
// itself a hidden name of a run (the record's own token, another's, a hiding
// folder's form) is ignored as any damaged line is: after two starts the
// user's file the run kept stands under its own name, not under a name a
// later pass would remove or never see.
TEST_F(JournalEdges, AKeptLineThatNamesAHiddenNameLeavesTheFileUnderItsOwnName) {
    const HiddenNames::Marks moved = [] {
        HiddenNames::Marks marks;
        marks.inode = 1;
        marks.size = 15;
        return marks;
    }();
    const HiddenNames::Marks replacing =
        HiddenNames::NewMarks(FileIdentity{1, 987654321, 10, 0, 0}, FileIdentity{1, 987654322, 11, 12, 13});
    const struct {
        const char* what;
        HiddenNames::Kind kind;  // the name the run kept the file under
        const HiddenNames::Marks& marks;
        // The name the line gives, from the run's token.
        std::function<QByteArray(const QByteArray& token)> back;
    } cases[] = {
        {"kept under a move name, back under a new name of the run's", HiddenNames::Kind::Move, moved,
         [](const QByteArray& token) { return HiddenNames::NameFor(HiddenNames::Kind::New, "song.mp3", token, 9); }},
        {"kept under a marked new name, back under a new name of the run's", HiddenNames::Kind::New, replacing,
         [](const QByteArray& token) { return HiddenNames::NameFor(HiddenNames::Kind::New, "song.mp3", token, 9); }},
        {"kept under a move name, back under another run's aside name", HiddenNames::Kind::Move, moved,
         [](const QByteArray&) {
             return HiddenNames::NameFor(HiddenNames::Kind::Aside, "song.mp3", UnrecordedToken(), 9);
         }},
        {"kept under a move name, back under a hiding folder's name", HiddenNames::Kind::Move, moved,
         [](const QByteArray& token) {
             const QByteArray inFolder = HiddenNames::NameFor(HiddenNames::Kind::Aside, "song.mp3", token, 9, {}, true);
             return inFolder.left(inFolder.indexOf('/'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        KilledRun run(folder.path());
        const QString kept = WriteFile(folder.path(), run.name(c.kind, "song.mp3", c.marks), "the user's song");
        const QByteArray back = c.back(run.token());
        ASSERT_TRUE(HiddenNames::Parse(back.constData())) << back.toStdString();
        QFile record(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(run.token()));
        ASSERT_TRUE(record.open(QIODevice::Append));
        ASSERT_GT(record.write(KeptLine(QFile::encodeName(kept), back)), 0);
        record.close();
        RecoveryJournal::FinishDeadRuns().wait();
        RecoveryJournal::FinishDeadRuns().wait();
        EXPECT_EQ(FolderTree(folder.path()),
                  (std::map<QString, QByteArray>{{QStringLiteral("song.mp3"), QByteArrayLiteral("the user's song")}}));
        EXPECT_FALSE(Recorded(run.token())) << "the record stayed";
    }
}

// The same for records of random lines made from those pieces: whatever a
// damaged or hand-made record holds, a pass touches none of the user's files.
TEST_F(JournalEdges, RecordsOfDamagedLinesTouchNoUsersFile) {
    UsersHome user;
    ASSERT_TRUE(user.dir.isValid());
    const std::map<QString, QByteArray> before = FolderTree(user.dir.path());
    const QByteArray home = user.home;
    const QList<QByteArray> paths = {home + "/Music/Album/song.mp3",
                                     home + "/Documents/notes.txt",
                                     home + "/Music/Other%20Album",
                                     home + "/Music/Album",
                                     home + "/Music",
                                     home + "/Music/Album/.song.mp3",
                                     "/../",
                                     "/./",
                                     "%00",
                                     "%2F",
                                     "%20",
                                     "//",
                                     "song.mp3",
                                     "..",
                                     "."};
    const QList<QByteArray> names = {"other.mp3", "notes.txt", "Renamed", "..",       ".",   "a/b",
                                     "%2F",       "%00",       "",        "song.mp3", "x y", "*"};
    QRandomGenerator random(20261214);
    const auto pick = [&](const QList<QByteArray>& from) { return from[random.bounded(int(from.size()))]; };
    QList<QByteArray> tokens;
    for (int record = 0; record < 300; ++record) {
        const QByteArray token = UnrecordedToken();
        // Names in the form of the record's run's, another run's or none.
        const QByteArray hidden[] = {".sv-new-" + token + "-1", ".sv-move-" + token + "-1-1-1-1-1",
                                     ".sv-aside-" + token + "-1", ".sv-new-" + UnrecordedToken() + "-1"};
        QByteArray lines;
        for (int line = 0, count = random.bounded(1, 6); line < count; ++line) {
            const bool kept = random.bounded(3) != 0;
            QByteArray path = kept ? QByteArray("*") : QByteArray();
            for (int part = 0, n = random.bounded(1, 4); part < n; ++part)
                path += random.bounded(4) == 0 ? hidden[random.bounded(4)] : pick(paths);
            if (kept) path += ' ' + pick(names) + (random.bounded(4) == 0 ? pick(names) : QByteArray());
            lines += path + (random.bounded(10) == 0 ? "" : "\n");
        }
        WriteFile(RecordsFolder(), QString::fromLatin1(token), lines);
        tokens << token;
    }
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_EQ(FolderTree(user.dir.path()), before);
    // Records that list folders the user does not have keep them for a later
    // start; the test's are its own to remove.
    for (const QByteArray& token : tokens)
        QFile::remove(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(token));
}

// A file under a token's name larger than any run writes is no record: it
// is not read (nor held in memory), and what it would list is left alone.
// The same lines in a record of a run's size are finished.
TEST_F(JournalEdges, AFileLargerThanAnyRecordIsLeftAlone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KilledRun killed(folder.path());
    const QString hidden = WriteFile(folder.path(), killed.name(HiddenNames::Kind::New, "song.mp3"), "a new file");
    const QString record = RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(killed.token());
    ASSERT_TRUE(QFile::resize(record, RunRecord::kMostRecordBytes + 1));
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_TRUE(QFileInfo::exists(hidden));
    EXPECT_EQ(QFileInfo(record).size(), RunRecord::kMostRecordBytes + 1);

    ASSERT_TRUE(QFile::resize(record, QFile::encodeName(folder.path()).toPercentEncoding("/").size() + 1));
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_FALSE(QFileInfo::exists(hidden));
    EXPECT_FALSE(QFileInfo::exists(record));
}

// The child: the process can make no thread (tests/filesafety/NoThreads.c):
// a pass that cannot start its worker, or a look that cannot start its
// thread, leaves the dead run in SV_JOURNAL_NO_THREADS for later, and an
// Apply of the song in SV_JOURNAL_LOCAL is done on the thread it runs on.
// Threads again: the next pass finishes the dead run.  The child starts no
// program of its own (the song comes from its parent): Qt starts a program
// through a clone that shares the starting process's memory, which a thread
// sanitizer does not see, and that sanitizer then no longer sees the locks
// the starting thread takes, so it would report the journal's worker, which
// takes the same lock, as racing with it.
TEST(JournalChild, NoThreads) {
    const QString dead = QFile::decodeName(qgetenv("SV_JOURNAL_NO_THREADS"));
    if (dead.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    const auto refuse = reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "sv_no_threads_refuse"));
    ASSERT_NE(refuse, nullptr) << "NoThreads.c is not preloaded";
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    KilledRun killed(dead);
    const QString hidden = WriteFile(dead, killed.name(HiddenNames::Kind::New, "song.mp3"), "a new file");
    RunRecord::Token();
    {
        SCOPED_TRACE("no thread for the pass");
        refuse(0);
        EXPECT_EQ(RecoveryJournal::FinishDeadRuns().wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_TRUE(QFileInfo::exists(hidden));
    }
    {
        SCOPED_TRACE("no thread for the look");
        refuse(1);
        RecoveryJournal::FinishDeadRuns().wait();
        EXPECT_TRUE(QFileInfo::exists(hidden));
    }
    {
        SCOPED_TRACE("Apply with no thread at all");
        refuse(0);
        const QString local = QFile::decodeName(qgetenv("SV_JOURNAL_LOCAL"));
        SimResultsModel table;
        AddRowToRetitle(local, table);
        RecordingHost host;
        EXPECT_EQ(ApplyChanges(table, Switches(false, false, true), host).failed, 0);
        EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().prompt.toStdString();
    }
    refuse(-1);
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_FALSE(QFileInfo::exists(hidden));
    std::printf("ended with every thread refused\n");
    std::fflush(stdout);
}

// A thread the journal cannot make (the process at its limit) never ends
// the program: the work waits for a later pass.
TEST_F(JournalEdges, AThreadThatCannotBeMadeEndsNothingAndTheWorkWaits) {
    QTemporaryDir dead, local;
    ASSERT_TRUE(dead.isValid() && local.isValid());
    ASSERT_NO_FATAL_FAILURE(WriteSongToRetitle(local.path()));
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgainWithPreload(
        child,
        {{QStringLiteral("SV_JOURNAL_NO_THREADS"), dead.path()}, {QStringLiteral("SV_JOURNAL_LOCAL"), local.path()}},
        "JournalChild.NoThreads", "libsv_no_threads.so"));
    ASSERT_TRUE(child.waitForFinished(int(std::chrono::milliseconds(kFaultBound).count())));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("ended with every thread refused")) << out.toStdString();
    EXPECT_TRUE(FolderTree(dead.path()).empty());
    const QByteArray song = ReadBytes(local.filePath(QStringLiteral("song.mp3")));
    EXPECT_TRUE(song.contains("New Title"));
}

// What stood at a name the user sees and a killed run's step moved under a
// name of its own comes back whole, whatever it is: a folder of the user's
// that took a file's place (an exchange or a new name given up moves
// folders too), a link, another program's file under a long name (back under
// its whole name), a file with a second name of the user's (back under its
// own name, not taken for a put back cut short).
TEST_F(JournalEdges, WhateverAStepMovedUnderARunsNameComesBackWhole) {
    const HiddenNames::Marks someoneElses =
        HiddenNames::NewMarks(FileIdentity{1, 987654321, 10, 0, 0}, FileIdentity{1, 987654322, 11, 12, 13});
    const QString longName = QString(140, QLatin1Char('l')) + QStringLiteral(".mp3");
    const struct {
        const char* what;
        std::function<void(KilledRun&, const QString&)> leave;
        std::map<QString, QByteArray> expected;
    } cases[] = {
        {"a folder, under a marked new name",
         [&](KilledRun& run, const QString& folder) {
             WriteFile(folder + QLatin1Char('/') + run.name(HiddenNames::Kind::New, "album", someoneElses),
                       QStringLiteral("precious.mp3"), "the user's song");
         },
         {{QStringLiteral("album"), "/"}, {QStringLiteral("album/precious.mp3"), "the user's song"}}},
        {"a link, under a marked new name",
         [&](KilledRun& run, const QString& folder) {
             WriteFile(folder, QStringLiteral("elsewhere.mp3"), "a song");
             ASSERT_EQ(::symlink("elsewhere.mp3",
                                 QFile::encodeName(folder + QLatin1Char('/') +
                                                   run.name(HiddenNames::Kind::New, "song.mp3", someoneElses))
                                     .constData()),
                       0);
         },
         {{QStringLiteral("elsewhere.mp3"), "a song"}, {QStringLiteral("song.mp3"), "-> elsewhere.mp3"}}},
        {"another program's file under a marked new name of a long name",
         [&](KilledRun& run, const QString& folder) {
             WriteFile(folder, run.name(HiddenNames::Kind::New, longName, someoneElses), "another program's song");
         },
         {{longName, "another program's song"}}},
        {"a file with a second name of the user's, set aside",
         [&](KilledRun& run, const QString& folder) {
             const QString aside = WriteFile(folder, run.name(HiddenNames::Kind::Aside, "song.mp3"), "the user's song");
             ASSERT_EQ(::link(QFile::encodeName(aside).constData(),
                              QFile::encodeName(folder + QStringLiteral("/song (2).mp3")).constData()),
                       0);
         },
         {{QStringLiteral("song.mp3"), "the user's song"}, {QStringLiteral("song (2).mp3"), "the user's song"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        KilledRun run(folder.path());
        ASSERT_NO_FATAL_FAILURE(c.leave(run, folder.path()));
        RecoveryJournal::FinishDeadRuns().wait();
        EXPECT_EQ(FolderTree(folder.path()), c.expected);
    }
}

// A "new" name of a killed run in a hiding folder (the form a marked name
// too long to keep whole beside its marks takes): what a step moved under it
// comes back whole under the whole name it keeps (a folder of the user's, a
// link, another program's file), and a folder of that form the program
// never makes (an unmarked one, or one holding two entries, or one of a
// token no run recorded) is left as it is.
TEST_F(JournalEdges, AHidingFolderOfANewNameGivesBackTheWholeNameOrIsLeftAlone) {
    const HiddenNames::Marks someoneElses =
        HiddenNames::NewMarks(FileIdentity{1, 987654321, 10, 0, 0}, FileIdentity{1, 987654322, 11, 12, 13});
    const QString longName = QString(240, QLatin1Char('l')) + QStringLiteral(".mp3");
    // The hiding folder of a name, with `inside` in it; its path.
    const auto hidingFolder = [](const QString& folder, const QString& name) {
        const QString hiding = folder + QLatin1Char('/') + name.section(QLatin1Char('/'), 0, 0);
        EXPECT_TRUE(QDir().mkpath(hiding));
        return hiding;
    };
    const struct {
        const char* what;
        std::function<void(KilledRun&, const QString&)> leave;
        // What the folder holds afterwards; empty: as it was.
        std::map<QString, QByteArray> expected;
    } cases[] = {
        {"a folder of the user's, under a marked name of a long name",
         [&](KilledRun& run, const QString& folder) {
             const QString name = run.name(HiddenNames::Kind::New, longName, someoneElses, true);
             WriteFile(folder + QLatin1Char('/') + name, QStringLiteral("precious.mp3"), "the user's song");
         },
         {{longName, "/"}, {longName + QStringLiteral("/precious.mp3"), "the user's song"}}},
        {"a link, under a marked name of a long name",
         [&](KilledRun& run, const QString& folder) {
             WriteFile(folder, QStringLiteral("elsewhere.mp3"), "a song");
             const QString name = run.name(HiddenNames::Kind::New, longName, someoneElses, true);
             hidingFolder(folder, name);
             ASSERT_EQ(::symlink("elsewhere.mp3", QFile::encodeName(folder + QLatin1Char('/') + name).constData()), 0);
         },
         {{QStringLiteral("elsewhere.mp3"), "a song"}, {longName, "-> elsewhere.mp3"}}},
        {"another program's file, under a marked name of a long name",
         [&](KilledRun& run, const QString& folder) {
             const QString name = run.name(HiddenNames::Kind::New, longName, someoneElses, true);
             hidingFolder(folder, name);
             WriteFile(folder, name, "another program's song");
         },
         {{longName, "another program's song"}}},
        {"a file of the user's, under an unmarked name in a hiding folder",
         [&](KilledRun& run, const QString& folder) {
             const QString name = run.name(HiddenNames::Kind::New, QStringLiteral("song.mp3"), {}, true);
             hidingFolder(folder, name);
             WriteFile(folder, name, "the user's song");
         },
         {}},
        {"two files of the user's, under a marked name",
         [&](KilledRun& run, const QString& folder) {
             const QString name = run.name(HiddenNames::Kind::New, QStringLiteral("song.mp3"), someoneElses, true);
             const QString hiding = hidingFolder(folder, name);
             WriteFile(folder, name, "the user's song");
             WriteFile(hiding, QStringLiteral("other.mp3"), "another song of the user's");
         },
         {}},
        {"a file of the user's, under a name of a token no run recorded",
         [&](KilledRun&, const QString& folder) {
             HiddenNames::Marks marks = someoneElses;
             const QString name = QFile::decodeName(HiddenNames::NameFor(
                 HiddenNames::Kind::New, QFile::encodeName(longName), UnrecordedToken(), 3, marks, true));
             hidingFolder(folder, name);
             WriteFile(folder, name, "the user's song");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        KilledRun run(folder.path());
        ASSERT_NO_FATAL_FAILURE(c.leave(run, folder.path()));
        const std::map<QString, QByteArray> before = FolderTree(folder.path());
        RecoveryJournal::FinishDeadRuns().wait();
        EXPECT_EQ(FolderTree(folder.path()), c.expected.empty() ? before : c.expected);
        // A record whose folder still holds its names stays for a later
        // start; the test's is its own to remove.
        QFile::remove(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(run.token()));
    }
}
