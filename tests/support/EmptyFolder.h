#pragma once
// Emptying a test's folder, however its files are named.  Tests make names
// that are not UTF-8, which QTemporaryDir's own removal cannot reach, and
// paths too long to name whole, so a fixture that may hold such names empties
// its folder by names relative to it before the folder itself goes.

#include <QString>

// Removes everything inside `folder`, however deep or oddly named, without
// following links; the folder itself stays.  Missing is fine.
void EmptyFolder(const QString& folder);
