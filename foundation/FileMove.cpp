#include "foundation/FileMove.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/LiveTemporaries.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/TemporaryName.h"

#include <QLocale>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

using namespace FileUtilsInternal;

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

int RealRename(const char* from, const char* to, unsigned flags) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
}

RenameFunction g_rename = &RealRename;

int RealMakeFolder(const char* path, unsigned mode) { return ::mkdir(path, mode_t(mode)) == 0 ? 0 : errno; }

MakeFolderFunction g_makeFolder = &RealMakeFolder;

int RenameWith(const char* from, const char* to, bool replace) {
    if (replace) return ::rename(from, to) == 0 ? 0 : errno;
    return RenameNoReplace(from, to);
}

// Copies the whole of `in` into `out` (both open); errno on failure.
int CopyContents(int in, int out) {
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n > 0) continue;
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
        break;  // not supported between these file systems: plain copy
    }
    static thread_local std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) return errno;
    }
}

// Moves a file to another file system: copy to a hidden temporary file
// beside the destination, keep mode and times, fsync, rename into place, and
// only then remove the source.  Returns 0 or an errno.
int CrossDeviceMove(const QByteArray& from, const QByteArray& to, bool replace) {
    // The source must be removable afterwards, or the move would leave two
    // copies; find out before anything is written.
    if (::access(NativeParent(from).constData(), W_OK | X_OK) != 0) return errno;

    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    // The copy is held live while it is made, so a later move into the
    // folder removes it only if this process dies before it is in place.
    QByteArray temp;
    const int out = CreateTemporarySibling(to, temp);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = CopyContents(in, out);
    ::close(in);
    if (err == 0) {
        ::fchmod(out, st.st_mode & 07777);
        if (::fchown(out, st.st_uid, st.st_gid) != 0) { /* keeping the owner is best effort */
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (::fsync(out) != 0) err = errno;
    }
    if (err == 0) err = RenameWith(temp.constData(), to.constData(), replace);
    if (::close(out) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return err;
    }
    SyncFolder(NativeParent(to));
    if (::unlink(from.constData()) != 0) return errno;
    return 0;
}

int MovePath(const QByteArray& from, const QByteArray& to, bool replace) {
    int err = g_rename(from.constData(), to.constData(), replace ? 0u : unsigned(RENAME_NOREPLACE));
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        // No renameat2 flags on this file system.
        if (replace) err = ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
        else err = RenameNoReplace(from.constData(), to.constData());
    }
    if (err == EXDEV) err = CrossDeviceMove(from, to, replace);
    return err;
}

// The intermediate place of a change of letter case records the old name
// whole, so a move cut short between its two renames is put back under that
// very name (RestoreInterruptedCaseChange): the name ".<old name>"
// kCaseMarker "<letters>" beside the file where that fits NAME_MAX, else the
// old name itself inside a new hidden folder kCaseMarker "<letters>" beside
// it (a name cannot both keep all of a long name and add the marker).  The
// letters are always kCaseLetters of kCaseAlphabet, so that only this exact
// form is taken for the program's own: a user's ".svcase-notes" is not.
constexpr char kCaseMarker[] = ".svcase-";
constexpr qsizetype kCaseMarkerSize = qsizetype(sizeof kCaseMarker - 1);
constexpr char kCaseAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr qsizetype kCaseLetters = 7;
constexpr qsizetype kNameMax = 255;

QByteArray CaseLetters() {
    QByteArray letters(kCaseLetters, '0');
    for (char& c : letters) c = kCaseAlphabet[QRandomGenerator::global()->bounded(int(sizeof kCaseAlphabet - 1))];
    return letters;
}

// A name of `length` bytes leaves no room for the marker and the letters
// beside it: its change of letter case goes through a hiding folder.
bool NeedsHidingFolder(qsizetype length) { return 1 + length + kCaseMarkerSize + kCaseLetters > kNameMax; }

enum class CaseForm { None, Intermediate, HidingFolder };

// The form the name alone has: the marker and exactly kCaseLetters letters
// of the alphabet at its end, after nothing else (a hiding folder) or after
// "." and an old name (an intermediate name).
CaseForm CaseFormOfName(const char* name, qsizetype length) {
    constexpr qsizetype tail = kCaseMarkerSize + kCaseLetters;
    if (length < tail || name[0] != '.') return CaseForm::None;
    const char* marker = name + (length - tail);
    if (std::memcmp(marker, kCaseMarker, size_t(kCaseMarkerSize)) != 0) return CaseForm::None;
    for (const char* c = marker + kCaseMarkerSize; c < name + length; ++c)
        if (!std::memchr(kCaseAlphabet, *c, sizeof kCaseAlphabet - 1)) return CaseForm::None;
    if (marker == name) return CaseForm::HidingFolder;
    return marker - name >= 2 ? CaseForm::Intermediate : CaseForm::None;
}

struct CaseLeftover {
    CaseForm form = CaseForm::None;
    QByteArray oldName;  // what to put back; empty for an empty hiding folder
};

// `name` in the open folder `dirfd` as a leftover of a change of letter
// case, only in the exact form the program makes: an intermediate name that
// is a file or a link, or a hiding folder (a folder, no link to one) that
// holds nothing but at most one file or link whose name needed the folder.
CaseLeftover FindCaseLeftover(int dirfd, const char* name) {
    const qsizetype length = qsizetype(std::strlen(name));
    const CaseForm form = CaseFormOfName(name, length);
    if (form == CaseForm::None) return {};
    struct stat st;
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (form == CaseForm::Intermediate) {
        const QByteArray old(name + 1, length - 1 - kCaseMarkerSize - kCaseLetters);
        if ((!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) || old == "." || old == "..") return {};
        return {form, old};
    }
    if (!S_ISDIR(st.st_mode)) return {};
    const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    CaseLeftover found{form, {}};
    bool ours = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* inside = entry->d_name;
        if (inside[0] == '.' && (inside[1] == 0 || (inside[1] == '.' && inside[2] == 0))) continue;
        const qsizetype size = qsizetype(std::strlen(inside));
        struct stat entryStat;
        if (!found.oldName.isEmpty() || !NeedsHidingFolder(size) ||
            ::fstatat(::dirfd(dir), inside, &entryStat, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(entryStat.st_mode) || S_ISLNK(entryStat.st_mode))) {
            ours = false;
            break;
        }
        found.oldName = QByteArray(inside, size);
    }
    ::closedir(dir);
    return ours ? found : CaseLeftover{};
}

// A change of letter case alone: through an unused intermediate place, so a
// file system that ignores case never sees the new name as taken.  Returns
// 0 or an errno; `noHidingFolder` tells that the hiding folder could not be
// made, and nothing was moved.
int RenameCaseOnly(const QByteArray& from, const QByteArray& to, bool& noHidingFolder) {
    noHidingFolder = false;
    QByteArray folder = NativeParent(from);
    if (!folder.endsWith('/')) folder += '/';
    const QByteArray name = NativeName(from);
    const bool inHidingFolder = NeedsHidingFolder(name.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray letters = CaseLetters();
        const QByteArray hidingFolder = folder + kCaseMarker + letters;
        if (inHidingFolder) {
            const int made = g_makeFolder(hidingFolder.constData(), 0700);
            if (made == EEXIST) continue;
            if (made != 0) {
                noHidingFolder = true;
                return made;
            }
        }
        const QByteArray middle =
            inHidingFolder ? hidingFolder + '/' + name : folder + '.' + name + kCaseMarker + letters;
        int err = g_rename(from.constData(), middle.constData(), RENAME_NOREPLACE);
        if (err == EINVAL || err == ENOSYS || err == ENOTSUP)
            err = RenameNoReplace(from.constData(), middle.constData());
        if (err == 0) {
            err = RenameNoReplace(middle.constData(), to.constData());
            if (err != 0) RenameNoReplace(middle.constData(), from.constData());
        } else if (err == EEXIST && !inHidingFolder) {
            continue;  // the intermediate name is taken: another one
        }
        if (inHidingFolder) ::rmdir(hidingFolder.constData());  // empty again, whatever happened
        return err;
    }
    return EEXIST;
}

QString SizeInKb(qint64 bytes) { return QLocale().toString((bytes + 512) / 1024); }

}  // namespace

void SetRenameFunctionForTesting(RenameFunction function) { g_rename = function ? function : &RealRename; }

void SetMakeFolderFunctionForTesting(MakeFolderFunction function) {
    g_makeFolder = function ? function : &RealMakeFolder;
}

// ---- move -------------------------------------------------------------------------

bool MoveFile(const QString& source, const QString& destination) {
    if (source == destination) return false;
    return MoveFile(Native(source), Native(destination));
}

bool MoveFile(const QByteArray& from, const QByteArray& to) {
    if (from == to) return false;
    // The texts the boxes show, each byte that is not UTF-8 as the lists show it.
    const QString source = PathForDisplay(PathFromNative(from));
    const QString destination = PathForDisplay(PathFromNative(to));
    QString title;
    try {
        const bool sameFolder = NativeParent(from) == NativeParent(to);
        title = GetResourceString(sameFolder ? TextId::Common::ErrorRenamingFile : TextId::Common::ErrorMovingFile);
        const QString sourceName = FileNamePart(source);

        struct stat sst;
        if (::stat(from.constData(), &sst) != 0 || !S_ISREG(sst.st_mode)) {
            MsgBox(sourceName + kCrLf2 + GetResourceString(TextId::Common::SourceFileMissing),
                   Mb::OKOnly | Mb::Exclamation, title);
            return false;
        }
        struct stat destinationFolder;
        if (::stat(NativeParent(to).constData(), &destinationFolder) != 0 || !S_ISDIR(destinationFolder.st_mode)) {
            MsgBox(FileNamePart(destination) + kCrLf2 + GetResourceString(TextId::Common::DestinationFolderMissing),
                   Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::Common::ErrorMovingFile));
            return false;
        }

        // The folders compared by identity, not spelling ("a/./b", "a//b" and
        // a linked folder are one folder).
        struct stat sourceFolder;
        const bool oneFolder = sameFolder || (::stat(NativeParent(from).constData(), &sourceFolder) == 0 &&
                                              sourceFolder.st_dev == destinationFolder.st_dev &&
                                              sourceFolder.st_ino == destinationFolder.st_ino);
        const bool caseOnly = oneFolder && QString::compare(PathFromNative(NativeName(from)),
                                                            PathFromNative(NativeName(to)), Qt::CaseInsensitive) == 0;
        struct stat dst;
        const bool destinationTaken = ::lstat(to.constData(), &dst) == 0;
        const bool destinationIsLink = destinationTaken && S_ISLNK(dst.st_mode);
        struct stat dstTarget;
        const bool sameFile = destinationTaken && ::stat(to.constData(), &dstTarget) == 0 &&
                              dstTarget.st_dev == sst.st_dev && dstTarget.st_ino == sst.st_ino;
        // The destination is the source's own entry spelled another way:
        // nothing to move, and deleting "the other name" would lose the file.
        if (sameFile && !destinationIsLink && oneFolder && NativeName(from) == NativeName(to)) return false;

        int err = 0;
        if (caseOnly && (!destinationTaken || sameFile)) {
            // Only the letter case changes (on a file system that ignores
            // case, the new name already "exists" and is the file itself).
            bool noHidingFolder = false;
            err = RenameCaseOnly(from, to, noHidingFolder);
            if (noHidingFolder) {
                // Nothing was moved: a failure of this file alone (no inode
                // left, say), reported with the system's reason.
                MsgBox(sourceName + kCrLf2 + StandardErrorText(ErrnoToErrorNumber(err, true)) + QLatin1Char('.'),
                       Mb::OKOnly | Mb::Exclamation, title);
                return false;
            }
        } else {
            bool replace = false;
            if (destinationTaken && !S_ISDIR(dst.st_mode)) {
                const qint64 destinationSize =
                    ::stat(to.constData(), &dstTarget) == 0 ? dstTarget.st_size : dst.st_size;
                const QString question = QLatin1Char('\'') + destination + QStringLiteral("' (") +
                                         SizeInKb(destinationSize) +
                                         GetResourceString(TextId::Common::AlreadyExistsOverwrite) +
                                         SizeInKb(sst.st_size) + QStringLiteral("KB)?");
                if (MsgBox(question, Mb::YesNo | Mb::Exclamation,
                           GetResourceString(TextId::Common::FileAlreadyExists)) != Mb::Yes)
                    return false;
                replace = true;
            }
            if (replace && sameFile && !destinationIsLink) {
                // Two names (hard links) of one file: the destination already
                // holds it.  A link at the destination is replaced by the file.
                err = ::unlink(from.constData()) == 0 ? 0 : errno;
            } else {
                err = MovePath(from, to, replace);
            }
        }
        if (err == EEXIST || err == ENOTEMPTY || err == EISDIR) {
            // Something took the destination name meanwhile (or it is a
            // folder): nothing is replaced.
            MsgBox(sourceName + kCrLf2 + GetResourceString(TextId::Common::FileOperationUnsuccessful),
                   Mb::OKOnly | Mb::Exclamation, title);
            return false;
        }
        if (err != 0) RaisePlainErrno(err, true);
        return true;
    } catch (...) {
        const SvError error = CurrentError();
        if (error.number() == ErrNo::PathFileAccess && !title.isEmpty()) {
            MsgBox(FileNamePart(source) + kCrLf2 + error.description() + QLatin1Char('.'), Mb::OKOnly | Mb::Exclamation,
                   title);
            return false;
        }
        PropagateError(CallSite(QStringLiteral("MoveFile"), PathFromNative(from), PathFromNative(to)));
    }
}

void RemoveAbandonedMoveCopies(const QString& folder) {
    RemoveAbandonedTemporaries(Native(folder), &IsTemporarySiblingName);
}

bool IsCaseChangeLeftover(int folderFd, const char* name) {
    return FindCaseLeftover(folderFd, name).form != CaseForm::None;
}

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

// Moves the file or link `from` (never what a link leads to) to `base`
// (ending in "/") under `old`, or when another file took that meanwhile,
// "stem (2).ext" and so on: never over another file.  The path it took.
QByteArray PutBack(const QByteArray& from, const QByteArray& base, const QByteArray& old) {
    for (int n = 1; n < 100; ++n) {
        const QByteArray to = base + (n == 1 ? old : NumberedName(old, n));
        const int err = RenameNoReplace(from.constData(), to.constData());
        if (err == 0) return to;
        if (err != EEXIST) break;  // a failure that another name would meet too
    }
    return {};
}
}  // namespace

int RenameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    return RenameNoReplace(from.constData(), to.constData());
}

QByteArray PutBackUnderFreeName(const QByteArray& from, const QByteArray& folder, const QByteArray& name) {
    return PutBack(from, folder.endsWith('/') ? folder : folder + '/', name);
}

void RestoreInterruptedCaseChange(const QByteArray& folder, const char* name) {
    QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    const int dirfd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return;
    const CaseLeftover leftover = FindCaseLeftover(dirfd, name);
    ::close(dirfd);
    if (!base.endsWith('/')) base += '/';
    const QByteArray from = base + name;
    switch (leftover.form) {
    case CaseForm::None: return;
    case CaseForm::Intermediate: PutBack(from, base, leftover.oldName); return;
    case CaseForm::HidingFolder:
        // The file in it stands under its own name.
        if (!leftover.oldName.isEmpty()) PutBack(from + '/' + leftover.oldName, base, leftover.oldName);
        ::rmdir(from.constData());  // only once it is empty
        return;
    }
}
