#pragma once
// The low-level pieces that the file operations of foundation/ share: the
// file system's bytes of a path, the numbered error of an errno, a rename
// that never replaces, a whole write and a folder's fsync.  They live apart
// so that path texts, the folder walk, deletion, moving and the atomic rewrite each keep a file
// of their own without a second copy of any of them.  Only those files
// include this header.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace FileUtilsInternal {

// The numbered error of an errno with the number's standard text alone.
[[noreturn]] void RaisePlainErrno(int err, bool writing);

// The file-system bytes of a path (NativePath).
QByteArray Native(const QString& path);

// A rename that never replaces another file; 0 or an errno.
int RenameNoReplace(const char* from, const char* to);

// Flushes a folder's entries to disk (best effort).
void SyncFolder(const QByteArray& folder);

// Writes all of `data` to `fd`; false with errno set on failure.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace FileUtilsInternal
