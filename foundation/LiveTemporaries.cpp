#include "foundation/LiveTemporaries.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls `remove` for each entry of `folder` whose name `isTemporary` accepts,
// opened (not through a link) with `flags`, that `wanted` takes and that no
// process holds locked: no process works with it any more.  It is removed
// only while its name still leads to the very file or folder found unlocked.
void SweepAbandoned(const QByteArray& folder, const std::function<bool(const char* name)>& isTemporary, int flags,
                    bool (*wanted)(const struct stat&), void (*remove)(int folderFd, const char* name, int fd)) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isTemporary(name)) continue;
        const int fd = ::openat(dfd, name, flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {
        }, now{};
        if (::fstat(fd, &st) == 0 && wanted(st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            remove(dfd, name, fd);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

bool HoldTemporaryFile(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void RemoveAbandonedTemporaries(const QByteArray& folder, const std::function<bool(const char* name)>& isTemporary) {
    SweepAbandoned(
        folder, isTemporary, O_RDONLY | O_NONBLOCK, [](const struct stat& st) { return S_ISREG(st.st_mode); },
        [](int folderFd, const char* name, int) { ::unlinkat(folderFd, name, 0); });
}

void RemoveAbandonedTemporaryFolders(const QByteArray& folder,
                                     const std::function<bool(const char* name)>& isTemporary) {
    SweepAbandoned(
        folder, isTemporary, O_RDONLY | O_DIRECTORY,
        [](const struct stat& st) { return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid(); },
        [](int folderFd, const char* name, int fd) {
            // What it holds first: links and files, never a folder.
            const int listFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (DIR* inner = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
                while (const dirent* held = ::readdir(inner)) {
                    struct stat what {};
                    if (::fstatat(fd, held->d_name, &what, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(what.st_mode))
                        ::unlinkat(fd, held->d_name, 0);
                }
                ::closedir(inner);
            } else if (listFd >= 0) {
                ::close(listFd);
            }
            ::unlinkat(folderFd, name, AT_REMOVEDIR);
        });
}
