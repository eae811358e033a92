/*
 * Tests that the fixture's disc image opens as a drive, with its listing, table of contents and
 * audio samples, and that other paths are refused with the right error and text. RipperTest::SetUp
 * writes an image of two audio tracks and one data track, and installs a drive lister that names
 * only its cue sheet. Each test then opens that image through CdDrive::Open. The named-pipe test
 * runs its listing and opens on a thread of their own. If those block, it unblocks them by briefly
 * opening each pipe for writing.
 */
#include "RipperTestSupport.h"

#include "foundation/ResourceStrings.h"
#include "ripper/CueSheet.h"
#include "support/ScopedEnvironment.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(RipperTest, TheImageOpensAsADiscWithItsTracksAndTheirTypes) {
    // The list holds just the sheet because SetUp's lister returns nothing else.
    EXPECT_EQ(ListCdDrives(), QStringList{image.cuePath});
    auto drive = OpenImage();
    ASSERT_TRUE(drive);
    CdTableOfContents toc;
    ASSERT_TRUE(drive->ReadToc(toc));
    ASSERT_EQ(toc.tracks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toc.tracks[i].number, int(i + 1));
        EXPECT_EQ(toc.tracks[i].firstFrame, image.FirstFrame(i));
        EXPECT_EQ(toc.tracks[i].endFrame, image.EndFrame(i));
        // kAudioFrames has two entries, so tracks 1 and 2 are audio and the third, of kDataFrames,
        // is data.
        EXPECT_EQ(toc.tracks[i].audio, i < 2);
    }
    // The lead-out is where the last track, the data track, ends.
    EXPECT_EQ(toc.leadOutFrame, image.EndFrame(2));
}

TEST_F(RipperTest, AudioReadsReturnTheImagesSamplesInTheirByteOrder) {
    auto drive = OpenImage();
    ASSERT_TRUE(drive);
    // Across the border of the two audio tracks, more than one library read long.
    QByteArray buffer(60 * kCdFrameBytes, '\0');
    ASSERT_TRUE(drive->ReadAudio(70, 60, buffer.data()));
    // Bytes takes an end-exclusive frame range, so 70 to 130 is the same 60 frames that were read.
    EXPECT_EQ(buffer, image.Bytes(70, 130));
}

TEST_F(RipperTest, APathThatIsNoDriveOrImageDoesNotOpen) {
    // A missing sheet, an empty path and a directory all give NotACdDevice, unlike the pipes
    // below, which give BadDiscImage.
    for (const QString& path : {home.file("missing.cue"), QString(), home.path()}) {
        int32_t error = 0;
        EXPECT_FALSE(CdDrive::Open(path, error)) << path.toStdString();
        EXPECT_EQ(error, CdError::NotACdDevice);
    }
}

// A named pipe blocks its first read until something writes to it: named as
// a drive, whatever its name, it is refused unread, and so is an image whose
// sheet is one.
TEST_F(RipperTest, ANamedPipeCalledLikeASheetIsNeverReadAsOne) {
    const QString folder = home.file(QStringLiteral("pipes"));
    QDir().mkpath(folder);
    QStringList pipes;
    auto pipe = [&](const QString& name) {
        const QString path = QDir(folder).filePath(name);
        // Mode 0600 lets only the owner read and write the pipe.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
        pipes << path;
        return path;
    };
    const QString sheet = pipe(QStringLiteral("pipe.cue"));
    const QString bin = pipe(QStringLiteral("pipe.bin"));
    const QString bare = pipe(QStringLiteral("pipe"));
    // A real BIN file beside a sheet that is a pipe.
    const QString binBesidePipe = WriteFile(folder, QStringLiteral("beside.bin"), QByteArray(kCdFrameBytes, '\0'));
    // Here the named device is the real BIN file, and the refusal must come from its sheet,
    // beside.cue, which is a pipe.
    const QString sheetBesideBin = pipe(QStringLiteral("beside.cue"));

    const struct {
        QString device;
        QString why;
    } cases[] = {
        {sheet, GetResourceString(TextId::Ripper::NotADiscImage).arg(sheet)},
        {bin, GetResourceString(TextId::Ripper::NotADiscImage).arg(bin)},
        {bare, GetResourceString(TextId::Ripper::NotADiscImage).arg(bare)},
        {binBesidePipe, CueProblemText({CueProblem::Unreadable, 0}, sheetBesideBin)},
    };
    QStringList named;
    for (const auto& c : cases) named << c.device;
    // With the testing lister cleared, the list is expected to end with the devices named in
    // kCdDevicesVariable, joined by colons.
    SetCdDriveListerForTesting({});
    ScopedEnvironment devices(kCdDevicesVariable, QFile::encodeName(named.join(QLatin1Char(':'))));

    struct Outcome {
        QStringList listed;
        std::vector<std::pair<int32_t, QString>> refusals;  // error and text of each named device
        int opened = 0;
    };
    // In a thread of its own: a read that blocks fails the test rather than
    // hanging the suite.
    std::future<Outcome> outcome = std::async(std::launch::async, [named] {
        Outcome out;
        out.listed = ListCdDrives();
        for (const QString& device : named) {
            int32_t error = CdError::None;
            QString why;
            if (CdDrive::Open(device, error, &why)) ++out.opened;
            out.refusals.emplace_back(error, why);
        }
        return out;
    });
    // The future from std::async waits for its task when destroyed, so a blocked thread must be
    // released before the test can return at all.
    if (outcome.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "opening a named pipe blocked";
        // A writer that comes and goes ends each blocked open or read.
        auto release = [&] {
            for (const QString& path : pipes) {
                // With O_NONBLOCK, opening a FIFO for writing fails while no reader has it open,
                // so a writer only appears for a read that waits; closing it at once gives that
                // reader end of file.
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        };
        auto ready = [&] { return outcome.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready; };
        // At most 1000 rounds of about 20 ms each, so roughly 20 seconds, before giving up.
        for (int round = 0; round < 1000 && !ready(); ++round) release();
        ASSERT_EQ(outcome.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "still blocked";
    }
    const Outcome out = outcome.get();
    // Listed as named: the list opens nothing.
    EXPECT_EQ(out.listed.mid(out.listed.size() - named.size()), named);
    EXPECT_EQ(out.opened, 0);
    ASSERT_EQ(out.refusals.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].device.toStdString());
        EXPECT_EQ(out.refusals[i].first, CdError::BadDiscImage);
        EXPECT_EQ(out.refusals[i].second.toStdString(), cases[i].why.toStdString());
    }
}

TEST(CdLibraryErrorTextTest, EveryCodeHasItsTextAndOthersNone) {
    const struct {
        int32_t code;
        int32_t text;
    } cases[] = {{0, TextId::Ripper::CDNoError},         {-1, TextId::Ripper::CDLibraryNotLoaded},
                 {-4, TextId::Ripper::CDManagerError},   {-5, TextId::Ripper::CDUnused},
                 {-6, TextId::Ripper::CDBufferTooSmall}, {-7, TextId::Ripper::CDInvalidHandle},
                 {-10, TextId::Ripper::CDNotACDROM},     {-15, TextId::Ripper::CDJitterAdjustFailed}};
    for (const auto& c : cases) EXPECT_EQ(CdLibraryErrorText(c.code), GetResourceString(c.text)) << c.code;
    // Codes beside the table, both positive and past the last one, give an empty text.
    for (int32_t code : {1, -16, 36}) EXPECT_TRUE(CdLibraryErrorText(code).isEmpty()) << code;
}
