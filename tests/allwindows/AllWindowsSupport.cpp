/*
 * Prepares the fixture for the tests that go over every tool window. SetUp gives the options of a
 * new user, registers every window and the key router, and replaces the folder browser, the
 * output-name asker, the Apply confirmation and the CD drive lister with functions that count or
 * answer. It then scans two files of one title. TearDown closes menus and tool windows while those
 * functions and the menu filter are still in place, then puts the defaults back. Shows adds up
 * every counter they feed, so a test compares it before and after a key press.
 */
#include "allwindows/AllWindowsSupport.h"

#include "cataloguer/ui/MusicCataloguer.h"
#include "coordinator/ui/ApplyChangesDialog.h"
#include "foundation/FirstRun.h"
#include "options/ProgramOptions.h"
#include "foundation/ReadOptions.h"
#include "options/MainOptions.h"
#include "foundation/WindowProtocol.h"
#include "options/FileAssociations.h"
#include "ripper/CdDrive.h"
#include "scanning/ui/WindowServices.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/start/StartProcedure.h"
#include "app/ui/ProgramWindows.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace {

// Counts the pop-up menus shown anywhere in the program.
class MenuWatch final : public QObject {
public:
    // Installed on the application, the filter sees the Show event of every object, so menus of
    // any window are counted.
    MenuWatch(QObject* parent, int& shows) : QObject(parent), m_shows(shows) { qApp->installEventFilter(this); }
    ~MenuWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) ++m_shows;
        // Returning false passes the event on, so the menu still shows.
        return false;
    }

private:
    // Refers to the fixture's `menus` counter; TearDown deletes the watch before that counter goes
    // away.
    int& m_shows;
};

}  // namespace

void AllWindowsTest::SetUp() {
    MainWindowTest::SetUp();
    // The options of a new user (the file associations left alone).
    const AssociationRefresher previous = SetAssociationRefresher([](const QString&) {});
    InitialiseFirstTimeOptions();
    SetAssociationRefresher(previous);
    GetMainOptions();
    GeneralPreferences& preferences = Options().Preferences;
    preferences.blnUseSkins = false;
    preferences.blnDisplayMessageBox = true;
    preferences.blnRetainWindows = false;
    preferences.blnUseRecycleBin = false;

    RegisterProgramWindows();
    InstallKeyRouter();
    gblnStartupComplete = true;
    // Each browse is counted and answered with an empty path.
    SetFolderBrowser([this](QWidget*, const QString&) {
        ++browses;
        return QString();
    });
    // Answers without counting, so asking for a name adds nothing to Shows.
    SetOutputNameAsker([](QWidget*, const QString&, const QString&) { return QStringLiteral("Catalogue"); });
    SetApplyChangesAnswerForTesting([this](DialogApplyChanges&) { ++confirmations; });
    SetCdDriveListerForTesting([] { return QStringList{}; });
    // No parent, so Qt does not own it; TearDown deletes it.
    m_menuWatch = new MenuWatch(nullptr, menus);

    // Two files of one title: the Duplicate Finder finds them.
    music = work.path() + QStringLiteral("/Music");
    Mp3Recipe same;
    same.v1 = true;
    same.v1Title = QStringLiteral("Same");
    for (const char* name : {"a.mp3", "b.mp3"}) WriteFile(music, QString::fromLatin1(name), MakeMp3(same));
    OpenWindow();
    Scan(music);
}

void AllWindowsTest::TearDown() {
    CloseMenus();
    CloseToolWindows();
    delete m_menuWatch;
    SetFolderBrowser({});
    SetOutputNameAsker({});
    SetApplyChangesAnswerForTesting({});
    SetCdDriveListerForTesting({});
    gblnStartupComplete = false;
    MainWindowTest::TearDown();
}

QWidget* AllWindowsTest::Show(const QString& name) {
    IToolWindow* tool = WindowRegistry::Show(name);
    auto* widget = dynamic_cast<QWidget*>(tool);
    if (!widget) return nullptr;
    widget->activateWindow();
    QApplication::setActiveWindow(widget);
    const auto* host = dynamic_cast<IKeyHost*>(tool);
    // Gives the keys a target: the list where the window has one.
    if (QWidget* control = host ? host->EditControl() : nullptr) control->setFocus();
    return widget;
}

void AllWindowsTest::CloseToolWindows() {
    // One at a time: a window may take others with it (the coordinator its
    // override tool).
    for (;;) {
        IToolWindow* tool = nullptr;
        // The last loaded window other than the Scanning Centre; the list is read again after each
        // close, since unloading one window can unload others.
        for (IToolWindow* loaded : WindowRegistry::Loaded())
            if (loaded->Name() != WindowNames::ScanningCentre) tool = loaded;
        if (!tool) return;
        // The QPointer turns null if the widget was deleted during the unload, and deleting null
        // does nothing.
        QPointer<QWidget> widget = dynamic_cast<QWidget*>(tool);
        if (auto* host = dynamic_cast<ILongJobHost*>(tool)) host->mblnProcessRunning = false;
        tool->UnloadWindow();
        Settle();
        delete widget.data();
        Settle();
    }
}

void AllWindowsTest::CloseMenus() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) menu->hide();
    Settle();
}

int AllWindowsTest::Shows() const {
    // Message boxes and common dialogs are recorded by the base fixture, opened pages by the
    // desktop, and the rest by this fixture's counters.
    return static_cast<int>(ui.shown.size() + dialogs.shown.size()) + static_cast<int>(desktop.opened.size()) +
           browses + menus + confirmations;
}
