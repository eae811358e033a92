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

// A hidden file of Apply: ".<name>.svtag-<letters>", or, for a file that is
// renamed as it is rewritten, ".<old name>.svtag-<letters>-<old inode>".
bool IsApplyTemporary(const char* name) {
    if (name[0] != '.') return false;
    const char* marker = FindMarker(name + 1);
    if (!marker || marker == name + 1) return false;
    const char* tail = marker + sizeof kTempMarker - 1;
    if (*tail == '\0' || *tail == '-') return false;
    int dashes = 0;
    for (const char* c = tail; *c; ++c) {
        if (*c == '-') {
            if (++dashes > 1 || c[1] == '\0') return false;
            continue;
        }
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z'))) return false;
    }
    return true;
}

// A rename with a rewrite puts the new file in place under its new name
// (a second name of the hidden file) before it removes the old file.  A
// run killed in between leaves both, and the hidden name, which still
// names the new file, records the old one: its name and its inode.  The old
// file is removed only while it is that very file and has no other name.
void FinishInterruptedMove(int dfd, const char* hiddenName, const struct stat& hidden) {
    if (hidden.st_nlink < 2) return;  // the new file never got its new name
    const char* marker = FindMarker(hiddenName + 1);
    const char* dash = std::strchr(marker + sizeof kTempMarker - 1, '-');
    if (!dash) return;
    char* end = nullptr;
    errno = 0;
    const unsigned long long inode = std::strtoull(dash + 1, &end, 36);
    if (errno != 0 || !end || *end != '\0') return;
    const std::string oldName(hiddenName + 1, marker);
    struct stat old;
    if (::fstatat(dfd, oldName.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return;  // already gone
    if (!S_ISREG(old.st_mode) || old.st_dev != hidden.st_dev || uint64_t(old.st_ino) != inode ||
        old.st_ino == hidden.st_ino || old.st_nlink != 1)
        return;
    ::unlinkat(dfd, oldName.c_str(), 0);
}

}  // namespace

// Removes the hidden files an interrupted run left in `folder`, first
// finishing a move that was cut short, and puts back a file a change of
// letter case left under its intermediate name.  The folder is read once
// per run anyway, so finding them costs no call per file.
std::vector<FileIdentity> RemoveStaleTemporaries(const QByteArray& folder) {
    std::vector<FileIdentity> putBack;
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return putBack;
    const int dfd = ::dirfd(dir);
    std::vector<std::string> stale, cutShort;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsApplyTemporary(entry->d_name)) stale.emplace_back(entry->d_name);
        else if (IsCaseChangeLeftover(dfd, entry->d_name)) cutShort.emplace_back(entry->d_name);
    }
    for (const std::string& name : cutShort) {
        const QByteArray path = RestoreInterruptedCaseChange(folder, name.c_str());
        struct stat st;
        if (!path.isEmpty() && ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            putBack.push_back(IdentityOf(st));
    }
    for (const std::string& name : stale) {
        struct stat st;
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        FinishInterruptedMove(dfd, name.c_str(), st);
        ::unlinkat(dfd, name.c_str(), 0);
    }
    ::closedir(dir);
    return putBack;
}

}  // namespace ApplyInternal
