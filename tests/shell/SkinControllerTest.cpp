/*
 * Checks how the skin controller drives a loaded skinned tool window: the common texts it fills in
 * on load, the title bar width and maximise tool tip on resize, the pressed look of menu labels
 * and title bar buttons, dragging the window by its title bar or title, handing moves and resizes
 * to the window manager, and a dressing that fails. Each test starts from a "Test Blue" scheme
 * that SkinFolder writes and makes current. ScriptedUi records every message the program shows.
 * TearDown deletes every registered window and runs pending deferred deletes, so windows closed
 * with a deferred delete are gone before the next test.
 */
#include "SkinFixture.h"

#include "foundation/CommonTexts.h"
#include "foundation/Errors.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Twips.h"
#include "shell/SkinScheme.h"
#include "shell/ui/SkinController.h"
#include "shell/ui/Skins.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

class SkinController : public ::testing::Test {
protected:
    void SetUp() override {
        // US strings are expected by the assertions below ("Minimize", "Maximize"). A test may
        // switch to UK, so TearDown sets US again.
        SetStringTableLanguage(StringTableLanguage::US);
        folder.UseScheme(QStringLiteral("Test Blue"), 0);
    }
    void TearDown() override {
        // WindowRegistry hands back IToolWindow pointers, so each one is cast back to QWidget
        // before it is deleted.
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        FlushDeletes();
        SetStringTableLanguage(StringTableLanguage::US);
    }
    // The flag is passed to Load. The first test shows that only a core window gets the common
    // menu texts and tool tips.
    TestWindow* Loaded(bool core = true) {
        auto* w = new TestWindow;
        w->Load(core);
        return w;
    }
    SkinFolder folder;
    ScriptedUi ui;
};

}  // namespace

TEST_F(SkinController, InitialiseFillsTheCommonTextsOfACoreToolWindowOnly) {
    TestWindow* core = Loaded(true);
    // InitialiseDialogText runs once on load whether or not the window is core.
    EXPECT_EQ(core->dialogTextCalls, 1);
    EXPECT_EQ(core->Caption(), "Skin Test");
    EXPECT_EQ(core->LabelMenu[0]->text(), "&File");
    EXPECT_EQ(core->mnuTools[0]->text(), "&VE3 Zuvarozu Riride");
    EXPECT_EQ(core->ImageSystemMenu[0]->toolTip(), "Minimize");
    EXPECT_EQ(core->cursor().shape(), Qt::ArrowCursor);

    // The window is built first and loaded later, so the label text from its constructor can be
    // read before Load has a chance to change it.
    auto* ripper = new TestWindow(QStringLiteral("FormCDRipper"));
    const QString designed = ripper->LabelMenu[0]->text();
    ripper->Load(false);
    // A non-core window keeps its own label text, and its common menu item and tool tip stay
    // empty. No message is shown for it either.
    EXPECT_EQ(ripper->dialogTextCalls, 1);
    EXPECT_EQ(ripper->LabelMenu[0]->text(), designed);
    EXPECT_EQ(ripper->mnuTools[0]->text(), QString());
    EXPECT_EQ(ripper->ImageSystemMenu[0]->toolTip(), QString());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SkinController, ResizeSetsTheTitleBarWidthAndTheMaximiseToolTip) {
    TestWindow* w = Loaded();
    // At the 15 twips per pixel that SkinFolder sets, the title bar comes out 50 twips narrower
    // than the window.
    w->resize(TwipsToPixelsX(9000), 400);
    EXPECT_EQ(w->ImageTitleBar->width(), TwipsToPixelsX(8950));
    EXPECT_EQ(w->ImageSystemMenu[1]->toolTip(), "Maximize");

    // The language is switched before the state changes, so the tool tip is shown to be read from
    // the string table on each change. "Restore" is the same in both languages, and the UK
    // spelling only shows once the window is restored.
    SetStringTableLanguage(StringTableLanguage::UK);
    QTest::mouseDClick(w->ImageTitleBar, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->ImageSystemMenu[1]->toolTip(), "Restore");
    QTest::mouseDClick(w->LabelTitle, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->ImageSystemMenu[1]->toolTip(), "Maximise");
}

TEST_F(SkinController, MenuLabelsLookPressedWhileTheLeftButtonIsDown) {
    TestWindow* w = Loaded();
    SkinLabel* file = w->LabelMenu[0];
    // A right button press must leave the label flat (border 0). Only the left button gives the
    // sunken border 1.
    QTest::mousePress(file, Qt::RightButton);
    EXPECT_EQ(file->BorderStyle(), 0);
    QTest::mouseRelease(file, Qt::RightButton);
    QTest::mousePress(file, Qt::LeftButton);
    EXPECT_EQ(file->BorderStyle(), 1);
    QTest::mouseRelease(file, Qt::LeftButton, {}, QPoint(-50, -50));  // released elsewhere: no menu
    EXPECT_EQ(file->BorderStyle(), 0);
}

TEST_F(SkinController, TheTitleBarButtonsShowTheirPressedPicturesThenAct) {
    struct Case {
        int index;
        int down, up;  // ImageSkins indices
    };
    // Index 0 is minimise, with ImageSkins 7 while pressed and 6 at rest. Index 1 is maximise,
    // with 11 and 10.
    for (const Case& c : {Case{0, 7, 6}, Case{1, 11, 10}}) {
        TestWindow* w = Loaded();
        SkinImage* button = w->ImageSystemMenu[c.index];
        // The right button does not change the picture.
        QTest::mousePress(button, Qt::RightButton);
        EXPECT_EQ(button->Picture().cacheKey(), w->ImageSkins[c.up].cacheKey());
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(button->Picture().cacheKey(), w->ImageSkins[c.down].cacheKey());
        // Releasing the left button first puts the resting picture back and then acts on the
        // window.
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(button->Picture().cacheKey(), w->ImageSkins[c.up].cacheKey());
        EXPECT_TRUE(c.index == 0 ? w->isMinimized() : w->isMaximized());
        delete w;
    }

    // QPointer clears itself when the window is destroyed, so the close can be checked without
    // touching a deleted object.
    QPointer<TestWindow> w = Loaded();
    QTest::mousePress(w->ImageSystemMenu[2], Qt::LeftButton);
    EXPECT_EQ(w->ImageSystemMenu[2]->Picture().cacheKey(), w->ImageSkins[5].cacheKey());
    // While the close button is only pressed, the window is still registered.
    EXPECT_TRUE(WindowRegistry::Find(QStringLiteral("FormSkinTest")));
    QTest::mouseRelease(w->ImageSystemMenu[2], Qt::LeftButton);
    // The close happens through a deferred delete, so the window only goes away once these events
    // are flushed.
    FlushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(WindowRegistry::Find(QStringLiteral("FormSkinTest")), nullptr);
}

TEST_F(SkinController, ALeftPressOnTheTitleBarOrTitleDragsTheWindow) {
    TestWindow* w = Loaded();
    w->move(100, 100);
    for (QWidget* handle : {static_cast<QWidget*>(w->ImageTitleBar), static_cast<QWidget*>(w->LabelTitle)}) {
        SCOPED_TRACE(handle->objectName().toStdString());
        const QPoint start = w->pos();
        QTest::mousePress(handle, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_FALSE(w->IsDraggingWindow());
        QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(5, 5));

        // A left press starts the drag at once here, before the pointer has moved.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(w->IsDraggingWindow());
        // The move event is built by hand so that it carries LeftButton as the button still held.
        QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), handle->mapToGlobal(QPointF(45, 25)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        // The window moves by the pointer's offset from the press point: (45,25) − (5,5) =
        // (40,20).
        EXPECT_EQ(w->pos(), start + QPoint(40, 20));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(45, 25));
        EXPECT_FALSE(w->IsDraggingWindow());
    }
}

// A press and its release that reach the program together (a touchpad tap,
// a click with no gap) must not hand a move or a resize to the window
// manager: it would get the request after the button is up and go on moving
// the window until the next click.  Only a drag past the drag distance with
// the button still down does, and a release that still reaches the window
// after that (the window manager began too late to take it) cancels it.
TEST_F(SkinController, OnlyADragWithTheButtonDownHandsAMoveOrResizeToTheWindowManager) {
    struct Request {
        QWindow* handle;
        Qt::Edges edges;
    };
    std::vector<Request> requests;
    std::vector<QWindow*> cancels;
    bool managerTakesIt = true;
    // Both window manager hooks are replaced by recorders. The move/resize hook reports a
    // take-over only while managerTakesIt is true.
    const SkinnedWindow::WindowManagerDrag previous =
        SkinnedWindow::SetWindowManagerDrag({[&](QWindow* handle, Qt::Edges edges) {
                                                 requests.push_back({handle, edges});
                                                 return managerTakesIt;
                                             },
                                             [&](QWindow* handle) { cancels.push_back(handle); }});
    // The scope guard puts back the previous hooks even when an ASSERT below leaves the test
    // early.
    const auto restore = qScopeGuard([&] { SkinnedWindow::SetWindowManagerDrag(previous); });
    TestWindow* w = Loaded();
    w->setGeometry(100, 100, 600, 400);
    // Handing a move or resize to the window manager only applies to a frameless, skinned window.
    ASSERT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    // far is always past the drag distance. near stays within it and is clamped at 0 for a very
    // small drag distance.
    const int far = QApplication::startDragDistance() + 5;
    const int near = std::max(0, QApplication::startDragDistance() - 3);
    auto moveTo = [](QWidget* target, QPoint at, Qt::MouseButtons held) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    };
    struct Case {
        const char* what;
        QWidget* target;
        QPoint press;
        QPoint drag;  // where the pointer goes with the button down (equal to press: no motion)
        Qt::Edges edges;
        bool requested;
    };
    const QPoint title(40, 8);
    // This point is 2 pixels inside the right edge of the window itself, so pressing there counts
    // as grabbing the right edge for a resize.
    const QPoint rightEdge(w->width() - 2, 200);
    const Case cases[] = {
        {"tap on the title bar", w->ImageTitleBar, title, title, {}, false},
        {"tap on the title", w->LabelTitle, QPoint(3, 3), QPoint(3, 3), {}, false},
        {"jitter on the title bar", w->ImageTitleBar, title, title + QPoint(near, 0), {}, false},
        {"drag by the title bar", w->ImageTitleBar, title, title + QPoint(far, far), {}, true},
        {"drag by the title", w->LabelTitle, QPoint(3, 3), QPoint(3 + far, 3), {}, true},
        {"tap on the right edge", w, rightEdge, rightEdge, Qt::RightEdge, false},
        {"drag of the right edge", w, rightEdge, rightEdge + QPoint(far, 0), Qt::RightEdge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorders are cleared for each case, so every case's counts stand alone.
        requests.clear();
        cancels.clear();
        const QRect before = w->geometry();
        QTest::mousePress(c.target, Qt::LeftButton, {}, c.press);
        if (c.drag != c.press) moveTo(c.target, c.drag, Qt::LeftButton);
        // Nothing may be cancelled while the button is still down.
        EXPECT_TRUE(cancels.empty());
        // In a requested case, this release still reaches the window, so it must cancel the
        // request it made for the same window handle.
        QTest::mouseRelease(c.target, Qt::LeftButton, {}, c.drag);
        ASSERT_EQ(requests.size(), c.requested ? 1u : 0u);
        if (c.requested) {
            EXPECT_EQ(requests[0].handle, w->windowHandle());
            EXPECT_EQ(requests[0].edges, c.edges);
            EXPECT_EQ(cancels, std::vector<QWindow*>{w->windowHandle()});
        } else {
            EXPECT_TRUE(cancels.empty());
        }
        // The window manager has it, or nobody: the window stays where it was.
        EXPECT_EQ(w->geometry(), before);
        EXPECT_FALSE(w->IsDraggingWindow());
    }

    // Without a window manager that moves windows the window follows the
    // pointer itself from where the button went down, and stops at the release.
    managerTakesIt = false;
    cancels.clear();
    const QPoint start = w->pos();
    QTest::mousePress(w->ImageTitleBar, Qt::LeftButton, {}, title);
    // A move within the drag distance must not move the window.
    moveTo(w->ImageTitleBar, title + QPoint(near, 0), Qt::LeftButton);
    EXPECT_EQ(w->pos(), start);
    moveTo(w->ImageTitleBar, title + QPoint(far, 2 * far), Qt::LeftButton);
    // Past the distance, the window jumps by the whole offset from the press point, (far, 2·far),
    // and not just by the part beyond the threshold.
    EXPECT_EQ(w->pos(), start + QPoint(far, 2 * far));
    EXPECT_TRUE(w->IsDraggingWindow());
    QTest::mouseRelease(w->ImageTitleBar, Qt::LeftButton, {}, title + QPoint(far, 2 * far));
    EXPECT_FALSE(w->IsDraggingWindow());
    // Once the button is up, a move with no button held must leave the window where it is.
    moveTo(w->ImageTitleBar, title, Qt::NoButton);
    EXPECT_EQ(w->pos(), start + QPoint(far, 2 * far));
    // No cancel is sent, because the window manager declined the request.
    EXPECT_TRUE(cancels.empty());
}

TEST_F(SkinController, AFailedDressingIsShownAndLeavesTheCursorStepUndone) {
    // TitleBar.jpg is left out of the "Broken" scheme, so dressing fails on that picture.
    folder.AddScheme(QStringLiteral("Broken"), 0, SkinFolder::DefaultIni(), {QStringLiteral("TitleBar.jpg")});
    Options().Preferences.strSkinScheme = QStringLiteral("Broken");
    auto* w = new TestWindow;
    // MousePointer 99 asks for the program's own cursor. Before Load, no cursor is set on the
    // label.
    w->LabelPlain->setProperty("MousePointer", 99);
    w->Load(true);
    ASSERT_EQ(ui.shown.size(), 1u);
    // The message carries the trail of calls that led to the error, ending with the window's
    // Initialise.
    EXPECT_TRUE(ui.shown[0].prompt.contains("|LoadSkin;FormSkinTest|Initialise;FormSkinTest;True"));
    // Dressing stopped at the missing picture, so the cursor step never set a cursor on the label.
    EXPECT_FALSE(w->LabelPlain->testAttribute(Qt::WA_SetCursor));

    // With a good scheme the program's cursor goes to the controls that ask for it.
    Options().Preferences.strSkinScheme = QStringLiteral("Test Blue");
    auto* good = new TestWindow(QStringLiteral("FormGood"));
    good->LabelPlain->setProperty("MousePointer", 99);
    good->Load(true);
    EXPECT_TRUE(good->LabelPlain->testAttribute(Qt::WA_SetCursor));
    // The control that asked for MousePointer 99 gets a bitmap cursor, while the text box shows
    // its usual I-beam.
    EXPECT_EQ(good->LabelPlain->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(good->TextName->cursor().shape(), Qt::IBeamCursor);
}
