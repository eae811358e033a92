#pragma once
// Work done on several threads and handed back in order.  N workers, each
// with a work function of its own (and so state of its own), take the items
// in the order they were submitted; one taker takes the results back
// strictly by index, at its own pace, as if it had done the work itself.
//
// - Items are submitted in order by one thread (submit(), then finish()
//   when no more come), while the workers already work on the first ones;
//   each worker takes a short run of neighbouring items at a time.  A
//   worker that would otherwise wait (for items not yet submitted, for room,
//   or at the end) takes the first item that no worker has started from
//   another's run instead: the long items of one run (a folder's large
//   files) are spread over the idle workers rather than done one after
//   another by the run's worker.
// - Results are taken in order by one thread: take(i) gives item i's result
//   once it is done, or null when it is not done within the wait (the taker
//   may yield and ask again); release(i) says the taker is done with it.
// - Look-ahead is bounded: a worker starts item i only once item
//   i - window is released, so at most `window` results are held.  Where a
//   Result tells the bytes it holds (a heldBytes() member), those larger
//   than kSmallResult bytes are also held up to a budget of bytes in all:
//   past it, a worker starts only the item the taker needs next.
// - Each item's result starts fresh: a Result with a reset() member is reset
//   (which may keep its storage for the next item in the same place), any
//   other is assigned a new Result.
// - An exception a work function raises is carried to the taker: take(i)
//   raises it again on the taker's thread (the item's place stays held
//   until it is released, like any other).
// - stop() (and the destructor) lets each worker finish the item in hand,
//   drops the results not taken and joins the threads; nothing is done
//   after it returns.  A work function whose item may take long (a large
//   file read block by block) polls stopRequested() between its steps and
//   gives the item up once it is set: its result is dropped unseen, and the
//   stop waits for one step, not for the whole item.
// - stopWithin(ms) stops the same way but waits at most so long: a worker
//   still inside a step then (a read that a slow disk holds for seconds) is
//   let go.  It finishes the step on its own thread, its result is dropped
//   unseen, and the pool's state lives on with it until it ends; the taker
//   goes on at once and may destroy the pool.  Nothing it took is touched
//   again, and nothing is handed to it after the call.
// - Each work function is moved to its worker's thread and destroyed there
//   when the worker ends, so what it holds (descriptors of a thread with a
//   table of its own, say) is let go where it belongs.  A work function of
//   the second form is told its pool (a Link) at every item, which it may
//   use while it runs, also once its worker was let go.
// - Workers may start on standby: they take no item until activate(), for
//   work that needs all of them only sometimes (a worker may call it).
// A result has no effect of its own: a taker that stops early simply drops
// what it did not take.  Sleeping is done on futex words, and each side
// wakes the other only when it sleeps, so a run whose results are at hand
// makes no wake-up calls.  A taker that finds its item not done sleeps until
// a batch of items is (or its wait ends): a taker faster than the workers
// then neither spins away its time nor is woken for every item.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ordered_workers {
// Sleeps while `word` holds `value`, at most `timeoutMs` (none when < 0).
void Wait(std::atomic<uint32_t>& word, uint32_t value, int timeoutMs);
// Wakes up to `count` sleepers on `word`.
void Wake(std::atomic<uint32_t>& word, int count);
// Names the calling thread (as shown by debuggers and top).
void NameThread(const char* name);
// Gives the calling thread what a separate process would have for opening
// files: a table of file descriptors of its own (holding only 0 to 2) and a
// copy of the credentials, with the same contents.  For a worker that opens
// and closes many files of its own and uses no other descriptor.  Threads
// that share them lock the one table for every open and close, count
// references on every read, and count references on the one credentials for
// every file opened and closed, all on memory the cores pass back and forth;
// with their own, workers on several cores cost little more than one.
// Nothing is closed or changed for the other threads.  What the system
// refuses stays shared, as before; so does the table where the copied
// descriptors could not be closed at once.
void UseOwnFileState();
}  // namespace ordered_workers

template <typename Item, typename Result>
class OrderedWorkers {
    struct Shared;

public:
    // Fills `result` (a fresh or reset Result) from `item`; may raise.
    using Work = std::function<void(const Item&, Result&)>;

    // What a work function may ask of the pool that runs it.  Valid while
    // the function runs, also after the pool let its worker go.
    class Link {
    public:
        explicit Link(Shared& shared) : m_shared(shared) {}
        // Set once the pool stops: the work function may give up its item.
        const std::atomic<bool>& stopRequested() const { return m_shared.m_stopping; }
        // Whether every worker takes items (none is on standby any more).
        bool allActive() const { return m_shared.m_allActive.load(std::memory_order_relaxed); }
        // Workers on standby start taking items.
        void activate() const { m_shared.activate(); }

    private:
        Shared& m_shared;
    };
    // The same, told its pool.
    using LinkedWork = std::function<void(const Item&, Result&, const Link&)>;

    // Items submitted at most, in all.
    static constexpr int64_t kCapacity = int64_t(1) << 24;

    // Results of at most so many bytes are not counted against the budget.
    static constexpr int64_t kSmallResult = 4096;

    // Starts one thread named `threadName` per work function, at most
    // `window` items and about `byteBudget` bytes of large results ahead of
    // the last released; the workers past the first `active` wait on standby.
    OrderedWorkers(std::vector<Work> workers, int window, const char* threadName, int64_t byteBudget = INT64_MAX,
                   size_t active = SIZE_MAX)
        : OrderedWorkers(Linked(std::move(workers)), window, threadName, byteBudget, active) {}
    OrderedWorkers(std::vector<LinkedWork> workers, int window, const char* threadName, int64_t byteBudget = INT64_MAX,
                   size_t active = SIZE_MAX)
        : m_shared(std::make_shared<Shared>(window, workers.size(), byteBudget, active)) {
        try {
            m_threads.reserve(workers.size());
            for (size_t k = 0; k < workers.size(); ++k) {
                m_shared->m_running.fetch_add(1);
                try {
                    // The thread holds the state it shares with the pool, so
                    // a worker let go by stopWithin() can still finish.
                    m_threads.emplace_back(
                        [shared = m_shared, work = std::move(workers[k]), threadName, standby = k >= active]() mutable {
                            shared->serve(std::move(work), threadName, standby);
                        });
                } catch (...) {
                    m_shared->m_running.fetch_sub(1);
                    throw;
                }
            }
        } catch (...) {
            stop();
            throw;
        }
    }
    ~OrderedWorkers() { stop(); }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // Adds `count` items from `first` on, in order (copied, or moved from
    // a move iterator); false when they do not fit (more than kCapacity in
    // all), and then none is added.
    template <typename It>
    bool submit(It first, size_t count) {
        return m_shared->submit(first, count);
    }
    // No more items come.
    void finish() { m_shared->finish(); }
    // The items submitted so far, and one of them.
    int64_t size() const { return m_shared->m_available.load(); }
    const Item& item(int64_t index) const { return m_shared->item(index); }

    // Item `index`'s result once it is done, or null when it is not done
    // within `waitMs` milliseconds; raises what its work function raised.
    // Items are taken in order, each once.
    Result* take(int64_t index, int waitMs) { return m_shared->take(index, waitMs); }
    // Done with item `index`: its place is free for an item further on.
    void release(int64_t index) { m_shared->release(index); }

    // Workers on standby start taking items.
    void activate() { m_shared->activate(); }
    // Whether every worker takes items (none is on standby any more).
    bool allActive() const { return m_shared->m_allActive.load(std::memory_order_relaxed); }

    // Set once a stop begins: a work function may then give up its item.
    const std::atomic<bool>& stopRequested() const { return m_shared->m_stopping; }

    // Stops the workers once their items in hand are done (or given up) and
    // joins them.
    void stop() {
        m_shared->requestStop();
        for (std::thread& t : m_threads)
            if (t.joinable()) t.join();
        m_threads.clear();
    }
    // Stops the workers as stop() does, waiting at most `waitMs`
    // milliseconds for them; the workers still in an item then are let go
    // (their threads end on their own once the item is done).  True when
    // every worker had ended, false when any was let go.
    bool stopWithin(int waitMs) {
        m_shared->requestStop();
        const bool ended = m_shared->waitEnded(waitMs);
        for (std::thread& t : m_threads) {
            if (!t.joinable()) continue;
            if (ended) t.join();
            else t.detach();
        }
        m_threads.clear();
        return ended;
    }

private:
    static std::vector<LinkedWork> Linked(std::vector<Work> workers) {
        std::vector<LinkedWork> linked;
        linked.reserve(workers.size());
        for (Work& work : workers)
            linked.push_back(
                [work = std::move(work)](const Item& item, Result& result, const Link&) { work(item, result); });
        return linked;
    }

    // What the pool and its workers share: the items, the results and the
    // words they sleep on.  Each worker's thread holds it too, so it lives
    // until the pool and every worker are done with it.
    struct Shared {
        Shared(int window, size_t workers, int64_t byteBudget, size_t active)
            : m_blocks(std::make_unique<std::unique_ptr<Item[]>[]>(size_t(kCapacity / kChunk))),
              m_window(std::max(window, 1)),
              m_wakeStep(std::max<int64_t>(1, m_window / 2)),
              m_batch(std::min<int64_t>(kBatch, m_window / 2)),
              m_run(std::clamp<int64_t>(m_window / (2 * int64_t(std::max<size_t>(workers, 1))), 1, kRun)),
              m_byteBudget(byteBudget),
              m_slots(std::make_unique<Slot[]>(size_t(m_window))),
              m_allActive(active >= workers) {}

        struct Slot {
            std::atomic<int64_t> index{-1};    // the item whose result the slot holds
            std::atomic<int64_t> claimed{-1};  // the last item a worker took on in the slot
            Result result;
            std::exception_ptr error;
            int64_t bytes = 0;  // of the result, when counted against the budget
        };
        static constexpr int64_t kChunk = 4096;  // items per block of the list
        static constexpr int kSpins = 100;       // checks of a slot before the taker sleeps
        static constexpr int64_t kBatch = 64;    // items the taker sleeps for at most
        static constexpr int64_t kRun = 16;      // items a worker takes at once, at most

        static void pause() {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        static void wakeAll(std::atomic<uint32_t>& seq) {
            seq.fetch_add(1);
            ordered_workers::Wake(seq, INT_MAX);
        }
        static void sleep(std::atomic<uint32_t>& seq, std::atomic<int>& waiters, const auto& ready) {
            waiters.fetch_add(1);
            const uint32_t value = seq.load();
            if (!ready()) ordered_workers::Wait(seq, value, -1);
            waiters.fetch_sub(1);
        }

        template <typename It>
        bool submit(It first, size_t count) {
            const int64_t have = m_available.load();
            if (have + int64_t(count) > kCapacity) return false;
            for (size_t i = 0; i < count; ++i, ++first) {
                const int64_t at = have + int64_t(i);
                auto& block = m_blocks[size_t(at / kChunk)];
                if (!block) block = std::make_unique<Item[]>(size_t(kChunk));
                block[size_t(at % kChunk)] = *first;
            }
            m_available.store(have + int64_t(count));
            if (m_feedWaiters.load() > 0) wakeAll(m_feedSeq);
            return true;
        }
        void finish() {
            m_complete = true;
            wakeAll(m_feedSeq);
        }
        const Item& item(int64_t index) const { return m_blocks[size_t(index / kChunk)][size_t(index % kChunk)]; }

        Result* take(int64_t index, int waitMs) {
            Slot& slot = m_slots[size_t(index % m_window)];
            // An item about to be done is worth a short wait.
            for (int spin = 0; spin < kSpins; ++spin) {
                if (slot.index.load(std::memory_order_acquire) == index) return handOver(slot);
                pause();
            }
            // Else the taker sleeps until the item a batch further on is done
            // (the workers take the items in order, so those before it mostly
            // are too), or this one when that one is done already or workers
            // wait past the budget (they do only this one then).
            int64_t target = std::max(index, std::min(index + m_batch, m_available.load() - 1));
            if (done(target) || m_budgetWaiters.load() > 0) target = index;
            m_awaited.store(target);
            const uint32_t seq = m_readySeq.load();
            if (!done(index) && !done(target) && (target == index || m_budgetWaiters.load() == 0))
                ordered_workers::Wait(m_readySeq, seq, std::max(waitMs, 0));
            m_awaited.store(-1);
            return done(index) ? handOver(slot) : nullptr;
        }
        void release(int64_t index) {
            const int64_t bytes = m_slots[size_t(index % m_window)].bytes;
            if (bytes) m_heldBytes.fetch_sub(bytes);
            m_released.store(index + 1);
            // Workers waiting for the window are woken in steps, not for every
            // item; those past the budget at every item, which may be theirs.
            if (m_budgetWaiters.load() > 0 || ((index + 1) % m_wakeStep == 0 && m_roomWaiters.load() > 0))
                wakeAll(m_roomSeq);
        }
        void activate() {
            if (m_allActive.exchange(true)) return;
            wakeAll(m_activeSeq);
        }
        void requestStop() {
            m_stopping = true;
            wakeAll(m_roomSeq);
            wakeAll(m_feedSeq);
            wakeAll(m_activeSeq);
        }
        // Waits at most `waitMs` for every worker to end; whether they did.
        bool waitEnded(int waitMs) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
            for (;;) {
                const uint32_t running = m_running.load();
                if (running == 0) return true;
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) return false;
                ordered_workers::Wait(m_running, running, int(std::max<int64_t>(1, left.count())));
            }
        }

        bool done(int64_t index) const { return m_slots[size_t(index % m_window)].index.load() == index; }
        Result* handOver(Slot& slot) {
            if (slot.error) std::rethrow_exception(slot.error);
            return &slot.result;
        }

        // A worker's thread, from its start to its end.
        void serve(LinkedWork work, const char* threadName, bool standby) {
            ordered_workers::NameThread(threadName);
            {
                // The work function ends here, on its own thread.
                const LinkedWork own = std::move(work);
                if (standby) {
                    auto called = [&] { return m_stopping || m_allActive.load(); };
                    while (!called()) sleep(m_activeSeq, m_activeWaiters, called);
                }
                run(own);
            }
            // The thread holds the state still: a stop waiting for the
            // workers may be told.
            m_running.fetch_sub(1);
            ordered_workers::Wake(m_running, INT_MAX);
        }

        void run(const LinkedWork& work) {
            const Link link(*this);
            for (;;) {
                // A worker takes a run of items: neighbours (the files of one
                // folder) then share what the worker keeps from item to item,
                // and each core keeps to its own items.
                const int64_t first = m_next.fetch_add(m_run);
                for (int64_t index = first; index < first + m_run; ++index)
                    if (!runOne(work, link, index)) {
                        // No more of its own: it helps with the others' runs
                        // while items in them wait for their workers.
                        while (!m_stopping && takeOver(work, link)) {
                        }
                        return;
                    }
            }
        }
        // Does item `index` of the worker's own run, unless another worker took
        // it over; false when there is no more to do.
        bool runOne(const LinkedWork& work, const Link& link, int64_t index) {
            // The item must be submitted (more may still come) ...
            auto listed = [&] { return m_stopping || index < m_available.load() || m_complete.load(); };
            while (!listed())
                if (!takeOver(work, link)) sleep(m_feedSeq, m_feedWaiters, listed);
            if (m_stopping || index >= m_available.load()) return false;
            // ... and the slot's previous item released.
            auto room = [&] { return m_stopping || index < m_released.load() + m_window; };
            while (!room())
                if (!takeOver(work, link)) sleep(m_roomSeq, m_roomWaiters, room);
            // ... and, past the budget, the item the taker needs next.
            // (An item the taker is past was done by a worker that took it over.)
            auto affordable = [&] {
                return m_stopping || m_heldBytes.load() <= m_byteBudget || index <= m_released.load();
            };
            while (!affordable()) {
                m_budgetWaiters.fetch_add(1);
                // A taker asleep until an item further on is done would sleep in
                // vain: it is woken to wait for its own.
                if (m_awaited.load() >= 0) {
                    m_readySeq.fetch_add(1);
                    ordered_workers::Wake(m_readySeq, 1);
                }
                const uint32_t value = m_roomSeq.load();
                if (!affordable()) ordered_workers::Wait(m_roomSeq, value, -1);
                m_budgetWaiters.fetch_sub(1);
            }
            if (m_stopping) return false;
            if (claim(index)) doItem(work, link, index);
            return true;
        }
        // Item `index` is the caller's to do, unless another worker claimed it
        // first (each item is done once).  Only an item with room is claimed.
        bool claim(int64_t index) {
            std::atomic<int64_t>& claimed = m_slots[size_t(index % m_window)].claimed;
            int64_t last = claimed.load();
            while (last < index)
                if (claimed.compare_exchange_weak(last, index)) return true;
            return false;
        }
        // Does the first item, within the window and the budget, that no worker
        // has claimed (an item of another's run, whose worker is busy with an
        // item before it); false when there is none.
        bool takeOver(const LinkedWork& work, const Link& link) {
            const int64_t released = m_released.load();
            const int64_t end = std::min(m_available.load(), released + m_window);
            int64_t index = std::max(m_unclaimedFrom.load(), released);
            for (;; ++index) {
                while (index < end && m_slots[size_t(index % m_window)].claimed.load() >= index) ++index;
                // Every item before it is claimed: later looks start there.
                int64_t from = m_unclaimedFrom.load();
                while (from < index && !m_unclaimedFrom.compare_exchange_weak(from, index)) {
                }
                if (m_stopping || index >= end) return false;
                if (m_heldBytes.load() > m_byteBudget && index > released) return false;
                if (claim(index)) {
                    doItem(work, link, index);
                    return true;
                }
            }
        }
        // Does item `index`, which the caller has claimed.
        void doItem(const LinkedWork& work, const Link& link, int64_t index) {
            // The slot is this worker's alone until the result is handed over.
            Slot& slot = m_slots[size_t(index % m_window)];
            if constexpr (requires { slot.result.reset(); }) slot.result.reset();
            else slot.result = Result();
            slot.error = nullptr;
            try {
                work(item(index), slot.result, link);
            } catch (...) {
                slot.error = std::current_exception();
            }
            if constexpr (requires { slot.result.heldBytes(); }) {
                const int64_t bytes = int64_t(slot.result.heldBytes());
                slot.bytes = bytes > kSmallResult ? bytes : 0;
                if (slot.bytes) m_heldBytes.fetch_add(slot.bytes);
            }
            slot.index.store(index);
            if (m_awaited.load() == index) {
                m_readySeq.fetch_add(1);
                ordered_workers::Wake(m_readySeq, 1);
            }
        }

        // The items: blocks that never move, so workers read them while more
        // are added.
        std::unique_ptr<std::unique_ptr<Item[]>[]> m_blocks;
        std::atomic<int64_t> m_available{0};
        std::atomic<bool> m_complete{false};
        const int64_t m_window;
        const int64_t m_wakeStep;  // workers waiting for room are woken every so many items
        const int64_t m_batch;     // the taker sleeps until so many items further on are done
        const int64_t m_run;       // items a worker takes at once
        const int64_t m_byteBudget;
        std::unique_ptr<Slot[]> m_slots;
        std::atomic<int64_t> m_next{0};           // the first item of the next run
        std::atomic<int64_t> m_unclaimedFrom{0};  // every item before it is claimed
        std::atomic<int64_t> m_released{0};       // items the taker is done with
        std::atomic<bool> m_stopping{false};
        // The taker sleeps on m_readySeq while it waits for item m_awaited;
        // workers sleep on m_roomSeq while they wait for room (in the window or
        // the budget) and on m_feedSeq while they wait for items.
        std::atomic<int64_t> m_awaited{-1};
        std::atomic<uint32_t> m_readySeq{0};
        std::atomic<uint32_t> m_roomSeq{0};
        std::atomic<int> m_roomWaiters{0};
        std::atomic<int> m_budgetWaiters{0};
        std::atomic<int64_t> m_heldBytes{0};  // of the results counted, done and not released
        std::atomic<uint32_t> m_feedSeq{0};
        std::atomic<int> m_feedWaiters{0};
        // Workers on standby sleep on m_activeSeq until m_allActive.
        std::atomic<bool> m_allActive;
        std::atomic<uint32_t> m_activeSeq{0};
        std::atomic<int> m_activeWaiters{0};
        // Workers whose threads have not ended yet; a stop with a limit sleeps on it.
        std::atomic<uint32_t> m_running{0};
    };

    std::shared_ptr<Shared> m_shared;
    std::vector<std::thread> m_threads;  // last: they start once the rest is ready
};
