#include "foundation/Trash.h"

#include "foundation/FileUtilsInternal.h"
#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/NoReplaceRename.h"
#include "foundation/RunRecord.h"

#include <QDateTime>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace FileUtilsInternal;

namespace {

// A folder of the trash: a real folder of this user's, not a link to one;
// with `make`, made first where missing (mode 0700).
bool TrashFolderReady(const QByteArray& path, bool make) {
    if (make && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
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

// The home trash (<data folder>/Trash), with `make` made when missing;
// empty when it cannot be used.
QByteArray HomeTrash(const QByteArray& data, bool make) {
    if (make) MakeFolders(data);
    const QByteArray trash = data + "/Trash";
    return TrashFolderReady(trash, make) ? trash : QByteArray();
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
// "<top>/.Trash-<uid>", with `make` made when missing.  Empty when neither
// can be used.
QByteArray TopTrash(const QByteArray& top, bool make) {
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    const QByteArray base = top == "/" ? QByteArray() : top;
    struct stat st {};
    const QByteArray shared = base + "/.Trash";
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        TrashFolderReady(shared + '/' + uid, make))
        return shared + '/' + uid;
    const QByteArray own = base + "/.Trash-" + uid;
    return TrashFolderReady(own, make) ? own : QByteArray();
}

// `path` as a full path, or as it is when the current folder cannot be
// told.
QByteArray Absolute(const QByteArray& path) {
    const QByteArray full = FullPath(path);
    return full.isEmpty() ? path : full;
}

// The trash a file of the file system `device`, at `from`, goes to, and the
// path its entry records for `original`: the home trash for a file of the
// home's file system, else the trash at the top of the file's own (a trash
// never takes a copy).  With `make` its folders are made where missing;
// without, only a trash that is there with its files/ and info/ is given.
// Empty when there is none.
struct TrashPlace {
    QByteArray folder;
    QByteArray recorded;
};
TrashPlace TrashFor(const QByteArray& from, dev_t device, const QByteArray& original, bool make) {
    const QByteArray data = DataFolder();
    dev_t home = 0;
    TrashPlace place{{}, original};
    if (!data.isEmpty() && DataDevice(data, home) && home == device) {
        place.folder = HomeTrash(data, make);
    } else {
        const QByteArray top = TopOf(NativeParent(from), device);
        place.folder = TopTrash(top, make);
        // An entry of a file system's own trash names its file from the top.
        const QByteArray prefix = top == "/" ? QByteArray("/") : top + '/';
        if (original.startsWith(prefix)) place.recorded = original.mid(prefix.size());
    }
    if (place.folder.isEmpty() || !TrashFolderReady(place.folder + "/files", make) ||
        !TrashFolderReady(place.folder + "/info", make))
        return {};
    return place;
}

// The entry is named after the file; its info file, which adds
// ".trashinfo", must fit NAME_MAX too.  The `attempt`-th name tried.
QByteArray EntryName(const QByteArray& name, int attempt) {
    constexpr qsizetype kInfoNameMax = kNameMax - qsizetype(sizeof ".trashinfo" - 1);
    const QByteArray number = attempt == 0 ? QByteArray() : '.' + QByteArray::number(attempt);
    return CutAtCharacter(name, kInfoNameMax - number.size()) + number;
}
constexpr int kEntryNames = 1000;

// What an info file of the trash writer's begins with, up to its deletion
// date.
QByteArray InfoStart(const QByteArray& recorded) {
    return "[Trash Info]\nPath=" + recorded.toPercentEncoding("/") + "\nDeletionDate=";
}

// Whether the file of `st` in the folder `folder` has, besides the name
// looked at, a hidden "new" name of the run of `token` there: the name its
// text was written under before a link gave it its own (InfoText), which a
// run killed in between left.
bool HasOwnTemporaryName(const QByteArray& folder, const QByteArray& token, const struct stat& st) {
    if (token.isEmpty()) return false;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<HiddenNames::Parsed> parsed = HiddenNames::Parse(entry->d_name);
        struct stat at {};
        if (parsed && parsed->kind == HiddenNames::Kind::New && !parsed->hidingFolder && parsed->marks.made == 0 &&
            parsed->token == token && ::fstatat(::dirfd(dir), entry->d_name, &at, AT_SYMLINK_NOFOLLOW) == 0 &&
            at.st_dev == st.st_dev && at.st_ino == st.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Whether the info file `info` begins as `start`, and is a regular file of
// this user's with one name (or, with `token`, a second that is the run's
// own name of its text, HasOwnTemporaryName); its status in `st`.
bool InfoBegins(const QByteArray& info, const QByteArray& start, struct stat& st, const QByteArray& token = {}) {
    const int fd = ::open(info.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    QByteArray text(start.size(), Qt::Uninitialized);
    bool begins = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                  (st.st_nlink == 1 || (st.st_nlink == 2 && !token.isEmpty())) &&
                  ::pread(fd, text.data(), size_t(text.size()), 0) == text.size() && text == start;
    ::close(fd);
    if (begins && st.st_nlink == 2) begins = HasOwnTemporaryName(NativeParent(info), token, st);
    return begins;
}

// The text of an entry's info file, whole on disk before any name in info/
// holds it, so that no run killed at any point leaves an info file without
// its text: written into a file of no name in info/ (O_TMPFILE), which the
// name tried is given by a link (a name taken back again takes the file
// with it: the next try writes another); where the file system makes none (or
// the system cannot link it from /proc), under a hidden "new" name of the
// run's in info/, made once the run's record lists info/ (a run killed then
// leaves a name the next start removes), which takes the name tried
// without replacing a file there.
class InfoText {
public:
    InfoText(const QByteArray& folder, const QByteArray& text) : m_folder(folder), m_text(text) {}
    ~InfoText() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_temp.isEmpty()) ::unlink(m_temp.constData());
    }
    InfoText(const InfoText&) = delete;
    InfoText& operator=(const InfoText&) = delete;

    // Gives the text the name `info`, never over another file: 0, EEXIST
    // when that name is taken, or an errno value (RunRecord::kNoRecord
    // where info/ could not be listed).
    int placeAt(const QByteArray& info) {
        if (!m_named) {
            if (m_fd < 0) {
                m_fd = HiddenNames::CreateUnnamedFile(m_folder);
                if (m_fd >= 0 && written(m_fd) != 0) ::close(std::exchange(m_fd, -1));
            }
            if (m_fd >= 0) {
                const int err = HiddenNames::NameUnnamedFile(m_fd, info);
                // A file of no name takes one name only: should this one be
                // taken back (its files/ entry taken), the next try makes
                // another.
                if (err == 0) ::close(std::exchange(m_fd, -1));
                if (err == 0 || err == EEXIST) return err;
                ::close(std::exchange(m_fd, -1));
            }
            m_named = true;
        }
        // A name gave the text its own after every try that took it.
        if (m_temp.isEmpty()) {
            const int fd = HiddenNames::CreateNewFile(info, m_temp);
            if (fd < 0) {
                m_temp.clear();
                return errno;
            }
            const int err = written(fd);
            ::close(fd);
            if (err != 0) {
                ::unlink(m_temp.constData());
                m_temp.clear();
                return err;
            }
        }
        const int err = RenameWithoutReplacing(m_temp, info);
        if (err == 0) m_temp.clear();
        return err;
    }

private:
    // The text written into `fd` and flushed: 0 or an errno value.
    int written(int fd) const {
        return WriteAll(fd, m_text.constData(), size_t(m_text.size())) && ::fsync(fd) == 0 ? 0 : errno;
    }

    QByteArray m_folder;
    QByteArray m_text;
    int m_fd = -1;         // the file of no name, once made
    bool m_named = false;  // no file of no name here: under a hidden name
    QByteArray m_temp;     // that hidden name, while it holds the text
};

// The entries the writer tries for `original` in `place`, in its order,
// while their info files stand: `each(info file, files/ entry, the info
// file's status)` until it returns true.
template <typename Each>
void ForEachEntryTried(const TrashPlace& place, const QByteArray& original, Each each) {
    const QByteArray name = NativeName(original);
    for (int attempt = 0; attempt < kEntryNames; ++attempt) {
        const QByteArray candidate = EntryName(name, attempt);
        const QByteArray info = place.folder + "/info/" + candidate + ".trashinfo";
        struct stat at {};
        if (::lstat(info.constData(), &at) != 0 || each(info, place.folder + "/files/" + candidate, at)) return;
    }
}

// ForgetUnfinishedTrashEntry for the file of `st`, whose trash is `place`.
void ForgetUnfinished(const struct stat& st, const TrashPlace& place, const QByteArray& original,
                      const QByteArray& token) {
    const QByteArray start = InfoStart(place.recorded);
    // The writer takes the first name free: the names before the one it
    // wrote were all taken then.
    ForEachEntryTried(place, original, [&](const QByteArray& info, const QByteArray& entry, struct stat& at) {
        struct stat there {};
        if (::lstat(entry.constData(), &there) == 0 || errno != ENOENT) return false;
        // Written after the file took the hidden name it still holds (which
        // came before its trash step): never an older info of that path.
        if (InfoBegins(info, start, at, token) &&
            (at.st_mtim.tv_sec > st.st_ctim.tv_sec ||
             (at.st_mtim.tv_sec == st.st_ctim.tv_sec && at.st_mtim.tv_nsec >= st.st_ctim.tv_nsec)))
            ::unlink(info.constData());
        return false;
    });
}

// A file on its way to the trash: its full path, the full path its entry
// names, and its status (not followed), once looked at.
struct Trashed {
    QByteArray from, original;
    struct stat st {};
};
// 0, or the errno value of a file that cannot be looked at.
int LookAt(const QByteArray& file, const QByteArray& originalPath, Trashed& t) {
    t.from = Absolute(file);
    t.original = Absolute(originalPath);
    return ::lstat(t.from.constData(), &t.st) == 0 ? 0 : errno;
}

}  // namespace

int MoveToTrash(const QByteArray& file, const QByteArray& originalPath) {
    Trashed t;
    if (const int err = LookAt(file, originalPath, t); err != 0) return err;
    const TrashPlace place = TrashFor(t.from, t.st.st_dev, t.original, true);
    if (place.folder.isEmpty()) return EACCES;
    const QByteArray& trash = place.folder;
    const QByteArray name = NativeName(t.original);
    InfoText text(trash + "/info",
                  InfoStart(place.recorded) +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n');
    for (int attempt = 0; attempt < kEntryNames; ++attempt) {
        const QByteArray candidate = EntryName(name, attempt);
        const QByteArray info = trash + "/info/" + candidate + ".trashinfo";
        int err = text.placeAt(info);
        if (err == EEXIST) continue;
        if (err != 0) return err;  // no info file of this move stands
        err = RenameWithoutReplacing(t.from, trash + "/files/" + candidate);
        if (err == 0) return 0;
        ::unlink(info.constData());  // the info file just placed
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

void ForgetUnfinishedTrashEntry(const QByteArray& file, const QByteArray& originalPath, const QByteArray& token) {
    Trashed t;
    if (LookAt(file, originalPath, t) != 0) return;
    if (const TrashPlace place = TrashFor(t.from, t.st.st_dev, t.original, false); !place.folder.isEmpty())
        ForgetUnfinished(t.st, place, t.original, token);
}

namespace {

// Whether the trash `place` holds the file of `st` under a second name, as
// an entry of `original` whose info file is in the writer's form.
bool HoldsEntryOf(const TrashPlace& place, const QByteArray& original, const struct stat& st) {
    bool held = false;
    if (st.st_nlink < 2) return false;
    const QByteArray start = InfoStart(place.recorded);
    ForEachEntryTried(place, original, [&](const QByteArray& info, const QByteArray& entry, struct stat& at) {
        struct stat there {};
        held = InfoBegins(info, start, at) && ::lstat(entry.constData(), &there) == 0 && there.st_dev == st.st_dev &&
               there.st_ino == st.st_ino;
        return held;
    });
    return held;
}

}  // namespace

bool InTrashAlready(const QByteArray& file, const QByteArray& originalPath) {
    Trashed t;
    if (LookAt(file, originalPath, t) != 0 || t.st.st_nlink < 2) return false;
    const TrashPlace place = TrashFor(t.from, t.st.st_dev, t.original, false);
    return !place.folder.isEmpty() && HoldsEntryOf(place, t.original, t.st);
}

int FinishMoveToTrash(const QByteArray& file, const QByteArray& originalPath, const QByteArray& token) {
    Trashed t;
    if (const int err = LookAt(file, originalPath, t); err != 0) return err;
    if (const TrashPlace place = TrashFor(t.from, t.st.st_dev, t.original, false); !place.folder.isEmpty()) {
        // The move was made by a second name, and only the first is left to go.
        if (HoldsEntryOf(place, t.original, t.st)) return ::unlink(t.from.constData()) == 0 ? 0 : errno;
        ForgetUnfinished(t.st, place, t.original, token);
    }
    return MoveToTrash(t.from, t.original);
}
