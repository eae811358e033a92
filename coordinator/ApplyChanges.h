#pragma once
// Apply: the one step of the coordinator that changes files.  It walks the
// ticked rows of the simulate results table in list order and, per file,
// either deletes it (rows whose action is "Delete") or renames it to its new
// name and then writes its ID3v1 and its ID3v2 tag, taking each field from
// the mass tagging override in force, else from the row when the tag's
// switch is on, else keeping the value the file has.
//
// What it guarantees for the user's files:
//   - A row whose path no longer names the file it was made from (another
//     file stands there, or none, or the file was written since: its size,
//     its modification time or its status-change time differs) is skipped
//     and reported, the box saying which of the three it is.  A row that
//     Simulate derived from a scan's row stands for the file as the scan
//     read it, so a change made between the scan and Simulate counts as one
//     made after Simulate.  A row that names no file (none stood at its path
//     when its list was loaded, or its path holds a NUL: foundation/
//     FileIdentity.h) is one whose file is no longer there, whatever stands
//     at its path by the time it is applied.
//   - Each step acts only on the file that was checked, held open since:
//     its new content is made from that open file, an ID3v1 tag changed in
//     place is written through it, and a rename, a delete (for good or to
//     the trash) or the placing of a new file moves what stands at the path
//     aside atomically and looks at it before anything else happens
//     (foundation/FileSteps.h).  A file another program put at the path
//     meanwhile goes back where it was, untouched, and the row is reported.
//   - Only what a scan would list is touched, whoever made the row (a
//     Simulate run, a list file from elsewhere): a row whose folder is no
//     full path is skipped and reported, and a file that is not empty and
//     holds neither MPEG audio nor an ID3 tag (a document, a picture, a text
//     file) is never written, renamed or deleted; it is reported in the
//     program's file-error form and counted (one that opens with an ID3v2
//     tag larger than the file, with the invalid-file-size reason a read of
//     that tag gives).  The file is looked at as it
//     is opened for the row's steps, so a file put at the path since the
//     row was made is looked at too.
//   - A rename never replaces another file without the user's yes, and a
//     change of letter case alone is carried out (through an intermediate
//     name).  A new name that is no plain file name (empty, starting with
//     ".", with "/" or a control character, more than 255 bytes) is
//     reported, and the row's tags are still written.
//   - The tag changes of one file are one step: the new file (new ID3v2 tag,
//     the audio, the ID3v1 tag) is written beside it under a hidden name and
//     renamed over it, so the file is always either as it was or as it should
//     be.  A tag that only changes in place (an ID3v1 tag alone) is one write.
//     A file renamed and retagged gets its new name only as the finished new
//     file, whatever the length of its name up to the 255 bytes a folder
//     takes; the old file goes after that (a run killed in between leaves
//     both, whole, and the next run removes the old one).  When the new file
//     cannot be written (a full disk, say), the file keeps its old name and
//     its old bytes.  The hidden names of a run that died (and only those:
//     never another instance's at work, never a user's file of a like name,
//     foundation/HiddenNames.h) are cleared away when a later run meets
//     their folder, finishing the move cut short.
//     The new files are written on a few threads (the files of one folder
//     on one thread) while the calling thread reads the next ones.
//     Durability is batched: the new files of a batch are flushed to disk
//     together (one flush of their file system, while the next batch is
//     written) before any of them replaces its file, in list order; a file
//     that could not be written is reported then, and boxes still come in
//     list order.  The folders of a batch of rows go into the run's record
//     (foundation/RunRecord.h) together, with one flush, before the first
//     hidden name in any of them.
//   - A tag is never created on a file that has none when nothing would be
//     set in it, and a "Remove" acts only while its group is switched on.
//     A row's tag texts taken from a file name that is not UTF-8 go into the
//     tags as the list shows them (each such byte as its Windows-1252
//     letter).
//   - Every failure is reported for its file (a box, which shows a name that
//     is not UTF-8 as the lists do) and counted; the caller says "complete"
//     only when none failed.  A failed move to the trash is never turned
//     into a permanent delete.
//
// The run reads no program-wide option: the caller hands over the
// preferences it needs in ApplySettings, read once for the whole run.
//
// Stop takes effect between files.  No cell or tick of the table changes;
// a row whose file was rewritten is told the new file's identity, so a
// later run over the same table still finds it.

#include "coordinator/MassTaggingOverrides.h"
#include "foundation/JobHost.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class SimResultsModel;

struct ApplySettings {
    bool changeFileName = false;  // "Change File Name on Apply"
    bool changeID3v1Tag = false;  // "Change ID3v1 Tag on Apply"
    bool changeID3v2Tag = false;  // "Change ID3v2 Tag on Apply"
    bool deleteFiles = true;      // rows marked "Delete" delete their files
    bool writeReadOnly = false;   // the preference: tags of read-only files are written too (CheckTagWritable)
    bool useRecycleBin = false;   // the preference: deleted files go to the trash
    MassTaggingOverrides overrides;
};

struct ApplyReport {
    int64_t processed = 0;  // ticked rows reached
    int64_t failed = 0;     // files with at least one failed step
    bool stopped = false;
};

ApplyReport ApplyChanges(SimResultsModel& table, const ApplySettings& settings, JobHost& job);

// The end text of a run: interrupted, complete, or the count of failures.
QString ApplyEndText(const ApplyReport& report);

// Tests make the writing of new files fail: the hook gets the target's path
// and returns the errno value to fail with, or 0.  nullptr removes it.
using ApplyWriteFault = int (*)(const QByteArray& nativeTarget);
void SetApplyWriteFaultForTesting(ApplyWriteFault fault);

// Tests act between Apply's look at a file and its step on it (another
// program renaming or replacing files meanwhile) through the hook of the
// file steps (SetFileStepHookForTesting, foundation/FileSteps.h), which
// every step of the run calls with the path it is about to act on.
