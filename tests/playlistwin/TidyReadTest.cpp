// Playlists made from the Scanning Centre's checked results (Read Scan
// Results), Auto-Tidy with its results dialog, and the Scanning Centre's
// Scan From Playlist reading a playlist's files into its results list.

#include "playlistwin/PlaylistWinSupport.h"

#include "playlists/PlaylistFiles.h"
#include "playlists/PlaylistModel.h"
#include "playlists/ui/AutoTidyResultsDialog.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/WindowServices.h"

#include "foundation/ResourceStrings.h"
#include "support/ModalDialogs.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

namespace {

// Each test starts with the main window and a Playlist Manager open. prompts starts empty because
// gtest builds a new fixture for every test.
class TidyReadTest : public PlaylistWindowTest {
protected:
    void SetUp() override {
        PlaylistWindowTest::SetUp();
        OpenWindow();
        OpenManager();
    }
    // The rows of one of the results dialog's lists.
    static QStringList ListRows(const QTreeView* list) {
        QStringList rows;
        const QAbstractItemModel* model = list->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            // Reads every column the dialog's model has, where Rows stops at
            // PlaylistColumn::Count.
            for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Scripts the folder browser: `answer` for every prompt, counted.
    void BrowserAnswers(const QString& answer) {
        // The answer is captured by value, and each prompt is recorded so a test can count how
        // often the folder was asked for.
        SetFolderBrowser([this, answer](QWidget*, const QString& prompt) {
            prompts << prompt;
            return answer;
        });
    }
    QStringList prompts;
};

TEST_F(TidyReadTest, AutoTidyKeepsARelativeEntryWhoseFileIsBesideThePlaylist) {
    // The program runs elsewhere: the entry is found beside its playlist.
    const QString folder = work.path() + QStringLiteral("/lists");
    WriteFile(folder + QStringLiteral("/sub"), QStringLiteral("here.mp3"), TaggedMp3("Band", "Here"));
    const QString list = WriteFile(folder, QStringLiteral("rel.m3u"), "#EXTM3U\r\n#EXTINF:1,old\r\nsub/here.mp3\r\n");
    // Guarantees the entry can only be found beside its playlist, not through the working folder.
    ASSERT_NE(QDir::currentPath(), folder);
    manager->LoadPlaylist(list);
    EXPECT_FALSE(manager->Playlist()->isMissing(0));
    BrowserAnswers(QString());
    // A single Yes starts Auto-Tidy. With nothing missing, no results question needs an answer.
    ui.answers = {Mb::Yes};
    manager->BtnAutoTidy_Click();
    EXPECT_TRUE(prompts.isEmpty());  // nothing was missing
    ASSERT_EQ(gPlaylistEntries.size(), 1u);
    // FileName keeps its relative form while the Title is rebuilt from the ID3v1 tag.
    EXPECT_EQ(gPlaylistEntries[0].FileName, "sub/here.mp3");  // stored as it was
    EXPECT_EQ(gPlaylistEntries[0].Title, "Band - Here");
    // Nothing missing: the end box only with DisplayMessageBox (on here).
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[1].prompt, "Auto-Tidy of playlist complete. ");
}

TEST_F(TidyReadTest, AutoTidyKeepsAnEntryWrittenWithBackslashesAndWritesItBackAsItWas) {
    const QString folder = work.path() + QStringLiteral("/lists");
    WriteFile(folder + QStringLiteral("/sub"), QStringLiteral("b.mp3"), TaggedMp3("Band", "Bee"));
    const QString list = WriteFile(folder, QStringLiteral("win.m3u"),
                                   "#EXTM3U\r\n#EXTINF:1,old\r\nsub\\b.mp3\r\n#EXTINF:2,gone\r\n"
                                   "sub\\gone.mp3\r\n");
    manager->LoadPlaylist(list);
    EXPECT_FALSE(manager->Playlist()->isMissing(0));
    EXPECT_TRUE(manager->Playlist()->isMissing(1));
    BrowserAnswers(QString());  // the missing one is not searched for
    // Yes starts Auto-Tidy; No declines the results view.
    ui.answers = {Mb::Yes, Mb::No};
    manager->BtnAutoTidy_Click();
    // One prompt for the one missing entry; the empty answer cancels it, which removes that entry.
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(EntryFiles(), QStringList{"sub\\b.mp3"});
    EXPECT_EQ(gPlaylistEntries[0].Title, "Band - Bee");
    // The length read from "#EXTINF:1" shows as 1000 in the row, and the backslash stays in the
    // file column.
    EXPECT_EQ(Rows(), QStringList{"1000|Band - Bee|sub\\b.mp3"});
    EXPECT_FALSE(manager->Playlist()->isMissing(0));
    // The "\r\n" line ends of the file are written back as "\n", the stored length stays 1, and
    // the path keeps its backslash.
    EXPECT_EQ(manager->PlaylistText(), "#EXTM3U\n#EXTINF:1,Band - Bee\nsub\\b.mp3\n");
}

TEST_F(TidyReadTest, AutoTidyAsksForTheFolderOnceFindsWhatItCanAndRemovesTheRest) {
    // The file lies two folders below music, so the search has to go into subfolders.
    const QString found = WriteFile(music + QStringLiteral("/deep/er"), QStringLiteral("moved.mp3"), MakeMp3({}));
    gPlaylistEntries = {
        {"/gone/lost1.mp3", "Lost one", 1}, {"/old/place/moved.mp3", "Moved", 2}, {"/gone/lost2.mp3", "Lost two", 3}};
    manager->UpdatePlaylistDisplay();
    BrowserAnswers(music);
    QStringList foundRows, unfoundRows;
    QString caption;
    SetAutoTidyResultsDialogDriver([&](DialogAutoTidyResults& d) {
        caption = d.windowTitle();
        foundRows = ListRows(d.ListViewFound);
        unfoundRows = ListRows(d.ListViewUnfound);
    });
    ui.answers = {Mb::Yes, Mb::Yes};
    manager->BtnAutoTidy_Click();
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(EntryFiles(), QStringList{found});
    // No tag is read for this file; the title is the file's name without ".mp3".
    EXPECT_EQ(gPlaylistEntries[0].Title, "moved");  // re-titled from its name
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_FALSE(manager->PlaylistText().contains("lost"));
    EXPECT_EQ(caption, "Auto-Tidy Results");
    // A found row holds the old title, the entry's file name and the folder it was found in.
    EXPECT_EQ(foundRows, QStringList{"Moved|moved.mp3|" + music + "/deep/er"});
    // Visited from the last entry: the later one first.
    EXPECT_EQ(unfoundRows, (QStringList{"Lost two|/gone/lost2.mp3", "Lost one|/gone/lost1.mp3"}));
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    // The first box is the confirmation and the second is the results question, answered by the
    // second Yes.
    EXPECT_EQ(ui.shown[0].title, "Auto-Tidy Playlist");
    EXPECT_EQ(
        ui.shown[1].prompt,
        "Auto-Tidy of playlist complete. Do you wish to view the results for the entries whose files were missing?");
}

// A missing file found under a name that differs in letter case is the
// file the entry then names (the exact name where a folder holds several
// that match), so the row is no longer red and the saved playlist finds it;
// a name with "?" is not taken for a pattern.
TEST_F(TidyReadTest, AutoTidyPointsEachEntryAtTheFileFoundByItsOwnName) {
    // "both" holds Mix.mp3 and mix.mp3, so only an exact-case match picks mix.mp3.
    // "wild/whatX.mp3" would match "what?.mp3" if "?" were treated as a wildcard.
    for (const char* path : {"sub/Song Name.mp3", "both/Mix.mp3", "both/mix.mp3", "wild/whatX.mp3"}) {
        const QString file = music + QLatin1Char('/') + QLatin1String(path);
        WriteFile(QFileInfo(file).path(), QFileInfo(file).fileName(), "not really audio");
    }
    gPlaylistEntries = {
        {"/gone/what?.mp3", "What", 1}, {"/gone/mix.mp3", "Mix", 2}, {"/gone/song name.mp3", "Song", 3}};
    manager->UpdatePlaylistDisplay();
    BrowserAnswers(music);
    QStringList foundRows, unfoundRows;
    SetAutoTidyResultsDialogDriver([&](DialogAutoTidyResults& d) {
        foundRows = ListRows(d.ListViewFound);
        unfoundRows = ListRows(d.ListViewUnfound);
    });
    ui.answers = {Mb::Yes, Mb::Yes};
    manager->BtnAutoTidy_Click();
    // In list order: "what?.mp3" is removed, "/gone/mix.mp3" takes the exact-case mix.mp3, and
    // "song name.mp3" takes "Song Name.mp3".
    EXPECT_EQ(EntryFiles(), (QStringList{music + "/both/mix.mp3", music + "/sub/Song Name.mp3"}));
    EXPECT_FALSE(manager->Playlist()->isMissing(0));
    EXPECT_FALSE(manager->Playlist()->isMissing(1));
    // Rows come in visiting order from the last entry, so Song comes before Mix, and the middle
    // column keeps the entry's own letter case.
    EXPECT_EQ(foundRows, (QStringList{"Song|song name.mp3|" + music + "/sub", "Mix|mix.mp3|" + music + "/both"}));
    EXPECT_EQ(unfoundRows, QStringList{"What|/gone/what?.mp3"});

    const QString saved = work.path() + QStringLiteral("/tidied.m3u");
    // Scripts the Save As file chooser to return `saved`.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(saved));
    manager->mnuFileSaveAs_Click();
    PlaylistEntries read;
    // Re-reading the saved file has to detect M3U. Each stored name must then resolve against the
    // saved playlist, which proves the case-corrected names were written.
    ASSERT_EQ(LoadPlaylistFile(saved, read, true), PlaylistFileFormat::M3U);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].FileName, music + "/sub/Song Name.mp3");
    for (const PlaylistEntryInfo& entry : read) EXPECT_TRUE(FileInPlaylistExists(saved, entry.FileName));
}

TEST_F(TidyReadTest, AutoTidyCancelledAtTheFolderRemovesEveryMissingEntryAndNoSaysNoToTheResults) {
    gPlaylistEntries = {{"/gone/a.mp3", "A", 1}, {"/gone/b.mp3", "B", 2}};
    manager->UpdatePlaylistDisplay();
    // An empty answer means Cancel, which removes every missing entry.
    BrowserAnswers(QString());
    bool shown = false;
    SetAutoTidyResultsDialogDriver([&](DialogAutoTidyResults&) { shown = true; });
    // With No to the results question, the dialog driver is never called.
    ui.answers = {Mb::Yes, Mb::No};
    manager->BtnAutoTidy_Click();
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_TRUE(gPlaylistEntries.empty());
    EXPECT_FALSE(shown);

    // A No at the start changes nothing.
    gPlaylistEntries = {{"/gone/a.mp3", "A", 1}};
    manager->UpdatePlaylistDisplay();
    prompts.clear();
    // A No at the first question ends Auto-Tidy before the folder browser is reached.
    ui.answers = {Mb::No};
    manager->BtnAutoTidy_Click();
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(gPlaylistEntries.size(), 1u);
}

TEST_F(TidyReadTest, AutoTidysFolderPickerShowsItsWholeInstructionInsideTheDialog) {
    // The real picker: its title may be cut by the window manager, so the
    // instruction, Cancel's meaning included, stands whole inside it.
    const QString prompt = GetResourceString(TextId::Playlist::AutoTidyFolderPrompt);
    // The test depends on the resource text stating what Cancel does.
    ASSERT_TRUE(prompt.contains("Pressing Cancel will remove these entries"));
    const QString found = WriteFile(music + QStringLiteral("/deep"), QStringLiteral("moved.mp3"), MakeMp3({}));
    SetAutoTidyResultsDialogDriver([](DialogAutoTidyResults&) {});
    // Answers the picker with `folder` typed and Enter, or with Escape.
    auto answer = [&](const QString& folder) {
        // Handles the next modal dialog by finding a visible label whose text equals the whole
        // prompt.
        OnNextModal([&, folder](QDialog& picker) {
            const QLabel* shown = nullptr;
            for (const QLabel* label : picker.findChildren<QLabel*>())
                if (label->isVisible() && label->text() == prompt) shown = label;
            EXPECT_NE(shown, nullptr) << "the instruction is not inside the picker";
            if (shown) {
                // All of it: every line of the wrapped text has room.
                EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
                EXPECT_TRUE(picker.rect().contains(QRect(shown->mapTo(&picker, QPoint(0, 0)), shown->size())));
            }
            // The picker's frame must lie within the screen's available area.
            EXPECT_TRUE(picker.screen()->availableGeometry().contains(picker.frameGeometry()));
            auto* folders = picker.findChild<QFileDialog*>();
            // The picker may itself be the QFileDialog or hold one as a child.
            if (!folders) folders = qobject_cast<QFileDialog*>(&picker);
            ASSERT_NE(folders, nullptr);
            if (folder.isEmpty()) {
                // Escape cancels the picker, so the browser returns an empty folder.
                QTest::keyClick(folders, Qt::Key_Escape);
                return;
            }
            // "fileNameEdit" is the object name of the path field in Qt's own file dialog; Return
            // accepts the typed folder.
            auto* edit = folders->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(folder);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    };
    gPlaylistEntries = {{"/gone/a.mp3", "A", 1}, {"/old/moved.mp3", "Moved", 2}};
    manager->UpdatePlaylistDisplay();
    answer(QString());
    ui.answers = {Mb::Yes, Mb::No};
    manager->BtnAutoTidy_Click();
    // Cancel also removed "/old/moved.mp3", even though a search would have found it.
    EXPECT_TRUE(gPlaylistEntries.empty());  // Cancel removed them

    gPlaylistEntries = {{"/gone/a.mp3", "A", 1}, {"/old/moved.mp3", "Moved", 2}};
    manager->UpdatePlaylistDisplay();
    answer(music);
    ui.answers = {Mb::Yes, Mb::No};
    manager->BtnAutoTidy_Click();
    // With `music` typed, moved.mp3 is found under music/deep, and a.mp3, still missing, is
    // removed.
    EXPECT_EQ(EntryFiles(), QStringList{found});
}

TEST_F(TidyReadTest, ReadScanResultsMakesAPlaylistOfTheCheckedRows) {
    // Only a.mp3 carries a tag; b.mp3 is unchecked below, so the playlist should hold a and c.
    WriteFile(music, QStringLiteral("a.mp3"), TaggedMp3("Art", "Ay"));
    WriteFile(music, QStringLiteral("b.mp3"), MakeMp3({}));
    WriteFile(music, QStringLiteral("c.mp3"), MakeMp3({}));
    Scan(music);
    ScanResultsModel& results = *window->ScanResults();
    ASSERT_EQ(results.rows(), 3);
    results.setChecked(RowOf(results, "b.mp3"), false);
    // This earlier entry is replaced by the read, not kept.
    gPlaylistEntries = {{"/old/one.mp3", "Old", 1}};
    manager->BtnRead_Click();
    EXPECT_EQ(EntryFiles(), (QStringList{music + "/a.mp3", music + "/c.mp3"}));
    EXPECT_EQ(gPlaylistEntries[0].Title, "Art - Ay");
    // The untagged file is titled with its name without the extension.
    EXPECT_EQ(gPlaylistEntries[1].Title, "c");
    EXPECT_GT(gPlaylistEntries[0].Length, 0);
    EXPECT_EQ(Rows().size(), 2);
    // The playlist is named after the scanned folder.
    EXPECT_EQ(manager->PlaylistFile(), music + ".m3u");
    EXPECT_TRUE(WasShown("Playlist Manager")) << Shown();
    EXPECT_EQ(Status(), "Scan Results Read complete");
}

TEST_F(TidyReadTest, ScanFromPlaylistReadsThePlaylistsFilesIntoTheResults) {
    RegisterPlaylistManagerWindow();
    // Scan From Playlist reads through whichever reader is set, so the test sets the one the
    // program uses.
    SetPlaylistFileReader(ReadPlaylistFilePaths);  // as the program wires it (ConnectTools)
    WriteFile(music, QStringLiteral("x.mp3"), MakeMp3({}));
    WriteFile(music + QStringLiteral("/in"), QStringLiteral("y.mp3"), MakeMp3({}));
    WriteFile(music, QStringLiteral("not-listed.mp3"), MakeMp3({}));
    // The PLS paths are relative to the list's folder, and not-listed.mp3 lies in the same folder
    // but must not appear.
    const QString list = WriteFile(music, QStringLiteral("list.pls"),
                                   "[playlist]\r\nFile1=x.mp3\r\nTitle1=X\r\nFile2=in/y.mp3\r\nTitle2=Y\r\n"
                                   "NumberOfEntries=2\r\nVersion=2\r\n");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(list));
    window->mnuActionsScanFromPlaylist_Click();
    // Exactly the two listed files, in their playlist order.
    EXPECT_EQ(FileNames(*window->ScanResults()), (QStringList{"x.mp3", "y.mp3"})) << Shown();
}

}  // namespace
