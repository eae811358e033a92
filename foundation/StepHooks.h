#pragma once
// The calls by which the file steps (foundation/FileSteps.h), the hidden
// names (foundation/HiddenNames.h), the moves (foundation/FileMove.h) and
// the trash (foundation/Trash.h) change the file system, each replaceable by
// a test: the hook every step calls just before it acts, and the rename, the
// making of hiding folders, the second name of a file and the making of a
// file of no name, to reach failures
// and file systems a single machine cannot produce.  Any thread may call
// them (the recovery journal's worker among them).  They live apart so that
// those files need not include one another for them.

#include <QByteArray>

// Tests act between a look at a file and the step on it: the hook gets the
// path the step is about to act on.  nullptr removes it.
using FileStepHook = void (*)(const QByteArray& path);
void SetFileStepHookForTesting(FileStepHook hook);
// Calls that hook, if any: every step on a checked file calls it first.
void BeforeFileStep(const QByteArray& path);

// Tests replace the rename of these steps and of MoveFile (foundation/
// FileMove.h) to reach paths a single machine cannot produce (a cross-device
// rename, say): the hook gets the two paths and the renameat2 flags and
// returns 0 or an errno value.  nullptr restores the real call.
using RenameFunction = int (*)(const char* from, const char* to, unsigned flags);
void SetRenameFunctionForTesting(RenameFunction function);
// The same for the hiding folders the steps make: the hook gets the path and
// mode and returns 0 or an errno value (no inode left, say).
using MakeFolderFunction = int (*)(const char* path, unsigned mode);
void SetMakeFolderFunctionForTesting(MakeFolderFunction function);
int StepMakeFolder(const char* path, unsigned mode);
// The same for the second names the steps give a file: the hook gets the two
// paths and returns 0 or an errno value (EPERM where the file system has no
// hard links, as FAT has not).
using LinkFunction = int (*)(const char* from, const char* to);
void SetLinkFunctionForTesting(LinkFunction function);
int StepLink(const char* from, const char* to);
// The steps' rename: the hook's, else renameat2 with `flags`; 0 or an errno
// value.
int StepRenameCall(const char* from, const char* to, unsigned flags);
// The same for the files of no name the steps make (O_TMPFILE): the hook
// gets the folder, the open flags and the mode, and returns the descriptor
// or -1 with errno set (EOPNOTSUPP, as a file system that makes none).
using UnnamedFileFunction = int (*)(const char* folder, int flags, unsigned mode);
void SetUnnamedFileFunctionForTesting(UnnamedFileFunction function);
int StepOpenUnnamed(const char* folder, int flags, unsigned mode);
