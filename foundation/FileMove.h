#pragma once
// Renaming and moving one file with the user dialogue, never losing it: no
// delete before the move, no file replaced without the user's yes, a move
// across file systems by copy, fsync, rename and only then removal, and
// each step acting only on the file that was checked (foundation/
// FileSteps.h).

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <QString>

enum class MoveOutcome {
    Moved,       // the file now stands at the destination
    Declined,    // the user said No to replacing the file at the destination
    Failed,      // reported in a box: nothing was moved
    NotTheFile,  // the source is no longer the file checked (another file, or changed): nothing was done, no box
};

// Renames or moves the file `file` names to `destination` with the user
// dialogue (missing source or destination folder, overwrite question).  The
// file moved is the file of `file`'s identity, looked at as the step moves
// it (a row with no known identity names no file: its source counts as
// gone, and nothing is moved); the file a Yes
// replaces is the one the question named, looked at the same way before it
// goes.  Never deletes before the move, never replaces a file without the
// user's yes, moves across file systems by copy, fsync, rename and only then
// removal of the source.  A change of letter case alone renames in two steps
// through a hidden "aside" name of the program's beside the file
// (foundation/HiddenNames.h), which keeps the old name whole (in a hiding
// folder for a long one); a hiding folder that cannot be made (no inode
// left, say) is reported for the file like a refused rename, with the
// system's reason, and the file is left as it was.  The boxes show the paths
// as the lists do (PathForDisplay).
MoveOutcome MoveFile(const RowFile& file, const QByteArray& destination);
