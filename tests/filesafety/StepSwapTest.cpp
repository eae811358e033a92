// Every step by which a tool deletes, renames, moves or replaces a user's
// file acts only on the file it checked.  Another program swaps the file
// with a text file (an exchange of names, as renameat2 makes it) just before
// the step, through the hook every file step calls (SetFileStepHookForTesting):
// the text file is never deleted, sent to the trash, renamed, moved or
// written, the file that was checked is left as it is under the name the
// other program gave it, and the tool says the file was not the one checked.

#include "apply/ApplySupport.h"
#include "cataloguer/CatalogueFiles.h"
#include "duplicates/DuplicateDelete.h"
#include "duplicates/DuplicateSearch.h"
#include "encoder/Conversion.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/Audio.h"
#include "support/EncoderDefaults.h"
#include "support/FolderTree.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/TestTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// Another program swaps two names (an exchange) just before a step on the
// first of them, once.
QByteArray g_swapFrom, g_swapWith;
int g_swaps = 0;
void SwapOnceBeforeTheStep(const QByteArray& path) {
    if (g_swaps > 0 || path != g_swapFrom) return;
    ++g_swaps;
    ASSERT_EQ(::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, g_swapWith.constData(), RENAME_EXCHANGE), 0);
}

const TestRow kRow{QStringLiteral("song.mp3"),  QStringLiteral("New Name.mp3"), QStringLiteral("7"),
                   QStringLiteral("Row Album"), QStringLiteral("Row Artist"),   QStringLiteral("Row Title")};

// A name whose hidden name keeps it in a hiding folder of its own.
const QString kLongName = QString(120, QChar(0xE9)) + QStringLiteral(".mp3");

// One file of the music folder and the tool about to act on it.
struct Here {
    QString folder;   // where the files lie
    QString target;   // the name of the file the step acts on
    QString trashed;  // the trash's files, for the steps that use one
    ScriptedUi& ui;
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
};

struct Case {
    const char* what;
    QString target;
    bool trash = false;
    // Makes what the case needs beside the two files, before the tool looks.
    std::function<void(Here&)> prepare;
    // The tool's step; it checks that the tool says the file was not the one
    // it checked.
    std::function<void(Here&)> run;
};

void ExpectSkipBox(const Here& here, int32_t text = TextId::Coordinator::FileReplacedText) {
    ASSERT_FALSE(here.ui.shown.empty());
    EXPECT_EQ(here.ui.shown.back().title, GetResourceString(TextId::Coordinator::FileSkipped));
    EXPECT_EQ(here.ui.shown.back().prompt,
              here.path(here.target) + QStringLiteral("\r\n\r\n") + GetResourceString(text));
}

void Apply(Here& here, const TestRow& row, ApplySettings settings,
           int32_t text = TextId::Coordinator::FileReplacedText) {
    SimResultsModel table;
    AddRow(table, here.folder, row);
    RecordingHost host;
    EXPECT_EQ(ApplyChanges(table, settings, host).failed, 1);
    ExpectSkipBox(here, text);
    // The row is reported once.
    EXPECT_EQ(std::count_if(
                  here.ui.shown.begin(), here.ui.shown.end(),
                  [](const ShownBox& box) { return box.title == GetResourceString(TextId::Coordinator::FileSkipped); }),
              1);
}

// A Delete row, deleted for good or sent to the trash.
void ApplyDelete(Here& here, bool toTrash) {
    TestRow row = kRow;
    row.action = QStringLiteral("Delete");
    ApplySettings settings = Switches(false, false, false);
    settings.useRecycleBin = toTrash;
    Apply(here, row, settings);
}

void Encode(Here& here, const QString& source, bool deleteSource, bool toTrash) {
    bool stop = false;
    LameConverter converter{stop};
    converter.lameProgram = LameProgram();
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = deleteSource;
    here.ui.answers = {Mb::Yes};
    converter.RunLAME(source, here.folder, ConversionMode::Encode, false, o, toTrash);
}

// A source to encode in place of the MP3 file, whose output is new.
void ReplaceSongWithWav(Here& here) {
    QFile::remove(here.path(QStringLiteral("song.mp3")));
    WriteFile(here.folder, QStringLiteral("song.wav"), MakeWav(44100, 2, 300));
}

// The results list's row of the file, with `text` in `column`.
void AddScanRow(ScanResultsModel& results, const Here& here, int column, const QString& text) {
    ScanRowTexts cells;
    cells[ScanColumn::FileName] = here.target;
    cells[ScanColumn::Folder] = here.folder;
    cells[size_t(column)] = text;
    results.appendRow(true, cells);
}

void DeleteDuplicate(Here& here, bool toTrash) {
    ScanResultsModel results;
    AddScanRow(results, here, ScanColumn::ID3v1Title, QStringLiteral("Song"));
    JobHost job;
    ReadResults read = ReadCheckedResults(results, job, 0);
    DuplicatesModel list;
    list.setEntries(std::move(read.entries), read.rows);
    list.setTicks({true});
    const DeleteRunReport report = DeleteTickedDuplicates(
        list, results, job, [toTrash](const RowFile& file) { return DeleteFile(file, toTrash); });
    EXPECT_EQ(report.deleted, 0);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].problem, DeleteProblem::Changed);
}

// A catalogue page written over the page of its name, whose old page goes
// for good or to the trash: the file met there instead is no page to
// replace, and the save of that page fails.
void SavePage(Here& here, bool toTrash) {
    try {
        WriteCataloguePageFile(here.folder, here.target, QStringLiteral("<html>new page</html>"), toTrash);
        ADD_FAILURE() << "the page was saved over another file";
    } catch (const SvError& error) {
        EXPECT_EQ(error.number(), ErrNo::FileAlreadyExists);
    }
}

}  // namespace

TEST(StepSwap, AFileSwappedWithAnotherJustBeforeAnyStepIsNeverTheOneActedOn) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ASSERT_FALSE(LameProgram().isEmpty());
    ScanOptions options;
    InitialiseArrays();
    const QString song = QStringLiteral("song.mp3");
    const std::vector<Case> cases = {
        // Apply.
        {"Apply: a new ID3v2 tag", song, false, {}, [](Here& h) { Apply(h, kRow, Switches(false, false, true)); }},
        {"Apply: a rename and a new ID3v2 tag",
         song,
         false,
         {},
         [](Here& h) { Apply(h, kRow, Switches(true, false, true)); }},
        {"Apply: a rename alone", song, false, {}, [](Here& h) { Apply(h, kRow, Switches(true, false, false)); }},
        {"Apply: a long name renamed with a new ID3v2 tag", kLongName, false,
         [](Here& h) { QFile::rename(h.path(QStringLiteral("song.mp3")), h.path(kLongName)); },
         [](Here& h) {
             TestRow row = kRow;
             row.oldName = kLongName;
             Apply(h, row, Switches(true, false, true));
         }},
        {"Apply: an ID3v1 tag alone, written in place",
         song,
         false,
         {},
         // The other program's rename moved the file's status-change time:
         // it is no longer the file as it was checked.
         [](Here& h) { Apply(h, kRow, Switches(false, true, false), TextId::Coordinator::FileChangedText); }},
        {"Apply: a change of letter case",
         song,
         false,
         {},
         [](Here& h) {
             TestRow row = kRow;
             row.newName = QStringLiteral("Song.mp3");
             Apply(h, row, Switches(true, false, false));
         }},
        {"Apply: a rename onto a name taken, after Yes", song, false,
         [](Here& h) { WriteFile(h.folder, QStringLiteral("New Name.mp3"), QByteArrayLiteral("taken")); },
         [](Here& h) {
             h.ui.answers = {Mb::Yes};
             Apply(h, kRow, Switches(true, false, false));
         }},
        {"Apply: a rename of a link", QStringLiteral("link.mp3"), false,
         [](Here& h) {
             ASSERT_EQ(::symlink("song.mp3", QFile::encodeName(h.path(QStringLiteral("link.mp3"))).constData()), 0);
         },
         [](Here& h) {
             TestRow row = kRow;
             row.oldName = QStringLiteral("link.mp3");
             Apply(h, row, Switches(true, false, false));
         }},
        {"Apply: a Delete row, deleted for good", song, false, {}, [](Here& h) { ApplyDelete(h, false); }},
        {"Apply: a Delete row, to the trash", song, true, {}, [](Here& h) { ApplyDelete(h, true); }},
        // The Encoder Decoder.
        {"the Encoder Decoder: the source deleted for good", QStringLiteral("song.wav"), false,
         [](Here& h) { ReplaceSongWithWav(h); }, [](Here& h) { Encode(h, QStringLiteral("song.wav"), true, false); }},
        {"the Encoder Decoder: the source to the trash", QStringLiteral("song.wav"), true,
         [](Here& h) { ReplaceSongWithWav(h); }, [](Here& h) { Encode(h, QStringLiteral("song.wav"), true, true); }},
        {"the Encoder Decoder: an output replaced after Yes", song, false,
         [](Here& h) { WriteFile(h.folder, QStringLiteral("song.wav"), MakeWav(44100, 2, 300)); },
         [](Here& h) {
             Encode(h, QStringLiteral("song.wav"), false, false);
             ASSERT_FALSE(h.ui.shown.empty());
             EXPECT_EQ(h.ui.shown.back().title, QStringLiteral("Conversion Failed"));
         }},
        // The Music Cataloguer.
        {"the Music Cataloguer: a page saved over its old page", QStringLiteral("page.htm"), false,
         [](Here& h) { WriteFile(h.folder, QStringLiteral("page.htm"), QByteArrayLiteral("<html>old page</html>")); },
         [](Here& h) { SavePage(h, false); }},
        {"the Music Cataloguer: a page saved, its old page to the trash", QStringLiteral("page.htm"), true,
         [](Here& h) { WriteFile(h.folder, QStringLiteral("page.htm"), QByteArrayLiteral("<html>old page</html>")); },
         [](Here& h) { SavePage(h, true); }},
        // The Duplicate Finder.
        {"the Duplicate Finder: deleted for good", song, false, {}, [](Here& h) { DeleteDuplicate(h, false); }},
        {"the Duplicate Finder: to the trash", song, true, {}, [](Here& h) { DeleteDuplicate(h, true); }},
        // Sort into Folders.
        {"Sort into Folders: a move into a folder of its artist",
         song,
         false,
         {},
         [](Here& h) {
             ScanResultsModel results;
             AddScanRow(results, h, ScanColumn::ID3v1Artist, QStringLiteral("Artist"));
             RecordingHost host;
             QTemporaryDir destination;
             EXPECT_EQ(SortIntoFolders(results, ScanColumn::ID3v1Artist, destination.path(), host),
                       SortOutcome::Incomplete);
             for (const auto& [name, what] : FolderTree(destination.path()))
                 EXPECT_EQ(what, "/") << name.toStdString() << " was moved";
             ASSERT_GE(h.ui.shown.size(), 1u);
             EXPECT_EQ(h.ui.shown[0].title, GetResourceString(TextId::Coordinator::FileSkipped));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.filePath(QStringLiteral("music"));
        ASSERT_TRUE(QDir().mkpath(folder));
        std::unique_ptr<TestTrash> trash;
        if (c.trash) trash = std::make_unique<TestTrash>(home.filePath(QStringLiteral("home")));
        ScriptedUi ui;
        Here here{folder, c.target, trash ? trash->files() : QString(), ui};
        MusicFolder scratch;
        const ID3v1Tag t1;
        ID3v2Tag t2;
        t2.Title = QStringLiteral("Old Title");
        QFile::copy(scratch.mp3(QStringLiteral("song.mp3"), &t1, &t2), here.path(song));
        const QByteArray notes = QByteArrayLiteral("Do not lose these notes.\n").repeated(40);
        WriteFile(folder, QStringLiteral("notes.txt"), notes);
        if (c.prepare) c.prepare(here);
        const std::map<QString, QByteArray> before = FolderTree(folder);

        g_swapFrom = QFile::encodeName(here.path(c.target));
        g_swapWith = QFile::encodeName(here.path(QStringLiteral("notes.txt")));
        g_swaps = 0;
        SetFileStepHookForTesting(&SwapOnceBeforeTheStep);
        c.run(here);
        SetFileStepHookForTesting(nullptr);

        EXPECT_EQ(g_swaps, 1);
        // The other program's swap, and nothing else: the text file where it
        // put it, the checked file under the text file's name, both whole.
        std::map<QString, QByteArray> expected = before;
        std::swap(expected[c.target], expected[QStringLiteral("notes.txt")]);
        std::map<QString, QByteArray> after = FolderTree(folder);
        if (c.target == QStringLiteral("song.wav")) after.erase(QStringLiteral("song.mp3"));  // the output made
        EXPECT_EQ(after.size(), expected.size());
        for (const auto& [name, bytes] : expected) EXPECT_TRUE(after[name] == bytes) << name.toStdString();
        if (trash) {
            EXPECT_TRUE(FolderTree(here.trashed).empty());
        }
    }
}

namespace {
// The renames made, as the steps ask them, then made.
std::vector<std::pair<QByteArray, QByteArray>> g_renames;
int RecordingRename(const char* from, const char* to, unsigned flags) {
    g_renames.emplace_back(from, to);
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
}
}  // namespace

// A file renamed with a new tag whose old name another program took just
// before the step gives the new name up again: it is taken back under a
// hidden name that keeps it whole, however long (a run killed there gives
// a file found under it back that whole name), and the files stand as the
// other program left them.
TEST(StepSwap, ANewNameGivenUpAgainIsHeldWholeHoweverLong) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ScriptedUi ui;
    Here here{folder, QStringLiteral("song.mp3"), QString(), ui};
    MusicFolder scratch;
    const ID3v1Tag t1;
    ID3v2Tag t2;
    t2.Title = QStringLiteral("Old Title");
    QFile::copy(scratch.mp3(QStringLiteral("song.mp3"), &t1, &t2), here.path(QStringLiteral("song.mp3")));
    WriteFile(folder, QStringLiteral("notes.txt"), QByteArrayLiteral("Do not lose these notes.\n"));
    std::map<QString, QByteArray> expected = FolderTree(folder);
    std::swap(expected[QStringLiteral("song.mp3")], expected[QStringLiteral("notes.txt")]);

    const QString longName = QString(244, QLatin1Char('n')) + QStringLiteral(".mp3");
    g_swapFrom = QFile::encodeName(here.path(QStringLiteral("song.mp3")));
    g_swapWith = QFile::encodeName(here.path(QStringLiteral("notes.txt")));
    g_swaps = 0;
    g_renames.clear();
    SetFileStepHookForTesting(&SwapOnceBeforeTheStep);
    SetRenameFunctionForTesting(&RecordingRename);
    TestRow row = kRow;
    row.newName = longName;
    Apply(here, row, Switches(true, false, true));
    SetRenameFunctionForTesting(nullptr);
    SetFileStepHookForTesting(nullptr);

    EXPECT_EQ(g_swaps, 1);
    const QByteArray given = QFile::encodeName(here.path(longName));
    const auto back = std::find_if(g_renames.begin(), g_renames.end(), [&](const auto& r) { return r.first == given; });
    ASSERT_NE(back, g_renames.end()) << "the new name was not given up";
    EXPECT_EQ(QFileInfo(QFile::decodeName(back->second)).fileName(), longName) << back->second.constData();
    EXPECT_EQ(FolderTree(folder), expected);
}
