#pragma once
// Removing a test's folder, however its files are named.  Tests make names
// that are not UTF-8, which QTemporaryDir's own removal cannot reach, so a
// fixture that may hold such names removes its folder by its bytes first.

#include <QByteArray>
#include <QString>

// Removes a folder and everything in it without following links; missing
// is fine.
void RemoveTreeByBytes(const QByteArray& folder);
void RemoveTree(const QString& folder);
