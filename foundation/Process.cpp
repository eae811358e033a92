#include "foundation/Process.h"

#include "foundation/Errors.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// How long one wait for the child lasts before the event loop runs again.
constexpr int kWaitSliceMs = 100;
// How much of a kept channel stays: its last bytes.
constexpr qsizetype kKeep = 64 * 1024;

QProcess::ProcessChannelMode ChannelMode(ChildOutput output, ChildOutput error) {
    const bool passOutput = output == ChildOutput::PassOn, passError = error == ChildOutput::PassOn;
    if (passOutput && passError) return QProcess::ForwardedChannels;
    if (passOutput) return QProcess::ForwardedOutputChannel;
    if (passError) return QProcess::ForwardedErrorChannel;
    return QProcess::SeparateChannels;
}

void Append(QByteArray& kept, const QByteArray& more) {
    kept += more;
    if (kept.size() > kKeep) kept.remove(0, kept.size() - kKeep);
}
}  // namespace

clsProcess::clsProcess() = default;

clsProcess::~clsProcess() {
    try {
        endChild();
    } catch (...) {
        DisplayErrorMessage();
    }
}

void clsProcess::endChild() {
    if (!m_process) return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

bool clsProcess::StartNewProcess(const QString& program, const QStringList& arguments, bool waitForEnd) {
    try {
        endChild();
        m_process = std::make_unique<QProcess>();
        m_output.clear();
        m_errorOutput.clear();
        m_process->setProcessChannelMode(ChannelMode(m_outputMode, m_errorMode));
        if (m_outputMode == ChildOutput::Drop) m_process->setStandardOutputFile(QProcess::nullDevice());
        if (m_errorMode == ChildOutput::Drop) m_process->setStandardErrorFile(QProcess::nullDevice());
        // While the event loop waits for the child, what it says is trimmed as
        // it comes.
        if (m_outputMode == ChildOutput::Keep || m_errorMode == ChildOutput::Keep) {
            QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { collectOutput(); });
            QObject::connect(m_process.get(), &QProcess::readyReadStandardError, [this] { collectOutput(); });
        }
        m_process->setStandardInputFile(QProcess::nullDevice());
        // In the child, before the program is run: the system is to kill it
        // when the program ends, however it ends, so no child works on (and
        // writes on) after a crash or SIGKILL.  A program that ended before
        // the request was made shows as another parent: then the child ends
        // itself.  The descriptors it is to keep lose their close-on-exec
        // mark in the child alone.  Only calls that are safe between fork
        // and exec.
        m_process->setChildProcessModifier([parent = ::getpid(), inherited = std::move(m_inherited)] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::raise(SIGKILL);
            for (const int fd : inherited)
                if (::fcntl(fd, F_SETFD, 0) != 0) ::_exit(127);
        });
        m_inherited.clear();
        m_process->setProgram(program);
        m_process->setArguments(arguments);
        m_process->start();
        if (!m_process->waitForStarted(-1)) return false;
        if (waitForEnd) {
            while (!m_process->waitForFinished(kWaitSliceMs)) {
                if (m_process->state() == QProcess::NotRunning) break;
                QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
        }
        return true;
    } catch (...) {
        PropagateError(
            CallSite(QStringLiteral("StartNewProcess"), program, arguments.join(QLatin1Char(' ')), waitForEnd));
    }
}

bool clsProcess::IsRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

int clsProcess::ExitCode() const {
    if (!m_process || m_process->state() != QProcess::NotRunning) return -1;
    if (m_process->error() == QProcess::FailedToStart) return -1;
    if (m_process->exitStatus() != QProcess::NormalExit) return -1;
    return m_process->exitCode();
}

qint64 clsProcess::ProcessId() const { return m_process ? m_process->processId() : 0; }

void clsProcess::collectOutput() {
    if (!m_process) return;
    if (m_outputMode == ChildOutput::Keep) Append(m_output, m_process->readAllStandardOutput());
    if (m_errorMode == ChildOutput::Keep) Append(m_errorOutput, m_process->readAllStandardError());
}

QByteArray clsProcess::StandardOutput() {
    collectOutput();
    return m_output;
}

QByteArray clsProcess::ErrorOutput() {
    collectOutput();
    return m_errorOutput;
}

bool clsProcess::WaitForEnd(int milliseconds) {
    if (!m_process) return true;
    if (m_process->state() != QProcess::NotRunning) m_process->waitForFinished(milliseconds);
    collectOutput();
    return m_process->state() == QProcess::NotRunning;
}

void clsProcess::Kill() {
    if (!m_process || m_process->state() == QProcess::NotRunning) return;
    m_process->kill();
    m_process->waitForFinished(5000);
    collectOutput();
}
