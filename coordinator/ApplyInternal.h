#pragma once
// The small pieces every part of the Apply step shares (ApplyChanges.cpp,
// ApplyStaging.cpp): how a step that failed on a file is raised (the
// program's file errors, from an errno value) and reported to the user (a
// box naming the file).  One definition for all of them, so a failure reads
// the same whichever part met it; the text of a file skipped and the
// writing of a file's new content, which File Information's OK shares too,
// are in scanning/engine/CheckedTagWrite.h.  Internal to Apply: nothing
// outside coordinator/'s Apply files includes it.

#include <QString>
#include <cstdint>

namespace ApplyInternal {

[[noreturn]] void RaiseWrite(int err);
[[noreturn]] void RaiseRead(int err, const QString& path);

// Reports the error being handled for `path` in the program's file-error
// form: the file's name, the failed step and the system's reason (a full
// disk, say).  Only a missing tag object, no fault of the file, goes to the
// critical error box.
void ReportFailure(const QString& path, int32_t action);

}  // namespace ApplyInternal
