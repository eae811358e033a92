// Work on several threads handed back in order: the taker gets every item's
// own result, in submission order, whatever order the workers finish in;
// no worker runs more than the window ahead of what the taker released; a
// stop ends every worker, and a stop with a limit lets go a worker held in
// its item, which ends on its own later; an error raised by the work
// reaches the taker.

#include "foundation/OrderedWorkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <future>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

using Workers = OrderedWorkers<int, std::string>;

// `count` work functions that all run `body`.
std::vector<Workers::Work> Same(int count, const Workers::Work& body) {
    return std::vector<Workers::Work>(size_t(count), body);
}

// How many threads named `name` are asleep (state S: waiting, not merely
// waiting for a core).  Threads that all sleep on the pool's words can be
// woken only by the taker.
int WorkersAsleep(const char* name) {
    int asleep = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return 0;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        const std::string at = std::string("/proc/self/task/") + task->d_name;
        std::ifstream comm(at + "/comm");
        std::string taskName;
        std::getline(comm, taskName);
        if (taskName != name) continue;
        // "pid (comm) S ...": the state follows the last ')'.
        std::ifstream statFile(at + "/stat");
        std::string stat;
        std::getline(statFile, stat);
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') ++asleep;
    }
    ::closedir(tasks);
    return asleep;
}

// Waits for item `index` as a taker with a short wait between polls does.
std::string* TakeWhenDone(Workers& workers, int64_t index) {
    for (;;)
        if (std::string* result = workers.take(index, 10)) return result;
}

TEST(OrderedWorkersTest, ResultsComeInSubmissionOrderWhateverOrderTheWorkersFinishIn) {
    struct Case {
        int workers, window;
    };
    for (const Case c : {Case{1, 1}, Case{4, 1}, Case{4, 3}, Case{8, 64}, Case{3, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, window " << c.window);
        constexpr int kItems = 600;
        std::vector<std::atomic<int>> runs(kItems);
        std::vector<Workers::Work> work;
        for (int w = 0; w < c.workers; ++w)
            work.push_back([&runs, rng = std::make_shared<std::mt19937>(w)](const int& item, std::string& out) {
                // Random delays make later items finish before earlier ones.
                std::this_thread::sleep_for(std::chrono::microseconds((*rng)() % 300));
                ++runs[size_t(item)];
                out = std::to_string(item * 7);
            });
        Workers workers(std::move(work), c.window, "test worker");
        // Items come in pieces while the workers already work.
        int submitted = 0;
        for (int index = 0; index < kItems; ++index) {
            while (submitted < kItems && submitted < index + 50) {
                const int piece[] = {submitted, submitted + 1};
                ASSERT_TRUE(workers.submit(piece, 2));
                submitted += 2;
            }
            if (submitted == kItems) workers.finish();
            ASSERT_EQ(*TakeWhenDone(workers, index), std::to_string(index * 7));
            workers.release(index);
        }
        workers.stop();
        for (int i = 0; i < kItems; ++i) ASSERT_EQ(runs[size_t(i)].load(), 1) << "item " << i;
    }
}

TEST(OrderedWorkersTest, WorkersStayWithinTheWindowOfTheLastReleasedItem) {
    constexpr int kWindow = 3;
    std::atomic<int> highest{-1};
    Workers workers(Same(4,
                         [&](const int& item, std::string& out) {
                             int seen = highest.load();
                             while (item > seen && !highest.compare_exchange_weak(seen, item)) {
                             }
                             out = std::to_string(item);
                         }),
                    kWindow, "test worker");
    std::vector<int> items(20);
    for (int i = 0; i < 20; ++i) items[size_t(i)] = i;
    ASSERT_TRUE(workers.submit(items.data(), items.size()));
    workers.finish();
    // Nothing released: the first window's items are done, the next is not
    // even begun.
    for (int i = 0; i < kWindow; ++i) EXPECT_EQ(*TakeWhenDone(workers, i), std::to_string(i));
    EXPECT_EQ(workers.take(kWindow, 50), nullptr);
    EXPECT_EQ(highest.load(), kWindow - 1);
    // Each release lets exactly one more item in.
    workers.release(0);
    EXPECT_EQ(*TakeWhenDone(workers, kWindow), std::to_string(kWindow));
    EXPECT_EQ(workers.take(kWindow + 1, 50), nullptr);
    EXPECT_EQ(highest.load(), kWindow);
}

TEST(OrderedWorkersTest, StopEndsWorkersWhereverTheyWaitAndDropsWhatIsNotTaken) {
    // Workers waiting for room, for items not yet submitted, and in the
    // middle of an item: stop returns in each case, and no work runs after.
    struct Case {
        const char* name;
        int submitted;
        bool finished;
        int window;
    };
    for (const Case c : {Case{"waiting for room", 40, true, 2}, Case{"waiting for items", 3, false, 16},
                         Case{"working", 40, true, 40}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> started{0}, inWork{0};
        {
            Workers workers(Same(4,
                                 [&](const int& item, std::string& out) {
                                     ++started;
                                     ++inWork;
                                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     out = std::to_string(item);
                                     --inWork;
                                 }),
                            c.window, "test worker");
            std::vector<int> items(size_t(c.submitted), 1);
            ASSERT_TRUE(workers.submit(items.data(), items.size()));
            if (c.finished) workers.finish();
            EXPECT_EQ(*TakeWhenDone(workers, 0), "1");
            workers.release(0);
            workers.stop();
            EXPECT_EQ(inWork.load(), 0);
            EXPECT_LE(started.load(), c.submitted);
        }
        // Destroying without a stop joins the workers too.
        {
            Workers workers(Same(4,
                                 [&](const int&, std::string&) {
                                     ++inWork;
                                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                     --inWork;
                                 }),
                            c.window, "test worker");
            std::vector<int> items(size_t(c.submitted), 1);
            ASSERT_TRUE(workers.submit(items.data(), items.size()));
        }
        EXPECT_EQ(inWork.load(), 0);
    }
}

TEST(OrderedWorkersTest, AStopWithALimitLetsGoAWorkerHeldInItsItemWhichEndsLaterOnItsOwn) {
    // The worker is held inside its first item (a read a slow disk holds)
    // until the test lets it on.  The stop returns within its limit and the
    // pool goes; the worker then finishes the item with the stop in sight,
    // takes no other, and its work function ends on its own thread.
    struct Held {
        std::promise<void> entered, goOn;
        std::atomic<bool> sawStop{false};
        std::atomic<int> items{0};
        std::thread::id ran, endedOn;
        std::atomic<bool> ended{false};
        std::promise<void> gone;  // set as the work function ends
    };
    struct Probe {
        Held* held;
        ~Probe() {
            held->endedOn = std::this_thread::get_id();
            held->ended = true;
            held->gone.set_value();
        }
    };
    auto held = std::make_shared<Held>();
    std::future<void> entered = held->entered.get_future();
    std::shared_future<void> goOn = held->goOn.get_future().share();
    std::vector<Workers::LinkedWork> work;
    work.push_back([held, goOn, probe = std::make_shared<Probe>(held.get())](const int& item, std::string& out,
                                                                             const Workers::Link& pool) {
        held->ran = std::this_thread::get_id();
        if (++held->items == 1) {
            held->entered.set_value();
            goOn.wait();
            held->sawStop = pool.stopRequested().load();
        }
        out = std::to_string(item);
    });
    {
        Workers workers(std::move(work), 8, "test worker");
        std::vector<int> items(5, 1);
        ASSERT_TRUE(workers.submit(items.data(), items.size()));
        workers.finish();
        if (entered.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            held->goOn.set_value();
            FAIL() << "the worker never took its first item";
        }
        // The worker is held until the test lets it on: a stop that returns
        // at all did not wait for it.  One that waited would wait for ever;
        // after two minutes a watchman lets the worker on and says so.
        std::promise<void> returned;
        std::atomic<bool> letOnByWatchman{false};
        std::thread watchman([&, stopReturned = returned.get_future()] {
            if (stopReturned.wait_for(std::chrono::minutes(2)) == std::future_status::ready) return;
            letOnByWatchman = true;
            held->goOn.set_value();
        });
        EXPECT_FALSE(workers.stopWithin(50));
        returned.set_value();
        watchman.join();
        if (letOnByWatchman) FAIL() << "the stop waited for the worker held in its item";
    }
    // The pool is gone; the worker still holds its item.
    EXPECT_FALSE(held->ended.load());
    std::future<void> gone = held->gone.get_future();
    held->goOn.set_value();
    // (A bound for a fault only.)
    (void)gone.wait_for(std::chrono::minutes(2));
    ASSERT_TRUE(held->ended.load());
    EXPECT_TRUE(held->sawStop.load());
    EXPECT_EQ(held->items.load(), 1);
    EXPECT_EQ(held->endedOn, held->ran);

    // Workers that end within the limit are joined: nothing is let go.  (The
    // limit is a bound for a fault only.)
    Workers quick(Same(4, [](const int& item, std::string& out) { out = std::to_string(item); }), 8, "test worker");
    std::vector<int> more(20, 3);
    ASSERT_TRUE(quick.submit(more.data(), more.size()));
    quick.finish();
    EXPECT_EQ(*TakeWhenDone(quick, 0), "3");
    EXPECT_TRUE(quick.stopWithin(120000));
}

TEST(OrderedWorkersTest, AnErrorRaisedByTheWorkReachesTheTakerAtItsItem) {
    Workers workers(Same(3,
                         [](const int& item, std::string& out) {
                             if (item == 2 || item == 5)
                                 throw std::runtime_error("item " + std::to_string(item) + " failed");
                             out = std::to_string(item);
                         }),
                    4, "test worker");
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(workers.submit(items.data(), items.size()));
    workers.finish();
    for (int i = 0; i < int(items.size()); ++i) {
        if (i == 2 || i == 5) {
            try {
                TakeWhenDone(workers, i);
                ADD_FAILURE() << "item " << i << " gave a result";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "item " + std::to_string(i) + " failed");
            }
        } else {
            // A failed item leaves the ones after it (and their slots) whole.
            EXPECT_EQ(*TakeWhenDone(workers, i), std::to_string(i));
        }
        workers.release(i);
    }
}

TEST(OrderedWorkersTest, AResultThatCanBeResetIsResetForEachItemInItsPlace) {
    // A result with reset() keeps what it holds from one item to the next in
    // the same place (two places here): each item still starts from nothing.
    struct Kept {
        std::vector<int> items;
        int resets = 0;
        void reset() {
            items.clear();
            ++resets;
        }
    };
    OrderedWorkers<int, Kept> workers(
        std::vector<OrderedWorkers<int, Kept>::Work>(3, [](const int& item, Kept& out) { out.items.push_back(item); }),
        2, "test worker");
    std::vector<int> items(20);
    for (int i = 0; i < 20; ++i) items[size_t(i)] = i;
    ASSERT_TRUE(workers.submit(items.data(), items.size()));
    workers.finish();
    for (int i = 0; i < 20; ++i) {
        Kept* kept = nullptr;
        while (!(kept = workers.take(i, 10))) {
        }
        EXPECT_EQ(kept->items, std::vector<int>{i});
        EXPECT_EQ(kept->resets, i / 2 + 1) << "item " << i;
        workers.release(i);
    }
}

TEST(OrderedWorkersTest, WorkersOnStandbyTakeNoItemUntilCalledInAndTheOrderHolds) {
    // One worker of four reads until a work function calls the others in
    // (at item 100, or never); every item is still done once and handed back
    // in order, and a stop ends the workers still on standby.
    for (const int callAt : {100, -1}) {
        SCOPED_TRACE(testing::Message() << "called in at " << callAt);
        constexpr int kItems = 400;
        std::vector<std::atomic<int>> by(kItems);
        Workers* self = nullptr;
        std::vector<Workers::Work> work;
        for (int w = 0; w < 4; ++w)
            work.push_back([&, w](const int& item, std::string& out) {
                by[size_t(item)] = w;
                if (item == callAt) self->activate();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                out = std::to_string(item);
            });
        Workers workers(std::move(work), 64, "test worker", INT64_MAX, 1);
        self = &workers;
        EXPECT_FALSE(workers.allActive());
        std::vector<int> items(kItems);
        for (int i = 0; i < kItems; ++i) items[size_t(i)] = i;
        ASSERT_TRUE(workers.submit(items.data(), items.size()));
        workers.finish();
        std::set<int> after;
        for (int i = 0; i < kItems; ++i) {
            EXPECT_EQ(*TakeWhenDone(workers, i), std::to_string(i));
            workers.release(i);
            // Items up to the call are the first worker's (its run may take
            // it a little past); later ones spread over all four.
            if (callAt < 0 || i < callAt) {
                EXPECT_EQ(by[size_t(i)].load(), 0) << "item " << i;
            } else {
                after.insert(by[size_t(i)].load());
            }
        }
        EXPECT_EQ(workers.allActive(), callAt >= 0);
        if (callAt >= 0) {
            EXPECT_GT(after.size(), 1u);
        }
    }
}

TEST(OrderedWorkersTest, LongItemsOfOneRunAreSpreadOverTheWorkersThatWouldWait) {
    // Items 1 to 4 are long and lie in the first worker's run; each waits
    // until all four are under way together, which happens only when the
    // other workers take them over: while they wait for items not yet
    // submitted, at the end of the list, and while they wait for room.
    struct Case {
        const char* name;
        int items;
        bool finished;
        int window;  // 64: runs of 8 items for four workers
    };
    constexpr int kWorkers = 4, kLong = 4;
    for (const Case c : {Case{"waiting for items", 6, false, 64}, Case{"at the end", 6, true, 64},
                         Case{"waiting for room", 200, true, 64}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> underWay{0};
        std::atomic<bool> together{false}, gaveUp{false};
        std::vector<std::atomic<int>> doneTimes(size_t(c.items));
        Workers workers(Same(kWorkers,
                             [&](const int& item, std::string& out) {
                                 ++doneTimes[size_t(item)];
                                 out = std::to_string(item);
                                 if (item < 1 || item > kLong) return;
                                 if (++underWay == kLong) together = true;
                                 // Each of the four only has to be started;
                                 // the bound is for a fault only (the four
                                 // never together), which would hang.
                                 const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                                 while (!together && !gaveUp && std::chrono::steady_clock::now() < until)
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 if (!together) gaveUp = true;
                                 --underWay;
                             }),
                        c.window, "test worker");
        std::vector<int> items(size_t(c.items));
        for (int i = 0; i < c.items; ++i) items[size_t(i)] = i;
        ASSERT_TRUE(workers.submit(items.data(), items.size()));
        if (c.finished) workers.finish();
        for (int i = 0; i < c.items; ++i) {
            EXPECT_EQ(*TakeWhenDone(workers, i), std::to_string(i));
            workers.release(i);
        }
        EXPECT_TRUE(together.load());
        EXPECT_FALSE(gaveUp.load());
        for (int i = 0; i < c.items; ++i) EXPECT_EQ(doneTimes[size_t(i)].load(), 1) << "item " << i;
    }
}

TEST(OrderedWorkersTest, LargeResultsAreHeldAheadOnlyUpToTheBudgetOfBytes) {
    // A wide window of large results would hold their bytes many times over:
    // past the budget a worker only does the item the taker needs next, so a
    // taker that is away finds few done, and results larger than the whole
    // budget still come one after another.
    struct Sized {
        std::vector<char> bytes;
        size_t heldBytes() const { return bytes.capacity(); }
    };
    using SizedWorkers = OrderedWorkers<int, Sized>;
    struct Case {
        size_t resultBytes;
        int64_t budget;
        int most;  // items done before the taker takes any, at most
    };
    constexpr int kWorkers = 4, kItems = 300;
    for (const Case c : {Case{64 << 10, 1 << 20, 16 + kWorkers + 1}, Case{2 << 20, 1 << 20, kWorkers + 1},
                         Case{100, 1 << 10, kItems}}) {
        SCOPED_TRACE(testing::Message() << c.resultBytes << " bytes a result, budget " << c.budget);
        std::atomic<int> done{0};
        SizedWorkers workers(std::vector<SizedWorkers::Work>(kWorkers,
                                                             [&](const int&, Sized& out) {
                                                                 out.bytes.resize(c.resultBytes);
                                                                 ++done;
                                                             }),
                             kItems, "test worker", c.budget);
        std::vector<int> items(kItems);
        ASSERT_TRUE(workers.submit(items.data(), items.size()));
        workers.finish();
        // The taker is away until the workers can do no more: every item
        // done, or every worker asleep waiting for room, seen twice in a row
        // with nothing done between (a minute without, a fault).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (int asleepTwice = 0, before = -1; asleepTwice < 2;) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "workers neither done nor waiting for room";
            const int now = done.load();
            if (now == kItems) break;
            asleepTwice = WorkersAsleep("test worker") >= kWorkers && now == before ? asleepTwice + 1 : 0;
            before = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_LE(done.load(), c.most);
        for (int i = 0; i < kItems; ++i) {
            Sized* result = nullptr;
            while (!(result = workers.take(i, 10))) {
            }
            ASSERT_EQ(result->bytes.size(), c.resultBytes);
            workers.release(i);
        }
    }
}

TEST(OrderedWorkersTest, AThreadWithItsOwnFileStateLeavesTheProgramsDescriptorsAlone) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::promise<void> ready, done;
    std::atomic<int> ownFd{-1}, seesProgramFd{-1};
    std::thread worker([&] {
        ordered_workers::UseOwnFileState();
        // The program's pipe is not in its table; what it opens is its own.
        seesProgramFd = ::fcntl(fds[0], F_GETFD) != -1 || errno != EBADF;
        ownFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ready.set_value();
        done.get_future().wait();
        ::close(ownFd);
    });
    ready.get_future().wait();
    EXPECT_EQ(seesProgramFd.load(), 0);
    EXPECT_GE(ownFd.load(), 0);
    // The thread holds no reference to the pipe: closing its end here ends
    // it at once, with the thread still running.
    ASSERT_EQ(::close(fds[1]), 0);
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    char byte;
    EXPECT_EQ(::read(fds[0], &byte, 1), 0);
    done.set_value();
    worker.join();
    ::close(fds[0]);
}

// With close_range refused (as an older kernel or a filter of system calls
// does), a thread with its own file state: exits 0 when the end of a pipe
// the program closes is closed at once, the thread still running.
[[noreturn]] void ClosePipeEndWhileAThreadHasItsOwnFileState() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(2);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) ::_exit(2);
    std::promise<void> ready, done;
    std::thread worker([&] {
        ordered_workers::UseOwnFileState();
        ready.set_value();
        done.get_future().wait();
    });
    ready.get_future().wait();
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char byte;
    const ssize_t got = ::read(fds[0], &byte, 1);
    done.set_value();
    worker.join();
    ::_exit(got == 0 ? 0 : 1);
}

TEST(OrderedWorkersTest, WhereDescriptorsCannotBeClosedAtOnceTheThreadSharesTheProgramsTable) {
    // A table of its own would then hold every descriptor of the program for
    // as long as the thread runs: pipes, sockets and deleted files the
    // program closes would stay open.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ClosePipeEndWhileAThreadHasItsOwnFileState(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(OrderedWorkersTest, EachWorkFunctionEndsOnTheThreadItRanOn) {
    // What a work function holds (descriptors of a thread with a table of
    // its own) must go on that thread, not on the one that made the workers.
    struct Held {
        std::thread::id ran, ended;
    };
    struct Probe {
        Held* held;
        ~Probe() { held->ended = std::this_thread::get_id(); }
    };
    std::vector<Held> held(3);
    {
        std::vector<Workers::Work> work;
        for (Held& h : held)
            work.push_back([probe = std::make_shared<Probe>(Probe{&h})](const int&, std::string&) {
                probe->held->ran = std::this_thread::get_id();
            });
        // One item a worker: each waits for its own before the next is given.
        Workers workers(std::move(work), 1, "test worker");
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(workers.submit(&i, 1));
            ASSERT_NE(TakeWhenDone(workers, i), nullptr);
            workers.release(i);
        }
    }
    for (const Held& h : held) {
        EXPECT_NE(h.ended, std::thread::id());
        EXPECT_NE(h.ended, std::this_thread::get_id());
        if (h.ran != std::thread::id()) {
            EXPECT_EQ(h.ended, h.ran);
        }
    }
}

TEST(OrderedWorkersTest, SubmittingPastTheCapacityAddsNothing) {
    Workers workers(Same(1, [](const int&, std::string&) {}), 1, "test worker");
    const int one = 1;
    for (int64_t i = 0; i < 3; ++i) ASSERT_TRUE(workers.submit(&one, 1));
    std::vector<int> tooMany(size_t(Workers::kCapacity - 2), 0);
    EXPECT_FALSE(workers.submit(tooMany.data(), tooMany.size()));
    EXPECT_EQ(workers.size(), 3);
}

}  // namespace
