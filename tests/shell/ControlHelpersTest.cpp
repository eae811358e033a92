/*
 * Tests the control rules as plain functions and then the widget helpers that apply them:
 * progress-bar stepping, spinner text stepping, one-character-at-a-time numeric clean-up and
 * sort-column state. The widget tests drive these through Qt progress bars, line edits and tree
 * views. A fixture turns skins on for tests that build whole windows and deletes every registered
 * window afterwards. Those window tests cover chrome placement, minimum sizes, frames and window
 * flags.
 */
#include "SkinFixture.h"
#include "support/NativeWindowWatch.h"

#include "foundation/Errors.h"
#include "options/ProgramOptions.h"
#include "foundation/Twips.h"
#include "shell/ControlRules.h"
#include "shell/SkinScheme.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/Skins.h"

#include <QHeaderView>
#include <QLocale>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>

// ---- the rules --------------------------------------------------------------

TEST(ControlRules, ProgressBarSteps) {
    // A requested value of -1 asks for one step up from present; any other value is clamped into
    // min..max, so {2, 10, 3, 1} gives 2 because 1 is below the minimum.
    struct Case {
        double min, max, present, requested, expected;
    };
    const std::vector<Case> cases = {
        {0, 10, 4, -1, 5},                                                    // one step
        {0, 10, 10, -1, 0},                                                   // a step on a full bar starts again
        {0, 10, 3, 15, 10},                                                   // clamped to the maximum
        {0, 10, 3, -5, 0},                                                    // and to the minimum
        {2, 10, 3, 1, 2},   {0, 10, 3, 7, 7}, {0, 100000, 70000, -1, 70001},  // counts beyond 16 bits
    };
    // Each failure prints the present and requested values, which identify the case.
    for (const Case& c : cases)
        EXPECT_EQ(ProgBarStep(c.min, c.max, c.present, c.requested), c.expected)
            << c.present << " with " << c.requested;
}

TEST(ControlRules, SpinnerSteps) {
    // Pins the default locale to C so the "1.5" case does not depend on the machine's decimal
    // separator.
    QLocale::setDefault(QLocale::c());
    // A nullopt expectation means the text is left alone. That happens when the text already sits
    // at or past the limit, or when the direction is neither 1 nor -1. From below, one step may
    // overshoot: "8" with step 5 and limit 10 gives "13".
    struct Case {
        QString text;
        int direction, limit, step;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"9", 1, 10, 1, QString("10")},      {"10", 1, 10, 1, std::nullopt},
        {"", -1, 0, 1, std::nullopt},        {"abc", 1, 5, 1, QString("1")},
        {"8", 1, 10, 5, QString("13")},      {"13", 1, 10, 5, std::nullopt},
        {"5", -1, 0, 1, QString("4")},       {"5", 2, 10, 1, std::nullopt},
        {" 4 2x", 1, 100, 1, QString("43")}, {"1.5", 1, 5, 1, QString("2.5")},
        {"-3", -1, -5, 1, QString("-4")},    {"12345678", 1, 20000000, 1, QString("12345679")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncDecText(c.text, c.direction, c.limit, c.step), c.expected) << c.text.toStdString();
}

// Each call removes at most one offending character. The flags say whether a lone zero, a minus
// sign and a decimal point are allowed. The caret moves back one only when the removed character
// lay before it, so "a1b2" with the caret at 0 keeps it at 0.
TEST(ControlRules, NumericTextCleansOneCharacterAPass) {
    struct Case {
        QString text;
        int caret;
        bool zero, minus, decimal;
        QString expected;
        int expectedCaret;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"0", 1, false, true, true, "", 0, true},      {"0", 1, true, true, true, "0", 1, false},
        {"-12", 3, true, false, false, "12", 2, true}, {"-12", 3, true, true, false, "-12", 3, false},
        {"1.5", 3, true, true, true, "1.5", 3, false}, {"1.5.", 4, true, true, true, "1.5", 3, true},
        {"1.5", 3, true, true, false, "15", 2, true},  {"12a3", 3, true, true, true, "123", 2, true},
        {"a1b2", 0, true, true, true, "1b2", 0, true},  // one at a time, the caret never below 0
        {"1-2", 3, true, true, true, "12", 2, true},
    };
    for (const Case& c : cases) {
        // The fix carries the new text, the new caret and whether anything was removed.
        const NumericTextFix fix = EnsureNumericText(c.text, c.caret, c.zero, c.minus, c.decimal);
        EXPECT_EQ(fix.text, c.expected) << c.text.toStdString();
        EXPECT_EQ(fix.caret, c.expectedCaret) << c.text.toStdString();
        EXPECT_EQ(fix.changed, c.changed) << c.text.toStdString();
    }
}

TEST(ControlRules, SortColumnClicks) {
    // Column numbers passed in are 1-based while sortKey is 0-based, so a click on column 3 gives
    // key 2. A click on a new column starts ascending (0), and repeated clicks on the same column
    // toggle between 0 and 1.
    SortState state;  // column 1 ascending
    state = NextSortState(state, 3);
    EXPECT_EQ(state.sortKey, 2);
    EXPECT_EQ(state.sortOrder, 0);
    EXPECT_TRUE(state.sorted);
    state = NextSortState(state, 3);
    EXPECT_EQ(state.sortOrder, 1);
    state = NextSortState(state, 3);
    EXPECT_EQ(state.sortOrder, 0);
    state = NextSortState(state, 1);
    EXPECT_EQ(state.sortKey, 0);
    EXPECT_EQ(state.sortOrder, 0);
}

// ---- the helpers on widgets ---------------------------------------------------

TEST(ControlUtils, ProgressBars) {
    QProgressBar bar;
    bar.setObjectName(QStringLiteral("ProgBar"));
    bar.setRange(0, 10);
    bar.setValue(10);
    // The bar is full at 10, so a single step wraps it to 0 and the next step gives 1.
    IncrementProgBar(&bar, -1);
    EXPECT_EQ(bar.value(), 0);
    IncrementProgBar(&bar, -1);
    EXPECT_EQ(bar.value(), 1);
    IncrementProgBar(&bar, 15);
    EXPECT_EQ(bar.value(), 10);
    IncrementProgBar(&bar, -5);
    EXPECT_EQ(bar.value(), 0);

    bar.setValue(6);
    // A count of 0 leaves the range and value untouched, while 120000 sets the maximum and resets
    // the value to 0.
    InitialiseProgBar(&bar, 0);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.value(), 6);
    InitialiseProgBar(&bar, 120000);
    EXPECT_EQ(bar.maximum(), 120000);
    EXPECT_EQ(bar.value(), 0);
    // Stepping 70000 times shows that counts past 16 bits are kept.
    for (int i = 0; i < 70000; ++i) IncrementProgBar(&bar, -1);
    EXPECT_EQ(bar.value(), 70000);

    // With no bar, the error description ends in the procedure name, an empty object-name slot and
    // the argument.
    try {
        IncrementProgBar(nullptr, 3);
        ADD_FAILURE();
    } catch (const SvError& e) {
        EXPECT_TRUE(e.description().endsWith("|IncrementProgBar;;3"));
    }
}

TEST(ControlUtils, NumericTextBoxesCleanUpThroughTheirChangeEvent) {
    int beeps = 0;
    // Replaces the beep with a counter so each rejected character can be counted.
    SetBeepForTesting([&] { ++beeps; });
    QLineEdit box;
    QObject::connect(&box, &QLineEdit::textChanged, &box, [&] { EnsureNumericTextBox(&box, false, false, true); });
    box.setText(QStringLiteral("12a3"));  // the change event runs the clean-up
    EXPECT_EQ(box.text(), "123");
    EXPECT_EQ(beeps, 1);

    beeps = 0;
    // Each clean-up sets new text, which fires textChanged again. So x, y and z are removed on
    // three nested passes, each with its own beep.
    box.setText(QStringLiteral("x1y2z"));  // each offending character on its own pass, each with a beep
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(beeps, 3);

    beeps = 0;
    box.setText(QStringLiteral("1.5"));
    EXPECT_EQ(beeps, 0);
    box.setText(QStringLiteral("0"));
    EXPECT_EQ(box.text(), "");
    // Clears the hook so that no later beep calls the lambda holding a reference to this test's
    // local counter.
    SetBeepForTesting({});

    QLineEdit spin;
    spin.setText(QStringLiteral("9"));
    IncDecTextBox(&spin, 1, 10, 1);
    EXPECT_EQ(spin.text(), "10");
    // At the limit IncDecText yields nothing, so the text stays "10".
    IncDecTextBox(&spin, 1, 10, 1);
    EXPECT_EQ(spin.text(), "10");
}

TEST(ControlUtils, ListSelectionsChecksAndSortColumns) {
    QTreeView list;
    list.setObjectName(QStringLiteral("ListViewDuplicates"));
    // Without a model nothing can be selected.
    EXPECT_FALSE(ListItemSelected(&list));
    // The model is parented to the list, so it is deleted with it.
    auto* model = new QStandardItemModel(0, 3, &list);
    list.setModel(model);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    EXPECT_FALSE(ListItemSelected(&list));
    EXPECT_EQ(ListItemsChecked(&list), 0);
    EXPECT_EQ(ListItemsSelected(&list), 0);

    const char* rows[][3] = {{"b", "2", "z"}, {"a", "3", "x"}, {"c", "1", "y"}};
    for (const auto& row : rows) {
        QList<QStandardItem*> items;
        for (const char* cell : row) items.append(new QStandardItem(QString::fromLatin1(cell)));
        // Only the first column is checkable, and rows 0 and 2 get checked below, which gives the
        // count of 2.
        items[0]->setCheckable(true);
        model->appendRow(items);
    }
    model->item(0)->setCheckState(Qt::Checked);
    model->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(ListItemsChecked(&list), 2);
    list.setCurrentIndex(model->index(1, 0));
    EXPECT_TRUE(ListItemSelected(&list));
    // Two rows of three cells are selected, and the count is 2, so selection is counted per row.
    list.selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(ListItemsSelected(&list), 2);

    // The colour 255 comes out as pure red on every cell of the row, so its low byte holds red.
    ChangeListViewRowColour(&list, 1, 255);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(model->index(1, column).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));

    // Column 3 becomes SortKey 2 and the rows are sorted by the third column ascending (x, y, z).
    // The second click reverses the order, so z comes first.
    ChangeSortColumn(&list, 3);
    EXPECT_EQ(list.property("SortKey").toInt(), 2);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(model->item(0, 2)->text(), "x");
    ChangeSortColumn(&list, 3);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model->item(0, 2)->text(), "z");
}

// SetUp turns skins on and adds a scheme under the chosen name to the folder. TearDown deletes
// every registered window, then flushes deferred deletions so nothing outlives the test.
class ControlUtilsOnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        Options().Preferences.blnUseSkins = true;
        Options().Preferences.strSkinScheme = QStringLiteral("Test Blue");
        folder.AddScheme(Options().Preferences.strSkinScheme, 0);
    }
    void TearDown() override {
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        FlushDeletes();
    }
    SkinFolder folder;
    ScriptedUi ui;
};

TEST_F(ControlUtilsOnWindows, FormLoadedComparesNamesExactly) {
    // The lookup is case-sensitive. The window created with new is cleaned up by TearDown.
    EXPECT_FALSE(FormLoaded(QStringLiteral("FormMP3ScanningCentre")));
    new TestWindow(QStringLiteral("FormMP3ScanningCentre"));
    EXPECT_TRUE(FormLoaded(QStringLiteral("FormMP3ScanningCentre")));
    EXPECT_FALSE(FormLoaded(QStringLiteral("formmp3scanningcentre")));
}

TEST_F(ControlUtilsOnWindows, MaintainDimensionsPlacesTheChromeAndHoldsTheMinimumSize) {
    // All positions are in twips. At the 15 twips per pixel these expectations imply, the title at
    // 240, 45 lands on pixel 16, 3.
    gudtSkinSettings = SkinSettings{};
    gudtSkinSettings.TitleFromLeft = 240;
    gudtSkinSettings.TitleFromTop = 45;
    gudtSkinSettings.MinimiseFromRight = 750;
    gudtSkinSettings.MaximiseFromRight = 555;
    gudtSkinSettings.CloseFromRight = 345;
    gudtSkinSettings.CloseFromTop = 30;
    auto* w = new TestWindow;
    w->setMinimumSize(0, 0);
    w->resize(TwipsToPixelsX(7005), TwipsToPixelsY(6000));
    // The arguments are minimum height then minimum width, so the width grows from 7005 to 8000
    // twips while a height of 6000 already exceeds 5280.
    MaintainDimensions(w, 5280, 8000);
    EXPECT_EQ(w->LabelTitle->pos(), QPoint(16, 3));
    // The right-hand buttons are placed from the current width, so close sits at 7005 - 345 twips.
    EXPECT_EQ(w->ImageSystemMenu[2]->pos(), QPoint(TwipsToPixelsX(7005 - 345), 2));
    EXPECT_EQ(w->ImageSystemMenu[0]->x(), TwipsToPixelsX(7005 - 750));
    EXPECT_EQ(w->width(), TwipsToPixelsX(8000));
    EXPECT_EQ(w->height(), TwipsToPixelsY(6000));

    // A maximised window keeps its size despite huge minimums, but the title is still
    // repositioned.
    w->showMaximized();
    const QSize maximised = w->size();
    w->LabelTitle->move(0, 0);
    MaintainDimensions(w, 90000, 90000);
    EXPECT_EQ(w->size(), maximised);
    EXPECT_EQ(w->LabelTitle->pos(), QPoint(16, 3));

    // A minimised window is left alone, so the title stays where it was moved.
    w->showMinimized();
    w->LabelTitle->move(0, 0);
    MaintainDimensions(w, 90000, 90000);
    EXPECT_EQ(w->LabelTitle->pos(), QPoint(0, 0));

    // A plain widget has none of the chrome members. The error reports MemberNotFound with the
    // object name and both arguments.
    QWidget plain;
    plain.setObjectName(QStringLiteral("DialogPlain"));
    try {
        MaintainDimensions(&plain, 100, 200);
        ADD_FAILURE();
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::MemberNotFound);
        EXPECT_TRUE(e.description().endsWith("|MaintainDimensions;DialogPlain;100;200"));
    }
}

// After Load installs the minimum, a resize below it is pushed back up to 8000 x 5280 twips, even
// with Qt's own minimum cleared.
TEST_F(ControlUtilsOnWindows, AWindowResizedBelowItsMinimumGrowsBack) {
    auto* w = new TestWindow;
    w->SetMinimumSizeTwips(5280, 8000);
    w->Load(true);
    w->setMinimumSize(0, 0);  // as a window manager that ignores the hint would
    w->resize(200, 150);
    EXPECT_EQ(w->size(), QSize(TwipsToPixelsX(8000), TwipsToPixelsY(5280)));
}

TEST_F(ControlUtilsOnWindows, FramesAreDrawnRoundTwoControlsAndClearedByANewBackground) {
    auto* w = new TestWindow;
    w->Load(true);
    // Drawing the same frame twice replaces it rather than adding a second one.
    DrawTransparentFrame(w, w->LabelPlain, w->ListFiles, 150);
    DrawTransparentFrame(w, w->LabelPlain, w->ListFiles, 150);  // again: still one frame
    const std::vector<QRect> frames = w->SurfaceFrames();
    ASSERT_EQ(frames.size(), 1u);
    const QRect list = w->ListFiles->geometry();
    // The frame reaches 10 pixels outside the first control's top-left and 10 pixels past the
    // second control's far corner.
    EXPECT_EQ(frames[0].topLeft(), w->LabelPlain->pos() - QPoint(10, 10));
    EXPECT_EQ(frames[0].bottomRight(), list.topLeft() + QPoint(list.width() + 10, list.height() + 10));
    // Repainting the background removes the frames.
    PaintForm(w);
    EXPECT_TRUE(w->SurfaceFrames().empty());
}

// Setting or clearing the flag keeps the window shown at the same geometry. Clearing it leaves
// WA_ShowWithoutActivating off so the window can take focus.
TEST_F(ControlUtilsOnWindows, StayOnTopKeepsThePlaceAndComesToTheFrontWhenCleared) {
    auto* w = new TestWindow;
    w->setGeometry(50, 60, 500, 350);
    SetOnTop(w, true);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(50, 60, 500, 350));
    SetOnTop(w, false);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(50, 60, 500, 350));
    EXPECT_FALSE(w->testAttribute(Qt::WA_ShowWithoutActivating));
}

// QWidget::setWindowFlags on a shown widget hides it, so each step checks the native handle and
// visibility. NativeWindowWatch counts interruptions to the native window, and the role must
// survive every change.
TEST_F(ControlUtilsOnWindows, FlagChangesOnAShownWindowKeepItsNativeWindow) {
    auto* w = new TestWindow;
    w->setWindowRole(QStringLiteral("TestRole"));
    w->show();
    QWindow* handle = w->windowHandle();
    ASSERT_NE(handle, nullptr);
    NativeWindowWatch watch(w);
    const struct {
        const char* what;
        std::function<void()> change;
        Qt::WindowType flag;
        bool on;
    } steps[] = {
        {"on top", [&] { SetOnTop(w, true); }, Qt::WindowStaysOnTopHint, true},
        {"off top", [&] { SetOnTop(w, false); }, Qt::WindowStaysOnTopHint, false},
        {"frameless", [&] { SetWindowFlagInPlace(w, Qt::FramelessWindowHint, true); }, Qt::FramelessWindowHint, true},
        {"framed", [&] { SetWindowFlagInPlace(w, Qt::FramelessWindowHint, false); }, Qt::FramelessWindowHint, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(w->windowHandle(), handle);
        EXPECT_EQ(watch.interruptions, 0);
        EXPECT_EQ(w->windowFlags().testFlag(step.flag), step.on);
        EXPECT_EQ(handle->flags().testFlag(step.flag), step.on);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowRole(), QStringLiteral("TestRole"));
    }
}
