// Keys pressed in the coordinator, through the program's key router: the
// window's own Alt keys, F1, the File keys and the Edit keys on the table;
// the menu bar's labels and the skin refresh of its check boxes.

#include "coordwin/CoordWinSupport.h"

#include "coordinator/ui/ApplyChangesDialog.h"
#include "coordinator/ui/SimResultsView.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Help.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/start/StartProcedure.h"
#include "support/PendingClicks.h"
#include "shell/ui/SkinWidgets.h"
#include "support/RealKeys.h"
#include "support/RecordingDesktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

using Row = SimRowTexts;

// Shared fixture for every test below. SetUp runs the base setup first, installs the key router
// before the coordinator opens, and then opens the window. TearDown undoes the scripted answer and
// the startup flag before the base teardown runs.
class CoordinatorKeysTest : public CoordinatorWindowTest {
protected:
    void SetUp() override {
        CoordinatorWindowTest::SetUp();
        InstallKeyRouter();
        // Set before Open and cleared again in TearDown, so each test starts from the same flag
        // value.
        gblnStartupComplete = true;
        Open();
    }
    void TearDown() override {
        // The apply-changes lambda in the rename-chain test captures a local counter by reference.
        // Clearing the answer here stops a later test from calling a lambda whose captures no
        // longer exist.
        SetApplyChangesAnswerForTesting({});
        gblnStartupComplete = false;
        CoordinatorWindowTest::TearDown();
    }
    // Tests call this again after changing blnUseSkins, so each pass works on a freshly opened
    // window with that preference in place.
    void Open() {
        OpenCoordinator();
        // Activating the window through both the widget and QApplication lets the sent key events
        // find the coordinator as the active window.
        coordinator->activateWindow();
        QApplication::setActiveWindow(coordinator);
    }
    // Appends two rows whose proposed new name equals the current name, so applying them would
    // move nothing. Enabling the controls then makes the buttons and boxes respond to keys.
    void AddRows() {
        for (const char* name : {"a.mp3", "b.mp3"})
            coordinator->SimResults()->appendRow(true, Row{name, music, "", "", "", "", name, "Change"});
        coordinator->EnableControls(true);
    }

    // sendEvent delivers the press and release synchronously to the given widget and leaves the
    // focus where it is. Callers set the focus themselves when routing depends on it.
    static void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
    }
    // The keys go to the control that has the focus.
    static void AltKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers more = Qt::NoModifier) {
        target->setFocus();
        // Alt goes down on its own first, then the letter arrives with Alt held, and finally Alt
        // comes up with no modifier. This mirrors the order a real keyboard produces.
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(target, &alt);
        Key(target, key, Qt::AltModifier | more);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(target, &altUp);
    }
    // A button's access key clicks it a moment later (its pressed look
    // first): every click the keys led to has run.
    static void Pause() { SettleClicks(); }
};

// Each Alt key toggles its box exactly once, and a second press restores it. For example, a box at
// 1 must read 0 after the first press and 1 after the second; a box at 0 goes 0→1→0. The
// pointer-to-member table lets one loop cover all four boxes for both the skinned and plain
// windows.
TEST_F(CoordinatorKeysTest, AltLettersFlipTheirBoxOnceFromAnyControlSkinnedOrPlain) {
    const struct {
        Qt::Key key;
        clsCheckBox FormFileNameTagCoordinator::*box;
    } cases[] = {
        {Qt::Key_N, &FormFileNameTagCoordinator::mcheckChangeFileName},
        {Qt::Key_1, &FormFileNameTagCoordinator::mcheckChangeID3v1Tag},
        {Qt::Key_2, &FormFileNameTagCoordinator::mcheckChangeID3v2Tag},
        {Qt::Key_O, &FormFileNameTagCoordinator::mcheckOverrideArtist},
    };
    for (const bool skins : {true, false}) {
        // The preference is set before Open, so each pass opens and fills the window under that
        // setting.
        Options().Preferences.blnUseSkins = skins;
        Open();
        AddRows();
        for (const auto& c : cases) {
            clsCheckBox& box = (*coordinator).*c.box;
            const int before = box.Value();
            AltKey(coordinator->ListViewSimResults, c.key);
            Pause();
            // The skin flag and key code are streamed into the message so a failure names its
            // case.
            EXPECT_EQ(box.Value(), before == 1 ? 0 : 1) << skins << " " << c.key;
            AltKey(coordinator->ListViewSimResults, c.key);
            Pause();
            EXPECT_EQ(box.Value(), before) << skins << " " << c.key;
        }
    }
}

// The expected focus widget is the override text box, not the check box itself. The message prints
// whichever widget actually holds the focus.
TEST_F(CoordinatorKeysTest, AltOLeavesTheFocusInTheOverrideBox) {
    AltKey(coordinator->ListViewSimResults, Qt::Key_O);
    Pause();
    EXPECT_EQ(QApplication::focusWidget(), coordinator->TextOverrideArtist)
        << QApplication::focusWidget()->objectName().toStdString();
}

// Row 0 is selected first because the proposed-change boxes respond only while a row is current.
TEST_F(CoordinatorKeysTest, AltLettersMoveTheFocusToTheProposedChangeBoxes) {
    AddRows();
    SelectRow(0);
    const struct {
        Qt::Key key;
        QLineEdit* FormFileNameTagCoordinator::*box;
    } cases[] = {
        {Qt::Key_K, &FormFileNameTagCoordinator::TextTrack},       {Qt::Key_L, &FormFileNameTagCoordinator::TextAlbum},
        {Qt::Key_R, &FormFileNameTagCoordinator::TextArtist},      {Qt::Key_I, &FormFileNameTagCoordinator::TextTitle},
        {Qt::Key_W, &FormFileNameTagCoordinator::TextNewFileName},
    };
    for (const auto& c : cases) {
        AltKey(coordinator->ListViewSimResults, c.key);
        Pause();
        EXPECT_EQ(QApplication::focusWidget(), (*coordinator).*c.box) << c.key;
    }
    // With no row selected the boxes are off: the key moves nothing.
    coordinator->ListViewSimResults->setCurrentIndex(QModelIndex());
    AltKey(coordinator->ListViewSimResults, Qt::Key_K);
    EXPECT_NE(QApplication::focusWidget(), coordinator->TextTrack);
    // No message box may appear when the key finds its target disabled.
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

// Alt with the keypad 1 and 2 must leave both ID3 boxes unchanged, unlike Alt+1 and Alt+2 in the
// first test.
TEST_F(CoordinatorKeysTest, KeypadDigitsFlipNothing) {
    const int v1 = coordinator->mcheckChangeID3v1Tag.Value();
    const int v2 = coordinator->mcheckChangeID3v2Tag.Value();
    AltKey(coordinator->ListViewSimResults, Qt::Key_1, Qt::KeypadModifier);
    AltKey(coordinator->ListViewSimResults, Qt::Key_2, Qt::KeypadModifier);
    Pause();
    EXPECT_EQ(coordinator->mcheckChangeID3v1Tag.Value(), v1);
    EXPECT_EQ(coordinator->mcheckChangeID3v2Tag.Value(), v2);
}

// Alt+P comes first on a table with no rows and must show no box at all.
TEST_F(CoordinatorKeysTest, AltSSimulatesAndAltPWithAnEmptyTableDoesNothing) {
    AltKey(coordinator->ListViewSimResults, Qt::Key_P);
    Pause();
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    // Simulate on an empty results list: the protocol's refusal shows.
    AltKey(coordinator->ListViewSimResults, Qt::Key_S);
    Pause();
    EXPECT_TRUE(WasShown("Insufficient Scan Results")) << Shown();
}

TEST_F(CoordinatorKeysTest, AltPAppliesARenameChainOnceAndLosesNoFile) {
    // b.mp3 makes room for a.mp3: run once, both files keep their contents
    // under their new names; run twice, the second run would replace c.mp3
    // (file B) with file A after the user's yes to the overwrite.
    Mp3Recipe a, b;
    a.v1 = b.v1 = true;
    a.v1Title = QStringLiteral("File A");
    b.v1Title = QStringLiteral("File B");
    // The two files differ only in their ID3v1 title, so comparing bytes tells which file ended up
    // under which name.
    const QByteArray fileA = MakeMp3(a), fileB = MakeMp3(b);
    int confirmations = 0;
    // Return on the confirmation: its default button is OK.
    SetApplyChangesAnswerForTesting([&](DialogApplyChanges& d) {
        ++confirmations;
        EXPECT_TRUE(d.OKButton->isDefault());
        d.OKButton->click();
    });
    // Return on every message box: each box's default button (ScriptedUi).
    for (const auto& [skins, altUpFirst] : {std::pair{true, false}, {true, true}, {false, false}, {false, true}}) {
        SCOPED_TRACE(std::string(skins ? "skinned, " : "plain, ") +
                     (altUpFirst ? "Alt let go first" : "P let go first"));
        Options().Preferences.blnUseSkins = skins;
        Open();
        WriteFile(music, "a.mp3", fileA);
        WriteFile(music, "b.mp3", fileB);
        // c.mp3 is removed so every pass starts with the chain's end name free.
        QFile::remove(music + "/c.mp3");
        // The b→c row comes before the a→b row, so b.mp3 is vacated before a.mp3 takes its name.
        coordinator->SimResults()->appendRow(true, Row{"b.mp3", music, "", "", "", "", "c.mp3", "Change"});
        coordinator->SimResults()->appendRow(true, Row{"a.mp3", music, "", "", "", "", "b.mp3", "Change"});
        coordinator->EnableControls(true);
        // Only the file name change is on. With both tag boxes off, the renamed files must match
        // the original bytes exactly.
        coordinator->mcheckChangeFileName.SetValue(1);
        coordinator->mcheckChangeID3v1Tag.SetValue(0);
        coordinator->mcheckChangeID3v2Tag.SetValue(0);
        // The counter and the shown list are reset per pass, so the checks below count only this
        // pass's chord.
        confirmations = 0;
        ui.shown.clear();
        coordinator->ListViewSimResults->setFocus();
        RealKeys::Chord(Qt::AltModifier, Qt::Key_P, altUpFirst);
        Pause();
        // Exactly one confirmation per chord means the key applied the chain once.
        EXPECT_EQ(confirmations, 1);
        EXPECT_FALSE(QFile::exists(music + "/a.mp3"));
        EXPECT_TRUE(ReadBytes(music + "/b.mp3") == fileA) << "b.mp3 is not file A";
        EXPECT_TRUE(ReadBytes(music + "/c.mp3") == fileB) << "c.mp3 is not file B";
        EXPECT_TRUE(StatusIs(GetResourceString(TextId::Coordinator::ApplyComplete)))
            << coordinator->LabelStatusBar->text();
        // One end box, and it reports no failure.
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_TRUE(ui.shown[0].prompt.startsWith(GetResourceString(TextId::Coordinator::ApplyComplete))) << Shown();
    }
}

TEST_F(CoordinatorKeysTest, F1OpensTheCoordinatorsHelpPageAndAltF1Nothing) {
    // RecordingDesktop collects the pages asked to open, so the test can count them.
    RecordingDesktop desktop;
    coordinator->ListViewSimResults->setFocus();
    // Alt+F1 from the table must open nothing.
    Key(coordinator->ListViewSimResults, Qt::Key_F1, Qt::AltModifier);
    EXPECT_TRUE(desktop.opened.isEmpty());
    coordinator->TextOverrideArtist->setFocus();
    // Plain F1 from a different control still opens exactly one page, the coordinator's help
    // topic.
    Key(coordinator->TextOverrideArtist, Qt::Key_F1, Qt::NoModifier);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].endsWith(HelpTopicPage(2))) << desktop.opened[0];
}

// Ctrl+O and Ctrl+S each show their list-file dialog; both dialogs are cancelled. No process may
// be left marked as running afterwards.
TEST_F(CoordinatorKeysTest, CtrlOAndCtrlSOpenTheListFileDialogs) {
    AddRows();
    for (const Qt::Key letter : {Qt::Key_O, Qt::Key_S}) {
        coordinator->ListViewSimResults->setFocus();
        Key(coordinator->ListViewSimResults, letter, Qt::ControlModifier);
    }
    ASSERT_EQ(dialogs.shown.size(), 2u);  // both cancelled
    EXPECT_EQ(dialogs.shown[0].title, "Load Simulate Results");
    EXPECT_EQ(dialogs.shown[1].title, "Save Simulate Results");
    EXPECT_FALSE(coordinator->mblnProcessRunning);
}

// Ctrl+A in the title box keeps the table's selection at the one selected row. On the table it
// selects both rows, and Delete then removes both.
TEST_F(CoordinatorKeysTest, EditKeysActOnTheTableOnlyWhenItHasTheFocus) {
    AddRows();
    SimResultsView* list = coordinator->ListViewSimResults;
    // In the title box Ctrl+A is the box's own.
    SelectRow(0);
    coordinator->TextTitle->setFocus();
    Key(coordinator->TextTitle, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    list->setFocus();
    Key(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
    Key(list, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(coordinator->SimResults()->rows(), 0);
}

TEST_F(CoordinatorKeysTest, TheMenuBarLabelsPopTheWindowsMenus) {
    // Index 0 and index 3 hold the File and Actions labels; the & marks each label's access
    // letter.
    EXPECT_EQ(coordinator->LabelMenu[0]->text(), "&File");
    EXPECT_EQ(coordinator->LabelMenu[3]->text(), "&Actions");
    const QStringList file = [&] {
        QStringList texts;
        // Each separator is written as "-" and each other action as its text, where a tab
        // separates the shortcut shown on the right.
        for (QAction* a : coordinator->mnuFile->actions()) texts << (a->isSeparator() ? "-" : a->text());
        return texts;
    }();
    EXPECT_EQ(file, (QStringList{"&Open...\tCtrl+O", "-", "&Save...\tCtrl+S", "-", "E&xit\tCtrl+Q"}));
    const QStringList actions = [&] {
        QStringList texts;
        for (QAction* a : coordinator->mnuActions->actions()) texts << (a->isSeparator() ? "-" : a->text());
        return texts;
    }();
    EXPECT_EQ(actions, (QStringList{"&File Information...", "&Play", "-", "Alter &Action", "Alter All A&ctions", "-",
                                    "Chec&k All", "&Uncheck All"}));
    EXPECT_EQ(coordinator->mnuActionsAlterAllActions[1]->text(), "&No Change All");
    // This Edit menu item must stay hidden in the coordinator.
    EXPECT_FALSE(coordinator->mnuEdit[2]->isVisible());
}

// The access letters in these captions match the keys used above: S, p, 2, k and w. With no rows
// loaded, Apply and Stop are disabled while Simulate is enabled.
TEST_F(CoordinatorKeysTest, TheCaptionsAndTipsAreTheWindowsOwn) {
    EXPECT_EQ(coordinator->windowTitle(), "File Name and Tag Coordinator");
    EXPECT_EQ(coordinator->mbuttonSimulate.Caption(), "&Simulate Changes");
    EXPECT_EQ(coordinator->mbuttonApply.Caption(), "A&pply...");
    EXPECT_EQ(coordinator->mbuttonStop.Caption(), "&Stop");
    EXPECT_EQ(coordinator->mcheckChangeID3v2Tag.Caption(), "Change ID3v&2 Tag on Apply");
    EXPECT_EQ(coordinator->LabelTrack->text(), "Trac&k:");
    EXPECT_EQ(coordinator->LabelNewFileName->text(), "Ne&w File Name:");
    EXPECT_EQ(coordinator->TextArtist->toolTip(),
              "Enter here any change you wish to make to the proposed Artist of the selected Simulate Result above.");
    EXPECT_EQ(coordinator->LabelTagOverrides->text(), "There are no ID3 Tag overrides in effect.");
    EXPECT_FALSE(coordinator->mbuttonApply.Enabled());
    EXPECT_FALSE(coordinator->mbuttonStop.Enabled());
    EXPECT_TRUE(coordinator->mbuttonSimulate.Enabled());
}

TEST_F(CoordinatorKeysTest, UpdateSkinControlsPutsBackTheTickedPictures) {
    Options().Preferences.blnUseSkins = true;
    Open();
    // The ID3v2 box starts ticked here; the test relies on this precondition.
    ASSERT_EQ(coordinator->mcheckChangeID3v2Tag.Value(), 1);
    SkinImage* picture = coordinator->mcheckChangeID3v2Tag.Picture();
    ASSERT_TRUE(picture);
    const QImage ticked = picture->Picture().toImage();
    picture->SetPicture(coordinator->ImageSkins[3]);  // a new skin shows every box unticked
    // UpdateSkinControls must redraw each box's picture from its value, bringing back the ticked
    // image that the new skin replaced.
    coordinator->UpdateSkinControls();
    EXPECT_EQ(picture->Picture().toImage(), ticked);
}

TEST_F(CoordinatorKeysTest, TheClosePictureUnloadsWithoutAQuestionAndTheProgramRunsOn) {
    Options().Preferences.blnUseSkins = true;
    Open();
    // Clicking this system-menu picture must close the coordinator without any message box. The
    // coordinator handle then tests false, while the main window remains.
    coordinator->ImageSystemMenu[2]->Click();
    Settle();
    EXPECT_FALSE(coordinator);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_TRUE(window);
}

}  // namespace
