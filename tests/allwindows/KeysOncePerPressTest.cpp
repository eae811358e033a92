// Every window's keys pressed as the window system delivers them (each event
// to the focused control, offered to the shortcut map first), with skins on
// and off, and with the modifier let go before and after the letter: each
// command runs once per key press.  A command that runs twice shows twice,
// flips a box back, scans twice or deletes two rows.

#include "allwindows/AllWindowsSupport.h"

#include "coordinator/SimResultsModel.h"
#include "coordinator/ui/FileNameTagCoordinator.h"
#include "coordinator/ui/SimResultsView.h"
#include "foundation/MessageUi.h"
#include "options/ProgramOptions.h"
#include "foundation/WindowProtocol.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/ScanResultsView.h"
#include "shell/ui/Launcher.h"
#include "support/RealKeys.h"

#include <QAbstractItemView>
#include <functional>

namespace {

// One key press on one window, and the number that tells how often its command ran.
struct KeyCase {
    const char* what;
    Qt::KeyboardModifier modifier;  // Qt::NoModifier: the key alone
    Qt::Key key;
    // What one run changes, and by how much; without a measure, how often
    // something was shown, by one.  A flip measures a 0/1 state.
    std::function<int()> measure = {};
    // Added to the measure after one press, e.g. 2 rows for a scan of the two files, or -1 for a
    // deleted row.
    int change = 1;
    // When set, `change` is ignored and the expected value is 1 minus the value before: a box at 1
    // must read 0.
    bool flip = false;
    // Run after the window is shown and before the value is read, to give the command something to
    // act on or to answer its question.
    std::function<void()> prepare = {};
};

class KeysOncePerPressTest : public AllWindowsTest {
protected:
    // Presses every case on window `name` (shown afresh for each skin
    // setting), in both modifier orders.
    void PressEach(const QString& name, const std::vector<KeyCase>& cases) {
        for (const bool skins : {true, false}) {
            // Set before the windows are closed, so the window Show creates next is built with the
            // new setting.
            Options().Preferences.blnUseSkins = skins;
            CloseToolWindows();
            PressEachOn(name, cases, skins);
        }
    }
    void PressEachOn(const QString& name, const std::vector<KeyCase>& cases, bool skins) {
        for (const KeyCase& c : cases) {
            for (const bool modifierUpFirst : {false, true}) {
                // A key without a modifier has only one order, so it is pressed once.
                if (c.modifier == Qt::NoModifier && modifierUpFirst) continue;
                SCOPED_TRACE(std::string(c.what) + (skins ? ", skinned" : ", plain") +
                             (c.modifier == Qt::NoModifier ? ""
                              : modifierUpFirst            ? ", modifier let go first"
                                                           : ", letter let go first"));
                Show(name);
                if (c.prepare) c.prepare();
                // Without a measure of its own, a case counts everything shown, menus included.
                const std::function<int()> measure = c.measure ? c.measure : [this] { return Shows(); };
                const int before = measure();
                if (c.modifier == Qt::NoModifier) RealKeys::Click(c.key);
                else RealKeys::Chord(c.modifier, c.key, modifierUpFirst);
                // Waits until the value moves, so a slow command is not missed, and then lets
                // pending clicks run, so a second run is counted too.
                SettleAfter([&] { return measure() != before; });
                // E.g. Alt+S with 2 rows expects 4 and a second scan would give 6; a flip from 1
                // expects 0.
                const int expected = c.flip ? 1 - before : before + c.change;
                EXPECT_EQ(measure(), expected) << Shown();
                // A menu left open would take the next case's keys.
                CloseMenus();
            }
        }
    }

    // Alt with the letters of the menu bar: each pops its menu up once.
    static std::vector<KeyCase> MenuLetters(std::initializer_list<Qt::Key> letters) {
        std::vector<KeyCase> cases;
        // Measured by the default count, which includes the menus the watch sees shown.
        for (const Qt::Key letter : letters) cases.push_back({"Alt+menu letter", Qt::AltModifier, letter});
        cases.push_back({"F1", Qt::NoModifier, Qt::Key_F1});
        return cases;
    }
    // Takes the first list by value and appends to that copy.
    static std::vector<KeyCase> Join(std::vector<KeyCase> a, const std::vector<KeyCase>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    template <typename W>
    static W* Loaded(const QString& name) {
        return WindowRegistry::FindAs<W>(name);
    }
    static void SelectFirstRow(QAbstractItemView* list) {
        list->setFocus();
        // Focus goes to the list so Delete reaches it, with row 0 current.
        list->setCurrentIndex(list->model()->index(0, 0));
    }
};

TEST_F(KeysOncePerPressTest, ScanningCentre) {
    Options().ScanningCentre.blnClearResults = false;  // a second scan would add its rows again
    const auto rows = [this] { return window->ScanResults()->rows(); };
    // Two files in the folder, so one scan adds 2 rows; the flip case passes 0 as its unused
    // change.
    const std::vector<KeyCase> cases = Join({{"Alt+S scans", Qt::AltModifier, Qt::Key_S, rows, 2},
                                             {"Alt+I flips Include subfolders", Qt::AltModifier, Qt::Key_I,
                                              [this] { return int(window->mcheckIncSubfolders.Value()); }, 0, true},
                                             {"Ctrl+O opens", Qt::ControlModifier, Qt::Key_O},
                                             {"Ctrl+S saves", Qt::ControlModifier, Qt::Key_S},
                                             {"Delete removes the selected row", Qt::NoModifier, Qt::Key_Delete, rows,
                                              -1, false, [this] { SelectFirstRow(window->ListViewScanResults); }}},
                                            MenuLetters({Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_A, Qt::Key_H}));
    // CloseToolWindows never closes the Scanning Centre, so PressEach cannot rebuild it; for each
    // skin setting the window is opened and the folder scanned again.
    for (const bool skins : {true, false}) {
        Options().Preferences.blnUseSkins = skins;
        OpenWindow();
        Scan(music);
        PressEachOn(WindowNames::ScanningCentre, cases, skins);
    }
}

TEST_F(KeysOncePerPressTest, FileNameAndTagCoordinator) {
    // Looked up on each call, since the window is closed and made again between the skin settings.
    auto coordinator = [] { return Loaded<FormFileNameTagCoordinator>(WindowNames::Coordinator); };
    // Apply, Delete and Save want rows in the table.
    const auto simulated = [coordinator] {
        // Simulates only while there are fewer than 2 rows, so a table already filled is not
        // simulated again.
        if (coordinator()->SimResults()->rows() < 2) coordinator()->BtnSimulate_Click();
    };
    // Makes a measure reading the 0/1 value of the check box given by a member pointer.
    auto flips = [coordinator](clsCheckBox FormFileNameTagCoordinator::*box) {
        return [coordinator, box] { return int((coordinator()->*box).Value()); };
    };
    PressEach(WindowNames::Coordinator, Join({{"Alt+S simulates", Qt::AltModifier, Qt::Key_S},
                                              {"Alt+P applies", Qt::AltModifier, Qt::Key_P, {}, 1, false, simulated},
                                              {"Alt+N flips", Qt::AltModifier, Qt::Key_N,
                                               flips(&FormFileNameTagCoordinator::mcheckChangeFileName), 0, true},
                                              {"Alt+1 flips", Qt::AltModifier, Qt::Key_1,
                                               flips(&FormFileNameTagCoordinator::mcheckChangeID3v1Tag), 0, true},
                                              {"Alt+2 flips", Qt::AltModifier, Qt::Key_2,
                                               flips(&FormFileNameTagCoordinator::mcheckChangeID3v2Tag), 0, true},
                                              {"Alt+O flips", Qt::AltModifier, Qt::Key_O,
                                               flips(&FormFileNameTagCoordinator::mcheckOverrideArtist), 0, true},
                                              {"Ctrl+O opens", Qt::ControlModifier, Qt::Key_O},
                                              {"Ctrl+S saves", Qt::ControlModifier, Qt::Key_S, {}, 1, false, simulated},
                                              {"Delete removes the selected row", Qt::NoModifier, Qt::Key_Delete,
                                               [coordinator] { return coordinator()->SimResults()->rows(); }, -1, false,
                                               [coordinator, simulated] {
                                                   simulated();
                                                   // Delete acts on the selected row, so one is
                                                   // selected in the focused table.
                                                   SelectFirstRow(coordinator()->ListViewSimResults);
                                               }}},
                                             MenuLetters({Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_A, Qt::Key_H})));
}

TEST_F(KeysOncePerPressTest, PlaylistManager) {
    // The tidy question is answered No by the case's preparation, so the press counts one box.
    PressEach(WindowNames::PlaylistManager,
              Join({{"Alt+R reads the scan results", Qt::AltModifier, Qt::Key_R},
                    {"Alt+U asks to tidy", Qt::AltModifier, Qt::Key_U, {}, 1, false, [this] { ui.answers = {Mb::No}; }},
                    {"Ctrl+O opens", Qt::ControlModifier, Qt::Key_O},
                    {"Ctrl+S saves", Qt::ControlModifier, Qt::Key_S}},
                   MenuLetters({Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_A, Qt::Key_H})));
}

TEST_F(KeysOncePerPressTest, MusicCataloguer) {
    // This window's menu bar gets no Alt+A case.
    PressEach(WindowNames::MusicCataloguer, Join({{"Alt+B builds", Qt::AltModifier, Qt::Key_B},
                                                  {"Alt+V previews", Qt::AltModifier, Qt::Key_V},
                                                  {"Alt+S saves", Qt::AltModifier, Qt::Key_S},
                                                  {"Ctrl+S saves", Qt::ControlModifier, Qt::Key_S}},
                                                 MenuLetters({Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_H})));
}

TEST_F(KeysOncePerPressTest, DuplicateFinder) {
    // Alt+L's question is answered No, so the press counts one box.
    PressEach(
        WindowNames::DuplicateFinder,
        Join({{"Alt+D finds", Qt::AltModifier, Qt::Key_D},
              {"Alt+L asks to delete", Qt::AltModifier, Qt::Key_L, {}, 1, false, [this] { ui.answers = {Mb::No}; }}},
             MenuLetters({Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_A, Qt::Key_H})));
}

TEST_F(KeysOncePerPressTest, EncoderDecoder) {
    PressEach(WindowNames::EncoderDecoder, Join({{"Alt+R reads the scan results", Qt::AltModifier, Qt::Key_R},
                                                 {"Ctrl+O opens", Qt::ControlModifier, Qt::Key_O}},
                                                MenuLetters({Qt::Key_F, Qt::Key_E, Qt::Key_T, Qt::Key_A, Qt::Key_H})));
}

TEST_F(KeysOncePerPressTest, CDRipperLauncherBarAndOverrideTool) {
    // Only Alt+B and F1 are pressed here; Alt+B counts one folder browse.
    PressEach(WindowNames::CDRipper,
              {{"Alt+B browses", Qt::AltModifier, Qt::Key_B}, {"F1", Qt::NoModifier, Qt::Key_F1}});
    // Flips measure the window's Stay On Top state as 0 or 1.
    PressEach(WindowNames::Integrator, {{"Alt+S flips Stay On Top", Qt::AltModifier, Qt::Key_S,
                                         [] { return int(FormIntegrator::Instance()->mintCheckStayOnTop); }, 0, true},
                                        {"Alt+O pops up the options", Qt::AltModifier, Qt::Key_O},
                                        {"F1", Qt::NoModifier, Qt::Key_F1}});
    // Only F1 is pressed on the mass tagging window.
    PressEach(WindowNames::MassTagging, {{"F1", Qt::NoModifier, Qt::Key_F1}});
}

}  // namespace
