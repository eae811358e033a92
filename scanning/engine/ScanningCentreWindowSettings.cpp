/*
 * Loads and stores the Scanning Centre's run-to-run state in section MP3ScanningCentre. It then
 * has the results list's sort and column records read or write themselves under ListName. Each
 * pass runs inside WithTrail, so an error carries that pass's name.
 */
#include "scanning/engine/ScanningCentreWindowSettings.h"

#include "foundation/Errors.h"
#include "foundation/StoredValues.h"

namespace {

const QString kScanningCentre = QStringLiteral("MP3ScanningCentre");

}  // namespace

void ScanningCentreSettings::Read(int columnCount) {
    WithTrail(QStringLiteral("ReadScanningCentreSettings"), [&] {
        SelectedFolder = Stored::Text(kScanningCentre, QStringLiteral("SelectedFolder"));
        // A missing IncludeSubfolders key reads as "0", unticked.
        CheckIncSubfolders = Stored::Check(kScanningCentre, QStringLiteral("IncludeSubfolders"), QStringLiteral("0"));
        ListViewScanResultsSort.Read(ListName);
        ListViewScanResultsColumns.Read(ListName, columnCount);
    });
}

void ScanningCentreSettings::Write() const {
    WithTrail(QStringLiteral("WriteScanningCentreSettings"), [&] {
        Stored::SaveText(kScanningCentre, QStringLiteral("SelectedFolder"), SelectedFolder);
        Stored::SaveCheck(kScanningCentre, QStringLiteral("IncludeSubfolders"), CheckIncSubfolders);
        ListViewScanResultsSort.Write(ListName);
        ListViewScanResultsColumns.Write(ListName);
    });
}
