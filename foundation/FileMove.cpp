#include "foundation/FileMove.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/HiddenNames.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"

#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

using namespace FileUtilsInternal;

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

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

// Moves the checked file to another file system: a copy of the file as it
// was opened (the checked one, else nothing happens) goes to a hidden new
// file beside the destination, keeps mode and times, is flushed and renamed
// into place (never over another file), and only then is the source removed,
// while it is still that file.  Returns 0 or an errno (ESTALE: not the file
// checked).
int CrossDeviceMove(const QByteArray& from, const QByteArray& to, const FileIdentity& checked) {
    // The source must be removable afterwards, or the move would leave two
    // copies; find out before anything is written.  Its removal sets it
    // aside first, which needs the run's record: both folders are noted
    // before the copy, or nothing is done.
    if (::access(NativeParent(from).constData(), W_OK | X_OK) != 0) return errno;
    if (const int noted = RunRecord::NoteFolders({NativeParent(from), NativeParent(to)}); noted != 0) return noted;

    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st;
    const int looked = ::fstat(in, &st) != 0 ? errno : IsCheckedFile(st, checked) ? 0 : ESTALE;
    if (looked != 0) {
        ::close(in);
        return looked;
    }
    QByteArray temp;
    const int out = HiddenNames::CreateNewFile(to, temp);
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
    if (err == 0) err = RenameWithoutReplacing(temp, to);
    if (::close(out) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return err;
    }
    SyncFolder(NativeParent(to));
    // The copy stands in place: the source goes only while it is the file
    // copied (a file put at its path meanwhile stays).
    AsideFile source(from, checked);
    if (source.look() == AsideFile::Look::Checked) return source.remove();
    return source.look() == AsideFile::Look::Failed ? source.error() : 0;
}

// Moves the checked file from `from` to the free name `to`: a rename that
// looks at what it renamed, else across file systems a copy.
int MoveChecked(const QByteArray& from, const QByteArray& to, const FileIdentity& checked) {
    const int err = CheckedRename(from, to, checked);
    return err == EXDEV ? CrossDeviceMove(from, to, checked) : err;
}

QString SizeInKb(qint64 bytes) { return QLocale().toString((bytes + 512) / 1024); }

}  // namespace

// ---- move -------------------------------------------------------------------------

MoveOutcome MoveFile(const RowFile& file, const QByteArray& to) {
    const QByteArray& from = file.path;
    if (from == to) return MoveOutcome::Failed;
    // The texts the boxes show, each byte that is not UTF-8 as the lists show it.
    const QString source = PathForDisplay(PathFromNative(from));
    const QString destination = PathForDisplay(PathFromNative(to));
    QString title;
    try {
        const bool sameFolder = NativeParent(from) == NativeParent(to);
        title = GetResourceString(sameFolder ? TextId::Common::ErrorRenamingFile : TextId::Common::ErrorMovingFile);
        const QString sourceName = FileNamePart(source);
        const auto report = [&](const QString& text) {
            MsgBox(sourceName + kCrLf2 + text, Mb::OKOnly | Mb::Exclamation, title);
            return MoveOutcome::Failed;
        };

        // A file whose identity is unknown names no file (FileIdentity.h):
        // its path is not even looked at.
        struct stat sst;
        if (!file.identity.known() || ::stat(from.constData(), &sst) != 0 || !S_ISREG(sst.st_mode))
            return report(GetResourceString(TextId::Common::SourceFileMissing));
        const FileIdentity& checked = file.identity;
        // A step the run's record could not note: nothing was moved, and
        // the state folder is to blame.
        const auto noRecord = [&] {
            ReportNoRecord(source);
            return MoveOutcome::Failed;
        };
        struct stat destinationFolder;
        if (::stat(NativeParent(to).constData(), &destinationFolder) != 0 || !S_ISDIR(destinationFolder.st_mode)) {
            MsgBox(FileNamePart(destination) + kCrLf2 + GetResourceString(TextId::Common::DestinationFolderMissing),
                   Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::Common::ErrorMovingFile));
            return MoveOutcome::Failed;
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
        if (sameFile && !destinationIsLink && oneFolder && NativeName(from) == NativeName(to))
            return MoveOutcome::Failed;

        int err = 0;
        if (caseOnly && (!destinationTaken || sameFile)) {
            // Only the letter case changes (on a file system that ignores
            // case, the new name already "exists" and is the file itself):
            // through a hidden name beside the file that keeps the old name.
            AsideFile aside(from, checked);
            switch (aside.look()) {
            case AsideFile::Look::Other: return MoveOutcome::NotTheFile;
            case AsideFile::Look::Gone: err = ENOENT; break;
            case AsideFile::Look::Failed:
                if (aside.error() == RunRecord::kNoRecord) return noRecord();
                // Nothing was moved: a failure of this file alone (no inode
                // left for a hiding folder, say), with the system's reason.
                return report(StandardErrorText(ErrnoToErrorNumber(aside.error(), true)) + QLatin1Char('.'));
            case AsideFile::Look::Checked: err = aside.renameTo(to); break;
            }
        } else if (destinationTaken && !S_ISDIR(dst.st_mode)) {
            const FileIdentity asked = IdentityOf(::stat(to.constData(), &dstTarget) == 0 ? dstTarget : dst);
            const QString question = QLatin1Char('\'') + destination + QStringLiteral("' (") + SizeInKb(asked.size) +
                                     GetResourceString(TextId::Common::AlreadyExistsOverwrite) + SizeInKb(sst.st_size) +
                                     QStringLiteral("KB)?");
            if (MsgBox(question, Mb::YesNo | Mb::Exclamation, GetResourceString(TextId::Common::FileAlreadyExists)) !=
                Mb::Yes)
                return MoveOutcome::Declined;
            if (sameFile && !destinationIsLink) {
                // Two names (hard links) of one file: the destination already
                // holds it, and only the source's name goes.
                AsideFile aside(from, checked);
                if (aside.look() == AsideFile::Look::Other) return MoveOutcome::NotTheFile;
                err = aside.look() == AsideFile::Look::Checked ? aside.remove()
                      : aside.look() == AsideFile::Look::Gone  ? ENOENT
                                                               : aside.error();
            } else {
                // The file the question named goes aside, and goes only once
                // the source stands in its place; a file put there since the
                // question stays.
                AsideFile replaced(to, asked);
                if (replaced.look() == AsideFile::Look::Other)
                    return report(GetResourceString(TextId::Common::FileOperationUnsuccessful));
                if (replaced.look() == AsideFile::Look::Failed) {
                    err = replaced.error();
                } else {
                    err = MoveChecked(from, to, checked);
                    if (err == 0 && replaced.look() == AsideFile::Look::Checked) replaced.remove();
                }
            }
        } else {
            err = MoveChecked(from, to, checked);
        }
        if (err == ESTALE) return MoveOutcome::NotTheFile;
        if (err == RunRecord::kNoRecord) return noRecord();
        if (err == EEXIST || err == ENOTEMPTY || err == EISDIR) {
            // Something took the destination name meanwhile (or it is a
            // folder): nothing is replaced.
            return report(GetResourceString(TextId::Common::FileOperationUnsuccessful));
        }
        if (err != 0) RaiseStepError(err, true);
        return MoveOutcome::Moved;
    } catch (...) {
        const SvError error = CurrentError();
        if (error.number() == ErrNo::PathFileAccess && !title.isEmpty()) {
            MsgBox(FileNamePart(source) + kCrLf2 + error.description() + QLatin1Char('.'), Mb::OKOnly | Mb::Exclamation,
                   title);
            return MoveOutcome::Failed;
        }
        PropagateError(CallSite(QStringLiteral("MoveFile"), PathFromNative(from), PathFromNative(to)));
    }
}
