/* A program killed outright (SIGKILL) right after it made an entry in one
 * folder, for the tests, preloaded (LD_PRELOAD) into a test program: the
 * SV_DIE_AFTER-th call (counted from 1) that makes an entry in the folder
 * SV_DIE_IN names (a file created there, O_CREAT, or an unnamed file made
 * in it, O_TMPFILE; a name given there by link, linkat, rename, renameat or
 * renameat2) is done, and the process dies before the program goes on.  A
 * test so stops a step between any two calls of its own, however the step
 * is written.  Paths are looked at as the program gives them: whole paths
 * (or, for the *at calls, paths from the current folder).  Without
 * SV_DIE_IN the calls are those of the system, untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char g_folder[4096];
static size_t g_folderLength;
static int g_dieAfter;
static atomic_int g_made;

__attribute__((constructor)) static void Configure(void) {
    const char* folder = getenv("SV_DIE_IN");
    const char* after = getenv("SV_DIE_AFTER");
    if (!folder || !after || strlen(folder) + 1 >= sizeof g_folder) return;
    strcpy(g_folder, folder);
    g_folderLength = strlen(g_folder);
    while (g_folderLength > 1 && g_folder[g_folderLength - 1] == '/') g_folder[--g_folderLength] = 0;
    g_dieAfter = atoi(after);
}

/* Whether `path` is the folder itself, or an entry in it. */
static int InFolder(const char* path, int folderItself) {
    if (g_dieAfter <= 0 || !path || strncmp(path, g_folder, g_folderLength) != 0) return 0;
    const char* rest = path + g_folderLength;
    if (*rest == 0) return folderItself;
    return *rest == '/' && rest[1] != 0 && strchr(rest + 1, '/') == NULL;
}

/* A call that made an entry there has returned `result`: counted, and the
 * process dies at the one the test named. */
static void Made(int result) {
    if (result < 0) return;
    if (atomic_fetch_add(&g_made, 1) + 1 == g_dieAfter) raise(SIGKILL);
}

static int MakesEntry(const char* path, int flags) {
    if ((flags & O_TMPFILE) == O_TMPFILE) return InFolder(path, 1);
    return (flags & O_CREAT) && InFolder(path, 0);
}

typedef int (*OpenCall)(const char*, int, ...);
typedef int (*OpenAtCall)(int, const char*, int, ...);
typedef int (*LinkCall)(const char*, const char*);
typedef int (*LinkAtCall)(int, const char*, int, const char*, int);
typedef int (*RenameAtCall)(int, const char*, int, const char*);
typedef int (*RenameAt2Call)(int, const char*, int, const char*, unsigned);

/* The system's own call of that name. */
#define REAL(name, Type) \
    static Type real;    \
    if (!real) real = (Type)dlsym(RTLD_NEXT, name)

int open(const char* path, int flags, ...) {
    REAL("open", OpenCall);
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const int fd = real(path, flags, mode);
    if (MakesEntry(path, flags)) Made(fd);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    REAL("openat", OpenAtCall);
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const int fd = real(dir, path, flags, mode);
    if (dir == AT_FDCWD && MakesEntry(path, flags)) Made(fd);
    return fd;
}

int link(const char* from, const char* to) {
    REAL("link", LinkCall);
    const int result = real(from, to);
    if (InFolder(to, 0)) Made(result);
    return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    REAL("linkat", LinkAtCall);
    const int result = real(fromDir, from, toDir, to, flags);
    if (toDir == AT_FDCWD && InFolder(to, 0)) Made(result);
    return result;
}

int rename(const char* from, const char* to) {
    REAL("rename", LinkCall);
    const int result = real(from, to);
    if (InFolder(to, 0)) Made(result);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL("renameat", RenameAtCall);
    const int result = real(fromDir, from, toDir, to);
    if (toDir == AT_FDCWD && InFolder(to, 0)) Made(result);
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    REAL("renameat2", RenameAt2Call);
    const int result = real(fromDir, from, toDir, to, flags);
    if (toDir == AT_FDCWD && InFolder(to, 0)) Made(result);
    return result;
}
