// The run's record takes many folders in one write and one flush: Apply
// notes the folders of a batch of rows together, each folder's line is in
// the record before the first hidden name there, and a batch whose lines
// cannot be written hides no user's file in any of its folders.

#include "apply/ApplySupport.h"
#include "foundation/Errors.h"
#include "foundation/Genres.h"
#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/StepHooks.h"
#include "support/Audio.h"
#include "support/FolderTree.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray RecordPath() { return qgetenv("XDG_STATE_HOME") + "/Sonivard/Runs/" + RunRecord::Token(); }

// Folders as the file system's bytes, in an order, printed readably.
using Folders = std::set<std::string>;

Folders FoldersOf(const QByteArray& lines) {
    Folders folders;
    for (const QByteArray& line : lines.split('\n'))
        if (!line.isEmpty()) folders.insert(QByteArray::fromPercentEncoding(line).toStdString());
    return folders;
}

bool Includes(const Folders& all, const Folders& some) {
    return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

QByteArray RecordBytes() {
    QFile record(QFile::decodeName(RecordPath()));
    return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
}

// Whether `fd` is this run's record (and not a dead run's a finisher
// rewrites meanwhile).
bool IsRunsRecord(int fd) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(RecordPath().constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Whether `folder` holds a hidden name of this run.
bool HoldsHiddenNameOfRun(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const auto parsed = HiddenNames::Parse(entry->d_name);
        if (parsed && parsed->token == RunRecord::Token()) found = true;
    }
    ::closedir(dir);
    return found;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// What the record's writes met, while a test watches them.  The writers of
// new files note folders too, from threads of their own.
std::mutex g_mutex;
std::vector<QByteArray> g_writes;                 // the bytes of each write to the run's record
Folders g_hiddenFirst;                            // folders holding a hidden name before their line
std::map<std::string, bool> g_listedAtFirstStep;  // per folder: listed in the record at its first step

void Watch() {
    const std::lock_guard lock(g_mutex);
    g_writes.clear();
    g_hiddenFirst.clear();
    g_listedAtFirstStep.clear();
}

// The record's write: seen, then done.
int SeenWrite(int fd, const QByteArray& bytes) {
    if (IsRunsRecord(fd)) {
        const std::lock_guard lock(g_mutex);
        g_writes.push_back(bytes);
        for (const std::string& folder : FoldersOf(bytes))
            if (HoldsHiddenNameOfRun(QByteArray::fromStdString(folder))) g_hiddenFirst.insert(folder);
    }
    return WriteAll(fd, bytes.constData(), size_t(bytes.size())) ? 0 : errno;
}

// The state folder's disk full.
int FullDisk(int fd, const QByteArray& bytes) {
    if (IsRunsRecord(fd)) {
        const std::lock_guard lock(g_mutex);
        g_writes.push_back(bytes);
    }
    return ENOSPC;
}

// The disk fills in the middle of the write: part of it reaches the record.
int FullHalfway(int fd, const QByteArray& bytes) {
    WriteAll(fd, bytes.constData(), size_t(bytes.size() / 2));
    return ENOSPC;
}

// Each step of Apply on a user's file: at the first in its folder, the
// record is read.
void LookAtTheRecord(const QByteArray& path) {
    const std::string folder = NativeParent(path).toStdString();
    const std::lock_guard lock(g_mutex);
    if (!g_listedAtFirstStep.count(folder)) g_listedAtFirstStep[folder] = FoldersOf(RecordBytes()).count(folder) == 1;
}

// A song whose ID3v2 title is "Old Title".
QString OldSong(const MusicFolder& scratch) {
    ID3v2Tag v2;
    v2.Title = QStringLiteral("Old Title");
    return scratch.mp3(QStringLiteral("song.mp3"), nullptr, &v2);
}

// Makes `count` folders "Album <i>" below `root`, each holding a copy of
// `song` under each of `names`, and has `addRows` give the table its rows
// for folder i; the folders as the record names them.  Empty where a folder
// could not be made.
Folders MakeAlbums(const QString& root, const QString& song, int count, const QStringList& names,
                   const std::function<void(const QString& folder, int i)>& addRows) {
    Folders folders;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/Album %1").arg(i);
        if (!QDir().mkpath(folder)) return {};
        for (const QString& name : names)
            if (!QFile::copy(song, folder + QLatin1Char('/') + name)) return {};
        folders.insert(QFile::encodeName(folder).toStdString());
        addRows(folder, i);
    }
    return folders;
}

}  // namespace

// Many folders, the files of each rewritten (a new file exchanged with the
// old one) or renamed and rewritten (the new file under a name that records
// the old one): one write of the record for all of them, which lists each
// before its first hidden name and still at its first step.
TEST(RecordNotes, ABatchOfRowsRecordsItsFoldersInOneWriteBeforeAnyHiddenName) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScriptedUi ui;
    InitialiseArrays();
    MusicFolder scratch;
    const QString song = OldSong(scratch);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    constexpr int kFolders = 8;
    SimResultsModel table;
    const Folders folders =
        MakeAlbums(root.path(), song, kFolders, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")},
                   [&](const QString& folder, int i) {
                       AddRow(table, folder,
                              {QStringLiteral("a.mp3"),
                               i % 2 ? QStringLiteral("a side.mp3") : QString(),
                               {},
                               {},
                               {},
                               QStringLiteral("New Title")});
                       AddRow(table, folder, {QStringLiteral("b.mp3"), {}, {}, {}, {}, QStringLiteral("New Title")});
                   });
    ASSERT_EQ(folders.size(), size_t(kFolders));
    Watch();
    RunRecord::SetRecordWriteFunctionForTesting(&SeenWrite);
    SetFileStepHookForTesting(&LookAtTheRecord);
    RecordingHost host;
    const ApplyReport report = ApplyChanges(table, Switches(true, false, true), host);
    SetFileStepHookForTesting(nullptr);
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);

    EXPECT_EQ(report.failed, 0);
    EXPECT_TRUE(ui.shown.empty());
    const std::lock_guard lock(g_mutex);
    Folders stepped;
    for (const auto& [folder, listed] : g_listedAtFirstStep) {
        stepped.insert(folder);
        EXPECT_TRUE(listed) << folder;
    }
    EXPECT_EQ(stepped, folders);
    EXPECT_EQ(g_hiddenFirst, Folders{});
    ASSERT_EQ(g_writes.size(), 1u) << "one write for the batch's folders";
    EXPECT_EQ(FoldersOf(g_writes[0]), folders);
    EXPECT_TRUE(Includes(FoldersOf(RecordBytes()), folders));
}

// Where the batch's lines cannot be written (the state folder's disk full),
// each step that would hide a user's file (a change of letter case goes
// through an aside name) fails with its box, as a single folder's does, and
// nothing moves.
TEST(RecordNotes, FoldersOfABatchTheRecordCannotTakeHideNoUsersFile) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScriptedUi ui;
    InitialiseArrays();
    MusicFolder scratch;
    const QString song = OldSong(scratch);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    constexpr int kFolders = 3;
    SimResultsModel table;
    const Folders folders =
        MakeAlbums(root.path(), song, kFolders, {QStringLiteral("song.mp3")}, [&](const QString& folder, int) {
            AddRow(table, folder, {QStringLiteral("song.mp3"), QStringLiteral("Song.mp3")});
        });
    ASSERT_EQ(folders.size(), size_t(kFolders));
    const std::map<QString, QByteArray> before = FolderTree(root.path());
    Watch();
    RunRecord::SetRecordWriteFunctionForTesting(&FullDisk);
    RecordingHost host;
    const ApplyReport report = ApplyChanges(table, Switches(true, false, false), host);
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);

    EXPECT_EQ(report.failed, kFolders);
    EXPECT_EQ(FolderTree(root.path()), before);
    ASSERT_EQ(ui.shown.size(), size_t(kFolders));
    for (const ShownBox& box : ui.shown)
        EXPECT_TRUE(box.prompt.contains(StandardErrorText(ErrnoToErrorNumber(ENOSPC, true))))
            << box.prompt.toStdString();
    const std::lock_guard lock(g_mutex);
    ASSERT_FALSE(g_writes.empty());
    EXPECT_EQ(FoldersOf(g_writes[0]), folders) << "the first write was the batch's";
    for (const std::string& folder : folders) EXPECT_EQ(FoldersOf(RecordBytes()).count(folder), 0u) << folder;
}

// Where the record cannot be written at all, Apply's tag writes in place
// are refused one by one, each with its box: while any box is open no new
// file of the batch stands in a folder, where a kill would leave it in a
// folder no record lists, for good.
TEST(RecordNotes, NoNewFileTheRecordCannotListStandsWhileABoxIsOpen) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScriptedUi ui;
    InitialiseArrays();
    MusicFolder scratch;
    const QString song = OldSong(scratch);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    constexpr int kFolders = 2;
    SimResultsModel table;
    const Folders folders =
        MakeAlbums(root.path(), song, kFolders, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")},
                   [&](const QString& folder, int) {
                       for (const char* name : {"a.mp3", "b.mp3"})
                           AddRow(table, folder, {QString::fromLatin1(name), {}, {}, {}, {}, QStringLiteral("New")});
                   });
    ASSERT_EQ(folders.size(), size_t(kFolders));
    const std::map<QString, QByteArray> before = FolderTree(root.path());
    std::vector<QStringList> hiddenWhileShown;
    ui.whileShown = [&](const ShownBox&) {
        QStringList hidden;
        for (const auto& [path, bytes] : FolderTree(root.path()))
            if (HiddenNames::Parse(QFile::encodeName(QFileInfo(path).fileName()).constData())) hidden << path;
        hiddenWhileShown.push_back(hidden);
    };
    RunRecord::SetRecordWriteFunctionForTesting(&FullDisk);
    RecordingHost host;
    const ApplyReport report = ApplyChanges(table, Switches(false, false, true), host);
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);

    EXPECT_EQ(report.failed, 2 * kFolders);
    EXPECT_EQ(FolderTree(root.path()), before);
    ASSERT_EQ(hiddenWhileShown.size(), size_t(2 * kFolders));
    for (const QStringList& hidden : hiddenWhileShown) EXPECT_EQ(hidden, QStringList());
}

// The record takes the lines of folders not yet in it, once each, in one
// write; a folder already there takes no write; a write cut short leaves
// the record as it was, and none of its folders noted.
TEST(RecordNotes, ManyFoldersGoInOneWriteOnlyOnce) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray base = QFile::encodeName(root.path());
    const auto folder = [&](const char* name) { return base + '/' + name; };
    const auto path = [&](const char* name) { return folder(name).toStdString(); };
    Watch();
    RunRecord::SetRecordWriteFunctionForTesting(&SeenWrite);
    EXPECT_EQ(RunRecord::NoteFolders({folder("a"), folder("b c"), folder("d"), folder("a")}), 0);
    EXPECT_EQ(RunRecord::NoteFolder(folder("b c")), 0);
    EXPECT_EQ(RunRecord::NoteFolders({folder("d"), folder("e")}), 0);
    {
        const std::lock_guard lock(g_mutex);
        ASSERT_EQ(g_writes.size(), 2u);
        EXPECT_EQ(g_writes[0].count('\n'), 3);
        EXPECT_EQ(FoldersOf(g_writes[0]), (Folders{path("a"), path("b c"), path("d")}));
        EXPECT_EQ(FoldersOf(g_writes[1]), Folders{path("e")});
    }
    const QByteArray whole = RecordBytes();
    EXPECT_TRUE(Includes(FoldersOf(whole), {path("a"), path("b c"), path("d"), path("e")}));

    RunRecord::SetRecordWriteFunctionForTesting(&FullHalfway);
    EXPECT_EQ(RunRecord::NoteFolders({folder("f"), folder("g"), folder("a")}), RunRecord::kNoRecord);
    EXPECT_EQ(RecordBytes(), whole);
    RunRecord::SetRecordWriteFunctionForTesting(&SeenWrite);
    EXPECT_EQ(RunRecord::NoteFolder(folder("g")), 0);
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);
    const QByteArray after = RecordBytes();
    EXPECT_TRUE(after.startsWith(whole));
    EXPECT_EQ(FoldersOf(after.mid(whole.size())), Folders{path("g")});
}

// A record never grows past what a finisher reads (RunRecord::
// kMostRecordBytes): the notes that would take it further are refused, as
// on a full disk, with nothing written, and the reason says so.  Notes that
// fit still go in.
TEST(RecordNotes, ARecordNeverGrowsPastWhatAFinisherReads) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray base = QFile::encodeName(root.path()) + '/' + QByteArray(3000, 'f');
    EXPECT_EQ(RunRecord::NoteFolder(base + "/first"), 0);
    const QByteArray before = RecordBytes();
    QList<QByteArray> many;
    for (int64_t bytes = 0; bytes <= RunRecord::kMostRecordBytes; bytes += base.size())
        many << base + '/' + QByteArray::number(many.size());
    EXPECT_EQ(RunRecord::NoteFolders(many), RunRecord::kNoRecord);
    EXPECT_EQ(RunRecord::NoRecordReason(), EFBIG);
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(RunRecord::NoteFolder(base + "/second"), 0);
    EXPECT_LE(QFileInfo(QFile::decodeName(RecordPath())).size(), RunRecord::kMostRecordBytes);
}
