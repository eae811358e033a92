#pragma once
// The file name and tag coordinator's option records: CoordinatorOptions
// (sections "ComboFileNameFormat", "SourceSeparator", "FileNameTagCoordinator"
// and "SimulateRules"; keys, defaults and reader in
// coordinator/CoordinatorOptionSettings.h) and CoordinatorAdvOptions (the
// advanced options; coordinator/CoordinatorDialogSettings.h).  Field names
// are the settings' own (type prefix + key); before the first read every
// field is zero, false or empty and the simulate rule array holds its one
// empty element.  Arrays whose elements are numbered from 1 keep element n at
// index n - 1.
//
// The program's records are reached through FileNameTagCoordinatorOptions()
// and FileNameTagCoordinatorAdvOptions(): the program-wide aggregate of the
// option records (options/ProgramOptions.h) holds them and the composition
// root hands them down (foundation/HandedDownRecord.h), so the coordinator
// never sees the other groups.  Its engines
// (name derivation, simulation, Apply) take records as parameters and never
// call the accessors.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct SimulateRule {
    QString Choice;  // "Only include" / "Don't include"
    QString Range;   // "up to", "from", "between", "outside of"
    int Point1 = 0;
    int Point2 = 0;
    QString Point;  // "character" / "separator"
};

struct CoordinatorOptions {
    QString strFileNameFormat;
    // Enable flags of the separators: 0 "-", 1 "~", 2 ";", 3 ",", 4 and 5 the
    // two user separators.
    std::array<bool, 6> blnSourceSeparators{};
    // The two user separators (keys TextSourceSeparator1 and 2): one
    // character each, a blank when none is stored.
    std::array<QString, 2> strSourceSeparators;
    // Order1 to Order3: "Album", "Artist" or "Title" as they stand in file names.
    std::array<QString, 3> strOrder;
    bool blnID3v1TagPref = false;
    bool blnID3v2TagPref = false;
    bool blnDoubleBarrel = false;
    // Shaped as the scan rules: the rules, then one empty element.
    std::vector<SimulateRule> udtSimulateRules = std::vector<SimulateRule>(1);
};

// ---- advanced: index 0 is the Artist, 1 the Title ----
constexpr int ArtistTarget = 0;
constexpr int TitleTarget = 1;

// The special words of one target; a list may hold more words than its count
// (a count set to 0 keeps the old words), so go by the counts.
struct SpecialWordLists {
    std::vector<QString> UpperCase;    // always written in upper case
    std::vector<QString> LowerCase;    // always in lower case
    std::vector<QString> Capitalised;  // always capitalised
};

struct CoordinatorAdvOptions {
    std::array<bool, 2> blnUpperCase{};
    std::array<bool, 2> blnLowerCase{};
    std::array<bool, 2> blnCapitalise{};
    std::array<bool, 2> blnDontChange{};
    std::array<bool, 2> blnRemoveUnder{};
    // Change-word pairs: entries 0 to 6 apply to the Artist, 7 to 13 to the Title.
    std::array<QString, 14> strCSWFrom;
    std::array<QString, 14> strCSWTo;
    std::array<int, 2> intNumUpperCaseWords{};
    std::array<int, 2> intNumLowerCaseWords{};
    std::array<int, 2> intNumCapitalisedWords{};
    std::array<SpecialWordLists, 2> udtSpecialWords;
    bool blnTheAtEnd = false;
    bool blnRemoveDoubleSpaces = false;
    bool blnRigorousTrackNum = false;
    // Row colours of the simulate results, as colour values (see
    // foundation/SharedServices.h: PaintColour).
    int32_t lngColourChange = 0;
    int32_t lngColourChangeQ = 0;
    int32_t lngColourNoChange = 0;
    int32_t lngColourDelete = 0;
    int intTrackNumLimit = 0;
};

// The program's records (see options/ProgramOptions.h on who may assign them).
CoordinatorOptions& FileNameTagCoordinatorOptions();
CoordinatorAdvOptions& FileNameTagCoordinatorAdvOptions();
void SetCoordinatorOptionsRecords(CoordinatorOptions& options, CoordinatorAdvOptions& adv);
