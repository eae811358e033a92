/* A slow disk for the tests, preloaded (LD_PRELOAD) into a test program
 * started for it: every read of a file under the folder SV_SLOW_READ_DIR
 * names (the program's own reads through the system-call function, and
 * read() and pread()) waits SV_SLOW_READ_MS milliseconds before it is made,
 * as reads from a slow network share or optical drive do; a read that asks
 * only for what is cached (RWF_NOWAIT) finds nothing there.  Every look at
 * the status of a file there by its whole path (stat, lstat, fstatat,
 * statx) waits SV_SLOW_LOOKUP_MS milliseconds the same way.  Other files
 * read as ever.  The program finds sv_slow_reads_set_delay() and
 * sv_slow_reads_waiting() through dlsym(RTLD_DEFAULT, ...): the first
 * changes the delay of the reads that start from then on, the second tells
 * how many reads and looks are waiting now. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#ifndef RWF_NOWAIT
#define RWF_NOWAIT 0x00000008
#endif

static char g_prefix[4096];
static size_t g_prefixLength;
static atomic_int g_delayMs;
static atomic_int g_lookupMs;
static atomic_int g_waiting;

__attribute__((constructor)) static void Configure(void) {
    const char* folder = getenv("SV_SLOW_READ_DIR");
    const char* delay = getenv("SV_SLOW_READ_MS");
    if (folder && strlen(folder) + 2 < sizeof g_prefix) {
        strcpy(g_prefix, folder);
        g_prefixLength = strlen(g_prefix);
        if (g_prefixLength == 0 || g_prefix[g_prefixLength - 1] != '/') g_prefix[g_prefixLength++] = '/';
        g_prefix[g_prefixLength] = '\0';
    }
    atomic_store(&g_delayMs, delay ? atoi(delay) : 0);
    const char* lookup = getenv("SV_SLOW_LOOKUP_MS");
    atomic_store(&g_lookupMs, lookup ? atoi(lookup) : 0);
}

void sv_slow_reads_set_delay(int milliseconds) { atomic_store(&g_delayMs, milliseconds); }

int sv_slow_reads_waiting(void) { return atomic_load(&g_waiting); }

/* Whether `fd` is a file under the slow folder while reads there are slow
 * (the calling thread's descriptor: a thread may have a table of its own). */
static int Slow(int fd) {
    if (g_prefixLength == 0 || atomic_load(&g_delayMs) <= 0) return 0;
    const int saved = errno;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/thread-self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target);
    errno = saved;
    return n > (ssize_t)g_prefixLength && memcmp(target, g_prefix, g_prefixLength) == 0;
}

static void WaitFor(int ms) {
    const int saved = errno;
    struct timespec left = {ms / 1000, (long)(ms % 1000) * 1000000L};
    atomic_fetch_add(&g_waiting, 1);
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    atomic_fetch_sub(&g_waiting, 1);
    errno = saved;
}

static void Wait(void) { WaitFor(atomic_load(&g_delayMs)); }

/* Waits when `path` names a file under the slow folder by its whole path. */
static void LookingAt(const char* path) {
    const int ms = atomic_load(&g_lookupMs);
    if (g_prefixLength && ms > 0 && path && strncmp(path, g_prefix, g_prefixLength) == 0) WaitFor(ms);
}

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

long syscall(long number, ...) {
    static long (*next)(long, ...);
    if (!next) next = (long (*)(long, ...))Next("syscall");
    va_list arguments;
    va_start(arguments, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(arguments, long);
    va_end(arguments);
    if ((number == SYS_read || number == SYS_pread64 || number == SYS_preadv || number == SYS_preadv2) &&
        Slow((int)a[0])) {
        if (number == SYS_preadv2 && (a[5] & RWF_NOWAIT)) {
            errno = EAGAIN;
            return -1;
        }
        Wait();
    }
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

ssize_t read(int fd, void* buffer, size_t count) {
    static ssize_t (*next)(int, void*, size_t);
    if (!next) next = (ssize_t(*)(int, void*, size_t))Next("read");
    if (Slow(fd)) Wait();
    return next(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*next)(int, void*, size_t, off_t);
    if (!next) next = (ssize_t(*)(int, void*, size_t, off_t))Next("pread");
    if (Slow(fd)) Wait();
    return next(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*next)(int, void*, size_t, off_t);
    if (!next) next = (ssize_t(*)(int, void*, size_t, off_t))Next("pread64");
    if (Slow(fd)) Wait();
    return next(fd, buffer, count, offset);
}

int stat(const char* path, struct stat* status) {
    static int (*next)(const char*, struct stat*);
    if (!next) next = (int (*)(const char*, struct stat*))Next("stat");
    LookingAt(path);
    return next(path, status);
}

int lstat(const char* path, struct stat* status) {
    static int (*next)(const char*, struct stat*);
    if (!next) next = (int (*)(const char*, struct stat*))Next("lstat");
    LookingAt(path);
    return next(path, status);
}

int fstatat(int folder, const char* path, struct stat* status, int flags) {
    static int (*next)(int, const char*, struct stat*, int);
    if (!next) next = (int (*)(int, const char*, struct stat*, int))Next("fstatat");
    LookingAt(path);
    return next(folder, path, status, flags);
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) {
    static int (*next)(int, const char*, int, unsigned int, struct statx*);
    if (!next) next = (int (*)(int, const char*, int, unsigned int, struct statx*))Next("statx");
    LookingAt(path);
    return next(folder, path, flags, mask, status);
}
