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
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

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
    FolderLookHook lookHook;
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

// Whether `folder` answers a first look (it can be opened and read) within
// kAnswerTime.  The look runs on a thread of its own, which a folder that
// does not answer keeps: it is left behind, and the folder counts as one that
// cannot be reached for as long as that look is stuck.
bool Answers(const QByteArray& folder) {
    State& s = Journal();
    FolderLookHook hook;
    {
        const std::lock_guard lock(s.mutex);
        if (s.stuck.contains(folder)) return false;
        hook = s.lookHook;
    }
    struct Look {
        bool done = false;  // under the state's mutex
        std::promise<bool> answer;
    };
    const auto look = std::make_shared<Look>();
    std::future<bool> answer = look->answer.get_future();
    std::thread([look, folder, hook] {
        if (hook) hook(folder);
        DIR* dir = ::opendir(folder.constData());
        const bool read = dir && ::readdir(dir) != nullptr;
        if (dir) ::closedir(dir);
        State& s = Journal();
        {
            const std::lock_guard lock(s.mutex);
            look->done = true;
            s.stuck.remove(folder);
        }
        look->answer.set_value(read);
    }).detach();
    if (answer.wait_for(kAnswerTime) == std::future_status::ready) return answer.get();
    const std::lock_guard lock(s.mutex);
    if (!look->done) s.stuck.insert(folder);
    return false;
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

// Finishes every folder of a dead run's record that answers, and leaves in
// the record those that do not, or still hold its names or files it kept.
void FinishRecord(RunRecord::DeadRecord& record) {
    const QByteArray token = record.token();
    const QList<RunRecord::KeptFileEntry> kept = record.keptFiles();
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
        if (Journal().ending.load() || !Answers(folder)) {
            left.insert(folder);
            continue;
        }
        const FolderClaim claim(folder);
        // The files it kept go back first, whatever name holds them.
        std::vector<CleanedFile> back;
        for (const RunRecord::KeptFileEntry& entry : kept) {
            struct stat st;
            if (KeptFolderOf(entry.hidden) == folder && ::lstat(entry.hidden.constData(), &st) == 0)
                PutBackCleaned(entry.hidden, folder, entry.name, back);
        }
        Remember(folder, std::move(back));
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
void FinishAllDeadRecords() {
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
            record->held() ? record->keptFiles() : QList<RunRecord::KeptFileEntry>{};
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
        FinishRecord(*record);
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
        m_running = true;
        m_promise = std::promise<void>();
        m_done = m_promise.get_future().share();
        m_thread = std::thread([this] {
            for (;;) {
                FinishAllDeadRecords();
                const std::lock_guard lock(m_mutex);
                if (!m_again || Journal().ending.load()) {
                    m_running = false;
                    m_promise.set_value();
                    return;
                }
                m_again = false;
            }
        });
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

void SetFolderLookHookForTesting(FolderLookHook hook) {
    State& s = Journal();
    const std::lock_guard lock(s.mutex);
    s.lookHook = std::move(hook);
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
                kept += record.keptFiles();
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
