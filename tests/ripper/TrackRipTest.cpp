#include "RipperTestSupport.h"

#include "foundation/HiddenNames.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "ripper/TrackRip.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>

namespace {

// Yields before every chunk; presses Stop at yield number `stopAt` (0: never)
// and records where the progress bar stood.
class StoppingHost : public JobHost {
public:
    explicit StoppingHost(int stopAt = 0) : m_stopAt(stopAt) {}
    int YieldIntervalMs() const override { return 0; }
    void Yield() override {
        if (++yields == m_stopAt) mblnStopAll = true;
    }
    void ShowProgress(int64_t position, int64_t maximum) override {
        positions.push_back(position);
        lastMaximum = maximum;
    }
    int yields = 0;
    std::vector<int64_t> positions;
    int64_t lastMaximum = 0;

private:
    int m_stopAt;
};

std::vector<RipTrackRow> Rows(const DiscImage& image) {
    std::vector<RipTrackRow> rows;
    for (size_t i = 0; i < image.trackFrames.size(); ++i)
        rows.push_back({QStringLiteral("Track %1").arg(i + 1), image.FirstFrame(i), image.EndFrame(i),
                        !(image.hasDataTrack && i + 1 == image.trackFrames.size()), true});
    return rows;
}

}  // namespace

TEST(WavHeaderTest, TheHeaderDescribesCdAudio) {
    const QByteArray h = ConstructWavHeader(141120);
    ASSERT_EQ(h.size(), 44);
    EXPECT_EQ(h.mid(0, 4), "RIFF");
    EXPECT_EQ(LE32(h, 4), 141156u);
    EXPECT_EQ(h.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(LE32(h, 16), 16u);
    EXPECT_EQ(LE32(h, 20), 1u | 2u << 16);  // PCM, two channels
    EXPECT_EQ(LE32(h, 24), 44100u);
    EXPECT_EQ(LE32(h, 28), 176400u);
    EXPECT_EQ(LE32(h, 32), 4u | 16u << 16);  // 4 bytes a sample frame, 16 bits
    EXPECT_EQ(h.mid(36, 4), "data");
    EXPECT_EQ(LE32(h, 40), 141120u);
}

TEST_F(RipperTest, TheTickedAudioTracksBecomeWavFilesOfExactlyTheirSamples) {
    auto drive = OpenImage();
    StoppingHost job;
    QStringList announced;
    const QStringList written =
        RipTracks(drive.get(), Rows(image), output, job, [&](const QString& path) { announced << path; });
    const QStringList expected = {OutFile("Track 1.wav"), OutFile("Track 2.wav")};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(announced, expected);
    for (int t = 0; t < 2; ++t) {
        const QByteArray wav = ReadBytes(expected[t]);
        ExpectConsistentWav(wav);
        EXPECT_EQ(wav.mid(0, 44), ConstructWavHeader(uint32_t(image.trackFrames[t] * kCdFrameBytes)));
        EXPECT_TRUE(wav.mid(44) == image.Bytes(image.FirstFrame(t), image.EndFrame(t))) << "track " << t + 1;
    }
    // The data track was ticked, yet it is no audio: no file, no box.
    EXPECT_FALSE(QFileInfo::exists(OutFile("Track 3.wav")));
    EXPECT_TRUE(ui.shown.empty());
    // Nothing but the WAV files is left in the folder.
    EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // 100 a ticked audio track; the 60-frame track is read as 26, 26 and 8.
    EXPECT_EQ(job.lastMaximum, 200);
    const std::vector<int64_t> secondTrack(job.positions.end() - 3, job.positions.end());
    EXPECT_EQ(secondTrack, (std::vector<int64_t>{100, 143, 186}));
}

TEST_F(RipperTest, UntickedRowsAreSkippedAndAnEmptyTrackGivesAHeaderOnly) {
    auto drive = OpenImage();
    StoppingHost job;
    std::vector<RipTrackRow> rows = Rows(image);
    rows[0].ticked = false;
    rows[1].endFrame = rows[1].firstFrame;  // first and end frame equal
    EXPECT_EQ(RipTracks(drive.get(), rows, output, job), QStringList{OutFile("Track 2.wav")});
    EXPECT_FALSE(QFileInfo::exists(OutFile("Track 1.wav")));
    EXPECT_EQ(ReadBytes(OutFile("Track 2.wav")), ConstructWavHeader(0));
}

TEST_F(RipperTest, AMissingOutputFolderIsReportedAndNothingIsRead) {
    auto drive = OpenImage();
    StoppingHost job;
    EXPECT_TRUE(RipTracks(drive.get(), Rows(image), home.file("nowhere"), job).isEmpty());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, GetResourceString(TextId::Ripper::OutputDirectoryMissingText));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Output Directory Doesn't Exist"));
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
    EXPECT_EQ(job.yields, 0);
}

TEST_F(RipperTest, StopEndsTheTrackWithAWavWhoseSizesMatchItsDataAndRipsNoMore) {
    auto drive = OpenImage();
    // Track 1 has 100 frames: chunks before yields 1..4; Stop at the third
    // yield leaves two chunks in the file.
    StoppingHost job(3);
    QStringList announced;
    const QStringList written =
        RipTracks(drive.get(), Rows(image), output, job, [&](const QString& path) { announced << path; });
    EXPECT_EQ(written, QStringList{OutFile("Track 1.wav")});
    EXPECT_EQ(announced, written);
    const QByteArray wav = ReadBytes(OutFile("Track 1.wav"));
    ExpectConsistentWav(wav);
    EXPECT_EQ(wav.size(), 44 + 52 * kCdFrameBytes);
    EXPECT_TRUE(wav.mid(44) == image.Bytes(0, 52));
    EXPECT_FALSE(QFileInfo::exists(OutFile("Track 2.wav")));
    EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(RipperTest, StopBeforeTheFirstChunkLeavesNoFile) {
    auto drive = OpenImage();
    StoppingHost job(1);
    EXPECT_TRUE(RipTracks(drive.get(), Rows(image), output, job).isEmpty());
    EXPECT_TRUE(QDir(output).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RipperTest, AnExistingWavIsReplacedOnlyAfterYesAndThenHoldsNoOldBytes) {
    auto drive = OpenImage();
    const QByteArray old(2'000'000, 'x');  // longer than the new file
    for (const QString& name : {QStringLiteral("Track 1.wav"), QStringLiteral("Track 2.wav")}) {
        QFile f(OutFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    ui.answers = {Mb::No, Mb::Yes};  // keep track 1's file, replace track 2's
    StoppingHost job;
    const QStringList written = RipTracks(drive.get(), Rows(image), output, job);
    // Only the file this run wrote is reported.
    EXPECT_EQ(written, QStringList{OutFile("Track 2.wav")});
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].prompt,
              QStringLiteral("The file '%1' already exists. Do you wish to overwrite it?").arg(OutFile("Track 1.wav")));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Already Exists"));
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Exclamation | Mb::DefaultButton2);
    EXPECT_EQ(ReadBytes(OutFile("Track 1.wav")), old);
    const QByteArray wav = ReadBytes(OutFile("Track 2.wav"));
    EXPECT_EQ(wav.size(), 44 + 60 * kCdFrameBytes);
    ExpectConsistentWav(wav);
}

// A file takes the track's name while the track is ripped (written by hand,
// or another instance's rip of the same track): the finished track never
// replaces it unasked.  The question before the rip is asked; No keeps the
// file that appeared, and nothing of the track is left; Yes replaces it.  A
// file the user agreed to replace before the rip that another program
// replaced meanwhile is asked about again the same way.
TEST_F(RipperTest, AFileThatTakesTheTracksNameDuringTheRipIsReplacedOnlyAfterYes) {
    struct Case {
        const char* what;
        bool thereBefore;  // a file stood at the name before the rip (the user said Yes)
        int answer;        // to the question at the track's end
    };
    const Case cases[] = {{"a new file, No", false, Mb::No},
                          {"a new file, Yes", false, Mb::Yes},
                          {"the file agreed on replaced by another, No", true, Mb::No},
                          {"the file agreed on replaced by another, Yes", true, Mb::Yes}};
    const QString question =
        QStringLiteral("The file '%1' already exists. Do you wish to overwrite it?").arg(OutFile("Track 1.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        ui.shown.clear();
        if (c.thereBefore) WriteFile(output, QStringLiteral("Track 1.wav"), QByteArrayLiteral("the user's old take"));
        ui.answers = c.thereBefore ? std::deque<int>{Mb::Yes, c.answer} : std::deque<int>{c.answer};
        // At the second chunk, another program writes its own file there.
        struct Appearing : JobHost {
            int YieldIntervalMs() const override { return 0; }
            void Yield() override {
                if (++yields != 2) return;
                if (QFileInfo::exists(path)) EXPECT_TRUE(ReplaceWithNewFile(path, QByteArrayLiteral("another take")));
                else WriteFile(QFileInfo(path).path(), QFileInfo(path).fileName(), QByteArrayLiteral("another take"));
            }
            QString path;
            int yields = 0;
        } job;
        job.path = OutFile("Track 1.wav");
        auto drive = OpenImage();
        int32_t first = image.FirstFrame(0);
        const bool wrote =
            RipTrack(drive.get(), first, image.EndFrame(0), OutFile("Track 1.wav"), RipProgress{0, 100}, job);
        EXPECT_EQ(wrote, c.answer == Mb::Yes);
        ASSERT_EQ(ui.shown.size(), c.thereBefore ? 2u : 1u);
        for (const ShownBox& box : ui.shown) {
            EXPECT_EQ(box.prompt, question);
            EXPECT_EQ(box.title, QStringLiteral("File Already Exists"));
        }
        if (c.answer == Mb::Yes) {
            EXPECT_TRUE(ReadBytes(OutFile("Track 1.wav")).mid(44) == image.Bytes(0, image.EndFrame(0)));
        } else {
            EXPECT_EQ(ReadBytes(OutFile("Track 1.wav")), QByteArrayLiteral("another take"));
        }
        EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{"Track 1.wav"});
    }
}

// Where the run's record cannot be kept (the state folder read-only), the
// track's new file lies in a folder no record lists: a kill while the
// question about a file that took the track's name is open would leave it
// where no start finds it.  It is gone before the question shows; No keeps
// the other file as before, and Yes fails as the replace, which needs the
// record, would.
TEST_F(RipperTest, NoNewFileTheRecordCannotListStandsWhileTheQuestionIsOpen) {
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return EROFS; });
    const auto restore = qScopeGuard([] { RunRecord::SetRecordWriteFunctionForTesting(nullptr); });
    const QString path = OutFile("Track 1.wav");
    for (const int answer : {Mb::No, Mb::Yes}) {
        SCOPED_TRACE(answer == Mb::Yes ? "Yes" : "No");
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        ui.shown.clear();
        ui.answers = {answer, Mb::Yes};
        std::vector<QStringList> hiddenWhileShown;
        ui.whileShown = [&](const ShownBox&) {
            QStringList hidden;
            for (const QString& name :
                 QDir(output).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
                if (HiddenNames::Parse(QFile::encodeName(name).constData())) hidden << name;
            hiddenWhileShown.push_back(hidden);
        };
        // At the second chunk, another program writes its own file there.
        struct Appearing : JobHost {
            int YieldIntervalMs() const override { return 0; }
            void Yield() override {
                if (++yields == 2) WriteFile(QFileInfo(path).path(), QFileInfo(path).fileName(), "another take");
            }
            QString path;
            int yields = 0;
        } job;
        job.path = path;
        auto drive = OpenImage();
        int32_t first = image.FirstFrame(0);
        EXPECT_FALSE(RipTrack(drive.get(), first, image.EndFrame(0), path, RipProgress{0, 100}, job));
        ui.whileShown = nullptr;
        ASSERT_EQ(ui.shown.size(), answer == Mb::Yes ? 2u : 1u);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Already Exists"));
        for (const QStringList& hidden : hiddenWhileShown) EXPECT_EQ(hidden, QStringList());
        EXPECT_EQ(ReadBytes(path), QByteArrayLiteral("another take"));
        EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{"Track 1.wav"});
    }
}

// A track that replaces the file the user agreed to replace changes places
// with it through a hidden name, which only a folder the run's record lists
// takes: where the record cannot list it, the track is refused before the
// disc is read, the old file as it was.
TEST_F(RipperTest, ATrackOverAFileWithoutTheRunsRecordIsRefusedBeforeItIsRead) {
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return EROFS; });
    const auto restore = qScopeGuard([] { RunRecord::SetRecordWriteFunctionForTesting(nullptr); });
    const QString path = OutFile("Track 1.wav");
    WriteFile(QFileInfo(path).path(), QFileInfo(path).fileName(), "the old take");
    ui.answers = {Mb::Yes, Mb::Yes};
    struct Counting : JobHost {
        int YieldIntervalMs() const override { return 0; }
        void Yield() override { ++yields; }
        int yields = 0;
    } job;
    auto drive = OpenImage();
    int32_t first = image.FirstFrame(0);
    EXPECT_FALSE(RipTrack(drive.get(), first, image.EndFrame(0), path, RipProgress{0, 100}, job));
    EXPECT_EQ(job.yields, 0) << "the disc was read";
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Already Exists"));
    EXPECT_TRUE(ui.shown[1].prompt.contains(NoRecordText())) << ui.shown[1].prompt.toStdString();
    EXPECT_EQ(ReadBytes(path), QByteArrayLiteral("the old take"));
    EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{"Track 1.wav"});
}

// The box of a read that keeps failing shows once the track's file holds
// what was read and stands at its name: with the run's record not kept, a
// run killed while the box is open would otherwise leave the new file
// under a hidden name in a folder no record lists, where no start finds it.
TEST_F(RipperTest, AReadErrorBoxShowsOnceTheTracksFileStandsAtItsName) {
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return EROFS; });
    const auto restore = qScopeGuard([] { RunRecord::SetRecordWriteFunctionForTesting(nullptr); });
    const QString path = OutFile("long.wav");
    QStringList whileShown;
    ui.whileShown = [&](const ShownBox&) {
        whileShown = QDir(output).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    auto drive = OpenImage();
    StoppingHost job;
    // A track said to run 40 frames past the end of the disc.
    int32_t first = image.EndFrame(2) - 30;
    EXPECT_TRUE(RipTrack(drive.get(), first, image.EndFrame(2) + 40, path, RipProgress{0, 100}, job));
    ui.whileShown = nullptr;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, CdLibraryErrorText(drive->LastError()));
    EXPECT_EQ(whileShown, QStringList{QStringLiteral("long.wav")});
    ExpectConsistentWav(ReadBytes(path));
}

// Yes replaces the file the question was about and no other.  While the
// question is open (before the rip, or after it about a file that took the
// name during the rip), another program moves that file away and saves a
// file of its own under the name: that file is kept, and the track fails
// with a box that says so.  A file moved away with nothing put in its place
// leaves the name free for the track.
TEST_F(RipperTest, YesReplacesOnlyTheFileTheQuestionWasAbout) {
    struct Case {
        const char* what;
        bool thereBefore;      // the file stood there before the rip (else it is written during it)
        bool anotherPutThere;  // while the question is open, a file of another program takes the name
    };
    const Case cases[] = {{"asked before the rip, another file put there", true, true},
                          {"asked after the rip, another file put there", false, true},
                          {"asked before the rip, the file moved away", true, false}};
    const QString path = OutFile("Track 1.wav");
    const QString movedTo = home.file("the user's take.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        QFile::remove(movedTo);
        ui.shown.clear();
        if (c.thereBefore) WriteFile(output, QStringLiteral("Track 1.wav"), QByteArrayLiteral("X"));
        ui.answers = {Mb::Yes};
        ui.whileShown = [&](const ShownBox& box) {
            if (box.title != QStringLiteral("File Already Exists")) return;
            ASSERT_TRUE(QFile::rename(path, movedTo));
            if (c.anotherPutThere) WriteFile(output, QStringLiteral("Track 1.wav"), QByteArrayLiteral("Y"));
        };
        // Track 2 unticked; without a file before the rip, X is written at
        // the second chunk of the rip.
        struct Writing : JobHost {
            int YieldIntervalMs() const override { return 0; }
            void Yield() override {
                if (++yields == 2 && write) WriteFile(QFileInfo(path).path(), QFileInfo(path).fileName(), "X");
            }
            QString path;
            bool write = false;
            int yields = 0;
        } job;
        job.path = path;
        job.write = !c.thereBefore;
        std::vector<RipTrackRow> rows = Rows(image);
        rows[1].ticked = false;
        auto drive = OpenImage();
        const QStringList written = RipTracks(drive.get(), rows, output, job);
        ui.whileShown = nullptr;

        EXPECT_EQ(ReadBytes(movedTo), QByteArrayLiteral("X"));
        if (!c.anotherPutThere) {
            EXPECT_EQ(written, QStringList{path});
            EXPECT_TRUE(ReadBytes(path).mid(44) == image.Bytes(0, image.EndFrame(0)));
            EXPECT_EQ(ui.shown.size(), 1u);
        } else {
            EXPECT_TRUE(written.isEmpty());
            EXPECT_EQ(ReadBytes(path), QByteArrayLiteral("Y"));
            ASSERT_EQ(ui.shown.size(), 2u);
            EXPECT_EQ(ui.shown[1].prompt, path + QStringLiteral("\r\n\r\nThe ripped file could not be saved:\r\n\r\n"
                                                                "File already exists. Another file has taken this "
                                                                "name since it was chosen, and that file was kept."));
            EXPECT_EQ(ui.shown[1].title, QStringLiteral("File Could Not Be Written"));
            EXPECT_EQ(ui.shown[1].style, Mb::OKOnly | Mb::Exclamation);
        }
        EXPECT_EQ(ui.shown[0].prompt,
                  QStringLiteral("The file '%1' already exists. Do you wish to overwrite it?").arg(path));
        // Nothing of the track is left beside the file kept.
        EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList{"Track 1.wav"});
    }
}

TEST_F(RipperTest, AFileThatCannotBeCreatedAsksWhetherToGoOn) {
    auto drive = OpenImage();
    for (const int answer : {Mb::Yes, Mb::No}) {
        SCOPED_TRACE(answer);
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        ui.shown.clear();
        ui.answers = {answer};
        std::vector<RipTrackRow> rows = Rows(image);
        rows[0].name = QStringLiteral("no such folder/Track 1");
        StoppingHost job;
        const QStringList written = RipTracks(drive.get(), rows, output, job);
        ASSERT_EQ(ui.shown.size(), 1u);
        const QString path = OutFile("no such folder/Track 1.wav");
        EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("Unable to create file '%1' to rip CD audio data to. Do you wish "
                                                     "to continue ripping further tracks?")
                                          .arg(path));
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Could Not Be Created"));
        EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Exclamation);
        EXPECT_EQ(written, answer == Mb::Yes ? QStringList{OutFile("Track 2.wav")} : QStringList{});
        EXPECT_EQ(job.mblnStopAll, answer == Mb::No);
    }
}

TEST_F(RipperTest, ReadsThatKeepFailingEndTheTrackWithTheChunksReadSoFar) {
    auto drive = OpenImage();
    StoppingHost job;
    // A track said to run 40 frames past the end of the disc.
    const int32_t end = image.EndFrame(2) + 40;
    int32_t first = image.EndFrame(2) - 30;
    const bool wrote = RipTrack(drive.get(), first, end, OutFile("long.wav"), RipProgress{0, 100}, job);
    EXPECT_TRUE(wrote);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly);
    EXPECT_EQ(ui.shown[0].prompt, CdLibraryErrorText(drive->LastError()));
    EXPECT_FALSE(ui.shown[0].prompt.isEmpty());
    const QByteArray wav = ReadBytes(OutFile("long.wav"));
    ExpectConsistentWav(wav);
    EXPECT_EQ((wav.size() - 44) % kCdFrameBytes, 0);
    EXPECT_LT(wav.size() - 44, 70 * kCdFrameBytes);
    EXPECT_FALSE(job.mblnStopAll);  // the batch would go on with the next track
}
