// Delete (for good and to the trash), rename/move with its dialogue,
// file-name cleaning, read-only clearing and the atomic rewrite.

#include "FilesTestSupport.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "foundation/FileSteps.h"
#include "foundation/ResourceStrings.h"
#include "options/ProgramOptions.h"
#include "foundation/HiddenNames.h"
#include "foundation/RunRecord.h"
#include "foundation/StepHooks.h"
#include "foundation/StepReports.h"
#include "foundation/Trash.h"
#include "support/ScopedOptions.h"
#include "support/PathWriters.h"
#include "support/ScriptedUi.h"
#include "support/TestTrash.h"

#include <QLocale>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace filetest;

namespace {

const QString kBlankLine = QStringLiteral("\r\n\r\n");

// The file at a path as a results row names it: the path's bytes and the
// identity of the file there now (unknown when none is).
RowFile RowOf(const QByteArray& native) { return RowFile{native, IdentityOf(native)}; }
RowFile RowOf(const QString& path) { return RowOf(NativePath(path)); }

// The trash as a desktop session would use it, inside a temporary home.
class TrashHome {
public:
    TrashHome() : m_oldHome(qgetenv("HOME")) {
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(false);
    }
    ~TrashHome() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", m_oldHome);
    }
    QString trashFiles() const { return home.file("data") + "/Trash/files"; }
    TempHome home;

private:
    QByteArray m_oldHome;
};

// Rename hook for failures a single machine cannot produce on demand: the
// move itself fails; the program's own hidden names beside the file (where a
// step sets a file aside) are reached as usual, and so, for EXDEV, is a
// rename within one folder (one file system: the copy of a move across file
// systems taking its name).
int g_forcedErrno = 0;
int g_hookCalls = 0;
int ForcedRename(const char* from, const char* to, unsigned flags) {
    const char* slash = std::strrchr(to, '/');
    const char* fromSlash = std::strrchr(from, '/');
    const bool oneFolder = slash && fromSlash && QByteArray(from, fromSlash - from) == QByteArray(to, slash - to);
    if (HiddenNames::Parse(slash ? slash + 1 : to) || (g_forcedErrno == EXDEV && oneFolder))
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
    ++g_hookCalls;
    return g_forcedErrno;
}
struct ForceRenameError {
    explicit ForceRenameError(int err) {
        g_forcedErrno = err;
        g_hookCalls = 0;
        SetRenameFunctionForTesting(&ForcedRename);
    }
    ~ForceRenameError() { SetRenameFunctionForTesting(nullptr); }
};

class FileOperations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScriptedUi ui;
};

}  // namespace

// ---- delete ------------------------------------------------------------------------

TEST_F(FileOperations, DeleteForGood) {
    WriteBytes(path("plain.mp3"), "x");
    WriteBytes(path("locked.mp3"), "x");
    SetMode(path("locked.mp3"), 0444);
    WriteBytes(path("target.mp3"), "x");
    ASSERT_EQ(::symlink("target.mp3", NativePath(path("link.mp3")).constData()), 0);

    EXPECT_EQ(DeleteFile(RowOf(path("plain.mp3")), false).outcome, DeleteOutcome::Deleted);
    EXPECT_FALSE(Exists(path("plain.mp3")));

    EXPECT_EQ(DeleteFile(RowOf(path("never-there.mp3")), false).outcome, DeleteOutcome::Missing);

    EXPECT_EQ(DeleteFile(RowOf(path("locked.mp3")), false).outcome, DeleteOutcome::Failed)
        << "a read-only file is not deleted for good";
    EXPECT_TRUE(Exists(path("locked.mp3")));

    EXPECT_EQ(DeleteFile(RowOf(path("link.mp3")), false).outcome, DeleteOutcome::Deleted);
    EXPECT_FALSE(Exists(path("link.mp3")));
    EXPECT_TRUE(Exists(path("target.mp3"))) << "only the link goes";

    EXPECT_EQ(DeleteFile(RowOf(path("target.mp3")), false).outcome, DeleteOutcome::Deleted);
    EXPECT_FALSE(Exists(path("target.mp3")));
    EXPECT_TRUE(ui.shown.empty());
}

// A file whose identity is unknown names no file (a row's whose path holds
// a NUL, which the system would cut there to name another file, or whose
// file was not there when the row was made): neither step acts on what
// stands at its path, and a move says the source is no longer there.
TEST_F(FileOperations, AFileWithoutAKnownIdentityIsNeverActedOn) {
    WriteBytes(path("song.mp3"), "the song");
    const QByteArray song = NativePath(path("song.mp3"));
    const QByteArray cut = song + QByteArray(1, '\0') + ".bak";
    struct Case {
        const char* what;
        RowFile file;
    };
    const std::vector<Case> cases = {{"a path holding a NUL", RowFile(cut, IdentityOf(song))},
                                     {"an identity unknown", RowFile(song, FileIdentity{})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        EXPECT_EQ(DeleteFile(c.file, false).outcome, DeleteOutcome::Missing);
        EXPECT_EQ(MoveFile(c.file, NativePath(path("moved.mp3"))), MoveOutcome::Failed);
        EXPECT_EQ(ReadBytes(path("song.mp3")), "the song");
        EXPECT_FALSE(Exists(path("moved.mp3")));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_TRUE(ui.shown[0].prompt.endsWith(GetResourceString(TextId::Common::SourceFileMissing)))
            << ui.shown[0].prompt.toStdString();
    }
}

// The file goes to the trash under its own name (as much of it as an entry
// takes), and the trash's entry names the path it was taken from, whatever
// hidden name the delete moved it through on its way (beside it, or a hiding
// folder for a long name).
TEST_F(FileOperations, DeleteToTrashKeepsTheFileRecoverable) {
    TrashHome trash;
    const QString longName = QString(246, QLatin1Char('s')) + ".mp3";
    const QString longEntry = longName.left(245);
    for (const auto& [name, entry] :
         {std::pair{QStringLiteral("song.mp3"), QStringLiteral("song.mp3")}, std::pair{longName, longEntry}}) {
        SCOPED_TRACE(name.size());
        const QString file = trash.home.file("music/" + name);
        WriteBytes(file, "song bytes");
        SetMode(file, 0444);  // read-only files may go to the trash

        EXPECT_EQ(DeleteFile(RowOf(file), true).outcome, DeleteOutcome::Deleted);
        EXPECT_FALSE(Exists(file));
        EXPECT_EQ(ReadBytes(trash.trashFiles() + "/" + entry), "song bytes");
        const QByteArray info = ReadBytes(trash.home.file("data") + "/Trash/info/" + entry + ".trashinfo");
        EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(file).toPercentEncoding("/") + "\n"))
            << info.constData();
        EXPECT_EQ(Names(trash.home.file("music")), QStringList());
    }
}

TEST_F(FileOperations, FailedMoveToTrashNeverDeletesForGood) {
    TrashHome trash;
    // The trash cannot be made: its parent is a file.
    WriteBytes(trash.home.file("blocker"), "");
    qputenv("XDG_DATA_HOME", trash.home.file("blocker/data").toUtf8());
    const QString file = trash.home.file("music/song.mp3");
    WriteBytes(file, "song bytes");

    EXPECT_EQ(DeleteFile(RowOf(file), true).outcome, DeleteOutcome::Failed);
    EXPECT_EQ(ReadBytes(file), "song bytes");
}

// A move to the trash takes away only an info file it placed itself: where
// its own could not be written (the state folder's disk full where the file
// system makes no file of no name), an older entry of the same name keeps
// its info file.  And where an entry's name is taken in files/ only, its
// info file, given up again, is written anew for the next name: a file of
// no name takes one name only.
TEST_F(FileOperations, AMoveToTheTrashTakesAwayNoInfoFileButItsOwn) {
    const auto restore = qScopeGuard([] {
        RunRecord::SetRecordWriteFunctionForTesting(nullptr);
        SetUnnamedFileFunctionForTesting(nullptr);
    });
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
    for (const bool unnamedFiles : {false, true}) {
        SCOPED_TRACE(unnamedFiles ? "files of no name" : "no files of no name");
        SetUnnamedFileFunctionForTesting(
            unnamedFiles ? nullptr : +[](const char*, int, unsigned) { return errno = EOPNOTSUPP, -1; });
        TrashHome trash;
        const QString info = trash.home.file("data") + "/Trash/info";
        ASSERT_TRUE(QDir().mkpath(info));
        ASSERT_TRUE(QDir().mkpath(trash.trashFiles()));
        // An older song of that name in the trash; with files of no name,
        // an entry whose info file is gone.
        WriteBytes(trash.trashFiles() + "/song.mp3", "an older song");
        if (!unnamedFiles) WriteBytes(info + "/song.mp3.trashinfo", "[Trash Info]\nPath=/older/song.mp3\n");
        const QString file = trash.home.file("music/song.mp3");
        WriteBytes(file, "song bytes");

        const int err = MoveToTrash(NativePath(file), NativePath(file));
        EXPECT_EQ(ReadBytes(trash.trashFiles() + "/song.mp3"), "an older song");
        if (!unnamedFiles) {
            EXPECT_NE(err, 0);
            EXPECT_EQ(ReadBytes(file), "song bytes");
            EXPECT_EQ(ReadBytes(info + "/song.mp3.trashinfo"), "[Trash Info]\nPath=/older/song.mp3\n");
            EXPECT_EQ(Names(info), QStringList{"song.mp3.trashinfo"});
            continue;
        }
        EXPECT_EQ(err, 0);
        EXPECT_FALSE(Exists(file));
        const QStringList entries = Names(trash.trashFiles());
        ASSERT_EQ(entries.size(), 2);
        const QString entry = entries[0] == "song.mp3" ? entries[1] : entries[0];
        EXPECT_EQ(ReadBytes(trash.trashFiles() + "/" + entry), "song bytes");
        EXPECT_EQ(Names(info), QStringList{entry + ".trashinfo"});
        EXPECT_TRUE(ReadBytes(info + "/" + entry + ".trashinfo").startsWith("[Trash Info]\nPath="));
    }
}

TEST_F(FileOperations, DeleteGoesWhereTheCallerSaysWhateverTheProgramWideOption) {
    TrashHome trash;
    ScopedOptions global;
    const QString music = trash.home.file("music");
    for (const bool toTrash : {false, true}) {
        SCOPED_TRACE(toTrash ? "to the trash" : "for good");
        Options().Preferences.blnUseRecycleBin = !toTrash;
        const QString name = toTrash ? QStringLiteral("recycled.mp3") : QStringLiteral("deleted.mp3");
        WriteBytes(music + "/" + name, "song bytes");
        EXPECT_EQ(DeleteFile(RowOf(music + "/" + name), toTrash).outcome, DeleteOutcome::Deleted);
        EXPECT_FALSE(Exists(music + "/" + name));
        EXPECT_EQ(Exists(trash.trashFiles() + "/" + name), toTrash);
    }
}

TEST_F(FileOperations, NamesThatAreNotUtf8ReachTheRealFile) {
    // Names as an old disk holds them: Latin-1 bytes, kept in the path text.
    TrashHome trash;
    const QString music = trash.home.file("music");
    const QByteArray folderBytes = NativePath(music);
    ASSERT_EQ(::mkdir(folderBytes.constData(), 0755), 0);
    auto make = [&](const QByteArray& name) {
        const QByteArray path = folderBytes + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "song bytes", 10), 10);
        ::close(fd);
        return PathFromNative(name);
    };
    auto readNative = [](const QByteArray& path) {
        char buffer[256];
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) return QByteArray("<missing>");
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        return QByteArray(buffer, n > 0 ? int(n) : 0);
    };
    auto present = [&](const QByteArray& name) {
        struct stat st {};
        return ::lstat((folderBytes + '/' + name).constData(), &st) == 0;
    };

    const QString gone = make("caf\xE9.mp3");
    EXPECT_TRUE(FileExists(JoinPath(music, gone)));
    EXPECT_EQ(DeleteFile(RowOf(folderBytes + "/caf\xE9.mp3"), false).outcome, DeleteOutcome::Deleted);
    EXPECT_FALSE(present("caf\xE9.mp3"));
    {
        make("Don\x92t.mp3");
        EXPECT_EQ(DeleteFile(RowOf(folderBytes + "/Don\x92t.mp3"), true).outcome, DeleteOutcome::Deleted);
        EXPECT_FALSE(present("Don\x92t.mp3"));
        const QByteArray trashFiles = NativePath(trash.trashFiles());
        EXPECT_EQ(readNative(trashFiles + "/Don\x92t.mp3"), "song bytes");
        const QByteArray info = readNative(NativePath(trash.home.file("data")) + "/Trash/info/Don\x92t.mp3.trashinfo");
        EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + folderBytes.toPercentEncoding("/") + "/Don%92t.mp3\n"))
            << info.constData();
    }
    make("\xC0 moi.mp3");
    EXPECT_EQ(
        MoveFile(RowOf(folderBytes + "/\xC0 moi.mp3"), NativePath(JoinPath(music, QStringLiteral("renamed.mp3")))),
        MoveOutcome::Moved);
    EXPECT_FALSE(present("\xC0 moi.mp3"));
    EXPECT_EQ(ReadBytes(JoinPath(music, QStringLiteral("renamed.mp3"))), "song bytes");
    EXPECT_TRUE(ui.shown.empty());
}

// ---- move --------------------------------------------------------------------------

TEST_F(FileOperations, MoveRefusalsAndTheirMessages) {
    QDir(dir.path()).mkdir("other");
    WriteBytes(path("a.mp3"), "a");
    struct Case {
        const char* what;
        QString from, to, text, title;
    };
    const std::vector<Case> cases = {
        {"missing source, same folder", path("gone.mp3"), path("new.mp3"),
         "gone.mp3" + kBlankLine + "Source file no longer exists.", "Error Renaming File"},
        {"missing source, other folder", path("gone.mp3"), path("other/new.mp3"),
         "gone.mp3" + kBlankLine + "Source file no longer exists.", "Error Moving File"},
        {"missing destination folder", path("a.mp3"), path("nowhere/new.mp3"),
         "new.mp3" + kBlankLine + "Folder for destination file doesn't exist.", "Error Moving File"},
        {"destination is a folder", path("a.mp3"), path("other"),
         "a.mp3" + kBlankLine + "File operation was unsuccessful.", "Error Renaming File"},
    };
    for (const Case& c : cases) {
        ui.shown.clear();
        EXPECT_EQ(MoveFile(RowOf(c.from), NativePath(c.to)), MoveOutcome::Failed) << c.what;
        ASSERT_EQ(ui.shown.size(), 1u) << c.what;
        EXPECT_EQ(ui.shown[0].prompt, c.text) << c.what;
        EXPECT_EQ(ui.shown[0].title, c.title) << c.what;
        EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation) << c.what;
        EXPECT_EQ(ReadBytes(path("a.mp3")), "a") << c.what;
    }
    ui.shown.clear();
    EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(path("a.mp3"))), MoveOutcome::Failed);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FileOperations, MoveRenamesAndMovesWithoutAsking) {
    QDir(dir.path()).mkdir("other");
    WriteBytes(path("a.mp3"), "a");
    EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(path("b.mp3"))), MoveOutcome::Moved);
    EXPECT_EQ(MoveFile(RowOf(path("b.mp3")), NativePath(path("other/c.mp3"))), MoveOutcome::Moved);
    EXPECT_EQ(ReadBytes(path("other/c.mp3")), "a");
    EXPECT_EQ(Names(dir.path()), QStringList{"other"});
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FileOperations, OverwriteQuestionNamesBothSizes) {
    struct Case {
        qint64 sourceSize, destinationSize;
        QString sizes;  // what the question shows
    };
    const std::vector<Case> cases = {
        {3000, 1600, "(2KB) already exists. Overwrite with new file (3KB)?"},
        {100, 511, "(0KB) already exists. Overwrite with new file (0KB)?"},
        {5 * 1024 * 1024, 2000, "(2KB) already exists. Overwrite with new file (5,120KB)?"},
    };
    for (const Case& c : cases) {
        WriteBytes(path("src.mp3"), QByteArray(int(std::min<qint64>(c.sourceSize, 4096)), 's'));
        ::truncate(QFile::encodeName(path("src.mp3")).constData(), c.sourceSize);
        WriteBytes(path("dst.mp3"), QByteArray(int(c.destinationSize), 'd'));
        ui.shown.clear();
        ui.answers = {Mb::No};
        EXPECT_EQ(MoveFile(RowOf(path("src.mp3")), NativePath(path("dst.mp3"))), MoveOutcome::Declined);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, "'" + path("dst.mp3") + "' " + c.sizes);
        EXPECT_EQ(ui.shown[0].title, "File Already Exists");
        EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Exclamation);
        EXPECT_EQ(QFileInfo(path("dst.mp3")).size(), c.destinationSize) << "No keeps the destination";
        EXPECT_EQ(QFileInfo(path("src.mp3")).size(), c.sourceSize);
    }
}

TEST_F(FileOperations, YesReplacesTheDestinationEvenWhenReadOnly) {
    WriteBytes(path("src.mp3"), "new");
    WriteBytes(path("dst.mp3"), "old");
    SetMode(path("dst.mp3"), 0444);
    ui.answers = {Mb::Yes};
    EXPECT_EQ(MoveFile(RowOf(path("src.mp3")), NativePath(path("dst.mp3"))), MoveOutcome::Moved);
    EXPECT_EQ(ReadBytes(path("dst.mp3")), "new");
    EXPECT_EQ(Names(dir.path()), QStringList{"dst.mp3"});
}

TEST_F(FileOperations, YesOntoAnotherNameOfTheSameFileKeepsTheFile) {
    WriteBytes(path("a.mp3"), "only copy");
    ASSERT_EQ(::link(QFile::encodeName(path("a.mp3")).constData(), QFile::encodeName(path("b.mp3")).constData()), 0);
    ui.answers = {Mb::Yes};
    EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(path("b.mp3"))), MoveOutcome::Moved);
    EXPECT_EQ(Names(dir.path()), QStringList{"b.mp3"});
    EXPECT_EQ(ReadBytes(path("b.mp3")), "only copy");
}

TEST_F(FileOperations, OneFileSpelledTwoWaysIsNeverDeleted) {
    // The destination path reaches the source's own directory entry (through
    // "./" or a linked folder), or is a link to the source: whatever the
    // answer, the file must survive.
    QDir(dir.path()).mkdir("real");
    ASSERT_EQ(::symlink("real", QFile::encodeName(path("alias")).constData()), 0);
    struct Case {
        const char* what;
        QString destination;
    };
    const std::vector<Case> sameEntry = {
        {"dot folder", path("real/./a.mp3")},
        {"doubled slash", path("real//a.mp3")},
        {"linked folder", path("alias/a.mp3")},
    };
    for (const Case& c : sameEntry) {
        WriteBytes(path("real/a.mp3"), "only copy");
        ui.shown.clear();
        ui.answers = {Mb::Yes};
        EXPECT_EQ(MoveFile(RowOf(path("real/a.mp3")), NativePath(c.destination)), MoveOutcome::Failed) << c.what;
        EXPECT_EQ(ReadBytes(path("real/a.mp3")), "only copy") << c.what;
        EXPECT_EQ(Names(path("real")), QStringList{"a.mp3"}) << c.what;
    }

    // A link at the destination that points to the source: Yes replaces the
    // link by the file.
    ASSERT_EQ(::symlink("real/a.mp3", QFile::encodeName(path("link.mp3")).constData()), 0);
    ui.shown.clear();
    ui.answers = {Mb::Yes};
    EXPECT_EQ(MoveFile(RowOf(path("real/a.mp3")), NativePath(path("link.mp3"))), MoveOutcome::Moved);
    EXPECT_FALSE(QFileInfo(path("link.mp3")).isSymLink());
    EXPECT_EQ(ReadBytes(path("link.mp3")), "only copy");
    EXPECT_TRUE(Names(path("real")).isEmpty());
}

TEST_F(FileOperations, CaseOnlyRenameAsksNothingAndLeavesNoIntermediate) {
    WriteBytes(path("Song.mp3"), "tune");
    EXPECT_EQ(MoveFile(RowOf(path("Song.mp3")), NativePath(path("song.mp3"))), MoveOutcome::Moved);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Names(dir.path()), QStringList{"song.mp3"});
    EXPECT_EQ(ReadBytes(path("song.mp3")), "tune");

    // A different file whose name differs only in case is another file here.
    WriteBytes(path("SONG.mp3"), "other");
    ui.answers = {Mb::No};
    EXPECT_EQ(MoveFile(RowOf(path("SONG.mp3")), NativePath(path("song.mp3"))), MoveOutcome::Declined);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "File Already Exists");
    EXPECT_EQ(ReadBytes(path("song.mp3")), "tune");
}

TEST_F(FileOperations, MoveAcrossFileSystemsCopiesSyncsThenRemovesTheSource) {
    struct stat here {
    }, shm{};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0 ||
        shm.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system at /dev/shm";
    QTemporaryDir other(QStringLiteral("/dev/shm/sv-move-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    WriteBytes(path("a.mp3"), QByteArray(200000, 'a'));
    SetMode(path("a.mp3"), 0640);
    const struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path("a.mp3")).constData(), times, 0);

    EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(other.filePath("a.mp3"))), MoveOutcome::Moved);
    EXPECT_FALSE(Exists(path("a.mp3")));
    EXPECT_EQ(ReadBytes(other.filePath("a.mp3")), QByteArray(200000, 'a'));
    EXPECT_EQ(ModeOf(other.filePath("a.mp3")), 0640u);
    EXPECT_EQ(QFileInfo(other.filePath("a.mp3")).lastModified().toSecsSinceEpoch(), 1100000000);
    EXPECT_EQ(Names(other.path()), QStringList{"a.mp3"});
}

TEST_F(FileOperations, CrossDevicePathReplacesOnlyAfterYes) {
    ForceRenameError exdev(EXDEV);
    QDir(dir.path()).mkdir("other");
    WriteBytes(path("a.mp3"), "moved");
    EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(path("other/a.mp3"))), MoveOutcome::Moved);
    EXPECT_GE(g_hookCalls, 1);
    EXPECT_EQ(ReadBytes(path("other/a.mp3")), "moved");
    EXPECT_EQ(Names(dir.path()), QStringList{"other"});

    WriteBytes(path("b.mp3"), "second");
    ui.answers = {Mb::No};
    EXPECT_EQ(MoveFile(RowOf(path("b.mp3")), NativePath(path("other/a.mp3"))), MoveOutcome::Declined);
    EXPECT_EQ(ReadBytes(path("other/a.mp3")), "moved");
    ui.answers = {Mb::Yes};
    EXPECT_EQ(MoveFile(RowOf(path("b.mp3")), NativePath(path("other/a.mp3"))), MoveOutcome::Moved);
    EXPECT_EQ(ReadBytes(path("other/a.mp3")), "second");
    EXPECT_EQ(Names(path("other")), QStringList{"a.mp3"});
    EXPECT_EQ(Names(dir.path()), QStringList{"other"});
}

namespace {
// The state folder's disk full: no line of the run's record can be written.
int NoSpaceForRecord(int, const QByteArray&) { return ENOSPC; }
}  // namespace

// A move to another file system that could not set its source aside once
// the copy stood (the run's record cannot note the source's folder) would
// leave two copies: it finds that out first, copies nothing, and says the
// state folder is the cause.
TEST_F(FileOperations, ACrossDeviceMoveWithoutTheRunsRecordCopiesNothing) {
    ForceRenameError exdev(EXDEV);
    QDir(dir.path()).mkdir("from");
    QDir(dir.path()).mkdir("to");
    WriteBytes(path("from/a.mp3"), "the song");
    RunRecord::SetRecordWriteFunctionForTesting(&NoSpaceForRecord);
    const MoveOutcome outcome = MoveFile(RowOf(path("from/a.mp3")), NativePath(path("to/a.mp3")));
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);
    EXPECT_EQ(outcome, MoveOutcome::Failed);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Common::NoRunRecord));
    EXPECT_EQ(ui.shown[0].prompt, path("from/a.mp3") + kBlankLine + NoRecordText());
    EXPECT_EQ(ReadBytes(path("from/a.mp3")), "the song");
    EXPECT_EQ(Names(path("from")), QStringList{"a.mp3"});
    EXPECT_EQ(Names(path("to")), QStringList());
}

TEST_F(FileOperations, FailedRenameLeavesTheSourceAndReports) {
    WriteBytes(path("a.mp3"), "a");
    {
        ForceRenameError taken(EEXIST);  // someone took the name meanwhile
        EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(path("b.mp3"))), MoveOutcome::Failed);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, "a.mp3" + kBlankLine + "File operation was unsuccessful.");
    }
    ui.shown.clear();
    {
        ForceRenameError denied(EACCES);
        EXPECT_EQ(MoveFile(RowOf(path("a.mp3")), NativePath(path("b.mp3"))), MoveOutcome::Failed);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, "a.mp3" + kBlankLine + "Path/File access error.");
        EXPECT_EQ(ui.shown[0].title, "Error Renaming File");
    }
    {
        ForceRenameError io(EIO);
        try {
            MoveFile(RowOf(path("a.mp3")), NativePath(path("b.mp3")));
            ADD_FAILURE() << "a device error goes up the error trail";
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), ErrNo::DeviceIO);
            EXPECT_TRUE(e.description().endsWith("|MoveFile;" + path("a.mp3") + ";" + path("b.mp3")));
        }
    }
    EXPECT_EQ(ReadBytes(path("a.mp3")), "a");
}

// ---- names and attributes ------------------------------------------------------------

TEST(FileNames, EnsureFileNameCompatibleRemovesForbiddenCharactersAndExtra) {
    struct Case {
        QString in, extra, out;
    };
    const std::vector<Case> cases = {
        {"  Rock/Pop: Live?  ", "", "RockPop Live"},
        {"a\\b/c:d*e?f\"g<h>i|j", "", "abcdefghij"},
        {"abXaYbab", "ab", "XaYb"},
        {QString("x") + QChar(0) + QStringLiteral(" "), "", "x"},
        {"Track [01]", "", "Track [01]"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QString name = c.in;
        EXPECT_EQ(EnsureFileNameCompatible(name, c.extra), c.out) << qPrintable(c.in);
        EXPECT_EQ(name, c.out) << "the caller's text is cleaned too";
    }
}

TEST(FileNames, TextBoxFormMovesTheCaretBackOnceWhenSomethingWasRemoved) {
    struct Case {
        QString text;
        int caret;
        bool changed;
        QString result;
        int caretAfter;
    };
    const std::vector<Case> cases = {
        {"ab?", 3, true, "ab", 2},
        {"a??b", 3, true, "ab", 2},  // back by one however many went
        {"?", 0, true, "", 0},
        {"fine", 2, false, "fine", 2},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        int caret = c.caret;
        EXPECT_EQ(EnsureFileNameCompatibleTextBox(text, caret, QString()), c.changed) << qPrintable(c.text);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(caret, c.caretAfter);
    }
}

// The one rule by which a row's folder and file name make its path.
TEST(FileNames, JoinPathPutsOneSlashBetweenFolderAndName) {
    const struct {
        QString folder, name, path;
    } cases[] = {
        {"/music/a", "x.mp3", "/music/a/x.mp3"},
        {"/music/a/", "x.mp3", "/music/a/x.mp3"},
        {"/", "x.mp3", "/x.mp3"},
        {"", "x.mp3", "x.mp3"},
        {"/music/a", "", "/music/a"},
        {"rel", "x.mp3", "rel/x.mp3"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.path) << c.folder.toStdString();
}

TEST(FileAttributes, IsWriteableClearsReadOnlyOnlyWhenForced) {
    QTemporaryDir dir;
    const QString file = dir.filePath("f.mp3");
    WriteBytes(file, "x");
    SetMode(file, 0640);
    EXPECT_TRUE(IsWriteable(file, false));
    EXPECT_EQ(ModeOf(file), 0640u) << "nothing changes on a writable file";

    SetMode(file, 0444);
    EXPECT_FALSE(IsWriteable(file, false));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_TRUE(IsWriteable(file, true));
    EXPECT_EQ(ModeOf(file), 0644u) << "owner write added, other bits kept";

    try {
        IsWriteable(dir.filePath("missing.mp3"), true);
        ADD_FAILURE() << "a missing file raises";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::FileNotFound);
        EXPECT_TRUE(e.description().endsWith("|IsWriteable;" + dir.filePath("missing.mp3") + ";True"));
    }
}

// ---- atomic rewrite ---------------------------------------------------------------------

TEST(AtomicWrite, ReplacesContentKeepsModeAndFollowsLinks) {
    QTemporaryDir dir;
    const QString file = dir.filePath("list.scn");
    WriteBytes(file, "old old old");
    SetMode(file, 0640);
    ASSERT_EQ(::symlink("list.scn", QFile::encodeName(dir.filePath("link.scn")).constData()), 0);

    WriteFileAtomically(dir.filePath("link.scn"), "new");
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_TRUE(QFileInfo(dir.filePath("link.scn")).isSymLink()) << "the link stays a link";
    EXPECT_EQ(Names(dir.path()), (QStringList{"link.scn", "list.scn"}));

    WriteFileAtomically(dir.filePath("fresh.scn"), "made");
    EXPECT_EQ(ReadBytes(dir.filePath("fresh.scn")), "made");
}

TEST(AtomicWrite, FailureLeavesTheOldFileAndNoTemporaryFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("taken");
    WriteBytes(dir.filePath("taken/inside"), "keep");
    try {
        WriteFileAtomically(dir.filePath("taken"), "data");
        ADD_FAILURE() << "replacing a folder must fail";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::PathFileAccess);
    }
    EXPECT_EQ(ReadBytes(dir.filePath("taken/inside")), "keep");
    EXPECT_EQ(Names(dir.path()), QStringList{"taken"});

    EXPECT_THROW(WriteFileAtomically(dir.filePath("no/such/folder/file"), "data"), SvError);
}

namespace {
int RenameTakingNoFlags(const char* from, const char* to, unsigned flags) {
    if (flags != 0) return EINVAL;
    return ::rename(from, to) == 0 ? 0 : errno;
}
}  // namespace

// A save with the recycle bin in use whose old file the trash cannot take
// (the new file already stands in its place by then) is undone: the old
// file stands at its name again, as it was, the new one goes, and the save
// says the old file could not go to the trash.  The same where renames take
// no flags, where the new file took the name by a second name.
TEST(AtomicWrite, ASaveWhoseOldFileTheTrashCannotTakeIsUndone) {
    for (const bool flags : {true, false}) {
        SCOPED_TRACE(flags ? "renames take flags" : "renames take no flags");
        QTemporaryDir dir;
        const QString file = dir.filePath("list.scn");
        WriteBytes(file, "the old list");
        SetMode(file, 0640);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
        const TestTrash trash(dir.filePath("home"), TestTrash::Kind::Blocked);
        if (!flags) SetRenameFunctionForTesting(&RenameTakingNoFlags);
        AtomicFileWriter writer(file);
        writer.write(QByteArrayLiteral("the new list"));
        EXPECT_FALSE(writer.commitOver(IdentityOf(QFile::encodeName(file)), true));
        SetRenameFunctionForTesting(nullptr);
        EXPECT_EQ(ReadBytes(file), "the old list");
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_TRUE(IsCheckedFile(after, IdentityOf(before))) << "another file, or the old one changed";
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(dir.path()), (QStringList{"home", "list.scn"}));
    }
}

namespace {
// Renames take no flags, and from its second try on a rename of what stands
// at `g_stuckPath` fails: the new file, which took that name, cannot give
// it up.
QByteArray g_stuckPath;
int g_renamesFromStuck = 0;
int RenameStuckAfterOne(const char* from, const char* to, unsigned flags) {
    if (flags != 0) return EINVAL;
    if (g_stuckPath == from && ++g_renamesFromStuck > 1) return EIO;
    return ::rename(from, to) == 0 ? 0 : errno;
}
}  // namespace

// Where renames take no flags and the trash cannot take the old file, the
// new file gives the name up again; where even that fails, it stays saved
// at the name, the save says so, and the old file stands beside it under a
// free name, whole: nothing is lost and nothing is told as unsaved.
TEST(AtomicWrite, ASaveWhoseNewFileCannotGiveTheNameUpStaysAndKeepsTheOldFileBeside) {
    QTemporaryDir dir;
    const QString file = dir.filePath("list.scn");
    WriteBytes(file, "the old list");
    const TestTrash trash(dir.filePath("home"), TestTrash::Kind::Blocked);
    g_stuckPath = QFile::encodeName(file);
    g_renamesFromStuck = 0;
    SetRenameFunctionForTesting(&RenameStuckAfterOne);
    AtomicFileWriter writer(file);
    writer.write(QByteArrayLiteral("the new list"));
    const bool saved = writer.commitOver(IdentityOf(QFile::encodeName(file)), true);
    SetRenameFunctionForTesting(nullptr);
    EXPECT_GT(g_renamesFromStuck, 1) << "the new file never tried to give the name up";
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadBytes(file), "the new list");
    EXPECT_EQ(ReadBytes(dir.filePath("list (2).scn")), "the old list");
    EXPECT_EQ(Names(dir.path()), (QStringList{"home", "list (2).scn", "list.scn"}));
}

// Where the run's record cannot list the folder (the state folder's disk
// full), the new file has no name while it is written, so nothing stands
// for it in the folder: at a free name it is saved, and so is a rewrite
// that replaces whatever stands there (the settings' own file); a save that
// may replace only the file the user agreed to replace, which goes under a
// hidden name of the run's meanwhile, is refused with the error of a step
// the record could not note, the old file as it was.  Where the file
// system makes no file of no name, even a save at a free name is refused
// so, before anything is written.
TEST(AtomicWrite, ASaveTheRecordCannotListIsWrittenWithNoNameOrRefused) {
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
    const auto restore = qScopeGuard([] {
        RunRecord::SetRecordWriteFunctionForTesting(nullptr);
        SetUnnamedFileFunctionForTesting(nullptr);
    });
    const auto refusedAsUnnoted = [](const std::function<void()>& save) {
        try {
            save();
        } catch (const SvError& e) {
            return IsNoRecordError(e);
        }
        return false;
    };
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.scn");
    {
        AtomicFileWriter writer(fresh);
        writer.write(QByteArrayLiteral("a new list"));
        EXPECT_EQ(Names(dir.path()), QStringList()) << "a name no start could find";
        writer.commitOver(FileIdentity{});
    }
    EXPECT_EQ(ReadBytes(fresh), "a new list");

    WriteFileAtomically(fresh, "a list written over");
    EXPECT_EQ(ReadBytes(fresh), "a list written over");
    EXPECT_EQ(Names(dir.path()), QStringList{"fresh.scn"});

    EXPECT_TRUE(refusedAsUnnoted([&] {
        AtomicFileWriter writer(fresh);
        writer.write(QByteArrayLiteral("the new list"));
        writer.commitOver(IdentityOf(QFile::encodeName(fresh)));
    }));
    EXPECT_EQ(ReadBytes(fresh), "a list written over");
    EXPECT_EQ(Names(dir.path()), QStringList{"fresh.scn"});

    SetUnnamedFileFunctionForTesting([](const char*, int, unsigned) { return errno = EOPNOTSUPP, -1; });
    EXPECT_TRUE(refusedAsUnnoted([&] { AtomicFileWriter writer(dir.filePath("other.scn")); }));
    EXPECT_EQ(Names(dir.path()), QStringList{"fresh.scn"});
}

// ---- hidden temporary names -------------------------------------------------------------

// A hidden name for a new file keeps at most 100 bytes of its target's name
// and never cuts a character in two, so it stays UTF-8 (and reaches a child
// program's arguments unchanged) and its marks always fit beside it.
TEST(TemporaryNames, KeepAtMostAHundredBytesOfTheNameCutBetweenCharacters) {
    const QByteArray x98(98, 'x'), x99(99, 'x'), x100(100, 'x');
    struct Case {
        const char* what;
        QByteArray name, kept;
    };
    const Case cases[] = {
        {"a short name whole", "song.mp3", "song.mp3"},
        {"a hundred bytes whole", x100, x100},
        {"one byte more cut", x100 + "y", x100},
        {"a two-byte letter across the cut", x99 + "\xc3\xa9", x99},
        {"a three-byte letter across the cut", x98 + "\xe2\x82\xac", x98},
        {"a four-byte letter across the cut", QByteArray(97, 'x') + "\xf0\x9d\x84\x9e", QByteArray(97, 'x')},
        {"a two-byte letter ending at the cut", x98 + "\xc3\xa9" + "y", x98 + "\xc3\xa9"},
        {"bytes that are not UTF-8 kept as they are", x99 + "\xe9\xe9", x99 + "\xe9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray path = HiddenNames::NewPlace(HiddenNames::Kind::New, "/music", c.name).path;
        ASSERT_TRUE(path.startsWith("/music/."));
        const std::optional<HiddenNames::Parsed> parsed = HiddenNames::Parse(path.mid(7).constData());
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->name, c.kept);
        EXPECT_LE(path.size() - 7, 255);
    }
}
