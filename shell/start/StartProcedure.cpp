/*
 * Starts the program in a fixed order through the IStartHost it is given, then opens the file the
 * command line names. Each step runs in ResumeNext, so a failing step shows its error and the
 * later ones still run. gblnStartupComplete is false while Main runs and true once it returns. The
 * WindowStates records that Main reads are written by SaveWindowStates, and both act only while
 * the retain-windows preference is set.
 */
#include "shell/start/StartProcedure.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "foundation/OptionRecords.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtils.h"

#include <QFileInfo>

#include <cstring>

bool gblnStartupComplete = false;

namespace {
const QString kWindowStates = QStringLiteral("WindowStates");
}  // namespace

QStringList CommandLineArguments(int argc, const char* const* argv) {
    QStringList arguments;
    // argv[0] is skipped; each argument is converted from the native encoding using its byte
    // length.
    for (int i = 1; i < argc; ++i) arguments << PathFromNative(argv[i], qsizetype(std::strlen(argv[i])));
    return arguments;
}

QString CommandLinePath(const QStringList& arguments) {
    // The arguments are joined with spaces so that a path split at its spaces comes back whole:
    // "/music/My" and "List.m3u" give "/music/My List.m3u".
    QString path = arguments.join(QLatin1Char(' '));
    TrimChars(path, QStringLiteral("\""));
    return path;
}

CommandLineAction CommandLineActionFor(const QString& path) {
    // Only the file name's last dot counts, so a dot in a folder name is ignored: "Mix.Final.PLS"
    // gives "pls", a playlist, and a name without a dot gives None.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (extension == QLatin1String("scn")) return CommandLineAction::ScanResults;
    if (extension == QLatin1String("sim")) return CommandLineAction::SimulateResults;
    if (extension == QLatin1String("m3u") || extension == QLatin1String("pls")) return CommandLineAction::Playlist;
    return CommandLineAction::None;
}

void Main(IStartHost& host, const QStringList& arguments) {
    gblnStartupComplete = false;
    // No file-system object is created: the file helpers are plain functions.
    ResumeNext([&] { host.InitialiseQuillmarkClass(); });
    ResumeNext([&] { host.InitialiseArrays(); });
    // After the arrays, so the rule lists read here are the ones in force.
    ResumeNext([&] { host.GetMainOptions(); });
    ResumeNext([&] { host.InitialiseTwipsPerPixel(); });
    ResumeNext([&] {
        if (Preferences().blnShowSplashScreen) host.ShowSplashScreen();
    });
    ResumeNext([&] { host.ShowWindow(WindowNames::Integrator); });
    ResumeNext([&] { host.ShowWindow(WindowNames::ScanningCentre); });
    // If reading the preference fails, retain stays false and no window is reopened.
    bool retain = false;
    ResumeNext([&] { retain = Preferences().blnRetainWindows; });
    if (retain) {
        for (const QString& name : ReopenableWindows()) {
            // A stored value that is not a Boolean shows the error box, and
            // the window opens all the same.
            bool open = true;
            ResumeNext([&] {
                // A window with no stored record counts as closed.
                open = GetOptionSetting(kWindowStates, name, QStringLiteral("False"), SettingType::Boolean).toBool();
            });
            if (open) ResumeNext([&] { host.ShowWindow(name); });
        }
    }
    ResumeNext([&] { host.BringToFront(WindowNames::Integrator); });
    // With no arguments the path is empty and its action is None.
    ResumeNext([&] {
        const QString path = CommandLinePath(arguments);
        switch (CommandLineActionFor(path)) {
        case CommandLineAction::ScanResults:
            host.LoadListFile(WindowNames::ScanningCentre, QStringLiteral("ListViewScanResults"), path,
                              kInvalidScanResultsFile);
            break;
        case CommandLineAction::SimulateResults:
            // The load has its own ResumeNext so the coordinator is shown even when the file is
            // rejected; the playlist case works the same way.
            ResumeNext([&] {
                host.LoadListFile(WindowNames::Coordinator, QStringLiteral("ListViewSimResults"), path,
                                  kInvalidSimulateResultsFile);
            });
            host.ShowWindow(WindowNames::Coordinator);
            break;
        case CommandLineAction::Playlist:
            ResumeNext([&] { host.LoadPlaylist(path); });
            host.ShowWindow(WindowNames::PlaylistManager);
            break;
        case CommandLineAction::None: break;
        }
    });
    gblnStartupComplete = true;
}

void SaveWindowStates(const std::function<bool(const QString&)>& isLoaded) {
    WithTrail(QStringLiteral("SaveWindowStates"), [&] {
        // Nothing is written when windows are not retained, so the records already stored keep
        // their values.
        if (!Preferences().blnRetainWindows) return;
        for (const QString& name : ReopenableWindows())
            SaveOptionSetting(kWindowStates, name, isLoaded(name), SettingType::Boolean);
    });
}
