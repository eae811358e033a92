#include "foundation/Trash.h"

#include "foundation/FileUtilsInternal.h"
#include "foundation/NativePath.h"
#include "foundation/NoReplaceRename.h"

#include <QDateTime>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileUtilsInternal;

namespace {

// A folder of the trash: made when missing (mode 0700), and then a real
// folder of this user's, not a link to one.
bool TrashFolderReady(const QByteArray& path) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The user's data folder ($XDG_DATA_HOME), which holds the home trash.
QByteArray DataFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QByteArray() : NativePath(data);
}

// The file system of the data folder: that of its nearest part that exists.
bool DataDevice(QByteArray folder, dev_t& device) {
    struct stat st {};
    while (!folder.isEmpty()) {
        if (::stat(folder.constData(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        const QByteArray parent = NativeParent(folder);
        if (parent == folder) break;
        folder = parent;
    }
    return false;
}

// The home trash (<data folder>/Trash), made when missing; empty when it
// cannot be.
QByteArray HomeTrash(const QByteArray& data) {
    MakeFolders(data);
    const QByteArray trash = data + "/Trash";
    return TrashFolderReady(trash) ? trash : QByteArray();
}

// The top folder of the file system `device` that holds `folder`.
QByteArray TopOf(QByteArray folder, dev_t device) {
    for (;;) {
        const QByteArray parent = NativeParent(folder);
        struct stat st {};
        if (parent == folder || ::stat(parent.constData(), &st) != 0 || st.st_dev != device) return folder;
        folder = parent;
    }
}

// The trash at the top of a file system: "<top>/.Trash/<uid>" where the
// administrator made ".Trash" (a real folder with the sticky bit), else
// "<top>/.Trash-<uid>".  Empty when neither can be used.
QByteArray TopTrash(const QByteArray& top) {
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    const QByteArray base = top == "/" ? QByteArray() : top;
    struct stat st {};
    const QByteArray shared = base + "/.Trash";
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        TrashFolderReady(shared + '/' + uid))
        return shared + '/' + uid;
    const QByteArray own = base + "/.Trash-" + uid;
    return TrashFolderReady(own) ? own : QByteArray();
}

// `path` as a full path, or as it is when the current folder cannot be
// told.
QByteArray Absolute(const QByteArray& path) {
    const QByteArray full = FullPath(path);
    return full.isEmpty() ? path : full;
}

}  // namespace

int MoveToTrash(const QByteArray& file, const QByteArray& originalPath) {
    const QByteArray from = Absolute(file);
    const QByteArray original = Absolute(originalPath);
    struct stat st {};
    if (::lstat(from.constData(), &st) != 0) return errno;
    // The home trash for a file of the home's file system, else the trash at
    // the top of the file's own: a trash never takes a copy.
    const QByteArray data = DataFolder();
    dev_t home = 0;
    QByteArray trash;
    QByteArray recorded = original;
    if (!data.isEmpty() && DataDevice(data, home) && home == st.st_dev) {
        trash = HomeTrash(data);
        if (trash.isEmpty()) return EACCES;
    } else {
        const QByteArray top = TopOf(NativeParent(from), st.st_dev);
        trash = TopTrash(top);
        if (trash.isEmpty()) return EACCES;
        // An entry of a file system's own trash names its file from the top.
        const QByteArray prefix = top == "/" ? QByteArray("/") : top + '/';
        if (original.startsWith(prefix)) recorded = original.mid(prefix.size());
    }
    if (!TrashFolderReady(trash + "/files") || !TrashFolderReady(trash + "/info")) return EACCES;
    // The entry is named after the file; its info file, which adds
    // ".trashinfo", must fit NAME_MAX too.
    constexpr qsizetype kInfoNameMax = kNameMax - qsizetype(sizeof ".trashinfo" - 1);
    const QByteArray name = NativeName(original);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QByteArray number = attempt == 0 ? QByteArray() : '.' + QByteArray::number(attempt);
        const QByteArray candidate = CutAtCharacter(name, kInfoNameMax - number.size()) + number;
        const QByteArray info = trash + "/info/" + candidate + ".trashinfo";
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const QByteArray text =
            "[Trash Info]\nPath=" + recorded.toPercentEncoding("/") + "\nDeletionDate=" +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
        int err = WriteAll(fd, text.constData(), size_t(text.size())) && ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (err == 0) err = RenameWithoutReplacing(from, trash + "/files/" + candidate);
        if (err == 0) return 0;
        ::unlink(info.constData());
        if (err != EEXIST) return err;
    }
    return EEXIST;
}
