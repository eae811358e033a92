// Stop during a scan of large files, driven through the window: the window
// answers at once however long the files in the readers' hands would take
// to read, and the rows kept are the first rows of the scan run to its end.

#include "mainwin/MainWinSupport.h"

#include "foundation/NativePath.h"
#include "scanning/engine/ScanResultsModel.h"
#include "support/Audio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large files read for seconds each: files of zeros, which the MPEG header
// search reads through to their end looking for a frame.  Sparse, so they
// cost no disk.
constexpr int64_t kLargeFile = int64_t(3) << 30;
// The longest the window may go without handling an event.  It answers
// within a few tens of milliseconds; the margin is for a loaded machine.
// Waiting for a reader to get through a large file costs seconds.
constexpr qint64 kAnswerMs = 1000;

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

class ScanStopTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (LameAudio().isEmpty()) GTEST_SKIP() << "lame is not installed";
        folder = work.path() + QStringLiteral("/Large");
        // In name order: real MP3s among the large files, so readers have
        // later small files done while earlier large ones are still read.
        WriteFile(folder, QStringLiteral("a.mp3"), LameAudio());
        for (const char* name : {"b.mp3", "c.mp3", "e.mp3", "f.mp3"})
            MakeSparseFile(folder + QLatin1Char('/') + QLatin1String(name), kLargeFile);
        WriteFile(folder, QStringLiteral("d.mp3"), LameAudio());
        // The two scans compared read the same files: an access time a day
        // ahead is one no read moves, so both see the same "Accessed" text.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3"}) {
            const timespec times[2] = {{std::time(nullptr) + 86400, 0}, {0, UTIME_OMIT}};
            const QByteArray path = NativePath(folder + QLatin1Char('/') + QLatin1String(name));
            ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0) << name;
        }
        OpenWindow();
    }

    QString folder;
};

TEST_F(ScanStopTest, StopAmongLargeFilesLeavesTheWindowAnsweringAndKeepsTheFirstRows) {
    // A timer stands for the user: it presses Stop once files are being
    // processed, and measures the longest time the window leaves events
    // unhandled from the start of the job until after its end.
    QElapsedTimer clock;
    clock.start();
    qint64 lastAnswer = 0, longest = 0, processingAt = -1, stoppedAt = -1, longestAfterStop = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - lastAnswer);
        if (stoppedAt >= 0) longestAfterStop = std::max(longestAfterStop, now - lastAnswer);
        lastAnswer = now;
        if (processingAt < 0 && window->LabelStatusBar->text().startsWith(QLatin1String("Processing: ")))
            processingAt = now;
        // The readers are well into the large files by then.
        if (stoppedAt < 0 && processingAt >= 0 && now - processingAt >= 200) {
            window->BtnStop_Click();
            stoppedAt = clock.elapsed();
            lastAnswer = stoppedAt;
        }
    });
    tick.start();
    Scan(folder);
    const qint64 ended = clock.elapsed();
    // The answer after the job's end closes the last gap.
    while (lastAnswer < ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tick.stop();

    ASSERT_GE(stoppedAt, 0) << "the scan ended before Stop was pressed";
    EXPECT_LE(longestAfterStop, kAnswerMs) << "no event handled for so long after Stop";
    EXPECT_LE(longest, kAnswerMs) << "no event handled for so long during the scan";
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

}  // namespace
