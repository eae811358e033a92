/*
 * Walks a folder recursively with QDirIterator, hidden and system entries included, and keys each
 * entry by its path relative to that folder, so two snapshots compare as maps in path order.
 */
#include "support/FolderTree.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

std::map<QString, QByteArray> FolderTree(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray what;
        if (info.isSymLink()) {
            char target[4096];
            // readlink does not end the text with a null, so its length is used; a failure gives
            // only the arrow, and a target is cut at 4096 bytes.
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            what = "-> " + QByteArray(target, n > 0 ? qsizetype(n) : 0);
        } else if (info.isDir()) {
            what = "/";
        } else {
            what = ReadBytes(path);
        }
        tree[QDir(folder).relativeFilePath(path)] = what;
    }
    return tree;
}

QStringList TreePaths(const std::map<QString, QByteArray>& tree) {
    QStringList paths;
    for (const auto& [path, what] : tree) paths << path;
    return paths;
}
