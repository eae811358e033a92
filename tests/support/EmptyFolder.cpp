#include "support/RemoveTree.h"

#include <QFile>
#include <ftw.h>
#include <unistd.h>

namespace {
int RemoveOne(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP || type == FTW_D) ::rmdir(path);
    else ::unlink(path);
    return 0;
}
}  // namespace

void RemoveTreeByBytes(const QByteArray& folder) {
    if (folder.isEmpty()) return;
    ::nftw(folder.constData(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS);
}

void RemoveTree(const QString& folder) { RemoveTreeByBytes(QFile::encodeName(folder)); }
