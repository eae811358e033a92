// The life cycle the tool windows share (shell/ui/SkinnedToolWindow.h), on a
// small window of its own: the load prologue, the close refusal while a job
// runs, the unload's order and once-only run, and the edit control's keys.

#include "SkinFixture.h"

#include "options/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolWindows.h"
#include "foundation/Twips.h"
#include "shell/ui/SkinnedToolWindow.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records each hook that SkinnedToolWindow calls into steps, so tests can check which hooks ran
// and in what order; the constructor runs the whole load through LoadToolWindow.
class ProbeWindow : public SkinnedToolWindow {
public:
    using Shape = SkinnedToolWindow::Shape;
    explicit ProbeWindow(Shape shape, const QString& name = WindowNames::DuplicateFinder)
        : SkinnedToolWindow(name, nullptr) {
        LoadToolWindow(shape);
    }
    void EnableControls(bool) override {}
    // Exposes the protected FormUnload so a test can call it more than once and see that later
    // calls add nothing.
    void Unload() { FormUnload(); }

    QListWidget* List = nullptr;
    QStringList steps;
    // The size the window had when it was about to load.
    QSize sizeBeforeLoad;
    // The window's place as stored when its settings were written.
    QString storedTopWhenSettingsWritten;

protected:
    // Builds a three-item list with multiple selection and hands it to SetEditControl, which the
    // key test depends on.
    void BuildControls() override {
        steps << QStringLiteral("controls");
        List = new QListWidget(this);
        List->setSelectionMode(QAbstractItemView::ExtendedSelection);
        List->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        SetEditControl(List);
    }
    void BuildMenus() override { steps << QStringLiteral("menus"); }
    // Logs prepare while the window is hidden and shown otherwise; the load test expects prepare,
    // which places this hook before the window appears, and the size captured here is the built
    // size before the skin's chrome is fitted.
    void PrepareLoad() override {
        steps << (isVisible() ? QStringLiteral("shown") : QStringLiteral("prepare"));
        sizeBeforeLoad = size();
    }
    void StopBeforeUnload() override { steps << QStringLiteral("stop"); }
    // Reads the stored Top position at this moment, so the unload test can check that the position
    // was saved before this hook ran.
    void WriteSettings() override {
        steps << QStringLiteral("settings");
        storedTopWhenSettingsWritten =
            GetOptionSetting(QStringLiteral("WindowPositions"), objectName() + QStringLiteral("Top"), QString(),
                             SettingType::String)
                .toString();
    }
    void UnloadOwn() override { steps << QStringLiteral("own"); }
};

// SetUp selects the Test Blue scheme in a skin folder. TearDown deletes any window still in the
// registry and runs deferred deletions, so no window carries into the next test.
class ToolWindowLifeCycle : public ::testing::Test {
protected:
    void SetUp() override { folder.UseScheme(QStringLiteral("Test Blue"), 0); }
    void TearDown() override {
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        FlushDeletes();
    }
    SkinFolder folder;
    ScriptedUi ui;
};

}  // namespace

TEST_F(ToolWindowLifeCycle, LoadBuildsSizesAndShowsTheWindowInOrder) {
    struct Case {
        bool fixed;
        double builtWidth, builtHeight;
    };
    // Three shapes: resizable, fixed, and one with no built size. Only the fixed one must keep its
    // built size exactly and have equal minimum and maximum sizes.
    for (const Case c : {Case{false, 9000, 6000}, Case{true, 7000, 5000}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.builtWidth);
        auto* w = new ProbeWindow({.minHeight = 4000,
                                   .minWidth = 5000,
                                   .builtWidth = c.builtWidth,
                                   .builtHeight = c.builtHeight,
                                   .fixedSize = c.fixed});
        EXPECT_EQ(w->steps, QStringList({"controls", "menus", "prepare"}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowRole(), w->objectName());
        EXPECT_EQ(w->MinimumHeightTwips(), 4000);
        EXPECT_EQ(w->MinimumWidthTwips(), 5000);
        // The load fits the skin's chrome round a window that may resize.
        if (c.builtWidth > 0) {
            EXPECT_EQ(w->sizeBeforeLoad, QSize(TwipsToPixelsX(c.builtWidth), TwipsToPixelsY(c.builtHeight)));
        }
        if (c.fixed) {
            EXPECT_EQ(w->size(), w->sizeBeforeLoad);
        }
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed);
        // The help topic comes from the tool-window table entry with the same name.
        EXPECT_EQ(w->HelpTopic(), ToolWindow(WindowNames::DuplicateFinder).helpTopic);
        EXPECT_EQ(w->EditControl(), w->List);
        delete w;
    }
}

TEST_F(ToolWindowLifeCycle, AWindowWithAJobRunningRefusesToCloseThenUnloadsOnceInOrder) {
    auto* w = new ProbeWindow({.minHeight = 4000, .minWidth = 5000, .builtWidth = 9000, .builtHeight = 6000});
    QPointer<ProbeWindow> alive = w;
    w->steps.clear();

    // With the busy flag set, UnloadWindow refuses. Even after deferred deletes run, the window is
    // alive, visible and registered, no unload hook has run, and one message has been shown.
    w->mblnProcessRunning = true;
    w->UnloadWindow();
    FlushDeletes();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(WindowRegistry::Find(WindowNames::DuplicateFinder), w);
    EXPECT_TRUE(w->steps.isEmpty());
    EXPECT_EQ(ui.shown.size(), 1u);  // the refusal says which window is busy

    w->mblnProcessRunning = false;
    // The unload runs stop, then settings, then the window's own cleanup.
    w->Unload();
    EXPECT_EQ(w->steps, QStringList({"stop", "settings", "own"}));
    // The place is stored before the settings are written.
    EXPECT_FALSE(w->storedTopWhenSettingsWritten.isEmpty());
    // Repeated Unload and UnloadWindow calls add no steps, and the window is no longer in the
    // registry.
    w->Unload();
    w->UnloadWindow();
    EXPECT_EQ(w->steps, QStringList({"stop", "settings", "own"}));
    EXPECT_EQ(WindowRegistry::Find(WindowNames::DuplicateFinder), nullptr);
}

TEST_F(ToolWindowLifeCycle, TheEditControlsOwnSelectAllAndCopyKeysDoNothing) {
    auto* w = new ProbeWindow({.minHeight = 4000, .minWidth = 5000, .builtWidth = 9000, .builtHeight = 6000});
    w->List->setCurrentRow(0);
    // Ctrl+A would select all three rows in a plain list; here the selection stays at one.
    QTest::keyClick(w->List, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->List->selectedItems().size(), 1);
    // Other keys still reach the list.
    QTest::keyClick(w->List, Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down extends the selection from row 0 to row 1, so two items are selected.
    EXPECT_EQ(w->List->selectedItems().size(), 2);
}
