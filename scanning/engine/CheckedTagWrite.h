#pragma once
// One file's tags changed as every write of a user's file is made: only the
// file that was read, as it was then (its identity, foundation/
// FileIdentity.h), is written, never another file that took its name
// meanwhile, and never through the tag library's own rewrite.  A change of
// the ID3v1 tag alone is written in place, through the file held open and
// checked.  A change of the ID3v2 tag (a new tag or its removal) makes the
// file's whole new content (the new tag as the library renders it, the
// audio, the ID3v1 tag as asked) in a hidden new file beside it
// (foundation/HiddenNames.h), once the run's record lists its folder
// (foundation/RunRecord.h); the new file is flushed and changes places with
// the checked file (foundation/FileSteps.h ReplaceChecked).  A run killed on
// the way leaves only hidden names of its own, which the next start finishes
// (foundation/RecoveryJournal.h): the file stands under its name whole, old
// or new.  An ID3v2 tag the library did not read whole is refused with
// the library's error and left as it is; a change of the ID3v1 tag asked
// with it is still written.
//
// What is not done is told as Apply tells it: the "File Skipped" box for a
// file that is gone, was changed since it was read, or whose name another
// file took (that file stays); "Record Not Kept" (foundation/StepReports.h)
// when the run's record cannot list the folder.  A failure the file-error
// reporter knows (FileErrorReport.h: a read-only file, the tag library's
// errors) gets its box; any other goes up the error trail.
//
// Apply's batch shares the pieces below one file's step: the text of a file
// skipped, a descriptor for writing of a file held open, and the layout and
// writing of a file's new content.

#include "foundation/FileIdentity.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/TagRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <sys/types.h>

class FileBytes;
class ID3v2TagObject;
struct stat;

// What is asked of one of a file's tags: to be left alone, written (only
// where it differs from the file's) or removed (only where the file has it).
enum class TagAsk { Leave, Write, Remove };

struct FileTagEdit {
    TagAsk v1 = TagAsk::Leave;
    ID3v1Tag id3v1;
    TagAsk v2 = TagAsk::Leave;
    ID3v2Tag id3v2;
};

// Changes the tags of `file` (its path as the file system's bytes, and the
// identity it had when it was read) as `edit` asks; `shown` is its path as
// the boxes name it.  `object` reads the file's ID3v2 tag and renders the
// new one, keeping every frame that no field replaces.  An ID3v1 tag is
// written only to a file longer than a tag.  A read-only file is written as
// CheckTagWritable says, and its owner's write permission comes back.  What
// dead runs left in the file's folder is finished first.  True when the
// file was written.
bool EditFileTags(ID3v2TagObject& object, const RowFile& file, const QString& shown, const FileTagEdit& edit,
                  bool writeReadOnly);

// The text of the "File Skipped" box for a file whose identity was `was`
// and is `now`: gone, changed since (the very file, written meanwhile) or
// replaced (another file at its path).
int32_t SkippedFileText(const FileIdentity& was, const FileIdentity& now);

// A descriptor for writing in place into the file held open in `file`,
// whose status `held` was just found to be `checked`: taken from the open
// file itself (the system's link to it), so it is that very file whatever
// its name leads to by now.  Where the system offers no such link, the name
// `native` is opened and the descriptor kept only while it is the file of
// `checked` (its device and inode).  The file is written only where
// CheckTagWritable allows it, and a read-only one gets its owner's write
// permission back.  -1 with errno ESTALE where the name leads to another
// file; any other failure is raised as the program's file error.
int WritableHeldFile(const FileBytes& file, const struct stat& held, const QByteArray& native,
                     const FileIdentity& checked, bool writeReadOnly);

// The one rule on which files a tag write may change, whether it rewrites
// the file or writes into it, for the file whose status is `held`, at
// `native`: a read-only file (its owner's write bit clear) only with
// `writeReadOnly` (the preference), whoever runs the program, and then only
// where the user may give it its write permission back (as its owner, or
// as root): a rewrite would otherwise put a copy the user owns in the place
// of a file the user could not have made writable.  Any other file only
// where the user may write it.  Raises the program's file error where it
// may not (a read-only file's, which the file-error reporter shows).
void CheckTagWritable(const struct stat& held, const QByteArray& native, bool writeReadOnly);

// What a step does with one of a file's tags: keeps it as it is, writes it
// anew, or removes it.
enum class TagPlan { Keep, Write, Remove };

// The old file's part of a file's new content: the range copied from it
// (the audio, from the end of the ID3v2 tag a write or removal replaces,
// or with that tag where it is kept) and the ID3v1 block after it (`v1`:
// the file's own kept, `id3v1` written, or its marker blanked as the ID3v1
// clear does, its bytes kept).  `size` is the old file's, `oldTag` its
// ReplacedID3v2Length (MPEGHeader.h), `tail` its last bytes (at least an
// ID3v1 tag's, or none for a file no longer than one).  A tag that runs into
// the ID3v1 block, and one to be written or removed that holds the start of
// the audio (-1), raise the library's InvalidFileSize error from `source`,
// naming `file`: the file stays as it is.
struct TagContentLayout {
    off_t copyFrom = 0;
    uint64_t copyLength = 0;
    ID3v1Block block{};
    bool writeBlock = false;
};
TagContentLayout LayOutTagContent(uint64_t size, int64_t oldTag, QByteArrayView tail, TagPlan v2, TagPlan v1,
                                  const ID3v1Tag& id3v1, const QString& source, const QString& file);

// Writes a file's new content to the end of the new file `out`: `prefix`
// (the new ID3v2 tag, or nothing), then `copyLength` bytes of the old file
// `in` from `copyFrom`, then the ID3v1 `block` when there is one.  False
// with errno set when a read or a write failed (EIO: the old file became
// shorter meanwhile).
bool WriteTagContent(int out, int in, const QByteArray& prefix, off_t copyFrom, uint64_t copyLength,
                     const ID3v1Block* block);
