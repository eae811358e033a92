#pragma once
// Runs a child program with an argument vector (never through a shell),
// optionally waiting for it while the windows stay alive, and kills a child
// that still runs when the object is destroyed.  Every child program the
// program runs and waits for goes through here, and none outlives the
// program: however the program ends (a crash, SIGKILL), the system kills its
// children at once.  Programs the user starts to go on by themselves (a
// music player, a browser) are started detached elsewhere and are not
// children.
//
// Besides its standard input, output and error, a child keeps the
// descriptors the caller names for it (SetInheritedFiles), and no other the
// program opened close-on-exec (as the program opens every file): a file
// the program opened by its exact bytes, the child opens again as
// /proc/self/fd/N, whatever the file's name.
//
// The system ties a child to the thread that started it: the child is
// killed when that thread ends.  Every caller starts its children on the
// user-interface thread, which lives as long as the program; a child
// started on a worker thread must not outlive that thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QProcess;

// What becomes of a child's standard output or error: passed on to the
// program's own, kept for the caller (the last 64 KiB of it), or dropped.
enum class ChildOutput { PassOn, Keep, Drop };

class clsProcess {
public:
    clsProcess();
    ~clsProcess();
    clsProcess(const clsProcess&) = delete;
    clsProcess& operator=(const clsProcess&) = delete;

    // Starts `program` (a path, or a name looked up on PATH) with `arguments`
    // passed exactly as given, one argument each.  With `waitForEnd` the call
    // returns once the child has ended, yielding to the event loop about ten
    // times a second meanwhile.  False when the child could not be started.
    // The child's standard output and error go as SetOutputs says (passed on
    // unless told otherwise); its input is empty.  Starting again replaces
    // (and ends) an earlier child.
    bool StartNewProcess(const QString& program, const QStringList& arguments, bool waitForEnd);

    // True while the last child runs.  A child started without waiting is
    // seen to end while the event loop runs (or during WaitForEnd).
    bool IsRunning() const;
    // The last child's exit code once it has ended normally; -1 while it runs,
    // when it crashed or was killed, or when none was started.
    int ExitCode() const;
    // The last child's process id while it runs, else 0.
    qint64 ProcessId() const;

    // What becomes of the child's standard output and standard error.  Set
    // before StartNewProcess.  Kept output is trimmed as it comes, so a
    // talkative child never fills the memory.
    void SetOutputs(ChildOutput standardOutput, ChildOutput standardError) {
        m_outputMode = standardOutput;
        m_errorMode = standardError;
    }
    // Descriptors the next child keeps open under their own numbers, for it
    // to open as /proc/self/fd/N.  Each is at least 3 and opened
    // close-on-exec, as every descriptor of the program is, so no other
    // child gets it; the caller keeps them open until StartNewProcess has
    // returned.  Set before StartNewProcess; a later start passes none.
    void SetInheritedFiles(std::vector<int> descriptors) { m_inherited = std::move(descriptors); }
    // What the child wrote to a kept channel so far (the last 64 KiB).
    QByteArray StandardOutput();
    QByteArray ErrorOutput();
    // Waits at most `milliseconds` for a child started without waiting to
    // end, without yielding; true when no child runs any more.
    bool WaitForEnd(int milliseconds);
    // Ends the running child at once (it gets no chance to finish).
    void Kill();

private:
    void endChild();
    void collectOutput();
    std::unique_ptr<QProcess> m_process;
    ChildOutput m_outputMode = ChildOutput::PassOn;
    ChildOutput m_errorMode = ChildOutput::PassOn;
    QByteArray m_output;
    QByteArray m_errorOutput;
    std::vector<int> m_inherited;
};
