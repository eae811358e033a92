#pragma once
// Telling the hidden temporary files of a process at work from those a
// killed process left behind.  A process holds a file lock (flock) on each
// of its temporary files for as long as it writes it; a sweep of a folder
// removes only files of a form it names that no process holds locked.  The
// lock goes with the process however it ends, so only the life of the
// process that wrote a file marks it as live: no clock, no process number
// that another process may have taken since.  A temporary folder is held
// and swept the same way, through a descriptor of the folder.

#include <QByteArray>
#include <functional>

// Marks the temporary file just created as `fd` as live: waits for its lock,
// then checks that the file still has its name (a sweep may have found it
// before it was locked and removed it).  False then: the caller closes it and
// makes another.
bool HoldTemporaryFile(int fd);

// Removes from `folder` every regular file whose name `isTemporary` accepts
// and that no process holds locked.
void RemoveAbandonedTemporaries(const QByteArray& folder, const std::function<bool(const char* name)>& isTemporary);

// Removes from `folder` every folder of the user's own whose name
// `isTemporary` accepts and that no process holds locked, with the links and
// files in it (a folder in it stays, and so does the temporary folder then).
void RemoveAbandonedTemporaryFolders(const QByteArray& folder,
                                     const std::function<bool(const char* name)>& isTemporary);
