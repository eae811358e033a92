#pragma once
// Writers of a file by its path alone, which the program does not have:
// every write of a user's file goes through the checked steps
// (scanning/engine/CheckedTagWrite.h), which write only the file that was
// read and keep the run's record.  These act on whatever file the path leads
// to when they open it, the ID3v2 ones through the tag library's own
// rewrite.  Tests lay out their songs with them and try the pieces they rest
// on (the ID3v1 block's layout, the library's write, the read-only
// preference); the File Information benchmark times the checked OK against
// them.  Failures are reported as the program's procedures report theirs
// (FileErrorReport.h), other errors go up the error trail.

#include "scanning/engine/TagRecords.h"

#include <QString>

class ID3v2TagObject;

// Writes `tag` as the file's ID3v2 tag through the library's rewrite; with
// `writeReadOnly` a read-only file is made writeable first, without it the
// write is refused with the library's read-only error.  True when it wrote;
// False when the file does not exist, when its tag already equals `tag`,
// when reading the current tag failed, and after a reported failure.  The
// form without a tag object uses the program's.
bool WriteID3v2TagInfo(const QString& path, const ID3v2Tag& tag, bool writeReadOnly);
bool WriteID3v2TagInfo(ID3v2TagObject& object, const QString& path, const ID3v2Tag& tag, bool writeReadOnly);
// Removes the file's ID3v2 tag (nothing when the file does not exist);
// read-only files as WriteID3v2TagInfo treats them.
void ClearID3v2Tag(const QString& path, bool writeReadOnly);

// Writes `tag` as the file's ID3v1 tag in place, appending one when there
// is none; with `writeReadOnly` a read-only file is made writeable first.
// True when it wrote; False when the file does not exist or is too short to
// hold a tag, when the stored tag already equals `tag`, when reading the
// current tag failed, and after a reported failure.
bool WriteID3v1TagInfo(const QString& path, const ID3v1Tag& tag, bool writeReadOnly);
// Blanks the marker of the file's ID3v1 tag, when it has one (a file
// without one is never opened for writing); read-only files as
// WriteID3v1TagInfo treats them.
void ClearID3v1Tag(const QString& path, bool writeReadOnly);

// True when the file's read-only attribute (owner-write bit clear) is clear;
// with `force`, a read-only file is made writable first (owner-write bit
// set, the other mode bits kept).  A missing file raises error 53.
bool IsWriteable(const QString& path, bool force);
