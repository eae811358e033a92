#include "coordinator/ApplyRecovery.h"

#include "foundation/FileUtils.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ApplyInternal {

namespace {

// The marker of a hidden file's name: its last occurrence (a file's own
// name may hold the same letters).
const char* FindMarker(const char* name) {
    const char* found = nullptr;
    for (const char* at = std::strstr(name, kTempMarker); at; at = std::strstr(at + 1, kTempMarker)) found = at;
    return found;
}

bool IsBase36(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// "<letters>" or "<letters>-<inode>", each one or more of 0-9 and a-z: the
// inode, when there is one, in `inode`.
bool ParseLettersAndInode(const char* tail, bool inodeRequired, uint64_t& inode) {
    inode = 0;
    const char* dash = std::strchr(tail, '-');
    const char* lettersEnd = dash ? dash : tail + std::strlen(tail);
    if (lettersEnd == tail) return false;
    for (const char* c = tail; c < lettersEnd; ++c)
        if (!IsBase36(*c)) return false;
    if (!dash) return !inodeRequired;
    if (dash[1] == '\0') return false;
    for (const char* c = dash + 1; *c; ++c)
        if (!IsBase36(*c)) return false;
    char* end = nullptr;
    errno = 0;
    inode = std::strtoull(dash + 1, &end, 36);
    return errno == 0 && end && *end == '\0';
}

// A hidden file of Apply: ".<name>.svtag-<letters>", or, for a file that is
// renamed as it is rewritten, ".<old name>.svtag-<letters>-<old inode>".
// For the latter, the old name and the inode.
bool IsApplyTemporary(const char* name, std::string& oldName, uint64_t& inode) {
    if (name[0] != '.') return false;
    const char* marker = FindMarker(name + 1);
    if (!marker || marker == name + 1) return false;
    if (!ParseLettersAndInode(marker + sizeof kTempMarker - 1, false, inode)) return false;
    oldName = inode != 0 ? std::string(name + 1, marker) : std::string();
    return true;
}

// A hiding folder of a file renamed as it is rewritten whose old name was too
// long to record beside the marker: ".svtag-<letters>-<old inode>".
bool IsHidingFolderName(const char* name, uint64_t& inode) {
    return std::strncmp(name, kTempMarker, sizeof kTempMarker - 1) == 0 &&
           ParseLettersAndInode(name + sizeof kTempMarker - 1, true, inode);
}

// A rename with a rewrite gives the new file its new name (a second name of
// the hidden file) before the old file goes.  A run killed in between leaves
// both, and the hidden name, which still names the new file, records the old
// one: its name and its inode.  The old file goes only while it is that very
// file and has no other name: it is moved over the hidden name (the new file
// keeps its new name) and looked at there; another file found there is put
// back.  True when the hidden name may go: it names the new file or the old
// one, nothing else.
bool FinishInterruptedMove(const QByteArray& folder, const QByteArray& oldName, const QByteArray& hidden,
                           uint64_t inode) {
    struct stat made;
    if (::lstat(hidden.constData(), &made) != 0 || !S_ISREG(made.st_mode)) return false;
    if (made.st_nlink < 2) return true;  // the new file never got its new name
    const QByteArray old = folder + '/' + oldName;
    struct stat st;
    if (::lstat(old.constData(), &st) != 0) return true;  // already gone
    if (!S_ISREG(st.st_mode) || st.st_dev != made.st_dev || uint64_t(st.st_ino) != inode || st.st_ino == made.st_ino ||
        st.st_nlink != 1)
        return true;
    if (::rename(old.constData(), hidden.constData()) != 0) return true;
    struct stat moved;
    if (::lstat(hidden.constData(), &moved) == 0 && S_ISREG(moved.st_mode) && moved.st_dev == made.st_dev &&
        uint64_t(moved.st_ino) == inode && moved.st_nlink == 1)
        return true;
    // Another file took the old name meanwhile: back it goes.
    return !PutBackUnderFreeName(hidden, folder, oldName).isEmpty();
}

// A hiding folder holds at most one regular file, the new file under the
// old name, which needed the folder.  Anything else is no folder of Apply's
// and stays as it is.  The file's name, empty for an empty folder; false
// when the folder is not one of Apply's.
bool HidingFolderEntry(int folderFd, const char* name, QByteArray& entry) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ours = true;
    entry.clear();
    while (const dirent* e = ::readdir(dir)) {
        const char* inside = e->d_name;
        if (inside[0] == '.' && (inside[1] == 0 || (inside[1] == '.' && inside[2] == 0))) continue;
        struct stat st;
        if (!entry.isEmpty() || qsizetype(std::strlen(inside)) <= kLongestRecordedName ||
            ::fstatat(::dirfd(dir), inside, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            ours = false;
            break;
        }
        entry = QByteArray(inside);
    }
    ::closedir(dir);
    return ours;
}

}  // namespace

// Removes the hidden files an interrupted run left in `folder`, first
// finishing a move that was cut short, and puts back a file a change of
// letter case left under its intermediate name.  The folder is read once
// per run anyway, so finding them costs no call per file.
std::vector<CleanedFile> RemoveStaleTemporaries(const QByteArray& folder) {
    std::vector<CleanedFile> putBack;
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return putBack;
    const int dfd = ::dirfd(dir);
    const QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    struct Stale {
        std::string name;
        std::string oldName;  // a move's, else empty
        uint64_t inode = 0;
        bool hidingFolder = false;
    };
    std::vector<Stale> stale;
    std::vector<std::string> cutShort;
    while (const dirent* entry = ::readdir(dir)) {
        Stale s;
        if (IsApplyTemporary(entry->d_name, s.oldName, s.inode) ||
            (s.hidingFolder = IsHidingFolderName(entry->d_name, s.inode))) {
            s.name = entry->d_name;
            stale.push_back(std::move(s));
        } else if (IsCaseChangeLeftover(dfd, entry->d_name)) {
            cutShort.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : cutShort) {
        const QByteArray path = RestoreInterruptedCaseChange(folder, name.c_str());
        struct stat st;
        if (!path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            putBack.push_back({FileIdentity{}, IdentityOf(st)});
    }
    // Finishes the move whose new file the hidden name `hidden` names and
    // removes that name.  The new file then loses a link, which moves its
    // status-change time: a row made since the kill names it under its new
    // name as it stood just before, which it still is.
    const auto finishMove = [&](const QByteArray& oldName, const QByteArray& hidden, uint64_t inode) {
        const int fd = ::open(hidden.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat before;
        const bool known = fd >= 0 && ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
        if (FinishInterruptedMove(base, oldName, hidden, inode) && ::unlink(hidden.constData()) == 0 && known) {
            struct stat now;
            if (::fstat(fd, &now) == 0 && now.st_nlink > 0) putBack.push_back({IdentityOf(before), IdentityOf(now)});
        }
        if (fd >= 0) ::close(fd);
    };
    for (const Stale& s : stale) {
        const QByteArray path = base + '/' + QByteArray::fromStdString(s.name);
        struct stat st;
        if (::fstatat(dfd, s.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (s.hidingFolder) {
            QByteArray inside;
            if (!S_ISDIR(st.st_mode) || !HidingFolderEntry(dfd, s.name.c_str(), inside)) continue;
            if (!inside.isEmpty()) finishMove(inside, path + '/' + inside, s.inode);
            ::rmdir(path.constData());  // only once it is empty
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        if (s.oldName.empty()) ::unlink(path.constData());
        else finishMove(QByteArray::fromStdString(s.oldName), path, s.inode);
    }
    ::closedir(dir);
    return putBack;
}

}  // namespace ApplyInternal
