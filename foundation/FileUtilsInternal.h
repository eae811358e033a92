#pragma once
// The low-level pieces that the file operations of foundation/ share: the
// file system's bytes of a path, the numbered error of an errno, a whole
// write, a folder's fsync, the making of a folder and its parents, and a
// path made full.  They live apart so that the file steps, moves, the trash,
// the atomic rewrite, the run's record and the settings store's files each
// keep a file of their own without a second copy of any of them.  Only
// foundation/'s files include this header.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace FileUtilsInternal {

// The numbered error of an errno with the number's standard text alone (a
// step that may answer RunRecord::kNoRecord raises through RaiseStepError,
// foundation/StepReports.h, which names the state folder).
[[noreturn]] void RaisePlainErrno(int err, bool writing);

// The file-system bytes of a path (NativePath).
QByteArray Native(const QString& path);

// Flushes a folder's entries to disk: 0 or an errno value (callers for
// whom it is only best effort ignore it).
int SyncFolder(const QByteArray& folder);

// Makes `path` and each folder above it that is missing (mode 0700).  True
// when it stands as a folder then.
bool MakeFolders(const QByteArray& path);

// `path` (the file system's bytes) as a full path: one relative to the
// current folder is joined to it ("." is the current folder itself), with no
// "/" at its end.  Empty when the current folder cannot be told (errno set).
QByteArray FullPath(const QByteArray& path);

// Writes all of `data` to `fd`; false with errno set on failure.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace FileUtilsInternal
