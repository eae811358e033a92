#include "foundation/FileSteps.h"

#include "foundation/FileUtilsInternal.h"
#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/NoReplaceRename.h"
#include "foundation/RunRecord.h"
#include "foundation/Trash.h"

#include <QHash>

#include <algorithm>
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

// Moves the file or link at `from` under a fresh aside name of this run's for
// `name` in `folder`, never over another file: beside the folder's entries
// where renames take flags (RENAME_NOREPLACE), else into a hiding folder made
// for it, where a rename without flags can replace nothing (a second name its
// step gives it there is proven only where it stands: FinishLeftovers).  A
// run killed before the rename leaves at most an empty hiding folder.  0 with the place in `place`,
// or an errno value (ENOENT: nothing at `from`), nothing left behind.
// `aStep`: a step on a checked file, announced to the tests' hook
// (BeforeFileStep) once the place is made.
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
        if (const int made = HiddenNames::MakePlace(Kind::Aside, folder, name, {}, place, true); made != 0)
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
    const int err = tryTrash();
    if (err != 0) putBack();
    return err;
}

int AsideFile::tryTrash() {
    if (!m_held) return ENOENT;
    const int err = MoveToTrash(m_place, m_original);
    if (err == 0) release();
    return err;
}

int AsideFile::moveHiddenTo(const QByteArray& folder, const QByteArray& name) {
    HiddenNames::Place place;
    if (const int err = HiddenNames::MakePlace(Kind::Aside, folder, name, {}, place, true); err != 0) return err;
    // Into a folder of its own, just made: nothing there to replace.
    if (const int err = StepRenameCall(m_place.constData(), place.path.constData(), 0); err != 0) {
        HiddenNames::RemoveHidingFolder(place);
        return err;
    }
    if (!m_hidingFolder.isEmpty()) ::rmdir(m_hidingFolder.constData());
    m_place = place.path;
    m_hidingFolder = place.hidingFolder;
    return 0;
}

int AsideFile::renameTo(const QByteArray& to) {
    if (!m_held) return ENOENT;
    int err = StepRenameCall(m_place.constData(), to.constData(), RENAME_NOREPLACE);
    if (NoRenameFlags(err)) {
        // The second name at `to` is to be told from any other a program
        // gives the file meanwhile: the file goes to `to`'s folder first,
        // under a name that keeps `to`'s, and takes its second name from
        // there; where it cannot, it comes back under its own name first.
        err = moveHiddenTo(NativeParent(to), NativeName(to));
        if (err == 0) {
            err = StepRename(m_place.constData(), to.constData(), RENAME_NOREPLACE);
            if (err != 0) moveHiddenTo(NativeParent(m_original), NativeName(m_original));
        }
    }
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

namespace {

// The new file `made` at `target` gives the name back after the checked file
// could not go to the trash: the two change places again, and the new file
// is at `temp` once more.  Another file that took the name meanwhile (which
// now stands at `temp`) is kept beside the checked file, never removed, and
// `temp` then names nothing of the run's.
int UndoExchange(QByteArray& temp, const QByteArray& target, const FileIdentity& made, QByteArray* keptAt) {
    struct stat back;
    const int err = StepRenameCall(temp.constData(), target.constData(), RENAME_EXCHANGE);
    if (err == 0 && ::lstat(temp.constData(), &back) == 0 && SameInode(back, made)) return kNotTrashed;
    // The checked file stands at the path then, or, where the exchange
    // failed, is kept beside the new one: either way whatever holds the
    // hidden name is kept under a name of its own.
    const KeptFile kept = PutBackOrKeep(temp, NativeParent(target), NativeName(target));
    if (kept.hidden && keptAt) *keptAt = kept.path;
    if (err != 0) return EBUSY;
    temp.clear();
    return kNotTrashed;
}

}  // namespace

namespace {

// ReplaceChecked once the new file stands under its marked name `temp`.
int ReplaceFromMarkedName(QByteArray& temp, const QByteArray& target, const FileIdentity& checked,
                          const FileIdentity& made, QByteArray* keptAt, bool toTrash) {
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
        if (toTrash && old.tryTrash() != 0) {
            // The trash cannot take it: the new file gives the name up (it
            // keeps `temp`), looked at as it goes, and the checked file goes
            // back under it when `old` goes.
            AsideFile placedNew(target, made);
            if (placedNew.look() == AsideFile::Look::Failed) {
                // It cannot give the name up: it stays in place, saved, and
                // the checked file goes back beside it under a free name, as
                // where the path kept changing under the step.
                ::unlink(temp.constData());
                return EBUSY;
            }
            if (placedNew.look() == AsideFile::Look::Checked) placedNew.remove();
            return kNotTrashed;
        }
        const int removed = toTrash ? 0 : old.remove();
        ::unlink(temp.constData());
        return removed;
    }
    // A link counts as the file it leads to, read from the target's folder:
    // the link itself is what gives way.
    if (LooksLike(temp, NativeParent(target), checked)) {
        if (!toTrash) {
            ::unlink(temp.constData());
            return 0;
        }
        // Under the marked name, the checked file goes to the trash as the
        // entry of the path it stood at; a run killed before has the next
        // start send it there.
        if (MoveToTrash(temp, target) == 0) return 0;
        return UndoExchange(temp, target, made, keptAt);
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

}  // namespace

int ReplaceChecked(QByteArray& temp, const QByteArray& target, const FileIdentity& checked, const FileIdentity& made,
                   QByteArray* keptAt, bool toTrash) {
    // The new file first takes a name that records it and the checked file:
    // the exchange below puts what stood at the path under that name, and a
    // later start that finds it there (the run killed before its look) tells
    // the checked file, which goes, from another program's, which it puts
    // back, under the whole name the user saw: a name too long to keep
    // whole beside the marks lies in a hiding folder of its own.  Its folder
    // is noted first: the name may come to hold a user's file.
    const QByteArray folder = NativeParent(target);
    const QByteArray name = NativeName(target);
    HiddenNames::Place marked;
    if (const int err =
            HiddenNames::MakePlace(Kind::New, folder, name, HiddenNames::NewMarks(made, checked, toTrash), marked);
        err != 0)
        return err;
    if (const int err = RenameOntoFreshName(temp, marked.path); err != 0) {
        HiddenNames::RemoveHidingFolder(marked);
        return err;
    }
    temp = marked.path;
    const int err = ReplaceFromMarkedName(temp, target, checked, made, keptAt, toTrash);
    if (!marked.hidingFolder.isEmpty()) {
        // The new file left for the caller leaves the hiding folder for a
        // name of its own beside it, which the caller removes or places.
        struct stat st;
        if (temp == marked.path && ::lstat(temp.constData(), &st) == 0 && S_ISREG(st.st_mode) && SameInode(st, made)) {
            const QByteArray own = HiddenNames::NewPlace(Kind::New, folder, name).path;
            if (RenameOntoFreshName(temp, own) == 0) temp = own;
        }
        HiddenNames::RemoveHidingFolder(marked);  // once empty
    }
    return err;
}

// ---- what killed runs left -----------------------------------------------------------

namespace {

// What stands under a name the user sees, as the finisher looks at it for
// one of a dead run's hidden names.
enum class Standing {
    Nothing,   // no file
    Recorded,  // the very file the hidden name records, unchanged: its whole identity
    Other,     // any other file or entry
    Unknown,   // it could not be looked at now
};

// What a hidden name holds.
enum class Held {
    File,    // a regular file
    Link,    // a symbolic link
    Folder,  // a folder (not a hiding folder's own)
    Other,   // a device, a FIFO, a socket
};

// What the finisher knows of one hidden name of a dead run when it decides
// what becomes of it (Decide).
struct Facts {
    Kind kind = Kind::New;
    bool emptyFolder = false;  // a hiding folder with nothing in it
    Held held = Held::File;    // what the name (or its hiding folder) holds
    bool kept = false;         // the run's record lists a user's file kept under it
    bool secondName = false;   // the file it holds has another name too
    bool marked = false;       // "new", "move": the name records the run's new file
    bool made = false;         // marked: it holds the run's new file itself
    bool checked = false;      // "new", marked: it holds (or leads to) the checked file it changed places with
    bool recorded = false;     // "move": it holds the recorded old file (inode, size, modification time)
    Standing oldName = Standing::Unknown;  // "move": what the old name holds
    bool stepDone = false;  // "aside": its own step was done (its replacement placed, its trash entry made)
    // "new": the name says the checked file goes to the trash; "aside": the
    // name of the new file that replaced it says so of it.
    bool toTrash = false;
    // "new", marked: the run's new file stands under the name the user sees,
    // the very file the name records (inode, size, modification time)
    bool newStands = false;
    // The file it holds stands also under the name it would go back under
    // now (a put back cut short between its second name and the removal of
    // the first, where renames take no flags).
    bool backAlready = false;
};

enum class Fate {
    Leave,            // not to be told now: a later pass looks again
    Remove,           // the run's own, or a file whose step was done: the name goes
    PutBack,          // a user's file, or one not proven the run's own: back under its name or a free one
    FinishMove,       // a move's old file, still the very file recorded, goes; then the name
    RemoveFolder,     // a hiding folder made for a file that never went into it
    RemoveNewFolder,  // a folder the run made, with what it holds
    Trash,            // a checked file whose step sends it to the trash: there it goes (back, where it cannot)
};

// The one decision over every hidden name a dead run left: what it holds,
// what stands under the name the user sees, and what the name and the run's
// record say give one fate.  A file goes only where the run is proven to
// have made it or checked it; every other file, link or folder comes back
// where the user sees it.
//
//   kind   what the name holds, and what stands beside it        fate
//   any    a hiding folder with nothing in it                    RemoveFolder
//   any    a file the record lists as a user's file kept there   PutBack
//   aside  a file or link whose step made what it was set aside  Remove
//          for, where the step puts it (the new file that was to
//          replace it stands at its name, by a name of the run's
//          that records this file as the one it replaces; or the
//          trash holds it by a second name as the entry of its
//          name; a new name it was to take is where it goes back:
//          see the last row)
//          ... where that new file's name sends it to the trash   Trash
//   aside  anything else                                         PutBack
//   new    unmarked: a file (never anything but the run's own)   Remove
//   new    unmarked: a folder (of links the run gave a program)  RemoveNewFolder
//   new    marked: the checked file it changed places with (or   Trash
//          a link to it), the name sending it to the trash, the
//          very new file it records standing where the user sees it
//   new    marked: the run's new file, or the checked file it    Remove
//          changed places with (or a link to it)
//   new    anything else                                         PutBack
//   move   a file: the name proves it another's (it records the  PutBack
//          new file, and this is neither that nor the old file)
//   move   a second name, the old name not to be looked at now   Leave
//   move   a second name, the old name holds the recorded file   FinishMove
//          (its whole identity)
//   move   a second name, anything else at the old name          Remove (the file keeps its other name)
//   move   one name: the recorded old file (the move was done),  Remove
//          or the run's new file, or the old name holds the
//          recorded file (the new file never took its new name)
//   move   one name, the old name not to be looked at now        Leave
//   move   anything else                                         PutBack
//   any    PutBack, where it already stands under the name it    Remove
//          would go back under
Fate DecideWhole(const Facts& f);

Fate Decide(const Facts& f) {
    const Fate fate = DecideWhole(f);
    return fate == Fate::PutBack && f.backAlready ? Fate::Remove : fate;
}

Fate DecideWhole(const Facts& f) {
    if (f.emptyFolder) return Fate::RemoveFolder;
    if (f.kept) return Fate::PutBack;
    switch (f.kind) {
    case Kind::Aside:
        if (!(f.held == Held::File || f.held == Held::Link) || !f.stepDone) return Fate::PutBack;
        return f.toTrash ? Fate::Trash : Fate::Remove;
    case Kind::New:
        if (!f.marked) {
            if (f.held == Held::File) return Fate::Remove;
            return f.held == Held::Folder ? Fate::RemoveNewFolder : Fate::PutBack;
        }
        // The old file goes to the trash only while the new one stands
        // in its place; else it comes back to the name.
        if (f.checked && f.toTrash) return f.newStands ? Fate::Trash : Fate::PutBack;
        return f.made || f.checked ? Fate::Remove : Fate::PutBack;
    case Kind::Move:
        if (f.held != Held::File || (f.marked && !f.made && !f.recorded)) return Fate::PutBack;
        if (f.secondName) {
            if (f.oldName == Standing::Unknown) return Fate::Leave;
            return f.oldName == Standing::Recorded ? Fate::FinishMove : Fate::Remove;
        }
        if (f.recorded || f.made || f.oldName == Standing::Recorded) return Fate::Remove;
        return f.oldName == Standing::Unknown ? Fate::Leave : Fate::PutBack;
    }
    return Fate::Leave;
}

int64_t Nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Whether `st` holds the file the marks record (inode, size, modification
// time) on `device`.  A name of an earlier version that records the inode
// alone proves nothing: a freed inode number is given out again.
bool HoldsMarkedFile(const struct stat& st, dev_t device, const HiddenNames::Marks& marks) {
    return S_ISREG(st.st_mode) && st.st_dev == device && uint64_t(st.st_ino) == marks.inode && marks.size >= 0 &&
           int64_t(st.st_size) == marks.size && Nanoseconds(st.st_mtim) == marks.modifiedNs;
}

// Whether `st` is the new file a "new" name records, whole as it was when
// it took the name: on `device`, its inode, size and modification time.  A
// name of an earlier version that records its inode alone proves nothing:
// the inode of a new file removed since is given out again.
bool IsRecordedNewFile(const struct stat& st, dev_t device, const HiddenNames::Marks& marks) {
    return S_ISREG(st.st_mode) && st.st_dev == device && uint64_t(st.st_ino) == marks.made && marks.madeSize >= 0 &&
           int64_t(st.st_size) == marks.madeSize && Nanoseconds(st.st_mtim) == marks.madeModifiedNs;
}

// Whether `st`, at a move's old name, is the old file the move recorded,
// untouched since: the same inode on the new file's device, size,
// modification time and status-change time (which every write, rename and
// link moves, and no call sets back), with no other name.  A name that
// records no status-change time (an earlier version's) never proves it.
bool IsRecordedOldFile(const struct stat& st, const struct stat& made, const HiddenNames::Marks& marks) {
    return HoldsMarkedFile(st, made.st_dev, marks) && marks.changedNs >= 0 &&
           Nanoseconds(st.st_ctim) == marks.changedNs && st.st_ino != made.st_ino && st.st_nlink == 1;
}

// What a move's old name `old` holds, for the hidden file `made`.
Standing OldNameStanding(const QByteArray& old, const struct stat& made, const HiddenNames::Marks& marks) {
    struct stat st;
    if (::lstat(old.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Standing::Nothing : Standing::Unknown;
    return IsRecordedOldFile(st, made, marks) ? Standing::Recorded : Standing::Other;
}

// The old file of a move cut short after its new file took the new name
// goes: held open from the look that proves it the recorded file until it
// is looked at again under the hidden name it is moved over (the new file
// keeps its new name), so no other file can take its inode meanwhile.  A
// file another program put at the old name in between is put back.  False
// when the old name no longer holds the recorded file: nothing was done.
bool FinishMove(const QByteArray& folder, const QByteArray& oldName, const QByteArray& hidden,
                const HiddenNames::Marks& marks, const struct stat& made, std::vector<CleanedFile>& cleaned) {
    const QByteArray old = folder + '/' + oldName;
    const int fd = ::open(old.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held;
    bool done = false;
    if (::fstat(fd, &held) == 0 && IsRecordedOldFile(held, made, marks) &&
        ::rename(old.constData(), hidden.constData()) == 0) {
        // Under the hidden name now: the file held open, unwritten since
        // its look (the rename moved its status-change time, not its size
        // nor its modification time), goes; anything else goes back.
        struct stat moved, now;
        if (::lstat(hidden.constData(), &moved) == 0 && moved.st_dev == held.st_dev && moved.st_ino == held.st_ino &&
            ::fstat(fd, &now) == 0 && HoldsMarkedFile(now, made.st_dev, marks))
            done = ::unlink(hidden.constData()) == 0;
        else PutBackCleaned(hidden, folder, oldName, cleaned);
    }
    ::close(fd);
    return done;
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

// One folder's hidden names of dead runs, looked at and decided one by one.
class Finisher {
public:
    Finisher(const QByteArray& folder, DIR* dir, const std::function<bool(const QByteArray&)>& dead,
             const KeptName& keptName)
        : m_base(folder),
          m_slashed(folder.endsWith('/') ? folder : folder + '/'),
          m_fd(::dirfd(dir)),
          m_keptName(keptName) {
        struct stat st {};
        if (::fstat(m_fd, &st) == 0) m_device = st.st_dev;
        while (const dirent* entry = ::readdir(dir)) {
            std::optional<HiddenNames::Parsed> parsed = HiddenNames::Parse(entry->d_name);
            if (parsed && dead(parsed->token)) m_found.push_back({entry->d_name, std::move(*parsed)});
        }
        // The new files of the dead runs that were to replace a checked
        // file, by token: a marked "new" name that holds the new file it
        // records, with a second name (put in place where renames take no
        // flags, by a second name).  The file set aside for it is the
        // checked file the name records, and no other.
        for (const Found& f : m_found) {
            const HiddenNames::Marks& marks = f.parsed.marks;
            struct stat at;
            if (f.parsed.kind == Kind::New && marks.made != 0 && marks.inode != 0 && statAt(heldEntry(f), at) &&
                S_ISREG(at.st_mode) && at.st_nlink > 1 && uint64_t(at.st_ino) == marks.made)
                m_replacing[f.parsed.token].push_back({at.st_dev, marks});
        }
    }

    // Files moved aside go back first, so a row that names one finds it;
    // then the rest.
    std::vector<CleanedFile> finish() {
        for (const Found& f : m_found)
            if (f.parsed.kind == Kind::Aside) finishOne(f);
        for (const Found& f : m_found)
            if (f.parsed.kind != Kind::Aside) finishOne(f);
        return std::move(m_cleaned);
    }

private:
    struct Found {
        std::string name;
        HiddenNames::Parsed parsed;
    };
    // A marked "new" name's new file, with its second name, on `device`.
    struct Replacing {
        dev_t device;
        HiddenNames::Marks marks;
    };

    bool statAt(const std::string& name, struct stat& st) const {
        return ::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

    // Whether the hiding folder `name` is one the program made, with the
    // name of what it holds in `inside` (empty: nothing): a marked "new"
    // one may hold a folder that changed places with its new file.
    bool hidingFolderEntry(const Found& f, QByteArray& inside) const {
        return HiddenNames::HidingFolderEntry(m_fd, f.name.c_str(), inside, f.parsed.kind == Kind::New);
    }

    // What the link `entry` (from the folder) leads to, its text read from
    // the folder, where the link stood at its step, even when it lies in a
    // hiding folder now.
    bool leadsTo(const std::string& entry, struct stat& led) const {
        char text[PATH_MAX];
        const ssize_t n = ::readlinkat(m_fd, entry.c_str(), text, sizeof text - 1);
        if (n <= 0) return false;
        text[n] = 0;
        return ::fstatat(m_fd, text, &led, 0) == 0;
    }

    // The entry a hidden name holds, from the folder: the name itself, or
    // what its hiding folder holds (empty where that is not one the program
    // made, or holds nothing).
    std::string heldEntry(const Found& f) const {
        if (!f.parsed.hidingFolder) return f.name;
        QByteArray inside;
        if (!hidingFolderEntry(f, inside) || inside.isEmpty()) return {};
        return f.name + '/' + inside.toStdString();
    }

    // Whether the file of `st` stands under the name a put back of it as
    // `name` would give it now: `name` itself, or, while that is taken by
    // another, the first free "<stem> (n)<extension>" (PutBackUnderFreeName).
    bool standsWhereItWouldGoBack(const struct stat& st, const QByteArray& name) const {
        for (int n = 1; n < 100; ++n) {
            struct stat at;
            if (!statAt((n == 1 ? name : NumberedName(name, n)).toStdString(), at)) return false;
            if (at.st_dev == st.st_dev && at.st_ino == st.st_ino) return true;
        }
        return false;
    }

    void finishOne(const Found& f) {
        const QByteArray path = m_slashed + QByteArray::fromStdString(f.name);
        struct stat st;
        if (!statAt(f.name, st)) return;
        // A hiding folder holds the file under the name it keeps.
        QByteArray file = path, name = f.parsed.name;
        Facts facts;
        facts.kind = f.parsed.kind;
        if (f.parsed.hidingFolder) {
            QByteArray inside;
            if (!S_ISDIR(st.st_mode) || !hidingFolderEntry(f, inside)) return;  // not one the program made
            if (inside.isEmpty()) {
                facts.emptyFolder = true;
            } else {
                file = path + '/' + inside;
                name = inside;
                if (::lstat(file.constData(), &st) != 0) return;
            }
        }
        // A user's file the run kept here goes back under the name the
        // record gives it.
        const QByteArray kept = !facts.emptyFolder && m_keptName ? m_keptName(file) : QByteArray();
        const QByteArray& back = kept.isEmpty() ? name : kept;
        if (!facts.emptyFolder) {
            facts.kept = !kept.isEmpty();
            gather(f, file, name, st, facts);
            if (facts.secondName) facts.backAlready = standsWhereItWouldGoBack(st, back);
        }
        act(Decide(facts), f, path, file, name, back, st);
    }

    void gather(const Found& f, const QByteArray& file, const QByteArray& name, const struct stat& st, Facts& facts) {
        const HiddenNames::Marks& marks = f.parsed.marks;
        facts.held = S_ISREG(st.st_mode)   ? Held::File
                     : S_ISLNK(st.st_mode) ? Held::Link
                     : S_ISDIR(st.st_mode) ? Held::Folder
                                           : Held::Other;
        facts.secondName = S_ISREG(st.st_mode) && st.st_nlink > 1;
        facts.marked = marks.made != 0;
        facts.made = facts.marked && S_ISREG(st.st_mode) && st.st_dev == m_device && uint64_t(st.st_ino) == marks.made;
        switch (f.parsed.kind) {
        case Kind::New:
            if (facts.marked && marks.inode != 0) {
                // A link counts as the file it leads to, read from this
                // folder, where it stood at the step.
                struct stat led = st;
                if (S_ISLNK(st.st_mode) && !leadsTo(heldEntry(f), led)) break;
                facts.checked = HoldsMarkedFile(led, m_device, marks);
                facts.toTrash = marks.trash;
                struct stat at;
                facts.newStands =
                    facts.toTrash && statAt(name.toStdString(), at) && IsRecordedNewFile(at, m_device, marks);
            }
            break;
        case Kind::Move:
            facts.recorded = HoldsMarkedFile(st, m_device, marks);
            if (S_ISREG(st.st_mode)) facts.oldName = OldNameStanding(m_slashed + name, st, marks);
            break;
        case Kind::Aside:
            if (S_ISREG(st.st_mode)) {
                // The new file that was to replace it, by a name recording
                // it as the file replaced, stands at its name; that name
                // says whether it goes to the trash.
                const Replacing* replacedBy = replacedAt(f.parsed.token, name, st);
                facts.stepDone = replacedBy != nullptr;
                facts.toTrash = replacedBy && replacedBy->marks.trash;
                // Its step sent it to the trash by a second name there, as
                // the entry of its name, and was cut short before this
                // name went.  A second name anywhere else proves nothing:
                // any program may give a file one (a snapshot's hard link).
                // (A step that gives it a new name moves it first to that
                // name's folder, under a name that keeps the new one: a
                // second name there stands where it would go back.)
                facts.stepDone = facts.stepDone || (st.st_nlink > 1 && InTrashAlready(file, m_slashed + name));
            }
            break;
        }
    }

    // The new file of `token` at the visible name `name` whose marked name
    // records the file of `st`, set aside, as the file it replaced; null
    // when none stands there.
    const Replacing* replacedAt(const QByteArray& token, const QByteArray& name, const struct stat& st) const {
        const auto replacing = m_replacing.constFind(token);
        if (replacing == m_replacing.constEnd()) return nullptr;
        struct stat at;
        if (!statAt(name.toStdString(), at) || !S_ISREG(at.st_mode) || at.st_ino == st.st_ino) return nullptr;
        const auto found = std::find_if(replacing->begin(), replacing->end(), [&](const Replacing& r) {
            return at.st_dev == r.device && uint64_t(at.st_ino) == r.marks.made &&
                   (r.marks.madeSize < 0 || IsRecordedNewFile(at, r.device, r.marks)) &&
                   HoldsMarkedFile(st, r.device, r.marks);
        });
        return found == replacing->end() ? nullptr : &*found;
    }

    // `back`: the name a file put back goes back under.
    void act(Fate fate, const Found& f, const QByteArray& path, const QByteArray& file, const QByteArray& name,
             const QByteArray& back, const struct stat& st) {
        switch (fate) {
        case Fate::Leave: break;
        case Fate::RemoveFolder: break;  // the hiding folder goes below, once empty
        case Fate::RemoveNewFolder: RemoveNewFolder(m_fd, f.name.c_str()); break;
        case Fate::PutBack:
            // A trash step of it cut short leaves no info file behind (only
            // aside names, and "new" names marked for the trash, take one).
            if (f.parsed.kind == Kind::Aside || f.parsed.marks.trash)
                ForgetUnfinishedTrashEntry(file, m_slashed + name, f.parsed.token);
            PutBackCleaned(file, m_base, back, m_cleaned);
            break;
        case Fate::Trash:
            // Where even the trash cannot take it, it is kept where the user sees it.
            if (FinishMoveToTrash(file, m_slashed + name, f.parsed.token) != 0)
                PutBackCleaned(file, m_base, back, m_cleaned);
            break;
        case Fate::Remove:
        case Fate::FinishMove: removeName(fate, f, file, name, st); break;
        }
        if (f.parsed.hidingFolder) ::rmdir(path.constData());  // only once it is empty
    }

    // The hidden name goes (after the old file, for a move to finish).  A
    // move's new file, which keeps its new name, then loses a link, which
    // moves its status-change time: a row made since the kill names it under
    // its new name as it stood just before, which it still is.
    void removeName(Fate fate, const Found& f, const QByteArray& file, const QByteArray& name, const struct stat& st) {
        if (f.parsed.kind != Kind::Move || !S_ISREG(st.st_mode) || st.st_nlink < 2) {
            ::unlink(file.constData());
            return;
        }
        const int fd = ::open(file.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat before;
        const bool known = fd >= 0 && ::fstat(fd, &before) == 0 && before.st_ino == st.st_ino;
        const bool gone = fate == Fate::FinishMove ? FinishMove(m_base, name, file, f.parsed.marks, st, m_cleaned)
                                                   : ::unlink(file.constData()) == 0;
        struct stat now;
        if (gone && known && ::fstat(fd, &now) == 0 && now.st_nlink > 0)
            m_cleaned.push_back({IdentityOf(before), IdentityOf(now)});
        if (fd >= 0) ::close(fd);
    }

    QByteArray m_base;
    QByteArray m_slashed;
    int m_fd;
    dev_t m_device = 0;
    const KeptName& m_keptName;
    std::vector<Found> m_found;
    QHash<QByteArray, std::vector<Replacing>> m_replacing;
    std::vector<CleanedFile> m_cleaned;
};

}  // namespace

std::vector<CleanedFile> FinishLeftovers(const QByteArray& folder,
                                         const std::function<bool(const QByteArray& token)>& dead,
                                         const KeptName& keptName) {
    const QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    DIR* dir = ::opendir(base.constData());
    if (!dir) return {};
    std::vector<CleanedFile> cleaned = Finisher(base, dir, dead, keptName).finish();
    ::closedir(dir);
    return cleaned;
}
