#pragma once
// The rename that never replaces another file, which every step that gives
// a file a name shares (foundation/FileSteps.h, the trash, the moves, the
// atomic rewrite): atomic where the file system takes renameat2's flags
// (RENAME_NOREPLACE), else by a second name (a hard link, which fails on a
// name taken) and the removal of the first, else (no hard links either, as
// on FAT) by a look at the name and a rename onto it.  It sits below every
// step that uses it and knows only the steps' hooks (foundation/
// StepHooks.h).

#include <QByteArray>

// Whether renameat2 answered that the file system takes no flags (FUSE file
// systems, some network shares).
bool NoRenameFlags(int err);

// The rename the steps use: the tests' hook, else renameat2 with `flags`.
// Where the file system takes no flags, a rename that must not replace
// (RENAME_NOREPLACE) gives the file a second name, which fails on a name
// taken, and then removes the first (SecondName): a run killed in between
// leaves the file under both, never a name holding anything else.  `from` is
// a name of the program's own (a name the user sees could be taken by
// another file between the two steps): a user's file is first moved into a
// hiding folder of the run's own by its callers.  0 or an errno value.
int StepRename(const char* from, const char* to, unsigned flags);

// Gives the file at `from`, a name of this run's own, the name `to` without
// replacing a file there, where the file system takes no renameat2 flags: a
// second name (a hard link), which fails on a name taken; `from` stays until
// the caller removes it.  A file system without hard links (FAT) leaves only
// a look at `to` and a rename onto it (`from` is gone then): a file saved
// there in between is replaced.  0 or an errno value.
int SecondName(const char* from, const char* to);

// Renames `from` (a name of the program's own) to `to` only while nothing
// stands at `to`, as StepRename does.  0 or an errno value (EEXIST when `to`
// is taken).
int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to);

// Renames `from` (any name, one the user sees among them) to `to`, a fresh
// hidden name of this run's that nothing else makes (its serial is the
// run's own): atomically never over another file where renames take flags,
// else by a look at `to` and a plain rename: a run killed at any point
// leaves the file under one of the two names, and nothing else under
// either.  0 or an errno value.
int RenameOntoFreshName(const QByteArray& from, const QByteArray& to);
