/* A volume that does not answer, for the tests, preloaded (LD_PRELOAD) into
 * the program: every call that names the folder SV_STUCK_VOLUME, or a path
 * under it, by its whole path (statfs, statvfs, the stat family, realpath,
 * readlink, access, open, opendir) blocks for ever, as on a share whose
 * server went away or a FUSE file system whose daemon was stopped: it reads
 * a pipe nobody writes.  Each call that blocks first appends its name and
 * path to the file SV_STUCK_MARK names, so a test knows the program reached
 * the volume.  Calls on every other path go through as ever. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

static char g_volume[4096];
static size_t g_volumeLength;
static const char* g_mark;
static int g_pipe[2] = {-1, -1};

__attribute__((constructor)) static void Configure(void) {
    const char* volume = getenv("SV_STUCK_VOLUME");
    if (volume && volume[0] == '/' && strlen(volume) < sizeof g_volume) {
        strcpy(g_volume, volume);
        g_volumeLength = strlen(g_volume);
        while (g_volumeLength > 1 && g_volume[g_volumeLength - 1] == '/') g_volume[--g_volumeLength] = '\0';
    }
    g_mark = getenv("SV_STUCK_MARK");
    if (pipe2(g_pipe, O_CLOEXEC) != 0) g_pipe[0] = g_pipe[1] = -1;
}

static int OnVolume(const char* path) {
    return g_volumeLength && path && strncmp(path, g_volume, g_volumeLength) == 0 &&
           (path[g_volumeLength] == '\0' || path[g_volumeLength] == '/');
}

/* Notes the call, then never returns. */
static void Block(const char* call, const char* path) {
    if (g_mark) {
        /* The system call itself: open() here is this library's own. */
        const int fd = (int)syscall(SYS_openat, AT_FDCWD, g_mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[4200];
            const int n = snprintf(line, sizeof line, "%s %s\n", call, path);
            if (n > 0) (void)!write(fd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
            close(fd);
        }
    }
    char byte;
    for (;;) {
        if (g_pipe[0] < 0 || read(g_pipe[0], &byte, 1) <= 0) {
            if (g_pipe[0] >= 0 && errno == EINTR) continue;
            pause();
        }
    }
}

#define NEXT(name) dlsym(RTLD_NEXT, name)
#define STUCK(call, path)                      \
    do {                                       \
        if (OnVolume(path)) Block(call, path); \
    } while (0)

int statfs(const char* path, struct statfs* buffer) {
    STUCK("statfs", path);
    return ((int (*)(const char*, struct statfs*))NEXT("statfs"))(path, buffer);
}
int statfs64(const char* path, struct statfs64* buffer) {
    STUCK("statfs64", path);
    return ((int (*)(const char*, struct statfs64*))NEXT("statfs64"))(path, buffer);
}
int statvfs(const char* path, struct statvfs* buffer) {
    STUCK("statvfs", path);
    return ((int (*)(const char*, struct statvfs*))NEXT("statvfs"))(path, buffer);
}
int statvfs64(const char* path, struct statvfs64* buffer) {
    STUCK("statvfs64", path);
    return ((int (*)(const char*, struct statvfs64*))NEXT("statvfs64"))(path, buffer);
}
int stat(const char* path, struct stat* buffer) {
    STUCK("stat", path);
    return ((int (*)(const char*, struct stat*))NEXT("stat"))(path, buffer);
}
int stat64(const char* path, struct stat64* buffer) {
    STUCK("stat64", path);
    return ((int (*)(const char*, struct stat64*))NEXT("stat64"))(path, buffer);
}
int lstat(const char* path, struct stat* buffer) {
    STUCK("lstat", path);
    return ((int (*)(const char*, struct stat*))NEXT("lstat"))(path, buffer);
}
int lstat64(const char* path, struct stat64* buffer) {
    STUCK("lstat64", path);
    return ((int (*)(const char*, struct stat64*))NEXT("lstat64"))(path, buffer);
}
int fstatat(int folder, const char* path, struct stat* buffer, int flags) {
    STUCK("fstatat", path);
    return ((int (*)(int, const char*, struct stat*, int))NEXT("fstatat"))(folder, path, buffer, flags);
}
int fstatat64(int folder, const char* path, struct stat64* buffer, int flags) {
    STUCK("fstatat64", path);
    return ((int (*)(int, const char*, struct stat64*, int))NEXT("fstatat64"))(folder, path, buffer, flags);
}
int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* buffer) {
    STUCK("statx", path);
    return ((int (*)(int, const char*, int, unsigned int, struct statx*))NEXT("statx"))(folder, path, flags, mask,
                                                                                        buffer);
}
char* realpath(const char* path, char* resolved) {
    STUCK("realpath", path);
    return ((char* (*)(const char*, char*))NEXT("realpath"))(path, resolved);
}
char* canonicalize_file_name(const char* path) {
    STUCK("canonicalize_file_name", path);
    return ((char* (*)(const char*))NEXT("canonicalize_file_name"))(path);
}
ssize_t readlink(const char* path, char* buffer, size_t size) {
    STUCK("readlink", path);
    return ((ssize_t(*)(const char*, char*, size_t))NEXT("readlink"))(path, buffer, size);
}
int access(const char* path, int mode) {
    STUCK("access", path);
    return ((int (*)(const char*, int))NEXT("access"))(path, mode);
}
DIR* opendir(const char* path) {
    STUCK("opendir", path);
    return ((DIR * (*)(const char*)) NEXT("opendir"))(path);
}

/* The mode is there only when the flags make a file. */
static mode_t ModeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    STUCK("open", path);
    return ((int (*)(const char*, int, ...))NEXT("open"))(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    STUCK("open64", path);
    return ((int (*)(const char*, int, ...))NEXT("open64"))(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    STUCK("openat", path);
    return ((int (*)(int, const char*, int, ...))NEXT("openat"))(folder, path, flags, mode);
}
int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    STUCK("openat64", path);
    return ((int (*)(int, const char*, int, ...))NEXT("openat64"))(folder, path, flags, mode);
}
