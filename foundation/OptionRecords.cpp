/*
 * Preferences() returns g_preferences.get(); SetPreferencesRecord hands the given record to its
 * set().
 */
#include "foundation/OptionRecords.h"

#include "foundation/HandedDownRecord.h"

namespace {
HandedDownRecord<GeneralPreferences> g_preferences;
}  // namespace

GeneralPreferences& Preferences() { return g_preferences.get(); }
void SetPreferencesRecord(GeneralPreferences& record) { g_preferences.set(record); }
