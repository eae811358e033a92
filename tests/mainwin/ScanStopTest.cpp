// Stop during a scan of large files, and during a scan of a disk whose reads
// take as long as the test holds them, driven through the window: the window answers at once
// however long the files in the readers' hands would take to read, the rows
// kept are the first rows of the scan run to its end, and a new scan or the
// program's end while readers are still held in their reads works.

#include "mainwin/MainWinSupport.h"

#include "foundation/NativePath.h"
#include "scanning/engine/ScanResultsModel.h"
#include "support/Audio.h"
#include "support/ChildOfTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large files read for seconds each: files of zeros, which the MPEG header
// search reads through to their end looking for a frame.  Sparse, so they
// cost no disk.
constexpr int64_t kLargeFile = int64_t(3) << 30;

void MakeSparseFile(const QString& path, int64_t size) {
    const int fd = ::open(NativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, size), 0) << path;
    ::close(fd);
}

QList<QStringList> Rows(const ScanResultsModel& model) {
    QList<QStringList> rows;
    for (int r = 0; r < model.rows(); ++r) rows << model.rowTexts(r);
    return rows;
}

// The threads of the scan's readers that have not ended.
QStringList ReaderTasks() {
    QStringList tasks;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "scan reader") tasks << task;
    }
    return tasks;
}

int ReaderThreads() { return int(ReaderTasks().size()); }

// Whether a reader has one of `files` open (a reader opens files with
// descriptors of its own).
bool ReaderHasOpen(const QStringList& files) {
    for (const QString& task : ReaderTasks()) {
        const QString fds = QStringLiteral("/proc/self/task/%1/fd").arg(task);
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (files.contains(QFile::symLinkTarget(fds + QLatin1Char('/') + fd))) return true;
    }
    return false;
}

class ScanStopTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
        folder = work.path() + QStringLiteral("/Large");
        for (const char* name : {"b.mp3", "c.mp3", "e.mp3", "f.mp3"})
            large << folder + QLatin1Char('/') + QLatin1String(name);
        // In name order: real MP3s among the large files, so readers have
        // later small files done while earlier large ones are still read.
        WriteFile(folder, QStringLiteral("a.mp3"), LameAudio());
        for (const char* name : {"b.mp3", "c.mp3", "e.mp3", "f.mp3"})
            MakeSparseFile(folder + QLatin1Char('/') + QLatin1String(name), kLargeFile);
        WriteFile(folder, QStringLiteral("d.mp3"), LameAudio());
        // The scans compared read the same files: each sees the same
        // "Accessed" text.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"})
            SetAccessTimeAhead(folder + QLatin1Char('/') + QLatin1String(name));
        OpenWindow();
    }

    QString folder;
    QStringList large;
};

TEST_F(ScanStopTest, StopAmongLargeFilesLeavesTheWindowAnsweringAndKeepsTheFirstRows) {
    // A timer stands for the user: it presses Stop once a reader is inside
    // a large file, and so shows the window handling events while one is.
    // (That the window waits for no read at all is shown by the slow-disk
    // test below, whose reads last until it lets them go.)
    bool stopped = false;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!stopped && window->LabelStatusBar->text().startsWith(QLatin1String("Processing: ")) &&
            ReaderHasOpen(large)) {
            window->BtnStop_Click();
            stopped = true;
        }
    });
    tick.start();
    Scan(folder);
    tick.stop();

    ASSERT_TRUE(stopped) << "the scan ended before Stop was pressed";
    EXPECT_EQ(window->LabelStatusBar->text(), "Scan complete");
    EXPECT_FALSE(window->mblnProcessRunning);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    const QList<QStringList> kept = Rows(*window->ScanResults());

    // The scan run to its end: the rows kept are its first rows.
    Scan(folder);
    const QList<QStringList> all = Rows(*window->ScanResults());
    ASSERT_EQ(FileNames(*window->ScanResults()), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"}))
        << Shown();
    EXPECT_LT(kept.size(), all.size());
    EXPECT_EQ(kept, all.mid(0, kept.size()));
}

// ---- a disk whose reads take as long as the test holds them ---------------------------

// Files read at once from the page cache, and files whose every read waits
// while the test holds it (tests/mainwin/SlowReads.c, preloaded into the
// child that scans them).
constexpr int kFastFiles = 3;
constexpr int kSlowFiles = 8;

// Handles events until `done`; whether it came within `milliseconds` (a
// bound for a fault only).
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

class ScanStopSlowDiskChild : public MainWindowTest {
protected:
    // Scans `root` with its subfolders and presses Stop once `stopNow`; the
    // longest time the window then left events unhandled, until the answer
    // after the job's end.
    qint64 ScanAndStop(const QString& root, const std::function<bool()>& stopNow) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastAnswer = 0, stoppedAt = -1, longestAfterStop = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (stoppedAt >= 0) longestAfterStop = std::max(longestAfterStop, now - lastAnswer);
            lastAnswer = now;
            if (stoppedAt < 0 && stopNow()) {
                window->BtnStop_Click();
                stoppedAt = lastAnswer = clock.elapsed();
            }
        });
        tick.start();
        Scan(root, true);
        const qint64 ended = clock.elapsed();
        while (lastAnswer < ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        tick.stop();
        EXPECT_GE(stoppedAt, 0) << "the scan ended before Stop was pressed";
        return longestAfterStop;
    }
};

// The child: SV_SLOW_SCAN_DIR names the folder to scan; the reads of files
// under its "b" are held while this test says.
TEST_F(ScanStopSlowDiskChild, Run) {
    const QString root = qEnvironmentVariable("SV_SLOW_SCAN_DIR");
    if (root.isEmpty()) GTEST_SKIP() << "runs only as the child of the slow-disk stop test";
    const SlowDisk slow;
    ASSERT_TRUE(slow.loaded()) << "the slow-read library is not preloaded";
    OpenWindow();

    // Stop comes once the rows of the fast files are made and readers are
    // held in reads of "b", which end only when the test lets them: the scan
    // ends while they are still held, so Stop waited for none of them.
    slow.hold(1, 0);
    const qint64 answered =
        ScanAndStop(root, [&] { return window->ScanResults()->rows() >= kFastFiles && slow.waiting() > 0; });
    EXPECT_GT(slow.waiting(), 0) << "Stop waited for the reads held";
    std::printf("answered %lld ms after Stop\n", static_cast<long long>(answered));
    std::fflush(stdout);
    EXPECT_EQ(window->LabelStatusBar->text(), "Scan complete");
    EXPECT_FALSE(window->mblnProcessRunning);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    const QList<QStringList> kept = Rows(*window->ScanResults());

    // A new scan while the stopped scan's readers are still held in their
    // reads: it reads every file, and the rows kept were its first rows.
    EXPECT_GT(slow.waiting(), 0) << "the reads had ended before the next scan";
    slow.hold(0, 0);
    Scan(root, true);
    const QList<QStringList> all = Rows(*window->ScanResults());
    ASSERT_EQ(all.size(), kFastFiles + kSlowFiles) << Shown();
    EXPECT_GE(kept.size(), kFastFiles);
    EXPECT_LT(kept.size(), all.size());
    EXPECT_EQ(kept, all.mid(0, kept.size()));

    // File > Exit while readers of a stopped scan are held in their reads:
    // they end after the window, its scan and the program's tag object are
    // gone, and nothing of those is touched.
    slow.hold(1, 0);
    const int heldBefore = slow.waiting();
    ScanAndStop(root, [&] { return slow.waiting() > heldBefore; });
    EXPECT_GT(slow.waiting(), heldBefore) << "the reads had ended before the window closed";
    CloseWindow();
    slow.hold(0, 0);
    slow.release();
    EXPECT_TRUE(WaitFor([] { return ReaderThreads() == 0; }, 120000)) << "readers still run";

    // And the program ends while readers are held in their reads.
    OpenWindow();
    slow.hold(1, 0);
    ScanAndStop(root, [&] { return slow.waiting() > 0; });
    CloseWindow();
    EXPECT_GT(ReaderThreads(), 0) << "the readers had ended before the program";
    std::printf("done\n");
    std::fflush(stdout);
}

TEST(ScanStopSlowDiskTest, StopAnswersAtOnceWhileReadsTakeSecondsAndANewScanOrTheProgramsEndWorks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("Collection"));
    Mp3Recipe recipe;
    recipe.v1 = true;
    for (int i = 0; i < kFastFiles + kSlowFiles; ++i) {
        const bool fast = i < kFastFiles;
        recipe.v1Title = QStringLiteral("Song %1").arg(i);
        recipe.v2 = {{"TIT2", recipe.v1Title}, {"TPE1", QStringLiteral("Artist")}};
        const QString path = WriteFile(root + (fast ? QStringLiteral("/a") : QStringLiteral("/b")),
                                       QStringLiteral("%1.mp3").arg(i, 2, 10, QLatin1Char('0')), MakeMp3(recipe));
        ASSERT_FALSE(path.isEmpty());
        SetAccessTimeAhead(path);
    }
    // Reads of "b" are held until the child lets them go.
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgainOnSlowDisk(
        child,
        {{QStringLiteral("SV_SLOW_READ_DIR"), root + QStringLiteral("/b")}, {QStringLiteral("SV_SLOW_SCAN_DIR"), root}},
        "ScanStopSlowDiskChild.Run"));
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out << err;
    EXPECT_EQ(child.exitCode(), 0) << out << err;
    EXPECT_TRUE(out.contains(QLatin1String("\ndone\n"))) << out << err;
    EXPECT_TRUE(out.contains(QLatin1String(" ms after Stop\n"))) << out << err;
}

}  // namespace
