#pragma once
// Paths as texts and the simple questions about one path: cleaning a file
// name of the characters no name may hold, the read-only attribute (the
// owner-write bit clear), joining and taking apart "/"
// paths, and whether a file or a folder stands at a path.  Text work and
// single stat calls, apart from the walks and moves that build on them.

#include <QString>

// Removes \ / : * ? " < > | and every occurrence of `extra` from `name`, then
// trims spaces and NULs from both ends.  `name` receives the result too.
QString EnsureFileNameCompatible(QString& name, const QString& extra);

// The text-box form: cleans `text` in place; when it changed, moves `caret`
// one place left (not below 0) and returns true, so the caller can beep.
bool EnsureFileNameCompatibleTextBox(QString& text, int& caret, const QString& extra);

// True when the file's read-only attribute (owner-write bit clear) is clear.
// A missing file raises error 53.  Nothing here changes a file's mode: a
// tag write that may make a read-only file writable does so through the
// checked steps (scanning/engine/CheckedTagWrite.h).
bool IsWriteable(const QString& path);

// Joins a folder and a name with a "/" between them, none added where the
// folder ends with one; where either part is empty, the other is the path.
// The one rule by which a row's folder and file name name its file.
QString JoinPath(const QString& folder, const QString& name);
// The last part of a path, and the folder before it (no trailing "/").
QString FileNamePart(const QString& path);
QString ParentFolder(const QString& path);
// The last part of a path without its last extension (the text from its last
// "." on); a leading "." starts no extension, so ".hidden" stays whole.
QString BaseNamePart(const QString& path);
// A regular file (a link to one counts) exists at `path`.
bool FileExists(const QString& path);
bool FolderExists(const QString& path);
