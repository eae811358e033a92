#pragma once
// Deleting a file, to the freedesktop trash or for good, acting only on the
// file that was checked: the file is moved aside under a hidden name of the
// program's and looked at there (foundation/FileSteps.h), and only when it is
// still that file is it deleted, or sent to the trash as the entry of the
// path it was taken from.  A failed move to the trash is never followed by a
// permanent delete, and a read-only file is never deleted for good.

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <QString>

enum class DeleteOutcome {
    Deleted,     // the checked file is gone (deleted, or in the trash)
    Missing,     // nothing stood at the path
    NotTheFile,  // another file stands at the path, or the file changed: left as it is
    Failed,      // it stays: read-only for good, no trash for it, or a step failed (errno in `error`)
};
struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Failed;
    int error = 0;  // an errno value for Failed; 0 for a read-only file refused
};

// Deletes the file `file` names, while its path still leads to the file of
// its identity, to the trash when `toRecycleBin` (the caller's reading of the
// preference UseRecycleBin) is set.  A file whose identity is unknown names
// no file (foundation/FileIdentity.h): Missing, and its path is not even
// looked at.  A step the run's record cannot note (RunRecord::kNoRecord in
// `error`) fails with nothing done.
DeleteResult DeleteFile(const RowFile& file, bool toRecycleBin);
