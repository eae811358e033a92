/*
 * Reads every option group into an OptionRecords object and, for the program-wide records, hands
 * control to the installed take-up handler. GetMainOptions runs ReadMainOptions and calls TakeUp
 * on both the normal and the throwing path, before any rethrow. The handler is a single
 * function-local static that SetOptionsTakenUpHandler replaces and every reading shares.
 */
#include "options/MainOptions.h"

#include "cataloguer/CataloguerOptionSettings.h"
#include "coordinator/CoordinatorDialogSettings.h"
#include "coordinator/CoordinatorOptionSettings.h"
#include "encoder/EncoderOptionSettings.h"
#include "foundation/Errors.h"
#include "foundation/FirstRun.h"
#include "foundation/ReadOptions.h"
#include "foundation/SettingsStore.h"
#include "scanning/engine/ScanningCentreSettings.h"

#include <functional>
#include <optional>

namespace {

// A function-local static, so the handler exists before the first call that sets or reads it,
// whatever the order of static initialisation.
std::function<void()>& TakenUpHandler() {
    static std::function<void()> handler;
    return handler;
}

void ReadMainOptions(OptionRecords& records) {
    WithTrail(QStringLiteral("GetMainOptions"), [&] {
        InitialiseFirstTimeOptions();
        const std::function<void()> groups[] = {
            [&] { GetPreferences(records.Preferences); },
            [&] { GetScanningCentreOptions(records.ScanningCentre); },
            [&] { GetFileNameTagCoordinatorOptions(records.Coordinator); },
            [&] { GetFileNameTagCoordinatorAdvOptions(records.CoordinatorAdv); },
            [&] { GetMusicCataloguerHTMLOptions(records.CataloguerHTML); },
            [&] { GetHTMLCataloguerHeaderOptions(records.CataloguerHTML); },
            [&] { GetHTMLPageProperties(records.CataloguerHTML); },
            [&] { GetMusicCataloguerTextOptions(records.CataloguerText); },
            [&] { GetTextCataloguerHeaderOptions(records.CataloguerText); },
            [&] { GetEncoderDecoderOptions(records.EncoderDecoder); },
        };
        // Refused values are repaired group by group, and the first of them
        // is reported once all are read: one box, and a clean next start.
        std::optional<SvError> refused;
        // A group whose refused values were repaired yields an error but does not stop the loop.
        // Only the first such error is kept; later ones are dropped.
        for (const std::function<void()>& group : groups) {
            try {
                std::optional<SvError> error = ReadRepairing(group);
                if (error && !refused) refused = std::move(error);
            } catch (...) {
                if (refused) throw *refused;
                throw;
            }
        }
        if (refused) throw *refused;
    });
}

// The open windows take up what was read into the program-wide records.
void TakeUp(const OptionRecords& records) {
    // The handler runs only when the target is the Options() object itself, compared by address,
    // and a handler is installed. A reading into a scratch copy leaves the windows alone.
    if (&records == &Options() && TakenUpHandler()) ResumeNext(TakenUpHandler());
}

}  // namespace

void SetOptionsTakenUpHandler(std::function<void()> handler) { TakenUpHandler() = std::move(handler); }

void GetMainOptions(OptionRecords& records) {
    try {
        ReadMainOptions(records);
    } catch (...) {
        // TakeUp also runs on failure, so windows pick up whatever groups were read before the
        // error.
        TakeUp(records);
        throw;
    }
    TakeUp(records);
}
