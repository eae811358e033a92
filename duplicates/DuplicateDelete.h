#pragma once
// Delete Selected Files without the window: the ticked rows of the
// duplicates list, from the bottom up, each row's file deleted through the
// given delete (the program's DeleteFile with the caller's UseRecycleBin
// reading: to the trash when it is on, never a permanent delete when the
// trash fails, and only the file of the row's identity, looked at as it
// goes).
//
// A row's file is the file of the results row its entry was read from (its
// path bytes and the identity the scan read), asked of the results list when
// the row is reached: the row at the entry's place, or, when the list has
// changed since the search (sorted, rows taken out, read again), the row
// found by its folder and file name; either way a row that no longer holds
// the entry's six texts is not that row.  A file whose row has left the
// results list is left alone, and so is a file that is no longer the one
// its row read (changed or replaced since, as its identity shows): its
// titles, which made it a duplicate, may be gone.
// A row whose file is gone afterwards leaves the list and counts; every other
// ticked row stays, and its file is named in the failures with why (missing,
// changed since the scan, or not deleted), so nothing that failed is counted
// as done.
// Ticks are read as each row is reached (the list stays usable meanwhile); a
// Stop leaves the rows above alone.
//
// RemoveResultsRowsOfFiles keeps the Scanning Centre's results list in step:
// the rows of the deleted files go, every other row stays as it was.

#include "duplicates/DuplicatesModel.h"
#include "foundation/FileDeletion.h"
#include "foundation/JobHost.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class ScanResultsModel;

struct DeleteFailure {
    QString path;
    bool missing = false;  // no file at the path: nothing was tried
    bool changed = false;  // not the file the scan read, or no results row vouches for it: nothing was tried
    QString reason;        // the error's text, where one was raised
};

struct DeleteRunReport {
    int64_t deleted = 0;
    QList<QByteArray> deletedFiles;  // their path bytes, bottom up
    std::vector<DeleteFailure> failures;
    bool stopped = false;
};

// `deleteFile(file)` deletes the row's file as DeleteFile does
// (foundation/FileDeletion.h); it may raise (the failure is then the error's
// text).  `results` is the results list the entries were read from.
using DeleteFileFunction = std::function<DeleteResult(const RowFile& file)>;
DeleteRunReport DeleteTickedDuplicates(DuplicatesModel& list, const ScanResultsModel& results, JobHost& job,
                                       const DeleteFileFunction& deleteFile);

// Removes the rows of `results` whose file (the path bytes the row keeps) is
// one of `files` (exactly); returns how many went.
int64_t RemoveResultsRowsOfFiles(ScanResultsModel& results, const QList<QByteArray>& files);
