#include "foundation/RecoveryJournal.h"

#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace RecoveryJournal {

namespace {

// How long a listed folder may take to answer the worker's first look
// before the pass counts it as one that cannot be reached.
constexpr auto kAnswerTime = std::chrono::seconds(2);
// How long the program's end waits for a pass to come to a stop between two
// folders.
constexpr auto kEndWait = std::chrono::seconds(1);

enum class Hold { Taking, Held };

// What the journal keeps in this process.  Never destroyed: a pass left in a
// call that a file system does not answer when the program ends finds it
// as it was.  Its mutex is never held during a call into a file system.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    // The folders a finisher (the worker or a tool) works in now.
    QSet<QByteArray> busy;
    // The tokens of the records the worker is taking, or holds, with the
    // files a held one lists as kept.
    QHash<QByteArray, Hold> worker;
    QHash<QByteArray, QList<RunRecord::KeptFileEntry>> workerKept;
    // What the journal put back or finished, by folder.
    QHash<QByteArray, std::vector<CleanedFile>> finished;
    // The folders whose first look has not answered yet.
    QSet<QByteArray> stuck;
    WorkerHook workerHook;
    std::atomic<bool> ending{false};
};

State& Journal() {
    static State* state = new State;
    return *state;
}

// A folder worked in by one finisher at a time: the claim waits while
// another holds it.
class FolderClaim {
public:
    explicit FolderClaim(const QByteArray& folder) : m_folder(folder) {
        State& s = Journal();
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return !s.busy.contains(m_folder); });
        s.busy.insert(m_folder);
    }
    ~FolderClaim() {
        State& s = Journal();
        {
            const std::lock_guard lock(s.mutex);
            s.busy.remove(m_folder);
        }
        s.changed.notify_all();
    }
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

private:
    QByteArray m_folder;
};

// The look into listed folders: a thread of the journal's that opens and
// reads each folder the worker asks about, one after another, so that a
// folder that does not answer holds up that thread alone.  A look that takes
// longer than kAnswerTime is left behind with its thread, which ends once
// its call returns; the next look gets a thread of its own.  A thread that
// cannot be made (the process at its limit) answers no look: the folder
// counts as one that cannot be reached, for a later pass.
class Looker {
public:
    Looker() = default;
    Looker(const Looker&) = delete;
    Looker& operator=(const Looker&) = delete;
    // Its thread ends with it (a thread left behind, once its look returns).
    ~Looker() {
        if (!m_lane) return;
        const std::lock_guard lock(m_lane->mutex);
        m_lane->quit = true;
        m_lane->wake.notify_one();
    }

    // Whether `folder` answers a first look (it can be opened and read)
    // within kAnswerTime.
    bool answers(const QByteArray& folder) {
        std::shared_ptr<Lane> lane = m_lane;
        if (!lane) {
            lane = std::make_shared<Lane>();
            try {
                std::thread([lane] { Serve(*lane); }).detach();
            } catch (const std::system_error&) {
                return false;
            }
            m_lane = lane;
        }
        std::unique_lock lock(lane->mutex);
        lane->folder = folder;
        lane->asked = true;
        lane->answered = false;
        lane->wake.notify_one();
        if (lane->done.wait_for(lock, kAnswerTime, [&] { return lane->answered; })) return lane->read;
        // Left behind: the folder counts as stuck until its look returns,
        // which then finds it so (the lane's lock is held meanwhile).
        lane->abandoned = true;
        {
            State& s = Journal();
            const std::lock_guard stuck(s.mutex);
            s.stuck.insert(folder);
        }
        lock.unlock();
        m_lane.reset();
        return false;
    }

private:
    struct Lane {
        std::mutex mutex;
        std::condition_variable wake, done;
        QByteArray folder;
        bool asked = false;
        bool answered = false;
        bool read = false;
        bool abandoned = false;
        bool quit = false;
    };

    static void Serve(Lane& lane) {
        std::unique_lock lock(lane.mutex);
        for (;;) {
            lane.wake.wait(lock, [&] { return lane.asked || lane.quit; });
            if (!lane.asked) return;
            lane.asked = false;
            const QByteArray folder = lane.folder;
            lock.unlock();
            DIR* dir = ::opendir(folder.constData());
            const bool read = dir && ::readdir(dir) != nullptr;
            if (dir) ::closedir(dir);
            lock.lock();
            if (lane.abandoned) {
                lock.unlock();
                State& s = Journal();
                const std::lock_guard stuck(s.mutex);
                s.stuck.remove(folder);
                return;
            }
            lane.read = read;
            lane.answered = true;
            lane.done.notify_one();
        }
    }

    std::shared_ptr<Lane> m_lane;  // the worker's only: one look at a time
};

// Whether the system knows at once, from what it holds of the paths it
// looked up before and without asking any file system, that `folder` is
// missing (a folder renamed since, a stick not plugged in): a lookup that
// may only use that (RESOLVE_CACHED) answers that no such folder is there.
// A lookup it cannot complete so, a folder it finds, or a system that has no
// such lookup tell nothing.
bool KnownMissing(const QByteArray& folder) {
    struct open_how how {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_CACHED;
    const int fd = int(::syscall(SYS_openat2, AT_FDCWD, folder.constData(), &how, sizeof how));
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == ENOENT || errno == ENOTDIR;
}

// Whether `folder` answers a first look, asked of the worker's looker; a
// folder whose earlier look is still stuck does not, nor one the system
// knows at once to be missing, which costs no look.
bool Answers(Looker& looker, const QByteArray& folder) {
    {
        State& s = Journal();
        const std::lock_guard lock(s.mutex);
        if (s.stuck.contains(folder)) return false;
    }
    return !KnownMissing(folder) && looker.answers(folder);
}

// Whether `folder` holds a name of `token`, or a file a record lists as kept
// (or cannot be read to tell).
bool HoldsNamesOf(const QByteArray& folder, const QByteArray& token) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return true;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<HiddenNames::Parsed> parsed = HiddenNames::Parse(entry->d_name);
        if (parsed && parsed->token == token) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

void Remember(const QByteArray& folder, std::vector<CleanedFile>&& cleaned) {
    if (cleaned.empty()) return;
    State& s = Journal();
    const std::lock_guard lock(s.mutex);
    std::vector<CleanedFile>& list = s.finished[folder];
    list.insert(list.end(), cleaned.begin(), cleaned.end());
}

// The name a kept file of `kept` goes back under, when `hidden` is one.
QByteArray KeptNameIn(const QList<RunRecord::KeptFileEntry>& kept, const QByteArray& hidden) {
    for (const RunRecord::KeptFileEntry& entry : kept)
        if (entry.hidden == hidden) return entry.name;
    return {};
}

// The folder a kept file goes back into: the one its hidden name lies in,
// or, for a name inside one of the run's hiding folders, the folder that
// holds that hiding folder (the hiding folder is no place of the user's, and
// goes with the name).
QByteArray KeptFolderOf(const QByteArray& hidden) {
    const QByteArray parent = NativeParent(hidden);
    const std::optional<HiddenNames::Parsed> parsed = HiddenNames::Parse(NativeName(parent).constData());
    return parsed && parsed->hidingFolder ? NativeParent(parent) : parent;
}

// Whether `entry` is a kept file of the run of `token`: its hidden path is a
// "new" or "move" name of that run (beside the file, or the one entry of a
// hiding folder of that run's), where a run keeps a user's file it could
// move nowhere else, and it goes back under a plain name, no hidden name of
// any run's (which a later pass would remove, or never see).  A hand-made or
// damaged line naming anything else (a user's file, a folder, another run's
// name) is ignored, as every line that is no record's is.
bool IsOwnKeptFile(const RunRecord::KeptFileEntry& entry, const QByteArray& token) {
    const QByteArray& name = entry.name;
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0') ||
        HiddenNames::Parse(name.constData()) || !entry.hidden.startsWith('/') || entry.hidden.contains('\0'))
        return false;
    const auto ownName = [&](const std::optional<HiddenNames::Parsed>& parsed, bool inFolder) {
        return parsed && parsed->token == token && parsed->hidingFolder == inFolder &&
               (parsed->kind == HiddenNames::Kind::New || parsed->kind == HiddenNames::Kind::Move);
    };
    const QByteArray parent = NativeParent(entry.hidden);
    return ownName(HiddenNames::Parse(NativeName(entry.hidden).constData()), false) ||
           ownName(HiddenNames::Parse(NativeName(parent).constData()), true);
}

// The files a dead run's record lists as kept that are that run's own.
QList<RunRecord::KeptFileEntry> OwnKeptFiles(const RunRecord::DeadRecord& record) {
    QList<RunRecord::KeptFileEntry> kept;
    for (const RunRecord::KeptFileEntry& entry : record.keptFiles())
        if (IsOwnKeptFile(entry, record.token())) kept << entry;
    return kept;
}

// Finishes every folder of a dead run's record that answers, and leaves in
// the record those that do not, or still hold its names or files it kept
// (`kept`, the record's own: OwnKeptFiles).
void FinishRecord(RunRecord::DeadRecord& record, const QList<RunRecord::KeptFileEntry>& kept, Looker& looker) {
    const QByteArray token = record.token();
    const QList<QByteArray> listed = record.folders();
    QList<QByteArray> folders = listed;
    QSet<QByteArray> seen(listed.begin(), listed.end());
    for (const RunRecord::KeptFileEntry& entry : kept)
        if (const QByteArray folder = KeptFolderOf(entry.hidden); !seen.contains(folder)) {
            seen.insert(folder);
            folders << folder;
        }
    QSet<QByteArray> left;
    for (const QByteArray& folder : folders) {
        // Missing is "cannot be reached", not "empty": a stick not plugged
        // in, a share not mounted or not answering, an album folder renamed
        // since.
        if (Journal().ending.load() || !Answers(looker, folder)) {
            left.insert(folder);
            continue;
        }
        const FolderClaim claim(folder);
        // The files it kept go back, whatever name of the run's holds them
        // (FinishLeftovers decides every name).
        Remember(folder, FinishLeftovers(
                             folder, [&](const QByteArray& t) { return t == token; },
                             [&](const QByteArray& hidden) { return KeptNameIn(kept, hidden); }));
        if (HoldsNamesOf(folder, token)) left.insert(folder);
    }
    // A kept file stays listed while its folder could not be reached or it
    // is still under its hidden name.
    QList<RunRecord::KeptFileEntry> keptLeft;
    for (const RunRecord::KeptFileEntry& entry : kept) {
        struct stat st;
        if (left.contains(KeptFolderOf(entry.hidden)) || ::lstat(entry.hidden.constData(), &st) == 0) keptLeft << entry;
    }
    QList<QByteArray> stillListed;
    for (const QByteArray& folder : listed)
        if (left.contains(folder)) stillListed << folder;
    record.keepOnly(stillListed, keptLeft);
}

// A record the worker takes is known as the worker's from before it is
// opened until it is let go: a tool finishing one of its folders meanwhile
// (FinishFolder) waits for the few calls the taking makes (none of them
// waits for another process), then either sees it is the worker's, or takes
// it first itself, and never takes it for a live run's because the worker
// holds its lock.
void FinishAllDeadRecords(Looker& looker) {
    State& s = Journal();
    RunRecord::RemoveUnnamedRecords();
    for (const QByteArray& token : RunRecord::RecordedTokens()) {
        if (s.ending.load()) return;
        {
            const std::lock_guard lock(s.mutex);
            s.worker.insert(token, Hold::Taking);
        }
        std::optional<RunRecord::DeadRecord> record;
        record.emplace(token);
        const QList<RunRecord::KeptFileEntry> kept =
            record->held() ? OwnKeptFiles(*record) : QList<RunRecord::KeptFileEntry>{};
        WorkerHook hook;
        {
            const std::lock_guard lock(s.mutex);
            if (record->held()) {
                s.worker.insert(token, Hold::Held);
                s.workerKept.insert(token, kept);
            } else {
                s.worker.remove(token);
            }
            hook = s.workerHook;
        }
        s.changed.notify_all();
        if (!record->held()) continue;
        if (hook) hook(token);
        FinishRecord(*record, kept, looker);
        record.reset();
        {
            const std::lock_guard lock(s.mutex);
            s.worker.remove(token);
            s.workerKept.remove(token);
        }
        s.changed.notify_all();
    }
}

// Whether the worker holds the record of `token` (waiting while it is
// taking it), with the files it lists as kept in `kept`.
bool WorkerHolds(const QByteArray& token, QList<RunRecord::KeptFileEntry>& kept) {
    State& s = Journal();
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&] { return s.worker.value(token, Hold::Held) != Hold::Taking; });
    if (!s.worker.contains(token)) return false;
    kept = s.workerKept.value(token);
    return true;
}

// The worker thread: one at a time.  Never destroyed (the state above says
// why); the program's end stops it between two folders, and waits for it
// only kEndWait, before the run's own record goes.
class Worker {
public:
    static Worker& Instance() {
        static Worker* worker = new Worker;
        static const struct Ender {
            ~Ender() { worker->end(); }
        } ender;
        return *worker;
    }
    std::shared_future<void> start() {
        const std::lock_guard lock(m_mutex);
        if (m_running) {
            m_again = true;
            return m_done;
        }
        if (m_thread.joinable()) m_thread.join();  // ended: it only returns now
        m_promise = std::promise<void>();
        m_done = m_promise.get_future().share();
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had now (the process at its limit): the
            // records stay for a later pass, and no one waits for this one.
            m_promise.set_value();
            return m_done;
        }
        m_running = true;
        return m_done;
    }
    // A pass still in a call that a file system does not answer is left to
    // the end of the process; what it may still do to names of this run's
    // own is then found from the run's record, which stays.
    void end() {
        Journal().ending.store(true);
        std::thread thread;
        std::shared_future<void> done;
        {
            const std::lock_guard lock(m_mutex);
            thread = std::move(m_thread);
            done = m_done;
        }
        if (!thread.joinable()) return;
        if (done.wait_for(kEndWait) == std::future_status::ready) {
            thread.join();
            return;
        }
        RunRecord::KeepsName();
        thread.detach();
    }

private:
    void run() {
        Looker looker;
        for (;;) {
            FinishAllDeadRecords(looker);
            const std::lock_guard lock(m_mutex);
            if (!m_again || Journal().ending.load()) {
                m_running = false;
                m_promise.set_value();
                return;
            }
            m_again = false;
        }
    }

    std::mutex m_mutex;
    std::thread m_thread;
    bool m_running = false;
    bool m_again = false;
    std::promise<void> m_promise;
    std::shared_future<void> m_done;
};

}  // namespace

std::shared_future<void> FinishDeadRuns() {
    // The run's record first: it outlives the worker, which ends first.
    RunRecord::Token();
    return Worker::Instance().start();
}

void SetWorkerHookForTesting(WorkerHook hook) {
    State& s = Journal();
    const std::lock_guard lock(s.mutex);
    s.workerHook = std::move(hook);
}

std::vector<CleanedFile> FinishFolder(const QByteArray& folder) {
    const QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    if (base.contains('\0')) return {};  // no folder: the system would cut the path there
    const FolderClaim claim(base);
    std::vector<RunRecord::DeadRecord> held;
    QSet<QByteArray> alive, gone;
    QList<RunRecord::KeptFileEntry> kept;
    const auto dead = [&](const QByteArray& token) {
        if (alive.contains(token)) return false;
        if (gone.contains(token)) return true;
        QList<RunRecord::KeptFileEntry> keptOfWorker;
        if (!WorkerHolds(token, keptOfWorker)) {
            RunRecord::DeadRecord record(token);
            if (record.held()) {
                kept += OwnKeptFiles(record);
                held.push_back(std::move(record));
                gone.insert(token);
                return true;
            }
            // Not taken: held by a live run, or by the worker, which may
            // have taken it since the look above.
            if (!WorkerHolds(token, keptOfWorker)) {
                alive.insert(token);
                return false;
            }
        }
        kept += keptOfWorker;
        gone.insert(token);
        return true;
    };
    Remember(base, FinishLeftovers(base, dead, [&](const QByteArray& hidden) { return KeptNameIn(kept, hidden); }));
    State& s = Journal();
    const std::lock_guard lock(s.mutex);
    return s.finished.value(base);
}

bool IsRowFileAsLeft(const QByteArray& folder, const FileIdentity& row, const FileIdentity& now) {
    if (!row.known() || !now.known()) return false;
    const QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    State& s = Journal();
    const std::lock_guard lock(s.mutex);
    for (const CleanedFile& file : s.finished.value(base)) {
        if (!(file.now == now)) continue;
        if (file.before.known()) return row == file.before;
        FileIdentity moved = row;
        moved.changedNs = now.changedNs;
        return moved == now;
    }
    return false;
}

}  // namespace RecoveryJournal
