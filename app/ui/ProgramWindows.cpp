#include "app/ui/ProgramWindows.h"

#include "cataloguer/ui/MusicCataloguer.h"
#include "coordinator/ui/FileNameTagCoordinator.h"
#include "coordinator/ui/MassTaggingOverrideTool.h"
#include "duplicates/ui/DuplicateFinder.h"
#include "encoder/ui/EncoderDecoder.h"
#include "encoder/ui/EncoderOptionsDialog.h"
#include "foundation/ToolWindows.h"
#include "foundation/WindowProtocol.h"
#include "options/MainOptions.h"
#include "options/ProgramOptions.h"
#include "options/ui/OptionsDialog.h"
#include "playlists/PlaylistFiles.h"
#include "playlists/ui/PlaylistManager.h"
#include "ripper/ui/CDRipper.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/ui/ScanningCentre.h"
#include "scanning/ui/WindowServices.h"
#include "shell/menus/ui/OptionDialogs.h"
#include "shell/start/ui/StartHost.h"
#include "shell/ui/Launcher.h"

void RegisterProgramWindows() {
    RegisterScanningCentreWindow();
    RegisterFileNameTagCoordinatorWindow();
    RegisterMassTaggingOverrideToolWindow();
    RegisterDuplicateFinderWindow();
    RegisterMusicCataloguerWindow();
    RegisterPlaylistManagerWindow();
    RegisterCDRipperWindow();
    RegisterEncoderDecoderWindow();
    ConnectTools();
    RegisterLauncherWindow();
}

void RegisterLauncherWindow() {
    WindowRegistry::SetFactory(WindowNames::Integrator, [] { return new FormIntegrator(); });
}

void ConnectTools() {
    // The main window releases the tag object on unload, so the start
    // procedure creates it.
    SetTagLibraryStarter(InitialiseQuillmarkClass);
    // The start sizes the option records' rule arrays after the genre table,
    // then reads every option group, some of them beside their tools.
    SetOptionArraysSizer(ResetOptionRuleArrays);
    SetMainOptionsReader([] { GetMainOptions(); });
    // Once the options are read again (the Options dialog's OK), the open
    // Music Cataloguer shows the stored extension of HTML pages.
    SetOptionsTakenUpHandler([] {
        if (auto* cataloguer = WindowRegistry::FindAs<FormMusicCataloguer>(WindowNames::MusicCataloguer))
            cataloguer->TakeUpOptions();
    });
    // Scan From Playlist reads playlists the way the Playlist Manager does.
    SetPlaylistFileReader(ReadPlaylistFilePaths);
    // The Tools menu and the launcher bar: the Encoder Decoder Options dialog
    // for its page, the Options dialog on the others.
    SetOptionDialogHandler([](int page) {
        if (page == kEncoderDecoderOptionsPage) ShowEncoderDecoderOptionsDialog();
        else ShowOptionsDialog(page);
    });
}
