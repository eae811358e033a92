#include "foundation/RecoveryJournal.h"

#include "foundation/HiddenNames.h"
#include "foundation/RunRecord.h"

#include <QHash>
#include <QSet>

#include <dirent.h>
#include <mutex>
#include <optional>
#include <thread>

namespace RecoveryJournal {

namespace {

// One folder is finished at a time in this process, by the worker or a
// tool, and what was put back is remembered for the tools.
std::mutex g_folderMutex;
// The tokens whose records the worker holds (under g_folderMutex).
QSet<QByteArray> g_workerTokens;
// What the journal put back or finished, by folder (under g_folderMutex).
QHash<QByteArray, std::vector<CleanedFile>> g_finished;

// Whether `folder` can be read now.
bool Reachable(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}

// Whether `folder` holds a name of `token` (or cannot be read to tell).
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
    std::vector<CleanedFile>& list = g_finished[folder];
    list.insert(list.end(), cleaned.begin(), cleaned.end());
}

RecoveryJournal::WorkerHook g_workerHook;

// Finishes every folder of a dead run's record that can be reached, and
// leaves in the record those that cannot, or still hold its names.
void FinishRecord(RunRecord::DeadRecord& record) {
    const QByteArray token = record.token();
    QList<QByteArray> left;
    for (const QByteArray& folder : record.folders()) {
        const std::lock_guard lock(g_folderMutex);
        // Missing is "cannot be reached", not "empty": a stick not plugged
        // in, a share not mounted, an album folder renamed since.
        if (!Reachable(folder)) {
            left << folder;
            continue;
        }
        Remember(folder, FinishLeftovers(folder, [&](const QByteArray& t) { return t == token; }));
        if (HoldsNamesOf(folder, token)) left << folder;
    }
    record.keepOnly(left);
}

// A record the worker holds is known as the worker's from the moment it is
// taken until it is let go: a tool finishing one of its folders meanwhile
// (FinishFolder) either sees it is the worker's, or takes it first itself,
// and never takes it for a live run's because the worker holds its lock.
void FinishAllDeadRecords() {
    for (const QByteArray& token : RunRecord::RecordedTokens()) {
        std::optional<RunRecord::DeadRecord> record;
        {
            const std::lock_guard lock(g_folderMutex);
            record.emplace(token);
            if (!record->held()) continue;
            g_workerTokens.insert(token);
        }
        if (g_workerHook) g_workerHook(token);
        FinishRecord(*record);
        record.reset();
        const std::lock_guard lock(g_folderMutex);
        g_workerTokens.remove(token);
    }
}

// The worker thread: one at a time, joined when the program ends (before
// the run's own record goes).
class Worker {
public:
    static Worker& Instance() {
        static Worker worker;
        return worker;
    }
    ~Worker() {
        std::thread thread;
        {
            const std::lock_guard lock(m_mutex);
            thread = std::move(m_thread);
        }
        if (thread.joinable()) thread.join();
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
                if (!m_again) {
                    m_running = false;
                    m_promise.set_value();
                    return;
                }
                m_again = false;
            }
        });
        return m_done;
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

void SetWorkerHookForTesting(WorkerHook hook) { g_workerHook = std::move(hook); }

std::vector<CleanedFile> FinishFolder(const QByteArray& folder) {
    const QByteArray base = folder.isEmpty() ? QByteArrayLiteral(".") : folder;
    const std::lock_guard lock(g_folderMutex);
    std::vector<RunRecord::DeadRecord> held;
    QSet<QByteArray> alive;
    const auto dead = [&](const QByteArray& token) {
        if (g_workerTokens.contains(token)) return true;
        if (alive.contains(token)) return false;
        for (const RunRecord::DeadRecord& record : held)
            if (record.token() == token) return true;
        RunRecord::DeadRecord record(token);
        if (!record.held()) {
            alive.insert(token);
            return false;
        }
        held.push_back(std::move(record));
        return true;
    };
    Remember(base, FinishLeftovers(base, dead));
    return g_finished.value(base);
}

}  // namespace RecoveryJournal
