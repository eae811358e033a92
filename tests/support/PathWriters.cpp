/*
 * Each writer checks that the file exists, reads the current tag and returns false when it already
 * equals the new one, then writes. ID3v2 goes through the tag object's own WriteTag, ID3v1 through
 * a descriptor opened here and closed by a scope guard. A caught error is first offered to
 * ReportFileError under the writer's action, and the writer returns quietly when it reports it.
 * Otherwise PropagateError adds the call site. The read-only choice is applied before any open for
 * writing.
 */
#include "support/PathWriters.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"

#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSource = QStringLiteral("Sonivard");

// With `force`, gives a read-only file its owner's write permission back;
// failures are left to the write that follows.
void MakeWriteableIfForced(const QString& path, bool force) {
    if (!force) return;
    const QByteArray native = NativePath(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return;
    // Only the owner-write bit is added; the 07777 mask keeps the permission, setuid, setgid and
    // sticky bits and drops the file-type bits.
    if (!(st.st_mode & S_IWUSR)) ::chmod(native.constData(), (st.st_mode & 07777) | S_IWUSR);
}

// The file at `path` opened for reading and writing; raises the numbered
// error of the open otherwise.
int OpenForWriting(const QString& path) {
    const int fd = OpenPath(path, O_RDWR);
    if (fd < 0) RaiseErrno(errno, true, kSource);
    return fd;
}

}  // namespace

bool WriteID3v2TagInfo(const QString& path, const ID3v2Tag& tag, bool writeReadOnly) {
    return WriteID3v2TagInfo(gobjID3v2Tag, path, tag, writeReadOnly);
}

bool WriteID3v2TagInfo(ID3v2TagObject& object, const QString& path, const ID3v2Tag& tag, bool writeReadOnly) {
    try {
        if (!FileExists(path)) return false;
        ID3v2Tag current;
        bool hadTag = false;
        bool ignored = false;
        // Loads the file's own frames into the object, so frames that no
        // field replaces go back unchanged.
        if (!ReadID3v2TagInfo(object, path, current, hadTag, ignored, nullptr)) return false;
        // A file with no tag is always written, even when `tag` is empty; only an existing equal
        // tag is skipped.
        if (hadTag && CompareID3v2(current, tag)) return false;

        // The answer is ignored: with writeReadOnly this sets the owner-write bit, and a file left
        // read-only goes on to WriteTag, which refuses it.
        IsWriteable(path, writeReadOnly);
        StoreID3v2Frames(object, tag);
        // A file that is still read-only makes the library refuse (its
        // read-only error) rather than change the file's mode itself.
        object.WriteTag(path, false);
        return true;
    } catch (...) {
        if (ReportFileError(path, FileAction::ModifyID3v2)) return false;
        PropagateError(CallSite(QStringLiteral("WriteID3v2TagInfo"), path));
    }
}

void ClearID3v2Tag(const QString& path, bool writeReadOnly) {
    try {
        if (!FileExists(path)) return;
        IsWriteable(path, writeReadOnly);
        gobjID3v2Tag.RemoveTag(path, false);
    } catch (...) {
        if (ReportFileError(path, FileAction::ClearID3v2)) return;
        PropagateError(CallSite(QStringLiteral("ClearID3v2Tag"), path));
    }
}

bool WriteID3v1TagInfo(const QString& path, const ID3v1Tag& tag, bool writeReadOnly) {
    try {
        if (!FileExists(path)) return false;
        ID3v1Tag current;
        bool hadTag = false;
        bool ignored = false;
        if (!ReadID3v1TagInfo(path, current, hadTag, ignored, nullptr)) return false;
        if (hadTag && CompareID3v1(current, tag)) return false;

        MakeWriteableIfForced(path, writeReadOnly);
        const int fd = OpenForWriting(path);
        // The guard closes the descriptor both on return and when the write throws, before the
        // catch below reports it.
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        return WriteID3v1TagInfo(fd, path, tag);
    } catch (...) {
        if (ReportFileError(path, FileAction::ModifyID3v1)) return false;
        PropagateError(CallSite(QStringLiteral("WriteID3v1TagInfo"), path));
    }
}

void ClearID3v1Tag(const QString& path, bool writeReadOnly) {
    try {
        if (!FileExists(path)) return;
        // The mode is changed before the probe, so with writeReadOnly a read-only file without a
        // tag is still made writeable.
        MakeWriteableIfForced(path, writeReadOnly);
        {
            // The probe lives in its own block, so it is destroyed before the descriptor for
            // writing opens; a file without a tag, or one the probe cannot open, returns here
            // unchanged.
            FileBytes probe;
            if (!probe.open(path) || !HasID3v1Tag(probe.size(), probe.tail())) return;
        }
        const int fd = OpenForWriting(path);
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        ClearID3v1Tag(fd, path);
    } catch (...) {
        if (ReportFileError(path, FileAction::ClearID3v1)) return;
        PropagateError(CallSite(QStringLiteral("ClearID3v1Tag"), path));
    }
}

bool IsWriteable(const QString& path, bool force) {
    try {
        const QByteArray native = NativePath(path);
        struct stat st;
        if (::stat(native.constData(), &st) != 0) RaiseErrno(errno, false, kSource, path);
        // Example: mode 0444 with force becomes 0644. The second stat reports whether the bit is
        // set now, instead of relying on chmod's success alone.
        if (st.st_mode & S_IWUSR) return true;
        if (!force) return false;
        if (::chmod(native.constData(), (st.st_mode & 07777) | S_IWUSR) != 0) RaiseErrno(errno, true, kSource, path);
        if (::stat(native.constData(), &st) != 0) RaiseErrno(errno, false, kSource, path);
        return (st.st_mode & S_IWUSR) != 0;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("IsWriteable"), path, force));
    }
}
