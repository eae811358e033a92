/*
 * Low-level helpers for the file steps: raising a numbered error from an errno, syncing a folder,
 * making a chain of folders, making a path absolute, and loops that write, read or copy a whole
 * byte range. The loops retry on EINTR and report an early end as an errno, so callers see only
 * full success or a set errno. The functions share no state except the per-thread copy buffer.
 */
#include "foundation/FileUtilsInternal.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileUtilsInternal {

// The numbered error of an errno, with the number's standard text and nothing
// appended: the callers put the path into their message themselves.
[[noreturn]] void RaisePlainErrno(int err, bool writing) {
    const int32_t number = ErrnoToErrorNumber(err, writing);
    throw SvError(number, QStringLiteral("Sonivard"), StandardErrorText(number));
}

QByteArray Native(const QString& path) { return NativePath(path); }

int SyncFolder(const QByteArray& folder) {
    // An empty folder stands for the current directory. Calling fsync on the folder itself flushes
    // its entries, such as names just renamed.
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

bool MakeFolders(const QByteArray& path) {
    // The search starts at index 1 so the leading slash of an absolute path is skipped. For
    // "/a/b/c" it makes "/a", then "/a/b", then the last mkdir makes "/a/b/c", each tolerating
    // EEXIST.
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST) return false;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    // EEXIST also covers a file of that name, so stat confirms a folder stands there. Anything
    // else reports ENOTDIR.
    if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

QByteArray FullPath(const QByteArray& path) {
    if (path.startsWith('/')) return path;
    char* here = ::getcwd(nullptr, 0);
    if (!here) return {};
    QByteArray full(here);
    std::free(here);
    if (!full.endsWith('/')) full += '/';
    if (path != "." && !path.isEmpty()) full += path;
    // With cwd "/home/u" and path ".", full is "/home/u/", which is chopped to "/home/u". A cwd of
    // "/" stays "/".
    return full.endsWith('/') && full.size() > 1 ? full.chopped(1) : full;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that takes nothing while bytes remain is reported as ENOSPC rather than looped
        // on.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool PreadAll(int fd, char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;  // the file became shorter meanwhile
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool CopyRange(int in, off_t offset, uint64_t length, int out) {
    while (length > 0) {
        const ssize_t n =
            ::copy_file_range(in, &offset, out, nullptr, static_cast<size_t>(std::min<uint64_t>(length, 1u << 30)), 0);
        if (n > 0) {
            length -= static_cast<uint64_t>(n);
            continue;
        }
        if (n == 0) {
            errno = EIO;  // the file became shorter meanwhile
            return false;
        }
        if (errno == EINTR) continue;
        // These errors mean the system cannot copy this range itself. The buffered loop resumes
        // from the already advanced offset.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
        break;
    }
    if (length == 0) return true;
    // Where the system copies no range itself: through a buffer.
    static thread_local std::vector<char> buffer(1 << 20);
    while (length > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        if (!PreadAll(in, buffer.data(), chunk, offset)) return false;
        if (!WriteAll(out, buffer.data(), chunk)) return false;
        offset += static_cast<off_t>(chunk);
        length -= chunk;
    }
    return true;
}

}  // namespace FileUtilsInternal
