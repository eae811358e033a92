/*
 * Builds FileIdentity values from a path, or from a stat or statx result. The path forms follow
 * links with stat and give an unknown identity for anything but a regular file. Times are stored
 * as nanoseconds since the epoch, seconds times 1000000000 plus nanoseconds: 2 s and 5 ns give
 * 2000000005.
 */
#include "foundation/FileIdentity.h"

#include "foundation/NativePath.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

FileIdentity IdentityOf(const QString& path) { return path.isEmpty() ? FileIdentity{} : IdentityOf(NativePath(path)); }

FileIdentity IdentityOf(const QByteArray& nativePath) {
    struct stat st {};
    // A path holding a NUL names no file: the system would cut it there.
    if (nativePath.isEmpty() || nativePath.contains('\0') || ::stat(nativePath.constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return {};
    return IdentityOf(st);
}

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

FileIdentity IdentityOf(const struct statx& st) {
    // statx splits the device into major and minor numbers; makedev joins them, so an identity
    // taken from statx compares equal to one taken from stat for the same file.
    return {static_cast<uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor)), static_cast<uint64_t>(st.stx_ino),
            static_cast<int64_t>(st.stx_size),
            static_cast<int64_t>(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec,
            static_cast<int64_t>(st.stx_ctime.tv_sec) * 1000000000 + st.stx_ctime.tv_nsec};
}
