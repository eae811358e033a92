#include "options/ProgramOptions.h"

OptionRecords& Options() {
    static OptionRecords options;
    return options;
}

// Each part's accessor names its own field of the one instance.
GeneralPreferences& Preferences() { return Options().Preferences; }
ScanningCentreOptions& ScanningOptions() { return Options().ScanningCentre; }
CoordinatorOptions& FileNameTagCoordinatorOptions() { return Options().Coordinator; }
CoordinatorAdvOptions& FileNameTagCoordinatorAdvOptions() { return Options().CoordinatorAdv; }
CataloguerHTMLOptions& MusicCataloguerHTMLOptions() { return Options().CataloguerHTML; }
CataloguerTextOptions& MusicCataloguerTextOptions() { return Options().CataloguerText; }
EncoderDecoderOptions& EncoderOptions() { return Options().EncoderDecoder; }

void ResetOptionRuleArrays() {
    Options().ScanningCentre.udtScanRules.assign(1, ScanRule{});
    Options().Coordinator.udtSimulateRules.assign(1, SimulateRule{});
}
