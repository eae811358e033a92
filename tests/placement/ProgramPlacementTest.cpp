// Where the program's windows open on the screen this test program runs on
// (CTest runs it on offscreen screens of 1920x1080, 1366x768, 1024x768 and
// 800x600): a first start, places stored on a larger screen, the launcher
// bar's frame, a maximised window under the always-on-top bar, and no
// title, menu, button or input control of any window, dialog or box under
// the bar while the bar lies above it.  Skinned and plain.

#include "options/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolWindows.h"
#include "foundation/WindowProtocol.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ui/QtMessageUi.h"
#include "foundation/ui/WindowPositions.h"
#include "scanning/ui/FolderTree.h"
#include "scanning/ui/ScanningCentre.h"
#include "shell/start/StartProcedure.h"
#include "shell/start/ui/StartHost.h"
#include "shell/ui/Launcher.h"
#include "app/ui/ProgramWindows.h"
#include "shell/ui/SkinController.h"
#include "shell/ui/SkinWidgets.h"
#include "shell/ui/SkinnedWindow.h"
#include "shell/ui/Skins.h"
#include "support/ModalDialogs.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedUi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string Text(const QString& s) { return s.toStdString(); }

QWidget* WindowOf(const QString& name) { return dynamic_cast<QWidget*>(WindowRegistry::Find(name)); }

// Unloads whatever a test left loaded.
struct CloseAll {
    ~CloseAll() {
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Starts the program, skinned or plain, reopening the windows of the last run
// or not, and returns the launcher bar.
FormIntegrator* Start(bool skins, bool retainWindows) {
    SaveOptionSetting("Preferences", "SplashScreen", false, SettingType::Boolean);
    SaveOptionSetting("Preferences", "RetainWindows", retainWindows, SettingType::Boolean);
    SaveOptionSetting("Preferences", "UseSkins", skins, SettingType::Boolean);
    StartHost host;
    Main(host, {});
    return FormIntegrator::Instance();
}

// The part of a window that must stay in reach: its title bar (the window
// manager's, or the skin's picture title bar) and its menu row.
QRect TitleAndMenus(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    int bottom = window->geometry().top();
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (control->isVisible() && (name == QLatin1String("ImageTitleBar") || name.startsWith("LabelMenu_")))
            bottom = std::max(bottom, control->mapToGlobal(QPoint(0, control->height())).y());
    }
    return QRect(frame.left(), frame.top(), frame.width(), bottom - frame.top());
}

// The decorations around a shown window.
QMargins Decorations(const QWidget* window) {
    const QRect f = window->frameGeometry(), g = window->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// Whether the screen has room for `window`, at its smallest, right of or
// below the launcher bar's frame `bar`.
bool RoomBesideBar(const QRect& bar, const QWidget* window) {
    const QSize smallest = window->minimumSize().grownBy(Decorations(window));
    const QRect screen = Screen();
    return (screen.right() - bar.right() >= smallest.width() && screen.height() >= smallest.height()) ||
           (screen.bottom() - bar.bottom() >= smallest.height() && screen.width() >= smallest.width());
}

// Each shown window and dialog lies wholly on the screen; one larger than the
// screen takes the screen's top-left corner.
void ExpectEveryWindowOnTheScreen() {
    QCoreApplication::processEvents();
    const QRect screen = Screen();
    auto fits = [](int from, int length, int screenFrom, int screenLength) {
        return length > screenLength ? from == screenFrom
                                     : from >= screenFrom && from + length <= screenFrom + screenLength;
    };
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(fits(frame.x(), frame.width(), screen.x(), screen.width()) &&
                    fits(frame.y(), frame.height(), screen.y(), screen.height()))
            << (window->objectName().isEmpty() ? window->metaObject()->className() : Text(window->objectName()))
            << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
}

// Opens every option dialog from the launcher bar's Options menu, and the
// dialogs its pages open in turn, and closes each.
void OpenEveryOptionDialog(FormIntegrator& bar) {
    const struct {
        QAction* item;
        QStringList buttons;  // buttons of the page that open dialogs of their own
    } pages[] = {
        {bar.mnuOptions[1], {}},
        {bar.mnuOptions[2], {"BtnAdvanced"}},
        {bar.mnuOptions[3], {"BtnChangeFont", "BtnPageProperties", "BtnHeaderHTML"}},
        {bar.mnuOptions[4], {"BtnHeaderText"}},
        {bar.mnuOptionsPreferences, {}},
        {bar.mnuOptionsEncoderDecoder, {}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(Text(page.item->text()));
        bool opened = false;
        OnNextModal([&](QDialog& dialog) {
            opened = true;
            ExpectEveryWindowOnTheScreen();
            for (const QString& name : page.buttons) {
                auto* button = dialog.findChild<QPushButton*>(name);
                if (!button) {
                    ADD_FAILURE() << "no " << Text(name);
                    continue;
                }
                OnNextModal(
                    [](QDialog& inner) {
                        ExpectEveryWindowOnTheScreen();
                        inner.close();
                    },
                    &dialog);
                button->click();
            }
            dialog.close();
        });
        page.item->trigger();
        EXPECT_TRUE(opened);
    }
}

// The order in which the window system stacks the program's windows, as the
// program asks for it (the offscreen platform keeps none): a window shown or
// raised comes to the front, and the stay-on-top band lies above the rest.
class Stacking : public QObject {
public:
    Stacking() { qApp->installEventFilter(this); }
    ~Stacking() override { qApp->removeEventFilter(this); }
    // Whether `upper` lies above `lower` where they overlap.
    bool Above(const QWidget* upper, const QWidget* lower) const {
        const bool upperOnTop = upper->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (upperOnTop != lower->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return upperOnTop;
        return m_order.indexOf(upper) > m_order.indexOf(lower);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && window && window->isWindow()) {
            m_order.removeAll(window);
            m_order.append(window);
        }
        return false;
    }

private:
    QList<const QWidget*> m_order;  // back to front
};

// A fresh settings store and no window loaded, skinned or plain.
struct ProgramRun {
    ProgramRun() { RegisterProgramWindows(); }
    TempHome home;
    ScriptedUi ui;
    ScopedOptions options;
    CloseAll closeAll;
    Stacking stacking;
    ~ProgramRun() {
        for (const auto& box : ui.shown) ADD_FAILURE() << Text(box.prompt);
    }
};

const bool kSkinnedAndPlain[] = {true, false};

// A control the user presses, types into or picks from.
bool IsUserControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

std::string NameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? w->metaObject()->className() : Text(w->objectName());
}

// Every title bar, menu row and shown control of the shown windows, dialogs
// and boxes that lies under the launcher bar while the bar lies above that
// window ("window/control" each).
std::vector<std::string> ControlsUnderTheBar(const QWidget* bar, const Stacking& stacking) {
    std::vector<std::string> under;
    if (!bar->isVisible()) return under;
    const QRect barFrame = bar->frameGeometry();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window == bar || !window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || !stacking.Above(bar, window))
            continue;
        if (TitleAndMenus(window).intersects(barFrame)) under.push_back(NameOf(window) + "/title and menus");
        for (const QWidget* control : window->findChildren<QWidget*>())
            if ((IsUserControl(control) || qobject_cast<const QMenuBar*>(control)) && control->isVisible() &&
                QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).intersects(barFrame))
                under.push_back(NameOf(window) + "/" + NameOf(control));
    }
    return under;
}

// Real message boxes and common dialogs instead of scripted ones; each
// dialog or box is looked at once it is up and then closed, as Escape would.
struct RealDialogs : QObject {
    RealDialogs(const QWidget* bar, const Stacking& stacking) : m_bar(bar), m_stacking(stacking) {
        m_messages = SetMessageUi(&m_messageUi);
        m_dialogs = SetDialogUi(&m_dialogUi);
        qApp->installEventFilter(this);
    }
    ~RealDialogs() override {
        qApp->removeEventFilter(this);
        SetDialogUi(m_dialogs);
        SetMessageUi(m_messages);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow() && dialog->isModal())
            QTimer::singleShot(0, dialog, [this, dialog] {
                opened.push_back(NameOf(dialog));
                for (const std::string& control : ControlsUnderTheBar(m_bar, m_stacking)) under.push_back(control);
                dialog->done(QDialog::Rejected);
            });
        return false;
    }
    std::vector<std::string> opened;  // the dialogs and boxes that came up
    std::vector<std::string> under;   // the controls found under the bar meanwhile

private:
    const QWidget* m_bar;
    const Stacking& m_stacking;
    QtMessageUi m_messageUi;
    QtDialogUi m_dialogUi;
    IMessageUi* m_messages = nullptr;
    IDialogUi* m_dialogs = nullptr;
};

// The launcher bar's tool captions out of reach: the middle of each lies
// under a shown window stacked above the bar ("window/caption" each).
std::vector<std::string> CaptionsOutOfReach(const FormIntegrator* bar, const Stacking& stacking) {
    std::vector<std::string> covered;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window == bar || !window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || !stacking.Above(window, bar))
            continue;
        for (const QWidget* caption : bar->LabelTool)
            if (caption && caption->isVisible() &&
                window->frameGeometry().contains(caption->mapToGlobal(caption->rect().center())))
                covered.push_back(NameOf(window) + "/" + NameOf(caption));
    }
    std::sort(covered.begin(), covered.end());
    return covered;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + " ";
    return all;
}

}  // namespace

TEST(Placement, AFirstStartOpensEveryWindowWhollyOnTheScreenAndClearOfTheLauncherBar) {
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        ProgramRun run;
        FormIntegrator* bar = Start(skins, false);
        ASSERT_NE(bar, nullptr);
        const QRect barFrame = bar->frameGeometry();
        auto* main = dynamic_cast<FormMP3ScanningCentre*>(WindowOf(WindowNames::ScanningCentre));
        ASSERT_NE(main, nullptr);

        // Side by side, or one below the other, where the screen holds both;
        // else the bar keeps off the main window's title, menus and folder tree.
        if (RoomBesideBar(barFrame, main)) {
            EXPECT_FALSE(main->frameGeometry().intersects(barFrame));
        }
        EXPECT_FALSE(TitleAndMenus(main).intersects(barFrame));
        const QRect tree(main->FolderTreeview->mapToGlobal(QPoint(0, 0)), main->FolderTreeview->size());
        EXPECT_FALSE(tree.intersects(barFrame));
        // The bar, brought to the front last, lies over nothing of the main window.
        QCoreApplication::processEvents();
        EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{}) << "at start";

        // The tool windows opened afterwards keep their title and menus clear.
        for (const QString& name : ReopenableWindows()) {
            QWidget* window = dynamic_cast<QWidget*>(WindowRegistry::Show(name));
            ASSERT_NE(window, nullptr) << Text(name);
            EXPECT_FALSE(TitleAndMenus(window).intersects(barFrame)) << Text(name);
            QCoreApplication::processEvents();
            EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{}) << Text(name);
        }
        ExpectEveryWindowOnTheScreen();
        OpenEveryOptionDialog(*bar);
    }
}

TEST(Placement, PlacesStoredOnALargerScreenAreKeptWhileTheyFitElseMovedOntoTheScreen) {
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        ProgramRun run;
        // As a run on a 1920x1080 screen left them, in twips (15 a pixel).
        const struct {
            QString name;
            QRect place;  // left, top, width, height
        } stored[] = {
            {WindowNames::Integrator, {0, 0, 6072, 4080}},
            {WindowNames::ScanningCentre, {6315, 0, 19200, 12000}},
            {WindowNames::Coordinator, {9000, 3000, 18000, 10500}},
            {WindowNames::DuplicateFinder, {18000, 9000, 9000, 6000}},
            {WindowNames::PlaylistManager, {6600, 450, 9000, 7500}},
            {WindowNames::MusicCataloguer, {1500, 6000, 13500, 7800}},
            {WindowNames::EncoderDecoder, {20250, 600, 8400, 6000}},
            {WindowNames::CDRipper, {21000, 10500, 6600, 5160}},
            {WindowNames::MassTagging, {22500, 6000, 5640, 8325}},
            {QStringLiteral("DialogOptions"), {12000, 4500, 12180, 9000}},
        };
        for (const auto& w : stored) {
            const QRect& p = w.place;
            SaveOptionSetting("WindowPositions", w.name + "State", 0, SettingType::Integer);
            SaveOptionSetting("WindowPositions", w.name + "Left", p.left(), SettingType::Single);
            SaveOptionSetting("WindowPositions", w.name + "Top", p.top(), SettingType::Single);
            SaveOptionSetting("WindowPositions", w.name + "Width", p.width(), SettingType::Single);
            SaveOptionSetting("WindowPositions", w.name + "Height", p.height(), SettingType::Single);
            if (ReopenableWindows().contains(w.name))
                SaveOptionSetting("WindowStates", w.name, true, SettingType::Boolean);
        }
        FormIntegrator* bar = Start(skins, true);
        ASSERT_NE(bar, nullptr);
        const QRect barFrame = bar->frameGeometry();
        // The bar, brought to the front last, lies over no title, menu or
        // control of the windows moved onto a smaller screen.
        QCoreApplication::processEvents();
        EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{}) << "at start";

        QStringList kept;
        for (const auto& w : stored) {
            QWidget* window = WindowOf(w.name);
            if (!window) continue;  // the Options dialog, opened below
            SCOPED_TRACE(Text(w.name));
            // A skinned window's stored height holds the title bar it no longer has.
            const bool sizable = window->minimumSize() != window->maximumSize();
            const int caption = skins && window->property("Tag") == "Skinnable" ? CaptionHeightPixels(window) : 0;
            const QSize client =
                sizable ? QSize(w.place.width() / 15, w.place.height() / 15 - caption) : window->size();
            const QRect storedFrame(w.place.topLeft() / 15, client.grownBy(Decorations(window)));
            if (Screen().contains(storedFrame)) {
                EXPECT_EQ(window->geometry().size(), client);
                EXPECT_EQ(window->pos(), storedFrame.topLeft());
                kept << w.name;
            }
            if (window != bar && RoomBesideBar(barFrame, window)) {
                EXPECT_FALSE(TitleAndMenus(window).intersects(barFrame));
            }
        }
        // On the screen where the places were stored, every window is where it was.
        if (Screen().width() >= 1920 && Screen().height() >= 1080) {
            EXPECT_EQ(kept.size(), 9) << Text(kept.join(' '));
        }
        ExpectEveryWindowOnTheScreen();
        OpenEveryOptionDialog(*bar);

        // The windows that did not move store their places as they were.
        bar->BtnExit_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& w : stored) {
            if (!kept.contains(w.name)) continue;
            EXPECT_EQ(GetOptionSetting("WindowPositions", w.name + "Left", "", SettingType::String).toString(),
                      QString::number(w.place.left()))
                << Text(w.name);
            EXPECT_EQ(GetOptionSetting("WindowPositions", w.name + "Top", "", SettingType::String).toString(),
                      QString::number(w.place.top()))
                << Text(w.name);
        }
    }
}

// A session on a 1920x1080 screen closed with its windows open, and the
// program opened again with its settings on this screen: a window whose
// stored size this screen holds opens at that size, and any other opens
// where and as large as a first start on this screen opens it, not squeezed
// into what room the launcher bar leaves.
TEST(Placement, ASessionFromALargerScreenReopensEachWindowAtItsSizeOrAsAFirstStartWould) {
    const QStringList tools = {WindowNames::ScanningCentre, WindowNames::EncoderDecoder, WindowNames::PlaylistManager,
                               WindowNames::MusicCataloguer, WindowNames::Coordinator};
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        // A first start on this screen, for the places to compare with.
        std::map<QString, QRect> firstStart;
        QRect firstBar;
        {
            ProgramRun run;
            FormIntegrator* bar = Start(skins, false);
            ASSERT_NE(bar, nullptr);
            firstBar = bar->frameGeometry();
            for (const QString& name : tools) {
                auto* window = dynamic_cast<QWidget*>(WindowRegistry::Show(name));
                ASSERT_NE(window, nullptr) << Text(name);
                firstStart[name] = window->geometry();
            }
        }
        ProgramRun run;
        {
            SetScreenAreaForTesting(QRect(0, 0, 1920, 1080));
            const auto realScreen = qScopeGuard([] { SetScreenAreaForTesting(QRect()); });
            FormIntegrator* bar = Start(skins, true);
            ASSERT_NE(bar, nullptr);
            for (const QString& name : tools) ASSERT_NE(WindowRegistry::Show(name), nullptr) << Text(name);
            bar->BtnExit_Click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        FormIntegrator* bar = Start(skins, true);
        ASSERT_NE(bar, nullptr);
        // The bar's stored corner is the one a first start gives it, unless
        // the screen is too small for the main window beside it there.
        const bool sameBar = bar->frameGeometry() == firstBar;
        if (Screen().width() >= 1024) {
            ASSERT_TRUE(sameBar);
        }
        int asAtAFirstStart = 0;
        for (const QString& name : tools) {
            SCOPED_TRACE(Text(name));
            QWidget* window = WindowOf(name);
            ASSERT_NE(window, nullptr);
            const auto stored = [&](const char* key) {
                return GetOptionSetting("WindowPositions", name + key, "0", SettingType::Single).toInt() / 15;
            };
            const int caption = skins ? CaptionHeightPixels(window) : 0;
            const QSize client(stored("Width"), stored("Height") - caption);
            const QRect storedFrame(QPoint(stored("Left"), stored("Top")), client.grownBy(Decorations(window)));
            if (Screen().contains(storedFrame)) {
                EXPECT_EQ(window->geometry().size(), client);
                EXPECT_EQ(window->pos(), storedFrame.topLeft());
            } else if (storedFrame.width() > Screen().width() || storedFrame.height() > Screen().height()) {
                if (sameBar) {
                    EXPECT_EQ(window->geometry(), firstStart[name]);
                }
                ++asAtAFirstStart;
            } else if (window->geometry() != firstStart[name]) {
                EXPECT_EQ(window->geometry().size(), client);
            }
        }
        // The screen of the cramped windows: each opens as at a first start
        // (the main window 1024 wide below the bar, the others likewise).
        if (Screen().width() == 1024) {
            EXPECT_EQ(asAtAFirstStart, tools.size());
        }
        ExpectEveryWindowOnTheScreen();
    }
}

// Opens each tool from its caption on the launcher bar, one after the other,
// and notes the bar's captions out of reach after each ("tool: window/caption").
std::vector<std::string> OpenEachToolFromTheBar(FormIntegrator& bar, const Stacking& stacking) {
    std::vector<std::string> outOfReach;
    for (const int index : {2, 3, 4, 5, 6}) {
        bar.LabelTool_Click(index);
        QCoreApplication::processEvents();
        for (const std::string& caption : CaptionsOutOfReach(&bar, stacking))
            outOfReach.push_back(std::to_string(index) + ": " + caption);
    }
    return outOfReach;
}

// A session on a larger screen whose launcher bar lay towards its right,
// opened again on this screen: the bar, moved onto the screen, stays there
// where the main window fits beside it, and the main window covers none of
// its tool captions; where the main window does not fit beside it, the bar
// opens where a first start puts it, as the main window does, and its
// captions stay as much in reach as at a first start, with the tools opened
// from it too.
TEST(Placement, ABarMovedOntoAScreenWithoutRoomBesideItForTheMainWindowOpensAsAtAFirstStart) {
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        QRect firstBar, firstMain;
        std::vector<std::string> firstOutOfReach, firstToolsOutOfReach;
        {
            ProgramRun run;
            FormIntegrator* bar = Start(skins, false);
            ASSERT_NE(bar, nullptr);
            firstBar = bar->frameGeometry();
            firstMain = WindowOf(WindowNames::ScanningCentre)->frameGeometry();
            QCoreApplication::processEvents();
            firstOutOfReach = CaptionsOutOfReach(bar, run.stacking);
            firstToolsOutOfReach = OpenEachToolFromTheBar(*bar, run.stacking);
        }
        ProgramRun run;
        // As a run on a 1920x1080 screen left them, in twips (15 a pixel):
        // the bar off every smaller screen to the right.
        const struct {
            QString name;
            QRect place;
        } stored[] = {
            {WindowNames::Integrator, {27000, 600, 6072, 4080}},
            {WindowNames::ScanningCentre, {0, 0, 19200, 12000}},
        };
        for (const auto& w : stored) {
            SaveOptionSetting("WindowPositions", w.name + "State", 0, SettingType::Integer);
            SaveOptionSetting("WindowPositions", w.name + "Left", w.place.left(), SettingType::Single);
            SaveOptionSetting("WindowPositions", w.name + "Top", w.place.top(), SettingType::Single);
            SaveOptionSetting("WindowPositions", w.name + "Width", w.place.width(), SettingType::Single);
            SaveOptionSetting("WindowPositions", w.name + "Height", w.place.height(), SettingType::Single);
        }
        FormIntegrator* bar = Start(skins, true);
        ASSERT_NE(bar, nullptr);
        QWidget* main = WindowOf(WindowNames::ScanningCentre);
        ASSERT_NE(main, nullptr);
        const QRect barFrame = bar->frameGeometry();
        // Where its stored place puts it on this screen: at the right edge
        // (as far as its frame was known before it was shown).
        const QRect moved(Screen().right() + 1 - barFrame.width(), 40, barFrame.width(), barFrame.height());
        const QSize smallest = main->minimumSize().grownBy(Decorations(main));
        const bool roomBeside = Screen().right() - moved.right() >= smallest.width() + 8 ||
                                Screen().bottom() - moved.bottom() >= smallest.height() + 8 ||
                                moved.left() - Screen().left() >= smallest.width() + 8 ||
                                moved.top() - Screen().top() >= smallest.height() + 8;
        // The screen too small for the main window beside the bar anywhere.
        if (Screen().size() == QSize(800, 600)) {
            EXPECT_FALSE(roomBeside);
        }
        QCoreApplication::processEvents();
        if (roomBeside) {
            EXPECT_EQ(barFrame.top(), moved.top());
            EXPECT_NEAR(barFrame.left(), moved.left(), 8);
            EXPECT_FALSE(main->frameGeometry().intersects(barFrame));
            EXPECT_EQ(CaptionsOutOfReach(bar, run.stacking), std::vector<std::string>{});
        } else {
            EXPECT_EQ(barFrame, firstBar);
            EXPECT_EQ(main->frameGeometry(), firstMain);
            EXPECT_EQ(CaptionsOutOfReach(bar, run.stacking), firstOutOfReach);
            EXPECT_EQ(OpenEachToolFromTheBar(*bar, run.stacking), firstToolsOutOfReach);
        }
        EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{});
        ExpectEveryWindowOnTheScreen();
    }
}

TEST(Placement, PlacesPutTheFrameAndSwitchingTheFrameMovesNoWindow) {
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        ProgramRun run;
        // The launcher bar's stored place is where its frame goes, title bar and all.
        SaveOptionSetting("WindowPositions", "FormIntegratorLeft", 1500, SettingType::Single);
        SaveOptionSetting("WindowPositions", "FormIntegratorTop", 1500, SettingType::Single);
        FormIntegrator* bar = Start(skins, false);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->frameGeometry().topLeft(), QPoint(100, 100));
        EXPECT_LT(bar->frameGeometry().top(), bar->geometry().top());
        // Stay On Top off and on again leaves it there.
        bar->CheckStayOnTop_Click();
        bar->CheckStayOnTop_Click();
        EXPECT_EQ(bar->frameGeometry().topLeft(), QPoint(100, 100));

        // A window that gains or loses the platform's frame (skins switched)
        // keeps its outer corner where it was.
        QWidget* main = WindowOf(WindowNames::ScanningCentre);
        ASSERT_NE(main, nullptr);
        main->move(main->pos() + QPoint(30, 40));
        const QPoint corner = main->frameGeometry().topLeft();
        for (const bool skinned : {!skins, skins}) {
            Options().Preferences.blnUseSkins = skinned;
            SkinForms();
            QCoreApplication::processEvents();
            EXPECT_EQ(main->frameGeometry().topLeft(), corner) << (skinned ? "skinned" : "plain");
        }
    }
}

TEST(Placement, AMaximisedWindowIsNotKeptUnderTheLauncherBar) {
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        ProgramRun run;
        FormIntegrator* bar = Start(skins, false);
        auto* main = dynamic_cast<SkinnedWindow*>(WindowOf(WindowNames::ScanningCentre));
        ASSERT_TRUE(bar && main);
        auto barOnTop = [bar] { return bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
        // The maximise button: the skin's picture button, or the platform's.
        auto maximiseButton = [&] {
            if (skins) main->Skin()->ImageSystemMenu_Click(1);
            else main->setWindowState(main->windowState() ^ Qt::WindowMaximized);
        };
        // Where the screen cannot hold the main window clear of the bar, the
        // bar gives way to it from the start.
        const bool clear = !main->frameGeometry().intersects(bar->frameGeometry());
        ASSERT_EQ(barOnTop(), clear);

        maximiseButton();
        ASSERT_TRUE(main->isMaximized());
        EXPECT_FALSE(barOnTop());
        EXPECT_EQ(bar->mintCheckStayOnTop, 1);  // the box stays ticked
        // An option dialog opened and closed meanwhile does not put the bar back over it.
        CloseNextModal();
        bar->mnuOptionsPreferences->trigger();
        EXPECT_FALSE(barOnTop());

        maximiseButton();
        ASSERT_FALSE(main->isMaximized());
        QCoreApplication::processEvents();  // the window system gives it its normal place back
        EXPECT_EQ(barOnTop(), clear);

        // With the box unticked the bar stays an ordinary window throughout.
        bar->CheckStayOnTop_Click();
        maximiseButton();
        maximiseButton();
        EXPECT_FALSE(barOnTop());
        EXPECT_EQ(bar->mintCheckStayOnTop, 0);
    }
}

TEST(Placement, NoButtonOrInputOfAnyWindowDialogOrBoxOpensUnderTheLauncherBarOnTop) {
    for (const bool skins : kSkinnedAndPlain) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        ProgramRun run;
        // The bar where a first start puts it.
        FormIntegrator* bar = Start(skins, false);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->mintCheckStayOnTop, 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{}) << "at start";

        // Every tool window as it opens.
        for (const QString& name : ReopenableWindows()) {
            ASSERT_NE(WindowRegistry::Show(name), nullptr) << Text(name);
            QCoreApplication::processEvents();
            EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{}) << Text(name);
        }

        // The dialogs and boxes the windows' commands open: the file dialogs
        // of Save Scan Results and Save Playlist, the folder picker, the
        // option pages, and the boxes of the tools' buttons.
        RealDialogs dialogs(bar, run.stacking);
        auto window = [](const QString& name) { return WindowOf(name); };
        auto click = [&](const QString& name, const char* button) {
            QWidget* w = window(name);
            auto* b = w ? w->findChild<QAbstractButton*>(QString::fromLatin1(button)) : nullptr;
            if (!b) return ADD_FAILURE() << "no " << button << " in " << Text(name);
            b->click();
        };
        const size_t before = dialogs.opened.size();
        const std::function<void()> commands[] = {
            [&] { dynamic_cast<FormMP3ScanningCentre*>(window(WindowNames::ScanningCentre))->mnuFileSave->trigger(); },
            [&] { window(WindowNames::PlaylistManager)->findChild<QAction*>("mnuFileSave")->trigger(); },
            [&] { click(WindowNames::PlaylistManager, "BtnAutoTidy"); },
            [&] { click(WindowNames::CDRipper, "BtnBrowse"); },
            [&] { click(WindowNames::DuplicateFinder, "BtnFind"); },
            [&] { click(WindowNames::EncoderDecoder, "BtnRead"); },
            [&] { click(WindowNames::Coordinator, "BtnSimulate"); },
            [&] { bar->mnuOptions[2]->trigger(); },
            [&] { bar->mnuOptionsPreferences->trigger(); },
            [&] { bar->mnuOptionsEncoderDecoder->trigger(); },
        };
        for (const auto& command : commands) {
            const size_t opened = dialogs.opened.size();
            command();
            QCoreApplication::processEvents();
            EXPECT_GT(dialogs.opened.size(), opened) << "command " << (&command - commands) << " opened nothing";
        }
        EXPECT_GE(dialogs.opened.size() - before, std::size(commands)) << Joined(dialogs.opened);
        EXPECT_EQ(dialogs.under, std::vector<std::string>{}) << "while up: " << Joined(dialogs.opened);
        // Closed again, the bar is where the box says.
        EXPECT_EQ(ControlsUnderTheBar(bar, run.stacking), std::vector<std::string>{}) << "afterwards";
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool clear = std::none_of(windows.cbegin(), windows.cend(), [&](const QWidget* w) {
            return w != bar && w->isVisible() && w->windowType() != Qt::Popup &&
                   w->frameGeometry().intersects(bar->frameGeometry());
        });
        EXPECT_EQ(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint), clear);
    }
}
