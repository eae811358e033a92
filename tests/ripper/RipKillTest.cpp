// A rip killed outright (SIGKILL) in the middle of a track leaves its hidden
// partial WAV behind; the next rip into the folder removes it, and leaves a
// partial file that a living process still writes.
//
// The rip runs in a child: this test program started again with
// SV_RIP_KILL_DIR naming the folder of the disc image and the output folder,
// running only RipKillChild.Rip.

#include "RipperTestSupport.h"

#include "foundation/AtomicFile.h"
#include "foundation/JobHost.h"
#include "ripper/TrackRip.h"
#include "support/ChildOfTest.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>

namespace {

// The hidden files in `folder`, by name.
QStringList HiddenFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Says "ripping" once the first chunk of the first track is written, then
// holds the rip there until the child is killed.
class HeldHost : public JobHost {
public:
    int YieldIntervalMs() const override { return 0; }
    void Yield() override {
        if (++m_yields < 2) return;
        std::printf("ripping\n");
        std::fflush(stdout);
        for (;;) QThread::sleep(60);
    }

private:
    int m_yields = 0;
};

}  // namespace

TEST(RipKillChild, Rip) {
    const QString folder = QFile::decodeName(qgetenv("SV_RIP_KILL_DIR"));
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the kill test";
    ScriptedUi ui;
    const DiscImage image = DiscImageIn(folder);
    int32_t error = 1;
    auto drive = CdDrive::Open(image.cuePath, error);
    ASSERT_EQ(error, CdError::None);
    HeldHost job;
    RipTracks(drive.get(), AudioRows(image), folder + QStringLiteral("/out"), job);
    std::printf("done\n");
    std::fflush(stdout);
}

TEST_F(RipperTest, ThePartialFileOfAKilledRipGoesAtTheNextRipIntoTheFolderAndALiveOneStays) {
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(child, "SV_RIP_KILL_DIR", home.path(), "RipKillChild.Rip"));
    QByteArray out;
    while (!out.contains("ripping") && child.waitForReadyRead(60000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ripping")) << out.toStdString() << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_FALSE(out.contains("done")) << "the rip ended before it was killed";

    // The killed rip's hidden WAV, with its first chunk, stays for now.
    const QStringList left = HiddenFiles(output);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(left[0].startsWith(QLatin1String(".Track 1.wav.sv-new-"))) << left[0].toStdString();
    EXPECT_GT(QFileInfo(QDir(output).filePath(left[0])).size(), int64_t(kRipChunkFrames) * kCdFrameBytes);

    // A file another writer is still making in the folder.
    AtomicFileWriter live(OutFile(QStringLiteral("Notes.txt")));
    live.write(QByteArrayLiteral("being written"));
    const QStringList withLive = HiddenFiles(output);
    ASSERT_EQ(withLive.size(), 2);

    // The next rip into the folder: the dead partial goes, the live one stays.
    auto drive = OpenImage();
    JobHost job;
    const QStringList written = RipTracks(drive.get(), AudioRows(image), output, job);
    EXPECT_EQ(written, QStringList({OutFile("Track 1.wav"), OutFile("Track 2.wav")}));
    QStringList stays = withLive;
    stays.removeAll(left[0]);
    EXPECT_EQ(HiddenFiles(output), stays);
    live.commit();
    EXPECT_TRUE(HiddenFiles(output).isEmpty());
    EXPECT_EQ(ReadBytes(OutFile(QStringLiteral("Notes.txt"))), "being written");
}
