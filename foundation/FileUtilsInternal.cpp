#include "foundation/FileUtilsInternal.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUtilsInternal {

// The numbered error of an errno, with the number's standard text and nothing
// appended: the callers put the path into their message themselves.
[[noreturn]] void RaisePlainErrno(int err, bool writing) {
    // A step the run's record could not note: the state folder is to blame.
    if (err == RunRecord::kNoRecord) throw SvError(ErrNo::PathFileAccess, QStringLiteral("Sonivard"), NoRecordText());
    const int32_t number = ErrnoToErrorNumber(err, writing);
    throw SvError(number, QStringLiteral("Sonivard"), StandardErrorText(number));
}

QByteArray Native(const QString& path) { return NativePath(path); }

// renameat2 where the file system supports it; otherwise link + unlink for a
// no-replace rename (still atomic), and as a last resort a checked rename.
int RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    const int linkErr = errno;
    if (linkErr == EEXIST) return EEXIST;
    struct stat st;
    if (::lstat(to, &st) == 0) return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace FileUtilsInternal
