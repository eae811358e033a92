// Window positions in twips: first opening, maximised and minimised windows,
// the skinned caption, and keeping windows on the visible screen.
#include "options/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "foundation/Twips.h"
#include "foundation/WindowPlaces.h"
#include "foundation/ui/WindowPositions.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedUi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kSection = QStringLiteral("WindowPositions");

// Reads a stored twips value as a Double; the default -1 shows a key that was never written.
double Stored(const QString& key, const char* def = "-1") {
    return GetOptionSetting(kSection, key, QString::fromLatin1(def), SettingType::Double).toDouble();
}

class WindowPos : public testing::Test {
protected:
    ScopedOptions options;
    void SetUp() override {
        // At 15 twips per pixel every stored number below divides back to whole pixels: 1500 twips
        // is 100 pixels.
        gsngTwipsPerPixelX = gsngTwipsPerPixelY = 15.0f;
        Options().Preferences.blnUseSkins = false;
        SetScreenAreaForTesting(QRect(0, 0, 1024, 768));  // 15360 x 11520 twips
    }
    void TearDown() override { SetScreenAreaForTesting(QRect()); }
    // Writes a normal place (State 0) under the same keys WriteWindowPos uses, so a read can be
    // checked against it; at 15 twips per pixel, 9000 × 6000 is a 600 × 400 window.
    static void StorePos(const QString& name, double left, double top, double width, double height) {
        SaveOptionSetting(kSection, name + "State", 0, SettingType::Integer);
        SaveOptionSetting(kSection, name + "Left", left, SettingType::Single);
        SaveOptionSetting(kSection, name + "Top", top, SettingType::Single);
        SaveOptionSetting(kSection, name + "Width", width, SettingType::Single);
        SaveOptionSetting(kSection, name + "Height", height, SettingType::Single);
    }
    TempHome home;
};

}  // namespace

TEST_F(WindowPos, FirstOpeningWithoutStoredPosition) {
    // A sizable core tool: the corner, half the screen high, two thirds wide.
    QWidget core;
    core.setObjectName("FormMP3ScanningCentre");
    core.setGeometry(200, 150, 300, 200);
    // A core tool with nothing stored gets its size from the screen in twips. Half of 11520 is
    // 5760 and two thirds of 15360 is 10240, which at 15 twips per pixel are 384 and 682.67,
    // rounded to 683. The geometry set before reading is replaced.
    EXPECT_DOUBLE_EQ(DefaultHeight(&core), 5760.0);
    EXPECT_DOUBLE_EQ(DefaultWidth(&core), 10240.0);
    ReadWindowPos(&core);
    EXPECT_EQ(core.pos(), QPoint(0, 0));
    EXPECT_EQ(core.size(), QSize(683, 384));

    // A sizable window that is no core tool keeps its designed size.
    QWidget other;
    other.setObjectName("FormCDRipper");
    other.setGeometry(200, 150, 300, 200);
    // Not a core tool: DefaultHeight is 0, and the designed 300 × 200 stays.
    EXPECT_DOUBLE_EQ(DefaultHeight(&other), 0.0);
    ReadWindowPos(&other);
    EXPECT_EQ(other.size(), QSize(300, 200));
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(other.geometry()));

    // A fixed-size dialog goes to the corner with its designed size.
    QWidget dialog;
    dialog.setObjectName("FormOptions");
    dialog.move(200, 150);
    // Fixed size: only the place changes, to the screen's corner.
    dialog.setFixedSize(300, 200);
    ReadWindowPos(&dialog);
    EXPECT_EQ(dialog.geometry(), QRect(0, 0, 300, 200));

    // Tool windows opened one after the other do not lie on top of each other.
    QList<QPoint> places;
    // The six core tools are read in turn with nothing stored, and each must get a top-left corner
    // none before it got.
    for (const char* name : {"FormMP3ScanningCentre", "FormFileNameTagCoordinator", "FormMusicCataloguer",
                             "FormDuplicateFinder", "FormPlaylistManager", "FormEncoderDecoder"}) {
        QWidget tool;
        tool.setObjectName(name);
        ReadWindowPos(&tool);
        // places collects the corners so far; a repeated corner would stack one window on another.
        EXPECT_FALSE(places.contains(tool.pos())) << name;
        EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(tool.geometry())) << name;
        places << tool.pos();
    }
}

TEST_F(WindowPos, FirstOpeningBesideTheLauncherBarAndStoredPlacesAsStored) {
    QWidget launcher;
    launcher.setObjectName("FormIntegrator");
    launcher.setFixedSize(405, 272);
    // The launcher opens at the corner and is shown, so the main window read next has a visible
    // bar to keep clear of.
    ReadWindowPos(&launcher);
    EXPECT_EQ(launcher.pos(), QPoint(0, 0));
    launcher.show();

    QWidget main;
    main.setObjectName("FormMP3ScanningCentre");
    main.setMinimumSize(533, 352);
    ReadWindowPos(&main);
    // The main window must be clear of the bar's frame and to its right, still on the screen, and
    // no narrower than its 533 minimum.
    EXPECT_FALSE(main.frameGeometry().intersects(launcher.frameGeometry()));
    EXPECT_GT(main.x(), launcher.frameGeometry().right());
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(main.geometry()));
    EXPECT_GE(main.width(), 533);

    // Where the user put a window, it opens again, over the bar or not.
    StorePos("FormMP3ScanningCentre", 1500, 1500, 9000, 6000);
    QWidget again;
    again.setObjectName("FormMP3ScanningCentre");
    ReadWindowPos(&again);
    // The stored 1500, 1500, 9000, 6000 twips are 100, 100, 600, 400 pixels, kept even though the
    // place lies over the bar.
    EXPECT_EQ(again.geometry(), QRect(100, 100, 600, 400));
}

TEST(WindowPlaces, DefaultPlacesKeepClearOfTheLauncherBar) {
    // The margins add 8 to the width and 28 to the height, so a 405 × 272 bar is the 413 × 300
    // rectangle the rows give, and each place is a frame rectangle.
    const QMargins frame(4, 24, 4, 4);
    const QSize mainMinimum(533, 352);
    // expected is the whole frame rectangle or, when empty, left to the checks after it; companion
    // and working stay empty or 0 unless a row sets them.
    struct Case {
        const char* what;
        QRect screen;
        std::optional<QRect> launcher;
        const char* name;
        QSize size;
        QSize minimum;
        QRect expected;  // empty: checked by its properties only
        QSize companion = {};
        int working = 0;
    };
    // A bar at the corner ends at x 412, and the main window starts 8 past it at 421. On a 1280
    // screen, 853 + 8 = 861 is cut to 859 so it ends at 1280, and on a 1024 screen to 603. Where
    // the bar leaves no room beside it, the window goes 8 below it, at 308. On 800 × 600 the
    // window takes its minimum 541 × 380 at the corner. A bar given a companion size with no room
    // beside it goes to the bottom-right at 387, 300 (800 − 413, 600 − 300).
    const Case cases[] = {
        {"main window right of the bar",
         {0, 0, 1280, 800},
         QRect(0, 0, 413, 300),
         "FormMP3ScanningCentre",
         {853, 400},
         mainMinimum,
         {421, 0, 859, 428}},
        {"narrower to fit beside the bar",
         {0, 0, 1024, 768},
         QRect(0, 0, 413, 300),
         "FormMP3ScanningCentre",
         {683, 384},
         mainMinimum,
         {421, 0, 603, 412}},
        {"below a bar that leaves no room at its side",
         {0, 0, 1280, 1024},
         QRect(700, 0, 413, 300),
         "FormMP3ScanningCentre",
         {853, 512},
         mainMinimum,
         {0, 308, 861, 540}},
        {"on a screen whose visible area starts after a panel",
         {64, 32, 1856, 1048},
         QRect(64, 32, 413, 300),
         "FormMP3ScanningCentre",
         {1237, 524},
         mainMinimum,
         {485, 32, 1245, 552}},
        {"a bar on another screen is no obstacle",
         {1920, 0, 1280, 1024},
         QRect(0, 0, 413, 300),
         "FormMP3ScanningCentre",
         {853, 512},
         mainMinimum,
         {1920, 0, 861, 540}},
        {"no bar: the corner",
         {0, 0, 1280, 800},
         std::nullopt,
         "FormMP3ScanningCentre",
         {853, 400},
         mainMinimum,
         {0, 0, 861, 428}},
        {"the bar itself takes the corner",
         {64, 32, 1216, 768},
         std::nullopt,
         "FormIntegrator",
         {405, 272},
         {405, 272},
         {64, 32, 413, 300}},
        {"a tool steps away from the main window's corner",
         {0, 0, 1920, 1080},
         QRect(0, 0, 413, 300),
         "FormDuplicateFinder",
         {1280, 540},
         mainMinimum,
         {}},
        {"a fixed window keeps its size",
         {0, 0, 1280, 800},
         QRect(0, 0, 413, 300),
         "FormCDRipper",
         {440, 320},
         {440, 320},
         {}},
        {"too small a screen: the whole screen",
         {0, 0, 800, 600},
         QRect(0, 0, 413, 300),
         "FormMP3ScanningCentre",
         {533, 300},
         mainMinimum,
         {0, 0, 541, 380}},
        {"the bar leaves room beside it for the main window",
         {0, 0, 1024, 768},
         std::nullopt,
         "FormIntegrator",
         {405, 272},
         {405, 272},
         {0, 0, 413, 300},
         mainMinimum},
        {"where there is none, the bar takes the bottom-right corner",
         {0, 0, 800, 600},
         std::nullopt,
         "FormIntegrator",
         {405, 272},
         {405, 272},
         {387, 300, 413, 300},
         mainMinimum},
        {"and the main window the top of the screen",
         {0, 0, 800, 600},
         QRect(387, 300, 413, 300),
         "FormMP3ScanningCentre",
         {533, 300},
         mainMinimum,
         {0, 0, 541, 380}},
        {"below the bar where its right side is too narrow for the working width",
         {0, 0, 1024, 768},
         QRect(0, 0, 413, 300),
         "FormFileNameTagCoordinator",
         {683, 384},
         mainMinimum,
         {},
         {},
         690},
        {"beside the bar where that side holds the working width",
         {0, 0, 1366, 768},
         QRect(0, 0, 413, 300),
         "FormFileNameTagCoordinator",
         {600, 384},
         mainMinimum,
         {},
         {},
         690},
        {"a working width no side holds: the side that holds the window",
         {0, 0, 1024, 768},
         QRect(0, 0, 413, 300),
         "FormFileNameTagCoordinator",
         {600, 384},
         mainMinimum,
         {},
         {},
         1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fifth request field is 0 for framed windows; the frameless ones further down pass 24
        // with no frame.
        const QRect place =
            DefaultWindowPlace({c.name, c.size, c.minimum, frame, 0, c.companion, c.working}, c.screen, c.launcher);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(place, c.expected);
        }
        // The working-width rows all have a bar, which these branches dereference. On 1024, 690 +
        // 8 = 698 is more than 1024 − 413 − 8 = 603 but fits 1024, so the place must be at least
        // 698 wide and below the bar. On 1366, 945 holds 698, and the place goes right of the bar.
        if (c.working > 0 && c.working + 8 <= c.screen.width() - c.launcher->width() - 8) {
            EXPECT_GE(place.width(), c.working + 8);
            EXPECT_GE(place.left(), c.launcher->right()) << "right of the bar";
        } else if (c.working > 0 && c.working + 8 <= c.screen.width()) {
            EXPECT_GE(place.width(), c.working + 8);
            EXPECT_GT(place.top(), c.launcher->bottom()) << "below the bar";
        } else if (c.working > 0) {
            EXPECT_GE(place.left(), c.launcher->right()) << "right of the bar, which holds the window";
        }
        // Every place must lie on the screen and hold the minimum size with its frame.
        EXPECT_TRUE(c.screen.contains(place));
        EXPECT_GE(place.width(), c.minimum.width() + 8);
        EXPECT_GE(place.height(), c.minimum.height() + 28);
        // On screens wider than 800 the place must also be clear of the bar; at 800 × 600 the
        // minimum window overlaps it.
        if (c.launcher && c.screen.width() > 800) {
            EXPECT_FALSE(place.intersects(*c.launcher));
        }
    }
    // Each tool window has a place of its own, clear of the bar.
    QList<QPoint> corners;
    // Eight windows are placed on the same 1280 × 800 screen with the bar at the corner; each must
    // get its own corner and stay clear of the bar.
    for (const char* name :
         {"FormMP3ScanningCentre", "FormFileNameTagCoordinator", "FormMusicCataloguer", "FormDuplicateFinder",
          "FormPlaylistManager", "FormEncoderDecoder", "FormCDRipper", "DialogMassTaggingOverrideTool"}) {
        const QRect place =
            DefaultWindowPlace({name, {853, 400}, mainMinimum, frame, 0, {}}, {0, 0, 1280, 800}, QRect(0, 0, 413, 300));
        EXPECT_FALSE(corners.contains(place.topLeft())) << name;
        EXPECT_FALSE(place.intersects(QRect(0, 0, 413, 300))) << name;
        corners << place.topLeft();
    }
    // A frameless (skinned) window steps by its own title bar, so the one
    // behind keeps its title in sight.
    const auto frameless = [](const char* name) {
        return DefaultWindowPlace({name, {600, 400}, {600, 400}, {}, 24, {}}, {0, 0, 1920, 1080}, std::nullopt);
    };
    EXPECT_GE(frameless("FormFileNameTagCoordinator").top() - frameless("FormMP3ScanningCentre").top(), 24);
}
// Where a window with a list or text boxes opens at its default size: not
// squeezed onto a side of the launcher bar that only holds its smallest
// size, and as wide as the free room lets its columns have their shares.
// The frame is a thin-bordered one, as openbox draws.
TEST(WindowPlaces, DefaultPlacesUseTheFreeRoomAndSqueezeNoWindowBesideTheBar) {
    // Margins of 1, 22, 1, 1 add 2 to the width and 23 to the height, so a 640 × 574 window has a
    // 642 × 597 frame.
    const QMargins frame(1, 22, 1, 1);
    struct Case {
        const char* what;
        QRect screen, bar;
        const char* name;
        QSize size, minimum;
        int working, ample;
        QRect expected;
    };
    // barBottomRight ends at the corner of an 800 × 600 screen: 393 + 407 = 800 and 306 + 294 =
    // 600.
    const QRect barTopLeft(0, 0, 407, 294), barBottomRight(393, 306, 407, 294);
    // On 1024 with the bar at the top-left, the room beside it starts at 415 (407 + 8) and is 609
    // wide, which holds a working width of 600 + 2. The room below starts at 302, and a tool
    // window sits one step of 34 in from there. An ampleWidth of 1300 gives 1302 with the frame
    // where the screen allows, while a default of 1280, wider than an ample 900, stays at 1282. On
    // 800 × 600 no side holds 693 + 2, so the place spans the screen's width at its minimum
    // height, 352 + 23 = 375.
    const Case cases[] = {
        {"a dialog no side holds at its working width: the whole screen, over the bar",
         {0, 0, 800, 600},
         barBottomRight,
         "FormFileInfo",
         {640, 574},
         {376, 574},
         610,
         0,
         {0, 0, 642, 597}},
        {"and beside the bar where a side holds its working width",
         {0, 0, 1024, 768},
         barTopLeft,
         "FormFileInfo",
         {640, 574},
         {376, 574},
         600,
         0,
         {415, 0, 609, 597}},
        {"a list window below the bar takes the room's width",
         {0, 0, 1024, 768},
         barTopLeft,
         "FormFileNameTagCoordinator",
         {683, 384},
         {533, 352},
         693,
         1300,
         {0, 302 + 34, 1024, 407}},
        {"beside the bar as far as the screen's edge",
         {0, 0, 1366, 768},
         barTopLeft,
         "FormFileNameTagCoordinator",
         {911, 384},
         {533, 352},
         693,
         1300,
         {415, 34, 951, 407}},
        {"and no wider than its columns want",
         {0, 0, 1920, 1080},
         barTopLeft,
         "FormFileNameTagCoordinator",
         {1280, 540},
         {533, 352},
         693,
         1300,
         {415 + 34, 34, 1302, 563}},
        {"a default wider than that stays",
         {0, 0, 1920, 1080},
         barTopLeft,
         "FormFileNameTagCoordinator",
         {1280, 540},
         {533, 352},
         693,
         900,
         {415 + 34, 34, 1282, 563}},
        {"the whole screen on a screen no side of which holds it",
         {0, 0, 800, 600},
         barBottomRight,
         "FormFileNameTagCoordinator",
         {533, 300},
         {533, 352},
         693,
         1300,
         {0, 34, 800, 375}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowPlaceRequest request{c.name, c.size, c.minimum, frame, 0, {}, c.working};
        // ampleWidth is set by name; the first two rows give 0.
        request.ampleWidth = c.ample;
        const QRect place = DefaultWindowPlace(request, c.screen, c.bar);
        EXPECT_EQ(place, c.expected);
        // The frame adds 2, so working + 2 is the least width any place may have.
        EXPECT_GE(place.width(), c.working + 2) << "squeezed below its working width";
        EXPECT_TRUE(c.screen.contains(place));
    }
}

// A window of a long list goes into the largest free part of the screen
// beside the launcher bar that holds it, and grows there up to its ample
// size, less its own step each way (so that windows opened one after the
// other show their corners); where no part holds it, it opens where any
// other window would, but grows no larger over the bar.
TEST(WindowPlaces, AWindowOfALongListGrowsIntoTheLargestFreePartBesideTheBar) {
    const QMargins frame(1, 22, 1, 1);
    const QRect barTopLeft(0, 0, 407, 294), barBottomRight(393, 306, 407, 294);
    struct Case {
        const char* what;
        QRect screen, bar;
        const char* name;
        QRect expected;  // empty: in the room of any other window
    };
    // Areas decide. On 1024 × 768 the part below the bar, 1024 × 466 = 477,184, beats 609 × 768 =
    // 467,712 beside it. On 1366 the part beside it, 951 × 768 = 730,368, beats 1366 × 466 =
    // 636,556. The window grows to its ample 1280 × 540 plus frame, 1282 × 563, as far as the part
    // allows. A tool window starts one step of 34 in and loses 34 each way.
    const Case cases[] = {
        {"the part below the bar, 1024 x 466, is larger than the one beside it, 609 x 768",
         {0, 0, 1024, 768},
         barTopLeft,
         "FormMP3ScanningCentre",
         {0, 302, 1024, 466}},
        {"a tool window one step in from its corner",
         {0, 0, 1024, 768},
         barTopLeft,
         "FormFileNameTagCoordinator",
         {34, 302 + 34, 1024 - 34, 466 - 34}},
        {"the part beside the bar, 951 x 768, is larger than the one below it",
         {0, 0, 1366, 768},
         barTopLeft,
         "FormMP3ScanningCentre",
         {415, 0, 951, 563}},
        {"on a large screen as large as its ample size",
         {0, 0, 1920, 1080},
         barTopLeft,
         "FormFileNameTagCoordinator",
         {415 + 34, 34, 1282, 563}},
        {"no part beside the bar holds it", {0, 0, 800, 600}, barBottomRight, "FormMP3ScanningCentre", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowPlaceRequest request{c.name, {683, 384}, {533, 352}, frame, 0, {}};
        // The same request without ample size or largestRoom gives the place any other window
        // gets, which is what a row with no expected place must match.
        const QRect asAnyWindow = DefaultWindowPlace(request, c.screen, c.bar);
        request.ampleWidth = 1280;
        request.ampleHeight = 540;
        request.largestRoom = true;
        const QRect place = DefaultWindowPlace(request, c.screen, c.bar);
        EXPECT_EQ(place, c.expected.isEmpty() ? asAnyWindow : c.expected);
        EXPECT_TRUE(c.screen.contains(place));
    }
}

TEST(WindowPlaces, StoredPlacesAreKeptWhileTheyFitElseMovedOntoTheScreen) {
    const QMargins frame(4, 24, 4, 4);
    const QSize mainMinimum(533, 352);
    const QRect screen(0, 0, 1366, 768);
    const QRect bar(0, 0, 413, 300);
    // StoredWindowPlace gives the frame rectangle for a stored top-left, or none where the window
    // should open as at a first start.
    const struct {
        const char* what;
        const char* name;
        QPoint stored;
        QSize size, minimum;
        std::optional<QRect> expected;  // none: where a first start puts it
    } cases[] = {
        {"on the screen: as stored",
         "FormMP3ScanningCentre",
         {421, 0},
         {853, 400},
         mainMinimum,
         QRect{421, 0, 861, 428}},
        {"over the bar, but on the screen: as stored",
         "FormDuplicateFinder",
         {100, 100},
         {600, 400},
         mainMinimum,
         QRect{100, 100, 608, 428}},
        {"from a larger screen, larger than this one: none",
         "FormMP3ScanningCentre",
         {421, 0},
         {1280, 800},
         mainMinimum,
         std::nullopt},
        {"partly off the bottom, clear of the bar: onto the screen",
         "FormCDRipper",
         {800, 600},
         {400, 300},
         {400, 300},
         QRect{800, 440, 408, 328}},
        {"the title bar above the screen: down onto it, beside the bar at its own step",
         "FormPlaylistManager",
         {200, -20},
         {600, 400},
         mainMinimum,
         QRect{565, 144, 608, 428}},
        {"moved onto the screen under the bar, and no side of the bar holds it: none",
         "FormDuplicateFinder",
         {300, 400},
         {1000, 500},
         mainMinimum,
         std::nullopt},
        {"larger than the screen and fixed: none", "FormCDRipper", {300, 200}, {1500, 900}, {1500, 900}, std::nullopt},
        {"the bar itself: only onto the screen",
         "FormIntegrator",
         {1500, 900},
         {405, 272},
         {405, 272},
         QRect{953, 468, 413, 300}},
    };
    // An 853 × 400 window is 861 × 428 with its frame and stays at 421, 0. A 1280 × 800 one is
    // 1288 × 828, higher than the 768 screen, so none. The 408 × 328 frame stored at 800, 600
    // would end at 928, so it moves up to 768 − 328 = 440. A title bar above the screen moves the
    // window down, to 565, 144 beside the bar. The bar stored at 1500, 900 moves to 953, 468 (1366
    // − 413, 768 − 300).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoredWindowPlace({c.name, c.size, c.minimum, frame, 0, {}}, c.stored, screen, bar), c.expected);
    }
    // A window from a larger screen is not squeezed into what room is left,
    // whatever width it works from.
    for (const int working : {0, 690}) {
        // A 1208 × 728 frame stored at 600, 200 on 1024 × 768, and in the next call a frame 928
        // high; neither may be shrunk to fit, with or without a working width.
        EXPECT_EQ(StoredWindowPlace({"FormFileNameTagCoordinator", {1200, 700}, mainMinimum, frame, 0, {}, working},
                                    {600, 200}, {0, 0, 1024, 768}, bar),
                  std::nullopt);
        EXPECT_EQ(StoredWindowPlace({"FormFileNameTagCoordinator", {560, 900}, mainMinimum, frame, 0, {}, working},
                                    {200, 200}, {0, 0, 1024, 768}, bar),
                  std::nullopt);
    }
    // An 800 × 600 screen cannot hold a 1288 × 828 frame at all.
    EXPECT_EQ(StoredWindowPlace({"FormMP3ScanningCentre", {1280, 800}, mainMinimum, frame, 0, {}}, {421, 0},
                                {0, 0, 800, 600}, bar),
              std::nullopt);
}

TEST_F(WindowPos, NormalWindowRoundTrips) {
    QWidget w;
    w.setObjectName("FormPlaylistManager");
    w.setGeometry(40, 30, 500, 400);
    WriteWindowPos(&w);
    EXPECT_EQ(Stored("FormPlaylistManagerState"), 0.0);
    // Pixels times 15 give the stored twips: 40, 30, 500, 400 become 600, 450, 7500, 6000, and a
    // normal window stores State 0.
    EXPECT_EQ(Stored("FormPlaylistManagerLeft"), 600.0);
    EXPECT_EQ(Stored("FormPlaylistManagerTop"), 450.0);
    EXPECT_EQ(Stored("FormPlaylistManagerWidth"), 7500.0);
    EXPECT_EQ(Stored("FormPlaylistManagerHeight"), 6000.0);
    QWidget again;
    again.setObjectName("FormPlaylistManager");
    ReadWindowPos(&again);
    // Reading the same keys into a new widget gives the pixels back exactly.
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_EQ(again.size(), QSize(500, 400));
}

TEST_F(WindowPos, StaysOnTheVisibleScreenFrameIncluded) {
    // The frame, title bar and borders included, stays on the screen.
    const struct {
        double left, top;
        const char* edges;  // which edges the frame must touch: "R" right, "B" bottom, "L" left, "T" top
        QPoint asStored;    // or, when not null, the place as stored
    } cases[] = {
        {20000, 0, "RT", {}},          // past the right edge
        {0, 20000, "LB", {}},          // past the bottom edge
        {-3000, -450, "LT", {}},       // before the left and top edges: the title bar comes back
        {1500, 1500, "", {100, 100}},  // already on the screen: as stored
    };
    const QRect screen(0, 0, 1024, 768);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        // Every row is a 400 × 200 window (6000 × 3000 twips). 20000 twips is about 1333 pixels,
        // past the 1024 right edge, and −3000, −450 are −200, −30.
        StorePos("FormMusicCataloguer", c.left, c.top, 6000, 3000);
        QWidget w;
        w.setObjectName("FormMusicCataloguer");
        ReadWindowPos(&w);
        EXPECT_EQ(w.size(), QSize(400, 200));
        // For a window, pos() is the frame's top-left, so the frame is that point with the size
        // grown by the decorations.
        const QRect frame(w.pos(), w.size().grownBy(WindowDecorations(&w)));
        EXPECT_TRUE(screen.contains(frame));
        const QString edges = QString::fromLatin1(c.edges);
        // Touching must happen exactly for the edges listed, so a row with no letters must touch
        // no edge.
        EXPECT_EQ(frame.right() == screen.right(), edges.contains('R'));
        EXPECT_EQ(frame.bottom() == screen.bottom(), edges.contains('B'));
        EXPECT_EQ(frame.left() == screen.left(), edges.contains('L'));
        EXPECT_EQ(frame.top() == screen.top(), edges.contains('T'));
        if (!c.asStored.isNull()) {
            EXPECT_EQ(w.pos(), c.asStored);
        }
    }
    // On a screen whose visible area does not start at 0 (a panel on the left and top).
    SetScreenAreaForTesting(QRect(64, 32, 960, 736));
    StorePos("FormMusicCataloguer", 0, 0, 6000, 3000);
    QWidget w;
    w.setObjectName("FormMusicCataloguer");
    ReadWindowPos(&w);
    // The stored 0, 0 lies above and left of the visible area, so the window moves to its corner
    // at 64, 32.
    EXPECT_EQ(w.pos(), QPoint(64, 32));
}

TEST_F(WindowPos, AWindowTooLargeForTheScreenOpensAsAtAFirstStartOrTakesItsCorner) {
    // Stored on a larger screen: where and as large as a first start on this
    // screen opens it (the corner, half the screen high, two thirds wide).
    StorePos("FormMP3ScanningCentre", 6315, 0, 19200, 12000);
    QWidget main;
    main.setObjectName("FormMP3ScanningCentre");
    main.setMinimumSize(533, 352);
    ReadWindowPos(&main);
    // 19200 × 12000 twips is 1280 × 800 pixels, more than 1024 × 768, so the stored place is
    // dropped: the corner and 683 × 384, as at a first start.
    EXPECT_EQ(main.pos(), QPoint(0, 0));
    EXPECT_EQ(main.size(), QSize(683, 384));

    // A dialog whose layout needs more than the screen: the screen's top-left corner.
    StorePos("DialogOptions", 3000, 3000, 6000, 4500);
    QWidget dialog;
    dialog.setObjectName("DialogOptions");
    // The dialog owns the layout and content as their Qt parent; the content's 1100 × 900 minimum
    // makes the layout need more than the screen.
    auto* layout = new QVBoxLayout(&dialog);
    auto* content = new QWidget(&dialog);
    content->setMinimumSize(1100, 900);
    layout->addWidget(content);
    ReadWindowPos(&dialog);
    // The stored 400 × 300 does not hold the layout, so the dialog goes to the corner at least
    // 1100 wide.
    EXPECT_EQ(dialog.pos(), QPoint(0, 0));
    EXPECT_GE(dialog.width(), 1100);
}

TEST_F(WindowPos, MaximisedAndMinimisedWindows) {
    StorePos("FormEncoderDecoder", 1500, 1500, 6000, 3000);
    QWidget w;
    w.setObjectName("FormEncoderDecoder");
    w.setGeometry(10, 10, 200, 100);
    // Maximised on top of a normal geometry of 10, 10, 200, 100.
    w.setWindowState(Qt::WindowMaximized);
    WriteWindowPos(&w);
    // State 2 for maximised; Left still holds the 1500 stored before, not the 150 twips of the
    // widget's 10 pixels.
    EXPECT_EQ(Stored("FormEncoderDecoderState"), 2.0);
    EXPECT_EQ(Stored("FormEncoderDecoderLeft"), 1500.0);  // the normal position is kept
    QWidget reopened;
    reopened.setObjectName("FormEncoderDecoder");
    ReadWindowPos(&reopened);
    EXPECT_TRUE(reopened.windowState().testFlag(Qt::WindowMaximized));

    // Closed while minimised: nothing is stored, it reopens as stored before.
    StorePos("FormEncoderDecoder", 1500, 1500, 6000, 3000);
    QWidget minimised;
    minimised.setObjectName("FormEncoderDecoder");
    minimised.setGeometry(10, 10, 200, 100);
    minimised.setWindowState(Qt::WindowMinimized);
    // Minimised: nothing is written, so State stays the 0 just stored, and 1500, 1500, 6000, 3000
    // read back as 100, 100, 400, 200.
    WriteWindowPos(&minimised);
    QWidget back;
    back.setObjectName("FormEncoderDecoder");
    ReadWindowPos(&back);
    EXPECT_FALSE(back.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(back.geometry(), QRect(100, 100, 400, 200));
}

TEST_F(WindowPos, SkinnedWindowStoresTheCaptionHeight) {
    QWidget w;
    w.setObjectName("FormFileNameTagCoordinator");
    w.setProperty("Tag", QStringLiteral("Skinnable"));
    w.setGeometry(0, 0, 500, 400);  // 6000 twips high
    // CaptionHeightPixels times the 15 twips per pixel; it must be above 0, or the checks below
    // could not tell skins on from skins off.
    const double caption = CaptionHeightPixels(&w) * 15.0;
    ASSERT_GT(caption, 0.0);

    Options().Preferences.blnUseSkins = true;
    WriteWindowPos(&w);
    // With skins on, the stored height adds the caption to the 6000 twips of the 400-pixel body.
    EXPECT_EQ(Stored("FormFileNameTagCoordinatorHeight"), 6000.0 + caption);

    // With skins off: 6000, and reopening and closing keeps 6000.
    Options().Preferences.blnUseSkins = false;
    // Three rounds of writing then reading: the stored height must stay 6000 and the reopened
    // window 400 high, so no round adds the caption again.
    for (int i = 0; i < 3; ++i) {
        WriteWindowPos(&w);
        EXPECT_EQ(Stored("FormFileNameTagCoordinatorHeight"), 6000.0);
        QWidget again;
        again.setObjectName("FormFileNameTagCoordinator");
        again.setProperty("Tag", QStringLiteral("Skinnable"));
        ReadWindowPos(&again);
        EXPECT_EQ(again.height(), 400);
    }
}

TEST_F(WindowPos, PixelsComeBackExactlyAtAnyResolution) {
    // Sets the factors from the primary screen's logical DPI as 1440 divided by it; 96 DPI would
    // give 15.
    InitialiseTwipsPerPixel();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(gsngTwipsPerPixelX, 1440.0f / static_cast<float>(screen->logicalDotsPerInchX()));

    // 110 DPI: 13.09 twips per pixel, so twips are stored rounded to whole numbers.
    // (A screen with room for the largest window's frame too.)
    gsngTwipsPerPixelX = gsngTwipsPerPixelY = 1440.0f / 110.0f;
    SetScreenAreaForTesting(QRect(0, 0, 3100, 2100));
    // Odd sizes and places at 13.09 twips per pixel, where a rounding error of even one pixel
    // would show.
    const QRect geometries[] = {{1, 1, 401, 299}, {777, 333, 1001, 999}, {0, 0, 2999, 1999}};
    for (const QRect& g : geometries) {
        QWidget w;
        w.setObjectName("FormMP3ScanningCentre");
        w.setGeometry(g);
        WriteWindowPos(&w);
        QWidget back;
        back.setObjectName("FormMP3ScanningCentre");
        ReadWindowPos(&back);
        EXPECT_EQ(back.geometry(), g);
    }
    EXPECT_EQ(TwipsToPixelsX(PixelsToTwipsX(123)), 123);
    gsngTwipsPerPixelX = 12.0f;
    // At 12 twips per pixel, 125 twips is 10.42 pixels, giving 10, and 126 is 10.5, giving 11: a
    // half goes up.
    EXPECT_EQ(TwipsToPixelsX(125), 10);
    EXPECT_EQ(TwipsToPixelsX(126), 11);
    // 10 pixels give 120 twips with no rounding.
    EXPECT_DOUBLE_EQ(PixelsToTwipsX(10), 120.0);
}

TEST(CoreTool, ExactNamesOnly) {
    for (const char* name : {"FormEncoderDecoder", "FormMP3ScanningCentre", "FormPlaylistManager",
                             "FormMusicCataloguer", "FormFileNameTagCoordinator", "FormDuplicateFinder"}) {
        EXPECT_TRUE(IsCoreTool(QString::fromLatin1(name))) << name;
        QWidget w;
        w.setObjectName(name);
        EXPECT_TRUE(IsCoreTool(&w));
    }
    // Names must match exactly: another case, a trailing blank, the empty name and other windows
    // are not core tools.
    for (const char* name : {"formduplicatefinder", "FormCDRipper", "FormOptions", "", "FormDuplicateFinder "})
        EXPECT_FALSE(IsCoreTool(QString::fromLatin1(name))) << name;
    // A null widget gives false rather than failing.
    EXPECT_FALSE(IsCoreTool(static_cast<QWidget*>(nullptr)));
}
