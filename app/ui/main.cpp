// sonivard [FILE]: the program's entry.  Hands the option records down,
// creates the application, installs the platform's message boxes and file
// dialogs, registers the windows, runs the start procedure and then the
// message loop, which ends when the main window unloads (and then says
// which settings the end could not save).

#include "foundation/Dialogs.h"
#include "foundation/MessageUi.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ui/QtMessageUi.h"
#include "options/FileAssociations.h"
#include "options/ProgramOptions.h"
#include "foundation/WindowProtocol.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/start/StartProcedure.h"
#include "shell/start/ui/ProgramEnd.h"
#include "shell/start/ui/StartHost.h"
#include "app/ui/ProgramWindows.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Every part reads its option record through its own accessor: each is
    // handed its record of the program-wide aggregate before anything reads.
    HandDownOptionRecords();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonivard"));
    QApplication::setApplicationVersion(QStringLiteral(SV_VERSION));
    // The program ends when the main window unloads, not when some window
    // happens to be the last one shown (the splash window is, for a moment).
    QApplication::setQuitOnLastWindowClosed(false);
    SetStringTableLanguage(SystemStringTableLanguage());

    // What runs killed earlier left hidden is finished on a worker thread,
    // never delaying a window.
    RecoveryJournal::FinishDeadRuns();

    QtMessageUi messageUi;
    SetMessageUi(&messageUi);
    QtDialogUi dialogUi;
    SetDialogUi(&dialogUi);
    InstallKeyRouter();
    // A logout or shutdown (SIGTERM), SIGINT and SIGHUP end the program with
    // no box: jobs stopped, settings saved (shell/start/ui/ProgramEnd.h).
    InstallEndSignals(&app);
    InstallFirstRunAssociations();
    RegisterProgramWindows();

    // The command line after the program's name; Qt has taken its own options out.
    StartHost host;
    Main(host, CommandLineArguments(argc, argv));
    // Without a main window (it could not be created) nothing would ever end
    // the message loop.
    int rc = 1;
    if (WindowRegistry::Find(WindowNames::ScanningCentre)) rc = RunMessageLoop();
    SetDialogUi(nullptr);
    SetMessageUi(nullptr);
    return rc;
}
