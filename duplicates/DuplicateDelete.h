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
// the row is reached, by the row's key (ScanResultsModel::key): the row at
// the entry's place, or, when the list has changed since the search (sorted,
// rows taken out), the row of that key wherever it stands.  A file whose row
// has left the results list (Edit > Cut, the list read again or another
// folder scanned) is left alone, and so is a file that is no longer the one
// its row read (changed or replaced since, as its identity shows): nothing
// says it is the file the search found.  A row that names no file
// (foundation/FileIdentity.h) deletes none: its file is not found.
// A row whose file is gone afterwards leaves the list and counts; every other
// ticked row stays, and its file is named in the failures with why (its row
// left the results list, missing, changed since the scan, or not deleted),
// so nothing that failed is counted as done.
// A run has the records of dead runs finished meanwhile, and the first file
// reached in each folder has what they left there finished first
// (foundation/RecoveryJournal.h): a file a killed delete had moved aside
// comes back under its own name.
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

enum class DeleteProblem {
    RowLeft,     // its results row left the list: nothing was tried
    Missing,     // no file at the path: nothing was tried
    Changed,     // not the file the scan read: nothing was done to it
    NotDeleted,  // the delete failed
};
struct DeleteFailure {
    QString path;
    DeleteProblem problem = DeleteProblem::NotDeleted;
    QString reason;  // the error's text, where one was raised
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
