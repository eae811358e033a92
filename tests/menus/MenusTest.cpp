// The shared label menus: captions and item numbers of the Tools, Help, Edit
// and File menus (US and UK), which items are enabled, and what each Tools and
// Help item does.

#include "coordinator/ui/FileNameTagCoordinator.h"
#include "coordinator/ui/MassTaggingOverrideTool.h"
#include "duplicates/ui/DuplicateFinder.h"
#include "FakeToolWindow.h"

#include "foundation/AppPaths.h"
#include "foundation/DesktopServices.h"
#include "foundation/Dialogs.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "shell/menus/ExternalPrograms.h"
#include "shell/menus/ui/Menus.h"
#include "shell/menus/ui/OptionDialogs.h"
#include "shell/ui/Launcher.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTimer>
#include "support/RecordingDesktop.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Invisible actions are skipped and separators become "-". A hidden item such as the coordinator's
// Paste is therefore missing from the list, so a position in the list need not equal the item
// number.
QStringList Captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The coordinator as the registry loads it, closed at the end of the test.
struct LoadedCoordinator {
    // Both windows are registered, and the coordinator is loaded through the registry. If the
    // loaded window is not a FormFileNameTagCoordinator, the dynamic_cast leaves window null,
    // which the test asserts against.
    LoadedCoordinator() {
        RegisterFileNameTagCoordinatorWindow();
        RegisterMassTaggingOverrideToolWindow();
        window = dynamic_cast<FormFileNameTagCoordinator*>(WindowRegistry::Load(WindowNames::Coordinator));
    }
    ~LoadedCoordinator() {
        // Exit is called only while the registry still finds the window. The factories are then
        // cleared so that later tests cannot build these windows through the registry.
        if (WindowRegistry::Find(WindowNames::Coordinator)) window->mnuFileExit_Click();
        WindowRegistry::SetFactory(WindowNames::Coordinator, nullptr);
        WindowRegistry::SetFactory(WindowNames::MassTagging, nullptr);
    }
    FormFileNameTagCoordinator* window = nullptr;
};

}  // namespace

TEST(SharedMenus, CaptionsAndItemNumbersInBothLanguages) {
    TempHome home;
    ScriptedUi ui;
    struct Case {
        StringTableLanguage language;
        QString scanningCentre, cataloguer;
    };
    // The captions come from the string table of each language, so the first Tools item and the
    // cataloguer's spelling differ between US and UK.
    for (const Case& c : {Case{StringTableLanguage::US, "&VE3 Zuvarozu Riride", "M&usic Cataloger"},
                          Case{StringTableLanguage::UK, "&ZA3 Redozozo Reveva", "M&usic Cataloguer"}}) {
        SetStringTableLanguage(c.language);
        // The coordinator is loaded inside the loop, so each language builds a fresh window, and
        // that window is closed when the iteration ends.
        LoadedCoordinator s;
        ASSERT_NE(s.window, nullptr);
        FormFileNameTagCoordinator& w = *s.window;
        EXPECT_EQ(Captions(w.mnuToolsRoot),
                  (QStringList{c.scanningCentre, "-", "&File Name and Tag Coordinator", c.cataloguer,
                               "&Duplicate Finder", "&Playlist Manager", "&Encoder Decoder", "-", "&Music Player", "-",
                               "&Options...", "P&references..."}));
        EXPECT_EQ(Captions(w.mnuHelpRoot),
                  (QStringList{"&Contents && Index", "-", "Go to &www.brellick.example", "-", "&About Sonivard..."}));
        // The coordinator builds Paste hidden: rows are never pasted into its table.
        EXPECT_EQ(Captions(w.mnuEditRoot),
                  (QStringList{"Cu&t", "&Copy", "&Delete", "-", "Select &All", "&Invert Selection"}));
        // Paste is hidden but still exists at item 2, which keeps Delete at 3 and Select All at 5.
        EXPECT_EQ(w.mnuEdit[2]->text(), QStringLiteral("&Paste"));
        QStringList labels;
        for (const SkinLabel* l : w.LabelMenu) labels << l->text();
        EXPECT_EQ(labels, (QStringList{"&File", "&Edit", "&Tools", "&Actions", "&Help"}));
        // Each File caption carries its shortcut after a tab, matching the keys the emulation
        // handles.
        EXPECT_EQ(Captions(w.mnuFile),
                  (QStringList{"&Open...\tCtrl+O", "-", "&Save...\tCtrl+S", "-", "E&xit\tCtrl+Q"}));
        // The array index is the item number the menu procedures act on.
        EXPECT_EQ(w.mnuTools[8]->text(), QStringLiteral("&Music Player"));
        EXPECT_EQ(w.mnuHelp[5]->text(), QStringLiteral("&About Sonivard..."));
        EXPECT_EQ(w.mnuEdit[5]->text(), QStringLiteral("Select &All"));
    }
    // The language is set back to US so later tests see the default captions.
    SetStringTableLanguage(StringTableLanguage::US);
}

TEST(SharedMenus, HelpMenuHasItsSeparatorsAtTwoAndFour) {
    TempHome home;
    ScriptedUi ui;
    // The finder is built directly, without the registry, which is enough to inspect its menus.
    FormDuplicateFinder window;
    EXPECT_TRUE(window.mnuHelp[2]->isSeparator());
    EXPECT_TRUE(window.mnuHelp[4]->isSeparator());
    // Item 1 has neither a caption nor a command: it is not shown.
    EXPECT_FALSE(window.mnuHelp[1]->isVisible());
    // Without Open and Save the File menu offers Exit alone.
    EXPECT_EQ(Captions(window.mnuFile), QStringList{"E&xit\tCtrl+Q"});
}

TEST(SharedMenus, OptionsAndPreferencesAreDisabledWhileAnyWindowRunsAJob) {
    TempHome home;
    ScriptedUi ui;
    FakeToolWindow caller(QStringLiteral("FormCaller"));
    FakeToolWindow worker(QStringLiteral("FormWorker"));
    // ToolsMenuRootSelect sets the enabled states again on every call, so each change to a
    // window's mblnProcessRunning shows only after the next call.
    ToolsMenuRootSelect(&caller);
    EXPECT_TRUE(caller.mnuTools[10]->isEnabled());
    EXPECT_TRUE(caller.mnuTools[11]->isEnabled());
    worker.mblnProcessRunning = true;
    ToolsMenuRootSelect(&caller);
    EXPECT_FALSE(caller.mnuTools[10]->isEnabled());
    EXPECT_FALSE(caller.mnuTools[11]->isEnabled());
    // Only Options (10) and Preferences (11) follow the job. Tool item 2 stays enabled.
    EXPECT_TRUE(caller.mnuTools[2]->isEnabled());  // the tools stay
    worker.mblnProcessRunning = false;
    ToolsMenuRootSelect(&caller);
    EXPECT_TRUE(caller.mnuTools[10]->isEnabled());
}

// The label click every tool window routes through: which menu pops up,
// what is set before it, and that a failing step does not keep it shut.
TEST(SharedMenus, LabelClicksSetTheirMenuBeforeItPopsUp) {
    TempHome home;
    ScriptedUi ui;
    FakeToolWindow window(QStringLiteral("FormRouted"));
    FakeToolWindow worker(QStringLiteral("FormWorker"));
    auto* actions = new QMenu(&window);
    window.SetLabelMenuPopup(3, actions);
    QStringList steps;
    // This hook records whether Options is enabled when the Tools hook runs. "tools off" with the
    // worker busy shows that the hook runs after the shared rules have disabled Options.
    const auto tools = [&] { steps << (window.mnuTools[ToolsItem::Options]->isEnabled() ? "tools on" : "tools off"); };
    const auto actionsSet = [&] { steps << QStringLiteral("actions"); };
    // Reports whether the menu popped up and then hides it, so every case starts with all menus
    // closed.
    auto shown = [&](QMenu* menu) {
        const bool visible = menu && menu->isVisible();
        if (menu) menu->hide();
        return visible;
    };
    struct Case {
        int index;
        bool withHooks;
        QMenu* expected;
        QStringList steps;
    };
    worker.mblnProcessRunning = true;
    // Indexes -1 and 5 are outside the five labels, so no menu pops up and no hook runs. Edit pops
    // up without calling a hook. With no Actions hook, label 3 pops up nothing, even though a
    // popup is set for it.
    for (const Case& c :
         {Case{-1, true, nullptr, {}}, Case{5, true, nullptr, {}}, Case{1, true, window.mnuEditRoot, {}},
          Case{2, true, window.mnuToolsRoot, {"tools off"}},                 // after the shared rules
          Case{3, true, actions, {"actions"}}, Case{3, false, nullptr, {}},  // no Actions menu
          Case{4, true, window.mnuHelpRoot, {}}}) {
        steps.clear();
        if (c.withHooks) LabelMenuClick(&window, c.index, nullptr, actionsSet, tools);
        else LabelMenuClick(&window, c.index, nullptr, {});
        EXPECT_EQ(steps, c.steps) << c.index;
        for (QMenu* menu : {window.mnuEditRoot, window.mnuToolsRoot, window.mnuHelpRoot, actions})
            EXPECT_EQ(shown(menu), menu == c.expected) << c.index << " " << menu->objectName().toStdString();
    }
    // A step that fails shows its error; the menu still pops up.
    LabelMenuClick(&window, 3, nullptr, [] { RaiseError(ErrNo::ObjectNotSet); });
    EXPECT_TRUE(shown(actions));
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST(SharedMenus, ToolItemsShowTheirWindows) {
    TempHome home;
    ScriptedUi ui;
    QStringList created;
    // Each factory records the order in which windows are created and keeps every window alive in
    // windows until the test ends.
    const QStringList names = {WindowNames::ScanningCentre,  WindowNames::Coordinator,     WindowNames::MusicCataloguer,
                               WindowNames::DuplicateFinder, WindowNames::PlaylistManager, WindowNames::EncoderDecoder};
    std::vector<std::unique_ptr<FakeToolWindow>> windows;
    for (const QString& name : names)
        WindowRegistry::SetFactory(name, [&, name]() -> IToolWindow* {
            created << name;
            windows.push_back(std::make_unique<FakeToolWindow>(name));
            return windows.back().get();
        });
    // Items 0 and 2 to 6 are the six tools. Items 1, 7 and 9 are separators, and 12 is past the
    // last item, so they create nothing. The created list matching names in order proves that item
    // 0 is the scanning centre and items 2 to 6 are the other tools.
    for (int item : {0, 2, 3, 4, 5, 6, 1, 7, 9, 12}) ToolsMenuItemSelect(item, -1);
    EXPECT_EQ(created, names);
    for (const auto& w : windows) EXPECT_TRUE(w->isVisible());
    // Shown again: the loaded window comes back, no second one is made.
    ToolsMenuItemSelect(4, -1);
    EXPECT_EQ(created.size(), names.size());
    // The factories hold references to locals of this test, so they are cleared before those
    // locals go away.
    for (const QString& name : names) WindowRegistry::SetFactory(name, nullptr);
}

TEST(SharedMenus, OptionItemsOpenThePageOfTheCallerWithTheLauncherLowered) {
    TempHome home;
    ScriptedUi ui;
    FormIntegrator bar;
    // The launcher starts with stay-on-top checked, so it is topmost outside the dialog.
    ASSERT_EQ(bar.mintCheckStayOnTop, 1);
    QStringList shown;
    // The handler records the requested page and whether the launcher is topmost while the dialog
    // runs. The trailing "0" shows that it was lowered.
    SetOptionDialogHandler([&](int page) {
        shown << QStringLiteral("%1 %2").arg(page).arg(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    });
    ToolsMenuItemSelect(10, 1);   // the scanning centre's page
    ToolsMenuItemSelect(10, -1);  // no page chosen
    ToolsMenuItemSelect(10, 6);   // the encoder and decoder options
    ToolsMenuItemSelect(11, 3);   // preferences, whoever asks
    // Options passes the caller's page through unchanged, -1 included. Preferences always opens
    // page 5, so item 11 asked for by caller 3 still gives 5.
    EXPECT_EQ(shown, (QStringList{"1 0", "-1 0", "6 0", "5 0"}));
    // Back in the topmost band afterwards, as the box says.
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // After the box is unchecked, the launcher must stay below the topmost band once the dialog
    // closes.
    bar.CheckStayOnTop_Click();
    ToolsMenuItemSelect(10, 6);
    EXPECT_FALSE(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The handler captures test locals, so it is removed before they go away.
    SetOptionDialogHandler({});
}

TEST(SharedMenus, HelpItems) {
    TempHome home;
    ScriptedUi ui;
    RecordingDesktop opener;
    // Item 3 opens the website through the desktop services, which opener records.
    HelpMenuItemSelect(3);
    EXPECT_EQ(opener.opened, QStringList{"https://www.brellick.example/"});

    QString modal;
    // The zero timer fires once the About box's modal loop is running. It records the box's object
    // name and title and closes the box so HelpMenuItemSelect(5) can return. If no modal box
    // appears, modal stays empty.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modal = w->objectName() + QLatin1Char('|') + w->windowTitle();
            w->close();
        }
    });
    HelpMenuItemSelect(5);
    EXPECT_EQ(modal, QStringLiteral("FormAbout|About Sonivard"));

    // Contents: the help start page, or the box when it is missing.
    RecordingDesktop desktop;
    QTemporaryDir app;
    // The empty application folder has no WebHelp start page, so Contents reports "Online Help
    // Unavailable" instead of opening anything.
    SetAppPathForTesting(app.path());
    HelpMenuItemSelect(0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Online Help Unavailable"));
    QDir(app.path()).mkpath(QStringLiteral("WebHelp"));
    QFile start(app.filePath(QStringLiteral("WebHelp/Sonivard.htm")));
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.close();
    // Once WebHelp/Sonivard.htm exists, Contents opens that file.
    HelpMenuItemSelect(0);
    EXPECT_EQ(desktop.opened, QStringList{start.fileName()});
    SetAppPathForTesting(QString());
    // Item 1 is hidden and item 2 is a separator. Neither does anything, so the count of message
    // boxes stays at one.
    HelpMenuItemSelect(1);
    HelpMenuItemSelect(2);
    EXPECT_EQ(ui.shown.size(), 1u);
}

// ---- the music player ---------------------------------------------------------

namespace {

class FakePrograms final : public IExternalPrograms {
public:
    // Installs itself as the program lookup and keeps the previous one to put back on destruction.
    // Nested instances must therefore be destroyed in reverse order.
    FakePrograms() { m_previous = SetExternalPrograms(this); }
    ~FakePrograms() override { SetExternalPrograms(m_previous); }
    // Every MIME type question is answered with registered, where an empty string means no
    // program. Each question asked is recorded.
    QString DefaultApplicationFor(const QString& mimeType) override {
        asked << mimeType;
        return registered;
    }
    // Records the program and its arguments as one space-separated line and reports success
    // without starting anything.
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments).join(QLatin1Char(' '));
        return true;
    }
    // A name that was never added to found yields an empty string.
    QString FindExecutable(const QString& name) override { return found.value(name); }

    QString registered;
    QStringList asked, started;
    QHash<QString, QString> found;

private:
    IExternalPrograms* m_previous = nullptr;
};

class ScriptedDialogs final : public IDialogUi {
public:
    ScriptedDialogs() { m_previous = SetDialogUi(this); }
    ~ScriptedDialogs() override { SetDialogUi(m_previous); }
    // Records the dialog title. An empty pick behaves as a cancelled dialog. Otherwise FileName is
    // set to the pick and the dialog counts as accepted.
    bool ShowDialog(CommonDialog::Kind, CommonDialog& dialog) override {
        titles << dialog.DialogTitle;
        if (pick.isEmpty()) return false;
        dialog.FileName = pick;
        return true;
    }
    QString pick;
    QStringList titles;

private:
    IDialogUi* m_previous = nullptr;
};

// Parent folders are created first. The path is returned so the call can be used as a value.
QString WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

QString PlayerPath() { return GetOptionSetting("Settings", "PlayerPath", "<none>", SettingType::String).toString(); }

}  // namespace

TEST(MusicPlayer, TheDesktopsProgramForMp3StartsAtOnce) {
    TempHome home;
    ScriptedUi ui;
    FakePrograms programs;
    // The Exec line quotes a program path that contains a blank, and %U is a field code to drop.
    // The Desktop Action section's Exec line must not be used.
    WriteFile(home.path() + "/data/applications/acme-player.desktop",
              "[Desktop Entry]\nName=Player\nExec=\"/opt/acme/my player\" --new %U\n"
              "[Desktop Action Queue]\nExec=/opt/acme/queue %F\n");
    programs.registered = "acme-player.desktop";
    // A stored player also exists, yet only the desktop's program is started.
    SaveOptionSetting("Settings", "PlayerPath", home.file("stored-player"), SettingType::String);
    WriteFile(home.file("stored-player"), "x");
    ToolsMenuItemSelect(8, -1);
    EXPECT_EQ(programs.asked, QStringList{"audio/mpeg"});
    EXPECT_EQ(programs.started, QStringList{"/opt/acme/my player --new"});
    EXPECT_TRUE(ui.shown.empty());
    // No file is left in the temporary folder.
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath("temp.mp3")));
}

TEST(MusicPlayer, WithoutOneTheStoredPlayerOrTheUsersChoice) {
    TempHome home;
    FakePrograms programs;
    const QString player = WriteFile(home.file("bin/player"), "x");

    // A stored player that exists starts without a question.
    {
        ScriptedUi ui;
        SaveOptionSetting("Settings", "PlayerPath", player, SettingType::String);
        ToolsMenuItemSelect(8, -1);
        EXPECT_EQ(programs.started, QStringList{player});
        EXPECT_TRUE(ui.shown.empty());
    }
    // None stored: the question; No starts nothing and stores nothing.
    DeleteOptionSetting("Settings", "PlayerPath");
    programs.started.clear();
    {
        ScriptedUi ui;
        ScriptedDialogs dialogs;
        // Answering No to the question must open no dialog, start nothing and leave the setting
        // unset.
        ui.answers = {Mb::No};
        ToolsMenuItemSelect(8, -1);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("No music player could be found that plays MP3's. Would you "
                                                     "like to browse for a music player?"));
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Music Player Not Found"));
        EXPECT_EQ(ui.shown[0].style, Mb::YesNo);
        EXPECT_TRUE(dialogs.titles.isEmpty());
        EXPECT_TRUE(programs.started.isEmpty());
        EXPECT_EQ(PlayerPath(), QStringLiteral("<none>"));
    }
    // Yes, then a cancelled dialog: the same.
    {
        ScriptedUi ui;
        ScriptedDialogs dialogs;
        // Yes opens the "Select Music Player" dialog. ScriptedDialogs has no pick, so the dialog
        // is cancelled.
        ui.answers = {Mb::Yes};
        ToolsMenuItemSelect(8, -1);
        EXPECT_EQ(dialogs.titles, QStringList{"Select Music Player"});
        EXPECT_TRUE(programs.started.isEmpty());
        EXPECT_EQ(PlayerPath(), QStringLiteral("<none>"));
    }
    // Yes, and a program picked: stored and started.
    {
        ScriptedUi ui;
        ScriptedDialogs dialogs;
        ui.answers = {Mb::Yes};
        // Picking a program stores it as PlayerPath and starts it straight away.
        dialogs.pick = player;
        ToolsMenuItemSelect(8, -1);
        EXPECT_EQ(programs.started, QStringList{player});
        EXPECT_EQ(PlayerPath(), player);
    }
}

TEST(MusicPlayer, ARegisteredProgramWithoutAReadableEntryCountsAsNone) {
    TempHome home;
    ScriptedUi ui;
    FakePrograms programs;
    // No entry file exists for this name under the temporary home, so the program counts as not
    // found and the question is asked.
    programs.registered = "missing.desktop";
    ui.answers = {Mb::No};
    ToolsMenuItemSelect(8, -1);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(programs.started.isEmpty());
}

TEST(DesktopEntries, TheDesktopsDefaultForMp3IsReadWithXdgMime) {
    TempHome home;
    // This test needs the real xdg-mime tool, and it fails at once with a hint when the tool is
    // absent.
    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-mime").isEmpty())
        << "xdg-mime is not installed (scripts/install-deps.sh installs it)";
    // Before mimeapps.list is written, the temporary home names no default for audio/mpeg.
    EXPECT_TRUE(ExternalPrograms().DefaultApplicationFor("audio/mpeg").isEmpty());
    // The defaults list and the entry are written into the temporary home's config and data
    // folders.
    WriteFile(home.path() + "/config/mimeapps.list", "[Default Applications]\naudio/mpeg=acme-player.desktop\n");
    WriteFile(home.path() + "/data/applications/acme-player.desktop",
              "[Desktop Entry]\nType=Application\nName=Acme\nExec=/bin/true %U\n");
    // (the desktop only names a program that is there)
    EXPECT_EQ(ExternalPrograms().DefaultApplicationFor("audio/mpeg"), QStringLiteral("acme-player.desktop"));
}

TEST(DesktopEntries, ExecLinesBecomeAProgramAndArgumentsWithoutFieldCodes) {
    TempHome home;
    struct Case {
        QByteArray exec;
        QString program;
        QStringList arguments;
    };
    // In these cases, %U, %F and %i are dropped, quoted arguments keep their blanks and escaped
    // quotes, and %% becomes one %.
    const std::vector<Case> cases = {
        {"player %U", "player", {}},
        {"/usr/bin/player --enqueue %F %i", "/usr/bin/player", {"--enqueue"}},
        {"\"/opt/My Player/run\" \"--title=a \\\"b\\\"\" 100%%", "/opt/My Player/run", {"--title=a \"b\"", "100%"}},
        // The key file's own escapes come first: "\\s" is a blank, which then separates.
        {"env\\sA=1 player", "env", {"A=1", "player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        // The same file is rewritten for each case, so every case reads only its own Exec line.
        const QString file = WriteFile(home.file("e.desktop"), "[Desktop Entry]\nExec=" + c.exec + "\n");
        QString program;
        QStringList arguments;
        ASSERT_TRUE(DesktopEntryCommand(file, program, arguments));
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(arguments, c.arguments);
    }
    // A vendor prefix may be a folder.
    const QString nested = WriteFile(home.path() + "/data/applications/vendor/tool.desktop", "[Desktop Entry]\n");
    // "vendor-tool.desktop" resolves to vendor/tool.desktop under the applications folder. A name
    // containing ".." yields an empty path.
    EXPECT_EQ(DesktopEntryFile("vendor-tool.desktop"), nested);
    EXPECT_TRUE(DesktopEntryFile("../x.desktop").isEmpty());
    QString program;
    QStringList arguments;
    // The nested entry has no Exec line, so no command can be read from it.
    EXPECT_FALSE(DesktopEntryCommand(nested, program, arguments));
}
