#include "foundation/FileDeletion.h"

#include "foundation/FileSteps.h"

#include <cerrno>
#include <sys/stat.h>

DeleteResult DeleteFile(const RowFile& file, bool toRecycleBin) {
    if (!file.identity.known()) return {DeleteOutcome::Missing, 0};
    struct stat st;
    if (file.path.isEmpty() || ::lstat(file.path.constData(), &st) != 0) {
        if (file.path.isEmpty() || errno == ENOENT || errno == ENOTDIR) return {DeleteOutcome::Missing, 0};
        return {DeleteOutcome::Failed, errno};
    }
    if (S_ISDIR(st.st_mode)) return {DeleteOutcome::Missing, 0};
    const FileIdentity& checked = file.identity;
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
