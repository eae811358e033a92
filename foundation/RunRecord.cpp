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
#include <utility>

namespace RunRecord {

using FileUtilsInternal::FullPath;
using FileUtilsInternal::MakeFolders;
using FileUtilsInternal::SyncFolder;

namespace {

// A new run's token: a random number of 64 bits, never 0.
QByteArray NewToken() {
    uint64_t n = 0;
    while (n == 0) n = QRandomGenerator::system()->generate64();
    return Base36(n);
}

// A record's name: a token.
bool IsToken(const char* name) { return IsBase36(QByteArrayView(name)); }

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

// A folder's line: its path, percent-encoded but for "/" (so it starts with
// "/"); a kept file's: "*", its hidden path and the name it goes back
// under, a blank between them (encoded, neither holds a blank).
QByteArray Line(const QByteArray& folder) { return folder.toPercentEncoding("/") + '\n'; }
QByteArray KeptLine(const KeptFileEntry& kept) {
    return '*' + kept.hidden.toPercentEncoding("/") + ' ' + kept.name.toPercentEncoding() + '\n';
}

// This run's token and its record.
class Run {
public:
    // Never destroyed: the journal's worker may still be in a call that a
    // file system does not answer when the program ends (RecoveryJournal.h),
    // and finds the run as it was.  The record goes when the program ends
    // (end()).
    static Run& Instance() {
        static Run* run = new Run;
        static const struct Ender {
            ~Ender() { run->end(); }
        } ender;
        return *run;
    }
    const QByteArray& token() const { return m_token; }
    const QByteArray& folder() const { return m_folder; }
    uint64_t nextSerial() { return m_serial.fetch_add(1, std::memory_order_relaxed); }
    void keepsName() { m_keepsNames.store(true); }
    void failed(int err) { m_lastFailure.store(err); }
    int lastFailure() const { return m_lastFailure.load(); }

    int keep(const KeptFileEntry& kept) {
        const std::lock_guard writing(m_writeMutex);
        const int err = append(KeptLine(kept));
        if (err == 0) m_keepsNames.store(true);
        return err;
    }

    // Adds the lines of `folders` (full paths) not yet in the record, in one
    // write and one flush.  A folder already there is answered at once, even
    // while another caller's lines are on their way to the disk.
    int note(const QList<QByteArray>& folders) {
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
        if (const int err = append(lines); err != 0) return err;
        const std::lock_guard lock(m_notedMutex);
        for (const QByteArray& folder : adding) m_folders.insert(folder);
        return 0;
    }

    // A run that ends takes its record with it, whatever number of folders
    // it used, unless it keeps a name of its own past its end.  A child
    // forked without a new program ends without touching its parent's
    // record.
    void end() {
        const std::lock_guard writing(m_writeMutex);
        if (m_fd < 0 || ::getpid() != m_pid) return;
        if (!m_keepsNames.load()) ::unlink((m_folder + '/' + m_token).constData());
        ::close(m_fd);
        m_fd = -1;
        m_error = ENOENT;
    }

private:
    // Appends whole `lines` to the record and flushes them (the caller holds
    // m_writeMutex): 0 or an errno value.  A line cut short would run into
    // the next one: on a failure the record goes back to its last whole line.
    int append(const QByteArray& lines) {
        if (m_fd < 0) return m_error;
        const off_t size = ::lseek(m_fd, 0, SEEK_END);
        // A record no finisher would read is no record.
        if (size < 0 || int64_t(size) + lines.size() > kMostRecordBytes) return EFBIG;
        const int err = WriteDurably(m_fd, lines);
        if (err != 0 && size >= 0 && ::ftruncate(m_fd, size) == 0) ::fdatasync(m_fd);
        return err;
    }

    // Whether every one of `folders` is in the record.
    bool allNoted(const QList<QByteArray>& folders) {
        const std::lock_guard lock(m_notedMutex);
        for (const QByteArray& folder : folders)
            if (!m_folders.contains(folder)) return false;
        return true;
    }

    Run() {
        m_folder = RecordFolder();
        m_error = ENOENT;
        if (m_folder.isEmpty()) {
            m_token = NewToken();
            return;
        }
        if (!MakeFolders(m_folder)) {
            m_error = errno;
            m_token = NewToken();
            return;
        }
        // A finisher may take a record still being made for one a start
        // left when it was killed (RemoveUnnamedRecords), in the moment
        // before its maker locks it: the maker then starts again.
        for (int attempt = 0;; ++attempt) {
            m_token = NewToken();
            bool taken = false;
            m_error = make(taken);
            if (!taken || attempt == 10) break;
        }
    }

    // Makes and locks the record of m_token: 0 or an errno value; `taken`
    // when a finisher removed it before it had its name.
    int make(bool& taken) {
        // Made under a name no finisher reads and locked before it takes
        // its own: a record is never seen unlocked while its run lives.
        const QByteArray path = m_folder + '/' + m_token;
        const QByteArray making = path + ".making";
        m_fd = ::open(making.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (m_fd < 0) return errno;
        m_pid = ::getpid();
        int err = 0;
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR) {
                err = errno;
                break;
            }
        if (err == 0 && ::rename(making.constData(), path.constData()) != 0) {
            err = errno;
            taken = err == ENOENT;
        }
        // The record's own name on disk too, before any line counts on it.
        if (err == 0) err = SyncFolder(m_folder);
        if (err != 0) {
            ::close(m_fd);
            ::unlink(making.constData());
            ::unlink(path.constData());
            m_fd = -1;
        }
        return err;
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
    std::atomic<int> m_lastFailure{0};
};

}  // namespace

QByteArray Base36(uint64_t n) { return QByteArray::number(qulonglong(n), 36); }

bool IsBase36(QByteArrayView text) {
    if (text.isEmpty() || text.size() > kMostBase36Letters) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

QByteArray Token() { return Run::Instance().token(); }

uint64_t NextSerial() { return Run::Instance().nextSerial(); }

int NoteFolder(const QByteArray& folder) { return NoteFolders({folder}); }

int NoteFolders(const QList<QByteArray>& folders) {
    Run& run = Run::Instance();
    QList<QByteArray> full;
    full.reserve(folders.size());
    int err = 0;
    for (const QByteArray& folder : folders) {
        full << FullPath(folder);
        if (full.back().isEmpty()) {
            err = errno != 0 ? errno : ENOENT;
            break;
        }
    }
    if (err == 0) err = run.note(full);
    if (err == 0) return 0;
    run.failed(err);
    return kNoRecord;
}

QByteArray StateFolder() { return Run::Instance().folder(); }

int NoRecordReason() {
    const int err = Run::Instance().lastFailure();
    return err != 0 ? err : ENOENT;
}

void KeepsName() { Run::Instance().keepsName(); }

int KeepsFile(const QByteArray& hidden, const QByteArray& name) {
    Run& run = Run::Instance();
    const QByteArray full = FullPath(hidden);
    const int err = full.isEmpty() ? ENOENT : run.keep({full, name});
    if (err == 0) return 0;
    run.failed(err);
    return kNoRecord;
}

std::vector<QByteArray> RecordedTokens() {
    std::vector<QByteArray> tokens;
    const Run& run = Run::Instance();
    DIR* dir = run.folder().isEmpty() ? nullptr : ::opendir(run.folder().constData());
    if (!dir) return tokens;
    while (const dirent* entry = ::readdir(dir))
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && IsToken(entry->d_name) &&
            run.token() != entry->d_name)
            tokens.emplace_back(entry->d_name);
    ::closedir(dir);
    return tokens;
}

namespace {

// Opens the record file `name` in the state folder without waiting (a FIFO
// answers at once, and is no record) and takes its lock while no process
// holds it: the descriptor, or -1.
int TakeUnheld(const QByteArray& name) {
    const QByteArray& folder = Run::Instance().folder();
    const int fd = ::open((folder + '/' + name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void RemoveUnnamedRecords() {
    const Run& run = Run::Instance();
    DIR* dir = run.folder().isEmpty() ? nullptr : ::opendir(run.folder().constData());
    if (!dir) return;
    std::vector<QByteArray> making;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.endsWith(".making") && IsToken(name.chopped(7).constData()) && name.chopped(7) != run.token())
            making.push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : making) {
        const int fd = TakeUnheld(name);
        if (fd < 0) continue;
        // Still that file under the name: its maker is gone.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 &&
            ::fstatat(AT_FDCWD, (run.folder() + '/' + name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::unlink((run.folder() + '/' + name).constData());
        ::close(fd);
    }
}

DeadRecord::DeadRecord(const QByteArray& token) : m_token(token) {
    const Run& run = Run::Instance();
    if (token == run.token() || run.folder().isEmpty() || !IsToken(token.constData())) return;
    // Held by no process: its run is gone, and no one else finishes it.
    m_fd = TakeUnheld(token);
    if (m_fd < 0) return;
    // Still the record under its name (another finisher may have rewritten
    // it, or removed it, since it was opened: the new one is that
    // finisher's), and no larger than any run writes (else no record of a
    // run's, and left alone).
    struct stat st {
    }, named{};
    if (::fstat(m_fd, &st) != 0 || st.st_size > kMostRecordBytes ||
        ::fstatat(AT_FDCWD, (run.folder() + '/' + token).constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
        ::close(std::exchange(m_fd, -1));
        return;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; at < kMostRecordBytes && (n = ::pread(m_fd, buffer, sizeof buffer, at)) > 0; at += n)
        bytes.append(buffer, n);
    // A line cut short (a start killed while writing it) ends without a
    // line feed, and is no line.
    m_lines = bytes.split('\n');
    m_lines.removeLast();
}

DeadRecord::~DeadRecord() {
    if (m_fd >= 0) ::close(m_fd);
}

DeadRecord::DeadRecord(DeadRecord&& other) noexcept
    : m_token(std::move(other.m_token)), m_fd(other.m_fd), m_lines(std::move(other.m_lines)) {
    other.m_fd = -1;
}

QList<QByteArray> DeadRecord::folders() const {
    QList<QByteArray> folders;
    QSet<QByteArray> seen;
    for (const QByteArray& line : m_lines) {
        // A folder's line is a full path: anything else is no run's line.
        if (!line.startsWith('/')) continue;
        const QByteArray folder = QByteArray::fromPercentEncoding(line);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    }
    return folders;
}

QList<KeptFileEntry> DeadRecord::keptFiles() const {
    QList<KeptFileEntry> kept;
    for (const QByteArray& line : m_lines) {
        if (!line.startsWith('*')) continue;
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0) continue;
        const KeptFileEntry entry{QByteArray::fromPercentEncoding(line.mid(1, blank - 1)),
                                  QByteArray::fromPercentEncoding(line.mid(blank + 1))};
        if (entry.hidden.startsWith('/') && !entry.name.isEmpty() && !entry.name.contains('/') && !kept.contains(entry))
            kept << entry;
    }
    return kept;
}

namespace {

// Writes `bytes` as the new record of `token` in `folder`: under the name of
// a record not yet under its token's name ("<token>.making", locked as it is
// made, so no pass takes it for one a killed start left), flushed, then
// renamed over the record.  A finisher killed before the rename leaves the
// old record whole and a ".making" that no process holds, which the next
// pass removes (RemoveUnnamedRecords).  The new record's descriptor, locked,
// or -1 with the old record as it was.
int Rewrite(const QByteArray& folder, const QByteArray& token, const QByteArray& bytes) {
    const QByteArray path = folder + '/' + token;
    const QByteArray making = path + ".making";
    const int fd = ::open(making.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Taken by a pass in the moment since it was made: it is that
        // pass's to remove.
        ::close(fd);
        return -1;
    }
    if (!FileUtilsInternal::WriteAll(fd, bytes.constData(), size_t(bytes.size())) || ::fdatasync(fd) != 0 ||
        ::rename(making.constData(), path.constData()) != 0) {
        ::unlink(making.constData());
        ::close(fd);
        return -1;
    }
    SyncFolder(folder);
    return fd;
}

}  // namespace

void DeadRecord::keepOnly(const QList<QByteArray>& folders, const QList<KeptFileEntry>& kept) {
    if (m_fd < 0) return;
    const QByteArray& records = Run::Instance().folder();
    if (folders.isEmpty() && kept.isEmpty()) {
        ::unlink((records + '/' + m_token).constData());
        return;
    }
    if (folders == this->folders() && kept == keptFiles()) return;
    // A new record written whole beside the old one and renamed over it: a
    // start killed in the middle leaves one or the other whole.  It is
    // locked before it takes the record's name, so no other finisher takes
    // it while this one still works on the record.
    QByteArray lines;
    for (const QByteArray& folder : folders) lines += Line(folder);
    for (const KeptFileEntry& entry : kept) lines += KeptLine(entry);
    // A record a run wrote only ever shrinks here; one made by hand whose
    // lines grow as a run writes them stays as it is.
    if (lines.size() > kMostRecordBytes) return;
    const int held = Rewrite(records, m_token, lines);
    if (held < 0) return;
    ::close(std::exchange(m_fd, held));
    m_lines = lines.split('\n');
    m_lines.removeLast();
}

void SetRecordWriteFunctionForTesting(RecordWriteFunction function) { g_write.store(function ? function : &RealWrite); }

QByteArray RecordDeadRunForTesting(const QList<QByteArray>& folders) {
    const QByteArray& records = Run::Instance().folder();
    if (records.isEmpty() || !MakeFolders(records)) return {};
    for (;;) {
        const QByteArray token = NewToken();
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
