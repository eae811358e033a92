#include "foundation/FileDeletion.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/NativePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileUtilsInternal;

namespace {

// The freedesktop home trash ($XDG_DATA_HOME/Trash), created when missing.
bool HomeTrashReady() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data)) return false;
    const QString trash = data + QStringLiteral("/Trash");
    if (QDir(data).mkdir(QStringLiteral("Trash")))
        QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(trash);
    return info.isDir() && !info.isSymLink();
}

// Moves a file whose name Qt cannot spell (not UTF-8) to the home trash by
// its bytes: an info file that records the original path (percent-encoded,
// as the trash expects), then a rename into the trash's files.  False when
// the file lies on another file system than the trash: it is never copied or
// deleted instead.
bool MoveToHomeTrashByBytes(const QString& path) {
    if (!HomeTrashReady()) return false;
    const QByteArray trash =
        NativePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"));
    ::mkdir((trash + "/files").constData(), 0700);
    ::mkdir((trash + "/info").constData(), 0700);
    const QByteArray from = NativePath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const QByteArray name = NativeName(from);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QByteArray candidate = attempt == 0 ? name : name + '.' + QByteArray::number(attempt);
        const QByteArray info = trash + "/info/" + candidate + ".trashinfo";
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const QByteArray text = "[Trash Info]\nPath=" + from.toPercentEncoding("/") +
                                "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() +
                                '\n';
        const bool written = WriteAll(fd, text.constData(), size_t(text.size())) && ::fsync(fd) == 0;
        ::close(fd);
        const QByteArray target = trash + "/files/" + candidate;
        if (!written || RenameNoReplace(from.constData(), target.constData()) != 0) {
            ::unlink(info.constData());
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

// ---- delete -----------------------------------------------------------------------

bool SendFileToRecycleBin(const QString& path) {
    try {
        // QFile::moveToTrash falls back to the current folder when it cannot
        // set up the home trash; make sure it exists first, or refuse.
        if (HasRawBytes(path)) return MoveToHomeTrashByBytes(path);
        if (!HomeTrashReady()) return false;
        return QFile::moveToTrash(path);
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("SendFileToRecycleBin"), path));
    }
}

namespace {

// Deletes the file at `native` (its text `path` for the trash) as DeleteFile
// says; a failure other than an access error goes on with the trail naming
// `folder` and `fileName`.
bool DeleteAt(const QByteArray& native, const QString& path, bool toRecycleBin, const QString& folder,
              const QString& fileName) {
    try {
        struct stat st;
        auto present = [&]() {
            if (::lstat(native.constData(), &st) == 0) return !S_ISDIR(st.st_mode);
            if (errno == ENOENT || errno == ENOTDIR) return false;
            RaisePlainErrno(errno, false);
        };
        if (native.isEmpty() || !present()) return true;
        if (toRecycleBin) {
            SendFileToRecycleBin(path);
        } else {
            // Like the platform the program was designed on: a read-only
            // file is not deleted for good.
            if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) RaisePlainErrno(EACCES, true);
            if (::unlink(native.constData()) != 0) RaisePlainErrno(errno, true);
        }
        return !present();
    } catch (...) {
        if (CurrentError().number() == ErrNo::PathFileAccess) return false;
        PropagateError(CallSite(QStringLiteral("DeleteFile"), folder, fileName));
    }
}

}  // namespace

bool DeleteFile(const QString& folder, const QString& fileName, bool toRecycleBin) {
    const QString path = JoinPath(folder, fileName);
    return DeleteAt(Native(path), path, toRecycleBin, folder, fileName);
}

bool DeleteFile(const QByteArray& nativePath, bool toRecycleBin) {
    const QString path = PathFromNative(nativePath);
    return DeleteAt(nativePath, path, toRecycleBin, ParentFolder(path), FileNamePart(path));
}
