// The leak check that ends each program of a sanitizer build's test run
// (scripts/test-sanitizers.sh).  It scans every thread's thread-local
// blocks, among them those the loader makes in the heap for a library loaded
// at run time (the JPEG library under Qt's image plugin is one).  It must end
// without a crash wherever such a block lies: 16 bytes past a page boundary,
// the runtime's interception of those blocks takes the allocator's header in
// front of the block for the header an old C library put there, and scans a
// range made of its bytes.  And a block that only such a thread-local
// variable points to is no leak.  A build without the sanitizers has no such
// check, and no such tests.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#ifdef __SANITIZE_ADDRESS__
namespace {

using CounterAddress = int* (*)();
using KeepBlock = void (*)();

constexpr uintptr_t kPage = 4096;

// Runs on a thread of its own: small blocks of one size come from the
// allocator one after another, 32 bytes apart, so after the block that lies
// 16 bytes before a page boundary the loader's block for the probe (as small)
// lies 16 bytes past it.  True when it does; the thread then stays, with its
// block, until the process and its leak check end.
void PlaceBlockAndStay(CounterAddress counter, std::promise<bool> placed) {
    std::array<void*, 1024> blocks{};
    size_t count = 0;
    while (count < blocks.size()) {
        blocks[count] = std::malloc(sizeof(int));
        if (reinterpret_cast<uintptr_t>(blocks[count++]) % kPage == kPage - 16) break;
    }
    const bool there = reinterpret_cast<uintptr_t>(counter()) % kPage == 16;
    placed.set_value(there);
    if (there) {
        std::promise<void> never;
        never.get_future().wait();
    }
    for (size_t i = 0; i < count; ++i) std::free(blocks[i]);
}

// The probe library, loaded once for the program's life; null if it is not
// beside the tests.
void* Probe() {
    static void* const library = ::dlopen(SV_BIN_DIR "/libsv_thread_local_probe.so", RTLD_NOW | RTLD_LOCAL);
    return library;
}

class ExitLeakCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Probe()) << ::dlerror(); }
};

TEST_F(ExitLeakCheck, EndsWhereverTheBlockOfALibraryLoadedAtRunTimeLies) {
    auto counter = reinterpret_cast<CounterAddress>(::dlsym(Probe(), "sv_probe_counter_address"));
    ASSERT_TRUE(counter);
    bool placed = false;
    for (int attempt = 0; attempt < 20 && !placed; ++attempt) {
        std::promise<bool> result;
        std::future<bool> answer = result.get_future();
        std::thread thread(PlaceBlockAndStay, counter, std::move(result));
        placed = answer.get();
        if (placed) thread.detach();
        else thread.join();
    }
    // The check that ends this program finds the block where it was put.
    EXPECT_TRUE(placed) << "no thread's block came to lie 16 bytes past a page boundary";
}

TEST_F(ExitLeakCheck, ReportsNoLeakOfABlockOnlyALibrarysThreadLocalVariablePointsTo) {
    auto keep = reinterpret_cast<KeepBlock>(::dlsym(Probe(), "sv_probe_keep_block"));
    ASSERT_TRUE(keep);
    keep();
    // The check that ends this program reaches the block through the
    // library's thread-local block.
}

}  // namespace
#endif
