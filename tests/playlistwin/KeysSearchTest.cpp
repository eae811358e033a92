// The Playlist Manager's own keys, its refusal to close during a job, and
// Search For File on one entry.

#include "playlistwin/PlaylistWinSupport.h"

#include "playlists/PlaylistModel.h"
#include "scanning/ui/WindowServices.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

class KeysSearchTest : public PlaylistWindowTest {
protected:
    void SetUp() override {
        PlaylistWindowTest::SetUp();
        OpenManager();
        SetFolderBrowser([this](QWidget*, const QString& prompt) {
            prompts << prompt;
            return answer;
        });
    }
    void Select(int row) { manager->SelectRow(row); }
    QStringList prompts;
    QString answer;
};

TEST_F(KeysSearchTest, AltKeysActOnlyOnWhatIsEnabled) {
    manager->ProcessShortcutKeys(83, 4);  // Alt+S: nothing runs
    EXPECT_FALSE(manager->mblnStopAll);
    manager->ProcessShortcutKeys(89, 4);  // Alt+Y: the list is already shown
    EXPECT_EQ(manager->CurrentView(), 1);
    manager->ProcessShortcutKeys(88, 4);  // Alt+X
    EXPECT_EQ(manager->CurrentView(), 2);
    manager->mblnProcessRunning = true;
    manager->EnableControls(false);
    manager->ProcessShortcutKeys(83, 4);  // Alt+S during a job: Stop
    EXPECT_TRUE(manager->mblnStopAll);
    manager->ProcessShortcutKeys(85, 4);  // Alt+U: Auto-Tidy is off during a job
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    manager->mblnProcessRunning = false;
    manager->EnableControls(true);
}

TEST_F(KeysSearchTest, TheWindowStaysOpenWhileAJobRuns) {
    manager->mblnProcessRunning = true;
    manager->mnuFileExit_Click();
    Settle();
    ASSERT_TRUE(manager);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Process Running");
    EXPECT_EQ(ui.shown[0].prompt,
              "There is currently a process running in Playlist Manager. Please stop the process before closing the "
              "window.");
    manager->mblnProcessRunning = false;
    manager->mnuFileExit_Click();
    Settle();
    EXPECT_FALSE(manager);
}

TEST_F(KeysSearchTest, SearchForFileRepointsAMissingEntryAndLeavesACorrectOne) {
    const QString song = WriteFile(music + QStringLiteral("/sub"), QStringLiteral("song.mp3"), MakeMp3({}));
    gPlaylistEntries = {{"/old/song.mp3", "Song", 5}, {song, "There", 6}, {"/old/none.mp3", "None", 7}};
    manager->UpdatePlaylistDisplay();

    answer = music;
    Select(0);
    manager->mnuActionsSearchForFile_Click();
    EXPECT_EQ(prompts, QStringList{"Select the start drive or folder to search into:"});
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "File Found!");
    EXPECT_EQ(ui.shown[0].prompt, "File found at '" + music + "/sub'.");
    EXPECT_EQ(gPlaylistEntries[0].FileName, song);
    EXPECT_FALSE(manager->Playlist()->isMissing(0));

    ui.shown.clear();
    prompts.clear();
    Select(1);
    manager->mnuActionsSearchForFile_Click();
    EXPECT_TRUE(prompts.isEmpty());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, "This playlist entry is already correct.");

    ui.shown.clear();
    Select(2);
    manager->mnuActionsSearchForFile_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "File Not Found");
    EXPECT_EQ(gPlaylistEntries[2].FileName, "/old/none.mp3");

    // A cancelled folder prompt ends it quietly.
    ui.shown.clear();
    answer.clear();
    manager->mnuActionsSearchForFile_Click();
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

// A file found under a name that differs in letter case is the file the
// entry then names, and the saved playlist names it too; of several files
// that match, the exact name wins, else the first by name; wildcard
// characters in a name are characters.
TEST_F(KeysSearchTest, SearchForFilePointsTheEntryAtTheFileFoundByItsOwnName) {
    for (const char* path : {"sub/Song Name.mp3", "both/Mix.mp3", "both/mix.mp3", "wild/whatX.mp3"}) {
        const QString file = music + QLatin1Char('/') + QLatin1String(path);
        WriteFile(QFileInfo(file).path(), QFileInfo(file).fileName(), "not really audio");
    }
    const struct {
        const char* entry;
        const char* file;  // under music/; nullptr: not found
    } cases[] = {
        {"/old/song name.mp3", "sub/Song Name.mp3"},
        {"/old/mix.mp3", "both/mix.mp3"},
        {"/old/MIX.MP3", "both/Mix.mp3"},
        {"/old/what?.mp3", nullptr},
    };
    answer = music;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        gPlaylistEntries = {{QString::fromLatin1(c.entry), "T", 1}};
        manager->UpdatePlaylistDisplay();
        ui.shown.clear();
        Select(0);
        manager->mnuActionsSearchForFile_Click();
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        if (!c.file) {
            EXPECT_EQ(ui.shown[0].title, "File Not Found");
            EXPECT_EQ(EntryFiles(), QStringList{c.entry});
            continue;
        }
        const QString file = music + QLatin1Char('/') + QLatin1String(c.file);
        EXPECT_EQ(ui.shown[0].title, "File Found!");
        EXPECT_EQ(EntryFiles(), QStringList{file});
        EXPECT_FALSE(manager->Playlist()->isMissing(0));
        // The text saved names the file found.
        const QString saved = work.path() + QStringLiteral("/found.m3u");
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(saved));
        // The save of the case before is replaced after the question.
        if (QFileInfo::exists(saved)) ui.answers = {Mb::Yes};
        manager->mnuFileSaveAs_Click();
        EXPECT_EQ(ReadBytes(saved), "#EXTM3U\r\n#EXTINF:0,T\r\n" + file.toUtf8() + "\r\n");
    }
}

}  // namespace
