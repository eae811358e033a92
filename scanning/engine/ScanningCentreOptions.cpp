/*
 * Holds the program's scanning option record: SetScanningOptionsRecord hands it over, and
 * ScanningOptions returns it.
 */
#include "scanning/engine/ScanningCentreOptions.h"

#include "foundation/HandedDownRecord.h"

namespace {
HandedDownRecord<ScanningCentreOptions> g_options;
}  // namespace

ScanningCentreOptions& ScanningOptions() { return g_options.get(); }
void SetScanningOptionsRecord(ScanningCentreOptions& record) { g_options.set(record); }
