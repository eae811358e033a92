#pragma once
// The scanning centre's option record (sections "MP3ScanningCentre" and
// "ScanRules"): what a scan reads of the options.  Its keys, defaults and
// reader are beside it (scanning/engine/ScanningCentreSettings.h).  Field
// names are the settings' own (type prefix + key); before the first read
// every field is false or empty and the rule array holds its one empty
// element.
//
// The program's one record is reached through ScanningOptions(): the
// program-wide aggregate of the option records (options/ProgramOptions.h)
// holds it and the composition root hands it down
// (foundation/HandedDownRecord.h), so the scanning centre never sees the
// other groups.  The scan engine takes a record as a parameter and never
// calls the accessor.

#include <QString>
#include <vector>

struct ScanRule {
    QString Choice;  // "Don't include files" / "Only include files"
    QString Scope;   // "equal to", "not equal to", "containing", ...
    QString Filter;  // the text compared with
    QString Target;  // "in File Name" ... "in ID3v2 Encoded by"
    bool CaseSensitive = false;
};

struct ScanningCentreOptions {
    bool blnClearResults = false;
    bool blnIncFilesWithID3v1 = false;
    bool blnIncFilesWithoutID3v1 = false;
    bool blnIncFilesWithID3v2 = false;
    bool blnIncFilesWithoutID3v2 = false;
    QString strScanFilter;
    // Rule array: element n (1-based) is at index n - 1; the array always
    // holds one empty element after the last rule, so the number of rules is
    // size() - 1.
    std::vector<ScanRule> udtScanRules = std::vector<ScanRule>(1);
};

// The program's record (see options/ProgramOptions.h on who may assign it).
ScanningCentreOptions& ScanningOptions();
void SetScanningOptionsRecord(ScanningCentreOptions& record);
