#pragma once
// Saving the Playlist Manager's text over a playlist file.  The new file is
// always written beside the old one and renamed over it, so a failed save
// leaves the old file whole.  Only the file the user agreed to replace is
// replaced: another file that stands at the name when the save writes (any
// file, when none stood there as the name was chosen) is kept, and the save
// fails.  A playlist that is read-only is refused and stays as it is.  With
// the recycle bin in use, the old file goes to the trash, but only once the
// new text is written in full; when it cannot go there nothing is replaced.
//
// The text a save writes is the Playlist Manager's own copy of what its text
// view shows, kept character for character: a text view's document holds
// U+2029, U+FDD0, U+FDD1, CR and LF alike as paragraph ends, and the plain
// text it gives back turns U+00A0 into a blank and U+2028 into a line end,
// so a file name read from or built into the view would name another file.
// Only what the user changes in the view is taken from it.

#include "foundation/FileIdentity.h"

#include <QString>
#include <QStringView>

enum class PlaylistSaveResult {
    Saved,
    ReadOnly,       // a read-only file stands at the path: nothing written
    NotRecyclable,  // the old file could not go to the trash: nothing written
};

// Writes PlaylistFileBytes(text) to `path` as above, over no file but
// `replacing` (the one the user agreed to replace, as it was then; unknown:
// none).  Failures of the write itself raise their numbered error (58 file
// already exists when another file stands there, 70 permission denied, 75
// path/file access, ...) and leave the old file as it was.
PlaylistSaveResult SavePlaylistText(const QString& path, const QString& text, bool useRecycleBin,
                                    const FileIdentity& replacing);

// Folds one change the user made in the text view into `text`, the text the
// view showed before it: the view replaced `removed` characters at
// `position` by `inserted`, as its document holds them (U+2029 between
// paragraphs, a byte kept in `text` as its Windows-1252 character,
// PathForDisplay; every other character as itself).  The paragraph ends the
// user put in become LF; the characters of `text` the change leaves stand
// as they were, even where the range given is wider than what changed (its
// common start and end are kept).  False, with `text` as it was, when the
// range does not lie within `text`.  The whole view against the whole text
// (position 0, removed = text's length) finds the one changed stretch.
bool ApplyTextViewChange(QString& text, qsizetype position, qsizetype removed, QStringView inserted);
