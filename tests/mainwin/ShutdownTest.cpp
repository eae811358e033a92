// Closing the main window: the exit question (asked once, and only for the
// platform's close and the skinned close button), the refusal while a job
// runs, the window states for the next start, and the other windows going
// with it.

#include "mainwin/MainWinSupport.h"

#include "foundation/MessageUi.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/WindowProtocol.h"

#include <QPointer>
#include <QWidget>

namespace {

// Another tool window: registered by name, with a job flag, hidden or shown.
class OtherWindow : public QWidget, public IToolWindow, public ILongJobHost {
public:
    OtherWindow(QString name, QString caption) : m_name(std::move(name)), m_caption(std::move(caption)) {
        // With delete-on-close, close() destroys the window, and the shared counter outlives it.
        setAttribute(Qt::WA_DeleteOnClose);
        // Registering in the constructor makes the main window's close see this window as loaded.
        WindowRegistry::Register(this);
    }
    ~OtherWindow() override { WindowRegistry::Unregister(this); }
    QString Name() const override { return m_name; }
    QString Caption() const override { return m_caption; }
    void ShowWindow() override { show(); }
    void UnloadWindow() override {
        // Counts every unload through the shared counter, then closes.
        ++*unloads;
        close();
    }
    // A window this one takes with it when it unloads (the coordinator and
    // its override tool).
    QPointer<OtherWindow> companion;
    void EnableControls(bool) override {}
    void SetProgBarValue(double) override {}
    void SetProgBarMax(double) override {}
    void SetStatusBarCaption(const QString&) override {}
    void SetBusyPointer(bool) override {}

    // A shared pointer lets a test read the count after the window has deleted itself.
    std::shared_ptr<int> unloads = std::make_shared<int>(0);

protected:
    void closeEvent(QCloseEvent* event) override {
        // The companion is unloaded before this window leaves the registry.
        if (companion) companion->UnloadWindow();
        WindowRegistry::Unregister(this);
        QWidget::closeEvent(event);
    }

private:
    QString m_name, m_caption;
};

class ShutdownTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        OpenWindow();
    }
    // Both the window pointer and the registry entry must be present.
    bool Loaded() const { return window && WindowRegistry::Find(WindowNames::ScanningCentre) != nullptr; }
    // "(none)" as the default shows when nothing was written for that window.
    static QString State(const QString& name) { return GetOptionSetting("WindowStates", name, "(none)", 8).toString(); }
    const QString exitQuestion =
        QStringLiteral("Closing VE3 Zuvarozu Riride will exit the program. Are you sure you wish to do this?");
};

TEST_F(ShutdownTest, ThePlatformsCloseAsksAndNoKeepsTheWindow) {
    // Each queued answer is used by the next message box.
    ui.answers.push_back(Mb::No);
    window->CloseFromWindowMenu();
    // Settle lets the close that was asked for finish before the window is checked.
    Settle();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, exitQuestion);
    EXPECT_EQ(ui.shown[0].title, "Exit Program");
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo);
    EXPECT_TRUE(Loaded());

    ui.answers.push_back(Mb::Yes);
    window->CloseFromWindowMenu();
    Settle();
    // Only one more message was shown: the question answered Yes.
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_FALSE(Loaded());
    // The window's settings were saved on the way out.
    EXPECT_NE(GetOptionSetting("MP3ScanningCentre", "IncludeSubfolders", "(none)", 8).toString(), "(none)");
}

TEST_F(ShutdownTest, TheExitQuestionInBothLanguages) {
    const std::pair<StringTableLanguage, QString> questions[] = {
        {StringTableLanguage::US, exitQuestion},
        {StringTableLanguage::UK,
         QStringLiteral("Closing ZA3 Redozozo Reveva will exit the program. Are you sure you wish to do this?")},
    };
    for (const auto& [language, question] : questions) {
        // The list is cleared each round so index 0 is this round's message, and No keeps the
        // window open for the next round.
        SetStringTableLanguage(language);
        ui.shown.clear();
        ui.answers.push_back(Mb::No);
        window->CloseFromWindowMenu();
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, question);
        EXPECT_EQ(ui.shown[0].title, "Exit Program");
    }
}

TEST_F(ShutdownTest, FileExitClosesWithoutAsking) {
    window->mnuFileExit_Click();
    Settle();
    EXPECT_FALSE(Loaded());
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

TEST_F(ShutdownTest, TheSkinnedCloseButtonAsksOnlyOnce) {
    ui.answers.push_back(Mb::No);
    // No keeps the window; the second click asks again, and Yes closes it.
    window->ImageSystemMenuClose_Click();
    EXPECT_TRUE(Loaded());
    ui.answers.push_back(Mb::Yes);
    window->ImageSystemMenuClose_Click();
    Settle();
    EXPECT_FALSE(Loaded());
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[1].prompt, exitQuestion);
    // This close adds Exclamation, unlike the window menu's plain YesNo.
    EXPECT_EQ(ui.shown[1].style, Mb::YesNo | Mb::Exclamation);
}

TEST_F(ShutdownTest, ARunningJobAnywhereRefusesTheClose) {
    auto* finder = new OtherWindow(WindowNames::DuplicateFinder, "Duplicate Finder");
    // The job flag is on another window, so the refusal is not limited to the main window's own
    // jobs.
    finder->mblnProcessRunning = true;
    // The unary plus turns each lambda into a function pointer, so the list holds a single type.
    for (auto close : {+[](FormMP3ScanningCentre& w) { w.CloseFromWindowMenu(); },
                       +[](FormMP3ScanningCentre& w) { w.mnuFileExit_Click(); }}) {
        ui.shown.clear();
        close(*window);
        Settle();
        EXPECT_TRUE(Loaded());
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();  // no exit question
        EXPECT_EQ(ui.shown[0].title, "Process Running");
        // The message names the busy window by its caption.
        EXPECT_EQ(ui.shown[0].prompt,
                  "There is currently a process running in Duplicate Finder. Please stop the "
                  "process before closing the window.");
    }
    // After Stop the same close asks the exit question.
    finder->mblnProcessRunning = false;
    ui.shown.clear();
    ui.answers.push_back(Mb::Yes);
    window->CloseFromWindowMenu();
    Settle();
    EXPECT_FALSE(Loaded());
    // The only message is the exit question.
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(ShutdownTest, OtherWindowsAreUnloadedAndTheirStatesKept) {
    Options().Preferences.blnRetainWindows = true;
    auto* coordinator = new OtherWindow(WindowNames::Coordinator, "File Name and Tag Coordinator");
    // The coordinator is shown while the override tool stays loaded but hidden, which gives the
    // two states below.
    coordinator->show();
    const auto coordinatorUnloads = coordinator->unloads;
    // The coordinator keeps the override tool loaded but hidden.
    auto* overrides = new OtherWindow(WindowNames::MassTagging, "Mass Tagging Override Tool");
    const auto overrideUnloads = overrides->unloads;
    window->mnuFileExit_Click();
    Settle();
    EXPECT_EQ(*coordinatorUnloads, 1);
    EXPECT_EQ(*overrideUnloads, 1);
    // A shown window is saved as "True"; a hidden or unloaded one is saved as "False".
    EXPECT_EQ(State(WindowNames::Coordinator), "True");
    EXPECT_EQ(State(WindowNames::MassTagging), "False");
    EXPECT_EQ(State(WindowNames::PlaylistManager), "False");
    EXPECT_EQ(State(WindowNames::CDRipper), "False");
    // Every window, shown or hidden, is gone after the exit.
    EXPECT_TRUE(WindowRegistry::Loaded().empty());

    // A visible override tool counts as open; without RetainWindows nothing is written.
    OpenWindow();
    (new OtherWindow(WindowNames::MassTagging, "Mass Tagging Override Tool"))->show();
    window->mnuFileExit_Click();
    Settle();
    EXPECT_EQ(State(WindowNames::MassTagging), "True");
    // With RetainWindows off, the earlier "True" stays, so nothing was written.
    Options().Preferences.blnRetainWindows = false;
    OpenWindow();
    window->mnuFileExit_Click();
    Settle();
    EXPECT_EQ(State(WindowNames::MassTagging), "True");
}

TEST_F(ShutdownTest, AWindowThatAnotherTookAlongIsNotUnloadedTwice) {
    auto* coordinator = new OtherWindow(WindowNames::Coordinator, "File Name and Tag Coordinator");
    auto* overrides = new OtherWindow(WindowNames::MassTagging, "Mass Tagging Override Tool");
    // The coordinator's close unloads the override tool, so the main window's own unloading must
    // skip it and keep the count at 1.
    coordinator->companion = overrides;
    const auto overrideUnloads = overrides->unloads;
    window->mnuFileExit_Click();
    Settle();
    EXPECT_EQ(*overrideUnloads, 1);
    EXPECT_TRUE(WindowRegistry::Loaded().empty());
}

}  // namespace

namespace {

TEST_F(ShutdownTest, AClickOnTheCloseButtonPictureAsksFirst) {
    Options().Preferences.blnUseSkins = true;
    // The window is opened again so that it is built with skins on.
    OpenWindow();
    ASSERT_NE(window->ImageSystemMenu[2], nullptr);
    ui.answers.push_back(Mb::No);
    // The Click signal is emitted directly, just as a mouse click on the picture would emit it.
    emit window->ImageSystemMenu[2]->Click();
    Settle();
    EXPECT_TRUE(Loaded());
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Exit Program");
}

}  // namespace
