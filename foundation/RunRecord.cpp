#include "foundation/RunRecord.h"

#include "foundation/FileUtilsInternal.h"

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

namespace RunRecord {

namespace {

QByteArray Base36(uint64_t n) { return QByteArray::number(qulonglong(n), 36); }

// A record's name: a token, letters of base 36 only.
bool IsToken(const char* name) {
    const size_t size = std::strlen(name);
    if (size == 0 || size > 13) return false;
    for (const char* c = name; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z'))) return false;
    return true;
}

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

int SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

int RealWrite(int fd, const QByteArray& bytes) {
    return FileUtilsInternal::WriteAll(fd, bytes.constData(), size_t(bytes.size())) ? 0 : errno;
}
std::atomic<RecordWriteFunction> g_write{&RealWrite};

// The bytes written and flushed to disk: 0 or an errno value.
int WriteDurably(int fd, const QByteArray& bytes) {
    const int err = g_write.load()(fd, bytes);
    if (err != 0) return err;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

QByteArray Line(const QByteArray& folder) { return folder.toPercentEncoding("/") + '\n'; }

// A folder by its full path: one relative to the current folder is joined
// to it.
QByteArray FullPath(const QByteArray& folder) {
    if (folder.startsWith('/')) return folder;
    char* here = ::getcwd(nullptr, 0);
    if (!here) return {};
    QByteArray full(here);
    std::free(here);
    if (!full.endsWith('/')) full += '/';
    if (folder != "." && !folder.isEmpty()) full += folder;
    return full.endsWith('/') && full.size() > 1 ? full.chopped(1) : full;
}

// This run's token and its record.
class Run {
public:
    static Run& Instance() {
        static Run run;
        return run;
    }
    const QByteArray& token() const { return m_token; }
    const QByteArray& folder() const { return m_folder; }
    uint64_t nextSerial() { return m_serial.fetch_add(1, std::memory_order_relaxed); }
    void keepsName() { m_keepsNames.store(true); }

    // Adds the lines of `folders` (full paths) not yet in the record, in one
    // write and one flush.  A folder already there is answered at once, even
    // while another caller's lines are on their way to the disk.
    int note(const QList<QByteArray>& folders) {
        if (m_fd < 0) return m_error;
        if (allNoted(folders)) return 0;
        const std::lock_guard writing(m_writeMutex);
        // Another caller may have written some of them meanwhile.
        QList<QByteArray> adding;
        QByteArray lines;
        {
            const std::lock_guard lock(m_notedMutex);
            QSet<QByteArray> seen;
            for (const QByteArray& folder : folders) {
                if (m_folders.contains(folder) || seen.contains(folder)) continue;
                seen.insert(folder);
                adding << folder;
                lines += Line(folder);
            }
        }
        if (adding.isEmpty()) return 0;
        const off_t size = ::lseek(m_fd, 0, SEEK_END);
        const int err = WriteDurably(m_fd, lines);
        if (err != 0) {
            // A line cut short would run into the next one: the record
            // goes back to its last whole line.
            if (size >= 0 && ::ftruncate(m_fd, size) == 0) ::fdatasync(m_fd);
            return err;
        }
        const std::lock_guard lock(m_notedMutex);
        for (const QByteArray& folder : adding) m_folders.insert(folder);
        return 0;
    }

    // A run that ends takes its record with it, whatever number of folders
    // it used, unless it keeps a name of its own past its end.  A child
    // forked without a new program ends without touching its parent's
    // record.
    ~Run() {
        if (m_fd < 0 || ::getpid() != m_pid) return;
        if (!m_keepsNames.load()) ::unlink((m_folder + '/' + m_token).constData());
        ::close(m_fd);
    }

private:
    // Whether every one of `folders` is in the record.
    bool allNoted(const QList<QByteArray>& folders) {
        const std::lock_guard lock(m_notedMutex);
        for (const QByteArray& folder : folders)
            if (!m_folders.contains(folder)) return false;
        return true;
    }

    Run() {
        uint64_t n = 0;
        while (n == 0) n = QRandomGenerator::system()->generate64();
        m_token = Base36(n);
        m_folder = RecordFolder();
        m_error = ENOENT;
        if (m_folder.isEmpty()) return;
        if (!MakeFolders(m_folder)) {
            m_error = errno;
            return;
        }
        // Made under a name no finisher reads and locked before it takes
        // its own: a record is never seen unlocked while its run lives.
        const QByteArray path = m_folder + '/' + m_token;
        const QByteArray making = path + ".making";
        m_fd = ::open(making.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        m_pid = ::getpid();
        int err = 0;
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR) {
                err = errno;
                break;
            }
        if (err == 0 && ::rename(making.constData(), path.constData()) != 0) err = errno;
        // The record's own name on disk too, before any line counts on it.
        if (err == 0) err = SyncFolder(m_folder);
        if (err != 0) {
            ::close(m_fd);
            ::unlink(making.constData());
            ::unlink(path.constData());
            m_fd = -1;
            m_error = err;
        }
    }

    QByteArray m_token;
    QByteArray m_folder;
    int m_fd = -1;               // the record, held locked while the run lives; -1 when none could be made
    int m_error = 0;             // why no record could be made
    pid_t m_pid = 0;             // the process that made the record
    std::mutex m_writeMutex;     // one writer of the record at a time
    std::mutex m_notedMutex;     // guards m_folders, held only to look or add
    QSet<QByteArray> m_folders;  // the folders whose lines are on disk
    std::atomic<uint64_t> m_serial{1};
    std::atomic<bool> m_keepsNames{false};
};

}  // namespace

QByteArray Token() { return Run::Instance().token(); }

uint64_t NextSerial() { return Run::Instance().nextSerial(); }

int NoteFolder(const QByteArray& folder) { return NoteFolders({folder}); }

int NoteFolders(const QList<QByteArray>& folders) {
    QList<QByteArray> full;
    full.reserve(folders.size());
    for (const QByteArray& folder : folders) {
        full << FullPath(folder);
        if (full.back().isEmpty()) return errno != 0 ? errno : ENOENT;
    }
    return Run::Instance().note(full);
}

void KeepsName() { Run::Instance().keepsName(); }

std::vector<QByteArray> RecordedTokens() {
    std::vector<QByteArray> tokens;
    const Run& run = Run::Instance();
    DIR* dir = run.folder().isEmpty() ? nullptr : ::opendir(run.folder().constData());
    if (!dir) return tokens;
    while (const dirent* entry = ::readdir(dir))
        if (IsToken(entry->d_name) && run.token() != entry->d_name) tokens.emplace_back(entry->d_name);
    ::closedir(dir);
    return tokens;
}

DeadRecord::DeadRecord(const QByteArray& token) : m_token(token) {
    const Run& run = Run::Instance();
    if (token == run.token() || run.folder().isEmpty()) return;
    const int fd = ::open((run.folder() + '/' + token).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Held by no process: its run is gone, and no one else finishes it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

DeadRecord::~DeadRecord() {
    if (m_fd >= 0) ::close(m_fd);
}

DeadRecord::DeadRecord(DeadRecord&& other) noexcept : m_token(std::move(other.m_token)), m_fd(other.m_fd) {
    other.m_fd = -1;
}

QList<QByteArray> DeadRecord::folders() const {
    QList<QByteArray> folders;
    if (m_fd < 0) return folders;
    QByteArray lines;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(m_fd, buffer, sizeof buffer, at)) > 0; at += n) lines.append(buffer, n);
    QSet<QByteArray> seen;
    for (const QByteArray& line : lines.split('\n')) {
        if (line.isEmpty()) continue;
        const QByteArray folder = QByteArray::fromPercentEncoding(line);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    }
    return folders;
}

void DeadRecord::keepOnly(const QList<QByteArray>& folders) {
    if (m_fd < 0) return;
    const QByteArray& records = Run::Instance().folder();
    const QByteArray path = records + '/' + m_token;
    if (folders.isEmpty()) {
        ::unlink(path.constData());
        ::unlink((path + ".new").constData());  // left by a finisher killed in its rewrite
        return;
    }
    if (folders == this->folders()) return;
    // A new record flushed and renamed over the old one: a start killed in
    // the middle leaves one or the other whole.  Its name is no token's.
    const QByteArray temp = path + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    QByteArray lines;
    for (const QByteArray& folder : folders) lines += Line(folder);
    const bool written = WriteDurably(fd, lines) == 0;
    ::close(fd);
    if (!written || ::rename(temp.constData(), path.constData()) != 0) {
        ::unlink(temp.constData());
        return;
    }
    SyncFolder(records);
}

void SetRecordWriteFunctionForTesting(RecordWriteFunction function) { g_write.store(function ? function : &RealWrite); }

QByteArray RecordDeadRunForTesting(const QList<QByteArray>& folders) {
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
        QByteArray lines;
        for (const QByteArray& folder : folders) lines += Line(folder);
        const bool written = RealWrite(fd, lines) == 0;
        ::close(fd);
        return written ? token : QByteArray();
    }
}

}  // namespace RunRecord
