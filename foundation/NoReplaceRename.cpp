#include "foundation/NoReplaceRename.h"

#include "foundation/StepHooks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last way a rename can keep from replacing a file, where the file
// system takes neither flags nor hard links: a look at `to`, and a rename
// onto it while it was free.
int LookThenRename(const char* from, const char* to) {
    struct stat st;
    if (::lstat(to, &st) == 0) return EEXIST;
    return StepRenameCall(from, to, 0);
}

// The second name of SecondName, and whether it was a rename (no hard
// links): `from` is gone then.
int SecondNameOrRename(const char* from, const char* to, bool& renamed) {
    renamed = false;
    const int err = StepLink(from, to);
    if (err == 0) return 0;
    if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
    renamed = true;
    return LookThenRename(from, to);
}

}  // namespace

bool NoRenameFlags(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

int SecondName(const char* from, const char* to) {
    bool renamed = false;
    return SecondNameOrRename(from, to, renamed);
}

int StepRename(const char* from, const char* to, unsigned flags) {
    const int err = StepRenameCall(from, to, flags);
    if (!NoRenameFlags(err) || flags != RENAME_NOREPLACE) return err;
    // A second name, and then the first goes (after a rename it is gone).
    bool renamed = false;
    const int placed = SecondNameOrRename(from, to, renamed);
    if (placed == 0 && !renamed) ::unlink(from);
    return placed;
}

int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    return StepRename(from.constData(), to.constData(), RENAME_NOREPLACE);
}

int RenameOntoFreshName(const QByteArray& from, const QByteArray& to) {
    const int err = StepRenameCall(from.constData(), to.constData(), RENAME_NOREPLACE);
    return NoRenameFlags(err) ? LookThenRename(from.constData(), to.constData()) : err;
}
