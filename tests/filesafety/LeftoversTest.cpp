// Every sweep of the program (the CD Ripper's, the Encoder Decoder's, Sort
// into Folders', Apply's) clears away what killed runs left in a folder and
// nothing else: the user's own files of every temporary form stay, whatever
// their names, and so does everything a run at work holds.
//
// The killed run and the run at work are children: this test program
// started again with SV_LEFTOVER_FOLDERS naming the folders (one a line),
// running LeftoverChild.Leave (which dies at once) or LeftoverChild.Hold
// (which waits to be killed), with SV_LEFTOVER_PREFIX before the names of
// the files it works on.

#include "apply/ApplySupport.h"
#include "encoder/Conversion.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/HiddenNames.h"
#include "foundation/RunRecord.h"
#include "foundation/RecoveryJournal.h"
#include "ripper/TrackRip.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/ChildOfTest.h"
#include "support/DiscImage.h"
#include "support/Audio.h"
#include "support/EncoderDefaults.h"
#include "support/FolderTree.h"
#include "support/KilledRun.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using HiddenNames::Kind;

// A name too long to keep whole beside the marks: held in a hiding folder.
QString LongName(const QString& start) {
    return start + QString(250 - int(start.size()) - 4, QLatin1Char('x')) + QStringLiteral(".mp3");
}

QByteArray AsideBytes(const QString& name) { return QByteArrayLiteral("set aside: ") + name.toUtf8().left(20); }

// What a run leaves in `folder` when it dies at work, made by the program's
// own steps: a new file on its way (an atomic rewrite), a file set aside
// under a short and under a long name, and a move whose new file has its new
// name while the old file is still to go.  The names of the files it works
// on start with `prefix`.
void WorkIn(const QString& folder, const QString& prefix) {
    auto* writer = new AtomicFileWriter(folder + QLatin1Char('/') + prefix + QStringLiteral("new.mp3"));
    writer->write(QByteArrayLiteral("half written"));
    for (const QString& name : {prefix + QStringLiteral("aside.mp3"), LongName(prefix + QStringLiteral("aside"))}) {
        const QString path = WriteFile(folder, name, AsideBytes(name));
        const QByteArray native = QFile::encodeName(path);
        auto* aside = new AsideFile(native, IdentityOf(native));
        ASSERT_EQ(aside->look(), AsideFile::Look::Checked) << name.toStdString();
    }
    const QString old = WriteFile(folder, prefix + QStringLiteral("old name.mp3"), QByteArrayLiteral("old bytes"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
    HiddenNames::Place place;
    ASSERT_EQ(HiddenNames::MakePlace(Kind::Move, QFile::encodeName(folder),
                                     QFile::encodeName(prefix + QStringLiteral("old name.mp3")),
                                     HiddenNames::MoveMarks(IdentityOf(st)), place),
              0);
    WriteFile(QFile::decodeName(place.path).section(QLatin1Char('/'), 0, -2),
              QFile::decodeName(place.path).section(QLatin1Char('/'), -1), QByteArrayLiteral("new bytes"));
    ASSERT_EQ(
        ::link(place.path.constData(),
               QFile::encodeName(folder + QLatin1Char('/') + prefix + QStringLiteral("new name.mp3")).constData()),
        0);
}

// The user's own files of every temporary form: the names other programs
// give theirs, the forms the program itself once gave its temporaries, and
// the exact forms it gives them now with tokens no run recorded.
std::map<QString, QByteArray> UsersOwnFiles() {
    std::map<QString, QByteArray> files;
    const QStringList names = {".album.sv-translation",
                               ".notes.txt.sv-20241231",
                               ".cover.jpg.sv-original",
                               ".song.mp3.backup.part",
                               ".live.wav.take02.part",
                               ".song.mp3.sv-k3j9x0abc",
                               ".song.mp3.svtag-k3j9x0",
                               ".song.mp3.svcase-k1x9z0a",
                               ".song.mp3.Ab12Cd.part",
                               LookAlikeName(Kind::New, QStringLiteral("song.mp3")),
                               LookAlikeName(Kind::Aside, QStringLiteral("song.mp3")),
                               LookAlikeName(Kind::Move, QStringLiteral("song.mp3"), 12),
                               LookAlikeName(Kind::Aside, QStringLiteral("diary.txt"), 0, true),
                               LookAlikeName(Kind::Move, LongName(QStringLiteral("song")), 12, true),
                               QStringLiteral(".svcase-k1x9z0a/") + LongName(QStringLiteral("old"))};
    for (const QString& name : names) files[name] = QByteArrayLiteral("the user's own: ") + name.toUtf8().left(40);
    return files;
}

// The folders the child works in; none when this is no child.
QStringList ChildFolders() {
    if (qgetenv("SV_LEFTOVER_PREFIX").isEmpty()) return {};
    return QFile::decodeName(qgetenv("SV_LEFTOVER_FOLDERS")).split('\n', Qt::SkipEmptyParts);
}

// Works in each folder, then says it is ready.
void WorkInEach(const QStringList& folders) {
    for (const QString& folder : folders) ASSERT_NO_FATAL_FAILURE(WorkIn(folder, qgetenv("SV_LEFTOVER_PREFIX")));
    std::printf("ready\n");
    std::fflush(stdout);
}

}  // namespace

TEST(LeftoverChild, Leave) {
    const QStringList folders = ChildFolders();
    if (folders.isEmpty()) GTEST_SKIP() << "runs only as a child";
    WorkInEach(folders);
    ::raise(SIGKILL);
}

TEST(LeftoverChild, Hold) {
    const QStringList folders = ChildFolders();
    if (folders.isEmpty()) GTEST_SKIP() << "runs only as a child";
    WorkInEach(folders);
    for (;;) QThread::sleep(60);
}

// Each sweep over a folder holding the user's own files of every temporary
// form, the names a killed run left, and the names a run at work (another
// instance) holds: the killed run's new file goes, its files set aside come
// back under their own names, its move is finished; nothing else changes.
TEST(Leftovers, EverySweepClearsOnlyWhatKilledRunsLeft) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString root = top.path();
    struct Sweep {
        const char* what;
        QString folder;
        std::function<void()> run;
        QStringList made;  // the files the sweep's own work makes there
    };
    // The CD Ripper: a rip into the folder.
    const DiscImage image = WriteDiscImage(root, QStringLiteral("disc"), {30}, 0);
    const QString ripped = root + QStringLiteral("/ripped");
    // The Encoder Decoder: an encode into the folder.
    const QString encoded = root + QStringLiteral("/encoded");
    // Sort into Folders: a move into the folder of an artist.
    const QString sorted = root + QStringLiteral("/sorted/Artist");
    const QString unsorted = root + QStringLiteral("/unsorted");
    // Apply: a retag of a file in the folder.
    const QString applied = root + QStringLiteral("/applied");
    for (const QString& folder : {ripped, encoded, sorted, unsorted, applied}) ASSERT_TRUE(QDir().mkpath(folder));
    ScanResultsModel results;
    SimResultsModel table;
    const std::vector<Sweep> sweeps = {
        {"the CD Ripper",
         ripped,
         [&] {
             int32_t error = 1;
             auto drive = CdDrive::Open(image.cuePath, error);
             ASSERT_EQ(error, CdError::None);
             JobHost job;
             EXPECT_EQ(RipTracks(drive.get(), {{QStringLiteral("Track 1"), 0, 30, true, true}}, ripped, job).size(), 1);
         },
         {QStringLiteral("Track 1.wav")}},
        {"the Encoder Decoder",
         encoded,
         [&] {
             bool stop = false;
             LameConverter converter{stop};
             converter.lameProgram = LameProgram();
             WriteFile(encoded, QStringLiteral("s.wav"), MakeWav(44100, 2, 300));
             EXPECT_EQ(converter.RunLAME(QStringLiteral("s.wav"), encoded, ConversionMode::Encode, false,
                                         EncoderOptionDefaults(), false),
                       ConversionResult::Converted);
         },
         {QStringLiteral("s.wav"), QStringLiteral("s.mp3")}},
        {"Sort into Folders",
         sorted,
         [&] {
             WriteFile(unsorted, QStringLiteral("song.mp3"), QByteArrayLiteral("ID3 a song"));
             ScanRowTexts cells;
             cells[ScanColumn::FileName] = QStringLiteral("song.mp3");
             cells[ScanColumn::Folder] = unsorted;
             cells[ScanColumn::ID3v1Artist] = QStringLiteral("Artist");
             results.appendRow(true, cells);
             RecordingHost host;
             EXPECT_EQ(SortIntoFolders(results, ScanColumn::ID3v1Artist, root + QStringLiteral("/sorted"), host),
                       SortOutcome::Complete);
         },
         {QStringLiteral("song.mp3")}},
        {"Apply",
         applied,
         [&] {
             MusicFolder scratch;
             QFile::copy(scratch.mp3(QStringLiteral("tune.mp3")), applied + QStringLiteral("/tune.mp3"));
             AddRow(table, applied, {QStringLiteral("tune.mp3"), {}, {}, {}, {}, QStringLiteral("Retitled")});
             RecordingHost host;
             EXPECT_EQ(ApplyChanges(table, Switches(false, false, true), host).failed, 0);
         },
         {QStringLiteral("tune.mp3")}},
    };
    QStringList folders;
    for (const Sweep& sweep : sweeps) folders << sweep.folder;

    // A run still at work (another instance) in every folder.
    QProcess live;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(
        live, {{"SV_LEFTOVER_FOLDERS", folders.join('\n')}, {"SV_LEFTOVER_PREFIX", "live "}}, "LeftoverChild.Hold"));
    ProcessWatch watch({pid_t(live.processId())});
    QByteArray out;
    while (!out.contains("ready") && live.waitForReadyRead(60000)) out += live.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << live.readAllStandardError().toStdString();

    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.what);
        // A run killed at work in the sweep's folder, once no pass of the
        // journal is under way (each tool's start has one over every record).
        RecoveryJournal::FinishDeadRuns().wait();
        QProcess killed;
        ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(
            killed, {{"SV_LEFTOVER_FOLDERS", sweep.folder}, {"SV_LEFTOVER_PREFIX", "dead "}}, "LeftoverChild.Leave"));
        ASSERT_TRUE(killed.waitForFinished(60000));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
        ASSERT_TRUE(killed.readAllStandardOutput().contains("ready"));
        const std::map<QString, QByteArray> own = UsersOwnFiles();
        for (const auto& [name, bytes] : own) {
            const QString path = sweep.folder + QLatin1Char('/') + name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            WriteFile(QFileInfo(path).path(), QFileInfo(path).fileName(), bytes);
        }
        // What the killed run left, and what the live run holds.
        std::map<QString, QByteArray> before = FolderTree(sweep.folder);
        ASSERT_NO_FATAL_FAILURE(sweep.run());

        // The killed run's token, by the names it gave the files it worked on.
        QByteArray dead;
        for (const auto& [path, bytes] : before) {
            const auto hidden = HiddenNames::Parse(QFile::encodeName(path.section('/', 0, 0)).constData());
            if (hidden && !hidden->hidingFolder && hidden->name.startsWith("dead ")) dead = hidden->token;
        }
        ASSERT_FALSE(dead.isEmpty());
        // Its names go and its move is finished (the old file gone, the new
        // one under its new name), its files set aside are back; all else
        // stays.
        std::map<QString, QByteArray> expected;
        for (const auto& [path, bytes] : before) {
            const auto hidden = HiddenNames::Parse(QFile::encodeName(path.section('/', 0, 0)).constData());
            if (!(hidden && hidden->token == dead) && path != QStringLiteral("dead old name.mp3"))
                expected[path] = bytes;
        }
        for (const QString& name : {QStringLiteral("dead aside.mp3"), LongName(QStringLiteral("dead aside"))})
            expected[name] = AsideBytes(name);
        EXPECT_EQ(expected[QStringLiteral("dead new name.mp3")], "new bytes");
        std::map<QString, QByteArray> after = FolderTree(sweep.folder);
        for (const QString& made : sweep.made) after.erase(made);
        EXPECT_EQ(TreePaths(after), TreePaths(expected));
        EXPECT_TRUE(after == expected);
    }
    ::kill(pid_t(live.processId()), SIGKILL);
    live.waitForFinished(30000);
}

// A run that ends takes its record with it, whatever it made, so records
// never pile up: a new file of its own left behind (it holds nothing of the
// user's) does not keep it.  A user's file it could not put back (every
// free name beside its own taken) stays under its aside name, and the
// record stays for a later start to put it back.  The child is this program
// started again with SV_RECORD_FOLDER naming a folder to work in (or "-" to
// make no name), SV_RECORD_LEAVE what it leaves there, and its own state
// folder.
TEST(LeftoverChild, End) {
    const QByteArray folder = qgetenv("SV_RECORD_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as a child";
    if (folder == "-") return;
    if (qgetenv("SV_RECORD_LEAVE") == "new") {
        QByteArray temp;
        const int fd = HiddenNames::CreateNewFile(folder + "/song.mp3", temp);
        ASSERT_GE(fd, 0);
        ::close(fd);
        return;
    }
    const QString path = WriteFile(QFile::decodeName(folder), QStringLiteral("song.mp3"), "the user's song");
    AsideFile aside(QFile::encodeName(path), IdentityOf(QFile::encodeName(path)));
    ASSERT_EQ(aside.look(), AsideFile::Look::Checked);
    for (int n = 1; n < 100; ++n)
        WriteFile(QFile::decodeName(folder),
                  n == 1 ? QStringLiteral("song.mp3") : QStringLiteral("song (%1).mp3").arg(n), "another file");
}

TEST(Leftovers, ARunThatEndsKeepsItsRecordOnlyWhileItKeepsAUsersFileHidden) {
    struct Case {
        const char* what;
        const char* leave;  // "" : no name made
        bool recordKept;
    };
    for (const Case& c : {Case{"no name made", "", false}, Case{"a new file of its own left behind", "new", false},
                          Case{"a user's file it could not put back", "aside", true}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir state, work;
        ASSERT_TRUE(state.isValid() && work.isValid());
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(child,
                                                   {{"XDG_STATE_HOME", state.path()},
                                                    {"SV_RECORD_FOLDER", *c.leave ? work.path() : QStringLiteral("-")},
                                                    {"SV_RECORD_LEAVE", QString::fromLatin1(c.leave)}},
                                                   "LeftoverChild.End"));
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        const QStringList records = QDir(state.path() + QStringLiteral("/Sonivard/Runs")).entryList(QDir::Files);
        QStringList hidden;
        for (const QString& name : QDir(work.path()).entryList(QDir::Files | QDir::Hidden))
            if (HiddenNames::Parse(QFile::encodeName(name).constData())) hidden << name;
        EXPECT_EQ(hidden.size(), *c.leave ? 1 : 0);
        if (c.recordKept) {
            ASSERT_EQ(records.size(), 1);
            ASSERT_EQ(hidden.size(), 1);
            EXPECT_EQ(QString::fromLatin1(HiddenNames::Parse(QFile::encodeName(hidden[0]).constData())->token),
                      records[0]);
        } else {
            EXPECT_TRUE(records.isEmpty()) << records.join(' ').toStdString();
        }
    }
}

// The test programs record their runs under the temporary folder: no test
// leaves a record in the state folder of the user who runs the tests.
TEST(Leftovers, TheTestProgramsRunIsRecordedUnderTheTemporaryFolderNotTheUsers) {
    const QByteArray token = RunRecord::Token();
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(user->pw_dir) + QStringLiteral("/.local/state/Sonivard/Runs/") +
                                   QString::fromLatin1(token)));
    const QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    EXPECT_TRUE(state.startsWith(QDir::tempPath() + QLatin1Char('/'))) << state.toStdString();
    EXPECT_TRUE(QFileInfo::exists(state + QStringLiteral("/Sonivard/Runs/") + QString::fromLatin1(token)));
}
