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

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <vector>

namespace ApplyInternal {

// The marker of the hidden files a tag rewrite writes before it renames them
// over their file: ".<name>" + kTempMarker + random letters.  Only Apply
// makes such files, and none of them is ever the only copy of anything, so
// any one left by an interrupted run can go.
constexpr const char kTempMarker[] = ".svtag-";

// Removes the hidden files an interrupted run left in `folder`, first
// finishing a move that was cut short, and puts back a file a change of
// letter case left under its intermediate name.  Gives the identities of
// the files it put back, as they stand now: the renames moved their
// status-change times, which the rows naming them still hold from before.
std::vector<FileIdentity> RemoveStaleTemporaries(const QByteArray& folder);

}  // namespace ApplyInternal
