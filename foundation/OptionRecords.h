#pragma once
// The program-wide option record: the general preferences (section
// "Preferences", foundation/PreferenceSettings.h), which help, the skins, the
// job host, the start procedure and every tool read.  Each tool's option
// record lives beside the tool that owns it (scanning/engine/ScanningCentreOptions.h,
// coordinator/CoordinatorOptions.h, cataloguer/CataloguerOptions.h,
// encoder/EncoderOptions.h) with its keys, defaults and reader; the
// program-wide aggregate that holds one record of each group, Options(),
// sits above the tools (options/ProgramOptions.h), says who may assign the
// records, and is handed down to each part by the composition root
// (foundation/HandedDownRecord.h).
//
// Before the first read every field is false or empty.

#include "foundation/PreferenceSettings.h"

// The program's general preferences: the aggregate's record, as handed down.
GeneralPreferences& Preferences();
void SetPreferencesRecord(GeneralPreferences& record);
