// A read-only song of another user's, in a folder the user running the
// program may write, with the "Write read-only files" preference on: only
// its owner (or root) may give it its write permission back, so every tag
// writer refuses it as File Information does, with the box of a read-only
// file, and leaves it byte for byte as it was, with its owner and its mode,
// whether the writer rewrites the song (a new ID3v2 tag, its removal, with
// a rename or without) or writes its ID3v1 tag in place.  A read-only song
// of the user's own is written by each of them.
//
// The writers run in a child: this test program started again with
// SV_ANOTHER_USERS_SONG_DIR naming the folder, running only
// AnotherUsersSongChild.Run, which gives up root for a user of its own
// before it writes.  The test makes songs another user owns, so it needs
// root (the test suite runs as root in CI): elsewhere it fails.

#include "ApplySupport.h"

#include "foundation/Genres.h"
#include "scanning/engine/CheckedTagWrite.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "support/ChildOfTest.h"
#include "support/FolderTree.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The user the child runs as, and the owner of the other user's songs:
// neither is root, and they differ.
constexpr uid_t kRunner = 65534;
constexpr uid_t kOtherUser = 1;

const char* const kFolderVariable = "SV_ANOTHER_USERS_SONG_DIR";

// Runs one writer over the song at `path`; true when it says it wrote.
using Writer = std::function<bool(const QString& folder, const QString& path)>;

bool ApplyRow(const QString& folder, const QString& newName, const ApplySettings& switches) {
    SimResultsModel table;
    AddRow(table, folder,
           {QStringLiteral("song.mp3"), newName, QStringLiteral("7"), QStringLiteral("Row Album"),
            QStringLiteral("Row Artist"), QStringLiteral("Row Title")});
    ApplySettings settings = switches;
    settings.writeReadOnly = true;
    RecordingHost host;
    const ApplyReport report = ApplyChanges(table, settings, host);
    return report.processed == 1 && report.failed == 0;
}

bool EditSong(const QString& path, const FileTagEdit& edit) {
    const QByteArray native = QFile::encodeName(path);
    return EditFileTags(gobjID3v2Tag, RowFile(native, IdentityOf(native)), path, edit, true);
}

struct WriterCase {
    const char* what;
    const char* action;  // the failed step the box names
    Writer write;
    const char* writtenName = "song.mp3";  // the song's name once written
};

const std::vector<WriterCase>& WriterCases() {
    static const std::vector<WriterCase> cases = {
        {"Apply: a new ID3v2 tag", "Cannot modify ID3v2 Tag. ",
         [](const QString& folder, const QString&) { return ApplyRow(folder, {}, Switches(false, false, true)); }},
        {"Apply: a rename and a new ID3v2 tag", "Cannot modify ID3v2 Tag. ",
         [](const QString& folder, const QString&) {
             return ApplyRow(folder, QStringLiteral("New Name.mp3"), Switches(true, false, true));
         },
         "New Name.mp3"},
        {"Apply: the ID3v1 tag alone, in place", "Cannot modify ID3v1 Tag. ",
         [](const QString& folder, const QString&) { return ApplyRow(folder, {}, Switches(false, true, false)); }},
        {"File Information: a new ID3v2 tag", "Cannot modify ID3v2 Tag. ",
         [](const QString&, const QString& path) {
             FileTagEdit edit;
             edit.v2 = TagAsk::Write;
             edit.id3v2 = SampleID3v2(QStringLiteral("Edited"));
             return EditSong(path, edit);
         }},
        {"File Information: the ID3v2 tag removed", "Cannot clear ID3v2 Tag. ",
         [](const QString&, const QString& path) {
             FileTagEdit edit;
             edit.v2 = TagAsk::Remove;
             return EditSong(path, edit);
         }},
        {"File Information: the ID3v1 tag alone, in place", "Cannot modify ID3v1 Tag. ",
         [](const QString&, const QString& path) {
             FileTagEdit edit;
             edit.v1 = TagAsk::Write;
             edit.id3v1 = SampleID3v1(QStringLiteral("Edited"));
             return EditSong(path, edit);
         }},
    };
    return cases;
}

// Each writer over a song of the other user's and over one of the runner's.
struct Case {
    const WriterCase* writer;
    bool runnersOwn;
    QString folder(const QString& root, size_t index) const { return root + QStringLiteral("/case %1").arg(index); }
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const WriterCase& writer : WriterCases())
        for (const bool runnersOwn : {false, true}) cases.push_back({&writer, runnersOwn});
    return cases;
}

struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

void Own(const QString& path, uid_t owner, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), owner, owner), 0) << path.toStdString();
    ASSERT_EQ(::chmod(native.constData(), mode), 0) << path.toStdString();
}

}  // namespace

// The child: gives up root for the runner's user, then runs every case's
// writer over its song and prints what it said and showed, one line of JSON
// a case.
TEST(AnotherUsersSongChild, Run) {
    const QString root = qEnvironmentVariable(kFolderVariable);
    if (root.isEmpty()) GTEST_SKIP() << "runs only as the child of AnotherUsersSong";
    ScanOptions options;
    InitialiseArrays();
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setresgid(kRunner, kRunner, kRunner), 0);
    ASSERT_EQ(::setresuid(kRunner, kRunner, kRunner), 0);
    ASSERT_EQ(::geteuid(), kRunner);
    const std::vector<Case> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        ScriptedUi ui;
        const QString folder = cases[i].folder(root, i);
        const bool written = cases[i].writer->write(folder, folder + QStringLiteral("/song.mp3"));
        QJsonArray boxes;
        for (const ShownBox& box : ui.shown)
            boxes.append(QJsonObject{{QStringLiteral("title"), box.title}, {QStringLiteral("prompt"), box.prompt}});
        const QJsonObject line{
            {QStringLiteral("case"), int(i)}, {QStringLiteral("written"), written}, {QStringLiteral("boxes"), boxes}};
        std::printf("case %s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
}

TEST(AnotherUsersSong, OnlyItsOwnerOrRootMakesAReadOnlySongWritableForEveryTagWriter) {
    ASSERT_EQ(::geteuid(), 0u) << "songs another user owns are made by root: run the test as root, as CI does";
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    MusicFolder music;
    // The runner passes through the test's folder to the cases' folders,
    // which it may write, and keeps its run's record in a state folder of
    // its own.
    ASSERT_NO_FATAL_FAILURE(Own(music.path(), 0, 0711));
    const QString state = music.file(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state + QStringLiteral("/Sonivard/Runs")));
    for (const QString& part : {QStringLiteral(""), QStringLiteral("/Sonivard"), QStringLiteral("/Sonivard/Runs")})
        ASSERT_NO_FATAL_FAILURE(Own(state + part, kRunner, 0700));
    const QString home = music.file(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_NO_FATAL_FAILURE(Own(home, kRunner, 0700));

    const ID3v1Tag v1 = SampleID3v1(QStringLiteral("Before"));
    const ID3v2Tag v2 = SampleID3v2(QStringLiteral("Before"));
    const std::vector<Case> cases = Cases();
    std::vector<QByteArray> before;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString folder = cases[i].folder(music.path(), i);
        const QString song = music.mp3(QFileInfo(folder).fileName() + QStringLiteral("/song.mp3"), &v1, &v2);
        ASSERT_NO_FATAL_FAILURE(Own(folder, kRunner, 0755));
        ASSERT_NO_FATAL_FAILURE(Own(song, cases[i].runnersOwn ? kRunner : kOtherUser, 0444));
        before.push_back(ReadBytes(song));
    }

    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(child,
                                               {{QString::fromLatin1(kFolderVariable), music.path()},
                                                {QStringLiteral("XDG_STATE_HOME"), state},
                                                {QStringLiteral("HOME"), home}},
                                               "AnotherUsersSongChild.Run"));
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    std::vector<QJsonObject> said(cases.size());
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("case ")) continue;
        const QJsonObject one = QJsonDocument::fromJson(line.mid(5)).object();
        const int index = one[QStringLiteral("case")].toInt(-1);
        ASSERT_TRUE(index >= 0 && size_t(index) < cases.size()) << line.toStdString();
        said[size_t(index)] = one;
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.writer->what) + (c.runnersOwn ? ", the runner's own song" : ", another user's"));
        if (said[i].isEmpty()) {
            ADD_FAILURE() << "the child did not run the case: " << output.toStdString();
            continue;
        }
        const QString folder = c.folder(music.path(), i);
        const QString name = QString::fromLatin1(c.runnersOwn ? c.writer->writtenName : "song.mp3");
        const QString song = folder + QLatin1Char('/') + name;
        EXPECT_EQ(TreePaths(FolderTree(folder)), QStringList{name})
            << "something of the program's left beside the song";
        const struct stat st = StatOf(song);
        const QJsonArray boxes = said[i][QStringLiteral("boxes")].toArray();
        if (c.runnersOwn) {
            EXPECT_TRUE(said[i][QStringLiteral("written")].toBool());
            EXPECT_TRUE(boxes.isEmpty()) << QJsonDocument(boxes).toJson().toStdString();
            EXPECT_NE(ReadBytes(song), before[i]);
            EXPECT_EQ(st.st_uid, kRunner);
            EXPECT_EQ(st.st_mode & 07777, 0644u) << "its owner's write permission comes back";
            continue;
        }
        EXPECT_FALSE(said[i][QStringLiteral("written")].toBool());
        EXPECT_EQ(ReadBytes(song), before[i]);
        EXPECT_EQ(st.st_uid, kOtherUser);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        if (boxes.size() != 1) {
            ADD_FAILURE() << "not one box: " << QJsonDocument(boxes).toJson().toStdString();
            continue;
        }
        const QJsonObject box = boxes[0].toObject();
        EXPECT_EQ(box[QStringLiteral("title")].toString(), QStringLiteral("Path/File Access Error"));
        const QString prompt = box[QStringLiteral("prompt")].toString();
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("song.mp3\r\n\r\n") + QString::fromLatin1(c.writer->action)))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.endsWith(QStringLiteral(" The file may be read-only."))) << prompt.toStdString();
    }
}
