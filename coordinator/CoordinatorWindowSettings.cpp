/*
 * Reads and writes the coordinator window's three change checks in section
 * "FileNameTagCoordinator", then the sort of the simulate-results list under ListName. Each pass
 * runs under a trail that names its own procedure.
 */
#include "coordinator/CoordinatorWindowSettings.h"

#include "foundation/Errors.h"
#include "foundation/StoredValues.h"

namespace {

const QString kCoordinator = QStringLiteral("FileNameTagCoordinator");

// The stored form of a ticked check, given to every Check read here, so each check starts ticked
// as in the record's defaults.
const QString kTicked = QStringLiteral("1");

}  // namespace

void FileNameTagCoordinatorSettings::Read() {
    WithTrail(QStringLiteral("ReadFileNameTagCoordinatorSettings"), [&] {
        CheckChangeFileName = Stored::Check(kCoordinator, QStringLiteral("FormatFileName"), kTicked);
        CheckChangeID3v1Tag = Stored::Check(kCoordinator, QStringLiteral("ChangeID3v1Tag"), kTicked);
        CheckChangeID3v2Tag = Stored::Check(kCoordinator, QStringLiteral("ChangeID3v2Tag"), kTicked);
        // The list's sort is read last, so an error on any check ends the reading before the sort
        // is touched.
        ListViewSimResults.Read(ListName);
    });
}

void FileNameTagCoordinatorSettings::Write() const {
    WithTrail(QStringLiteral("WriteFileNameTagCoordinatorSettings"), [&] {
        Stored::SaveCheck(kCoordinator, QStringLiteral("FormatFileName"), CheckChangeFileName);
        Stored::SaveCheck(kCoordinator, QStringLiteral("ChangeID3v1Tag"), CheckChangeID3v1Tag);
        Stored::SaveCheck(kCoordinator, QStringLiteral("ChangeID3v2Tag"), CheckChangeID3v2Tag);
        ListViewSimResults.Write(ListName);
    });
}
