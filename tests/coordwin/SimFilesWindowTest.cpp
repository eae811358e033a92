// ".sim" files through the coordinator window (File Open and Save, a dropped
// file, the command line), rows dragged in from the results list, and the
// window's place in the program (registry, settings across runs).

#include "coordwin/CoordWinSupport.h"

#include "coordinator/ui/SimResultsView.h"
#include "foundation/AppPaths.h"
#include "support/ReplaceQuestion.h"
#include "support/ListedRowFile.h"
#include "support/RealFileDialogs.h"
#include "support/TestTrash.h"
#include "foundation/ListFiles.h"
#include "foundation/SettingsStore.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/ScanResultsView.h"
#include "shell/menus/ui/Menus.h"
#include "shell/start/ui/StartHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

namespace {

using Row = SimRowTexts;

// Fixture for the ".sim" tests: each test starts with the coordinator window already open. `saved`
// is only a path under the test's work folder, so tests that save into it through the dialog
// create it first with mkpath.
class SimFilesTest : public CoordinatorWindowTest {
protected:
    // The base SetUp runs first so that its state exists before the window is opened.
    void SetUp() override {
        CoordinatorWindowTest::SetUp();
        OpenCoordinator();
    }
    // Reads the "SimulateResultsLocation" option under "Settings" as a string with an empty
    // default, so an empty result means no folder has been stored yet.
    QString StoredLocation() const {
        return GetOptionSetting(QStringLiteral("Settings"), QStringLiteral("SimulateResultsLocation"), QString(),
                                SettingType::String)
            .toString();
    }
    QString saved = work.path() + QStringLiteral("/Saved");
};

// A full round trip: two derived rows and one appended row, one of them edited through a box, are
// saved, the table is cleared, and Open must give back the same texts and ticks.
TEST_F(SimFilesTest, SaveThenOpenGivesBackEveryRowWithItsTickAndCells) {
    SimResultsModel& table = *coordinator->SimResults();
    // Derived from results rows whose files are gone.
    table.appendDerivedRows({{Row{"a.mp3", "/m/one", "1", "Al", "Ar", "Ti", "01 - Ar - Ti.mp3", "Change"},
                              ListedRowFile(QStringLiteral("/m/one"), QStringLiteral("a.mp3"))},
                             {Row{"b.mp3", "/m/two", "", "", "", "", "b.mp3", "No Change"},
                              ListedRowFile(QStringLiteral("/m/two"), QStringLiteral("b.mp3"))}},
                            Options().CoordinatorAdv);
    // Appended ticked, with text outside ASCII, so the file's text encoding must survive the save
    // and the load.
    table.appendRow(true, Row{"c.mp3", "/m/two", "7", "Ü ñ", "x", "y", "c.mp3", "Whatever"});
    // Turns the controls on, as at the end of a job, before a row is selected and its Title box is
    // edited.
    coordinator->EnableControls(true);
    // A tab typed into a cell must not split the saved row.
    SelectRow(0);
    // The Title box writes into the current row's Title cell, as checked further down before the
    // table is cleared.
    coordinator->TextTitle->setText(QStringLiteral("Tab\there"));
    QDir().mkpath(saved);
    const QString file = saved + QStringLiteral("/run.sim");
    // The program's folder, with the "Results" folder it ships with.
    const QString app = work.path() + QStringLiteral("/app");
    QDir().mkpath(app + QStringLiteral("/Results"));
    // With the program's folder pointed at `app`, the Save dialog's starting folder can be
    // predicted. The guard on the next line puts it back when the test ends, even after a failed
    // ASSERT.
    SetAppPathForTesting(app);
    const auto appBack = qScopeGuard([] { SetAppPathForTesting(QString()); });

    // The next file dialog is answered with this path, so no real dialog opens.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    coordinator->mnuFileSave_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Save Simulate Results");
    EXPECT_EQ(dialogs.shown[0].filter, "Simulate Results (*.sim)|*.sim");
    // With no folder stored yet, Save starts in the program's "Results" folder, and once saved it
    // stores the folder of the chosen file.
    EXPECT_EQ(dialogs.shown[0].initDir, AppPath() + QStringLiteral("/Results"));
    EXPECT_EQ(StoredLocation(), saved);

    // The file is a header line naming the list, then one line per row: the tick as 1 or 0, each
    // cell followed by a tab, and CRLF at the end.
    const QByteArray bytes = ReadBytes(file);
    EXPECT_TRUE(bytes.startsWith("ListViewSimResults\r\n")) << bytes.constData();
    EXPECT_EQ(bytes.count("\r\n"), 4);  // the name and three rows, one line each
    // The tab is kept, as ESC and its code, without splitting the row.
    EXPECT_TRUE(
        bytes.contains("1a.mp3\t/m/one\t1\tAl\tAr\tTab\x1b" + QByteArray("09here\t01 - Ar - Ti.mp3\tChange\t\r\n")))
        << bytes.constData();
    // The second derived row came in unticked, so its line starts with 0.
    EXPECT_TRUE(bytes.contains("0b.mp3\t")) << bytes.constData();

    // The rows are kept before the clear so that every loaded row can be compared with what was
    // saved, including the Title that held a tab.
    std::vector<Row> before;
    for (int r = 0; r < table.rows(); ++r) before.push_back(table.rowTexts(r));
    EXPECT_EQ(before[0][SimColumn::Title], QStringLiteral("Tab\there"));
    // The table is emptied so that the three loaded rows cannot be confused with rows still there.
    table.clear();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    coordinator->mnuFileOpen_Click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].title, "Load Simulate Results");
    // Open starts in the folder the save stored, not in the program's "Results" folder.
    EXPECT_EQ(dialogs.shown[1].initDir, saved);
    ASSERT_EQ(table.rows(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(table.rowTexts(r), before[size_t(r)]);
    // Loaded rows keep the file's ticks and the list's own colour.
    EXPECT_TRUE(table.isChecked(0));
    EXPECT_FALSE(table.isChecked(1));
    EXPECT_TRUE(table.isChecked(2));
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(table.colour(r).has_value());
    EXPECT_TRUE(coordinator->mbuttonApply.Enabled());
}

// The old file is 100000 bytes, far longer than the new content, so the exact byte comparison
// shows that none of its tail survives.
TEST_F(SimFilesTest, SavingOverAnOldFileReplacesItWholeAndLeavesNoTemporaryFile) {
    QDir().mkpath(saved);
    const QString file = saved + QStringLiteral("/run.sim");
    WriteFile(saved, QStringLiteral("run.sim"), QByteArray(100000, 'x'));
    coordinator->SimResults()->appendRow(true, Row{"a.mp3", "/m", "", "", "", "", "a.mp3", "Change"});
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    ui.answers = {Mb::Yes};  // to the question before the old file is replaced
    coordinator->mnuFileSave_Click();
    // One ticked row with four empty cells between its tabs, and the trailing tab after the
    // action.
    EXPECT_EQ(ReadBytes(file), QByteArray("ListViewSimResults\r\n1a.mp3\t/m\t\t\t\t\ta.mp3\tChange\t\r\n"));
    // Hidden files are listed too, so a leftover temporary dot-file would show up here.
    EXPECT_EQ(QDir(saved).entryList(QDir::Files | QDir::Hidden), QStringList{"run.sim"});
}

// The file dialog asks nothing itself: the name typed whole, with its
// extension, is asked about by the program, which takes the file standing
// there as it asks.  While the question is open another program moves that
// file away and saves its own under the name: that one is kept, with or
// without the recycle bin (nothing goes to the trash), and the box says so.
TEST_F(SimFilesTest, AFileSavedAtTheNameWhileTheReplaceQuestionIsOpenIsKept) {
    // The Save dialog starts in the program's "Results" folder.
    const QString app = work.path() + QStringLiteral("/app");
    const QString results = app + QStringLiteral("/Results");
    QDir().mkpath(results);
    SetAppPathForTesting(app);
    const auto appBack = qScopeGuard([] { SetAppPathForTesting(QString()); });
    const QString file = results + QStringLiteral("/plain.sim");
    const QString movedTo = results + QStringLiteral("/moved.sim");
    coordinator->SimResults()->appendRow(true, Row{"a.mp3", "/m", "", "", "", "", "a.mp3", "Change"});
    // Each pass rebuilds its own state: a fresh trash, no moved file, and "plain.sim" written
    // again with "X".
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "recycle bin" : "no recycle bin");
        // A trash just for this pass. The check that "plain.sim" never lands in it shows that
        // nothing was sent to the trash in either setting.
        const TestTrash trash(work.path() + QStringLiteral("/home"));
        Options().Preferences.blnUseRecycleBin = recycle;
        QFile::remove(movedTo);
        WriteFile(results, QStringLiteral("plain.sim"), "X");
        // Stands for another program: it moves the file the save took away and writes "Y" under
        // the same name.
        const auto saveAnother = [&] {
            ASSERT_TRUE(QFile::rename(file, movedTo));
            WriteFile(results, QStringLiteral("plain.sim"), "Y");
        };
        // The dialog gets the bare typed name. `asked` records any question it asks itself and
        // must stay empty, because the program must ask the question.
        RealFileDialogs fileDialogs;
        fileDialogs.typed = {QStringLiteral("plain.sim")};
        fileDialogs.whileAsked = saveAnother;
        // Hands the same swap to the message-box side, so that it happens while the program's own
        // replace question is open.
        SaveAnotherWhileAsked(ui, saveAnother);
        coordinator->mnuFileSave_Click();
        ExpectOtherFileKept(ui, "Save Simulate Results", file, "Y");

        EXPECT_EQ(fileDialogs.asked, QStringList()) << "the file dialog asked itself";
        EXPECT_EQ(fileDialogs.shown, 1);
        // The moved file still holds the "X" it had, so the save neither wrote into it nor removed
        // it.
        EXPECT_EQ(ReadBytes(movedTo), "X");
        EXPECT_FALSE(QFileInfo::exists(trash.files() + QStringLiteral("/plain.sim")));
        // Exactly the two files are left, with no temporary file beside them.
        EXPECT_EQ(QDir(results).entryList(QDir::Files | QDir::Hidden), (QStringList{"moved.sim", "plain.sim"}));
    }
}

// With the recycle bin in use, the list file a save replaces goes to the
// trash once the new one is written.  One that cannot go there stays as it
// was, nothing is written, and the box says so.
TEST_F(SimFilesTest, WithTheRecycleBinAReplacedListFileGoesToTheTrash) {
    // The trash is in use for both passes. What changes is only whether the trash can take the
    // file.
    Options().Preferences.blnUseRecycleBin = true;
    SimResultsModel& table = *coordinator->SimResults();
    table.appendRow(true, Row{"a.mp3", "/m", "", "", "", "", "a.mp3", "Change"});
    for (const TestTrash::Kind kind : {TestTrash::Kind::Working, TestTrash::Kind::Blocked}) {
        const bool working = kind == TestTrash::Kind::Working;
        SCOPED_TRACE(working ? "trash" : "blocked trash");
        const TestTrash trash(work.path() + (working ? QStringLiteral("/home") : QStringLiteral("/blocked")), kind);
        // Each pass uses its own folder, so the file from the first pass cannot meet the second.
        const QString folder = saved + (working ? QStringLiteral("/trashed") : QStringLiteral("/kept"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/t.sim");
        // The first save writes a ticked row and the second an unticked one, so "1" and "0" after
        // the header tell the old file from the new one.
        table.setChecked(0, true);
        // Typed without an extension, so the file is "t.sim".
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(folder + QStringLiteral("/t")));
        coordinator->mnuFileSave_Click();
        const QByteArray first = ReadBytes(file);
        ASSERT_TRUE(first.startsWith("ListViewSimResults\r\n1")) << first.constData();

        table.setChecked(0, false);
        // Old boxes are cleared so the helper sees only this save's boxes. The Yes answers the
        // question about replacing "t.sim".
        ui.shown.clear();
        ui.answers = {Mb::Yes};
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(folder + QStringLiteral("/t")));
        coordinator->mnuFileSave_Click();
        // Given the old bytes and the start of the new file, the helper can tell which file ended
        // up where in either kind of trash.
        ExpectReplacedSentToTrash(ui, working, file, trash.files() + QStringLiteral("/t.sim"), first,
                                  "ListViewSimResults\r\n0");
        // Either way, one "t.sim" is left in the folder and nothing else.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"t.sim"});
    }
}

// "run" gets ".sim" added. No file stood there, so no box is shown.
TEST_F(SimFilesTest, ANameTypedWithoutAnExtensionIsSavedWithSim) {
    QDir().mkpath(saved);
    coordinator->SimResults()->appendRow(true, Row{"a.mp3", "/m", "", "", "", "", "a.mp3", "Change"});
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(saved + QStringLiteral("/run")));
    coordinator->mnuFileSave_Click();
    EXPECT_EQ(QDir(saved).entryList(QDir::Files | QDir::Hidden), QStringList{"run.sim"});
    EXPECT_TRUE(ReadBytes(saved + QStringLiteral("/run.sim")).startsWith("ListViewSimResults\r\n"));
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

// With no rows, Save refuses before any dialog, stores no folder and leaves no job marked as
// running.
TEST_F(SimFilesTest, SavingAnEmptyListWritesNothingAndStoresNoFolder) {
    coordinator->mnuFileSave_Click();
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_TRUE(WasShown("List Empty")) << Shown();
    EXPECT_EQ(ui.shown.back().prompt,
              "There are no Simulate Results to save. Please use the Simulate button to simulate changes on MP3's in "
              "the top table before saving Results.");
    EXPECT_EQ(StoredLocation(), QString());
    EXPECT_FALSE(coordinator->mblnProcessRunning);
}

// The file is named ".sim", but its header names the scan results list. Open goes by the header,
// refuses it and keeps the current rows, yet still stores the chosen file's folder.
TEST_F(SimFilesTest, OpenRefusesAScanResultsFileAndKeepsTheRowsButRemembersTheFolder) {
    coordinator->SimResults()->appendRow(true, Row{"kept.mp3", "/m", "", "", "", "", "kept.mp3", "Change"});
    const QString scn = WriteFile(saved, QStringLiteral("list.sim"), "ListViewScanResults\r\n1a.mp3\t/m\t\r\n");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(scn));
    coordinator->mnuFileOpen_Click();
    ASSERT_TRUE(WasShown("Invalid File")) << Shown();
    EXPECT_EQ(ui.shown.back().prompt, "This is not a valid Simulate Results file.");
    EXPECT_EQ(OldNames(), QStringList{"kept.mp3"});
    EXPECT_EQ(StoredLocation(), saved);

    // A cancelled Open stores nothing new and ends the job.
    coordinator->mnuFileOpen_Click();
    // No answer is queued, so this Open is cancelled, and its dialog still starts in the folder
    // stored just before.
    EXPECT_EQ(dialogs.shown.back().initDir, saved);
    EXPECT_FALSE(coordinator->mblnProcessRunning);
    EXPECT_EQ(OldNames(), QStringList{"kept.mp3"});
}

TEST_F(SimFilesTest, OneDroppedSimFileReplacesTheRowsAndTwoAreNotTaken) {
    // An upper-case extension, one unticked row with the action Delete.
    const QString file = WriteFile(saved, QStringLiteral("DROPPED.SIM"),
                                   "ListViewSimResults\r\n0x.mp3\t/m\t\t\t\t\tx.mp3\tDelete\t\r\n");
    const QString other = WriteFile(saved, QStringLiteral("other.sim"), "ListViewSimResults\r\n");
    coordinator->SimResults()->appendRow(true, Row{"old.mp3", "/m", "", "", "", "", "old.mp3", "Change"});

    // A drag is accepted only for exactly one ".sim" file. Two files, another kind of file, or no
    // file at all are refused.
    EXPECT_TRUE(coordinator->ListViewSimResults_OLEDragOver({file}));
    EXPECT_FALSE(coordinator->ListViewSimResults_OLEDragOver({file, other}));
    EXPECT_FALSE(coordinator->ListViewSimResults_OLEDragOver({saved + QStringLiteral("/song.mp3")}));
    EXPECT_FALSE(coordinator->ListViewSimResults_OLEDragOver({}));

    // Through the view, as a file manager drops it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QWidget* viewport = coordinator->ListViewSimResults->viewport();
    const QPoint at(10, 10);
    // Enter, move and drop are sent in that order to the list's viewport, as a real drag from
    // outside the program arrives.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop is accepted as a copy, so the file where it came from is left in place.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // Pending events are processed before the rows are checked.
    Settle();
    // The dropped file's rows replace the old row instead of joining it.
    EXPECT_EQ(OldNames(), QStringList{"x.mp3"});
    EXPECT_FALSE(coordinator->SimResults()->isChecked(0));
    EXPECT_FALSE(coordinator->mblnProcessRunning);
    // A drop shows no end message.
    EXPECT_FALSE(WasShown(coordinator->windowTitle())) << Shown();
}

// Rows from the scanning window's list are added after the rows already there. A dropped file, by
// contrast, replaces them.
TEST_F(SimFilesTest, RowsDraggedFromTheResultsListAreAppendedInListOrder) {
    ScanFiles(
        {"01 - Cher - Believe.mp3", "02 - Blur - Song 2.mp3", "03 - Suede - Trash.mp3", "04 - Pulp - Babies.mp3"});
    // A row already in the table, which must stay first.
    coordinator->SimResults()->appendRow(true, Row{"first.mp3", "/m", "", "", "", "", "first.mp3", "Change"});
    ScanResultsView* list = window->ListViewScanResults;
    // Selected from the bottom up: the rows still come in the list's order.
    for (const char* name : {"04 - Pulp - Babies.mp3", "01 - Cher - Believe.mp3", "03 - Suede - Trash.mp3"})
        list->selectionModel()->select(list->model()->index(::RowOf(*window->ScanResults(), name), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The scanning window's flag is set only while the drag is judged, as during a drag started
    // from its own list. It is cleared again before the drop.
    window->mblnDragInProcess = true;
    EXPECT_TRUE(coordinator->ListViewSimResults_OLEDragOver(list->SelectedPaths()));
    window->mblnDragInProcess = false;
    coordinator->ListViewSimResults_OLEDragDrop(list->SelectedPaths());

    // The expected names follow the scan list's row order, not the order in which the rows were
    // selected.
    QStringList expected{"first.mp3"};
    for (int r = 0; r < window->ScanResults()->rows(); ++r)
        if (list->selectionModel()->isRowSelected(r, QModelIndex()))
            expected << window->ScanResults()->text(r, ScanColumn::FileName);
    EXPECT_EQ(OldNames(), expected);
    // The artist comes from the name pattern, here "Suede" out of "03 - Suede - Trash.mp3".
    EXPECT_EQ(RowOf("03 - Suede - Trash.mp3")[SimColumn::Artist], "Suede");
    EXPECT_EQ(coordinator->ProgBar->value(), 0);  // the job's end puts it back
    EXPECT_TRUE(coordinator->mbuttonApply.Enabled());
    EXPECT_TRUE(coordinator->ListViewSimResults->isVisible());
}

TEST_F(SimFilesTest, ADropWhileAJobRunsShowsProcessRunningAndAddsNothing) {
    const QString file =
        WriteFile(saved, QStringLiteral("a.sim"), "ListViewSimResults\r\n1x.mp3\t/m\t\t\t\t\tx.mp3\tChange\t\r\n");
    // A job is marked as running just for the drop and unmarked right after, so nothing later sees
    // it.
    coordinator->mblnProcessRunning = true;
    coordinator->ListViewSimResults_OLEDragDrop({file});
    coordinator->mblnProcessRunning = false;
    EXPECT_TRUE(WasShown("Process Running")) << Shown();
    EXPECT_EQ(coordinator->SimResults()->rows(), 0);
}

TEST_F(SimFilesTest, TheCommandLinesSimFileReachesTheRealTable) {
    // The window is closed, so the file must reach a window that the start-up path creates itself.
    CloseCoordinator();
    const QString file =
        WriteFile(saved, QStringLiteral("start.sim"), "ListViewSimResults\r\n1x.mp3\t/m\t\t\t\t\tx.mp3\tChange\t\r\n");
    RegisterFileNameTagCoordinatorWindow();
    StartHost host;
    // The window is named, with the header the file must start with and the text shown for a file
    // that fails to match it.
    host.LoadListFile(WindowNames::Coordinator, QStringLiteral("ListViewSimResults"), file,
                      QStringLiteral("This is not a valid Simulate Results file."));
    // The window the start-up path made is fetched again from the registry, since the earlier
    // pointer belonged to the closed window.
    coordinator = WindowRegistry::FindAs<FormFileNameTagCoordinator>(WindowNames::Coordinator);
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(OldNames(), QStringList{"x.mp3"});
    // The Tools menu and the launcher bar show the same window by its name.
    EXPECT_EQ(WindowRegistry::Show(ToolWindowForItem(ToolsItem::Coordinator)), coordinator.data());
}

TEST_F(SimFilesTest, TheThreeApplySwitchesAndTheSortComeBackInTheNextRun) {
    // Nothing stored yet: all three ticked.
    EXPECT_EQ(coordinator->mcheckChangeFileName.Value(), 1);
    EXPECT_EQ(coordinator->mcheckChangeID3v1Tag.Value(), 1);
    EXPECT_EQ(coordinator->mcheckChangeID3v2Tag.Value(), 1);
    // Unticks the file-name and ID3v2 switches and leaves ID3v1 ticked.
    coordinator->mcheckChangeFileName.Click();
    coordinator->mcheckChangeID3v2Tag.Click();
    coordinator->SimResults()->appendRow(true, Row{"a.mp3", "/m", "", "", "", "", "a.mp3", "Change"});
    // The first click on Title sorts by it, and the second reverses the order. That reversed order
    // (SortOrder 1) must come back.
    emit coordinator->ListViewSimResults->ColumnClicked(SimColumn::Title);
    emit coordinator->ListViewSimResults->ColumnClicked(SimColumn::Title);
    // A new window reads what the previous one stored.
    OpenCoordinator();
    EXPECT_EQ(coordinator->mcheckChangeFileName.Value(), 0);
    EXPECT_EQ(coordinator->mcheckChangeID3v1Tag.Value(), 1);
    EXPECT_EQ(coordinator->mcheckChangeID3v2Tag.Value(), 0);
    EXPECT_TRUE(coordinator->ListViewSimResults->property("Sorted").toBool());
    EXPECT_EQ(coordinator->ListViewSimResults->property("SortKey").toInt(), SimColumn::Title);
    EXPECT_EQ(coordinator->ListViewSimResults->property("SortOrder").toInt(), 1);
}

}  // namespace
