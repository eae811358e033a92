// Sorting the checked results into folders by tag, from the Actions menu.

#include "mainwin/MainWinSupport.h"

#include "options/ProgramOptions.h"

#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/WindowServices.h"

#include <QFile>
#include <QFileInfo>

namespace {

class SortIntoFoldersWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = work.path() + QStringLiteral("/Incoming");
        destination = work.path() + QStringLiteral("/Sorted");
        QDir().mkpath(destination);
        const std::pair<const char*, const char*> files[] = {
            {"a.mp3", "AC:DC?"}, {"b.mp3", "Band"}, {"c.mp3", ""}, {"d.mp3", "   "}, {"e.mp3", "Band"}};
        for (const auto& [name, artist] : files) {
            Mp3Recipe recipe;
            recipe.v1 = true;
            recipe.v1Title = QString::fromLatin1(name);
            recipe.v1Artist = QString::fromLatin1(artist);
            WriteFile(folder, QString::fromLatin1(name), MakeMp3(recipe));
        }
        OpenWindow();
        Scan(folder);
        // The unchecked row takes no part.
        window->ScanResults()->setChecked(RowOf(*window->ScanResults(), "e.mp3"), false);
        SetFolderBrowser([this](QWidget*, const QString& prompt) {
            prompts << prompt;
            return chosen;
        });
        chosen = destination;
    }

    bool In(const QString& relative) const { return QFileInfo::exists(work.path() + "/" + relative); }

    QString folder, destination, chosen;
    QStringList prompts;
};

TEST_F(SortIntoFoldersWindowTest, CheckedFilesMoveIntoOneFolderPerValue) {
    const QStringList rowsBefore = FileNames(*window->ScanResults());
    ui.answers.push_back(Mb::No);  // files without an artist stay
    window->mnuActionsSortIntoFoldersByID3v1Tag_Click(0);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0],
              "Select the destination root folder for your MP3's (sorted into folders named by the specified field):");
    EXPECT_TRUE(In("Sorted/ACDC/a.mp3"));
    EXPECT_TRUE(In("Sorted/Band/b.mp3"));
    EXPECT_TRUE(In("Incoming/c.mp3"));
    EXPECT_TRUE(In("Incoming/d.mp3"));
    EXPECT_TRUE(In("Incoming/e.mp3"));  // unchecked: not moved

    // One question for all the files without a value, then the report.
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Files Without Field Value");
    EXPECT_EQ(ui.shown[0].prompt,
              "There are one or more files that do not have a value in the specified field. "
              "Do you wish these to be moved to folder " +
                  destination + "?");
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Question);
    EXPECT_EQ(ui.shown[1].title, window->Caption());
    EXPECT_EQ(ui.shown[1].prompt, "Sort into folders complete. ");
    EXPECT_EQ(window->LabelStatusBar->text(), "Sort into folders complete");

    // The rows still name the old places.
    EXPECT_EQ(FileNames(*window->ScanResults()), rowsBefore);
    EXPECT_EQ(CellOf(*window->ScanResults(), "a.mp3", ScanColumn::Folder), folder);
    EXPECT_FALSE(window->mblnProcessRunning);
    EXPECT_TRUE(window->mbuttonScan.Enabled());
}

TEST_F(SortIntoFoldersWindowTest, AFileRetaggedElsewhereSinceTheScanIsNotSortedByItsOldTag) {
    // Another program gives b.mp3 another artist after the scan.
    Mp3Recipe recipe;
    recipe.v1 = true;
    recipe.v1Title = QStringLiteral("b.mp3");
    recipe.v1Artist = QStringLiteral("Someone Else Entirely");
    ASSERT_TRUE(ReplaceWithNewFile(folder + "/b.mp3", MakeMp3(recipe)));
    ui.answers.push_back(Mb::No);
    window->mnuActionsSortIntoFoldersByID3v1Tag_Click(0);
    EXPECT_TRUE(In("Sorted/ACDC/a.mp3"));
    EXPECT_TRUE(In("Incoming/b.mp3"));
    EXPECT_FALSE(In("Sorted/Band/b.mp3"));
    ASSERT_EQ(ui.shown.size(), 3u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "File Skipped");
    EXPECT_EQ(ui.shown[0].prompt, folder +
                                      "/b.mp3\r\n\r\nThis is no longer the file that was scanned (another file "
                                      "stands at its path), so nothing was done to it.");
    EXPECT_EQ(window->LabelStatusBar->text(), "Sort into folders not complete");
}

TEST_F(SortIntoFoldersWindowTest, AFileEditedInPlaceSinceTheScanIsSkippedAsChangedNotAsReplaced) {
    // Another program writes into b.mp3 after the scan: the same file, changed.
    {
        QFile file(folder + "/b.mp3");
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("edited elsewhere");
    }
    ui.answers.push_back(Mb::No);
    window->mnuActionsSortIntoFoldersByID3v1Tag_Click(0);
    EXPECT_TRUE(In("Incoming/b.mp3"));
    EXPECT_FALSE(In("Sorted/Band/b.mp3"));
    ASSERT_EQ(ui.shown.size(), 3u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "File Skipped");
    EXPECT_EQ(ui.shown[0].prompt,
              folder + "/b.mp3\r\n\r\nThe file was changed since the scan, so nothing was done to it.");
    EXPECT_EQ(window->LabelStatusBar->text(), "Sort into folders not complete");
}

// Rows of a loaded list that name no file move none: a name cell holding a
// NUL names no file, not the file its first part names, and a row whose
// file was not there when the list was loaded names none, so another song
// put at its path since stays.  Each is reported as a source no longer
// there, and the sort is not complete.
TEST_F(SortIntoFoldersWindowTest, RowsThatNameNoFileMoveNoneAndSayTheSourceIsGone) {
    ASSERT_NO_FATAL_FAILURE(ReloadNamingNoFile(folder, "a.mp3", "b.mp3"));
    const QString cut = QStringLiteral("a.mp3") + QChar(0) + QStringLiteral(".bak");
    ASSERT_EQ(FileNames(*window->ScanResults()), QStringList({cut, "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));
    Mp3Recipe other;
    other.v1 = true;
    other.v1Title = QStringLiteral("Another Song");
    other.v1Artist = QStringLiteral("Band");
    WriteFile(folder, QStringLiteral("b.mp3"), MakeMp3(other));
    const QByteArray a = ReadBytes(folder + "/a.mp3"), b = ReadBytes(folder + "/b.mp3");

    ui.answers.push_back(Mb::No);
    window->mnuActionsSortIntoFoldersByID3v1Tag_Click(0);
    EXPECT_EQ(ReadBytes(folder + "/a.mp3"), a);
    EXPECT_EQ(ReadBytes(folder + "/b.mp3"), b);
    EXPECT_FALSE(In("Sorted/ACDC/a.mp3"));
    EXPECT_FALSE(In("Sorted/Band/b.mp3"));
    ASSERT_EQ(ui.shown.size(), 4u) << Shown();
    const QString gone = QStringLiteral("\r\n\r\nSource file no longer exists.");
    EXPECT_EQ(ui.shown[0].title, "Error Moving File");
    EXPECT_EQ(ui.shown[0].prompt, PathForDisplay(cut) + gone);
    EXPECT_EQ(ui.shown[1].title, "Error Moving File");
    EXPECT_EQ(ui.shown[1].prompt, "b.mp3" + gone);
    EXPECT_EQ(ui.shown[2].title, "Files Without Field Value");
    EXPECT_EQ(window->LabelStatusBar->text(), "Sort into folders not complete");
}

TEST_F(SortIntoFoldersWindowTest, YesMovesFilesWithoutAValueIntoTheDestination) {
    Options().Preferences.blnDisplayMessageBox = false;
    ui.answers.push_back(Mb::Yes);
    window->mnuActionsSortIntoFoldersByID3v1Tag_Click(0);
    EXPECT_TRUE(In("Sorted/c.mp3"));
    EXPECT_TRUE(In("Sorted/d.mp3"));
    EXPECT_EQ(ui.shown.size(), 1u) << Shown();  // no report box without DisplayMessageBox
}

TEST_F(SortIntoFoldersWindowTest, ACancelledFolderChoiceMovesNothing) {
    chosen.clear();
    window->mnuActionsSortIntoFoldersByID3v2Tag_Click(0);
    EXPECT_TRUE(In("Incoming/a.mp3"));
    EXPECT_TRUE(In("Incoming/b.mp3"));
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_FALSE(window->mblnProcessRunning);
    EXPECT_TRUE(window->mbuttonScan.Enabled());
}

TEST_F(SortIntoFoldersWindowTest, AnExistingTargetIsNeverReplacedWithoutAYes) {
    WriteFile(destination + "/Band", "b.mp3", "older file");
    ui.answers = {Mb::No /* keep the existing b.mp3 */, Mb::No /* files without a value stay */};
    window->mnuActionsSortIntoFoldersByID3v1Tag_Click(0);
    EXPECT_EQ(ReadBytes(destination + "/Band/b.mp3"), "older file");
    EXPECT_TRUE(In("Incoming/b.mp3"));
    EXPECT_TRUE(WasShown("File Already Exists")) << Shown();
}

}  // namespace
