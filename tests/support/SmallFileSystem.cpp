/*
 * Mounts a size-limited tmpfs on a temporary folder inside a mount namespace the calling thread
 * unshares for itself, then lets a test fill it to the last byte or remount it read-only; a
 * constructor that fails leaves `reason` set and m_mounted false.
 */
#include "support/SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

SmallFileSystem::SmallFileSystem(const char* size) {
    if (::geteuid() != 0) {
        reason = "needs root";
        return;
    }
    const std::string options = std::string("size=") + size;
    // Marking every mount private first keeps the tmpfs mount from propagating out of the new
    // namespace; the calls short-circuit, so errno comes from the first that failed.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.c_str()) != 0) {
        reason = std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem() {
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill(const QString& name) const {
    const int fd = ::open(QFile::encodeName(m_dir.filePath(name)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    // Whole blocks first, then single bytes into the last one.
    for (size_t chunk : {block.size(), size_t(1)})
        while (::write(fd, block.data(), chunk) > 0) {
        }
    // Read before close, which could overwrite errno; f_bavail then confirms that no block is
    // left.
    const bool full = errno == ENOSPC;
    ::close(fd);
    struct statvfs fs {};
    return full && ::statvfs(QFile::encodeName(m_dir.path()).constData(), &fs) == 0 && fs.f_bavail == 0;
}

bool SmallFileSystem::makeReadOnly() const {
    return m_mounted &&
           ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
