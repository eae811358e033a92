#pragma once
// Renaming and moving one file with the user dialogue, never losing it: no
// delete before the move, no file replaced without the user's yes, a move
// across file systems by copy, fsync, rename and only then removal.  With it
// what a change of letter case cut short leaves behind (how to know such a
// leftover and put it back), the clearing away of the partial copies of
// moves that were killed, and the hooks by which tests reach renames a
// single machine cannot produce.

#include <QByteArray>
#include <QString>

// Renames or moves `source` to `destination` with the user dialogue (missing
// source or destination folder, overwrite question).  Never deletes before
// the move, never replaces a file without the user's yes, moves across file
// systems by copy, fsync, rename and only then removal of the source.  A
// change of letter case alone renames in two steps through an intermediate
// place that keeps the old name whole: the hidden name
// ".<old name>.svcase-<letters>" beside the file, or, for a name too long
// for that within NAME_MAX (255 bytes), the old name itself inside a new
// hidden folder ".svcase-<letters>" beside the file, removed again after
// the second step.  The letters are always seven of a-z and 0-9.  The old
// name is never shortened there.  A hiding folder that cannot be made (no
// inode left, say) is reported for the file like a refused rename, with the
// system's reason, and the file is left as it was.  True when the file now
// stands at the destination.  The boxes show the paths as the lists do
// (PathForDisplay).
bool MoveFile(const QString& source, const QString& destination);
// The same for paths in the file system's bytes: the exact bytes a row holds
// are acted on, never a text made of them.
bool MoveFile(const QByteArray& source, const QByteArray& destination);

// Renames `from` to `to` only while nothing stands at `to`: atomically where
// the file system can (RENAME_NOREPLACE), else through a second name.  0 or
// an errno value (EEXIST when `to` is taken).
int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to);

// Moves the file or link `from` (never what a link leads to) into `folder`
// under `name`, or, when something else has taken that name, under
// "<stem> (2)<extension>" and so on, the stem shortened at a character
// boundary so the number and the extension fit NAME_MAX.  Never over another
// file, never deleted.  The path it now stands at; empty when it could not
// be moved.
QByteArray PutBackUnderFreeName(const QByteArray& from, const QByteArray& folder, const QByteArray& name);

// A move across file systems copies the file to a hidden name beside its
// destination (".<name>.sv-<letters>", as an atomic rewrite names its new
// file), held live while it is made.  Removes from `folder` such files that
// no process holds any more: partial copies of moves (and rewrites) that
// were killed.  One of another instance still at work stays.
void RemoveAbandonedMoveCopies(const QString& folder);

// A file (or link) that a change of letter case cut short (the program was
// killed between its two renames) stands only in its intermediate place.
// True when `name`, an entry of the open folder `folderFd` (native bytes),
// is such a place in exactly the form MoveFile makes it, so that a user's
// own folders and files of like names are left alone: an intermediate name
// that is a file or a link, or a hiding folder (a real folder, not a link to
// one) that holds nothing but at most one file or link, under a name too
// long for an intermediate name.  The one test of both the restore below
// and the file search.
bool IsCaseChangeLeftover(int folderFd, const char* name);
// Puts such a leftover of `folder` back under the old name its intermediate
// place records (the file or link of a hiding folder under its own name,
// and the emptied folder removed), or, when another file has taken that
// name, under "<stem> (2)<extension>" and so on, the stem shortened at a
// character boundary so the number and the extension fit NAME_MAX.  A link
// is moved as the link itself, never followed.  It never replaces another
// file and is never deleted.  Does nothing for anything else.
void RestoreInterruptedCaseChange(const QByteArray& folder, const char* name);

// Tests replace the rename call of MoveFile to reach paths a single machine
// cannot produce (a cross-device rename, say).  The hook gets the two paths
// and the renameat2 flags and returns 0 or an errno value.  nullptr restores
// the real call.
using RenameFunction = int (*)(const char* from, const char* to, unsigned flags);
void SetRenameFunctionForTesting(RenameFunction function);
// The same for the folders MoveFile makes (the hiding folder of a change of
// letter case): the hook gets the path and mode and returns 0 or an errno
// value (no inode left, say).  nullptr restores the real call.
using MakeFolderFunction = int (*)(const char* path, unsigned mode);
void SetMakeFolderFunctionForTesting(MakeFolderFunction function);
