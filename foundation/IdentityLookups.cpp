#include "foundation/IdentityLookups.h"

#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "foundation/OrderedWorkers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

// ---- one file -------------------------------------------------------------------

namespace {
// Appends the file-system bytes of a name to `out`; false when the name
// holds a NUL, which no name on disk does.
bool AppendNameBytes(QAnyStringView name, std::string& out) {
    const size_t start = out.size();
    const bool ascii = name.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            for (const char c : view) {
                if (static_cast<unsigned char>(c) >= 0x80) return false;
                out.push_back(c);
            }
            return true;
        } else if constexpr (std::is_same_v<View, QStringView>) {
            for (const QChar c : view) {
                if (c.unicode() >= 0x80) return false;
                out.push_back(char(c.unicode()));
            }
            return true;
        } else {
            return false;
        }
    });
    if (!ascii) {
        out.resize(start);
        const QByteArray bytes = NativePath(name.toString());
        out.append(bytes.constData(), size_t(bytes.size()));
    }
    return out.find('\0', start) == std::string::npos;
}

bool StartsWithSlash(QAnyStringView text) {
    return text.visit([](auto view) { return !view.isEmpty() && view.front() == QLatin1Char('/'); });
}
bool EndsWithSlash(QAnyStringView text) {
    return text.visit([](auto view) { return !view.isEmpty() && view.back() == QLatin1Char('/'); });
}
}  // namespace

FileIdentity PathLookup::identity(QAnyStringView folder, QAnyStringView name) {
    // The unusual joins are left to the one rule that knows them.
    if (folder.isEmpty() || EndsWithSlash(folder) || name.isEmpty() || StartsWithSlash(name))
        return IdentityOf(JoinPath(folder.toString(), name.toString()));
    if (m_folderBytes == 0 || folder != QAnyStringView(m_folder)) {
        m_folder = folder.toString();
        const QByteArray bytes = NativePath(m_folder);
        m_path.assign(bytes.constData(), size_t(bytes.size()));
        m_path.push_back('/');
        m_folderBytes = m_path.size();
    }
    m_path.resize(m_folderBytes);
    if (m_path.find('\0') != std::string::npos || !AppendNameBytes(name, m_path)) return {};
    // A path looked up whole costs the system less than a folder opened for
    // the few files it holds.
    struct statx st {};
    if (::statx(AT_FDCWD, m_path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &st) != 0 || !S_ISREG(st.stx_mode))
        return {};
    return IdentityOf(st);
}

// ---- many at once ---------------------------------------------------------------

namespace {
// Fewer lookups than this are done at once by the caller: a list of a few
// rows starts no thread.
constexpr int64_t kWorkersFrom = 256;
// Lookups a worker takes at once: the files of a folder or two.
constexpr int64_t kRun = 32;
// Workers looking up at once: a few while the folders come from memory, and
// many more once one of them has had to read the disk, so that many reads
// are in flight on a cold disk.
constexpr int kActiveWorkers = 4;
constexpr int kWorkerCount = 16;
// A run of lookups from memory takes well under this.
constexpr std::chrono::microseconds kQuickRun{500};
// A run's state.
constexpr uint8_t kFree = 0, kTaken = 1, kDone = 2;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Blocks this thread has read from disks so far.
long BlocksRead() {
    struct rusage usage {};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}
}  // namespace

struct IdentityLookups::Pool {
    Pool(int64_t count, Look look)
        : look(std::move(look)),
          count(count),
          runs((count + kRun - 1) / kRun),
          state(std::make_unique<std::atomic<uint8_t>[]>(size_t(runs))),
          errors(std::make_unique<std::exception_ptr[]>(size_t(runs))) {}
    ~Pool() {
        {
            const std::lock_guard lock(threadsMutex);
            stopping = true;
        }
        // No worker starts another once the stop is set.
        for (std::thread& t : threads) t.join();
    }

    // Run `run` is the caller's, unless someone took it first.
    bool take(int64_t run) {
        uint8_t free = kFree;
        return state[size_t(run)].compare_exchange_strong(free, kTaken);
    }
    // Does a run the caller took; false when a stop cut it short.
    bool doRun(int64_t run, PathLookup& lookup) {
        try {
            for (int64_t i = run * kRun, end = std::min(count, i + kRun); i < end; ++i) {
                if (stopping.load(std::memory_order_relaxed)) return false;
                look(i, lookup);
            }
        } catch (...) {
            errors[size_t(run)] = std::current_exception();
            failed = true;
        }
        state[size_t(run)].store(kDone);
        runsDone.fetch_add(1);
        // Against a waiter that looked before the store: it is woken.
        if (awaited.load() == run) {
            doneSeq.fetch_add(1);
            ordered_workers::Wake(doneSeq, INT_MAX);
        }
        return true;
    }
    // The first run nobody has begun, now the caller's; -1 when none is left.
    int64_t takeNext() {
        for (;;) {
            const int64_t run = next.fetch_add(1);
            if (run >= runs) return -1;
            if (take(run)) return run;
        }
    }
    // A worker's thread.
    void serve() {
        ordered_workers::NameThread("sv-identity");
        PathLookup lookup;
        long blocksRead = BlocksRead();
        while (!stopping.load(std::memory_order_relaxed)) {
            const int64_t run = takeNext();
            const auto began = std::chrono::steady_clock::now();
            if (run < 0 || !doRun(run, lookup)) return;
            // Only a run that took long can have read the disk.
            if (!allStarted.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() - began > kQuickRun) {
                const long now = BlocksRead();
                if (now != blocksRead) startWorkers(kWorkerCount);
                blocksRead = now;
            }
        }
    }
    // Starts workers up to `workers` in all (fewer where the system refuses
    // threads: the waiter then does the rest).
    void startWorkers(int workers) {
        const std::lock_guard lock(threadsMutex);
        if (stopping || allStarted) return;
        if (workers >= kWorkerCount) allStarted = true;
        try {
            while (int(threads.size()) < workers) threads.emplace_back([this] { serve(); });
        } catch (...) {
        }
    }
    // Waits until run `run` is done, doing it here when nobody has begun it.
    // While a worker does it, this thread does runs nobody has begun, and
    // sleeps only when there are none.
    void waitFor(int64_t run) {
        std::atomic<uint8_t>& s = state[size_t(run)];
        while (s.load(std::memory_order_acquire) != kDone) {
            if (take(run)) {
                doRun(run, own);
                break;
            }
            if (const int64_t other = takeNext(); other >= 0) {
                doRun(other, own);
                continue;
            }
            // A run begun is worth a short wait before sleeping.
            for (int spin = 0; spin < 200 && s.load(std::memory_order_acquire) != kDone; ++spin) Pause();
            awaited.store(run);
            const uint32_t seq = doneSeq.load();
            if (s.load() != kDone) ordered_workers::Wait(doneSeq, seq, -1);
            awaited.store(-1);
        }
        if (errors[size_t(run)]) std::rethrow_exception(errors[size_t(run)]);
    }

    const Look look;
    const int64_t count;
    const int64_t runs;
    std::unique_ptr<std::atomic<uint8_t>[]> state;  // of each run
    std::unique_ptr<std::exception_ptr[]> errors;   // of each run, set before it is done
    std::atomic<int64_t> next{0};                   // the run the next worker looks at
    std::atomic<int64_t> runsDone{0};
    std::atomic<bool> failed{false};  // a run raised
    std::atomic<bool> stopping{false};
    std::atomic<bool> allStarted{false};
    // The waiter sleeps on doneSeq until the run it awaits is done; the
    // worker that did it moves doneSeq on.
    std::atomic<uint32_t> doneSeq{0};
    std::atomic<int64_t> awaited{-1};
    PathLookup own;  // the waiter's, for the runs it does itself
    std::mutex threadsMutex;
    std::vector<std::thread> threads;
};

IdentityLookups::IdentityLookups(int64_t count, Look look)
    : m_pool(std::make_unique<Pool>(std::max<int64_t>(count, 0), std::move(look))) {
    Pool& pool = *m_pool;
    if (pool.count < kWorkersFrom) {
        for (int64_t run = 0; run < pool.runs; ++run)
            if (pool.take(run)) pool.doRun(run, pool.own);
        return;
    }
    pool.startWorkers(kActiveWorkers);
}

IdentityLookups::~IdentityLookups() = default;

void IdentityLookups::waitFor(int64_t index) { m_pool->waitFor(index / kRun); }

void IdentityLookups::waitForAll() {
    for (int64_t run = 0; run < m_pool->runs; ++run) m_pool->waitFor(run);
}

bool IdentityLookups::done() const { return m_pool->runsDone.load() == m_pool->runs && !m_pool->failed; }
