#include "foundation/HiddenNames.h"

#include "foundation/FileSteps.h"
#include "foundation/NativePath.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

QByteArray CutAtCharacter(const QByteArray& bytes, qsizetype most) {
    if (bytes.size() <= most) return bytes;
    qsizetype cut = most;
    // A UTF-8 character is at most four bytes: at most three continuation
    // bytes (10xxxxxx) follow its first byte.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80; ++back) --cut;
    return bytes.left(cut);
}

namespace HiddenNames {

namespace {

constexpr qsizetype kNameMax = 255;
constexpr char kMarker[] = ".sv-";
constexpr qsizetype kMarkerSize = qsizetype(sizeof kMarker - 1);
// The most letters a number of 64 bits takes in base 36.
constexpr qsizetype kMostLetters = 13;
// A record of a dead run younger than this is kept whatever its folders
// hold: its run may have died a moment ago, in the middle of its names.
constexpr qint64 kRecordGraceSeconds = 600;
// Folders looked at for names of dead runs when a run records its token, so
// a start never waits for long: the records left are looked at by later runs.
constexpr int kFoldersLookedAtOnce = 64;

const char* KindWord(Kind kind) {
    switch (kind) {
    case Kind::New: return "new";
    case Kind::Move: return "move";
    case Kind::Aside: return "aside";
    }
    return "";
}

QByteArray Base36(uint64_t n) { return QByteArray::number(qulonglong(n), 36); }

bool IsBase36(const char* from, const char* to) {
    if (to <= from || to - from > kMostLetters) return false;
    for (const char* c = from; c < to; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z'))) return false;
    return true;
}

// "<kind>-<token>-<serial>[-<inode>]", the part after the marker.
bool ParseTail(const char* tail, Parsed& parsed) {
    const char* end = tail + std::strlen(tail);
    const char* dash = static_cast<const char*>(std::memchr(tail, '-', size_t(end - tail)));
    if (!dash) return false;
    const QByteArrayView word(tail, dash - tail);
    if (word == "new") parsed.kind = Kind::New;
    else if (word == "move") parsed.kind = Kind::Move;
    else if (word == "aside") parsed.kind = Kind::Aside;
    else return false;
    const char* token = dash + 1;
    const char* tokenEnd = static_cast<const char*>(std::memchr(token, '-', size_t(end - token)));
    if (!tokenEnd || !IsBase36(token, tokenEnd)) return false;
    const char* serial = tokenEnd + 1;
    const char* serialEnd = static_cast<const char*>(std::memchr(serial, '-', size_t(end - serial)));
    const bool hasInode = serialEnd != nullptr;
    if (!IsBase36(serial, hasInode ? serialEnd : end)) return false;
    if (hasInode != (parsed.kind == Kind::Move)) return false;
    if (hasInode) {
        if (!IsBase36(serialEnd + 1, end)) return false;
        parsed.inode = std::strtoull(serialEnd + 1, nullptr, 36);
    }
    parsed.token = QByteArray(token, tokenEnd - token);
    return true;
}

QByteArray Tail(Kind kind, const QByteArray& token, uint64_t serial, uint64_t inode) {
    QByteArray tail = kMarker;
    tail += KindWord(kind);
    tail += '-' + token + '-' + Base36(serial);
    if (kind == Kind::Move) tail += '-' + Base36(inode);
    return tail;
}

QByteArray WithSlash(const QByteArray& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

// The folder where runs record their tokens.
QByteArray RecordFolder() {
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) return {};
        base = home + "/.local/state";
    }
    return base + "/Sonivard/Runs";
}

bool MakeFolders(const QByteArray& path) {
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST) return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Whether the folder `folder` holds a name of `token`.
bool HoldsNamesOf(const QByteArray& folder, const QByteArray& token) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return errno != ENOENT && errno != ENOTDIR;  // unreadable now: kept for a later look
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<Parsed> parsed = Parse(entry->d_name);
        if (parsed && parsed->token == token) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

// This run's token and its record.
class Run {
public:
    static Run& Instance() {
        static Run run;
        return run;
    }
    const QByteArray& token() const { return m_token; }
    // Where the runs' records are, as it was when this run began: the one
    // place this run records its token and looks for others'.
    const QByteArray& folder() const { return m_folder; }
    void note(const QByteArray& folder) {
        const std::lock_guard lock(m_mutex);
        if (m_fd < 0 || m_folders.contains(folder)) return;
        m_folders.insert(folder);
        const QByteArray line = folder.toPercentEncoding("/") + '\n';
        if (::write(m_fd, line.constData(), size_t(line.size())) != line.size()) {
            // A folder the record does not list keeps the record beyond its
            // names: a later run keeps the record a little longer, no harm.
        }
    }
    uint64_t nextSerial() { return m_serial.fetch_add(1, std::memory_order_relaxed); }

    // A run that ends leaving none of its names behind takes its record
    // with it, so the records of runs that made no name (most runs) do not
    // pile up for later runs to look through.  A name left behind keeps the
    // record, unlocked now, for a later run's sweep.  A child forked without
    // a new program ends without touching its parent's record.
    ~Run() {
        if (m_fd < 0 || ::getpid() != m_pid) return;
        const std::lock_guard lock(m_mutex);
        bool namesLeft = false;
        int looked = 0;
        for (const QByteArray& folder : m_folders) {
            if (++looked > kFoldersLookedAtOnce || HoldsNamesOf(folder, m_token)) {
                namesLeft = true;
                break;
            }
        }
        if (!namesLeft) ::unlink((m_folder + '/' + m_token).constData());
        ::close(m_fd);
    }

private:
    Run() {
        uint64_t n = 0;
        while (n == 0) n = QRandomGenerator::system()->generate64();
        m_token = Base36(n);
        m_folder = RecordFolder();
        const QByteArray& folder = m_folder;
        if (folder.isEmpty() || !MakeFolders(folder)) return;
        const QByteArray path = folder + '/' + m_token;
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        m_pid = ::getpid();
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            ::close(m_fd);
            ::unlink(path.constData());
            m_fd = -1;
            return;
        }
        PruneDeadRecords(folder);
    }

    // Removes the records of dead runs none of whose folders holds a name
    // of theirs any more, looking at a few folders at most.
    void PruneDeadRecords(const QByteArray& folder) {
        DIR* dir = ::opendir(folder.constData());
        if (!dir) return;
        int budget = kFoldersLookedAtOnce;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (budget <= 0) break;
            if (!IsBase36(name, name + std::strlen(name)) || m_token == name) continue;
            const int fd = ::openat(::dirfd(dir), name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtim.tv_sec < kRecordGraceSeconds ||
                ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            QByteArray lines;
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) lines.append(buffer, n);
            QByteArray kept;
            for (const QByteArray& line : lines.split('\n')) {
                if (line.isEmpty()) continue;
                if (budget <= 0 || HoldsNamesOf(QByteArray::fromPercentEncoding(line), QByteArray(name)))
                    kept += line + '\n';
                --budget;
            }
            if (kept.isEmpty()) {
                ::unlinkat(::dirfd(dir), name, 0);
            } else if (kept != lines && ::ftruncate(fd, 0) == 0) {
                const ssize_t written = ::pwrite(fd, kept.constData(), size_t(kept.size()), 0);
                (void)written;  // a record cut short keeps fewer folders: looked at again, no harm
            }
            ::close(fd);
        }
        ::closedir(dir);
    }

    QByteArray m_token;
    QByteArray m_folder;
    int m_fd = -1;    // the record, held locked while the run lives; -1 when none could be made
    pid_t m_pid = 0;  // the process that made the record
    std::mutex m_mutex;
    QSet<QByteArray> m_folders;
    std::atomic<uint64_t> m_serial{1};
};

// Notes that the run makes names in `folder` (a path in the file system's
// bytes), before it makes them there; once per folder.
void NoteFolder(const QByteArray& folder) {
    if (folder.startsWith('/')) {
        Run::Instance().note(folder);
        return;
    }
    // A folder relative to the current one is listed by its full path.
    char* here = ::getcwd(nullptr, 0);
    if (!here) return;
    const QByteArray full = WithSlash(QByteArray(here)) + (folder == "." ? QByteArray() : folder);
    std::free(here);
    Run::Instance().note(full.endsWith('/') && full.size() > 1 ? full.chopped(1) : full);
}

}  // namespace

QByteArray RunToken() { return Run::Instance().token(); }

QByteArray NameFor(Kind kind, const QByteArray& name, const QByteArray& token, uint64_t serial, uint64_t inode,
                   bool inFolder) {
    const QByteArray tail = Tail(kind, token, serial, inode);
    if (inFolder) return tail + '/' + name;
    return '.' + (kind == Kind::New ? CutAtCharacter(name, kTemporaryNameKeeps) : name) + tail;
}

Place NewPlace(Kind kind, const QByteArray& folder, const QByteArray& name, uint64_t inode) {
    Run& run = Run::Instance();
    const uint64_t serial = run.nextSerial();
    const QByteArray base = WithSlash(folder);
    NoteFolder(folder);
    const QByteArray tail = Tail(kind, run.token(), serial, inode);
    if (kind != Kind::New && 1 + name.size() + tail.size() > kNameMax) return {base + tail + '/' + name, base + tail};
    return {base + NameFor(kind, name, run.token(), serial, inode), {}};
}

int CreateNewFile(const QByteArray& target, QByteArray& temp, unsigned mode) {
    const QByteArray folder = NativeParent(target);
    const QByteArray name = NativeName(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NewPlace(Kind::New, folder, name).path;
        const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int MakePlace(Kind kind, const QByteArray& folder, const QByteArray& name, uint64_t inode, Place& place) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        place = NewPlace(kind, folder, name, inode);
        if (place.hidingFolder.isEmpty()) return 0;
        const int err = StepMakeFolder(place.hidingFolder.constData(), 0700);
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

void RemoveHidingFolder(const Place& place) {
    if (!place.hidingFolder.isEmpty()) ::rmdir(place.hidingFolder.constData());
}

std::optional<Parsed> Parse(const char* name) {
    if (name[0] != '.') return std::nullopt;
    Parsed parsed;
    // A hiding folder: the marks alone.
    if (std::strncmp(name, kMarker, size_t(kMarkerSize)) == 0 && ParseTail(name + kMarkerSize, parsed)) {
        if (parsed.kind == Kind::New) return std::nullopt;
        parsed.hidingFolder = true;
        return parsed;
    }
    // Beside the file: the last marker (a name may hold the same letters).
    const char* marker = nullptr;
    for (const char* at = std::strstr(name + 1, kMarker); at; at = std::strstr(at + 1, kMarker)) marker = at;
    if (!marker || marker == name + 1 || !ParseTail(marker + kMarkerSize, parsed)) return std::nullopt;
    parsed.name = QByteArray(name + 1, marker - (name + 1));
    if (parsed.name == "." || parsed.name == "..") return std::nullopt;
    return parsed;
}

bool Leftovers::ofDeadRun(const QByteArray& token) {
    for (const Seen& seen : m_seen)
        if (seen.token == token) return seen.dead;
    bool dead = false;
    if (token != RunToken()) {
        const QByteArray& folder = Run::Instance().folder();
        const int fd =
            folder.isEmpty() ? -1 : ::open((folder + '/' + token).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // Recorded, and held by no run: its run is gone.
        if (fd >= 0) {
            dead = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
            ::close(fd);
        }
    }
    m_seen.push_back({token, dead});
    return dead;
}

bool HidingFolderEntry(int folderFd, const char* name, Kind kind, QByteArray& entry) {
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
        if (!entry.isEmpty() || ::fstatat(::dirfd(dir), inside, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(st.st_mode) || (kind == Kind::Aside && S_ISLNK(st.st_mode)))) {
            ours = false;
            break;
        }
        entry = QByteArray(inside);
    }
    ::closedir(dir);
    return ours;
}

QByteArray RecordDeadRunForTesting(const QByteArray& folder) {
    const QByteArray& records = Run::Instance().folder();
    if (records.isEmpty() || !MakeFolders(records)) return {};
    for (;;) {
        const QByteArray token = Base36(QRandomGenerator::system()->generate64() | 1);
        const int fd =
            ::open((records + '/' + token).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const QByteArray line = folder.toPercentEncoding("/") + '\n';
        const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
        ::close(fd);
        return written ? token : QByteArray();
    }
}

}  // namespace HiddenNames
