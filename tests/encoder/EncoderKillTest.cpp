// An Encode All batch killed outright (SIGKILL): the LAMEs it runs end with
// it, within a second, however much of their files is left, and the partial
// outputs they leave, and the folders of the names LAME was given, are swept
// by the next run.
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
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// CBR 320 kbit at LAME's slowest algorithm: on noise, LAME works for
// seconds on a minute and a half of audio.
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
    converter.lameProgram = LameProgram();
    converter.parallelRuns = 2;
    // Called while the LAMEs work, once the batch has started all it may.
    bool told = false;
    converter.yield = [&] {
        if (told) return;
        told = true;
        std::printf("working\n");
        std::fflush(stdout);
    };
    std::vector<BatchFile> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
        files.push_back({name, folder});
    JobHost host;
    RunConversionBatch(converter, host, files, ConversionMode::Encode, false, SlowOptions(), false,
                       int64_t(files.size()));
    std::printf("done\n");
    std::fflush(stdout);
}

TEST(EncoderKill, NoLameOutlivesAKilledBatch) {
    ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"noise1.wav", "noise2.wav", "noise3.wav"})
        ASSERT_FALSE(WriteFile(dir.path(), QString::fromLatin1(name), NoiseWav(90)).isEmpty());

    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(child, "SV_ENCODER_KILL_DIR", dir.path(), "EncoderKillChild.Batch"));
    QByteArray out;
    while (!out.contains("working") && child.waitForReadyRead(60000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("working")) << out.toStdString() << child.readAllStandardError().toStdString();
    // The batch's two LAMEs, known by their parent and their program.
    const pid_t program = pid_t(child.processId());
    const std::vector<pid_t> found = ChildrenOf(program, QFile::encodeName(LameProgram()));
    ProcessWatch lames(found);
    ASSERT_EQ(found.size(), 2u);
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
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_FALSE(out.contains("done")) << "the batch ended before it was killed";
    EXPECT_EQ(lames.RunningAfter(1000), 0) << "LAME still works a second after the program was killed";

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
