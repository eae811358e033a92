#pragma once
// The small pieces every part of the Apply step shares (ApplyChanges.cpp,
// ApplyStaging.cpp): how a step that failed on a file is
// raised (the program's file errors, from an errno value) and reported to
// the user (a box naming the file), which text says why a file was skipped,
// and a read of a whole range at an offset.  One definition for all of
// them, so a failure reads the same whichever part met it.  Internal to Apply: nothing outside coordinator/'s
// Apply files includes it.

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

struct stat;

namespace ApplyInternal {

[[noreturn]] void RaiseWrite(int err);
[[noreturn]] void RaiseRead(int err, const QString& path);

// Reads `size` bytes at `offset` in full; false (errno set) when it cannot.
bool PreadAll(int fd, char* data, size_t size, off_t offset);

// The text of the "File Skipped" box for a file whose identity was `was`
// and is `now`: gone, changed since (the very file, written meanwhile) or
// replaced (another file at its path).
int32_t SkipText(const FileIdentity& was, const FileIdentity& now);

// Whether `st` is the file `identity` was taken of: its device and inode.
// Whether it changed since is for a descriptor held open on it to tell (a
// rename that moved it changes its status-change time).
bool IsFileOf(const struct stat& st, const FileIdentity& identity);

// Reports the error being handled for `path` in the program's file-error
// form: the file's name, the failed step and the system's reason (a full
// disk, say).  Only a missing tag object, no fault of the file, goes to the
// critical error box.
void ReportFailure(const QString& path, int32_t action);

}  // namespace ApplyInternal
