#pragma once
// What an Apply run that was killed leaves behind, and how a later run
// clears it away.  A tag rewrite writes its new file beside the target
// under a hidden name and renames it over the target; a run killed in
// between leaves the hidden file, and a run killed while it renamed and
// rewrote a file at once may leave both the new file and the old.  Before
// Apply touches a folder it removes the hidden files found there, finishing
// a move cut short, and puts back a file a change of letter case left under
// its intermediate name.  Its own file because it reads what earlier runs
// left and never what this run writes.  Internal to Apply.
//
// The hidden names, by what they hold:
//   - a new file that replaces its target under the same name:
//     ".<name, cut to 100 bytes>.svtag-<letters>";
//   - a new file that is to take a new name, recording the old name whole
//     and the old file's inode: ".<old name>.svtag-<letters>-<inode>" for an
//     old name of up to kLongestRecordedName bytes, else the old name itself
//     inside a new hidden folder ".svtag-<letters>-<inode>" beside it (a
//     name cannot both keep all of a long name and add the marker).
// Letters and inode are written in base 36 (0-9, a-z).

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace ApplyInternal {

// The marker of the hidden files a tag rewrite writes before it renames them
// over their file: ".<name>" + kTempMarker + random letters.  Only Apply
// makes such files, and none of them is ever the only copy of anything, so
// any one left by an interrupted run can go.
constexpr const char kTempMarker[] = ".svtag-";

// The longest old name a hidden name records beside its marker; a longer
// one goes into a hiding folder.
constexpr qsizetype kLongestRecordedName = 200;

// A file the cleanup of an interrupted run moved or took a name of, which
// moved its status-change time only: as it stood just before (unknown for a
// file put back after a change of letter case, whose rows were made before
// the interrupted run) and as it stands now.
struct CleanedFile {
    FileIdentity before;
    FileIdentity now;
};

// Removes the hidden files (and hiding folders) an interrupted run left in
// `folder`, first finishing a move that was cut short, and puts back a file
// a change of letter case left under its intermediate name.  Gives the files
// it put back, and the new files of the moves it finished (a hidden name of
// theirs went): rows made before still name them with the old status-change
// times.
std::vector<CleanedFile> RemoveStaleTemporaries(const QByteArray& folder);

}  // namespace ApplyInternal
