/*
 * Implements the start procedure's host by passing each step to a free function, to the window
 * registry, or to one of three callbacks held in function-local statics. The three setters store
 * those callbacks, and each matching step calls its callback only when one is set, so a step whose
 * callback was never installed does nothing. A setter takes effect only if it runs before the
 * start procedure reaches its step. Window steps find windows by name in WindowRegistry and raise
 * an error when the registry cannot show, find or load one. List files and playlists first load
 * their window, then reach its list or its LoadPlaylist slot by name at run time.
 */
#include "shell/start/ui/StartHost.h"

#include "foundation/Errors.h"
#include "foundation/Genres.h"
#include "foundation/ListFiles.h"
#include "foundation/ReadOptions.h"
#include "foundation/Twips.h"
#include "foundation/WindowProtocol.h"
#include "shell/ui/Splash.h"

#include <QAbstractItemView>
#include <QWidget>
#include <utility>

namespace {
// A function-local static is built on first call, so the callback exists whenever a setter or a
// step first touches it, whatever order other files initialise in.
std::function<void()>& TagLibraryStarter() {
    static std::function<void()> starter;
    return starter;
}
std::function<void()>& MainOptionsReader() {
    static std::function<void()> reader;
    return reader;
}
std::function<void()>& OptionArraysSizer() {
    static std::function<void()> sizer;
    return sizer;
}
}  // namespace

void SetMainOptionsReader(std::function<void()> reader) { MainOptionsReader() = std::move(reader); }

void SetOptionArraysSizer(std::function<void()> sizer) { OptionArraysSizer() = std::move(sizer); }

void SetTagLibraryStarter(std::function<void()> starter) { TagLibraryStarter() = std::move(starter); }

void StartHost::InitialiseQuillmarkClass() {
    if (TagLibraryStarter()) TagLibraryStarter()();
}

void StartHost::InitialiseArrays() {
    ::InitialiseArrays();
    // The global InitialiseArrays runs first; the sizer, when set, runs after it.
    if (OptionArraysSizer()) OptionArraysSizer()();
}

void StartHost::GetMainOptions() {
    if (MainOptionsReader()) MainOptionsReader()();
}

void StartHost::InitialiseTwipsPerPixel() { ::InitialiseTwipsPerPixel(); }

void StartHost::ShowSplashScreen() { ::ShowSplashScreen(); }

void StartHost::ShowWindow(const QString& name) {
    if (!WindowRegistry::Show(name))
        RaiseError(ErrNo::ObjectNotSet, QStringLiteral("Sonivard"),
                   QStringLiteral("The window %1 cannot be created").arg(name));
}

void StartHost::BringToFront(const QString& name) {
    // The window's own way to the front: the launcher bar's gives way to the
    // windows it would cover.
    IToolWindow* window = WindowRegistry::Find(name);
    if (!window) RaiseError(ErrNo::ObjectNotSet);
    window->ShowWindow();
}

void StartHost::LoadListFile(const QString& windowName, const QString& listName, const QString& path,
                             const QString& message) {
    // Naming a window's list loads the window.
    if (!WindowRegistry::Load(windowName)) RaiseError(ErrNo::ObjectNotSet);
    // OpenListFile looks the window up again by name, so the load above must have registered it
    // under windowName.
    OpenListFile(windowName, listName, path, message);
}

void StartHost::LoadPlaylist(const QString& path) {
    if (!WindowRegistry::Load(WindowNames::PlaylistManager)) RaiseError(ErrNo::ObjectNotSet);
    OpenPlaylist(path);
}

// ---- the modules these reach -------------------------------------------------

void OpenListFile(const QString& windowName, const QString& listName, const QString& path, const QString& message) {
    // The registry hands back an IToolWindow, and the cast to QWidget is what lets findChild
    // search the window's children by object name; a window that is not a QWidget counts as not
    // set.
    auto* window = dynamic_cast<QWidget*>(WindowRegistry::Find(windowName));
    if (!window) RaiseError(ErrNo::ObjectNotSet);
    auto* list = window->findChild<QAbstractItemView*>(listName);
    if (!list || !list->model()) RaiseError(ErrNo::MemberNotFound);
    // A model that implements IListFileModel is filled directly; any other model is wrapped in an
    // ItemModelListFile built on the stack, which lasts only for this call.
    if (auto* rows = dynamic_cast<IListFileModel*>(list->model())) {
        LoadTextFileToListView(*rows, path, message);
        return;
    }
    ItemModelListFile rows(*list->model(), listName);
    LoadTextFileToListView(rows, path, message);
}

// The Playlist Manager's LoadPlaylist, reached by name: the shell knows no
// subsystem's window class.
void OpenPlaylist(const QString& path) {
    auto* window = dynamic_cast<QObject*>(WindowRegistry::Find(WindowNames::PlaylistManager));
    if (!window) RaiseError(ErrNo::ObjectNotSet);
    // With DirectConnection, invokeMethod calls the method synchronously on this thread. It
    // returns false when the object has no invokable LoadPlaylist taking a QString, and that case
    // is reported as MemberNotFound.
    if (!QMetaObject::invokeMethod(window, "LoadPlaylist", Qt::DirectConnection, Q_ARG(QString, path)))
        RaiseError(ErrNo::MemberNotFound);
}
