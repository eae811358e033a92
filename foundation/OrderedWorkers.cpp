#include "foundation/OrderedWorkers.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

namespace ordered_workers {
void Wait(std::atomic<uint32_t>& word, uint32_t value, int timeoutMs) {
    const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value,
              timeoutMs < 0 ? nullptr : &timeout, nullptr, 0);
}

void Wake(std::atomic<uint32_t>& word, int count) {
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

void NameThread(const char* name) { ::pthread_setname_np(::pthread_self(), name); }

void UseOwnFileState() {
    // The copy holds every descriptor the process had: this thread's
    // references to them go at once, so none stays open on its account (a
    // pipe's end closed elsewhere still ends the pipe).  Where they cannot
    // be closed at once (closing a range that holds none is refused), the
    // table stays shared.
    if (::syscall(SYS_close_range, ~0u, ~0u, 0u) == 0 && ::unshare(CLONE_FILES) == 0)
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
    // Setting a flag of the credentials to the value it has makes the
    // kernel give this thread a copy of them (credentials are the thread's
    // own in the kernel; only the C library's set-ID calls change them for
    // every thread).
    const int keep = ::prctl(PR_GET_KEEPCAPS, 0, 0, 0, 0);
    if (keep >= 0) ::prctl(PR_SET_KEEPCAPS, keep, 0, 0, 0);
}
}  // namespace ordered_workers
