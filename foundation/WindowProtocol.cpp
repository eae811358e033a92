/*
 * Keeps the process-wide list of loaded tool windows and the table of factories by name, both as
 * function-local statics made on first use. Load first looks for a loaded window of that name and
 * only then calls the factory, registering what it returns. Show and LoadHidden both go through
 * Load; LoadHidden marks the name for LoadingHidden only while its Load runs. A window's base
 * destructor takes it off the list, so Find and Loaded do not return a destroyed window.
 */
#include "foundation/WindowProtocol.h"

#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>

IToolWindow::~IToolWindow() { WindowRegistry::Unregister(this); }
ILongJobHost::~ILongJobHost() = default;
IScanResultsHost::~IScanResultsHost() = default;
IDialogTextHost::~IDialogTextHost() = default;
ICommonControlsHost::~ICommonControlsHost() = default;
ISkinHost::~ISkinHost() = default;
IMenuHost::~IMenuHost() = default;
IFileOpenHost::~IFileOpenHost() = default;
IFileSaveHost::~IFileSaveHost() = default;

namespace {
std::vector<IToolWindow*>& LoadedList() {
    static std::vector<IToolWindow*> windows;
    return windows;
}
QHash<QString, WindowRegistry::Factory>& Factories() {
    static QHash<QString, WindowRegistry::Factory> factories;
    return factories;
}
// The windows LoadHidden is creating.
QStringList& HiddenLoads() {
    static QStringList names;
    return names;
}
}  // namespace

namespace WindowRegistry {

void Register(IToolWindow* window) {
    if (!window) return;
    auto& list = LoadedList();
    // A pointer already on the list is not added again, so a window keeps the place it had when it
    // first loaded.
    if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void Unregister(IToolWindow* window) {
    auto& list = LoadedList();
    // Erase-remove drops every copy of the pointer; a pointer not on the list leaves the list as
    // it was.
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

std::vector<IToolWindow*> Loaded() { return LoadedList(); }

IToolWindow* Find(const QString& name) {
    for (IToolWindow* window : LoadedList())
        if (window->Name() == name) return window;
    return nullptr;
}

void SetFactory(const QString& name, Factory factory) {
    // An empty factory removes the entry for that name; a non-empty one replaces any factory
    // already set for it.
    if (factory) Factories().insert(name, std::move(factory));
    else Factories().remove(name);
}

IToolWindow* Load(const QString& name) {
    if (IToolWindow* window = Find(name)) return window;
    auto it = Factories().constFind(name);
    if (it == Factories().constEnd()) return nullptr;
    IToolWindow* window = (*it)();
    // Register ignores null and duplicates, so a factory that registers itself, or one that
    // returns null, does no harm here.
    Register(window);
    return window;
}

IToolWindow* Show(const QString& name) {
    IToolWindow* window = Load(name);
    if (window) window->ShowWindow();
    return window;
}

IToolWindow* LoadHidden(const QString& name) {
    if (IToolWindow* window = Find(name)) return window;
    // The name is listed before Load runs, so the window's own load code can ask LoadingHidden and
    // skip showing itself.
    HiddenLoads().append(name);
    // The guard removes the name however Load ends, even through an exception, so LoadingHidden is
    // true only during this call.
    const auto loaded = qScopeGuard([&] { HiddenLoads().removeOne(name); });
    return Load(name);
}

bool LoadingHidden(const QString& name) { return HiddenLoads().contains(name); }

}  // namespace WindowRegistry
