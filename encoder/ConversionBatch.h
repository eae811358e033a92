#pragma once
// Encode All and Decode All: the files of a batch converted by several LAMEs
// at once (LameConverter::parallelRuns, by default one per core, never more
// than there are files), while everything the user sees comes in list
// order, as if one file were converted after the other:
//
// - Files start in list order.  Before a file starts, the job yields, the
//   stop flag is read, the progress bar moves on by one, the status line
//   says "Working with: " and the file's path, and the file's checks and
//   questions are made (LameConverter::StartLAME).  When all LAMEs are at
//   work, the next file waits until one ends.
// - Each file's end (LAME's exit code, the output check, the output put in
//   place, the source deleted, a failure's box) comes in list order: a file
//   is finished only once every earlier file is, and every file that has
//   ended is finished before the next file's questions are asked.
// - A file that reads or writes a file an earlier file still works on (the
//   same source twice, two sources with one output) waits until that file
//   is finished, so it meets the files as a one-at-a-time batch would.
// - The stop flag (Stop, or a check that ends the batch) starts no further
//   file; the LAMEs at work finish and their files are reported.  The
//   converter's mblnEndNow (a second Stop) ends every LAME at work at once;
//   their partial outputs go, old outputs stay as they were, and files whose
//   LAME had already ended are still finished.
// - LAME that cannot be started (or an error in a file's conversion, shown
//   in the error box first) starts no further file; the files at work
//   finish, and "Encoder Failed" / "Decoder Failed" is shown in that file's
//   place.
// - The outcome counts every file that was not converted: refused by a
//   check (with its box or silently), kept by the user's No, failed, or one
//   whose LAME could not be run.
//
// Everything runs on the caller's thread: between starts the job yields, and
// while LAMEs work the event loop runs until one of them ends or the user
// does something (LameConverter::Wait).

#include "encoder/Conversion.h"

#include <QString>
#include <cstdint>
#include <vector>

class JobHost;

struct BatchFile {
    QString fileName;
    QString folder;
};

struct BatchOutcome {
    bool processed = false;  // a file got as far as its progress step
    int failures = 0;        // files that were not converted: refused, kept, failed, or LAME not run
};

// Converts `files` in list order with `converter` (see above).  `askFurther`
// as for RunLAME; `progressMaximum` is the progress bar's maximum.
BatchOutcome RunConversionBatch(LameConverter& converter, JobHost& job, const std::vector<BatchFile>& files,
                                ConversionMode mode, bool askFurther, const EncoderDecoderOptions& options,
                                bool useRecycleBin, int64_t progressMaximum);
