#pragma once
// The low-level pieces that the file operations of foundation/ share: the
// file system's bytes of a path, the numbered error of an errno, a whole
// write, a whole read at an offset, the copy of a range of one file onto
// another, a folder's fsync, the making of a folder and its parents, and a
// path made full.  They live apart so that the file steps, moves, the trash,
// the atomic rewrite, the run's record and the settings store's files each
// keep a file of their own without a second copy of any of them.  Only
// foundation/'s files include this header, and the tag rewrite of
// scanning/engine/CheckedTagWrite.cpp (File Information's and Apply's),
// which makes a user's file's new content with the same whole write, read,
// copy and folder flush.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace FileUtilsInternal {

// The numbered error of an errno with the number's standard text alone (a
// step that may answer RunRecord::kNoRecord raises through RaiseStepError,
// foundation/StepReports.h, which names the state folder).
[[noreturn]] void RaisePlainErrno(int err, bool writing);

// The file-system bytes of a path (NativePath).
QByteArray Native(const QString& path);

// Flushes a folder's entries to disk (an empty path is the current
// folder): 0 or an errno value (callers for whom it is only best effort
// ignore it).
int SyncFolder(const QByteArray& folder);

// Makes `path` and each folder above it that is missing (mode 0700).  True
// when it stands as a folder then.
bool MakeFolders(const QByteArray& path);

// `path` (the file system's bytes) as a full path: one relative to the
// current folder is joined to it ("." is the current folder itself), with no
// "/" at its end.  Empty when the current folder cannot be told (errno set).
QByteArray FullPath(const QByteArray& path);

// Writes all of `data` to `fd`; false with errno set on failure (ENOSPC
// where the system takes no byte of it).
bool WriteAll(int fd, const char* data, size_t size);

// Reads `size` bytes of `fd` at `offset` in full; false with errno set when
// it cannot (EIO: the file ends before, as one that became shorter).
bool PreadAll(int fd, char* data, size_t size, off_t offset);

// Copies `length` bytes of `in` from `offset` to the end of `out`: by the
// system's copy where it has one, else through a buffer.  False with errno
// set on failure (EIO: `in` ends before, as one that became shorter).
bool CopyRange(int in, off_t offset, uint64_t length, int out);

}  // namespace FileUtilsInternal
