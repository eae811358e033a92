#include "foundation/FileSteps.h"

#include "foundation/FileUtilsInternal.h"
#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/Trash.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <functional>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileUtilsInternal;
using HiddenNames::Kind;

namespace {

// `old` with " (n)" before its extension, the stem shortened (at a
// character boundary) so that the whole fits NAME_MAX: the number and the
// extension always stay.
QByteArray NumberedName(const QByteArray& old, int n) {
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    const qsizetype dot = old.lastIndexOf('.');
    QByteArray stem = old, extension;
    if (dot > 0 && old.size() - dot + number.size() <= kNameMax) {
        stem = old.left(dot);
        extension = old.mid(dot);
    }
    return CutAtCharacter(stem, kNameMax - number.size() - extension.size()) + number + extension;
}

// Whether `path` leads to the checked file, as a step looks at it: a link
// counts as the file it leads to, its text read as from `linkFolder`, the
// folder it stood in when it was checked (a link moved aside or away still
// means what it meant there); a link that leads nowhere counts as itself.
bool LooksLike(const QByteArray& path, const QByteArray& linkFolder, const FileIdentity& checked) {
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        char text[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), text, sizeof text);
        if (n <= 0 || size_t(n) >= sizeof text) return false;
        QByteArray target(text, n);
        if (!target.startsWith('/')) target = linkFolder + '/' + target;
        // A link that leads nowhere is looked at as itself.
        struct stat led;
        if (::stat(target.constData(), &led) == 0) st = led;
    }
    return IsCheckedFile(st, checked);
}

// Whether renameat2 answered that the file system takes no flags (FUSE file
// systems, some network shares).
bool NoRenameFlags(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// Whether `path` is a hidden name of this run's own (foundation/
// HiddenNames.h), beside a file or inside a hiding folder.
bool IsOwnHiddenName(const QByteArray& path) {
    const QByteArray token = RunRecord::Token();
    const std::optional<HiddenNames::Parsed> name = HiddenNames::Parse(NativeName(path).constData());
    if (name && !name->hidingFolder && name->token == token) return true;
    const std::optional<HiddenNames::Parsed> folder = HiddenNames::Parse(NativeName(NativeParent(path)).constData());
    return folder && folder->hidingFolder && folder->token == token;
}

// Moves `from` onto `to`, a fresh hidden name of this run's, where the file
// system takes no renameat2 flags: an empty file is made there first
// (O_EXCL, so nothing else stands there), and a rename without flags
// replaces only that.  Files of the user's never go this way (they go into a
// hiding folder of their own, MoveAside): a start that finds the empty file
// under a "new" or "move" name removes it.
int OntoOwnName(const char* from, const char* to) {
    const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    const int err = StepRenameCall(from, to, 0);
    if (err != 0) ::unlink(to);
    return err;
}

// Gives the file at `from`, a name of this run's own, the name `to` without
// replacing a file there, where the file system takes no renameat2 flags: a
// second name (a hard link), which fails on a name taken; `from` stays until
// the caller removes it.  A file system without hard links (FAT) leaves only
// a look at `to` and a rename onto it (`from` is gone then): a file saved
// there in between is replaced.
int SecondName(const char* from, const char* to) {
    const int err = StepLink(from, to);
    if (err == 0) return 0;
    if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
    struct stat st;
    if (::lstat(to, &st) == 0) return EEXIST;
    return StepRenameCall(from, to, 0);
}

// Moves `from`, a name of this run's own, to `to` without replacing a file
// there, where the file system takes no renameat2 flags: a second name, and
// then the run's own name goes.
int PlaceWithoutReplacing(const char* from, const char* to) {
    const int err = SecondName(from, to);
    if (err == 0) ::unlink(from);
    return err;
}

// The rename the steps use: the hook's, else renameat2.  Where the file
// system takes no flags, a rename that must not replace goes onto a fresh
// name of the run's own, or from one of them by a second name
// (PlaceWithoutReplacing); a user's file is first moved into a hiding folder
// of the run's own by its callers (MoveAside), so no name of the user's is
// ever removed but the checked file's.
int StepRename(const char* from, const char* to, unsigned flags) {
    const int err = StepRenameCall(from, to, flags);
    if (!NoRenameFlags(err) || flags != RENAME_NOREPLACE) return err;
    return IsOwnHiddenName(to) ? OntoOwnName(from, to) : PlaceWithoutReplacing(from, to);
}

// Moves the file or link at `from` under a fresh aside name of this run's
// for `name` in `folder`, never over another file: beside the folder's
// entries where renames take flags (RENAME_NOREPLACE), else into a hiding
// folder made for it, where a rename without flags can replace nothing.
// Such a folder's name records how many names the file had, so that a later
// start tells whether a second name it was to take (PlaceWithoutReplacing)
// was made.  A run killed before the rename leaves at most an empty hiding
// folder.  0 with the place in `place`, or an errno value (ENOENT: nothing
// at `from`), nothing left behind.  `aStep`: a step on a checked file,
// announced to the tests' hook (BeforeFileStep) once the place is made.
int MoveAside(const QByteArray& from, const QByteArray& folder, const QByteArray& name, HiddenNames::Place& place,
              bool aStep = false) {
    if (const int err = HiddenNames::MakePlace(Kind::Aside, folder, name, {}, place); err != 0) return err;
    if (aStep) BeforeFileStep(from);
    int err = 0;
    for (int attempt = 0;; ++attempt) {
        err = StepRenameCall(from.constData(), place.path.constData(), RENAME_NOREPLACE);
        if (err != EEXIST || attempt == 10 || !place.hidingFolder.isEmpty()) break;
        place = HiddenNames::NewPlace(Kind::Aside, folder, name);  // taken: another name
    }
    if (NoRenameFlags(err)) {
        HiddenNames::RemoveHidingFolder(place);
        struct stat st;
        if (::lstat(from.constData(), &st) != 0) return place = {}, errno;
        HiddenNames::Marks marks;
        marks.links = uint64_t(st.st_nlink);
        if (const int made = HiddenNames::MakePlace(Kind::Aside, folder, name, marks, place, true); made != 0)
            return place = {}, made;
        err = StepRenameCall(from.constData(), place.path.constData(), 0);
    }
    if (err != 0) {
        HiddenNames::RemoveHidingFolder(place);
        place = {};
    }
    return err;
}

bool SameInode(const struct stat& st, const FileIdentity& identity) {
    return uint64_t(st.st_dev) == identity.device && uint64_t(st.st_ino) == identity.inode;
}

}  // namespace

bool IsCheckedFile(const struct stat& st, const FileIdentity& identity) {
    return SameInode(st, identity) && int64_t(st.st_size) == identity.size &&
           int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == identity.modifiedNs;
}

int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    return StepRename(from.constData(), to.constData(), RENAME_NOREPLACE);
}

QByteArray PutBackUnderFreeName(const QByteArray& from, const QByteArray& folder, const QByteArray& name) {
    const QByteArray base = folder.endsWith('/') ? folder : folder + '/';
    for (int n = 1; n < 100; ++n) {
        const QByteArray to = base + (n == 1 ? name : NumberedName(name, n));
        const int err = StepRename(from.constData(), to.constData(), RENAME_NOREPLACE);
        if (err == 0) return to;
        if (err != EEXIST) break;  // a failure that another name would meet too
    }
    return {};
}

void PutBackCleaned(const QByteArray& from, const QByteArray& folder, const QByteArray& name,
                    std::vector<CleanedFile>& cleaned) {
    const QByteArray back = PutBackUnderFreeName(from, folder, name);
    struct stat st;
    if (!back.isEmpty() && ::lstat(back.constData(), &st) == 0 && S_ISREG(st.st_mode))
        cleaned.push_back({FileIdentity{}, IdentityOf(st)});
}

KeptFile PutBackOrKeep(const QByteArray& from, const QByteArray& folder, const QByteArray& name) {
    const QByteArray back = PutBackUnderFreeName(from, folder, name);
    if (!back.isEmpty()) return {back, false};
    // Where it stands now a sweep may remove it: it goes under an aside name
    // of this run, which the journal puts back from the run's record; where
    // not even that can be made, the record lists it under the name it has.
    HiddenNames::Place place;
    if (MoveAside(from, folder, name, place) != 0) {
        RunRecord::KeepsFile(from, name);
        return {from, true};
    }
    RunRecord::KeepsName();
    return {place.path, true};
}

// ---- a file moved aside -------------------------------------------------------------

AsideFile::AsideFile(const QByteArray& path, const FileIdentity& checked) : m_original(path) {
    HiddenNames::Place place;
    m_error = MoveAside(path, NativeParent(path), NativeName(path), place, true);
    if (m_error != 0) {
        if (m_error == ENOENT) {
            m_look = Look::Gone;
            m_error = 0;
        }
        return;
    }
    m_place = place.path;
    m_hidingFolder = place.hidingFolder;
    m_held = true;
    if (LooksLike(m_place, NativeParent(path), checked)) {
        m_look = Look::Checked;
        return;
    }
    m_look = Look::Other;
    putBack();
}

AsideFile::~AsideFile() {
    if (m_held) putBack();
}

void AsideFile::putBack() {
    if (!m_held) return;
    m_held = false;
    if (PutBackUnderFreeName(m_place, NativeParent(m_original), NativeName(m_original)).isEmpty()) {
        // It stays under this run's aside name, which the run's record
        // keeps for the journal to put back.
        RunRecord::KeepsName();
        return;
    }
    if (!m_hidingFolder.isEmpty()) ::rmdir(m_hidingFolder.constData());
}

void AsideFile::release() {
    if (!m_held) return;
    m_held = false;
    if (!m_hidingFolder.isEmpty()) ::rmdir(m_hidingFolder.constData());
}

int AsideFile::remove() {
    if (!m_held) return ENOENT;
    if (::unlink(m_place.constData()) != 0) {
        const int err = errno;
        putBack();
        return err;
    }
    release();
    return 0;
}

int AsideFile::trash() {
    if (!m_held) return ENOENT;
    const int err = MoveToTrash(m_place, m_original);
    if (err != 0) {
        putBack();
        return err;
    }
    release();
    return 0;
}

int AsideFile::renameTo(const QByteArray& to) {
    if (!m_held) return ENOENT;
    const int err = StepRename(m_place.constData(), to.constData(), RENAME_NOREPLACE);
    if (err != 0) {
        putBack();
        return err;
    }
    release();
    return 0;
}

// ---- renames and replacements --------------------------------------------------------

namespace {

// What a file moved aside for a step says of the step: 0 when the step may
// act on it, else ESTALE (another file stood there, which went back),
// ENOENT (nothing stood there) or why it could not be moved aside.
int LookError(const AsideFile& aside) {
    switch (aside.look()) {
    case AsideFile::Look::Other: return ESTALE;
    case AsideFile::Look::Gone: return ENOENT;
    case AsideFile::Look::Failed: return aside.error();
    case AsideFile::Look::Checked: break;
    }
    return 0;
}

}  // namespace

int CheckedRename(const QByteArray& from, const QByteArray& to, const FileIdentity& checked) {
    BeforeFileStep(from);
    const int err = StepRenameCall(from.constData(), to.constData(), RENAME_NOREPLACE);
    if (NoRenameFlags(err)) {
        // No rename that refuses a name taken: the file goes aside onto a
        // name of the run's own, is looked at there, and takes its new name
        // from there.
        AsideFile aside(from, checked);
        const int looked = LookError(aside);
        return looked != 0 ? looked : aside.renameTo(to);
    }
    if (err != 0) return err;
    if (LooksLike(to, NativeParent(from), checked)) return 0;
    // Another file stood at `from`: back it goes (under a name of its own
    // when yet another took that one meanwhile).
    PutBackUnderFreeName(to, NativeParent(from), NativeName(from));
    return ESTALE;
}

int ReplaceChecked(const QByteArray& temp, const QByteArray& target, const FileIdentity& checked,
                   const FileIdentity& made, QByteArray* keptAt) {
    BeforeFileStep(target);
    if (const int err = StepRenameCall(temp.constData(), target.constData(), RENAME_EXCHANGE); err != 0) {
        struct stat st;
        if (::lstat(target.constData(), &st) != 0) return ENOENT;
        if (!NoRenameFlags(err)) return err;
        // No exchange here: the checked file goes aside and is looked at
        // there, and the new file takes the path without replacing a file
        // put there meanwhile (which keeps it; the checked file goes back
        // beside it).
        // The new file's own name goes only after the old file: a run
        // killed in between leaves the old file aside while the new one
        // stands at the path under both names, which tells a later start to
        // let the old one go.
        AsideFile old(target, checked);
        if (const int looked = LookError(old); looked != 0) return looked;
        const int placed = SecondName(temp.constData(), target.constData());
        if (placed != 0) return placed == EEXIST ? ESTALE : placed;
        const int removed = old.remove();
        ::unlink(temp.constData());
        return removed;
    }
    // A link counts as the file it leads to, read from the target's folder:
    // the link itself is what gives way.
    if (LooksLike(temp, NativeParent(target), checked)) {
        ::unlink(temp.constData());
        return 0;
    }
    // Another file stood at the path: it goes back, and the new file is
    // under its hidden name again.
    struct stat back;
    if (StepRenameCall(temp.constData(), target.constData(), RENAME_EXCHANGE) == 0 &&
        ::lstat(temp.constData(), &back) == 0 && SameInode(back, made))
        return ESTALE;
    // Yet another file meanwhile: whatever holds the hidden name is kept
    // under a name of its own, never removed, and never under the new
    // file's name, which a sweep removes.
    const KeptFile kept = PutBackOrKeep(temp, NativeParent(target), NativeName(target));
    if (kept.hidden && keptAt) *keptAt = kept.path;
    return EBUSY;
}

// ---- what killed runs left -----------------------------------------------------------

namespace {

// Whether `st` is the old file a move's name recorded: the same inode on the
// new file's device, size and modification time, with no other name.  A
// name of an earlier version records the inode alone, which another file
// may have taken since (a freed inode number is given out again): such an
// old file is never taken for the recorded one.
bool HoldsRecordedFile(const struct stat& st, const HiddenNames::Marks& marks) {
    return S_ISREG(st.st_mode) && uint64_t(st.st_ino) == marks.inode && marks.size >= 0 &&
           int64_t(st.st_size) == marks.size &&
           int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == marks.modifiedNs;
}
bool IsRecordedOldFile(const struct stat& st, const struct stat& made, const HiddenNames::Marks& marks) {
    return HoldsRecordedFile(st, marks) && st.st_dev == made.st_dev && st.st_ino != made.st_ino && st.st_nlink == 1;
}

// A move whose new file took its new name (a second name of the hidden
// file) while the old file was still to go.  The hidden name, which still
// names the new file, records the old name and the old file's identity.  The
// old file goes only while it is that very file, unchanged, and has no other
// name: it is moved over the hidden name (the new file keeps its new name)
// and looked at there; another file found there is put back.  True when the
// hidden name may go: it names the new file or the old one, nothing else.
bool FinishInterruptedMove(const QByteArray& folder, const QByteArray& oldName, const QByteArray& hidden,
                           const HiddenNames::Marks& marks) {
    struct stat made;
    if (::lstat(hidden.constData(), &made) != 0 || !S_ISREG(made.st_mode)) return false;
    const QByteArray old = folder + '/' + oldName;
    struct stat st;
    if (made.st_nlink < 2) {
        // One name: the old file already moved over the hidden name (the
        // move is done), the new file that never got its new name (the old
        // name still holds a file), or a file another program had put at
        // the old name in the moment before it was moved: the old name is
        // then free and the file is not the one recorded, and back it goes.
        if (HoldsRecordedFile(made, marks) || ::lstat(old.constData(), &st) == 0) return true;
        if (errno != ENOENT) return false;  // cannot tell now: a later pass looks again
        const KeptFile kept = PutBackOrKeep(hidden, folder, oldName);
        return kept.path != hidden;
    }
    if (::lstat(old.constData(), &st) != 0) return true;  // already gone
    if (!IsRecordedOldFile(st, made, marks)) return true;
    if (::rename(old.constData(), hidden.constData()) != 0) return true;
    struct stat moved;
    if (::lstat(hidden.constData(), &moved) == 0 && IsRecordedOldFile(moved, made, marks)) return true;
    // Another file took the old name meanwhile: back it goes, or at least
    // away from the hidden name, which goes.
    const KeptFile kept = PutBackOrKeep(hidden, folder, oldName);
    return kept.path != hidden;
}

// Removes a new folder a run made (of links and files, such as the folder
// of names a child program was given): what it holds that is no folder, then
// the folder itself, once empty.  Only a folder of the user's own.
void RemoveNewFolder(int folderFd, const char* name) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    if (DIR* inner = ::fdopendir(fd)) {
        while (const dirent* held = ::readdir(inner)) {
            struct stat what {};
            if (::fstatat(::dirfd(inner), held->d_name, &what, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(what.st_mode))
                ::unlinkat(::dirfd(inner), held->d_name, 0);
        }
        ::closedir(inner);
    } else {
        ::close(fd);
    }
    ::unlinkat(folderFd, name, AT_REMOVEDIR);
}

}  // namespace

std::vector<CleanedFile> FinishLeftovers(const QByteArray& folder,
                                         const std::function<bool(const QByteArray& token)>& dead,
                                         const KeptName& keptName) {
    std::vector<CleanedFile> cleaned;
    const QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    DIR* dir = ::opendir(base.constData());
    if (!dir) return cleaned;
    const int dfd = ::dirfd(dir);
    struct Found {
        std::string name;
        HiddenNames::Parsed parsed;
    };
    std::vector<Found> found;
    while (const dirent* entry = ::readdir(dir)) {
        std::optional<HiddenNames::Parsed> parsed = HiddenNames::Parse(entry->d_name);
        if (parsed && dead(parsed->token)) found.push_back({entry->d_name, std::move(*parsed)});
    }
    const QByteArray slashed = base.endsWith('/') ? base : base + '/';
    const auto statAt = [&](const std::string& name, struct stat& st) {
        return ::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    };

    // The files of the dead runs' new names, by token: a new file that also
    // stands under a name the user sees was put in place where renames take
    // no flags, by a second name, and a file set aside for it was the one it
    // replaced.
    QHash<QByteArray, QSet<QPair<dev_t, ino_t>>> placed;
    for (const Found& f : found) {
        struct stat st;
        if (f.parsed.kind == Kind::New && statAt(f.name, st) && S_ISREG(st.st_mode) && st.st_nlink > 1)
            placed[f.parsed.token].insert({st.st_dev, st.st_ino});
    }
    // Whether a name the user sees in the folder (no hidden name of the
    // program's) names the file of `st`; read once, when first asked.
    std::optional<std::vector<std::pair<ino_t, std::string>>> visible;
    const auto seenUnderAVisibleName = [&](const struct stat& st) {
        if (!visible) {
            visible.emplace();
            ::rewinddir(dir);
            while (const dirent* entry = ::readdir(dir)) {
                const char* name = entry->d_name;
                if ((name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) || HiddenNames::Parse(name))
                    continue;
                visible->emplace_back(entry->d_ino, name);
            }
        }
        for (const auto& [inode, name] : *visible) {
            struct stat at;
            if (inode == st.st_ino && statAt(name, at) && at.st_dev == st.st_dev && at.st_ino == st.st_ino) return true;
        }
        return false;
    };

    // Files moved aside go back first, so a row that names one finds it;
    // one whose step had already made what it was for goes instead.
    for (const Found& f : found) {
        if (f.parsed.kind != Kind::Aside) continue;
        const QByteArray path = slashed + QByteArray::fromStdString(f.name);
        QByteArray file = path, name = f.parsed.name;
        if (f.parsed.hidingFolder) {
            QByteArray inside;
            if (!HiddenNames::HidingFolderEntry(dfd, f.name.c_str(), Kind::Aside, inside)) continue;
            if (inside.isEmpty()) {
                // Made for a file that never went into it.
                ::rmdir(path.constData());
                continue;
            }
            file = path + '/' + inside;
            name = inside;
        }
        struct stat st;
        if (::lstat(file.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
        bool done = false;
        if (S_ISREG(st.st_mode)) {
            // The new file that was to replace it stands at its name.
            struct stat at;
            const auto made = placed.constFind(f.parsed.token);
            done = made != placed.constEnd() && statAt(name.toStdString(), at) && S_ISREG(at.st_mode) &&
                   at.st_ino != st.st_ino && made->contains({at.st_dev, at.st_ino});
            // It took the second name it was set aside for.
            done = done || (f.parsed.marks.links > 0 && uint64_t(st.st_nlink) > f.parsed.marks.links &&
                            seenUnderAVisibleName(st));
        }
        if (done) ::unlink(file.constData());
        else PutBackCleaned(file, base, name, cleaned);
        if (f.parsed.hidingFolder) ::rmdir(path.constData());  // only once it is empty
    }
    // A user's file the dead run could move nowhere else but left under one
    // of its "new" or "move" names, which its record lists: it goes back
    // under its own name, never away.  True when `hidden` is one.
    const auto putBackKept = [&](const QByteArray& hidden) {
        const QByteArray name = keptName ? keptName(hidden) : QByteArray();
        if (name.isEmpty()) return false;
        PutBackCleaned(hidden, base, name, cleaned);
        return true;
    };
    // Finishes the move whose new file the hidden name `hidden` names and
    // removes that name.  The new file then loses a link, which moves its
    // status-change time: a row made since the kill names it under its new
    // name as it stood just before, which it still is.
    const auto finishMove = [&](const QByteArray& oldName, const QByteArray& hidden, const HiddenNames::Marks& marks) {
        if (putBackKept(hidden)) return;
        const int fd = ::open(hidden.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat before;
        const bool known = fd >= 0 && ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
        if (FinishInterruptedMove(base, oldName, hidden, marks) && ::unlink(hidden.constData()) == 0 && known) {
            struct stat now;
            if (::fstat(fd, &now) == 0 && now.st_nlink > 0) cleaned.push_back({IdentityOf(before), IdentityOf(now)});
        }
        if (fd >= 0) ::close(fd);
    };
    for (const Found& f : found) {
        const QByteArray path = slashed + QByteArray::fromStdString(f.name);
        struct stat st;
        if (f.parsed.kind == Kind::Aside || !statAt(f.name, st)) continue;
        if (f.parsed.kind == Kind::New) {
            if (S_ISREG(st.st_mode)) {
                if (!putBackKept(path)) ::unlinkat(dfd, f.name.c_str(), 0);
            } else if (S_ISDIR(st.st_mode)) {
                RemoveNewFolder(dfd, f.name.c_str());
            }
        } else if (f.parsed.hidingFolder) {
            QByteArray inside;
            if (!S_ISDIR(st.st_mode) || !HiddenNames::HidingFolderEntry(dfd, f.name.c_str(), Kind::Move, inside))
                continue;
            if (!inside.isEmpty()) finishMove(inside, path + '/' + inside, f.parsed.marks);
            ::rmdir(path.constData());  // only once it is empty
        } else if (S_ISREG(st.st_mode)) {
            finishMove(f.parsed.name, path, f.parsed.marks);
        }
    }
    ::closedir(dir);
    return cleaned;
}
