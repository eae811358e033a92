#pragma once
// The freedesktop trash writer, apart from the deletes that use it
// (foundation/FileDeletion.h) and the step that sends a file moved aside to
// it (foundation/FileSteps.h AsideFile::trash).

#include <QByteArray>

// The trash writer: moves the file or link `file` into the trash of its file
// system (the home trash on the home's, else the trash at the top of its own:
// ".Trash/<uid>" or ".Trash-<uid>"), as the entry of `originalPath`, the
// path (file-system bytes) a restore puts it back to, which need not be the
// path it has now.  Never copies: 0, or an errno value with the file where
// it was.
int MoveToTrash(const QByteArray& file, const QByteArray& originalPath);
