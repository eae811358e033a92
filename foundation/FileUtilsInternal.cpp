#include "foundation/FileUtilsInternal.h"

#include "foundation/Errors.h"
#include "foundation/LiveTemporaries.h"
#include "foundation/NativePath.h"
#include "foundation/TemporaryName.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUtilsInternal {

// The platform error for an errno, with the platform's own text and nothing
// appended: the callers put the path into their message themselves.
[[noreturn]] void RaisePlainErrno(int err, bool writing) {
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

QString ChildFolder(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

// A hidden, unused name in `folder` for a temporary file (the caller creates
// it with O_EXCL or a no-replace rename, so a clash only costs a retry).
QByteArray TemporarySibling(const QByteArray& folder, const QByteArray& name) {
    QByteArray path = folder;
    if (!path.endsWith('/')) path += '/';
    path += HiddenTemporaryStem(name);
    path += ".sv-";
    path += QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return path;
}

int CreateTemporarySibling(const QByteArray& target, QByteArray& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporarySibling(NativeParent(target), NativeName(target));
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (HoldTemporaryFile(fd)) return fd;
        ::close(fd);  // a sweep took it for a dead one: another name
    }
    errno = EEXIST;
    return -1;
}

// ".<name>.sv-<letters>": the name cut to 100 bytes, then the letters of a
// random 64-bit number in base 36, which are 8 to 13 but for one number in
// hundreds of millions, so a user's ".notes.sv-abc" is not taken for one.
bool IsTemporarySiblingName(const char* name) {
    if (name[0] != '.') return false;
    const char* marker = nullptr;
    for (const char* at = std::strstr(name + 1, ".sv-"); at; at = std::strstr(at + 1, ".sv-")) marker = at;
    if (!marker || marker == name + 1 || marker - (name + 1) > 100) return false;
    const char* letters = marker + 4;
    const size_t count = std::strlen(letters);
    if (count < 8 || count > 13) return false;
    for (const char* c = letters; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z'))) return false;
    return true;
}

QByteArray NativeParent(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray NativeName(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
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
