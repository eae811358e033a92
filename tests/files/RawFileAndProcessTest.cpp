// The raw file handle and the child-process runner.

#include "FilesTestSupport.h"
#include "support/FileIO.h"
#include "foundation/Process.h"
#include "support/ChildOfTest.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>

using namespace filetest;

TEST(RawFile, WritesReadsAndCreates) {
    QTemporaryDir dir;
    const QString file = dir.filePath("track.wav");
    clsFileIO io;
    const char header[] = "RIFF----WAVE";
    EXPECT_FALSE(io.WriteBytes(header, 12)) << "nothing open yet";
    EXPECT_EQ(io.ReadBytes(nullptr, 0), 0);
    EXPECT_FALSE(io.CloseFile());

    ASSERT_TRUE(io.OpenFile(file));
    EXPECT_TRUE(io.WriteBytes(header, 12));
    EXPECT_EQ(io.BytesTransferred(), 12);
    EXPECT_TRUE(io.CloseFile());
    EXPECT_FALSE(io.CloseFile()) << "a second close finds nothing open";
    EXPECT_EQ(ReadBytes(file), "RIFF----WAVE");

    ASSERT_TRUE(io.OpenFile(file));  // existing file: opened at its start, unchanged
    char buffer[32] = {};
    EXPECT_NE(io.ReadBytes(buffer, 4), 0);
    EXPECT_EQ(QByteArray(buffer, io.BytesTransferred()), "RIFF");
    EXPECT_NE(io.ReadBytes(buffer, 32), 0);
    EXPECT_EQ(io.BytesTransferred(), 8);
    EXPECT_NE(io.ReadBytes(buffer, 32), 0) << "the end of the file is no failure";
    EXPECT_EQ(io.BytesTransferred(), 0);
    EXPECT_TRUE(io.CloseFile());
    EXPECT_EQ(ReadBytes(file), "RIFF----WAVE") << "reading changes nothing";

    EXPECT_FALSE(io.OpenFile(dir.filePath("missing/folder/x.wav")));
    EXPECT_FALSE(io.WriteBytes(header, 12));
}

TEST(RawFile, RewriteCutsTheFileToWhatWasWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath("track.wav");
    WriteBytes(file, QByteArray(1000, 'o'));
    {
        clsFileIO io;
        ASSERT_TRUE(io.OpenFile(file));
        EXPECT_TRUE(io.WriteBytes("new", 3));
        EXPECT_TRUE(io.WriteBytes("data", 4));
    }  // released with the file open: closed like CloseFile
    EXPECT_EQ(ReadBytes(file), "newdata");
}

TEST(RawFile, NoSecondHandleOnAnOpenFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("track.wav");
    clsFileIO first, second;
    ASSERT_TRUE(first.OpenFile(file));
    EXPECT_FALSE(second.OpenFile(file));
    EXPECT_FALSE(second.WriteBytes("x", 1));
    first.CloseFile();
    EXPECT_TRUE(second.OpenFile(file));
}

TEST(ChildProcess, MissingProgramFailsAtOnce) {
    for (bool wait : {false, true}) {
        clsProcess process;
        EXPECT_FALSE(process.StartNewProcess("/no/such/program", {}, wait));
        EXPECT_FALSE(process.IsRunning());
        EXPECT_EQ(process.ExitCode(), -1);
    }
}

TEST(ChildProcess, WaitKeepsTheEventLoopAliveAndGivesTheExitCode) {
    // The child ends only once a timer of the waiting program has run: the
    // wait returns after the child's end, and events ran meanwhile.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString go = dir.filePath("go");
    clsProcess process;
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = QFile(go).open(QIODevice::WriteOnly); });
    EXPECT_TRUE(
        process.StartNewProcess("/bin/sh", {"-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done; exit 3", go}, true));
    EXPECT_TRUE(timerRan) << "events ran while waiting";
    EXPECT_FALSE(process.IsRunning());
    EXPECT_EQ(process.ExitCode(), 3);
}

TEST(ChildProcess, ArgumentsReachTheChildUnchangedAndUnexpanded) {
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    const QStringList arguments = {"plain",
                                   "with blanks",
                                   "\"double\" and 'single'",
                                   "$(touch " + dir.filePath("pwned") + ")",
                                   "`id`",
                                   "a;b|c&d",
                                   "",
                                   "tab\there",
                                   "*.mp3"};
    clsProcess process;
    // The script prints each argument it got on its own line.
    ASSERT_TRUE(
        process.StartNewProcess("/bin/sh", QStringList{"-c", "printf '%s\\n' \"$@\" > \"$0\"", out} + arguments, true));
    EXPECT_EQ(process.ExitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(out)), arguments.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

TEST(ChildProcess, DestroyingTheRunnerEndsARunningChild) {
    qint64 pid = 0;
    {
        clsProcess process;
        ASSERT_TRUE(process.StartNewProcess("sleep", {"30"}, false));
        EXPECT_TRUE(process.IsRunning());
        pid = process.ProcessId();
        ASSERT_GT(pid, 0);
    }
    EXPECT_EQ(::kill(pid_t(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// A kept channel holds what the child wrote (its last 64 KiB); a dropped
// one holds nothing and reaches no one.
TEST(ChildProcess, OutputIsKeptForTheCallerOrDropped) {
    const QStringList script = {"-c", "printf 'out\\n'; printf 'err\\n' >&2; head -c 100000 /dev/zero | tr '\\0' x"};
    clsProcess kept;
    kept.SetOutputs(ChildOutput::Keep, ChildOutput::Keep);
    ASSERT_TRUE(kept.StartNewProcess("/bin/sh", script, true));
    EXPECT_EQ(kept.ExitCode(), 0);
    EXPECT_EQ(kept.StandardOutput(), QByteArray(64 * 1024, 'x'));
    EXPECT_EQ(kept.ErrorOutput(), "err\n");

    clsProcess dropped;
    dropped.SetOutputs(ChildOutput::Drop, ChildOutput::Drop);
    ASSERT_TRUE(dropped.StartNewProcess("/bin/sh", script, false));
    EXPECT_TRUE(dropped.WaitForEnd(30000));
    EXPECT_EQ(dropped.ExitCode(), 0);
    EXPECT_TRUE(dropped.StandardOutput().isEmpty());
    EXPECT_TRUE(dropped.ErrorOutput().isEmpty());
}

// Runs as the child of the test below: starts one child without waiting and
// one while waiting for it, says their process ids, and waits to be killed.
TEST(ChildProcessChild, StartTwoAndWait) {
    if (qEnvironmentVariableIsEmpty("SV_PROCESS_CHILD")) GTEST_SKIP() << "runs only as the child of the kill test";
    clsProcess started, waited;
    // Children that would run on for far longer than the test.
    ASSERT_TRUE(started.StartNewProcess("sleep", {"3600"}, false));
    QTimer::singleShot(0, [&] {
        std::printf("children %lld %lld\n", started.ProcessId(), waited.ProcessId());
        std::fflush(stdout);
    });
    waited.StartNewProcess("sleep", {"3600"}, true);
}

// A program killed outright (SIGKILL) takes the children it runs with it,
// those it waits for and those it does not.
TEST(ChildProcess, ChildrenEndWithTheProgramEvenWhenItIsKilled) {
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(program, "SV_PROCESS_CHILD", "1", "ChildProcessChild.StartTwoAndWait"));
    QByteArray out;
    const auto line = [&] {
        const qsizetype at = out.indexOf("children ");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        return end < 0 ? QByteArray() : out.mid(at, end - at);
    };
    while (line().isEmpty() && program.waitForReadyRead(30000)) out += program.readAllStandardOutput();
    const QList<QByteArray> words = line().split(' ');
    ASSERT_EQ(words.size(), 3) << out.toStdString();
    ProcessWatch children({pid_t(words[1].toLongLong()), pid_t(words[2].toLongLong())});
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(30000));
    // (Left running, they would still run after a minute.)
    EXPECT_EQ(children.RunningAfter(60000), 0);
}
