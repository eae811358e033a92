/*
 * Adds a row with only the file name and folder cells to a fresh ScanResultsModel and returns the
 * model's file for that row.
 */
#include "support/ListedRowFile.h"

#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QStringList>

RowFile ListedRowFile(const QString& folder, const QString& fileName) {
    QStringList cells(kScanColumnCount);
    cells[ScanColumn::FileName] = fileName;
    cells[ScanColumn::Folder] = folder;
    ScanResultsModel results;
    results.appendRow(true, cells);
    return results.file(0);
}
