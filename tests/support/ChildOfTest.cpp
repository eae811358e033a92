/*
 * Starts this test program again as a child that runs a single test, with extra environment
 * variables and optionally a preloaded library, and reaches the slow-disk controls of that library
 * through dlsym. ChildrenOf finds the processes a program started by reading /proc; ProcessWatch
 * then holds a pidfd for each, waits on them under one shared deadline, and kills any still
 * running when the watch is destroyed.
 */
#include "support/ChildOfTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

void StartThisTestAgain(QProcess& child, const char* variable, const QString& value, const char* test) {
    StartThisTestAgain(child, {{QString::fromLatin1(variable), value}}, test);
}

// The child inherits this process's whole environment; insert replaces a variable already set, and
// a later pair of the same name replaces an earlier one.
void StartThisTestAgain(QProcess& child, const std::vector<std::pair<QString, QString>>& variables, const char* test) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) env.insert(name, value);
    child.setProcessEnvironment(env);
    // The child runs the binary /proc/self/exe points to, with only the gtest filter as its
    // argument.
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
    // A failed ASSERT here returns from this function only, not from the test that called it.
    ASSERT_TRUE(child.waitForStarted(30000));
}

void StartThisTestAgainWithPreload(QProcess& child, std::vector<std::pair<QString, QString>> variables,
                                   const char* test, const char* preload) {
    // A library preloaded comes before the sanitizer's own, which it allows.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0");
    variables.push_back({QStringLiteral("LD_PRELOAD"), QStringLiteral(SV_BIN_DIR "/") + QString::fromUtf8(preload)});
    // Added after the caller's variables, so these settings replace any LD_PRELOAD or ASAN_OPTIONS
    // among them.
    variables.push_back({QStringLiteral("ASAN_OPTIONS"), sanitizer});
    StartThisTestAgain(child, variables, test);
}

void StartThisTestAgainOnSlowDisk(QProcess& child, std::vector<std::pair<QString, QString>> variables,
                                  const char* test) {
    StartThisTestAgainWithPreload(child, std::move(variables), test, "libsv_slow_reads.so");
}

// RTLD_DEFAULT searches only what is loaded into this process, so each pointer is null unless the
// slow-reads library was preloaded here, and loaded() then reports false.
SlowDisk::SlowDisk()
    : hold(reinterpret_cast<void (*)(int, int)>(::dlsym(RTLD_DEFAULT, "sv_slow_reads_hold"))),
      holdFolders(reinterpret_cast<void (*)(int)>(::dlsym(RTLD_DEFAULT, "sv_slow_reads_hold_folders"))),
      release(reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "sv_slow_reads_release"))),
      waiting(reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "sv_slow_reads_waiting"))) {}

// Checks every numeric folder in /proc; a process that ends between the listing and the opening of
// its files is skipped by the failed open.
std::vector<pid_t> ChildrenOf(pid_t parent, const QByteArray& argumentPart) {
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly)) continue;
        pid_t ppid = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("PPid:")) ppid = pid_t(line.mid(5).trimmed().toInt());
        if (ppid != parent) continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!command.open(QIODevice::ReadOnly)) continue;
        // Arguments in cmdline are separated by NUL bytes; a match inside any one argument adds
        // the process once, because the loop stops there.
        for (const QByteArray& argument : command.readAll().split('\0'))
            if (argument.contains(argumentPart)) {
                found.push_back(pid);
                break;
            }
    }
    return found;
}

ProcessWatch::ProcessWatch(const std::vector<pid_t>& pids) {
    // A process that has already ended yields -1, which is stored so later loops skip it; an open
    // pidfd keeps pointing at its own process even if the number is later reused.
    for (const pid_t pid : pids) m_fds.push_back(int(::syscall(SYS_pidfd_open, pid, 0)));
}

ProcessWatch::~ProcessWatch() {
    for (const int fd : m_fds) {
        // Every valid pidfd gets SIGKILL, including those of processes that have already ended,
        // and is then closed.
        if (fd < 0) continue;
        ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        ::close(fd);
    }
}

// All polls share one deadline: with 1000 ms and a first process that ends after 700 ms, the next
// poll waits at most 300 ms.
int ProcessWatch::RunningAfter(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    int running = 0;
    for (const int fd : m_fds) {
        if (fd < 0) continue;
        pollfd p{fd, POLLIN, 0};
        // A pidfd reads as ready once its process has ended.
        const int left = std::max<int>(0, milliseconds - int(clock.elapsed()));
        // A timeout (0) or an error (negative) both count the process as still running.
        if (::poll(&p, 1, left) <= 0) ++running;
    }
    return running;
}
