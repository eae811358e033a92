// What a killed run left is finished by the next start, wherever it lies:
// each tool killed outright (SIGKILL) at each of its steps in turn, then a
// start that works in no folder of the tool's (the journal's pass over the
// records of dead runs, as every program start has it): every user's file
// is back under its own name or as the tool makes it, and nothing hidden is
// left.  A folder that cannot be reached at a start keeps its record for a
// later one; a record that cannot be written stops a step before it hides a
// user's file; records never grow with use.
//
// The same where renames take no flags (FUSE file systems, some shares: no
// exchange, no rename that refuses a name taken) and hard links work: each
// step cut short ends with each file as it was or as the tool makes it,
// never under a name of both, never with a copy of a file the user never
// had.
//
// The tool runs in a child: this test program started again with
// SV_JOURNAL_CASE naming the tool's case, SV_JOURNAL_ROOT its folder,
// SV_JOURNAL_KILL_AT the step to die at (0: none) and SV_JOURNAL_NO_FLAGS
// set where renames take no flags, running only JournalChild.Run.

#include "apply/ApplySupport.h"
#include "cataloguer/CatalogueFiles.h"
#include "duplicates/DuplicateDelete.h"
#include "duplicates/DuplicateSearch.h"
#include "encoder/Conversion.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/FileDeletion.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/HiddenNames.h"
#include "foundation/ListFiles.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "playlists/PlaylistSave.h"
#include "ripper/TrackRip.h"
#include "scanning/engine/CheckedTagWrite.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/Audio.h"
#include "support/ChildOfTest.h"
#include "support/DiscImage.h"
#include "support/EncoderDefaults.h"
#include "support/FolderTree.h"
#include "support/KilledRun.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"
#include "support/TestTrash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- the child's death at its n-th step ---------------------------------------------

int g_events = 0;
int g_killAt = 0;
bool g_acrossFileSystems = false;
bool g_noFlags = false;
int g_intrudeAt = 0;
int g_killBefore = 0;
bool g_intruderRemoves = false;
QString g_root;

// What another program saves at a name the user sees just before a step,
// and again before the next start.
const QByteArray kAnotherProgramsFile = "another program's file\n";
const QByteArray kSavedAgain = "another program's file, saved again\n";

// Whether `path` is a name the user sees: no hidden name of the program's,
// beside a file or as the folder it is in.
bool Visible(const QByteArray& path) {
    return !HiddenNames::Parse(NativeName(path).constData()) &&
           !HiddenNames::Parse(NativeName(NativeParent(path)).constData());
}

// Another program saves a file at `path` when the next step is the test's
// g_intrudeAt-th: written beside the user's folders and renamed over the
// path, as programs save, whatever stood there; or, with g_intruderRemoves,
// removes what stands there.  Where, and the bytes of the
// file it replaced, go to files of the test's in the case's root.
void Intrude(const QByteArray& path) {
    if (g_intrudeAt == 0 || g_events + 1 != g_intrudeAt || !Visible(path)) return;
    // A name in the user's folders (not the trash's, say).
    const QByteArray root = QFile::encodeName(g_root);
    if (!path.startsWith(root + "/music/") && !path.startsWith(root + "/sorted/")) return;
    g_intrudeAt = 0;
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        WriteFile(g_root, QStringLiteral("replaced"), ReadBytes(QFile::decodeName(path)));
    WriteFile(g_root, QStringLiteral("intruded"), path);
    if (g_intruderRemoves) {
        ::unlink(path.constData());
        return;
    }
    const QString saving = WriteFile(g_root, QStringLiteral("saving"), kAnotherProgramsFile);
    if (::rename(QFile::encodeName(saving).constData(), path.constData()) != 0) std::abort();
}

void Event() {
    if (++g_events == g_killAt) ::raise(SIGKILL);
}
// Death just before a step's call, when that step is the test's
// g_killBefore-th (what the steps did since the last call stands).
void PerhapsDieBefore() {
    if (g_events + 1 == g_killBefore) ::raise(SIGKILL);
}
void DieBeforeAStep(const QByteArray& path) {
    Intrude(path);
    Event();
}
// The rename of the steps: done, then perhaps death.  For a move across
// file systems, a rename between two folders answers as one would.
int RenameThenPerhapsDie(const char* from, const char* to, unsigned flags) {
    Intrude(Visible(from) ? QByteArray(from) : QByteArray(to));
    const char* fromSlash = std::strrchr(from, '/');
    const char* toSlash = std::strrchr(to, '/');
    if (g_acrossFileSystems && fromSlash && toSlash &&
        QByteArray(from, fromSlash - from) != QByteArray(to, toSlash - to))
        return EXDEV;
    if (g_noFlags && flags != 0) return EINVAL;
    PerhapsDieBefore();
    const int err = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
    if (err != 0) return err;
    // At -1: right after the first user's file went aside.
    const auto parsed = HiddenNames::Parse(toSlash ? toSlash + 1 : to);
    if (g_killAt == -1 && parsed && parsed->kind == HiddenNames::Kind::Aside) ::raise(SIGKILL);
    Event();
    return 0;
}
// The second name of a file (where renames take no flags): made, then
// perhaps death.
int LinkThenPerhapsDie(const char* from, const char* to) {
    Intrude(Visible(to) ? QByteArray(to) : QByteArray(from));
    PerhapsDieBefore();
    if (::link(from, to) != 0) return errno;
    Event();
    return 0;
}
// The host of a tool's job: each report of progress is a step too.
class DyingHost : public RecordingHost {
public:
    void ShowProgress(int64_t position, int64_t maximum) override {
        RecordingHost::ShowProgress(position, maximum);
        Event();
    }
};

// ---- the tools' cases ---------------------------------------------------------------

// A tool's case over a folder `root` of its own: the files it starts from,
// and its run.
struct ToolCase {
    const char* name;
    std::function<void(const QString& root)> prepare;
    std::function<void(const QString& root)> run;
    // A move across file systems cut short between the copy and the
    // removal of the source leaves both, each whole.
    bool bothCopiesMayStay = false;
    // It sends the file it replaces to the trash of its root's "home"
    // (TestTrash): the next start sees that trash too, and it is looked at.
    bool replacesToTheTrash = false;
    // It sends a file it deletes there: the next start sees that trash too.
    bool deletesToTheTrash = false;
};

QString Music(const QString& root) { return root + QStringLiteral("/music"); }

void PrepareSong(const QString& root) {
    MusicFolder scratch;
    ID3v2Tag v2;
    v2.Title = QStringLiteral("Old Title");
    ASSERT_TRUE(QDir().mkpath(Music(root)));
    ASSERT_TRUE(QFile::copy(scratch.mp3(QStringLiteral("song.mp3"), nullptr, &v2), Music(root) + "/song.mp3"));
    WriteFile(Music(root), QStringLiteral("notes.txt"), QByteArrayLiteral("Do not lose these notes.\n"));
}

void ApplyRow(const QString& root, const TestRow& row, const ApplySettings& settings) {
    SimResultsModel table;
    AddRow(table, Music(root), row);
    DyingHost host;
    ApplyChanges(table, settings, host);
}

// The results list's one row, of the song, with `text` in `column`.
void AddSongRow(ScanResultsModel& results, const QString& root, int column, const QString& text) {
    ScanRowTexts cells;
    cells[ScanColumn::FileName] = QStringLiteral("song.mp3");
    cells[ScanColumn::Folder] = Music(root);
    cells[size_t(column)] = text;
    results.appendRow(true, cells);
}

// The folder of the trash of a case's deletes (a TestTrash's).
QString TrashHome(const QString& root) { return root + QStringLiteral("/home"); }

void DeleteDuplicate(const QString& root, bool toTrash) {
    std::unique_ptr<TestTrash> trash;
    if (toTrash) trash = std::make_unique<TestTrash>(TrashHome(root));
    ScanResultsModel results;
    AddSongRow(results, root, ScanColumn::ID3v1Title, QStringLiteral("Song"));
    DyingHost job;
    ReadResults read = ReadCheckedResults(results, job, 0);
    DuplicatesModel list;
    list.setEntries(std::move(read.entries), read.rows);
    list.setTicks({true});
    DeleteTickedDuplicates(list, results, job, [toTrash](const RowFile& file) { return DeleteFile(file, toTrash); });
}

// A save over `name` in the music folder, which the user agreed to replace,
// with the recycle bin in use: `save` gets the path and the file as it was
// when the user agreed.  Another file at the name makes the save fail, as
// the program says.
void PrepareSaved(const QString& root, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(Music(root)));
    WriteFile(Music(root), name, QByteArrayLiteral("the old ") + name.toUtf8() + '\n');
}
void SaveToTheTrash(const QString& root, const QString& name,
                    const std::function<void(const QString& path, const FileIdentity& agreed)>& save) {
    const TestTrash trash(root + QStringLiteral("/home"));
    const QString path = Music(root) + QLatin1Char('/') + name;
    try {
        save(path, IdentityOf(QFile::encodeName(path)));
    } catch (...) {
        // Another file at the name: it stays, and the save says so.
    }
}
ToolCase SaveCase(const char* caseName, const QString& name,
                  const std::function<void(const QString& path, const FileIdentity& agreed)>& save) {
    return {caseName, [name](const QString& root) { PrepareSaved(root, name); },
            [name, save](const QString& root) { SaveToTheTrash(root, name, save); }, false, true};
}
// A list file of one row (the same in every run): the results list's, or
// the Simulate Results'.
void SaveScanList(const QString& path, const FileIdentity& agreed) {
    ScanResultsModel results;
    ScanRowTexts cells;
    cells[ScanColumn::FileName] = QStringLiteral("song.mp3");
    cells[ScanColumn::Folder] = QStringLiteral("/music");
    results.appendRow(true, cells);
    SaveListViewToTextFile(
        ScanResultsListFile(results),
        [&] {
            return ChosenFile{path, agreed};
        },
        QStringLiteral("empty"), true);
}
void SaveSimList(const QString& path, const FileIdentity& agreed) {
    SimResultsModel table;
    AddRow(table, QStringLiteral("/music"), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    SaveListViewToTextFile(
        SimResultsListFile(table),
        [&] {
            return ChosenFile{path, agreed};
        },
        QStringLiteral("empty"), true);
}

// A disc image of one track beside the music folder, and its rip there.
void PrepareDisc(const QString& root) {
    ASSERT_TRUE(QDir().mkpath(Music(root)));
    WriteDiscImage(root, QStringLiteral("disc"), {30}, 0);
}
void RipTrack(const QString& root) {
    int32_t error = 1;
    auto drive = CdDrive::Open(root + QStringLiteral("/disc.cue"), error);
    DyingHost job;
    RipTracks(drive.get(), {{QStringLiteral("Track 1"), 0, 30, true, true}}, Music(root), job);
}

// A WAV file in the music folder, and its encode there, its source deleted
// (to the trash, with `toTrash`) where `deleteSource` says so.
void PrepareWav(const QString& root) {
    ASSERT_TRUE(QDir().mkpath(Music(root)));
    WriteFile(Music(root), QStringLiteral("song.wav"), MakeWav(44100, 2, 300));
}
void Encode(const QString& root, bool deleteSource, bool toTrash) {
    bool stop = false;
    LameConverter converter{stop};
    converter.lameProgram = LameProgram();
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = deleteSource;
    converter.RunLAME(QStringLiteral("song.wav"), Music(root), ConversionMode::Encode, false, o, toTrash);
}

const std::vector<ToolCase>& ToolCases() {
    static const std::vector<ToolCase> cases = {
        {"Apply: a change of letter case", PrepareSong,
         [](const QString& root) {
             ApplyRow(root, {QStringLiteral("song.mp3"), QStringLiteral("Song.mp3")}, Switches(true, false, false));
         }},
        {"Apply: a rename with a new tag", PrepareSong,
         [](const QString& root) {
             ApplyRow(root,
                      {QStringLiteral("song.mp3"), QStringLiteral("New Name.mp3"), {}, {}, {}, QStringLiteral("New")},
                      Switches(true, false, true));
         }},
        {"Apply: a rename", PrepareSong,
         [](const QString& root) {
             ApplyRow(root, {QStringLiteral("song.mp3"), QStringLiteral("New Name.mp3")}, Switches(true, false, false));
         }},
        {"Apply: a new tag written in place", PrepareSong,
         [](const QString& root) {
             ApplyRow(root, {QStringLiteral("song.mp3"), {}, {}, {}, {}, QStringLiteral("New")},
                      Switches(false, false, true));
         }},
        {"Apply: a Delete row", PrepareSong,
         [](const QString& root) {
             TestRow row{QStringLiteral("song.mp3")};
             row.action = QStringLiteral("Delete");
             ApplyRow(root, row, Switches(false, false, false));
         }},
        {"the Duplicate Finder: deleted for good", PrepareSong,
         [](const QString& root) { DeleteDuplicate(root, false); }},
        {"the Duplicate Finder: to the trash", PrepareSong, [](const QString& root) { DeleteDuplicate(root, true); },
         false, false, true},
        {"the Encoder Decoder: the source deleted", PrepareWav, [](const QString& root) { Encode(root, true, false); }},
        {"Sort into Folders across file systems",
         [](const QString& root) {
             PrepareSong(root);
             ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sorted")));
         },
         [](const QString& root) {
             g_acrossFileSystems = true;
             ScanResultsModel results;
             AddSongRow(results, root, ScanColumn::ID3v1Artist, QStringLiteral("Artist"));
             DyingHost host;
             SortIntoFolders(results, ScanColumn::ID3v1Artist, root + QStringLiteral("/sorted"), host);
         },
         true},
        {"a save over the file the user agreed to replace",
         [](const QString& root) {
             ASSERT_TRUE(QDir().mkpath(Music(root)));
             WriteFile(Music(root), QStringLiteral("list.scn"), QByteArrayLiteral("the old list\n"));
         },
         [](const QString& root) {
             const QString path = Music(root) + QStringLiteral("/list.scn");
             const FileIdentity agreed = IdentityOf(QFile::encodeName(path));
             AtomicFileWriter writer(path);
             writer.write(QByteArrayLiteral("the new list\n"));
             try {
                 writer.commitOver(agreed);
             } catch (...) {
                 // Another file at the name: it stays, and the save says so.
             }
         }},
        {"the CD Ripper: a rip", PrepareDisc, &RipTrack},
        // A rename into another folder of the same file system: where renames
        // take no flags it gives the file its second name there.
        {"Sort into Folders on one file system",
         [](const QString& root) {
             PrepareSong(root);
             ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sorted")));
         },
         [](const QString& root) {
             ScanResultsModel results;
             AddSongRow(results, root, ScanColumn::ID3v1Artist, QStringLiteral("Artist"));
             DyingHost host;
             SortIntoFolders(results, ScanColumn::ID3v1Artist, root + QStringLiteral("/sorted"), host);
         }},
        SaveCase("a save over the file the user agreed to replace, to the trash", QStringLiteral("list.scn"),
                 [](const QString& path, const FileIdentity& agreed) {
                     AtomicFileWriter writer(path);
                     writer.write(QByteArrayLiteral("the new list\n"));
                     writer.commitOver(agreed, true);
                 }),
        SaveCase("the Simulate Results saved over an earlier .sim, to the trash", QStringLiteral("list.sim"),
                 &SaveSimList),
        SaveCase("the scan list saved over an earlier one, to the trash", QStringLiteral("list.scn"), &SaveScanList),
        SaveCase("a playlist saved over an earlier .pls, to the trash", QStringLiteral("list.pls"),
                 [](const QString& path, const FileIdentity& agreed) {
                     SavePlaylistText(path, QStringLiteral("[playlist]\nNumberOfEntries=0\n"), true, agreed);
                 }),
        SaveCase("a catalogue page saved over an earlier one, to the trash", QStringLiteral("page.htm"),
                 [](const QString& path, const FileIdentity&) {
                     WriteCataloguePageFile(QFileInfo(path).path(), QFileInfo(path).fileName(),
                                            QStringLiteral("<html>the new page</html>"), true);
                 }),
        {"File Information's OK: a title that outgrows the ID3v2 tag", PrepareSong,
         [](const QString& root) {
             const QString path = Music(root) + QStringLiteral("/song.mp3");
             FileTagEdit edit;
             edit.v2 = TagAsk::Write;
             edit.id3v2.Title = QString(600, QLatin1Char('T'));
             EditFileTags(gobjID3v2Tag, RowFile(NativePath(path), IdentityOf(NativePath(path))), path, edit, false);
         }},
        {"File Information's OK: the ID3v2 tag removed", PrepareSong,
         [](const QString& root) {
             const QString path = Music(root) + QStringLiteral("/song.mp3");
             FileTagEdit edit;
             edit.v2 = TagAsk::Remove;
             EditFileTags(gobjID3v2Tag, RowFile(NativePath(path), IdentityOf(NativePath(path))), path, edit, false);
         }},
    };
    return cases;
}

// Further cases that send a user's file to the trash of their root's "home"
// (TestTrash), which the grid above does not run: Apply's Delete row and the
// Encoder Decoder's source, each with the recycle bin in use.
const std::vector<ToolCase>& TrashCases() {
    static const std::vector<ToolCase> cases = {
        {"Apply: a Delete row, to the trash", PrepareSong,
         [](const QString& root) {
             const TestTrash trash(TrashHome(root));
             TestRow row{QStringLiteral("song.mp3")};
             row.action = QStringLiteral("Delete");
             ApplySettings settings = Switches(false, false, false);
             settings.useRecycleBin = true;
             ApplyRow(root, row, settings);
         },
         false, false, true},
        {"the Encoder Decoder: the source to the trash", PrepareWav,
         [](const QString& root) {
             const TestTrash trash(TrashHome(root));
             Encode(root, true, true);
         },
         false, false, true},
    };
    return cases;
}

// Cases of names too long to keep whole beside a hidden name's marks (a
// catalogue page may have a name of 248 bytes): saves to the trash, and a
// tag write that changes places with the song.
QString LongName(const char* extension) {
    return QString(248 - int(std::strlen(extension)), QLatin1Char('n')) + QString::fromLatin1(extension);
}
const std::vector<ToolCase>& LongNameCases() {
    static const std::vector<ToolCase> cases = {
        SaveCase("a catalogue page of a long name saved over an earlier one, to the trash", LongName(".htm"),
                 [](const QString& path, const FileIdentity&) {
                     WriteCataloguePageFile(QFileInfo(path).path(), QFileInfo(path).fileName(),
                                            QStringLiteral("<html>the new page</html>"), true);
                 }),
        SaveCase("a scan list of a long name saved over an earlier one, to the trash", LongName(".scn"), &SaveScanList),
        {"Apply: a rename with a new tag to a long name", PrepareSong,
         [](const QString& root) {
             ApplyRow(root, {QStringLiteral("song.mp3"), LongName(".mp3"), {}, {}, {}, QStringLiteral("New")},
                      Switches(true, false, true));
         }},
        {"File Information's OK: a title that outgrows the ID3v2 tag of a song of a long name",
         [](const QString& root) {
             ASSERT_NO_FATAL_FAILURE(PrepareSong(root));
             ASSERT_TRUE(QFile::rename(Music(root) + QStringLiteral("/song.mp3"),
                                       Music(root) + QLatin1Char('/') + LongName(".mp3")));
         },
         [](const QString& root) {
             const QString path = Music(root) + QLatin1Char('/') + LongName(".mp3");
             FileTagEdit edit;
             edit.v2 = TagAsk::Write;
             edit.id3v2.Title = QString(600, QLatin1Char('T'));
             EditFileTags(gobjID3v2Tag, RowFile(NativePath(path), IdentityOf(NativePath(path))), path, edit, false);
         }},
    };
    return cases;
}

// Writers of a new file at a free name in the music folder: the saves of a
// list, a playlist and a catalogue page (a save that fails says so), a rip,
// an encode.
void SaveOrSayWhyNot(const std::function<void()>& save) {
    try {
        save();
    } catch (...) {
        // The save says why it failed.
    }
}
const std::vector<ToolCase>& FreeNameCases() {
    const auto music = [](const QString& root) { ASSERT_TRUE(QDir().mkpath(Music(root))); };
    static const std::vector<ToolCase> cases = {
        {"a scan list saved at a free name", music,
         [](const QString& root) {
             SaveOrSayWhyNot([&] { SaveScanList(Music(root) + QStringLiteral("/list.scn"), {}); });
         }},
        {"a playlist saved at a free name", music,
         [](const QString& root) {
             SaveOrSayWhyNot([&] {
                 SavePlaylistText(Music(root) + QStringLiteral("/list.pls"),
                                  QStringLiteral("[playlist]\nNumberOfEntries=0\n"), false, {});
             });
         }},
        {"a catalogue page saved at a free name", music,
         [](const QString& root) {
             SaveOrSayWhyNot([&] {
                 WriteCataloguePageFile(Music(root), QStringLiteral("page.htm"), QStringLiteral("<html>a page</html>"),
                                        false);
             });
         }},
        {"the CD Ripper: a rip at a free name", PrepareDisc, &RipTrack},
        {"the Encoder Decoder: an encode at a free name", PrepareWav,
         [](const QString& root) { Encode(root, false, false); }},
    };
    return cases;
}

// The files in the trash of a case that sends one there (DeleteDuplicate's
// TestTrash): a file there that also stands under its own name is a second
// name of it.
std::map<QString, QByteArray> TrashedFiles(const QString& root) {
    std::map<QString, QByteArray> trashed;
    for (const auto& [path, bytes] : FolderTree(TestTrash::FilesOf(TrashHome(root))))
        trashed[QStringLiteral("trash/") + path] = bytes;
    return trashed;
}

// What the user sees of a case's folders: every file and folder below the
// music folder and the sorted one, and the files in the trash (not the
// disc image).
std::map<QString, QByteArray> UsersView(const QString& root) {
    std::map<QString, QByteArray> view = TrashedFiles(root);
    for (const QString& folder : {QStringLiteral("music"), QStringLiteral("sorted")})
        for (const auto& [path, bytes] : FolderTree(root + QLatin1Char('/') + folder))
            view[folder + QLatin1Char('/') + path] = bytes;
    return view;
}

// The trash of a case that sends the file it replaces there (TestTrash in
// its root's "home"): its files/ and info/.
std::map<QString, QByteArray> TrashView(const QString& root) {
    return FolderTree(root + QStringLiteral("/home/data/Trash"));
}

// What that trash holds after a start: every entry whole, its file in
// files/ and its info in info/, neither without the other; each file a file
// the user had at the path its info names, there once, and only while that
// path holds what a whole run leaves there (or the other program's file,
// `theirs`); and every file of the user's that is gone from their folders
// is in the trash, but the one the other program saved over or removed
// (`replaced`).
void ExpectTrashHoldsOnlyWhatWasReplaced(const QString& root, const std::map<QString, QByteArray>& before,
                                         const std::map<QString, QByteArray>& after,
                                         const std::map<QString, QByteArray>& now,
                                         const std::function<bool(const QByteArray&)>& theirs,
                                         const std::optional<QByteArray>& replaced) {
    const std::map<QString, QByteArray> trash = TrashView(root);
    const auto at = [](const std::map<QString, QByteArray>& tree, const QString& path) {
        const auto found = tree.find(path);
        return found == tree.end() ? std::optional<QByteArray>() : std::optional<QByteArray>(found->second);
    };
    const QString canonical = QFileInfo(root).canonicalFilePath() + QLatin1Char('/');
    std::vector<QByteArray> trashed;
    for (const auto& [path, bytes] : trash) {
        if (path.startsWith(QLatin1String("info/")) && path.endsWith(QLatin1String(".trashinfo"))) {
            const QString name = path.mid(5).chopped(10);
            EXPECT_TRUE(trash.count(QStringLiteral("files/") + name))
                << path.toStdString() << ": trash info without its file";
            continue;
        }
        if (!path.startsWith(QLatin1String("files/")) || path.count(QLatin1Char('/')) != 1) continue;
        const QString name = path.mid(6);
        const std::optional<QByteArray> info = at(trash, QStringLiteral("info/") + name + QStringLiteral(".trashinfo"));
        if (!info) {
            ADD_FAILURE() << path.toStdString() << ": a file in the trash without its info";
            continue;
        }
        trashed.push_back(bytes);
        const qsizetype from = info->indexOf("\nPath=") + 6;
        const QString original =
            QFile::decodeName(QByteArray::fromPercentEncoding(info->mid(from, info->indexOf('\n', from) - from)));
        QString shown = original;
        if (shown.startsWith(canonical)) shown = shown.mid(canonical.size());
        else if (shown.startsWith(root + QLatin1Char('/'))) shown = shown.mid(root.size() + 1);
        SCOPED_TRACE(path.toStdString() + " of " + original.toStdString());
        EXPECT_EQ(at(before, shown), bytes) << "the trash holds what the user did not have there";
        const std::optional<QByteArray> stands = at(now, shown);
        EXPECT_TRUE(stands && (stands == at(after, shown) || theirs(*stands)))
            << "the old file is in the trash, and the new one does not stand at its name";
    }
    for (const QByteArray& bytes : trashed)
        EXPECT_EQ(std::count(trashed.begin(), trashed.end(), bytes), 1) << "the trash holds a file twice";
    for (const auto& [path, bytes] : before) {
        if (bytes == "/" || (replaced && bytes == *replaced)) continue;
        const bool kept = std::any_of(now.begin(), now.end(), [&](const auto& e) { return e.second == bytes; });
        EXPECT_TRUE(kept || std::count(trashed.begin(), trashed.end(), bytes) > 0)
            << path.toStdString() << " is neither in its folder nor in the trash";
    }
}

// The paths of `tree` holding a hidden name of the program's.
QStringList HiddenPaths(const std::map<QString, QByteArray>& tree) {
    QStringList hidden;
    for (const auto& [path, bytes] : tree)
        for (const QString& part : path.split(QLatin1Char('/')))
            if (HiddenNames::Parse(QFile::encodeName(part).constData())) {
                hidden << path;
                break;
            }
    return hidden;
}

// Runs the case `name` in a child over `root`, dying at step `killAt` (0:
// none; just before its call with `killBefore`), where renames take no flags
// with `noFlags`, another program saving at the name the user sees of step
// `intrudeAt` just before it (or removing what stands there, with
// `intruderRemoves`).  True when the child was killed; else the steps
// it took go to `steps`.
bool RunChild(const QString& name, const QString& root, int killAt, bool noFlags = false, int intrudeAt = 0,
              int* steps = nullptr, bool killBefore = false, bool intruderRemoves = false) {
    QProcess child;
    StartThisTestAgain(
        child,
        {{QStringLiteral("SV_JOURNAL_CASE"), name},
         {QStringLiteral("SV_JOURNAL_ROOT"), root},
         {QStringLiteral("SV_JOURNAL_KILL_AT"), QString::number(killBefore ? 0 : killAt)},
         {QStringLiteral("SV_JOURNAL_KILL_BEFORE"), QString::number(killBefore ? killAt : 0)},
         {QStringLiteral("SV_JOURNAL_NO_FLAGS"), noFlags ? QStringLiteral("1") : QString()},
         {QStringLiteral("SV_JOURNAL_INTRUDE_AT"), QString::number(intrudeAt)},
         {QStringLiteral("SV_JOURNAL_INTRUDER_REMOVES"), intruderRemoves ? QStringLiteral("1") : QString()}},
        "JournalChild.Run");
    EXPECT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput();
    if (child.exitStatus() == QProcess::CrashExit) return true;
    EXPECT_TRUE(out.contains("not killed")) << out.toStdString() << child.readAllStandardError().toStdString();
    if (steps) *steps = out.mid(out.indexOf("not killed after ") + 17).split(' ').value(0).toInt();
    return false;
}

}  // namespace

TEST(JournalChild, Run) {
    const QString name = QString::fromUtf8(qgetenv("SV_JOURNAL_CASE"));
    if (name.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    const QString root = QFile::decodeName(qgetenv("SV_JOURNAL_ROOT"));
    g_killAt = qgetenv("SV_JOURNAL_KILL_AT").toInt();
    g_noFlags = !qgetenv("SV_JOURNAL_NO_FLAGS").isEmpty();
    g_intrudeAt = qgetenv("SV_JOURNAL_INTRUDE_AT").toInt();
    g_killBefore = qgetenv("SV_JOURNAL_KILL_BEFORE").toInt();
    g_intruderRemoves = !qgetenv("SV_JOURNAL_INTRUDER_REMOVES").isEmpty();
    // A file system that makes no files of no name (O_TMPFILE).
    if (!qgetenv("SV_JOURNAL_NO_UNNAMED").isEmpty())
        SetUnnamedFileFunctionForTesting([](const char*, int, unsigned) { return errno = EOPNOTSUPP, -1; });
    // A state folder whose disk is full: the run's record takes no note.
    if (!qgetenv("SV_JOURNAL_NO_RECORD").isEmpty())
        RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
    g_root = root;
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    std::vector<ToolCase> all = ToolCases();
    all.insert(all.end(), TrashCases().begin(), TrashCases().end());
    all.insert(all.end(), LongNameCases().begin(), LongNameCases().end());
    all.insert(all.end(), FreeNameCases().begin(), FreeNameCases().end());
    for (const ToolCase& c : all) {
        if (name != QString::fromUtf8(c.name)) continue;
        SetFileStepHookForTesting(&DieBeforeAStep);
        SetRenameFunctionForTesting(&RenameThenPerhapsDie);
        if (g_noFlags) SetLinkFunctionForTesting(&LinkThenPerhapsDie);
        c.run(root);
        SetLinkFunctionForTesting(nullptr);
        SetRenameFunctionForTesting(nullptr);
        SetFileStepHookForTesting(nullptr);
        std::printf("not killed after %d steps\n", g_events);
        std::fflush(stdout);
        return;
    }
    FAIL() << "no case " << name.toStdString();
}

namespace {

// What each path of a case's folders holds before a whole run of the tool
// and after it, and how many steps the run took.
struct WholeRun {
    std::map<QString, QByteArray> before, after;
    int steps = 0;
};
void RunWhole(const ToolCase& c, bool noFlags, WholeRun& run) {
    QTemporaryDir whole;
    ASSERT_TRUE(whole.isValid());
    ASSERT_NO_FATAL_FAILURE(c.prepare(whole.path()));
    run.before = UsersView(whole.path());
    ASSERT_FALSE(RunChild(QString::fromUtf8(c.name), whole.path(), 0, noFlags, 0, &run.steps));
    run.after = UsersView(whole.path());
    ASSERT_TRUE(HiddenPaths(run.after).isEmpty());
    ASSERT_NE(run.before, run.after);
    ASSERT_GT(run.steps, 0);
}

// Each tool killed at each of its steps in turn; then a start that works
// elsewhere.  Every path the user sees holds what it held before the run or
// what it holds after a whole run, no file is there more often than before
// or after (a rename never leaves both names; only a move across file
// systems may leave both copies), no user's byte is lost, and no hidden name
// is left.
//
// `beforeStart`, where given, acts on the case's root between the kill and
// the start (as another program may).
void KillEachToolAtEachStep(bool noFlags, const std::vector<ToolCase>& cases = ToolCases(),
                            const std::function<void(const QString& root)>& beforeStart = {}) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ASSERT_FALSE(LameProgram().isEmpty());
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        WholeRun whole;
        ASSERT_NO_FATAL_FAILURE(RunWhole(c, noFlags, whole));
        const std::map<QString, QByteArray>& before = whole.before;
        const std::map<QString, QByteArray>& after = whole.after;

        int killed = 0;
        for (int at = 1;; ++at) {
            SCOPED_TRACE("killed at step " + std::to_string(at));
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            ASSERT_NO_FATAL_FAILURE(c.prepare(root.path()));
            if (!RunChild(QString::fromUtf8(c.name), root.path(), at, noFlags)) break;
            ++killed;
            if (beforeStart) {
                ASSERT_NO_FATAL_FAILURE(beforeStart(root.path()));
            }
            std::unique_ptr<TestTrash> trash;
            if (c.replacesToTheTrash || c.deletesToTheTrash)
                trash = std::make_unique<TestTrash>(root.path() + QStringLiteral("/home"));
            RecoveryJournal::FinishDeadRuns().wait();
            const std::map<QString, QByteArray> now = UsersView(root.path());
            if (c.replacesToTheTrash)
                ExpectTrashHoldsOnlyWhatWasReplaced(
                    root.path(), before, after, now, [](const QByteArray&) { return false; }, std::nullopt);
            EXPECT_TRUE(HiddenPaths(now).isEmpty()) << HiddenPaths(now).join(", ").toStdString();
            for (const auto& [path, bytes] : now) {
                const auto was = before.find(path);
                const auto will = after.find(path);
                EXPECT_TRUE((was != before.end() && was->second == bytes) ||
                            (will != after.end() && will->second == bytes))
                    << path.toStdString() << " holds neither what it held nor what a whole run leaves there";
            }
            // Each file is there as it was, or what the whole run makes of it
            // is; only a delete leaves neither.
            const auto holds = [](const std::map<QString, QByteArray>& tree, const QByteArray& bytes) {
                return std::any_of(tree.begin(), tree.end(), [&](const auto& entry) { return entry.second == bytes; });
            };
            const auto times = [](const std::map<QString, QByteArray>& tree, const QByteArray& bytes) {
                return std::count_if(tree.begin(), tree.end(),
                                     [&](const auto& entry) { return entry.second == bytes; });
            };
            std::vector<QByteArray> made;
            for (const auto& [path, bytes] : after)
                if (bytes != "/" && !holds(before, bytes)) made.push_back(bytes);
            for (const auto& [path, bytes] : before) {
                if (bytes == "/" || holds(now, bytes)) continue;
                EXPECT_FALSE(holds(after, bytes)) << path.toStdString() << " is lost";
                EXPECT_TRUE(made.empty() ||
                            std::any_of(made.begin(), made.end(), [&](const QByteArray& m) { return holds(now, m); }))
                    << path.toStdString() << " is lost, and nothing was made of it";
            }
            if (!c.bothCopiesMayStay) {
                for (const auto& [path, bytes] : now)
                    EXPECT_LE(times(now, bytes), std::max(times(before, bytes), times(after, bytes)))
                        << path.toStdString() << " is a second name or copy of a file that had one";
            }
            ASSERT_LT(at, 200);
        }
        EXPECT_GT(killed, 0);
        std::printf("%s: killed at each of %d steps\n", c.name, killed);
    }
}

}  // namespace

TEST(RecoveryJournal, EveryToolKilledAtEachStepIsFinishedByTheNextStart) { KillEachToolAtEachStep(false); }

TEST(RecoveryJournal, EveryToolKilledAtEachStepWhereRenamesTakeNoFlagsEndsOldOrNew) { KillEachToolAtEachStep(true); }

// Where renames take no flags, each tool killed at each of its steps, and
// before the next start another program gives every file of the music
// folder a second name elsewhere (a snapshot made with hard links, as
// "cp -al" makes one, or a deduplicator's link): a file set aside is still
// put back under its own name, unless its step proved done where the step
// puts it (its new name, or the trash as the entry of its path); a second
// name the step did not make proves nothing.
TEST(RecoveryJournal, AFileSetAsideKeepsItsNameWhateverSecondNameAnotherProgramGivesIt) {
    std::vector<ToolCase> cases = ToolCases();
    cases.insert(cases.end(), TrashCases().begin(), TrashCases().end());
    KillEachToolAtEachStep(true, cases, [](const QString& root) {
        const QString snapshot = root + QStringLiteral("/snapshot");
        ASSERT_TRUE(QDir().mkpath(snapshot));
        int n = 0;
        for (const QString& folder : {QStringLiteral("music"), QStringLiteral("sorted")}) {
            QDirIterator it(root + QLatin1Char('/') + folder, QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (it.fileInfo().isSymLink()) continue;
                ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                                 QFile::encodeName(snapshot + QLatin1Char('/') + QString::number(++n)).constData()),
                          0)
                    << file.toStdString();
            }
        }
    });
}

namespace {

// Whether `path` is `name` itself, or a name beside it in its folder that a
// step gives a file that gives way to another: "<stem> (n)<extension>",
// the stem perhaps shortened to fit.
bool AtOrBeside(const QString& path, const QString& name) {
    if (path == name) return true;
    const QFileInfo at(path), own(name);
    if (at.path() != own.path()) return false;
    const QString extension = own.fileName().contains(QLatin1Char('.'))
                                  ? own.fileName().mid(own.fileName().lastIndexOf(QLatin1Char('.')))
                                  : QString();
    const QString stem = own.fileName().chopped(extension.size());
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\(\\d+\\)$"));
    const QRegularExpressionMatch match = numbered.match(at.fileName().chopped(extension.size()));
    return at.fileName().endsWith(extension) && match.hasMatch() && stem.startsWith(match.captured(1));
}

// How a kill of the grid dies, from the step before which the other program
// acts.
struct Death {
    int offset;            // killed at step intrudeAt + offset
    bool before = false;   // just before that step's call
    bool again = false;    // the other program saves again before the next start
    bool removes = false;  // the other program removes the file instead of saving one
};

// One kill of the grid: the tool killed as `d` says, another program having
// saved a file at the name the user sees of step `intrudeAt` just before it,
// or removed the file there (and, with `d.again`, saved at that name once
// more before the next start).  Then a start that works elsewhere.  Nothing is lost and nothing
// is made that the user never had: every file holds what one of the user's
// files held before the run, what a whole run makes, or what the other
// program saved, and that program's files are all there but one it saved
// over itself; what the tool makes stands only where a whole run puts it;
// the user's files are gone only where the other program saved over or
// removed them or the tool did its work on them; no file stands under more names than
// before or after; and nothing hidden is left.  True when the child was
// killed.
//
// With `theirsWhereSaved`, that program's files also stand where it saved
// them, under the whole name, or where a run gives way beside it
// ("<stem> (n)<extension>", the stem perhaps shortened).
bool KillWithAnotherProgramAt(const ToolCase& c, int intrudeAt, const Death& d, bool noFlags,
                              const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after,
                              bool theirsWhereSaved = false) {
    QTemporaryDir root;
    EXPECT_TRUE(root.isValid());
    c.prepare(root.path());
    const bool again = d.again;
    const bool killed = RunChild(QString::fromUtf8(c.name), root.path(), intrudeAt + d.offset, noFlags, intrudeAt,
                                 nullptr, d.before, d.removes);
    const QString intrudedFile = root.filePath(QStringLiteral("intruded"));
    const bool intruded = QFileInfo::exists(intrudedFile);
    const QByteArray replaced = ReadBytes(root.filePath(QStringLiteral("replaced")));
    bool savedOverItself = false;
    if (again && intruded) {
        const QString at = QFile::decodeName(ReadBytes(intrudedFile));
        savedOverItself = ReadBytes(at) == kAnotherProgramsFile;
        const QString saving = WriteFile(root.path(), QStringLiteral("saving"), kSavedAgain);
        EXPECT_TRUE(QFileInfo(at).dir().exists());
        EXPECT_EQ(::rename(QFile::encodeName(saving).constData(), QFile::encodeName(at).constData()), 0);
    }
    std::unique_ptr<TestTrash> trash;
    if (c.replacesToTheTrash || c.deletesToTheTrash)
        trash = std::make_unique<TestTrash>(root.path() + QStringLiteral("/home"));
    RecoveryJournal::FinishDeadRuns().wait();

    const std::map<QString, QByteArray> now = UsersView(root.path());
    EXPECT_TRUE(HiddenPaths(now).isEmpty()) << HiddenPaths(now).join(", ").toStdString();
    const auto times = [](const std::map<QString, QByteArray>& tree, const QByteArray& bytes) {
        return std::count_if(tree.begin(), tree.end(), [&](const auto& entry) { return entry.second == bytes; });
    };
    const auto isFolder = [](const QByteArray& bytes) { return bytes == "/"; };
    const bool intruders = intruded;
    for (const auto& [path, bytes] : now) {
        if (isFolder(bytes)) continue;
        const bool theirs = intruders && (bytes == kAnotherProgramsFile || bytes == kSavedAgain);
        EXPECT_TRUE(theirs || times(before, bytes) > 0 || times(after, bytes) > 0)
            << path.toStdString() << " holds what no file held and no run makes";
        // What the tool makes stands where a whole run puts it.
        if (!theirs && times(before, bytes) == 0) {
            const auto will = after.find(path);
            EXPECT_TRUE(will != after.end() && will->second == bytes)
                << path.toStdString() << " holds what the tool makes, where a whole run does not put it";
        }
        if (!theirs && !c.bothCopiesMayStay) {
            EXPECT_LE(times(now, bytes), std::max(times(before, bytes), times(after, bytes)))
                << path.toStdString() << " is a second name or copy of a file that had one";
        }
        if (theirs) {
            EXPECT_EQ(times(now, bytes), 1) << path.toStdString();
        }
    }
    if (intruded && theirsWhereSaved) {
        const QString saved = QDir(root.path()).relativeFilePath(QFile::decodeName(ReadBytes(intrudedFile)));
        for (const auto& [path, bytes] : now) {
            if (bytes != kAnotherProgramsFile && bytes != kSavedAgain) continue;
            EXPECT_TRUE(AtOrBeside(path, saved))
                << path.toStdString() << ": the other program's file moved from " << saved.toStdString();
        }
    }
    if (intruded && !d.removes) {
        EXPECT_TRUE(savedOverItself || times(now, kAnotherProgramsFile) == 1) << "the other program's file is lost";
        if (again) {
            EXPECT_EQ(times(now, kSavedAgain), 1) << "the other program's second save is lost";
        }
    }
    if (c.replacesToTheTrash)
        ExpectTrashHoldsOnlyWhatWasReplaced(
            root.path(), before, after, now,
            [&](const QByteArray& bytes) {
                return intruders && (bytes == kAnotherProgramsFile || bytes == kSavedAgain);
            },
            intruded ? std::optional<QByteArray>(replaced) : std::nullopt);
    std::vector<QByteArray> made;
    for (const auto& [path, bytes] : after)
        if (!isFolder(bytes) && times(before, bytes) == 0) made.push_back(bytes);
    for (const auto& [path, bytes] : before) {
        if (isFolder(bytes) || times(now, bytes) > 0 || (intruded && bytes == replaced)) continue;
        EXPECT_EQ(times(after, bytes), 0) << path.toStdString() << " is lost";
        EXPECT_TRUE(made.empty() ||
                    std::any_of(made.begin(), made.end(), [&](const QByteArray& m) { return times(now, m) > 0; }))
            << path.toStdString() << " is lost, and nothing was made of it";
    }
    return killed;
}

// The grid: each tool killed at each of its steps, at the step after, and
// just before the step's call, with another program saving at the name the
// user sees of that step just before it (and once more before the next
// start).
void KillEachToolWithAnotherProgramAtEachStep(bool noFlags, const std::vector<ToolCase>& cases = ToolCases(),
                                              bool theirsWhereSaved = false) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        WholeRun whole;
        ASSERT_NO_FATAL_FAILURE(RunWhole(c, noFlags, whole));
        int kills = 0;
        for (int at = 1; at <= whole.steps; ++at) {
            const Death deaths[] = {{0},
                                    {0, false, true},
                                    {1},
                                    {0, true},
                                    {0, false, false, true},
                                    {0, true, false, true},
                                    {1, true, false, true}};
            for (const Death& d : deaths) {
                SCOPED_TRACE("another program " + std::string(d.removes ? "removes the file" : "saves") +
                             " before step " + std::to_string(at) + ", killed " + (d.before ? "just before" : "at") +
                             " step " + std::to_string(at + d.offset) + (d.again ? ", and it saves again" : ""));
                if (KillWithAnotherProgramAt(c, at, d, noFlags, whole.before, whole.after, theirsWhereSaved)) ++kills;
            }
        }
        EXPECT_GT(kills, 0);
        std::printf("%s: killed %d times with another program at a step\n", c.name, kills);
    }
}

}  // namespace

TEST(RecoveryJournal, EveryToolKilledAtEachStepWithAnotherProgramSavingThereLosesNothing) {
    KillEachToolWithAnotherProgramAtEachStep(false);
}

TEST(RecoveryJournal, EveryToolKilledAtEachStepWithAnotherProgramSavingThereLosesNothingWithoutRenameFlags) {
    KillEachToolWithAnotherProgramAtEachStep(true);
}

// A save to the trash, or a tag write, of a file whose name is too long to
// keep whole beside a hidden name's marks, killed at each step, with and
// without another program saving at the name, with and without rename
// flags: the file comes back under its whole name (or goes to the trash as
// the entry of its whole name), never under a part of it, and so does the
// other program's file a step met there.
TEST(RecoveryJournal, AFileOfALongNameKilledAtEachStepComesBackUnderItsWholeName) {
    for (const bool noFlags : {false, true}) {
        SCOPED_TRACE(noFlags ? "renames without flags" : "renames with flags");
        KillEachToolAtEachStep(noFlags, LongNameCases());
        KillEachToolWithAnotherProgramAtEachStep(noFlags, LongNameCases(), true);
    }
}

namespace {

QString RecordsFolder() { return QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/Sonivard/Runs"); }

bool Recorded(const QByteArray& token) {
    return QFileInfo::exists(RecordsFolder() + QLatin1Char('/') + QString::fromLatin1(token));
}

// The token of the one hidden name in `tree`.
QByteArray TokenIn(const std::map<QString, QByteArray>& tree) {
    const QStringList hidden = HiddenPaths(tree);
    if (hidden.size() != 1) return {};
    const auto parsed = HiddenNames::Parse(QFile::encodeName(hidden[0].section('/', -1)).constData());
    return parsed ? parsed->token : QByteArray();
}

}  // namespace

// A rename with a new tag killed once the new file has its new name, the
// old file still under its own: the user then edits the old file in place
// without changing its size and puts its modification time back (a tagger
// writing into the tag's padding, "keep the file's time").  The next start
// leaves it: only the very file the move recorded goes.  Left as it was, it
// goes, and the move is finished.
TEST(RecoveryJournal, AMoveKilledAfterItsNewNameKeepsAnOldFileEditedSinceWithItsSizeAndTime) {
    const QString name = QStringLiteral("Apply: a rename with a new tag");
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "the old file edited since" : "the old file as it was");
        bool found = false;
        for (int at = 1; at < 20 && !found; ++at) {
            QTemporaryDir root;
            ASSERT_TRUE(root.isValid());
            ASSERT_NO_FATAL_FAILURE(PrepareSong(root.path()));
            if (!RunChild(name, root.path(), at)) break;
            const QString old = Music(root.path()) + QStringLiteral("/song.mp3");
            const QString renamed = Music(root.path()) + QStringLiteral("/New Name.mp3");
            struct stat st {};
            if (::stat(QFile::encodeName(old).constData(), &st) != 0 || !QFileInfo::exists(renamed)) continue;
            found = true;
            const QByteArray newFile = ReadBytes(renamed);
            QByteArray oldBytes = ReadBytes(old);
            if (edited) {
                ASSERT_TRUE(EditKeepingSizeAndTimes(old, oldBytes.size() - 1, '!'));
                oldBytes = ReadBytes(old);
            }
            RecoveryJournal::FinishDeadRuns().wait();
            const std::map<QString, QByteArray> view = UsersView(root.path());
            EXPECT_TRUE(HiddenPaths(view).isEmpty()) << HiddenPaths(view).join(", ").toStdString();
            EXPECT_EQ(view.at(QStringLiteral("music/New Name.mp3")), newFile);
            if (edited) EXPECT_EQ(ReadBytes(old), oldBytes) << "the edited old file went";
            else EXPECT_FALSE(QFileInfo::exists(old)) << "the move was not finished";
        }
        EXPECT_TRUE(found) << "no step left the new name and the old one both";
    }
}

// A change of letter case killed with the file aside; at the next start its
// folder has been renamed away (a stick unplugged, an album renamed): the
// record keeps the folder, and the start after it is back puts the file back.
TEST(RecoveryJournal, AFolderAwayAtAStartIsFinishedAtALaterStartOnceItIsBack) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_NO_FATAL_FAILURE(PrepareSong(root.path()));
    const std::map<QString, QByteArray> before = UsersView(root.path());
    ASSERT_TRUE(RunChild(QStringLiteral("Apply: a change of letter case"), root.path(), -1));
    const std::map<QString, QByteArray> killed = UsersView(root.path());
    ASSERT_EQ(killed.count(QStringLiteral("music/song.mp3")), 0u);
    const QByteArray token = TokenIn(killed);
    ASSERT_FALSE(token.isEmpty()) << TreePaths(killed).join(", ").toStdString();

    const QString away = root.path() + QStringLiteral("/away");
    ASSERT_TRUE(QDir().rename(Music(root.path()), away));
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_TRUE(Recorded(token));
    EXPECT_EQ(HiddenPaths(FolderTree(away)).size(), 1);

    ASSERT_TRUE(QDir().rename(away, Music(root.path())));
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_EQ(UsersView(root.path()), before);
    EXPECT_FALSE(Recorded(token));
}

// Where the state folder's disk is full, a step that would hide a user's
// file fails with its box and changes nothing: a change of letter case (it
// goes through an aside name), and a tag write too (its new file changes
// places with the old one, which is under a hidden name for a moment).
// Once the record can be kept again, the tag write goes on.
TEST(RecoveryJournal, AFolderTheRecordCannotListHidesNoUsersFile) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_NO_FATAL_FAILURE(PrepareSong(root.path()));
    const std::map<QString, QByteArray> before = UsersView(root.path());
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
    SimResultsModel table;
    AddRow(table, Music(root.path()), {QStringLiteral("song.mp3"), QStringLiteral("Song.mp3")});
    RecordingHost host;
    EXPECT_EQ(ApplyChanges(table, Switches(true, false, false), host).failed, 1);
    EXPECT_EQ(UsersView(root.path()), before);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.shown.back().prompt.contains(StandardErrorText(ErrnoToErrorNumber(ENOSPC, true))))
        << ui.shown.back().prompt.toStdString();

    SimResultsModel tags;
    AddRow(tags, Music(root.path()), {QStringLiteral("song.mp3"), {}, {}, {}, {}, QStringLiteral("New Title")});
    const size_t boxes = ui.shown.size();
    EXPECT_EQ(ApplyChanges(tags, Switches(false, false, true), host).failed, 1);
    EXPECT_EQ(UsersView(root.path()), before);
    ASSERT_GT(ui.shown.size(), boxes);
    EXPECT_EQ(ui.shown[boxes].title, GetResourceString(TextId::Common::NoRunRecord));
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);
    SimResultsModel again;
    AddRow(again, Music(root.path()), {QStringLiteral("song.mp3"), {}, {}, {}, {}, QStringLiteral("New Title")});
    EXPECT_EQ(ApplyChanges(again, Switches(false, false, true), host).failed, 0);
    const std::map<QString, QByteArray> after = UsersView(root.path());
    EXPECT_EQ(TreePaths(after), TreePaths(before));
    EXPECT_NE(after.at(QStringLiteral("music/song.mp3")), before.at(QStringLiteral("music/song.mp3")));
}

// A child that sets a file aside and puts it back, and makes and removes a
// new file, in each folder SV_JOURNAL_FOLDERS names (one a line), then ends.
TEST(JournalChild, Folders) {
    const QStringList folders = QFile::decodeName(qgetenv("SV_JOURNAL_FOLDERS")).split('\n', Qt::SkipEmptyParts);
    if (folders.isEmpty()) GTEST_SKIP() << "runs only as a child of the journal's tests";
    for (const QString& folder : folders) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/song.mp3"));
        { AsideFile aside(path, IdentityOf(path)); }
        QByteArray temp;
        const int fd = HiddenNames::CreateNewFile(path, temp);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ::unlink(temp.constData());
    }
    std::printf("ended\n");
}

// Records never grow with use: a run over 200 folders that ends takes its
// record with it, and a dead run's record of 200 folders that hold nothing
// of it goes at the next start, all at once.
TEST(RecoveryJournal, RecordsOfRunsOverTwoHundredFoldersDoNotPileUp) {
    QTemporaryDir state, root;
    ASSERT_TRUE(state.isValid() && root.isValid());
    QStringList folders;
    QList<QByteArray> native;
    for (int i = 0; i < 201; ++i) {
        const QString folder = root.path() + QStringLiteral("/album %1").arg(i);
        ASSERT_TRUE(QDir().mkpath(folder));
        WriteFile(folder, QStringLiteral("song.mp3"), QByteArrayLiteral("ID3 song ") + QByteArray::number(i));
        folders << folder;
        native << QFile::encodeName(folder);
    }
    const std::map<QString, QByteArray> before = FolderTree(root.path());
    for (int run = 0; run < 2; ++run) {
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(
            StartThisTestAgain(child, {{"XDG_STATE_HOME", state.path()}, {"SV_JOURNAL_FOLDERS", folders.join('\n')}},
                               "JournalChild.Folders"));
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_TRUE(child.readAllStandardOutput().contains("ended"));
    }
    EXPECT_EQ(FolderTree(root.path()), before);
    EXPECT_TRUE(QDir(state.path() + QStringLiteral("/Sonivard/Runs")).entryList(QDir::Files).isEmpty());

    // A dead run's record of the same folders, one of which holds a file it
    // had set aside.
    const QByteArray token = RunRecord::RecordDeadRunForTesting(native);
    ASSERT_FALSE(token.isEmpty());
    ASSERT_TRUE(
        QFile::rename(folders[150] + QStringLiteral("/song.mp3"),
                      folders[150] + QLatin1Char('/') +
                          QFile::decodeName(HiddenNames::NameFor(HiddenNames::Kind::Aside, "song.mp3", token, 1))));
    RecoveryJournal::FinishDeadRuns().wait();
    EXPECT_FALSE(Recorded(token));
    EXPECT_EQ(FolderTree(root.path()), before);
}

namespace {

// Another program swaps the file at the step's path with the notes just
// before the step; and every rename that would put a file back under a name
// the user sees fails, as on an error right after a rename.
QByteArray g_swapFrom, g_swapWith;
void SwapBeforeTheStep(const QByteArray& path) {
    if (path != g_swapFrom) return;
    g_swapFrom.clear();
    ASSERT_EQ(::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, g_swapWith.constData(), RENAME_EXCHANGE), 0);
}
int NoRenameOntoAVisibleName(const char* from, const char* to, unsigned flags) {
    const char* slash = std::strrchr(to, '/');
    if (!HiddenNames::Parse(slash ? slash + 1 : to)) return EIO;
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
}

}  // namespace

// A rename with a new tag meets another file under the old name, moves it
// onto its own hidden name and cannot put it back: the file is kept under an
// aside name of the run, which its record keeps (never under the "move" name
// a sweep removes), and the box names it and says where it is.
TEST(RecoveryJournal, AFileThatCannotBePutBackIsKeptUnderAnAsideName) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScanOptions options;
    ScriptedUi ui;
    InitialiseArrays();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_NO_FATAL_FAILURE(PrepareSong(root.path()));
    const QByteArray notes = ReadBytes(Music(root.path()) + QStringLiteral("/notes.txt"));
    SimResultsModel table;
    AddRow(table, Music(root.path()),
           {QStringLiteral("song.mp3"), QStringLiteral("New Name.mp3"), {}, {}, {}, QStringLiteral("New")});
    g_swapFrom = QFile::encodeName(Music(root.path()) + QStringLiteral("/song.mp3"));
    g_swapWith = QFile::encodeName(Music(root.path()) + QStringLiteral("/notes.txt"));
    SetFileStepHookForTesting(&SwapBeforeTheStep);
    SetRenameFunctionForTesting(&NoRenameOntoAVisibleName);
    RecordingHost host;
    EXPECT_EQ(ApplyChanges(table, Switches(true, false, true), host).failed, 1);
    SetRenameFunctionForTesting(nullptr);
    SetFileStepHookForTesting(nullptr);
    ASSERT_TRUE(g_swapFrom.isEmpty()) << "no step on the file";

    const std::map<QString, QByteArray> tree = FolderTree(Music(root.path()));
    const QStringList hidden = HiddenPaths(tree);
    ASSERT_EQ(hidden.size(), 1) << TreePaths(tree).join(", ").toStdString();
    const QString kept = hidden[0].section('/', -1);
    const auto parsed = HiddenNames::Parse(QFile::encodeName(kept).constData());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, HiddenNames::Kind::Aside);
    EXPECT_EQ(parsed->token, RunRecord::Token());
    EXPECT_TRUE(tree.at(hidden[0]) == notes);
    const auto box = std::find_if(ui.shown.begin(), ui.shown.end(), [](const ShownBox& b) {
        return b.title == GetResourceString(TextId::Common::FileKeptHidden);
    });
    ASSERT_NE(box, ui.shown.end());
    EXPECT_TRUE(box->prompt.startsWith(Music(root.path()) + QStringLiteral("/song.mp3\r\n")));
    EXPECT_TRUE(box->prompt.contains(Music(root.path()) + QLatin1Char('/') + hidden[0])) << box->prompt.toStdString();
}

// A tool meets a dead run's folder while the journal's worker holds that
// run's record, just taken: the tool's own finish of the folder still puts
// the user's file back before the tool acts there, rather than taking the
// record for a live run's because it cannot take its lock.
TEST(RecoveryJournal, AFolderAToolMeetsWhileTheWorkerHoldsItsRecordIsFinishedForTheTool) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KilledRun killed(folder.path());
    const QString aside = WriteFile(folder.path(), killed.name(HiddenNames::Kind::Aside, QStringLiteral("song.mp3")),
                                    QByteArrayLiteral("the user's song"));
    ASSERT_FALSE(aside.isEmpty());

    std::promise<void> holding, goOn;
    std::shared_future<void> letGo = goOn.get_future().share();
    RecoveryJournal::SetWorkerHookForTesting([&, letGo](const QByteArray& token) {
        if (token != killed.token()) return;
        holding.set_value();
        letGo.wait();
    });
    const auto restore = qScopeGuard([&] {
        goOn.set_value();
        RecoveryJournal::FinishDeadRuns().wait();
        RecoveryJournal::SetWorkerHookForTesting({});
    });
    const std::shared_future<void> pass = RecoveryJournal::FinishDeadRuns();
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);

    const std::vector<CleanedFile> putBack = RecoveryJournal::FinishFolder(NativePath(folder.path()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.mp3")});
    EXPECT_EQ(ReadBytes(folder.filePath(QStringLiteral("song.mp3"))), QByteArrayLiteral("the user's song"));
    EXPECT_EQ(putBack.size(), 1u);
}

namespace {

// An info file in the trash of `root` (TestTrash in its "home") for the
// entry `name`, naming `original`, as another program writes one.
void WriteTrashInfo(const QString& root, const QString& name, const QString& original) {
    WriteFile(root + QStringLiteral("/home/data/Trash/info"), name + QStringLiteral(".trashinfo"),
              "[Trash Info]\nPath=" + QFile::encodeName(original).toPercentEncoding("/") +
                  "\nDeletionDate=2024-01-02T03:04:05\n");
}

}  // namespace

// The Duplicate Finder's move to the trash killed between the info file it
// wrote and the move of the file: the next start puts the file back under
// its name, and that info file, which names no file, goes with it.  Info
// files that are not the dead run's stay, each of them near it: an earlier
// entry of the same path whose file is in the trash, another program's info
// of that path that was there before the run, and another program's of
// another path written after it.
TEST(RecoveryJournal, ATrashStepKilledBeforeItsMoveLeavesNoInfoWithoutItsFile) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    const QString name = QStringLiteral("the Duplicate Finder: to the trash");
    bool found = false;
    for (int at = 1; at < 20 && !found; ++at) {
        SCOPED_TRACE("killed just before step " + std::to_string(at));
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(PrepareSong(root.path()));
        const QString song = Music(root.path()) + QStringLiteral("/song.mp3");
        const QString trash = root.path() + QStringLiteral("/home/data/Trash");
        WriteFile(trash + QStringLiteral("/files"), QStringLiteral("song.mp3"), "an earlier song");
        // The user's view holds the files in the trash too: the earlier one.
        const std::map<QString, QByteArray> before = UsersView(root.path());
        WriteTrashInfo(root.path(), QStringLiteral("song.mp3"), song);
        WriteTrashInfo(root.path(), QStringLiteral("song.mp3.1"), song);
        const QByteArray earlier = QFile::encodeName(trash + QStringLiteral("/info/song.mp3.1.trashinfo"));
        const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, earlier.constData(), hourAgo, 0), 0);
        if (!RunChild(name, root.path(), at, false, 0, nullptr, true)) continue;  // no call at that step
        const QString left = trash + QStringLiteral("/info/song.mp3.2.trashinfo");
        if (!QFileInfo::exists(left) || QFileInfo::exists(trash + QStringLiteral("/files/song.mp3.2"))) continue;
        found = true;
        WriteTrashInfo(root.path(), QStringLiteral("song.mp3.3"), Music(root.path()) + QStringLiteral("/other.mp3"));
        QStringList others = TreePaths(TrashView(root.path()));
        others.removeOne(QStringLiteral("info/song.mp3.2.trashinfo"));

        {
            const TestTrash home(root.path() + QStringLiteral("/home"));
            RecoveryJournal::FinishDeadRuns().wait();
        }
        EXPECT_EQ(UsersView(root.path()), before);
        EXPECT_EQ(TreePaths(TrashView(root.path())), others);
    }
    EXPECT_TRUE(found) << "no kill left the info file without its file";
}

// A save killed once its new file changed places with the old one: the new
// file stands at the name, the old one under the run's "new" name.  The next
// start sends the old file to the trash where the name says the save was
// with the recycle bin, as the entry of its name; where the trash cannot
// take it, it is kept beside the new one, never removed.  A save without
// the recycle bin has it deleted, as before.
TEST(RecoveryJournal, AnOldFileASaveToTheTrashLeftUnderItsHiddenNameGoesToTheTrash) {
    struct Case {
        const char* what;
        bool toTrash;
        TestTrash::Kind trash;
        QStringList folder, trashed;
        bool newGone = false;  // the new file was taken away before the start
    };
    const Case cases[] = {
        {"with the recycle bin", true, TestTrash::Kind::Working, {"home", "list.scn"}, {"files/list.scn"}},
        {"with the recycle bin, the trash blocked",
         true,
         TestTrash::Kind::Blocked,
         {"home", "list (2).scn", "list.scn"},
         {}},
        {"without the recycle bin", false, TestTrash::Kind::Working, {"home", "list.scn"}, {}},
        {"with the recycle bin, the new file taken away since",
         true,
         TestTrash::Kind::Working,
         {"home", "list.scn"},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString list = WriteFile(folder.path(), QStringLiteral("list.scn"), "the old list");
        const QString made = WriteFile(folder.path(), QStringLiteral("made"), "the new list");
        const FileIdentity old = IdentityOf(QFile::encodeName(list));
        KilledRun killed(folder.path());
        const QString hidden = killed.name(HiddenNames::Kind::New, QStringLiteral("list.scn"),
                                           HiddenNames::NewMarks(IdentityOf(QFile::encodeName(made)), old, c.toTrash));
        ASSERT_TRUE(QFile::rename(list, folder.filePath(hidden)));
        ASSERT_TRUE(QFile::rename(made, list));
        if (c.newGone) {
            ASSERT_TRUE(QFile::remove(list));
        }
        const TestTrash trash(folder.filePath(QStringLiteral("home")), c.trash);

        RecoveryJournal::FinishFolder(NativePath(folder.path()));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.folder);
        // With the new file gone, the old one comes back rather than to the trash.
        EXPECT_EQ(ReadBytes(list), c.newGone ? "the old list" : "the new list");
        if (c.folder.contains(QStringLiteral("list (2).scn"))) {
            EXPECT_EQ(ReadBytes(folder.filePath(QStringLiteral("list (2).scn"))), "the old list");
        }
        QStringList inTrash;
        for (const auto& [path, bytes] : TrashView(folder.path()))
            if (path.startsWith(QLatin1String("files/"))) inTrash << path;
        EXPECT_EQ(inTrash, c.trashed);
        if (!c.trashed.isEmpty()) {
            const std::map<QString, QByteArray> view = TrashView(folder.path());
            EXPECT_EQ(view.at(QStringLiteral("files/list.scn")), "the old list");
            EXPECT_TRUE(view.at(QStringLiteral("info/list.scn.trashinfo"))
                            .contains("\nPath=" + QFile::encodeName(list).toPercentEncoding("/") + '\n'));
        }
    }
}

namespace {

// The file systems a step may meet: one that makes files of no name
// (O_TMPFILE) and takes renameat2's flags, one that makes none, and one that
// makes none and takes no flags either.
struct FileSystem {
    const char* what;
    bool noUnnamed;
    bool noFlags;
};
constexpr FileSystem kFileSystems[] = {{"files of no name", false, false},
                                       {"no files of no name", true, false},
                                       {"no files of no name, renames without flags", true, true}};

// Runs the case `name` in a child over `root` on the file system `fs`, which
// dies right after the `n`-th entry it makes in `folder`
// (tests/filesafety/DieAfterMaking.c; 0: never), with `noRecord` where the
// run's record takes no note.  True when the child was killed.
bool RunChildDyingAfterMaking(const QString& name, const QString& root, const FileSystem& fs, const QString& folder,
                              int n, bool noRecord = false) {
    QProcess child;
    StartThisTestAgainWithPreload(
        child,
        {{QStringLiteral("SV_JOURNAL_CASE"), name},
         {QStringLiteral("SV_JOURNAL_ROOT"), root},
         {QStringLiteral("SV_JOURNAL_NO_RECORD"), noRecord ? QStringLiteral("1") : QString()},
         {QStringLiteral("SV_JOURNAL_NO_FLAGS"), fs.noFlags ? QStringLiteral("1") : QString()},
         {QStringLiteral("SV_JOURNAL_NO_UNNAMED"), fs.noUnnamed ? QStringLiteral("1") : QString()},
         {QStringLiteral("SV_DIE_IN"), folder},
         {QStringLiteral("SV_DIE_AFTER"), QString::number(n)}},
        "JournalChild.Run", "libsv_die_after_making.so");
    EXPECT_TRUE(child.waitForFinished(120000));
    if (child.exitStatus() == QProcess::CrashExit) return true;
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_TRUE(out.contains("not killed")) << out.toStdString() << child.readAllStandardError().toStdString();
    return false;
}

// What a start leaves of a case that sends the user's file to the trash of
// its root's "home": every entry of the trash whole (its info in info/ with
// its text, its file in files/, neither without the other), nothing under a
// hidden name of the program's, and every file the user had (`before`) in
// their folders or in the trash.
void ExpectEveryTrashEntryWhole(const QString& root, const std::map<QString, QByteArray>& before) {
    const std::map<QString, QByteArray> trash = TrashView(root);
    EXPECT_TRUE(HiddenPaths(trash).isEmpty()) << HiddenPaths(trash).join(", ").toStdString();
    for (const auto& [path, bytes] : trash) {
        if (path.startsWith(QLatin1String("info/"))) {
            ASSERT_TRUE(path.endsWith(QLatin1String(".trashinfo"))) << path.toStdString();
            EXPECT_TRUE(bytes.startsWith("[Trash Info]\nPath=") && bytes.contains("\nDeletionDate=") &&
                        bytes.endsWith('\n'))
                << path.toStdString() << ": an info file without its text: \"" << bytes.toStdString() << '"';
            EXPECT_TRUE(trash.count(QStringLiteral("files/") + path.mid(5).chopped(10)))
                << path.toStdString() << ": trash info without its file";
        } else if (path.startsWith(QLatin1String("files/")) && path.count(QLatin1Char('/')) == 1) {
            EXPECT_TRUE(trash.count(QStringLiteral("info/") + path.mid(6) + QStringLiteral(".trashinfo")))
                << path.toStdString() << ": a file in the trash without its info";
        }
    }
    const std::map<QString, QByteArray> now = UsersView(root);
    EXPECT_TRUE(HiddenPaths(now).isEmpty()) << HiddenPaths(now).join(", ").toStdString();
    for (const auto& [path, bytes] : before) {
        if (bytes == "/") continue;
        EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](const auto& entry) { return entry.second == bytes; }))
            << path.toStdString() << " is neither in its folder nor in the trash";
    }
}

}  // namespace

// Every path that sends a user's file to the trash (the Duplicate Finder's
// delete, Apply's Delete row, the Encoder Decoder's source, a save over a
// list, a playlist or a catalogue page), killed right after each entry it
// makes in the trash's info/ folder, on each kind of file system: the next
// start leaves no info file without its text, none without its file, and
// the user's file in its folder or in the trash with its info.
TEST(RecoveryJournal, ATrashStepKilledAfterEachEntryItMakesInTheTrashLeavesEveryEntryWhole) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    std::vector<ToolCase> cases;
    for (const ToolCase& c : ToolCases())
        if (c.replacesToTheTrash || QString::fromUtf8(c.name).endsWith(QLatin1String("to the trash")))
            cases.push_back(c);
    cases.insert(cases.end(), TrashCases().begin(), TrashCases().end());
    for (const FileSystem& fs : kFileSystems)
        for (const ToolCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + fs.what);
            int killed = 0;
            for (int n = 1;; ++n) {
                SCOPED_TRACE("killed after its entry " + std::to_string(n) + " in info/");
                QTemporaryDir root;
                ASSERT_TRUE(root.isValid());
                ASSERT_NO_FATAL_FAILURE(c.prepare(root.path()));
                const std::map<QString, QByteArray> before = UsersView(root.path());
                const QString info = TrashHome(root.path()) + QStringLiteral("/data/Trash/info");
                if (!RunChildDyingAfterMaking(QString::fromUtf8(c.name), root.path(), fs, info, n)) break;
                ++killed;
                {
                    const TestTrash trash(TrashHome(root.path()));
                    RecoveryJournal::FinishDeadRuns().wait();
                }
                ExpectEveryTrashEntryWhole(root.path(), before);
                ASSERT_LT(n, 20);
            }
            EXPECT_GT(killed, 0) << "no entry made in the trash";
            std::printf("%s, %s: killed after each of %d entries\n", c.name, fs.what, killed);
        }
}

// A save to the trash killed once its new file changed places with the old
// one; before the next start the new file is removed and another program
// saves at the name, whose new file may take the freed inode number (ext4
// hands it out again at once).  The start sends the old file to the trash
// only while the very new file the step recorded stands at the name (its
// inode, size and modification time): another program's file at the name,
// even under that inode number, brings the old file back beside it.
TEST(RecoveryJournal, AnOldFileGoesToTheTrashOnlyWhileTheVeryNewFileOfItsSaveStandsAtItsName) {
    struct Case {
        const char* what;
        QByteArray theirs;  // what stands at the name at the start: the other program's save, or the new list
        bool sameInode;     // the other program's file took the new file's inode number
        QStringList folder, trashed;
    };
    const Case cases[] = {
        {"the new file stands", "the new list", false, {"home", "list.scn"}, {"files/list.scn"}},
        {"another program's file under the new file's inode number",
         "another program's list",
         true,
         {"home", "list (2).scn", "list.scn"},
         {}},
        {"another program's file of the same size under the new file's inode number",
         "the new lisT",
         true,
         {"home", "list (2).scn", "list.scn"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString list = WriteFile(folder.path(), QStringLiteral("list.scn"), "the old list");
        const QString made = WriteFile(folder.path(), QStringLiteral("made"), "the new list");
        const FileIdentity old = IdentityOf(QFile::encodeName(list));
        FileIdentity newFile = IdentityOf(QFile::encodeName(made));
        KilledRun killed(folder.path());
        const QString hidden =
            killed.name(HiddenNames::Kind::New, QStringLiteral("list.scn"), HiddenNames::NewMarks(newFile, old, true));
        ASSERT_TRUE(QFile::rename(list, folder.filePath(hidden)));
        ASSERT_TRUE(QFile::rename(made, list));
        if (c.sameInode) {
            // The new file removed, and another program's saved at the name
            // under its inode number: the name records that number, as the
            // file system may hand it out again.
            ASSERT_TRUE(QFile::remove(list));
            WriteFile(folder.path(), QStringLiteral("list.scn"), c.theirs);
            const FileIdentity theirs = IdentityOf(QFile::encodeName(list));
            ASSERT_FALSE(theirs == newFile);
            newFile.inode = theirs.inode;
            const QString marked = killed.name(HiddenNames::Kind::New, QStringLiteral("list.scn"),
                                               HiddenNames::NewMarks(newFile, old, true));
            ASSERT_TRUE(QFile::rename(folder.filePath(hidden), folder.filePath(marked)));
        }
        const TestTrash trash(folder.filePath(QStringLiteral("home")));

        RecoveryJournal::FinishFolder(NativePath(folder.path()));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.folder);
        EXPECT_EQ(ReadBytes(list), c.theirs);
        if (c.folder.contains(QStringLiteral("list (2).scn"))) {
            EXPECT_EQ(ReadBytes(folder.filePath(QStringLiteral("list (2).scn"))), "the old list");
        }
        QStringList inTrash;
        for (const auto& [path, bytes] : TrashView(folder.path()))
            if (path.startsWith(QLatin1String("files/"))) inTrash << path;
        EXPECT_EQ(inTrash, c.trashed);
    }
}

// Where the run's record cannot list a folder (the state folder's disk
// full), a save, a rip or an encode at a free name there makes its new file
// with no name, which takes its name once it is whole: killed right after
// each entry it makes in the folder, it leaves nothing hidden there (no
// later start could find it), only the whole file or none.  A run not
// killed saves the file as where the record works.  Where the file system
// makes no file of no name either, the write is refused, and nothing is
// made.
TEST(RecoveryJournal, ASaveTheRecordCannotListLeavesNoHiddenFileWhereverItIsKilled) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    for (const FileSystem& fs : {kFileSystems[0], kFileSystems[1]})
        for (const ToolCase& c : FreeNameCases()) {
            SCOPED_TRACE(std::string(c.name) + ", " + fs.what);
            WholeRun whole;
            ASSERT_NO_FATAL_FAILURE(RunWhole(c, false, whole));
            {
                QTemporaryDir root;
                ASSERT_TRUE(root.isValid());
                ASSERT_NO_FATAL_FAILURE(c.prepare(root.path()));
                EXPECT_FALSE(RunChildDyingAfterMaking(QString::fromUtf8(c.name), root.path(), fs, QString(), 0, true));
                EXPECT_EQ(UsersView(root.path()), fs.noUnnamed ? whole.before : whole.after)
                    << (fs.noUnnamed ? "the write was not refused" : "the file was not saved");
            }
            int killed = 0;
            for (int n = 1;; ++n) {
                SCOPED_TRACE("killed after its entry " + std::to_string(n) + " in the folder");
                QTemporaryDir root;
                ASSERT_TRUE(root.isValid());
                ASSERT_NO_FATAL_FAILURE(c.prepare(root.path()));
                if (!RunChildDyingAfterMaking(QString::fromUtf8(c.name), root.path(), fs, Music(root.path()), n, true))
                    break;
                ++killed;
                RecoveryJournal::FinishDeadRuns().wait();
                const std::map<QString, QByteArray> now = UsersView(root.path());
                EXPECT_TRUE(HiddenPaths(now).isEmpty()) << HiddenPaths(now).join(", ").toStdString();
                for (const auto& [path, bytes] : now) {
                    const auto was = whole.before.find(path);
                    const auto will = whole.after.find(path);
                    EXPECT_TRUE((was != whole.before.end() && was->second == bytes) ||
                                (will != whole.after.end() && will->second == bytes))
                        << path.toStdString() << " holds neither what it held nor what a whole run leaves there";
                }
                ASSERT_LT(n, 20);
            }
            std::printf("%s, %s: killed after each of %d entries\n", c.name, fs.what, killed);
        }
}
