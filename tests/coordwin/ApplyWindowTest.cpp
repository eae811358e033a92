// Apply from the coordinator window: the confirmation dialog (its rows,
// unticking, OK and Cancel), the end reports, and the Mass Tagging Override
// Tool that Apply, the dialog and the window's notice read.

#include "coordwin/CoordWinSupport.h"
#include "scanning/engine/TagRecords.h"

#include "coordinator/ApplyChanges.h"
#include "coordinator/MassTaggingOverrides.h"
#include "coordinator/ui/ApplyChangesDialog.h"
#include "coordinator/ui/MassTaggingOverrideTool.h"
#include "coordinator/ui/SimResultsView.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/SettingsStore.h"
#include "foundation/WindowProtocol.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/MPEGHeader.h"
#include "scanning/ui/FileInfoDialog.h"
#include "shell/ui/ControlUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kArtistRow = int(ConfirmRow::FirstID3v2) + int(V2Field::Artist);

// A frame of `major` (2.3 plain sizes, 2.4 7-bit ones) whose size field
// states `n`, the body's own size unless given.
QByteArray Frame(int major, const QByteArray& id, const QByteArray& body, qint64 n = -1) {
    if (n < 0) n = body.size();
    const int shift = major == 4 ? 7 : 8, mask = major == 4 ? 0x7F : 0xFF;
    QByteArray size;
    for (int i = 3; i >= 0; --i) size += char(n >> (shift * i) & mask);
    return id + size + QByteArray(2, '\0') + body;
}

class ApplyWindowTest : public CoordinatorWindowTest {
protected:
    void SetUp() override {
        CoordinatorWindowTest::SetUp();
        RegisterMassTaggingOverrideToolWindow();
        MassTagging().reset();
    }
    void TearDown() override {
        SetApplyChangesAnswerForTesting({});
        CoordinatorWindowTest::TearDown();
        MassTagging().reset();
    }
    // Scans, simulates and returns the coordinator, all switches off.
    FormFileNameTagCoordinator& Simulated(const QStringList& names) {
        ScanFiles(names);
        return SimulateScanned();
    }
    // The same for the rows scanned already.
    FormFileNameTagCoordinator& SimulateScanned() {
        OpenCoordinator();
        coordinator->BtnSimulate_Click();
        coordinator->mcheckChangeFileName.SetValue(0);
        coordinator->mcheckChangeID3v1Tag.SetValue(0);
        coordinator->mcheckChangeID3v2Tag.SetValue(0);
        ui.shown.clear();
        return *coordinator;
    }
    DialogMassTaggingOverrideTool* Tool() const {
        return WindowRegistry::FindAs<DialogMassTaggingOverrideTool>(WindowNames::MassTagging);
    }
    // Answers the dialog: records its rows, then runs `act`.
    void Answer(std::function<void(DialogApplyChanges&)> act) {
        SetApplyChangesAnswerForTesting([this, act](DialogApplyChanges& d) {
            ++dialogsShown;
            shownRows.clear();
            for (const ConfirmationRow& r : d.Rows()) shownRows.push_back(r.index);
            act(d);
        });
    }
    static void Untick(DialogApplyChanges& d, int index) {
        d.CheckChange[size_t(index)]->setChecked(false);
        d.CheckChange_Click(index);
    }

    int dialogsShown = 0;
    std::vector<int> shownRows;
};

TEST_F(ApplyWindowTest, OkAppliesTheTickedRowsAndReportsTheEnd) {
    Simulated({"01 - Abba - Waterloo.mp3", "02 - Blur - Song 2.mp3"});
    coordinator->mcheckChangeFileName.SetValue(1);
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(shownRows, (std::vector<int>{ConfirmRow::FileName, ConfirmRow::ID3v2Table}));
    EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete))) << coordinator->LabelStatusBar->text();
    EXPECT_EQ(coordinator->SimResults()->text(0, SimColumn::OldFileName), "01 - Abba - Waterloo.mp3");
    // The file went to the row's new name; the table is as it was.
    const QString newName = coordinator->SimResults()->text(0, SimColumn::NewFileName);
    EXPECT_TRUE(QFile::exists(music + "/" + newName)) << newName;
    EXPECT_FALSE(coordinator->mblnProcessRunning);
    EXPECT_TRUE(coordinator->ListViewSimResults->isVisible());
}

TEST_F(ApplyWindowTest, CancelTouchesNoFileAndShowsNoEndMessageButUntickedChangesStayOff) {
    Simulated({"01 - Abba - Waterloo.mp3"});
    const QByteArray before = ReadBytes(music + "/01 - Abba - Waterloo.mp3");
    coordinator->mcheckChangeID3v1Tag.SetValue(1);
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Answer([](DialogApplyChanges& d) {
        Untick(d, ConfirmRow::ID3v1Table);
        EXPECT_TRUE(d.OKButton->isEnabled());
        Untick(d, ConfirmRow::ID3v2Table);
        EXPECT_FALSE(d.OKButton->isEnabled());  // nothing left ticked
        d.CheckChange[ConfirmRow::ID3v2Table]->setChecked(true);
        d.CheckChange_Click(ConfirmRow::ID3v2Table);
        EXPECT_TRUE(d.OKButton->isEnabled());
        d.CancelButton->click();
    });
    coordinator->BtnApply_Click();
    EXPECT_EQ(ReadBytes(music + "/01 - Abba - Waterloo.mp3"), before);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_EQ(coordinator->mcheckChangeID3v1Tag.Value(), 0);  // switched off where it lives
    EXPECT_EQ(coordinator->mcheckChangeID3v2Tag.Value(), 1);
    EXPECT_EQ(coordinator->ProgBar->value(), 0);
}

TEST_F(ApplyWindowTest, NothingPendingSaysSoWithoutShowingTheDialog) {
    Simulated({"01 - Abba - Waterloo.mp3"});
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    EXPECT_EQ(dialogsShown, 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::ApplyChanges::NoChangesSpecified));
}

TEST_F(ApplyWindowTest, ADeleteOnlyApplyIsConfirmedAndDeletesTheMarkedFile) {
    Simulated({"01 - Abba - Waterloo.mp3", "02 - Blur - Song 2.mp3"});
    Options().Preferences.blnUseRecycleBin = false;
    const int row = SimRowIndex("02 - Blur - Song 2.mp3");
    coordinator->SimResults()->setText(row, SimColumn::Action, QStringLiteral("Delete"));
    coordinator->SimResults()->setChecked(SimRowIndex("01 - Abba - Waterloo.mp3"), false);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    EXPECT_EQ(shownRows, (std::vector<int>{ConfirmRow::DeleteFiles}));
    EXPECT_FALSE(QFile::exists(music + "/02 - Blur - Song 2.mp3"));
    EXPECT_TRUE(QFile::exists(music + "/01 - Abba - Waterloo.mp3"));
}

TEST_F(ApplyWindowTest, AFailureIsReportedInTheEndMessageAndItsBoxNeverSaysComplete) {
    Simulated({"01 - Abba - Waterloo.mp3"});
    QFile::remove(music + "/01 - Abba - Waterloo.mp3");
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    const QString end = coordinator->LabelStatusBar->text();
    EXPECT_NE(end, GetResourceString(TextId::Coordinator::ApplyComplete));
    EXPECT_TRUE(end.contains("1 of 1")) << end;
    EXPECT_TRUE(WasShown(coordinator->windowTitle())) << Shown();
}

// A file changed by another program after the scan, before Simulate or
// after it, is left as that program made it and reported; a rewrite of the
// whole tag and an edit within its padding that puts the file's times back
// (inode, size and modification time as scanned) alike.
TEST_F(ApplyWindowTest, AFileRetaggedElsewhereAfterTheScanIsSkippedAndReported) {
    struct Case {
        const char* what;
        bool inPaddingKeepingTimes;
        bool beforeSimulate;
    };
    const Case cases[] = {{"rewritten, before Simulate", false, true},
                          {"within its padding, times kept, before Simulate", true, true},
                          {"within its padding, times kept, after Simulate", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("01 - Abba - Waterloo.mp3");
        Mp3Recipe tagged;
        tagged.v2 = {{"TIT2", QStringLiteral("Waterloo")}};
        const QString path = WriteFile(music, name, MakeMp3(tagged));
        Scan(music);
        const auto retag = [&] {
            if (c.inPaddingKeepingTimes) {
                ASSERT_TRUE(RetagInPaddingKeepingTimes(path, "TIT2", QStringLiteral("Edited Elsewhere")));
                return;
            }
            Mp3Recipe retagged;
            retagged.v2 = {{"TIT2", QStringLiteral("Edited Elsewhere")}};
            const QByteArray edited = MakeMp3(retagged);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(edited), edited.size());
        };
        if (c.beforeSimulate) retag();
        SimulateScanned();
        ASSERT_EQ(coordinator->SimResults()->rows(), 1);
        if (!c.beforeSimulate) retag();
        const QByteArray edited = ReadBytes(path);
        coordinator->mcheckChangeID3v2Tag.SetValue(1);
        ui.shown.clear();
        Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
        coordinator->BtnApply_Click();
        EXPECT_EQ(ReadBytes(path), edited);
        EXPECT_TRUE(coordinator->LabelStatusBar->text().contains("1 of 1")) << coordinator->LabelStatusBar->text();
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Coordinator::FileSkipped));
        // The same file, written since: the box says so.
        EXPECT_EQ(ui.shown[0].prompt,
                  path + QStringLiteral("\r\n\r\n") + GetResourceString(TextId::Coordinator::FileChangedText));
    }
}

namespace {
int DiskFull(const QByteArray&) { return ENOSPC; }

// Writes a file under a name given as the file system's bytes.
void WriteNative(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray path = NativePath(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

bool ExistsNative(const QString& folder, const QByteArray& name) {
    struct stat st {};
    return ::lstat((NativePath(folder) + '/' + name).constData(), &st) == 0;
}
}  // namespace

TEST_F(ApplyWindowTest, ASimFileSavedAndOpenedAgainStillNamesEachRowsOwnFile) {
    // Names a line cannot carry as they are, each beside the name a lossy
    // list file would make of it.
    struct Pair {
        QByteArray own, lookalike;
    };
    const std::vector<Pair> pairs = {{"tab\tname.mp3", "tab name.mp3"},
                                     {"line\r\nbreak.mp3", "line  break.mp3"},
                                     {"caf\xe9.mp3", "caf\xef\xbf\xbd.mp3"}};
    QDir().mkpath(music);
    const auto cleanUp = qScopeGuard([&] {
        // The temporary folder cannot remove a name that is not UTF-8 itself.
        for (const Pair& p : pairs) ::unlink((NativePath(music) + '/' + p.own).constData());
    });
    for (const Pair& p : pairs) {
        ASSERT_NO_FATAL_FAILURE(WriteNative(music, p.own, MakeMp3({})));
        ASSERT_NO_FATAL_FAILURE(WriteNative(music, p.lookalike, MakeMp3({})));
    }
    Scan(music);
    OpenCoordinator();
    coordinator->BtnSimulate_Click();
    SimResultsModel& table = *coordinator->SimResults();
    ASSERT_EQ(table.rows(), 6);
    std::vector<int> own;  // the rows of the files to delete, in list order
    for (int r = 0; r < table.rows(); ++r)
        for (const Pair& p : pairs)
            if (NativePath(table.text(r, SimColumn::OldFileName)) == p.own) own.push_back(r);
    ASSERT_EQ(own.size(), pairs.size());

    const QString file = work.path() + QStringLiteral("/names.sim");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    coordinator->mnuFileSave_Click();
    table.clear();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    coordinator->mnuFileOpen_Click();
    ASSERT_EQ(table.rows(), 6);

    // Only those rows are marked "Delete" and ticked.
    for (int r = 0; r < table.rows(); ++r) {
        const bool mine = std::find(own.begin(), own.end(), r) != own.end();
        table.setText(r, SimColumn::Action, QLatin1String(mine ? "Delete" : "No Change"));
        table.setChecked(r, mine);
    }
    Options().Preferences.blnUseRecycleBin = false;
    coordinator->mcheckChangeFileName.SetValue(0);
    coordinator->mcheckChangeID3v1Tag.SetValue(0);
    coordinator->mcheckChangeID3v2Tag.SetValue(0);
    ui.shown.clear();
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    for (const Pair& p : pairs) {
        EXPECT_FALSE(ExistsNative(music, p.own)) << p.own.toStdString();
        EXPECT_TRUE(ExistsNative(music, p.lookalike)) << p.lookalike.toStdString();
    }
    EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete))) << coordinator->LabelStatusBar->text();
}

// A name is as long as the bytes its folder stores, and a byte of a name
// that is not UTF-8 takes one there: new names of such bytes keep every one
// up to 255, whether Simulate made them or a loaded list holds them.
TEST_F(ApplyWindowTest, NewNamesOfBytesThatAreNotUtf8KeepEveryByteUpTo255) {
    std::vector<QByteArray> olds, news;
    for (const int n : {100, 196, 204, 237}) {  // names of 118, 210, 218 and 255 bytes
        olds.push_back("01 - artist - " + QByteArray(n, '\xE9') + ".mp3");
        news.push_back("01 - Artist - " + QByteArray(n, '\xE9') + ".mp3");
    }
    const QByteArray listed = "old.mp3", listedNew = "new - " + QByteArray(84, '\xE9') + ".mp3";  // 94 bytes
    QDir().mkpath(music);
    const auto cleanUp = qScopeGuard([&] {
        for (const auto* names : {&olds, &news})
            for (const QByteArray& name : *names) ::unlink((NativePath(music) + '/' + name).constData());
        ::unlink((NativePath(music) + '/' + listedNew).constData());
    });
    for (const QByteArray& name : olds) ASSERT_NO_FATAL_FAILURE(WriteNative(music, name, MakeMp3({})));
    Scan(music);
    SimulateScanned();
    SimResultsModel& table = *coordinator->SimResults();
    ASSERT_EQ(table.rows(), int(olds.size()));
    for (int r = 0; r < table.rows(); ++r) {
        const QByteArray old = NativePath(table.text(r, SimColumn::OldFileName));
        const auto at = std::find(olds.begin(), olds.end(), old) - olds.begin();
        ASSERT_LT(size_t(at), olds.size()) << old.toStdString();
        EXPECT_EQ(NativePath(table.text(r, SimColumn::NewFileName)), news[size_t(at)]) << old.size() << " bytes";
    }
    coordinator->mcheckChangeFileName.SetValue(1);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    EXPECT_EQ(ui.shown.size(), 1u) << "the end's box alone: " << Shown();
    for (size_t i = 0; i < olds.size(); ++i) {
        EXPECT_TRUE(ExistsNative(music, news[i])) << news[i].size() << " bytes";
        EXPECT_FALSE(ExistsNative(music, olds[i])) << olds[i].size() << " bytes";
    }
    EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete))) << coordinator->LabelStatusBar->text();

    // A list saved elsewhere whose new name holds such bytes (ESC and their
    // digits in the file).
    ASSERT_NO_FATAL_FAILURE(WriteNative(music, listed, MakeMp3({})));
    QByteArray escaped = "new - ";
    for (int i = 0; i < 84; ++i)
        escaped +=
            "\x1B"
            "E9";
    const QString sim =
        WriteFile(work.path(), QStringLiteral("listed.sim"),
                  "ListViewSimResults\r\n1old.mp3\t" + music.toUtf8() + "\t\t\t\t\t" + escaped + ".mp3\tChange\t\r\n");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(sim));
    coordinator->mnuFileOpen_Click();
    ASSERT_EQ(table.rows(), 1);
    ASSERT_EQ(NativePath(table.text(0, SimColumn::NewFileName)), listedNew);
    ui.shown.clear();
    coordinator->BtnApply_Click();
    EXPECT_EQ(ui.shown.size(), 1u) << "the end's box alone: " << Shown();
    EXPECT_TRUE(ExistsNative(music, listedNew));
    EXPECT_FALSE(ExistsNative(music, listed));
    EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete))) << coordinator->LabelStatusBar->text();
}

// Files whose new copies the disk has no room for, even one at a time, are
// left as they were and named in one box (the program's file-error form,
// the files one a line), not a box each; each is counted.
TEST_F(ApplyWindowTest, AFullDiskIsReportedInOneBoxNamingEachFileWithTheReasonAndCounted) {
    const QStringList names = {"01 - Abba - Waterloo.mp3", "02 - Blur - Song 2.mp3"};
    Simulated(names);
    std::vector<QByteArray> before;
    for (const QString& name : names) before.push_back(ReadBytes(music + "/" + name));
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    SetApplyWriteFaultForTesting(&DiskFull);
    coordinator->BtnApply_Click();
    SetApplyWriteFaultForTesting(nullptr);

    const QString end = coordinator->LabelStatusBar->text();
    EXPECT_TRUE(end.contains("2 of 2")) << end;
    // One box for both files in the program's file-error form, then the end box.
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Common::PathFileAccessError));
    EXPECT_EQ(ui.shown[0].prompt, names.join("\r\n") + "\r\n\r\nCannot modify ID3v2 Tag. Disk full");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ReadBytes(music + "/" + names[i]), before[size_t(i)]);
    EXPECT_EQ(ui.shown[1].title, coordinator->windowTitle());
    EXPECT_TRUE(ui.shown[1].prompt.startsWith(end)) << ui.shown[1].prompt;
}

// A simulate list made elsewhere, opened with File > Open and applied with
// every switch on: only the audio file under a full folder is changed as its
// row says; a document, a text file, a row of a folder that is no full path
// are left as they are, a new name with a tab (escaped in the list) is
// refused while the tags are written, and each such row is reported by name
// and counted.
TEST_F(ApplyWindowTest, AListFromElsewhereActsOnlyOnTheAudioFilesItNamesUnderFullFolders) {
    const QString good = QStringLiteral("01 - Abba - Waterloo.mp3");
    const QString tabbed = QStringLiteral("02 - Blur - Song 2.mp3");
    WriteFile(music, good, MakeMp3({}));
    WriteFile(music, tabbed, MakeMp3({}));
    QByteArray document("PK\x03\x04");
    for (int i = 0; i < 20000; ++i) document += char((i * 7919) >> 3);
    document.replace(100, 4, QByteArray("\xFF\xFB\x90\x64", 4));
    WriteFile(music, QStringLiteral("thesis.odt"), document);
    WriteFile(music, QStringLiteral("notes.txt"), "Dear diary,\n");
    const QString victim = WriteFile(work.path() + QStringLiteral("/victim"), QStringLiteral("song.mp3"), MakeMp3({}));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
    const QStringList untouched = {music + "/thesis.odt", music + "/notes.txt", victim};
    std::vector<QByteArray> before;
    for (const QString& path : untouched) before.push_back(ReadBytes(path));

    const QByteArray m = QFile::encodeName(music);
    const QString list =
        WriteFile(work.path(), QStringLiteral("elsewhere.sim"),
                  "ListViewSimResults\r\n"
                  "1thesis.odt\t" +
                      m +
                      "\t\t\t\t\tthesis.odt\tDelete\t\r\n"
                      "1notes.txt\t" +
                      m +
                      "\t1\tAl\tAr\tTi\tnotes.mp3\tChange\t\r\n"
                      "1song.mp3\tvictim\t\t\t\t\tsong.mp3\tDelete\t\r\n"
                      "1" +
                      tabbed.toUtf8() + "\t" + m +
                      "\t2\tAl\tAr\tTabbed\tTab\x1b"
                      "09Name.mp3\tChange\t\r\n"
                      "1" +
                      good.toUtf8() + "\t" + m + "\t1\tAl\tAr\tTitle\t01 - Ar - Title.mp3\tChange\t\r\n");
    OpenCoordinator();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(list));
    coordinator->mnuFileOpen_Click();
    ASSERT_EQ(coordinator->SimResults()->rows(), 5);
    coordinator->mcheckChangeFileName.SetValue(1);
    coordinator->mcheckChangeID3v1Tag.SetValue(1);
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Options().Preferences.blnUseRecycleBin = false;
    ui.shown.clear();
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();

    for (qsizetype i = 0; i < untouched.size(); ++i)
        EXPECT_EQ(ReadBytes(untouched[i]), before[size_t(i)]) << untouched[i];
    EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden),
              QStringList({"01 - Ar - Title.mp3", tabbed, "notes.txt", "thesis.odt"}));
    ID3v2Tag tag;
    bool hasTag = false, filtered = false;
    ASSERT_TRUE(ReadID3v2TagInfo(music + "/" + tabbed, tag, hasTag, filtered, nullptr));
    EXPECT_EQ(tag.Title, QStringLiteral("Tabbed"));
    const QString end = coordinator->LabelStatusBar->text();
    EXPECT_TRUE(end.contains("4 of 5")) << end;
    ASSERT_EQ(ui.shown.size(), 5u) << Shown();
    const QString notAudio = QStringLiteral("\r\n\r\nCannot read MPEG information. ") +
                             GetResourceString(TextId::Coordinator::NoAudioNorTagText);
    EXPECT_EQ(ui.shown[0].prompt, "thesis.odt" + notAudio);
    EXPECT_EQ(ui.shown[1].prompt, "notes.txt" + notAudio);
    EXPECT_EQ(ui.shown[2].prompt,
              "victim/song.mp3\r\n\r\n" + GetResourceString(TextId::Coordinator::FolderNotFullPathText));
    EXPECT_EQ(ui.shown[3].prompt, music + "/" + tabbed + "\r\n\r\n" +
                                      GetResourceString(TextId::Coordinator::NewFileNameControlCharacterText));
    EXPECT_TRUE(ui.shown[4].prompt.startsWith(end)) << ui.shown[4].prompt;
}

// Rows that name no file act on none, whatever stands at their paths by the
// time Apply runs: a name cell holding a NUL (written with an escape in the
// list) names no file, not the file its first part names; and a row whose
// file was not there when the list was loaded names none, so a song put at
// its path after the look-ups is no file of the list.  Each is reported as
// a file no longer there, and the run is not complete.
TEST_F(ApplyWindowTest, RowsThatNameNoFileActOnNoneAndSayTheFileIsNoLongerThere) {
    const auto song = [](const QString& title) {
        Mp3Recipe recipe;
        recipe.v2 = {{"TIT2", title}};
        return MakeMp3(recipe);
    };
    for (const char* name : {"cut.mp3", "away 1.mp3", "away 2.mp3", "kept.mp3"}) WriteFile(music, name, song(name));
    const QByteArray m = QFile::encodeName(music);
    // A row's cells: old name, folder, track, album, artist, title, new name, action.
    const auto line = [&](const QByteArray& name, const QByteArray& rest) {
        return "1" + name + "\t" + m + "\t" + rest + "\t\r\n";
    };
    const QByteArray cutName = QByteArray("cut.mp3") + char(0x1B) + "00.bak";  // an escaped NUL
    const QString list = WriteFile(work.path(), QStringLiteral("rows.sim"),
                                   "ListViewSimResults\r\n" + line(cutName, "\t\t\t\t" + cutName + "\tDelete") +
                                       line("away 1.mp3", "\t\t\t\taway 1.mp3\tDelete") +
                                       line("away 2.mp3", "1\tAl\tAr\tNew Title\t01 - Ar - New Title.mp3\tChange") +
                                       line("kept.mp3", "2\tAl\tAr\tKept\t02 - Ar - Kept.mp3\tChange"));
    // The files of two rows are elsewhere while the list is loaded.
    const QString aside = work.path() + QStringLiteral("/aside");
    QDir().mkpath(aside);
    for (const char* name : {"away 1.mp3", "away 2.mp3"})
        ASSERT_TRUE(QFile::rename(music + "/" + name, aside + "/" + name));
    OpenCoordinator();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(list));
    coordinator->mnuFileOpen_Click();
    SimResultsModel& table = *coordinator->SimResults();
    ASSERT_EQ(table.rows(), 4);
    // The row loads and shows as it is.
    const QString cut = QStringLiteral("cut.mp3") + QChar(0) + QStringLiteral(".bak");
    EXPECT_EQ(table.text(0, SimColumn::OldFileName), cut);
    EXPECT_EQ(table.data(table.index(0, SimColumn::OldFileName)).toString(), PathForDisplay(cut));
    // Once every row's file has been looked up, other songs come to the
    // paths of the files that were away.
    for (int r = 0; r < table.rows(); ++r) table.file(r);
    for (const char* name : {"away 1.mp3", "away 2.mp3"}) WriteFile(music, name, song("Another Song"));
    std::map<QString, QByteArray> before;
    for (const QString& name : QDir(music).entryList(QDir::Files)) before[name] = ReadBytes(music + "/" + name);

    coordinator->mcheckChangeFileName.SetValue(1);
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Options().Preferences.blnUseRecycleBin = false;
    ui.shown.clear();
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();

    // Only the row of a file that was there is applied.
    before.erase(QStringLiteral("kept.mp3"));
    for (const auto& [name, bytes] : before) EXPECT_EQ(ReadBytes(music + "/" + name), bytes) << name;
    EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden),
              QStringList({"02 - Ar - Kept.mp3", "away 1.mp3", "away 2.mp3", "cut.mp3"}));
    const QString end = coordinator->LabelStatusBar->text();
    EXPECT_TRUE(end.contains("3 of 4")) << end;
    ASSERT_EQ(ui.shown.size(), 4u) << Shown();
    const QString gone = QStringLiteral("\r\n\r\n") + GetResourceString(TextId::Coordinator::FileGoneText);
    const QString paths[] = {PathForDisplay(music + "/" + cut), music + "/away 1.mp3", music + "/away 2.mp3"};
    for (size_t i = 0; i < std::size(paths); ++i) {
        EXPECT_EQ(ui.shown[i].title, GetResourceString(TextId::Coordinator::FileSkipped));
        EXPECT_EQ(ui.shown[i].prompt, paths[i] + gone);
    }
    EXPECT_TRUE(ui.shown[3].prompt.startsWith(end)) << ui.shown[3].prompt;
}

// A file without tags whose audio starts far into it: the scan finds its
// stream past zeros, or past junk that holds a header no frame follows, and
// Apply, which looks for audio as far as the scan does, tags it.
TEST_F(ApplyWindowTest, AudioFoundFarIntoAFileWithoutTagsIsTaggedAsTheScanListsIt) {
    QByteArray junk(70000, char(0x55));
    junk.replace(1000, 4, QByteArray("\xFF\xFB\x90\x64", 4));  // a header whose next frame is junk
    Mp3Recipe stream;
    stream.frames = 40;
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("01 - Band - Zeros.mp3"), QByteArray(100000, '\0') + MakeMp3(stream)},
        {QStringLiteral("02 - Band - Junk.mp3"), junk + MakeMp3(stream)},
    };
    for (const auto& [name, bytes] : files) WriteFile(music, name, bytes);
    Scan(music);
    const std::pair<QString, QString> found[] = {{files[0].first, "100000"}, {files[1].first, "70000"}};
    for (const auto& [name, at] : found) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(CellOf(*window->ScanResults(), name, ScanColumn::HeaderFoundAt), at);
        EXPECT_EQ(CellOf(*window->ScanResults(), name, ScanColumn::BitRate), "128");
        EXPECT_EQ(CellOf(*window->ScanResults(), name, ScanColumn::Frames), "40");
    }
    SimulateScanned();
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete))) << coordinator->LabelStatusBar->text();
    // The end box alone.
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(coordinator->LabelStatusBar->text())) << Shown();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray now = ReadBytes(music + "/" + name);
        EXPECT_TRUE(now.startsWith("ID3")) << now.left(16).toHex().toStdString();
        EXPECT_TRUE(now.endsWith(bytes));
        ID3v2Tag tag;
        bool hasTag = false, filtered = false;
        ASSERT_TRUE(ReadID3v2TagInfo(music + "/" + name, tag, hasTag, filtered, nullptr));
        EXPECT_EQ(tag.Artist, QStringLiteral("Band"));
    }
}

// An ID3v2 tag the library did not read whole is never written back: Apply
// (from the table and from the Mass Tagging Override Tool) and File
// Information's OK leave the file as it was, and Apply's box names that tag
// as File Information's does for the same file.
TEST_F(ApplyWindowTest, AnID3v2TagNotReadWholeIsLeftAndItsBoxNamesTheID3v2Tag) {
    const auto tag = [](int major, const QByteArray& frames, int padding) {
        QByteArray head("ID3\0\0\0", 6);
        head[3] = char(major);
        const int size = int(frames.size()) + padding;
        for (int shift : {21, 14, 7, 0}) head += char(size >> shift & 0x7F);
        return head + frames + QByteArray(padding, '\0');
    };
    // A private frame whose body starts with NULs, as the padding does, the
    // frames after it hidden behind them when its size runs past the tag.
    const QByteArray priv = QByteArray(4, '\0') + QByteArray("owner\0data", 10);
    const auto lostAfterNuls = [&](int major, qint64 privSize) {
        return tag(major,
                   Frame(major, "TIT2", QByteArray("\0Song", 5)) + Frame(major, "PRIV", priv, privSize) +
                       Frame(major, "TCOM", QByteArray("\0Kept Composer", 14)) +
                       Frame(major, "APIC", QByteArray("\0image/png\0\x03\0", 13) + QByteArray(100, 'p')),
                   100);
    };
    const std::pair<QString, QByteArray> cases[] = {
        // A stray byte: the walk stops at an ID with a NUL among its letters.
        {QStringLiteral("01 - Band - Song.mp3"),
         tag(3, Frame(3, "TIT2", QByteArray("\0Title", 6)) + 'x' + Frame(3, "TPE1", QByteArray("\0Artist", 7)), 50)},
        {QStringLiteral("02 - Band - Song.mp3"), lostAfterNuls(3, 0x7FFFFFF0)},
        {QStringLiteral("03 - Band - Song.mp3"), lostAfterNuls(4, 0x0FFFFFFF)},
        // Four NULs with a frame after them before the padding.
        {QStringLiteral("04 - Band - Song.mp3"), tag(3,
                                                     Frame(3, "TIT2", QByteArray("\0Song", 5)) + QByteArray(4, '\0') +
                                                         Frame(3, "TCOM", QByteArray("\0Gap Composer", 13)),
                                                     50)},
    };
    for (const auto& [name, bytes] : cases) WriteFile(music, name, bytes + MakeMp3({}));
    Scan(music);
    // The scan shows what the walk read.
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(CellOf(*window->ScanResults(), name, ScanColumn::ID3v2Title),
                  name.startsWith("01") ? "Title" : "Song");
    }
    const QString refused = QStringLiteral("Cannot modify ID3v2 Tag. The frame header data is of an incorrect size.");
    const auto expectAllLeft = [&](const char* how) {
        SCOPED_TRACE(how);
        for (const auto& [name, bytes] : cases) EXPECT_EQ(ReadBytes(music + "/" + name), bytes + MakeMp3({})) << name;
        // One box per file in the list's order, then the end box.
        ASSERT_EQ(ui.shown.size(), std::size(cases) + 1) << Shown();
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(ui.shown[i].title, "ID3v2 Tag Error");
            EXPECT_EQ(ui.shown[i].prompt, cases[i].first + "\r\n\r\n" + refused);
        }
        // The end text counts every file as failed.
        const QString failed = QStringLiteral("%1 of %1").arg(std::size(cases));
        EXPECT_TRUE(coordinator->LabelStatusBar->text().contains(failed)) << coordinator->LabelStatusBar->text();
    };

    SimulateScanned();
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    ASSERT_FALSE(MassTagging().values().id3v1Tag);  // the ID3v1 override is off
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    expectAllLeft("the table's tags");

    SimulateScanned();
    Tool()->CheckID3v2Tag->click();
    Tool()->TextID3v2[V2Field::Composer]->setText(QStringLiteral("Everyone"));
    coordinator->BtnApply_Click();
    expectAllLeft("the Mass Tagging override");

    SetFileInfoDialogDriver([](FormFileInfo& info) {
        info.TextID3v2Title->setText("New title");
        info.BtnOK_Click();
    });
    const auto driverBack = qScopeGuard([] { SetFileInfoDialogDriver({}); });
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name.toStdString());
        ui.shown.clear();
        const QString path = music + "/" + name;
        ASSERT_TRUE(DisplayFileInfoDialog(path));
        EXPECT_EQ(ReadBytes(path), bytes + MakeMp3({}));
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_EQ(ui.shown[0].title, "ID3v2 Tag Error");
        EXPECT_EQ(ui.shown[0].prompt, name + "\r\n\r\n" + refused);
    }
}

// Junk where the walk stops (bytes no reader reads, no frame header among
// them), as real files hold it, is no reason to leave a tag: Apply (from the
// table and from the Mass Tagging Override Tool) and File Information's OK
// write it with every frame kept and without the junk, the audio untouched.
TEST_F(ApplyWindowTest, AnID3v2TagWithJunkAfterItsFramesIsWrittenWithEveryFrameKept) {
    const auto frame = [](const QByteArray& id, const QByteArray& body) {
        QByteArray size;
        for (int shift : {24, 16, 8, 0}) size += char(body.size() >> shift & 0xFF);
        return id + size + QByteArray(2, '\0') + body;
    };
    const auto tag = [](const QByteArray& body) {  // version 2.3
        QByteArray head("ID3\3\0\0", 6);
        for (int shift : {21, 14, 7, 0}) head += char(body.size() >> shift & 0x7F);
        return head + body;
    };
    const QByteArray composer = frame("TCOM", QByteArray("\0Kept Composer", 14));
    const QByteArray priv = frame("PRIV", QByteArray("owner\0data", 10));
    const QByteArray frames = frame("TIT2", QByteArray("\0Song", 5)) + composer + priv;
    const QByteArray audio = MakeMp3({});
    ASSERT_TRUE(audio.startsWith("\xFF\xFB"));
    struct Case {
        QString name;
        QByteArray bytes;  // the file
        QByteArray junk;   // in its tag
        QByteArray audio;  // after its tag
    };
    const QByteArray mpeg("\xFF\xFB\x90\x64", 4), clock("2010:11:05:12:34:56", 19);
    const Case cases[] = {
        // The tag's size runs into the audio: its last bytes are the sync.
        {QStringLiteral("01 - Band - Song.mp3"), tag(frames + QByteArray(300, '\0') + audio.left(2)) + audio.mid(2),
         audio.left(2), audio.mid(2)},
        {QStringLiteral("02 - Band - Song.mp3"),
         tag(frames + QByteArray(450, '\0') + mpeg + QByteArray(600, '\0')) + audio, mpeg, audio},
        {QStringLiteral("03 - Band - Song.mp3"),
         tag(frames + frame("TXXX", {}) + QByteArray(100, '\0') + clock + QByteArray(200, '\0')) + audio, clock, audio},
        {QStringLiteral("04 - Band - Song.mp3"), tag(frames + QByteArray(50, '\0') + "xyz") + audio, "xyz", audio},
    };
    const auto put = [&] {
        for (const Case& c : cases) WriteFile(music, c.name, c.bytes);
    };
    const auto expectWritten = [&](const char* how) {
        SCOPED_TRACE(how);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            const QByteArray now = ReadBytes(music + "/" + c.name);
            ASSERT_TRUE(now.startsWith("ID3\3")) << now.left(16).toHex().toStdString();
            qsizetype length = 10;
            for (int i = 6; i < 10; ++i) length += qsizetype(uchar(now[i])) << (7 * (9 - i));
            const QByteArray written = now.left(length);
            EXPECT_TRUE(written.contains(composer));
            EXPECT_TRUE(written.contains(priv));
            EXPECT_FALSE(written.contains(c.junk));
            EXPECT_EQ(now.mid(length), c.audio);
        }
    };

    put();
    Scan(music);
    for (const Case& c : cases) EXPECT_EQ(CellOf(*window->ScanResults(), c.name, ScanColumn::ID3v2Title), "Song");

    SimulateScanned();
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    ASSERT_FALSE(MassTagging().values().id3v1Tag);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();
    EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete))) << coordinator->LabelStatusBar->text();
    expectWritten("the table's tags");
    EXPECT_EQ(ui.shown.size(), 1u) << Shown();  // the end box alone

    put();
    Scan(music);  // the files the table names are new ones
    SimulateScanned();
    Tool()->CheckID3v2Tag->click();
    Tool()->TextID3v2[V2Field::Album]->setText(QStringLiteral("Everyone"));
    coordinator->BtnApply_Click();
    expectWritten("the Mass Tagging override");
    EXPECT_EQ(ui.shown.size(), 1u) << Shown();

    put();
    SetFileInfoDialogDriver([](FormFileInfo& info) {
        info.TextID3v2Title->setText("New title");
        info.BtnOK_Click();
    });
    const auto driverBack = qScopeGuard([] { SetFileInfoDialogDriver({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui.shown.clear();
        ASSERT_TRUE(DisplayFileInfoDialog(music + "/" + c.name));
        EXPECT_TRUE(ui.shown.empty()) << Shown();
    }
    expectWritten("File Information");
}

// Every tag write keeps, byte for byte, what the scan takes for the audio
// and every frame of the tag.  A tag whose size field some readers read
// otherwise (a size byte with its top bit set) is searched for the audio from
// the file's first byte: where the scan finds the first frame before the end
// the tag library reads, no write can tell the tag from the audio.  Nor can
// one tell frames from junk where the tag's frames read otherwise in the
// other size form or, unsynchronised, as stored.  There each writer (the
// library's write and removal, Apply's with and without a new name, the Mass
// Tagging Override Tool's field and removal, File Information's OK and clear)
// leaves the file as it was, with the library's box.  Where the audio
// follows the tag as the library reads it, or every reader reads the tag
// alike, the tag is written and the audio kept.
TEST_F(ApplyWindowTest, NoTagWriteLosesTheAudioTheScanFindsOrAFrame) {
    const auto sevenBit = [](qint64 n) {
        QByteArray size;
        for (int shift : {21, 14, 7, 0}) size += char(n >> shift & 0x7F);
        return size;
    };
    Mp3Recipe forty;
    forty.frames = 40;
    const QByteArray audio = MakeMp3(forty);
    ASSERT_TRUE(audio.startsWith("\xFF\xFB"));
    const auto frames = [&](int major) {
        return Frame(major, "TIT2", QByteArray("\0Song", 5)) + Frame(major, "TPE1", QByteArray("\0Band", 5)) +
               Frame(major, "TCOM", QByteArray("\0Kept Composer", 14));
    };
    // A tag of `major` with these size bytes: TIT2, TPE1 and TCOM, then
    // `rest`, then NULs up to `audioAt`, where 40 MPEG frames start.
    const auto song = [&](int major, const char(&size)[5], qsizetype audioAt, const QByteArray& rest = {}) {
        QByteArray bytes = QByteArray("ID3", 3) + char(major) + QByteArray(2, '\0') + QByteArray(size, 4);
        bytes += frames(major) + rest;
        return bytes + QByteArray(audioAt - bytes.size(), '\0') + audio;
    };
    // A picture without NULs whose plain size, 1,261, read with its bytes
    // taken whole as 7-bit ones is 749: there an ICC profile's table holds
    // "cprt" and a size that fits, and so on to the end of the picture.
    QByteArray jpeg(1247, 'Z'), table;
    for (const char* id : {"cprt", "desc", "wtpt", "rXYZ"}) table += Frame(3, id, QByteArray(100, 'Z'));
    table += Frame(3, "gXYZ", {}, 62);
    jpeg.replace(749 - 14, table.size(), table);
    const QByteArray icc = frames(3) + Frame(3, "APIC", QByteArray("\0image/jpeg\0\3\0", 14) + jpeg) +
                           QByteArray("\x24\0\0\0xyz", 7) + QByteArray(60, '\0');
    // An unsynchronised tag: the picture's bytes "FF E0", stored "FF 00 E0",
    // and its size counting the four NULs, so that read resynchronised it
    // runs into the header of the frame after it.
    QByteArray png("\0image/png\0\3\0", 13);
    for (int i = 0; i < 4; ++i) png += QByteArray("\xFF\xE0", 2) + QByteArray(120, '3');
    QByteArray stuffed = Frame(3, "TIT2", QByteArray("\0Song", 5)) + Frame(3, "APIC", png, png.size() + 4) +
                         Frame(3, "TCOM", QByteArray("\0Kept Composer", 14));
    stuffed.replace(QByteArray("\xFF\xE0", 2), QByteArray("\xFF\0\xE0", 3));
    stuffed += QByteArray(80, '\0');
    const auto tag = [&](int flags, const QByteArray& body) {
        return QByteArray("ID3\3\0", 5) + char(flags) + sevenBit(body.size()) + body;
    };
    const QString overAudio = QStringLiteral(" has an invalid file size.");
    const QString notWhole = QStringLiteral("The frame header data is of an incorrect size.");
    struct Case {
        QString name;
        QByteArray bytes;
        qsizetype audioAt;  // where the scan finds the first frame
        QString refused;    // the end of the box of a file left as it was
    };
    const Case cases[] = {
        // Read whole, the size (16,906 bytes in all) takes in the audio at 522.
        {QStringLiteral("01 - Band - Song.mp3"), song(3, "\x00\x00\x84\x00", 522), 522, overAudio},
        {QStringLiteral("02 - Band - Song.mp3"), song(4, "\x00\x00\x84\x00", 522), 522, overAudio},
        // 394 read whole, the audio at 266 as read in 7 bits.
        {QStringLiteral("03 - Band - Song.mp3"), song(3, "\x00\x00\x02\x80", 266), 266, overAudio},
        {QStringLiteral("04 - Band - Song.mp3"), tag(0, icc) + audio, 10 + icc.size(), notWhole},
        {QStringLiteral("05 - Band - Song.mp3"), tag(0x80, stuffed) + audio, 10 + stuffed.size(), notWhole},
        // 142 read whole: NULs, then the audio at 522.
        {QStringLiteral("06 - Band - Song.mp3"), song(3, "\x00\x00\x00\x84", 522), 522, {}},
        // A size every reader reads alike, junk after the frames.
        {QStringLiteral("07 - Band - Song.mp3"),
         song(3, "\x00\x00\x04\x00", 522, QByteArray(50, '\0') + QByteArray("xyz")),
         522,
         {}},
    };
    for (const Case& c : cases) ASSERT_EQ(c.bytes.mid(c.audioAt), audio) << c.name.toStdString();
    ASSERT_EQ(cases[0].bytes.size(), 17202);
    const auto put = [&] {
        for (const Case& c : cases) WriteFile(music, c.name, c.bytes);
    };
    // Each file left as it was, or written with its audio as it was.
    const auto expectKept = [&](const char* how, bool removed) {
        SCOPED_TRACE(how);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            const QByteArray now = ReadBytes(music + "/" + c.name);
            if (!c.refused.isEmpty()) {
                EXPECT_EQ(now, c.bytes);
                continue;
            }
            EXPECT_NE(now, c.bytes);
            EXPECT_TRUE(now.endsWith(c.bytes.mid(c.audioAt)));
            EXPECT_EQ(now.contains("Kept Composer"), !removed);
        }
    };
    const auto refusals = [&] {
        std::vector<QString> out;
        for (const Case& c : cases)
            if (!c.refused.isEmpty()) out.push_back(c.refused);
        return out;
    }();
    // The library's box for each file left (`which`, of the refusals in the
    // list's order), then Apply's end box, when `ended`.
    const auto expectBoxes = [&](const std::vector<QString>& which, bool ended) {
        ASSERT_EQ(ui.shown.size(), which.size() + (ended ? 1 : 0)) << Shown();
        for (size_t i = 0; i < which.size(); ++i) {
            EXPECT_EQ(ui.shown[i].title, "ID3v2 Tag Error");
            EXPECT_TRUE(ui.shown[i].prompt.endsWith(which[i])) << Shown();
        }
    };
    put();
    Scan(music);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CellOf(*window->ScanResults(), c.name, ScanColumn::ID3v2Title), "Song");
        bool found = false;
        EXPECT_EQ(ReadMPEGInfo(music + "/" + c.name, found).HeaderPosition, c.audioAt);
    }

    // The tag library's own write and removal, as its callers use it.
    for (const bool remove : {false, true}) {
        put();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            const QString path = music + "/" + c.name;
            QString error;
            try {
                gobjID3v2Tag.ReadTag(path);
                gobjID3v2Tag.SetFrameValue(quillmark::eTitle, QStringLiteral("New"));
                if (remove) gobjID3v2Tag.RemoveTag(path);
                else gobjID3v2Tag.WriteTag(path);
            } catch (const SvError& e) {
                error = e.description();
            }
            // A removal takes every frame away: only the audio counts.
            EXPECT_TRUE(c.refused.isEmpty() || (remove && c.refused == notWhole) ? error.isEmpty()
                                                                                 : error.endsWith(c.refused))
                << error.toStdString();
        }
        for (const Case& c : cases) {
            if (!remove || c.refused != notWhole) continue;
            // Its frames removed as asked, the audio kept.
            EXPECT_EQ(ReadBytes(music + "/" + c.name), c.bytes.mid(c.audioAt)) << c.name.toStdString();
            WriteFile(music, c.name, c.bytes);
        }
        expectKept(remove ? "the library's removal" : "the library's write", remove);
    }

    // Apply from the table, with the names as they are and with new ones.
    for (const bool rename : {false, true}) {
        put();
        Scan(music);
        SimulateScanned();
        coordinator->mcheckChangeID3v2Tag.SetValue(1);
        if (rename) {
            coordinator->mcheckChangeFileName.SetValue(1);
            for (const Case& c : cases)
                coordinator->SimResults()->setText(SimRowIndex(c.name), SimColumn::NewFileName, c.name);
        }
        Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
        coordinator->BtnApply_Click();
        expectKept(rename ? "Apply with the names" : "Apply", false);
        expectBoxes(refusals, true);
        const QString failed = QStringLiteral("%1 of %2").arg(refusals.size()).arg(std::size(cases));
        EXPECT_TRUE(coordinator->LabelStatusBar->text().contains(failed)) << coordinator->LabelStatusBar->text();
    }

    // The Mass Tagging Override Tool's field and its removal; a removal
    // takes the frames away as asked, so only the audio counts.
    for (const bool remove : {false, true}) {
        put();
        Scan(music);
        SimulateScanned();
        if (!Tool()->CheckID3v2Tag->isChecked()) Tool()->CheckID3v2Tag->click();
        Tool()->TextID3v2[V2Field::Album]->setText(QStringLiteral("Everyone"));
        if (Tool()->CheckID3v2Remove->isChecked() != remove) Tool()->CheckID3v2Remove->click();
        coordinator->BtnApply_Click();
        std::vector<QString> which;
        for (const Case& c : cases) {
            if (c.refused.isEmpty() || (remove && c.refused == notWhole)) continue;
            which.push_back(c.refused);
        }
        expectBoxes(which, true);
        for (const Case& c : cases) {
            if (!remove || c.refused != notWhole) continue;
            const QByteArray now = ReadBytes(music + "/" + c.name);
            EXPECT_EQ(now, c.bytes.mid(c.audioAt)) << c.name.toStdString();
            WriteFile(music, c.name, c.bytes);
        }
        expectKept(remove ? "the Mass Tagging removal" : "the Mass Tagging override", remove);
    }
    if (Tool()->CheckID3v2Remove->isChecked()) Tool()->CheckID3v2Remove->click();
    Tool()->CheckID3v2Tag->click();

    // File Information's OK, with a new title and with the ID3v2 tag unticked.
    const auto driverBack = qScopeGuard([] { SetFileInfoDialogDriver({}); });
    for (const bool remove : {false, true}) {
        put();
        SetFileInfoDialogDriver([remove](FormFileInfo& info) {
            if (remove) info.CheckID3v2Tag->click();
            else info.TextID3v2Title->setText("New title");
            info.BtnOK_Click();
        });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            ui.shown.clear();
            ASSERT_TRUE(DisplayFileInfoDialog(music + "/" + c.name));
            if (remove && c.refused == notWhole) {
                expectBoxes({}, false);
                EXPECT_EQ(ReadBytes(music + "/" + c.name), c.bytes.mid(c.audioAt));
                WriteFile(music, c.name, c.bytes);
                continue;
            }
            expectBoxes(c.refused.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.refused}, false);
        }
        expectKept(remove ? "File Information's clear" : "File Information's OK", remove);
    }
}

namespace {
// The hiding folders of changes of letter case cannot be made: the first
// for want of an inode (the quota), the next for a reason the system
// gives no number of its own for here.
int g_foldersTried = 0;
int NoFolderCanBeMade(const char*, unsigned) { return g_foldersTried++ == 0 ? EDQUOT : EMLINK; }
}  // namespace

TEST_F(ApplyWindowTest, AHidingFolderThatCannotBeMadeIsReportedForItsFileByNameAndReasonAndCounted) {
    // Names too long for a hidden intermediate name beside them.
    const QString first = QStringLiteral("01 - ") + QString(241, QLatin1Char('a')) + QStringLiteral(".mp3");
    const QString second = QStringLiteral("02 - ") + QString(241, QLatin1Char('b')) + QStringLiteral(".mp3");
    const QString shortName = QStringLiteral("03 - blur - song 2.mp3");
    const QStringList names = {first, second, shortName};
    ASSERT_EQ(QFile::encodeName(first).size(), 250);
    Simulated(names);
    std::vector<QByteArray> before;
    for (const QString& name : names) {
        before.push_back(ReadBytes(music + "/" + name));
        coordinator->SimResults()->setText(SimRowIndex(name), SimColumn::NewFileName, name.toUpper());
    }
    coordinator->mcheckChangeFileName.SetValue(1);
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    g_foldersTried = 0;
    SetMakeFolderFunctionForTesting(&NoFolderCanBeMade);
    coordinator->BtnApply_Click();
    SetMakeFolderFunctionForTesting(nullptr);

    const QString end = coordinator->LabelStatusBar->text();
    EXPECT_TRUE(end.contains("2 of 3")) << end;
    // One box per file in the rename's file-error form, then the end box.
    ASSERT_EQ(ui.shown.size(), 3u) << Shown();
    const QString reasons[] = {QStringLiteral("Disk full."), QStringLiteral("Device I/O error.")};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ui.shown[size_t(i)].title, GetResourceString(TextId::Common::ErrorRenamingFile));
        EXPECT_EQ(ui.shown[size_t(i)].prompt, names[i] + "\r\n\r\n" + reasons[i]);
    }
    EXPECT_EQ(ui.shown[2].title, coordinator->windowTitle());
    // The two long files are as they were, the short one renamed; nothing
    // hidden is left.
    QStringList expected = {first, second, shortName.toUpper()};
    expected.sort();
    QStringList left = QDir(music).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ReadBytes(music + "/" + first), before[0]);
    EXPECT_EQ(ReadBytes(music + "/" + second), before[1]);
    EXPECT_EQ(ReadBytes(music + "/" + shortName.toUpper()), before[2]);
}

TEST_F(ApplyWindowTest, OverridesReachTheDialogAndUntickingOneSwitchesItOffInTheTool) {
    Simulated({"01 - Abba - Waterloo.mp3"});
    ASSERT_NE(Tool(), nullptr);  // loaded hidden with the coordinator
    EXPECT_FALSE(Tool()->isVisible());
    Tool()->CheckID3v2Tag->click();
    Tool()->TextID3v2[V2Field::Artist]->setText(QStringLiteral("Everyone"));
    EXPECT_TRUE(Tool()->CheckID3v2[V2Field::Artist]->isChecked());
    coordinator->UpdateOverrideIndicator();
    EXPECT_EQ(coordinator->LabelTagOverrides->text(), GetResourceString(TextId::Coordinator::OverridesInEffect));

    Answer([](DialogApplyChanges& d) {
        EXPECT_EQ(d.CheckChange[kArtistRow]->text(),
                  "All ID3v2 Tags to be updated with \"Everyone\" in the Artist field.");
        Untick(d, kArtistRow);
        d.CancelButton->click();
    });
    coordinator->BtnApply_Click();
    EXPECT_EQ(shownRows, (std::vector<int>{kArtistRow}));
    EXPECT_FALSE(Tool()->CheckID3v2[V2Field::Artist]->isChecked());
    coordinator->UpdateOverrideIndicator();
    EXPECT_EQ(coordinator->LabelTagOverrides->text(), GetResourceString(TextId::Coordinator::NoOverridesInEffect));
}

// ---- the override tool -----------------------------------------------------------------

TEST_F(ApplyWindowTest, TheToolsSkinnedTitleBarHasACloseBoxOnly) {
    for (const bool skins : {true, false}) {
        SCOPED_TRACE(skins ? "skins on" : "skins off");
        Options().Preferences.blnUseSkins = skins;
        auto* tool = new DialogMassTaggingOverrideTool;
        EXPECT_FALSE(tool->ImageSystemMenu[0]->isVisible());
        EXPECT_FALSE(tool->ImageSystemMenu[1]->isVisible());
        EXPECT_EQ(tool->ImageSystemMenu[2]->isVisible(), skins);
        EXPECT_EQ(tool->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        // A double click on the title bar does not maximise it either.
        emit tool->ImageTitleBar->DblClick();
        EXPECT_FALSE(tool->isMaximized());
        tool->UnloadWindow();
        Settle();
    }
}

TEST_F(ApplyWindowTest, TheToolStartsSwitchedOffAndTagEnMasseEnablesOnlyItsGroup) {
    auto* tool = new DialogMassTaggingOverrideTool;
    EXPECT_EQ(tool->windowTitle(), "Mass Tagging Override Tool");
    EXPECT_FALSE(tool->CheckID3v1Tag->isChecked());
    for (QCheckBox* c : tool->CheckID3v1) EXPECT_FALSE(c->isEnabled() || c->isChecked());
    EXPECT_FALSE(tool->CheckID3v1Remove->isEnabled());
    EXPECT_EQ(tool->ComboID3v1Genre->currentIndex(), 0);
    EXPECT_EQ(tool->ComboID3v1Genre->currentText(), "");
    EXPECT_EQ(tool->ComboID3v1Genre->itemText(1), "A Capella");  // alphabetical after the blank
    const QColor greyed = tool->TextID3v1[V1Field::Title]->palette().color(QPalette::Base);

    tool->CheckID3v1Tag->click();
    for (QCheckBox* c : tool->CheckID3v1) EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(tool->CheckID3v1Remove->isEnabled());
    EXPECT_NE(tool->TextID3v1[V1Field::Title]->palette().color(QPalette::Base), greyed);
    for (QCheckBox* c : tool->CheckID3v2) EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(tool->ComboID3v2Genre->isEnabled());

    // Off again: greyed, ticks and values kept.
    tool->TextID3v1[V1Field::Title]->setText(QStringLiteral("Kept"));
    tool->CheckID3v1Tag->click();
    EXPECT_FALSE(tool->TextID3v1[V1Field::Title]->isEnabled());
    EXPECT_TRUE(tool->CheckID3v1[V1Field::Title]->isChecked());
    EXPECT_EQ(MassTagging().values().id3v1[V1Field::Title].value, "Kept");
    EXPECT_FALSE(MassTagging().values().id3v1InForce(V1Field::Title));
    tool->UnloadWindow();
    Settle();
}

TEST_F(ApplyWindowTest, TypingTicksItsFieldAndNumericBoxesKeepDigitsOnly) {
    int beeps = 0;
    SetBeepForTesting([&] { ++beeps; });
    auto* tool = new DialogMassTaggingOverrideTool;
    tool->CheckID3v1Tag->click();
    tool->CheckID3v2Tag->click();
    struct Case {
        QLineEdit* box;
        QCheckBox* tick;
        const char* typed;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {tool->TextID3v1[V1Field::Track], tool->CheckID3v1[V1Field::Track], "1a", "1"},
        {tool->TextID3v1[V1Field::Year], tool->CheckID3v1[V1Field::Year], "-19999", "1999"},
        {tool->TextID3v2[V2Field::Year], tool->CheckID3v2[V2Field::Year], "20240101", "2024010"},
        {tool->TextID3v2[V2Field::Track], tool->CheckID3v2[V2Field::Track], "3/12", "3/12"},
        {tool->TextID3v1[V1Field::Title], tool->CheckID3v1[V1Field::Title], "0123456789012345678901234567890123",
         "012345678901234567890123456789"},
        {tool->TextID3v1[V1Field::Track], tool->CheckID3v1[V1Field::Track], "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->clear();
        c.tick->setChecked(false);
        c.box->setFocus();
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text(), c.kept);
        EXPECT_TRUE(c.tick->isChecked());
    }
    EXPECT_GT(beeps, 0);
    // Clearing a value leaves its field ticked with an empty value.
    tool->TextID3v2[V2Field::Composer]->setText(QStringLiteral("x"));
    tool->TextID3v2[V2Field::Composer]->clear();
    EXPECT_TRUE(tool->CheckID3v2[V2Field::Composer]->isChecked());
    EXPECT_TRUE(MassTagging().values().id3v2InForce(V2Field::Composer));
    SetBeepForTesting({});
    tool->UnloadWindow();
    Settle();
}

TEST_F(ApplyWindowTest, UnloadingStoresTheSetButTheID3v1TrackAndTheRemoveBoxes) {
    auto* tool = new DialogMassTaggingOverrideTool;
    tool->CheckID3v1Tag->click();
    tool->CheckID3v2Tag->click();
    tool->TextID3v1[V1Field::Track]->setText(QStringLiteral("9"));
    tool->TextID3v1[V1Field::Artist]->setText(QStringLiteral("Stored Artist"));
    tool->TextID3v2[V2Field::URL]->setText(QStringLiteral("http://x.example"));
    tool->CheckID3v2[V2Field::URL]->setChecked(false);  // a value stored unticked
    tool->ComboID3v1Genre->setCurrentIndex(tool->ComboID3v1Genre->findText(QStringLiteral("Jazz")));
    emit tool->ComboID3v1Genre->activated(tool->ComboID3v1Genre->currentIndex());
    tool->CheckID3v1Remove->click();
    tool->CheckID3v2Remove->click();
    tool->BtnHide->click();  // hidden, still loaded: nothing changes
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(MassTagging().values().id3v1[V1Field::Track].value, "9");
    tool->UnloadWindow();
    Settle();
    EXPECT_EQ(MassTagging().values(), MassTaggingOverrides{});

    tool = new DialogMassTaggingOverrideTool;
    const MassTaggingOverrides& o = MassTagging().values();
    EXPECT_TRUE(o.id3v1Tag && o.id3v2Tag);
    EXPECT_EQ(o.id3v1[V1Field::Track], MassOverrideField{});
    EXPECT_FALSE(o.id3v1Remove || o.id3v2Remove);
    EXPECT_EQ(o.id3v1[V1Field::Artist], (MassOverrideField{true, "Stored Artist"}));
    EXPECT_EQ(o.id3v1[V1Field::Genre], (MassOverrideField{true, "Jazz"}));
    EXPECT_EQ(o.id3v2[V2Field::URL], (MassOverrideField{false, "http://x.example"}));
    EXPECT_EQ(tool->TextID3v1[V1Field::Artist]->text(), "Stored Artist");
    EXPECT_FALSE(tool->CheckID3v2[V2Field::URL]->isChecked());
    EXPECT_EQ(tool->ComboID3v1Genre->currentText(), "Jazz");
    tool->UnloadWindow();
    Settle();
}

TEST_F(ApplyWindowTest, DuringAJobOnlyHideStaysOn) {
    auto* tool = new DialogMassTaggingOverrideTool;
    tool->CheckID3v1Tag->click();
    tool->EnableControls(false);
    EXPECT_FALSE(tool->CheckID3v1Tag->isEnabled());
    EXPECT_FALSE(tool->TextID3v1[V1Field::Title]->isEnabled());
    EXPECT_TRUE(tool->BtnHide->isEnabled());
    tool->EnableControls(true);
    EXPECT_TRUE(tool->TextID3v1[V1Field::Title]->isEnabled());
    EXPECT_FALSE(tool->TextID3v2[V2Field::Title]->isEnabled());  // its group is off
    tool->UnloadWindow();
    Settle();
}

}  // namespace

// Where the run's record cannot be kept (its state folder's disk full), the
// rows that need it are refused with nothing done, and Apply says so once, in
// one box that names the state folder and why, never the box of an
// unexpected error, and never one that blames a song; the end report counts
// the rows.
TEST_F(ApplyWindowTest, ARecordThatCannotBeKeptIsSaidOnceNamingTheStateFolder) {
    const auto song = [](const QString& title) {
        Mp3Recipe recipe;
        recipe.v2 = {{"TIT2", title}};
        return MakeMp3(recipe);
    };
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) WriteFile(music, name, song(name));
    const QByteArray m = QFile::encodeName(music);
    // A row's cells: old name, folder, track, album, artist, title, new name, action.
    const auto line = [&](const QByteArray& name, const QByteArray& rest) {
        return "1" + name + "\t" + m + "\t" + rest + "\t\r\n";
    };
    const QString list = WriteFile(work.path(), QStringLiteral("rows.sim"),
                                   "ListViewSimResults\r\n" + line("a.mp3", "\t\t\t\ta.mp3\tDelete") +
                                       line("b.mp3", "\t\t\tb.mp3\tB.mp3\tChange") +
                                       line("c.mp3", "1\tAl\tAr\tNew Title\t01 - Ar - New Title.mp3\tChange"));
    std::map<QString, QByteArray> before;
    for (const QString& name : QDir(music).entryList(QDir::Files)) before[name] = ReadBytes(music + "/" + name);
    OpenCoordinator();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(list));
    coordinator->mnuFileOpen_Click();
    ASSERT_EQ(coordinator->SimResults()->rows(), 3);
    coordinator->mcheckChangeFileName.SetValue(1);
    coordinator->mcheckChangeID3v2Tag.SetValue(1);
    Options().Preferences.blnUseRecycleBin = false;
    ui.shown.clear();
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
    const auto restore = qScopeGuard([] { RunRecord::SetRecordWriteFunctionForTesting(nullptr); });
    Answer([](DialogApplyChanges& d) { d.OKButton->click(); });
    coordinator->BtnApply_Click();

    std::map<QString, QByteArray> after;
    for (const QString& name : QDir(music).entryList(QDir::Files | QDir::Hidden))
        after[name] = ReadBytes(music + "/" + name);
    EXPECT_TRUE(after == before);
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Common::NoRunRecord));
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(music + QStringLiteral("/a.mp3\r\n\r\nNothing was done to this file.")))
        << ui.shown[0].prompt;
    const QString state = PathForDisplay(QFile::decodeName(RunRecord::StateFolder()));
    EXPECT_TRUE(ui.shown[0].prompt.contains(QStringLiteral("\r\n") + state + QStringLiteral("\r\n(Disk full).")))
        << ui.shown[0].prompt;
    const QString end = coordinator->LabelStatusBar->text();
    EXPECT_TRUE(end.contains("3 of 3")) << end;
    EXPECT_TRUE(ui.shown[1].prompt.startsWith(end)) << ui.shown[1].prompt;
}
