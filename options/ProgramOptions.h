#pragma once
// The program-wide option records: one record of each option group, filled
// from the settings store at start-up and after the option dialogs store new
// values (GetMainOptions, options/MainOptions.h).  The aggregate sits above
// the tools: each group's record type, keys, defaults and reader live beside
// the part that owns the group, which declares an accessor for its own
// record alone (Preferences() in foundation/OptionRecords.h,
// ScanningOptions() in scanning/engine/ScanningCentreOptions.h,
// FileNameTagCoordinatorOptions() and FileNameTagCoordinatorAdvOptions() in
// coordinator/CoordinatorOptions.h, MusicCataloguerHTMLOptions() and
// MusicCataloguerTextOptions() in cataloguer/CataloguerOptions.h,
// EncoderOptions() in encoder/EncoderOptions.h).  The composition root hands
// each part its field of Options() at the program's start
// (HandDownOptionRecords), before anything reads an option, so no part calls
// up into this layer for its record.  So a tool reaches its own record and
// never another's, and only the options layer, the composition root and the
// tests see them all.
//
// Who reads and who writes:
// - Engines (logic without windows: the scan, the sort into folders, name
//   derivation, page writers, LAME command building, tag access, file
//   deletion, Apply) never read the records: they take the record, or the
//   few values they need, as parameters, so a test builds a record and hands
//   it over.  A job reads what it passes once, at its start.
// - Windows, and shared code that every tool calls (help, separators, skins,
//   the start procedure), read their group through its accessor.
// - Only these assign them: the option readers; the Options dialog (it
//   copies its edited rule lists into the rule arrays before it stores
//   them); the start procedure's first sizing of the rule arrays
//   (ResetOptionRuleArrays); help, which clears blnWebHelp when the online
//   help cannot be opened.

#include "cataloguer/CataloguerOptions.h"
#include "coordinator/CoordinatorOptions.h"
#include "encoder/EncoderOptions.h"
#include "foundation/OptionRecords.h"
#include "scanning/engine/ScanningCentreOptions.h"

// One record of each group.
struct OptionRecords {
    GeneralPreferences Preferences;
    ScanningCentreOptions ScanningCentre;
    CoordinatorOptions Coordinator;
    CoordinatorAdvOptions CoordinatorAdv;
    CataloguerHTMLOptions CataloguerHTML;
    CataloguerTextOptions CataloguerText;
    EncoderDecoderOptions EncoderDecoder;
};

// The program-wide instance (see the rules above on who may assign it).
OptionRecords& Options();

// Gives each part's accessor its field of `records` (Preferences() answers
// with records.Preferences, ...): the composition root calls it first, with
// Options(), and so do the mains of the test and benchmark programs.
void HandDownOptionRecords(OptionRecords& records = Options());

// Gives the program's two rule arrays, the scan rules and the simulate rules,
// their one empty element each, discarding what they held: the start's first
// sizing of the arrays, before the option readers fill them (the composition
// root hands it to the start procedure's arrays step, shell/start/ui/StartHost.h).
void ResetOptionRuleArrays();
