#pragma once
// Deleting a file, to the freedesktop trash or for good.  A failed move to
// the trash is never followed by a permanent delete, and a read-only file is
// never deleted for good.

#include <QByteArray>
#include <QString>

// Deletes folder/fileName (to the trash when `toRecycleBin`, the caller's
// reading of the preference UseRecycleBin, is set) and returns true when no
// file is left at that path.  A read-only file is not deleted for good
// (false, no message).  A failed move to the trash is never followed by a
// permanent delete.
bool DeleteFile(const QString& folder, const QString& fileName, bool toRecycleBin);
// The same for the file at a path in the file system's bytes.
bool DeleteFile(const QByteArray& nativePath, bool toRecycleBin);

// Moves `path` to the freedesktop trash; true on success.
bool SendFileToRecycleBin(const QString& path);
