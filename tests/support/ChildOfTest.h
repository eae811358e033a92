#pragma once
// What a test needs that kills a program outright (SIGKILL) and looks at
// what it leaves: the program is this test program started again to run
// one test only, told by an environment variable what to work on; the
// processes that program started are found by their parent and an argument
// of theirs, and watched through pidfds, so a process number the system
// hands out again is never taken for one of them.

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <utility>
#include <vector>

class QProcess;

// Starts this test program again as `child`, running only `test`, with the
// environment variable `variable` set to `value`; a failed start fails the
// calling test (check with ASSERT_NO_FATAL_FAILURE).
void StartThisTestAgain(QProcess& child, const char* variable, const QString& value, const char* test);
// The same with each of `variables` (name, value) set.
void StartThisTestAgain(QProcess& child, const std::vector<std::pair<QString, QString>>& variables, const char* test);
// The same with the library `preload` (its file name in the build's bin
// folder) preloaded into the child.
void StartThisTestAgainWithPreload(QProcess& child, std::vector<std::pair<QString, QString>> variables,
                                   const char* test, const char* preload);
// The same on the slow disk of tests/mainwin/SlowReads.c, preloaded into the
// child (its settings among `variables`).
void StartThisTestAgainOnSlowDisk(QProcess& child, std::vector<std::pair<QString, QString>> variables,
                                  const char* test);

// The controls of that slow disk in the child it is preloaded into: reads
// (or looks at a file's status, or the opening of a folder) under its
// folder held until released, and how many wait now; none of them is there
// when it is not preloaded.
struct SlowDisk {
    SlowDisk();
    bool loaded() const { return hold && holdFolders && release && waiting; }
    void (*hold)(int reads, int looks) = nullptr;  // held from now on (nonzero) or not
    void (*holdFolders)(int folders) = nullptr;    // the opening of folders there, likewise
    void (*release)() = nullptr;                   // lets every held one go
    int (*waiting)() = nullptr;
};

// The processes whose parent is `parent` and one of whose arguments holds
// `argumentPart` (the file-system bytes of a path, say).
std::vector<pid_t> ChildrenOf(pid_t parent, const QByteArray& argumentPart);

// Processes watched from now on.  Any that still runs when the watch goes is
// killed, so a failed test leaves none behind.
class ProcessWatch {
public:
    explicit ProcessWatch(const std::vector<pid_t>& pids);
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;
    // Waits at most `milliseconds` for every watched process to end; how
    // many still run then.
    int RunningAfter(int milliseconds);

private:
    std::vector<int> m_fds;  // pidfds; -1 for a process that had ended already
};
