#pragma once
// The freedesktop trash writer, apart from the deletes that use it
// (foundation/FileDeletion.h) and the steps that send a file moved aside or
// replaced to it (foundation/FileSteps.h), and the finish of a move to the
// trash that a killed run cut short (foundation/FileSteps.h FinishLeftovers).
// A move writes the entry's info file first and then moves the file: a run
// killed in between leaves an info file that names no file.  The info file
// is never seen without its text: the text is written whole into a file of
// no name (or, where the file system makes none, under a hidden name of the
// run's that its record lists) before a link gives it its name.  The trash
// is shared with other programs, so only an info file proven to be that
// run's is ever removed.

#include <QByteArray>

// The trash writer: moves the file or link `file` into the trash of its file
// system (the home trash on the home's, else the trash at the top of its own:
// ".Trash/<uid>" or ".Trash-<uid>"), as the entry of `originalPath`, the
// path (file-system bytes) a restore puts it back to, which need not be the
// path it has now.  Never copies: 0, or an errno value with the file where
// it was.
int MoveToTrash(const QByteArray& file, const QByteArray& originalPath);

// Removes the info file a move of `file` (still under the hidden name a
// killed run had it at) to the trash as the entry of `originalPath` left
// when the run was killed before the move: one of the names the writer
// takes for that path, a regular file of this user's with one name (or a
// second that is a hidden name in info/ of the killed run, of `token`,
// under which it wrote the text), naming that very path in the writer's
// form, with no entry in files/ under its name, and written no earlier than
// `file` took its hidden name (its last status change), which came before
// its trash step.  Any other info file stays, and nothing is made.
void ForgetUnfinishedTrashEntry(const QByteArray& file, const QByteArray& originalPath, const QByteArray& token = {});

// Whether the trash holds `file` (under a hidden name of a killed run)
// under a second name already, as an entry of `originalPath` whose info file
// is in the writer's form: a move by a second name cut short before the
// first went.
bool InTrashAlready(const QByteArray& file, const QByteArray& originalPath);

// Finishes the move of `file` to the trash as the entry of `originalPath`
// that a killed run began: where the trash holds the file under a second
// name already, as an entry of that path (a move by a second name cut short
// before the first went), the hidden name goes; else an info file the run
// left goes (ForgetUnfinishedTrashEntry, of the run of `token`) and the
// file is moved anew.  0, or an errno value with the file where it was.
int FinishMoveToTrash(const QByteArray& file, const QByteArray& originalPath, const QByteArray& token = {});
