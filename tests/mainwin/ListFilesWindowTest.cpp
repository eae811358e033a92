// Scan-results files through the window (Open, Save, a dropped ".scn"), and
// the list's sorting by a column header.

#include "mainwin/MainWinSupport.h"

#include "options/ProgramOptions.h"

#include "foundation/AppPaths.h"
#include "foundation/ListFiles.h"
#include "foundation/SettingsStore.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/ScanResultsView.h"
#include "support/RealFileDialogs.h"
#include "support/ReplaceQuestion.h"
#include "support/TestTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

namespace {

class ListFilesWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = work.path() + QStringLiteral("/Music");
        const char* const titles[] = {"Charlie", "alpha", "Bravo"};
        int n = 0;
        for (const char* title : titles) {
            Mp3Recipe recipe;
            recipe.v1 = true;
            recipe.v1Title = QString::fromLatin1(title);
            WriteFile(folder, QStringLiteral("%1.mp3").arg(++n), MakeMp3(recipe));
        }
        OpenWindow();
        Scan(folder);
    }

    ScanResultsModel& rows() { return *window->ScanResults(); }

    QString StoredLocation() { return GetOptionSetting("Settings", "ScanResultsLocation", "(none)", 8).toString(); }

    QString folder;
};

TEST_F(ListFilesWindowTest, SavedRowsComeBackWithTheirChecksAndCells) {
    ASSERT_EQ(rows().rows(), 3);
    rows().setChecked(1, false);
    // A cell holding a tab and line ends must not split its row.
    rows().setText(0, ScanColumn::ID3v1Comment, "a\tb\r\nc");
    const QString file = work.path() + "/saved.scn";
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    window->mnuFileSave_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Save Scan Results");
    EXPECT_EQ(dialogs.shown[0].filter, "Scan Results (*.scn)|*.scn");
    EXPECT_EQ(dialogs.shown[0].initDir, QDir::homePath());  // nothing stored yet
    EXPECT_EQ(dialogs.shown[0].flags, 4102);
    EXPECT_EQ(StoredLocation(), work.path());
    const QList<QByteArray> lines = ReadBytes(file).split('\n');
    EXPECT_EQ(lines[0], "ListViewScanResults\r");
    EXPECT_EQ(lines.size(), 5);  // name, three rows, nothing after the last CR LF

    const QList<QStringList> before = [&] {
        QList<QStringList> all;
        for (int r = 0; r < rows().rows(); ++r) all << rows().rowTexts(r);
        return all;
    }();
    OpenWindow();
    ASSERT_EQ(rows().rows(), 0);
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    window->mnuFileOpen_Click();
    EXPECT_EQ(dialogs.shown.back().title, "Load Scan Results");
    EXPECT_EQ(dialogs.shown.back().initDir, work.path());
    ASSERT_EQ(rows().rows(), 3);
    EXPECT_TRUE(rows().isChecked(0));
    EXPECT_FALSE(rows().isChecked(1));
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rows().rowTexts(r), before[r]);
    EXPECT_FALSE(window->mblnProcessRunning);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

TEST_F(ListFilesWindowTest, ANameTypedWithoutAnExtensionIsSavedWithScnSoThatOpenListsIt) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    for (const Case c :
         {Case{"scan1", "scan1.scn"}, Case{"scan1.", "scan1.scn"}, Case{"v1.0/scan1", "v1.0/scan1.scn"},
          Case{".scan1", ".scan1.scn"}, Case{"scan1.txt", "scan1.txt.scn"}, Case{"scan2.scn", "scan2.scn"},
          Case{"Scan Vol. 2", "Scan Vol. 2.scn"}, Case{"Scan3.SCN", "Scan3.SCN"}}) {
        SCOPED_TRACE(c.typed);
        const QString folder = work.path() + "/Saved";
        QDir().mkpath(folder + "/v1.0");
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(folder + "/" + c.typed));
        window->mnuFileSave_Click();
        EXPECT_TRUE(ReadBytes(folder + "/" + c.saved).startsWith("ListViewScanResults\r\n"));
        EXPECT_TRUE(ui.shown.empty()) << Shown();
        // Nothing under the name as typed when it differs.
        if (QString::fromLatin1(c.typed) != QString::fromLatin1(c.saved)) {
            EXPECT_FALSE(QFileInfo::exists(folder + "/" + c.typed));
        }
        QDir(folder).removeRecursively();
    }
}

TEST_F(ListFilesWindowTest, AnExistingFileOfTheNameWithTheExtensionIsReplacedOnlyAfterYes) {
    const QString typed = work.path() + "/scan1";
    const QString file = typed + ".scn";
    WriteFile(work.path(), "scan1.scn", "old");
    // No: the dialog comes again, with the name the question was about;
    // cancelled there, nothing is written.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(typed));
    ui.answers = {Mb::No};
    window->mnuFileSave_Click();
    ExpectReplaceDeclined(ui, dialogs, QStringLiteral("Save Scan Results"), typed, file, "old");
    EXPECT_EQ(StoredLocation(), "(none)");

    // Yes: the file of that name is replaced.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(typed));
    ui.answers = {Mb::Yes};
    window->mnuFileSave_Click();
    EXPECT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_TRUE(ReadBytes(file).startsWith("ListViewScanResults\r\n"));
    EXPECT_EQ(StoredLocation(), work.path());

    // A name typed with its extension is asked about the same way: the file
    // dialog asks nothing itself.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    ui.answers = {Mb::Yes};
    window->mnuFileSave_Click();
    ASSERT_EQ(ui.shown.size(), 3u) << Shown();
    EXPECT_EQ(ui.shown[2].prompt, file + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(dialogs.shown.size(), 4u);
}

// The file dialog asks nothing itself: the name typed whole, with its
// extension, is asked about by the program, which takes the file standing
// there as it asks.  While the question is open another program moves that
// file away and saves its own under the name: that one is kept, with or
// without the recycle bin (nothing goes to the trash), and the box says so.
TEST_F(ListFilesWindowTest, AFileSavedAtTheNameWhileTheReplaceQuestionIsOpenIsKept) {
    const QString file = work.path() + "/plain.scn";
    const QString movedTo = work.path() + "/moved.scn";
    SaveOptionSetting("Settings", "ScanResultsLocation", work.path(), SettingType::String);
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "recycle bin" : "no recycle bin");
        const TestTrash trash(work.path() + "/home");
        Options().Preferences.blnUseRecycleBin = recycle;
        QFile::remove(movedTo);
        WriteFile(work.path(), "plain.scn", "X");
        const auto saveAnother = [&] {
            ASSERT_TRUE(QFile::rename(file, movedTo));
            WriteFile(work.path(), "plain.scn", "Y");
        };
        RealFileDialogs fileDialogs;
        fileDialogs.typed = {"plain.scn"};
        fileDialogs.whileAsked = saveAnother;
        SaveAnotherWhileAsked(ui, saveAnother);
        window->mnuFileSave_Click();
        ExpectOtherFileKept(ui, "Save Scan Results", file, "Y");

        EXPECT_EQ(fileDialogs.asked, QStringList()) << "the file dialog asked itself";
        EXPECT_EQ(fileDialogs.shown, 1);
        EXPECT_EQ(ReadBytes(movedTo), "X");
        EXPECT_FALSE(QFileInfo::exists(trash.files() + "/plain.scn"));
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"moved.scn", "plain.scn"}));
    }
}

// With the recycle bin in use, the list file a save replaces goes to the
// trash once the new one is written.  One that cannot go there stays as it
// was, nothing is written, and the box says so.
TEST_F(ListFilesWindowTest, WithTheRecycleBinAReplacedListFileGoesToTheTrash) {
    Options().Preferences.blnUseRecycleBin = true;
    for (const TestTrash::Kind kind : {TestTrash::Kind::Working, TestTrash::Kind::Blocked}) {
        const bool working = kind == TestTrash::Kind::Working;
        SCOPED_TRACE(working ? "trash" : "blocked trash");
        const TestTrash trash(work.path() + (working ? "/home" : "/blocked"), kind);
        const QString saved = work.path() + (working ? "/saved" : "/kept");
        ASSERT_TRUE(QDir().mkpath(saved));
        const QString file = saved + "/t.scn";
        rows().setChecked(0, true);
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(saved + "/t"));
        window->mnuFileSave_Click();
        const QByteArray first = ReadBytes(file);
        ASSERT_TRUE(first.startsWith("ListViewScanResults\r\n1")) << first.constData();

        rows().setChecked(0, false);
        ui.shown.clear();
        ui.answers = {Mb::Yes};
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(saved + "/t"));
        window->mnuFileSave_Click();
        ExpectReplacedSentToTrash(ui, working, file, trash.files() + "/t.scn", first, "ListViewScanResults\r\n0");
        EXPECT_EQ(QDir(saved).entryList(QDir::Files | QDir::Hidden), QStringList{"t.scn"});
    }
}

TEST_F(ListFilesWindowTest, AFileOfAnotherListIsRefusedButItsFolderKept) {
    const QString file = WriteFile(work.path() + "/elsewhere", "other.scn", "ListViewSimResults\r\n1a\tb\t\r\n");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    window->mnuFileOpen_Click();
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Invalid File");
    EXPECT_EQ(ui.shown[0].prompt, "This is not a valid Scan Results file.");
    EXPECT_EQ(rows().rows(), 3);
    EXPECT_EQ(StoredLocation(), work.path() + "/elsewhere");
}

TEST_F(ListFilesWindowTest, CancelledDialogsAndEmptyListsChangeNothing) {
    window->mnuFileOpen_Click();  // cancelled
    window->mnuFileSave_Click();  // cancelled
    EXPECT_EQ(StoredLocation(), "(none)");
    EXPECT_EQ(rows().rows(), 3);
    EXPECT_TRUE(ui.shown.empty()) << Shown();

    OpenWindow();
    window->mnuFileSave_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Insufficient Scan Results");
    EXPECT_TRUE(dialogs.shown.size() == 2u);  // no save dialog for the empty list
    EXPECT_FALSE(window->mblnProcessRunning);
}

TEST_F(ListFilesWindowTest, ADroppedListFileReplacesTheRows) {
    const QString file =
        WriteFile(work.path(), "DROPPED.SCN", "ListViewScanResults\r\n0x.mp3\t/some/folder\t\r\n1y.mp3\t/other\t\r\n");
    Options().ScanningCentre.blnClearResults = false;
    window->ListViewScanResults_OLEDragDrop({file});
    ASSERT_EQ(FileNames(rows()), (QStringList{"x.mp3", "y.mp3"}));
    EXPECT_FALSE(rows().isChecked(0));
    EXPECT_EQ(rows().text(1, ScanColumn::Folder), "/other");
    EXPECT_EQ(StoredLocation(), "(none)");  // only the File menu moves it

    // With an MP3 beside it, the list file is just another dropped file.
    window->ListViewScanResults_OLEDragDrop({file, folder + "/1.mp3"});
    EXPECT_EQ(FileNames(rows()), (QStringList{"x.mp3", "y.mp3", "DROPPED.SCN", "1.mp3"}));
}

TEST_F(ListFilesWindowTest, HeaderClicksSortAndTheSortIsRemembered) {
    // The list sorts as the user's language orders texts, ignoring case.
    const QLocale oldLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Restore {
        QLocale locale;
        ~Restore() { QLocale::setDefault(locale); }
    } restore{oldLocale};
    ScanResultsView* list = window->ListViewScanResults;
    emit list->ColumnClicked(ScanColumn::ID3v1Title);
    auto titles = [&] {
        QStringList t;
        for (int r = 0; r < rows().rows(); ++r) t << rows().text(r, ScanColumn::ID3v1Title);
        return t;
    };
    EXPECT_EQ(titles(), (QStringList{"alpha", "Bravo", "Charlie"}));
    emit list->ColumnClicked(ScanColumn::ID3v1Title);
    EXPECT_EQ(titles(), (QStringList{"Charlie", "Bravo", "alpha"}));
    EXPECT_EQ(list->header()->sortIndicatorSection(), ScanColumn::ID3v1Title);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    CloseWindow();
    EXPECT_EQ(GetOptionSetting("ListViewScanResults", "Sorted", "False", 11).toBool(), true);
    EXPECT_EQ(GetOptionSetting("ListViewScanResults", "SortKey", "0", 2).toInt(), ScanColumn::ID3v1Title);
    EXPECT_EQ(GetOptionSetting("ListViewScanResults", "SortOrder", "0", 2).toInt(), 1);

    // The next window sorts its rows the same way as they arrive.
    OpenWindow();
    Scan(folder);
    EXPECT_EQ(titles(), (QStringList{"Charlie", "Bravo", "alpha"})) << Shown();
    EXPECT_TRUE(window->ListViewScanResults->header()->isSortIndicatorShown());
}

}  // namespace

namespace {

TEST_F(ListFilesWindowTest, CodeThatKnowsOnlyTheListCanLoadItsFiles) {
    // The start procedure opens a command line's ".scn" through the list.
    const QString file = WriteFile(work.path(), "cmd.scn", "ListViewScanResults\r\n1z.mp3\t/z\t\r\n");
    auto* list = dynamic_cast<IListFileModel*>(window->ListViewScanResults->model());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->listName(), "ListViewScanResults");
    LoadTextFileToListView(*list, file, "bad");
    EXPECT_EQ(FileNames(rows()), (QStringList{"z.mp3"}));
}

}  // namespace
