// A rip whose run cannot keep its record: the state folder lies on a
// read-only disk.  The rip runs in a child, this test program started again
// with that folder as its state folder (a run keeps to the state folder it
// began with) and SV_RIP_NO_RECORD_DIR naming the folder of the disc image
// and the output folder, running only RipNoRecordChild.Rip.

#include "RipperTestSupport.h"

#include "foundation/Errors.h"
#include "foundation/JobHost.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "ripper/TrackRip.h"
#include "support/ChildOfTest.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>

// The child: rips the disc in SV_RIP_NO_RECORD_DIR into its folder "out",
// answering Yes to the question about a file there and SV_RIP_ANSWER ("Yes"
// or "No") to the next.  Prints each box (a line: "box", its title, its
// style and its prompt with its line breaks as "|", tab-separated), then
// the files written, then whether the batch was stopped.
TEST(RipNoRecordChild, Rip) {
    const QString folder = QFile::decodeName(qgetenv("SV_RIP_NO_RECORD_DIR"));
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the test of a rip without its record";
    ScriptedUi ui;
    ui.answers = {Mb::Yes, qgetenv("SV_RIP_ANSWER") == "Yes" ? Mb::Yes : Mb::No};
    const DiscImage image = DiscImageIn(folder);
    int32_t error = 1;
    auto drive = CdDrive::Open(image.cuePath, error);
    ASSERT_EQ(error, CdError::None);
    JobHost job;
    const QStringList written = RipTracks(drive.get(), AudioRows(image), folder + QStringLiteral("/out"), job);
    for (const ShownBox& box : ui.shown)
        std::printf("box\t%s\t%d\t%s\n", box.title.toUtf8().constData(), box.style,
                    QString(box.prompt).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toUtf8().constData());
    std::printf("written\t%s\n", written.join(QLatin1Char(',')).toUtf8().constData());
    std::printf("stopped\t%d\n", job.mblnStopAll ? 1 : 0);
    std::fflush(stdout);
}

// With the state folder on a read-only disk the run keeps no record, so a
// track over a file the user agreed to replace cannot set that file aside:
// the file stays as it was, nothing of the track is left, and the box asks
// the Ripper's question as ever, with the state folder that could not keep
// the record named between, and why.  Yes goes on with the next track (a
// new file, which needs no record), No stops the batch.
TEST_F(RipperTest, ATrackOverAFileWithoutTheRunsRecordNamesTheStateFolderAndAsksWhetherToGoOn) {
    SmallFileSystem disk("1m");
    ASSERT_TRUE(disk.mounted()) << "no small file system of its own: " << disk.reason;
    ASSERT_TRUE(disk.makeReadOnly());
    const QString old = QStringLiteral("the user's own take");
    const QString path = OutFile(QStringLiteral("Track 1.wav"));
    const QString reason =
        GetResourceString(TextId::Common::NoRunRecordText)
            .arg(disk.path() + QStringLiteral("/Sonivard/Runs"), StandardErrorText(ErrnoToErrorNumber(EROFS, true)))
            .replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    const QString question = QStringLiteral(
                                 "Unable to write to file '%1' to rip CD audio data to.||%2||Do you wish to "
                                 "continue ripping further tracks?")
                                 .arg(path, reason);
    for (const char* answer : {"Yes", "No"}) {
        SCOPED_TRACE(answer);
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        WriteFile(output, QStringLiteral("Track 1.wav"), old.toUtf8());
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(child,
                                                   {{QStringLiteral("XDG_STATE_HOME"), disk.path()},
                                                    {QStringLiteral("SV_RIP_NO_RECORD_DIR"), home.path()},
                                                    {QStringLiteral("SV_RIP_ANSWER"), QString::fromLatin1(answer)}},
                                                   "RipNoRecordChild.Rip"));
        ASSERT_TRUE(child.waitForFinished(120000));
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QStringList boxes = lines.filter(QRegularExpression(QStringLiteral("^box\t")));
        ASSERT_EQ(boxes.size(), 2) << lines.join('\n').toStdString();
        EXPECT_TRUE(
            boxes[0].endsWith(QStringLiteral("The file '%1' already exists. Do you wish to overwrite it?").arg(path)))
            << boxes[0].toStdString();
        EXPECT_EQ(boxes[1].toStdString(), QStringLiteral("box\tFile Could Not Be Written\t%1\t%2")
                                              .arg(Mb::YesNo | Mb::Exclamation)
                                              .arg(question)
                                              .toStdString());
        const bool goesOn = QLatin1String(answer) == QLatin1String("Yes");
        EXPECT_TRUE(
            lines.contains(QStringLiteral("written\t") + (goesOn ? OutFile(QStringLiteral("Track 2.wav")) : "")))
            << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(goesOn ? QStringLiteral("stopped\t0") : QStringLiteral("stopped\t1")));
        EXPECT_EQ(ReadBytes(path), old.toUtf8());
        EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden),
                  goesOn ? QStringList({"Track 1.wav", "Track 2.wav"}) : QStringList{"Track 1.wav"});
    }
}
