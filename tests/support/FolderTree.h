#pragma once
// Everything below a folder, hidden entries too, by its path below it: a
// file's bytes, a link's own text after "-> ", a folder as "/".  Tests
// compare whole folders with it, before and after a run.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

std::map<QString, QByteArray> FolderTree(const QString& folder);
// The paths of such a tree, in order.
QStringList TreePaths(const std::map<QString, QByteArray>& tree);
