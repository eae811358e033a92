#include "foundation/LiveTemporaries.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool HoldTemporaryFile(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void RemoveAbandonedTemporaries(const QByteArray& folder, const std::function<bool(const char* name)>& isTemporary) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isTemporary(name)) continue;
        const int fd = ::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Not locked: no process writes it any more.  It goes only while its
        // name still leads to the very file found unlocked.
        struct stat st {
        }, now{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlinkat(dfd, name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void RemoveAbandonedTemporaryFolders(const QByteArray& folder,
                                     const std::function<bool(const char* name)>& isTemporary) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isTemporary(name)) continue;
        const int fd = ::openat(dfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Not locked: no process works with it any more.  It is emptied only
        // while its name still leads to the very folder found unlocked.
        struct stat st {
        }, now{};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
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
            ::unlinkat(dfd, name, AT_REMOVEDIR);
        }
        ::close(fd);
    }
    ::closedir(dir);
}
