/* A slow disk for the tests, preloaded (LD_PRELOAD) into a test program:
 * reads of a file under the folder SV_SLOW_READ_DIR names (the program's own
 * reads through the system-call function, and read() and pread()) and looks
 * at the status of a file there by its whole path (stat, lstat, fstatat,
 * statx) wait, as on a slow network share or optical drive; a read that
 * asks only for what is cached (RWF_NOWAIT) finds nothing there meanwhile.
 * Other files read as ever.
 *
 * A test that needs a read or a look in progress while it acts holds them:
 * while held, each one waits, however long, until the test lets the held
 * ones go, so the test waits for the state it needs (a reader held in its
 * read), never for a time.  The program finds the controls through
 * dlsym(RTLD_DEFAULT, ...):
 *   sv_slow_reads_hold(reads, looks)  holds the reads and the looks that
 *       start from then on (nonzero) or lets them through (zero); the ones
 *       held already stay held;
 *   sv_slow_reads_hold_folders(folders)  the same for the opening of a
 *       folder there (opendir), as on a share whose server went away;
 *   sv_slow_reads_release()  lets every held read and look go;
 *   sv_slow_reads_waiting()  how many reads and looks wait now.
 * Run by hand under any test program, SV_SLOW_READ_MS and SV_SLOW_LOOKUP_MS
 * make every read and look there take that many milliseconds instead: a
 * test that passes only while reads are quick shows itself. */
#define _GNU_SOURCE
#include <dirent.h>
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
static atomic_int g_holdReads;
static atomic_int g_holdLooks;
static atomic_int g_holdFolders;
static int g_readMs;
static int g_lookupMs;
static atomic_int g_waiting;
/* Counts the releases: a held read or look waits until it moves. */
static atomic_int g_releases;

__attribute__((constructor)) static void Configure(void) {
    const char* folder = getenv("SV_SLOW_READ_DIR");
    if (folder && strlen(folder) + 2 < sizeof g_prefix) {
        strcpy(g_prefix, folder);
        g_prefixLength = strlen(g_prefix);
        if (g_prefixLength == 0 || g_prefix[g_prefixLength - 1] != '/') g_prefix[g_prefixLength++] = '/';
        g_prefix[g_prefixLength] = '\0';
    }
    const char* read = getenv("SV_SLOW_READ_MS");
    const char* lookup = getenv("SV_SLOW_LOOKUP_MS");
    g_readMs = read ? atoi(read) : 0;
    g_lookupMs = lookup ? atoi(lookup) : 0;
}

void sv_slow_reads_hold(int reads, int looks) {
    atomic_store(&g_holdReads, reads != 0);
    atomic_store(&g_holdLooks, looks != 0);
}

void sv_slow_reads_hold_folders(int folders) { atomic_store(&g_holdFolders, folders != 0); }

void sv_slow_reads_release(void) { atomic_fetch_add(&g_releases, 1); }

int sv_slow_reads_waiting(void) { return atomic_load(&g_waiting); }

/* Whether `fd` is a file under the slow folder while reads there are held
 * (the calling thread's descriptor: a thread may have a table of its own). */
static int Slow(int fd) {
    if (g_prefixLength == 0 || (g_readMs <= 0 && !atomic_load(&g_holdReads))) return 0;
    const int saved = errno;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/thread-self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target);
    errno = saved;
    return n > (ssize_t)g_prefixLength && memcmp(target, g_prefix, g_prefixLength) == 0;
}

/* Waits, while `held` says so, until the next release, or else `ms`
 * milliseconds. */
static void WaitHeldOr(atomic_int* held, int ms) {
    const int round = atomic_load(&g_releases);
    const int holding = atomic_load(held);
    if (!holding && ms <= 0) return;
    const int saved = errno;
    atomic_fetch_add(&g_waiting, 1);
    if (holding) {
        const struct timespec tick = {0, 1000000L};
        while (atomic_load(&g_releases) == round) nanosleep(&tick, NULL);
    } else {
        struct timespec left = {ms / 1000, (long)(ms % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    atomic_fetch_sub(&g_waiting, 1);
    errno = saved;
}

static void Wait(void) { WaitHeldOr(&g_holdReads, g_readMs); }

/* Waits when `path` names a file under the slow folder by its whole path. */
static void LookingAt(const char* path) {
    if (g_prefixLength && path && strncmp(path, g_prefix, g_prefixLength) == 0) WaitHeldOr(&g_holdLooks, g_lookupMs);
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

DIR* opendir(const char* path) {
    static DIR* (*next)(const char*);
    if (!next) next = (DIR * (*)(const char*)) Next("opendir");
    if (g_prefixLength && strncmp(path, g_prefix, g_prefixLength) == 0) WaitHeldOr(&g_holdFolders, 0);
    return next(path);
}
