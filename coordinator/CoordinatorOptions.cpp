/*
 * Keeps the coordinator's two option records in handed-down holders: the accessors reach them
 * through get, and SetCoordinatorOptionsRecords replaces both through set.
 */
#include "coordinator/CoordinatorOptions.h"

#include "foundation/HandedDownRecord.h"

namespace {
HandedDownRecord<CoordinatorOptions> g_options;
HandedDownRecord<CoordinatorAdvOptions> g_adv;
}  // namespace

CoordinatorOptions& FileNameTagCoordinatorOptions() { return g_options.get(); }
CoordinatorAdvOptions& FileNameTagCoordinatorAdvOptions() { return g_adv.get(); }

void SetCoordinatorOptionsRecords(CoordinatorOptions& options, CoordinatorAdvOptions& adv) {
    g_options.set(options);
    g_adv.set(adv);
}
