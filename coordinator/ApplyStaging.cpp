#include "coordinator/ApplyStaging.h"

#include "coordinator/ApplyInternal.h"
#include "coordinator/SimResultsModel.h"
#include "foundation/StepReports.h"
#include "foundation/Errors.h"
#include "foundation/FileSteps.h"
#include "foundation/HiddenNames.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "scanning/engine/CheckedTagWrite.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ApplyInternal {

namespace {

// A new file in `folder` that has no name yet (HiddenNames::
// CreateUnnamedFile), so its inode is known before it takes one, with that
// inode; -1 where the file system makes none.
int CreateUnnamedFile(const QByteArray& folder, uint64_t& inode) {
    const int fd = HiddenNames::CreateUnnamedFile(folder);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        inode = uint64_t(st.st_ino);
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

// Creates the hidden new file of `f` (foundation/HiddenNames.h): a "new"
// name beside its target, or for a file that takes a new name, a "move" name
// that records the old name, the old file's whole identity (inode, size,
// modification and status-change times) and the new file's inode, in a
// hiding folder of its own when the old name is too long to record beside
// the marks.  The new file is made before it takes the "move" name: without
// a name where the file system can (O_TMPFILE), else under a "new" name of
// its own, which it leaves for the "move" name.  A later start so tells the
// new file from any other file found under the "move" name.  Either takes
// its place only through the run's record (the exchange notes the folder
// first), so neither is made in a folder the record cannot list: a run
// killed while the refusal's box of another file is open would leave it
// where no start finds it.  The open file, or -1 with errno set
// (RunRecord::kNoRecord among them) and nothing left behind.
int CreateHiddenFile(StagedFile& f) {
    f.hidingFolder.clear();
    if (f.moveTo.isEmpty()) {
        return HiddenNames::CreateNewFile(f.target, f.temp);
    }
    HiddenNames::Marks marks = HiddenNames::MoveMarks(f.source);
    QByteArray made;  // the new file's own "new" name, where it has one
    // The new file under a "new" name of its own, where it can have no
    // name of its own yet (or none can be given to it from /proc).
    const auto named = [&](int unnamed) {
        if (unnamed >= 0) ::close(unnamed);
        const int fd = HiddenNames::CreateNewFile(f.target, made);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) == 0) {
            if (fd >= 0) marks.made = uint64_t(st.st_ino);
            return fd;
        }
        const int err = errno;
        ::close(fd);
        ::unlink(made.constData());
        return errno = err, -1;
    };
    int fd = CreateUnnamedFile(f.folder, marks.made);
    if (fd < 0 && (fd = named(-1)) < 0) return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        HiddenNames::Place place;
        int err = HiddenNames::MakePlace(HiddenNames::Kind::Move, f.folder, f.name, marks, place);
        if (err == 0) {
            f.temp = place.path;
            f.hidingFolder = place.hidingFolder;
            err = made.isEmpty() ? HiddenNames::NameUnnamedFile(fd, f.temp) : RenameOntoFreshName(made, f.temp);
            if (err == 0) return fd;
            HiddenNames::RemoveHidingFolder(place);
            f.hidingFolder.clear();
            if (made.isEmpty() && err != EEXIST) {
                if ((fd = named(fd)) < 0) return -1;
                continue;
            }
        }
        if (err != EEXIST) {
            ::close(fd);
            if (!made.isEmpty()) ::unlink(made.constData());
            return errno = err, -1;
        }
    }
    ::close(fd);
    if (!made.isEmpty()) ::unlink(made.constData());
    return errno = EEXIST, -1;
}

// Removes the hidden new file of `f` and its hiding folder, if any.
void RemoveHiddenFile(const StagedFile& f) {
    ::unlink(f.temp.constData());
    if (!f.hidingFolder.isEmpty()) ::rmdir(f.hidingFolder.constData());
}

// Writes one new file in full, or leaves none behind and says why.
void WriteNewFile(StagedFile& f) {
    f.fd = CreateHiddenFile(f);
    if (f.fd < 0) {
        f.error = errno;
        return;
    }
    const auto written = [&] {
        if (f.fault != 0) return errno = f.fault, false;
        if (!WriteTagContent(f.fd, f.oldFd, f.prefix, f.copyFrom, f.copyLength, f.writeBlock ? &f.block : nullptr))
            return false;
        // Owner first (changing it clears set-id bits), then the mode.
        if (::fchown(f.fd, f.uid, f.gid) != 0) { /* keeping the owner is best effort */
        }
        return ::fchmod(f.fd, f.mode) == 0;
    };
    if (written()) return;
    f.error = errno != 0 ? errno : EIO;
    ::close(std::exchange(f.fd, -1));
    RemoveHiddenFile(f);
}

// How many threads work on files side by side.
unsigned FileThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

}  // namespace

// The new files of one batch: written by the writers, made durable by the
// flusher, put in place by the reading thread.
struct StagedBatch {
    std::deque<StagedFile> files;  // a deque: the writers hold pointers into it
    std::vector<int> syncResults;  // 0 or the errno value of the flush, per file
    std::mutex mutex;
    std::condition_variable changed;
    int writing = 0;     // files handed to a writer and not yet written
    bool synced = true;  // the flush asked for is done
};

// Jobs run in the order they come, by threads of their own; the destructor
// lets the jobs still queued run, then joins.  With `room`, a push waits
// while that many jobs are queued or running, so what they hold stays within
// a budget.  Where the process can make fewer threads (at its limit), fewer
// do the work; where it can make none, each job runs as it is pushed.
template <typename Job>
class WorkQueue {
public:
    WorkQueue(unsigned threads, std::function<void(Job&)> run, size_t room = SIZE_MAX)
        : m_run(std::move(run)), m_room(room) {
        try {
            for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
        }
    }
    ~WorkQueue() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    template <typename It>
    void push(It first, It last) {
        if (first == last) return;
        if (m_threads.empty()) {
            for (; first != last; ++first) {
                Job job = *first;
                m_run(job);
            }
            return;
        }
        {
            std::unique_lock lock(m_mutex);
            m_hasRoom.wait(lock, [&] { return m_jobs.size() + m_running <= m_room; });
            m_jobs.insert(m_jobs.end(), first, last);
        }
        m_wake.notify_all();
    }
    void push(const Job& job) { push(&job, &job + 1); }
    // Waits until every job pushed so far has run.
    void drain() {
        std::unique_lock lock(m_mutex);
        m_hasRoom.wait(lock, [&] { return m_jobs.empty() && m_running == 0; });
    }

private:
    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_running;
            lock.unlock();
            m_run(job);
            lock.lock();
            --m_running;
            m_hasRoom.notify_all();
        }
    }

    const std::function<void(Job&)> m_run;
    const size_t m_room;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_hasRoom;
    std::deque<Job> m_jobs;
    size_t m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;  // last: they start once the rest is ready
};

// Writes new files on a few threads: creating a file and copying its audio
// is most of the cost of a rewrite, and the file system does it side by
// side for files in different folders.  The files of one folder go to one
// thread, in list order, so they never wait for each other's folder lock.
class WriterPool {
public:
    WriterPool() {
        for (unsigned i = 0; i < FileThreads(); ++i) m_lanes.push_back(std::make_unique<WorkQueue<Job>>(1, &Write));
    }

    void write(StagedFile& file, StagedBatch& batch, size_t folderHash) {
        {
            const std::lock_guard lock(batch.mutex);
            ++batch.writing;
        }
        m_lanes[folderHash % m_lanes.size()]->push({&file, &batch});
    }

private:
    struct Job {
        StagedFile* file;
        StagedBatch* batch;
    };
    static void Write(Job& job) {
        WriteNewFile(*job.file);
        {
            const std::lock_guard done(job.batch->mutex);
            --job.batch->writing;
        }
        job.batch->changed.notify_all();
    }

    std::vector<std::unique_ptr<WorkQueue<Job>>> m_lanes;
};

// Makes the new files of a batch durable on a thread of its own, once they
// are written, while the next batch is read and written.  One flush of each
// file system the batch touches (syncfs) puts all their data on disk in one
// commit, far cheaper than a flush per file; it also waits for other
// programs' writing on that file system.  When it reports an error (which
// may be another file's), each file of that file system is flushed on its
// own, so only the files that really failed are reported.
class SyncWorker {
public:
    void start(StagedBatch& batch) {
        batch.syncResults.assign(batch.files.size(), 0);
        {
            const std::lock_guard lock(batch.mutex);
            batch.synced = false;
        }
        m_queue.push(&batch);
    }
    static void wait(StagedBatch& batch) {
        std::unique_lock lock(batch.mutex);
        batch.changed.wait(lock, [&] { return batch.synced; });
    }

private:
    static void Sync(StagedBatch*& job) {
        StagedBatch& batch = *job;
        {
            std::unique_lock lock(batch.mutex);
            batch.changed.wait(lock, [&] { return batch.writing == 0; });
        }
        std::map<dev_t, std::vector<size_t>> byDevice;
        for (size_t i = 0; i < batch.files.size(); ++i)
            if (batch.files[i].fd >= 0) byDevice[batch.files[i].device].push_back(i);
        for (const auto& [device, members] : byDevice) {
            if (::syncfs(batch.files[members.front()].fd) == 0) continue;
            for (const size_t i : members) batch.syncResults[i] = ::fdatasync(batch.files[i].fd) == 0 ? 0 : errno;
        }
        {
            const std::lock_guard done(batch.mutex);
            batch.synced = true;
        }
        batch.changed.notify_all();
    }

    WorkQueue<StagedBatch*> m_queue{1, &Sync};
};

Staging::Staging(int64_t& failed, SimResultsModel& table)
    : m_failed(failed),
      m_table(table),
      m_open(std::make_unique<StagedBatch>()),
      m_inFlight(std::make_unique<StagedBatch>()) {}

Staging::~Staging() { flush(); }

// The room a new copy takes on the disk: its bytes, in whole blocks, and a
// block for what the file system keeps of it.
int64_t RoomFor(const StagedFile& f) {
    constexpr int64_t kBlock = 4096;
    const int64_t bytes = f.prefix.size() + int64_t(f.copyLength) + (f.writeBlock ? int64_t(sizeof f.block) : 0);
    return (bytes + kBlock - 1) / kBlock * kBlock + kBlock;
}

// The room free for new files on the file system of the open file `fd`.
int64_t FreeRoom(int fd) {
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) != 0) return INT64_MAX;  // not known: the writes will tell
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

void Staging::add(StagedFile file) {
    // The new copies on their way take room beside the files they replace
    // until those go: they are bounded by the room free on each file system.
    // Where a copy finds no room beside those before it, they go in place
    // first and their old files' room comes free; a nearly full disk so
    // takes its files a few at a time.
    const int64_t need = RoomFor(file);
    auto room = m_room.find(file.device);
    if (room == m_room.end()) room = m_room.emplace(file.device, FreeRoom(file.oldFd)).first;
    if (need > room->second) {
        makeRoom();
        room = m_room.emplace(file.device, FreeRoom(file.oldFd)).first;
    }
    room->second -= need;
    m_targets.insert(file.target);
    if (!file.moveTo.isEmpty()) m_targets.insert(file.moveTo);
    StagedFile& added = m_open->files.emplace_back(std::move(file));
    writers().write(added, *m_open, added.folderHash);
    if (m_open->files.size() >= kBatch) {
        finishFlushing();
        startFlushing();
    }
}

void Staging::makeRoom() {
    flush();
    if (m_reaper) m_reaper->drain();
    m_room.clear();
}

void Staging::flush() {
    if (m_flushing) return;  // a report shown while a batch goes in place
    finishFlushing();
    startFlushing();
    finishFlushing();
    // The renames become durable with one commit per file system.
    for (const auto& [device, folder] : m_folders) {
        const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::syncfs(dfd);
            ::close(dfd);
        }
    }
    m_folders.clear();
}

// Each file of a batch holds two descriptors (the new file, the old),
// two batches are open at a time and up to a batch of replaced files
// waits to be closed: a sixth of what the process may open, less a
// reserve for the rest of the program.  Larger batches mean fewer
// flushes of the file system.
size_t Staging::BatchSize() {
    struct rlimit limit {};
    const rlim_t open = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
    const rlim_t usable = open == RLIM_INFINITY ? 4096 : open;
    return size_t(std::clamp<rlim_t>((usable > 256 ? usable - 256 : 0) / 6, 32, 512));
}

WriterPool& Staging::writers() {
    if (!m_writers) m_writers = std::make_unique<WriterPool>();
    return *m_writers;
}

SyncWorker& Staging::worker() {
    if (!m_worker) m_worker = std::make_unique<SyncWorker>();
    return *m_worker;
}

// Closes the replaced files, which frees their space: on a file system
// that discards freed blocks at once, each free waits for the device,
// so several threads do it side by side, apart from the writing and the
// flushing.  At most a batch of them waits.
WorkQueue<int>& Staging::reaper() {
    if (!m_reaper)
        m_reaper = std::make_unique<WorkQueue<int>>(
            FileThreads(), [](int& fd) { ::close(fd); }, kBatch);
    return *m_reaper;
}

void Staging::startFlushing() {
    if (m_open->files.empty()) return;
    std::swap(m_open, m_inFlight);
    worker().start(*m_inFlight);
}

void Staging::finishFlushing() {
    if (m_inFlight->files.empty()) return;
    SyncWorker::wait(*m_inFlight);
    m_flushing = true;
    const auto reset = qScopeGuard([&] {
        m_flushing = false;
        std::vector<int> old;
        for (const StagedFile& f : m_inFlight->files)
            if (f.oldFd >= 0) old.push_back(f.oldFd);
        reaper().push(old.begin(), old.end());
        m_inFlight->files.clear();
    });
    for (size_t i = 0; i < m_inFlight->files.size(); ++i) place(m_inFlight->files[i], m_inFlight->syncResults[i]);
}

void Staging::place(StagedFile& f, int syncResult) {
    m_targets.remove(f.target);
    m_targets.remove(f.moveTo);
    if (f.error == ENOSPC || syncResult == ENOSPC) syncResult = writeAgainAlone(f);
    if (f.error != 0) {
        notWritten(f);
        return;
    }
    try {
        if (syncResult != 0) RaiseWrite(syncResult);
        struct stat made;
        if (::fstat(f.fd, &made) != 0) RaiseWrite(errno);
        if (::close(std::exchange(f.fd, -1)) != 0) RaiseWrite(errno);
        // The file the new one was made from, held open since it was
        // checked, must be as it was then: another program may have written
        // it meanwhile.
        struct stat held;
        if (::fstat(f.oldFd, &held) != 0) RaiseWrite(errno);
        if (!(IdentityOf(held) == f.source)) {
            RemoveHiddenFile(f);
            skip(f, TextId::Coordinator::FileChangedText);
            return;
        }
        if (!m_folders.count(f.device)) m_folders.emplace(f.device, f.folder);
        if (!(f.moveTo.isEmpty() ? replaceInPlace(f, made) : moveInPlace(f, made))) return;
        // The row now stands for the new file as it stands in place (the
        // renames changed its status-change time), so a later run over the
        // same table still finds the file it changed.
        struct stat placed;
        const QByteArray& now = f.moveTo.isEmpty() ? f.target : f.moveTo;
        if (::lstat(now.constData(), &placed) != 0 || placed.st_dev != made.st_dev || placed.st_ino != made.st_ino)
            placed = made;
        if (f.row >= 0 && f.row < m_table.rows()) m_table.setIdentity(f.row, IdentityOf(placed));
    } catch (...) {
        if (f.fd >= 0) ::close(std::exchange(f.fd, -1));
        RemoveHiddenFile(f);
        count(f);
        ReportFailure(f.path, f.failAction);
    }
}

// The new file takes the target's place in one step, and what stood at the
// path is looked at under the hidden name before it goes
// (foundation/FileSteps.h).  A run killed right after the exchange leaves
// the old file under a hidden name that records it, which the next run
// removes; in the rare moment after another program had put a file at the
// path, that file, which the next run puts back.
bool Staging::replaceInPlace(StagedFile& f, const struct stat& made) {
    QByteArray kept;
    const int err = ReplaceChecked(f.temp, f.target, f.source, IdentityOf(made), &kept);
    if (err == 0) return true;
    if (!kept.isEmpty()) ReportKeptHidden(f.target, kept);
    if (err == RunRecord::kNoRecord) {
        RemoveHiddenFile(f);
        count(f);
        ReportNoRecord(PathForDisplay(f.path));
        return false;
    }
    if (err != ENOENT && err != ESTALE && err != EBUSY) RaiseWrite(err);
    if (err != EBUSY) RemoveHiddenFile(f);
    skip(f, err == ENOENT ? TextId::Coordinator::FileGoneText : TextId::Coordinator::FileReplacedText);
    return false;
}

// Renamed and rewritten: the new file takes its new name first (a second
// name of the hidden file, never over another file), then what stands under
// the old name is moved over the hidden name and looked at there.  The old
// file goes; another file goes back, and the new file gives up its new name
// again.  Until the old name is moved, the hidden name records the old file,
// so a run that dies in between is finished by the next one.  A file system
// without hard links (FAT, as on most players and memory sticks) gives the
// new file its new name outright, never over another file, and the steps
// after are the same: a run that dies in between leaves the old file and the
// new one each under its own name.
bool Staging::moveInPlace(StagedFile& f, const struct stat& made) {
    int linked = StepLink(f.temp.constData(), f.moveTo.constData());
    if (linked == EPERM || linked == EOPNOTSUPP || linked == ENOSYS) linked = RenameWithoutReplacing(f.temp, f.moveTo);
    if (linked != 0) RaiseWrite(linked);
    BeforeFileStep(f.target);
    int err = StepRenameCall(f.target.constData(), f.temp.constData(), 0);
    if (err == 0) {
        struct stat moved;
        if (::lstat(f.temp.constData(), &moved) == 0 && IsCheckedFile(moved, f.source)) {
            RemoveHiddenFile(f);
            return true;
        }
        // Another file stood under the old name: back it goes (under a name
        // of its own when yet another took the old name meanwhile), or at
        // least off the hidden name, which a sweep removes.
        const KeptFile kept = PutBackOrKeep(f.temp, f.folder, f.name);
        if (kept.hidden) ReportKeptHidden(f.target, kept.path);
    } else {
        ::unlink(f.temp.constData());  // the new file's second name, if any: it keeps its new one
    }
    // The file that was checked no longer stands under its old name: the
    // new name is given up again, taken back under a fresh hidden name that
    // records the new file and keeps the new name whole (in a hiding folder
    // where it is too long to keep beside the marks), and looked at there
    // before the new file goes (a run killed in between leaves that name,
    // which a later start empties only of the new file, and gives another
    // file found there back its whole name).
    HiddenNames::Place back;
    if (HiddenNames::MakePlace(HiddenNames::Kind::New, f.folder, NativeName(f.moveTo),
                               HiddenNames::NewMarks(IdentityOf(made)), back) == 0 &&
        RenameOntoFreshName(f.moveTo, back.path) == 0) {
        struct stat taken;
        if (::lstat(back.path.constData(), &taken) == 0 && taken.st_dev == made.st_dev && taken.st_ino == made.st_ino)
            ::unlink(back.path.constData());
        else if (const KeptFile kept = PutBackOrKeep(back.path, f.folder, NativeName(f.moveTo)); kept.hidden)
            ReportKeptHidden(f.moveTo, kept.path);
    }
    HiddenNames::RemoveHidingFolder(back);
    if (!f.hidingFolder.isEmpty()) ::rmdir(f.hidingFolder.constData());
    if (err != 0 && err != ENOENT && err != ENOTDIR && err != EISDIR) RaiseWrite(err);
    skip(f, err == ENOENT ? TextId::Coordinator::FileGoneText : TextId::Coordinator::FileReplacedText);
    return false;
}

// A copy that found the disk full beside others on their way: the files
// before it are in place now, and once their old files' room is free it is
// written again on its own.  The result of its flush.
int Staging::writeAgainAlone(StagedFile& f) {
    if (f.fd >= 0) ::close(std::exchange(f.fd, -1));
    if (f.error == 0) RemoveHiddenFile(f);
    f.error = 0;
    if (m_reaper) m_reaper->drain();
    WriteNewFile(f);
    if (f.error != 0) return 0;
    return ::fdatasync(f.fd) == 0 ? 0 : errno;
}

void Staging::reportNoRoom() {
    // One box for the files of each failed step, in the form a single
    // file's failure has, the files named one a line.
    const std::vector<std::pair<int32_t, QStringList>> failed = std::exchange(m_noRoom, {});
    for (const auto& [action, names] : failed) {
        try {
            RaiseWrite(ENOSPC);
        } catch (...) {
            ReportFailure(names.join(QStringLiteral("\r\n")), action);
        }
    }
}

void Staging::skip(const StagedFile& f, int32_t textId) {
    count(f);
    WarnAbout(PathForDisplay(f.path), textId, TextId::Coordinator::FileSkipped);
}

void Staging::notWritten(const StagedFile& f) {
    count(f);
    if (f.error == RunRecord::kNoRecord) {
        ReportNoRecord(PathForDisplay(f.path));
        return;
    }
    // No room even on its own: named with the others in one box at the end.
    if (f.error == ENOSPC) {
        const QString name = f.path.mid(f.path.lastIndexOf(QLatin1Char('/')) + 1);
        auto group =
            std::find_if(m_noRoom.begin(), m_noRoom.end(), [&](const auto& g) { return g.first == f.failAction; });
        if (group == m_noRoom.end()) group = m_noRoom.insert(m_noRoom.end(), {f.failAction, {}});
        group->second << name;
        return;
    }
    try {
        RaiseWrite(f.error);
    } catch (...) {
        ReportFailure(f.path, f.failAction);
    }
    // A file renamed and retagged was to take its new name only as the
    // finished new file: without one it keeps its old name as it keeps its
    // old bytes.
}

}  // namespace ApplyInternal
