#include "foundation/FileDeletion.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/NativePath.h"
#include "foundation/Trash.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileUtilsInternal;

bool SendFileToRecycleBin(const QString& path) {
    try {
        const QByteArray native = NativePath(path);
        return MoveToTrash(native, native) == 0;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("SendFileToRecycleBin"), path));
    }
}

DeleteResult DeleteFile(const RowFile& file, bool toRecycleBin) {
    struct stat st;
    if (file.path.isEmpty() || ::lstat(file.path.constData(), &st) != 0) {
        if (file.path.isEmpty() || errno == ENOENT || errno == ENOTDIR) return {DeleteOutcome::Missing, 0};
        return {DeleteOutcome::Failed, errno};
    }
    if (S_ISDIR(st.st_mode)) return {DeleteOutcome::Missing, 0};
    // The file there now, when the caller knows none: what a link leads to,
    // or the entry itself (a link that leads nowhere, say).
    FileIdentity checked = file.identity.known() ? file.identity : IdentityOf(file.path);
    if (!checked.known()) checked = IdentityOf(st);
    // A read-only file is not deleted for good: its mode says it is to be
    // kept.  The trash, from which it can come back, may take it.
    if (!toRecycleBin && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return {DeleteOutcome::Failed, 0};
    AsideFile aside(file.path, checked);
    switch (aside.look()) {
    case AsideFile::Look::Gone: return {DeleteOutcome::Missing, 0};
    case AsideFile::Look::Other: return {DeleteOutcome::NotTheFile, 0};
    case AsideFile::Look::Failed: return {DeleteOutcome::Failed, aside.error()};
    case AsideFile::Look::Checked: break;
    }
    const int err = toRecycleBin ? aside.trash() : aside.remove();
    if (err != 0) return {DeleteOutcome::Failed, err};
    return {DeleteOutcome::Deleted, 0};
}
