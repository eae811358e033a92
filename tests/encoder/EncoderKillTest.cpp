// An Encode All batch killed outright (SIGKILL): the LAMEs it runs end with
// it, however much of their files is left (here: LAMEs that would never end
// by themselves), and the partial outputs they leave, and the folders of the
// names LAME was given, are swept by the next run.
//
// The batch runs in a child: this test program started again with
// SV_ENCODER_KILL_DIR naming the folder, running only EncoderKillChild.Batch.

#include "foundation/HiddenNames.h"
#include "encoder/ConversionBatch.h"
#include "foundation/JobHost.h"
#include "support/Audio.h"
#include "support/ChildOfTest.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// CBR 320 kbit at LAME's slowest algorithm.
EncoderDecoderOptions SlowOptions() {
    EncoderDecoderOptions o;
    o.lngBitrate = 18;
    o.lngMaximumVBRBitrate = 18;
    o.lngAlgorithmQuality = 1;
    o.intTargetBitrateForABR = 128;
    o.lngOutputSamplingFrequency = 1;
    o.blnSameAsInputDirectory = true;
    o.dblHighPassFilteringFreqkHz = 0.001;
    o.dblLowPassFilteringFreqkHz = 50000;
    return o;
}

// A WAV file of `seconds` of stereo noise.
QByteArray NoiseWav(int seconds) {
    QByteArray wav = MakeWav(44100, 2, seconds * 1000);
    auto* samples = reinterpret_cast<quint32*>(wav.data() + 44);
    QRandomGenerator::global()->fillRange(samples, size_t(wav.size() - 44) / sizeof(quint32));
    return wav;
}

// The program's hidden names in the folder (foundation/HiddenNames.h).
QStringList Partials(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (HiddenNames::Parse(QFile::encodeName(name).constData())) names << name;
    return names;
}

}  // namespace

TEST(EncoderKillChild, Batch) {
    const QString folder = QFile::decodeName(qgetenv("SV_ENCODER_KILL_DIR"));
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of the kill test";
    ScriptedUi ui;
    bool stop = false;
    LameConverter converter{stop};
    converter.lameProgram = qEnvironmentVariable("SV_ENCODER_KILL_LAME");
    converter.parallelRuns = 2;
    std::vector<BatchFile> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
        files.push_back({name, folder});
    JobHost host;
    RunConversionBatch(converter, host, files, ConversionMode::Encode, false, SlowOptions(), false,
                       int64_t(files.size()));
}

TEST(EncoderKill, NoLameOutlivesAKilledBatch) {
    ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"noise1.wav", "noise2.wav", "noise3.wav"})
        ASSERT_FALSE(WriteFile(dir.path(), QString::fromLatin1(name), NoiseWav(1)).isEmpty());

    // The batch's LAME writes part of its output, says so, and then works
    // for ever (until it is killed), keeping the arguments it was given.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString said = tools.filePath(QStringLiteral("said"));
    ASSERT_TRUE(QDir().mkpath(said));
    const QString endlessLame =
        WriteFile(tools.path(), QStringLiteral("lame"),
                  ("#!/bin/sh\nfor a in \"$@\"; do out=$a; done\nprintf 'part' > \"$out\"\n: > '" + said +
                   "/'$$\nwhile :; do sleep 1; done\n")
                      .toUtf8());
    ASSERT_FALSE(endlessLame.isEmpty());
    SetMode(endlessLame, 0700);

    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(
        child,
        {{QStringLiteral("SV_ENCODER_KILL_DIR"), dir.path()}, {QStringLiteral("SV_ENCODER_KILL_LAME"), endlessLame}},
        "EncoderKillChild.Batch"));
    // The batch's two LAMEs at work, once both have written part of their
    // outputs.
    for (QDeadlineTimer bound(60000); QDir(said).entryList(QDir::Files).size() < 2 && !bound.hasExpired();)
        child.waitForFinished(20);
    const QStringList at = QDir(said).entryList(QDir::Files);
    ASSERT_EQ(at.size(), 2) << child.readAllStandardOutput().toStdString()
                            << child.readAllStandardError().toStdString();
    std::vector<pid_t> found;
    for (const QString& pid : at) found.push_back(pid_t(pid.toInt()));
    ProcessWatch lames(found);
    const pid_t program = pid_t(child.processId());
    EXPECT_EQ(ChildrenOf(program, QFile::encodeName(endlessLame)).size(), 2u);
    // The private folders of the names they were given.
    QStringList linkFolders;
    for (const pid_t pid : found) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        ASSERT_TRUE(command.open(QIODevice::ReadOnly));
        for (const QByteArray& argument : command.readAll().split('\0'))
            if (argument.contains("/.sonivard-lame.sv-new-"))
                linkFolders << QFileInfo(QString::fromLatin1(argument)).path();
    }
    linkFolders.removeDuplicates();
    ASSERT_EQ(linkFolders.size(), 2) << linkFolders.join(' ').toStdString();

    ::kill(program, SIGKILL);
    ASSERT_TRUE(child.waitForFinished(60000));
    // (Left running, they would still run after a minute.)
    EXPECT_EQ(lames.RunningAfter(60000), 0) << "LAME still works after the program was killed";

    // What they wrote, and the folders of their names, wait, held by no
    // one, for the next run.
    EXPECT_EQ(Partials(dir.path()).size(), 2u);
    for (const QString& folder : linkFolders) EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    ScriptedUi ui;
    bool stop = false;
    LameConverter converter{stop};
    converter.lameProgram = LameProgram();
    ASSERT_FALSE(WriteFile(dir.path(), QStringLiteral("tone.wav"), MakeWav(44100, 2, 300)).isEmpty());
    EXPECT_EQ(
        converter.RunLAME(QStringLiteral("tone.wav"), dir.path(), ConversionMode::Encode, false, SlowOptions(), false),
        ConversionResult::Converted);
    EXPECT_EQ(Partials(dir.path()), QStringList());
    for (const QString& folder : linkFolders) EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}
