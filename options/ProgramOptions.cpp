/*
 * Holds the single program-wide OptionRecords, built on first use by a function-local static. It
 * hands each part its own field, and it resets both rule arrays to one default element each.
 */
#include "options/ProgramOptions.h"

OptionRecords& Options() {
    static OptionRecords options;
    return options;
}

void HandDownOptionRecords(OptionRecords& records) {
    SetPreferencesRecord(records.Preferences);
    SetScanningOptionsRecord(records.ScanningCentre);
    SetCoordinatorOptionsRecords(records.Coordinator, records.CoordinatorAdv);
    SetCataloguerOptionsRecords(records.CataloguerHTML, records.CataloguerText);
    SetEncoderOptionsRecord(records.EncoderDecoder);
}

void ResetOptionRuleArrays() {
    // assign replaces whatever the arrays held, so a second call also discards the rules already
    // read.
    Options().ScanningCentre.udtScanRules.assign(1, ScanRule{});
    Options().Coordinator.udtSimulateRules.assign(1, SimulateRule{});
}
