// The program ended by the session (SIGTERM at a logout or shutdown) while
// it works or asks: the program here is this test program started again,
// running the real windows, start procedure, signal handling and message
// loop as the program's entry does, with the settings folder of the test.
// The end must ask nobody: a job is stopped as its Stop button stops it and
// leaves its files whole, an open box is declined, the settings are saved,
// and the program exits with code 0.  Ended by its own Exit with settings
// that cannot be saved, the program says so in one box once every window is
// gone, and ends then.

#include "app/ui/ProgramWindows.h"
#include "encoder/ui/EncoderDecoder.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/SettingsStore.h"
#include "foundation/WindowProtocol.h"
#include "foundation/ui/QtMessageUi.h"
#include "options/ProgramOptions.h"
#include "scanning/engine/MPEGHeader.h"
#include "shell/start/StartProcedure.h"
#include "shell/start/ui/ProgramEnd.h"
#include "shell/start/ui/StartHost.h"
#include "shell/ui/Launcher.h"
#include "support/Audio.h"
#include "support/ChildOfTest.h"
#include "support/EncoderDefaults.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char kChildVariable[] = "SV_SESSION_END";
// The LAME the child's batch runs.
const char kLameVariable[] = "SV_SESSION_END_LAME";

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The child's boxes: each one said on standard output with the number of
// the program's windows still there, answered with its default button.
class SayingUi final : public IMessageUi {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        int windows = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("Form"))) ++windows;
        Say(QStringLiteral("box: ") + title + QStringLiteral(": ") + prompt.left(60) +
            QStringLiteral(" (windows: %1)").arg(windows));
        return DefaultAnswer(style);
    }
};

QByteArray NoiseWav(int seconds) {
    QByteArray wav = MakeWav(44100, 2, seconds * 1000);
    auto* samples = reinterpret_cast<quint32*>(wav.data() + 44);
    QRandomGenerator::global()->fillRange(samples, size_t(wav.size() - 44) / sizeof(quint32));
    return wav;
}

// Starts the child with `mode` and the folder it works in, and reads its
// standard output until a line holds `ready`.
struct Child {
    QProcess process;
    QByteArray out;
    bool Start(const QString& mode, const QString& folder, const QByteArray& ready, const QString& lame = {}) {
        StartThisTestAgain(process,
                           {{QString::fromLatin1(kChildVariable), mode + QLatin1Char('|') + folder},
                            {QString::fromLatin1(kLameVariable), lame}},
                           "SessionEndChild.Run");
        return Said(ready);
    }
    // Reads the child's standard output until a line holds `ready` (at most
    // two minutes: a hang); whether one does.
    bool Said(const QByteArray& ready) {
        QElapsedTimer clock;
        clock.start();
        while (!out.contains(ready) && clock.elapsed() < 120000) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
            if (process.state() == QProcess::NotRunning) break;
        }
        return out.contains(ready);
    }
    // Sends SIGTERM.
    void Signal() { ::kill(pid_t(process.processId()), SIGTERM); }
    // Sends SIGTERM and waits at most two minutes for the child to end.
    bool EndBySession() {
        Signal();
        return Ended();
    }
    bool Ended() {
        const bool ended = process.waitForFinished(120000);
        out += process.readAllStandardOutput();
        if (!ended) process.kill();
        return ended;
    }
    QString Report() const {
        return QString::fromUtf8(out) + QStringLiteral("\n-- stderr --\n") +
               QString::fromUtf8(const_cast<QProcess&>(process).readAllStandardError());
    }
};

QString Stored(const QString& section, const QString& key) {
    return GetOptionSetting(section, key, QStringLiteral("<none>"), SettingType::String).toString();
}

void StartOptions() {
    SaveOptionSetting("Preferences", "SplashScreen", false, SettingType::Boolean);
    SaveOptionSetting("Preferences", "RetainWindows", true, SettingType::Boolean);
    SaveOptionSetting("Preferences", "DisplayMessageBox", false, SettingType::Boolean);
    SaveOptionSetting("WindowStates", WindowNames::EncoderDecoder, true, SettingType::Boolean);
}

}  // namespace

// The program as its entry runs it, told by the parent test what to do.
TEST(SessionEndChild, Run) {
    const QString spec = qEnvironmentVariable(kChildVariable);
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as the child of the session-end tests";
    const QString mode = spec.section(QLatin1Char('|'), 0, 0);
    const QString folder = spec.section(QLatin1Char('|'), 1);
    SayingUi saying;
    QtMessageUi realBoxes;
    IMessageUi* previous = SetMessageUi(mode == QLatin1String("box") ? static_cast<IMessageUi*>(&realBoxes) : &saying);
    RegisterProgramWindows();
    InstallEndSignals(qApp);
    StartHost host;
    Main(host, {});
    auto* encoder = WindowRegistry::FindAs<FormEncoderDecoder>(WindowNames::EncoderDecoder);
    ASSERT_NE(encoder, nullptr);
    QTimer watch;
    bool told = false;
    bool stopping = false;
    if (mode == QLatin1String("batch")) {
        Options().EncoderDecoder = EncoderOptionDefaults();
        Options().EncoderDecoder.blnSameAsInputDirectory = true;
        encoder->Converter().lameProgram = qEnvironmentVariable(kLameVariable);
        // Fewer at work than in the batch: a stop leaves some never begun.
        encoder->Converter().parallelRuns = 2;
        QStringList wavs;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
            wavs << folder + QLatin1Char('/') + name;
        encoder->AddFilesToEncoderList(wavs);
        QTimer::singleShot(0, encoder, [encoder] { encoder->BtnEncodeAll_Click(); });
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!told && encoder->mblnProcessRunning) Say(QStringLiteral("working"));
            told = told || encoder->mblnProcessRunning;
            if (told && !stopping && encoder->mblnStopAll) Say(QStringLiteral("stopping"));
            stopping = stopping || (told && encoder->mblnStopAll);
        });
    } else if (mode == QLatin1String("exit")) {
        // A file where the settings folder was, which no write can make a
        // folder again, then the launcher bar's Exit.
        QTimer::singleShot(0, encoder, [] {
            const QString settingsFolder = QFileInfo(SettingsStorePath()).path();
            QDir(settingsFolder).removeRecursively();
            QFile blocker(settingsFolder);
            if (!blocker.open(QIODevice::WriteOnly)) Say(QStringLiteral("no file in the folder's place"));
            blocker.close();
            FormIntegrator::Instance()->BtnExit_Click();
        });
    } else {
        // A job's question whose default would say yes, waiting for an answer.
        QTimer::singleShot(0, encoder, [encoder] {
            RunLongJob(encoder, {}, [](JobHost&) {
                const int answer =
                    MsgBox(QStringLiteral("Replace the file?"), Mb::YesNo | Mb::Question, QStringLiteral("Overwrite"));
                Say(QStringLiteral("answer %1").arg(answer));
            });
        });
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!told && QApplication::activeModalWidget()) Say(QStringLiteral("asking"));
            told = told || QApplication::activeModalWidget();
        });
    }
    watch.start(10);
    const int rc = RunMessageLoop();
    watch.stop();
    Say(QStringLiteral("ended %1").arg(rc));
    SetMessageUi(previous);
    EXPECT_EQ(rc, 0);
}

TEST(SessionEnd, ASignalDuringABatchStopsItKeepsEveryFileWholeSavesAndEndsWithNoBox) {
    ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    TempHome home;
    StartOptions();
    QTemporaryDir music;
    ASSERT_TRUE(music.isValid());
    QHash<QString, QByteArray> wavs;
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("noise%1.wav").arg(i);
        wavs.insert(name, NoiseWav(10));
        ASSERT_FALSE(WriteFile(music.path(), name, wavs.value(name)).isEmpty());
    }

    // The batch's LAME is held at a gate of the test's: each conversion,
    // with part of its output written, says it holds and waits there; once
    // let through (its own gate, or the one for all) it runs the real LAME.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString gates = tools.filePath(QStringLiteral("gates"));
    ASSERT_TRUE(QDir().mkpath(gates));
    const QString heldLame = WriteFile(
        tools.path(), QStringLiteral("lame"),
        ("#!/bin/sh\nfor a in \"$@\"; do src=$out; out=$a; done\nn=$(basename \"$(readlink -f -- \"$src\")\")\n"
         "gates='" +
         gates +
         "'\nprintf 'part' > \"$out\"\n: > \"$gates/$n.held\"\n"
         "while [ ! -e \"$gates/$n.go\" ] && [ ! -e \"$gates/all.go\" ]; do sleep 0.02; done\n"
         "exec '" +
         LameProgram() + "' \"$@\"\n")
            .toUtf8());
    ASSERT_FALSE(heldLame.isEmpty());
    SetMode(heldLame, 0700);

    Child child;
    ASSERT_TRUE(child.Start(QStringLiteral("batch"), music.path(), "working", heldLame))
        << child.Report().toStdString();
    // The sources whose conversions hold at the gate, once there are
    // `count` (fewer when the program has ended).
    // (A hang ends the wait after two minutes.)
    QElapsedTimer hang;
    hang.start();
    const auto held = [&](qsizetype count) {
        QStringList names;
        while (child.process.state() == QProcess::Running && hang.elapsed() < 120000) {
            names.clear();
            for (const QString& marker : QDir(gates).entryList({QStringLiteral("*.held")}, QDir::Files, QDir::Name))
                if (!QFile::exists(gates + QLatin1Char('/') + marker.chopped(5) + QStringLiteral(".go")))
                    names << marker.chopped(5);
            if (names.size() >= count) break;
            child.process.waitForFinished(20);
        }
        return names;
    };
    const auto outputOf = [](const QString& source) { return source.chopped(4) + QStringLiteral(".mp3"); };
    // The batch's first conversion let through to its end: its output is
    // made real.  Outputs are made real in list order, so the one let
    // through is the first of the two at work, whichever said it holds first.
    const QStringList first = held(2);
    ASSERT_EQ(first.size(), 2) << child.Report().toStdString();
    const QString done = outputOf(first.front());
    ASSERT_FALSE(WriteFile(gates, first.front() + QStringLiteral(".go"), {}).isEmpty());
    hang.restart();
    while (!QFile::exists(music.filePath(done)) && child.process.state() == QProcess::Running &&
           hang.elapsed() < 120000)
        child.process.waitForFinished(20);
    hang.restart();
    ASSERT_TRUE(QFile::exists(music.filePath(done))) << child.Report().toStdString();
    // The signal comes while the next two conversions hold at the gate, so
    // the batch is running and has files it has not begun.
    const QStringList atWork = held(2);
    ASSERT_EQ(atWork.size(), 2) << child.Report().toStdString();
    const pid_t program = pid_t(child.process.processId());
    const std::vector<pid_t> lames = ChildrenOf(program, QFile::encodeName(heldLame));
    ASSERT_EQ(lames.size(), 2u) << child.Report().toStdString();
    ProcessWatch watch(lames);
    child.Signal();
    // Once the batch is told to stop, the conversions at work go on to
    // their ends, and no other begins.
    ASSERT_TRUE(child.Said("stopping")) << child.Report().toStdString();
    ASSERT_FALSE(WriteFile(gates, QStringLiteral("all.go"), {}).isEmpty());
    ASSERT_TRUE(child.Ended()) << "the program did not end: " << child.Report().toStdString();
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.process.exitCode(), 0) << child.Report().toStdString();
    // (The LAMEs at work ended before their outputs were made real; any
    // other would still run after a minute.)
    EXPECT_EQ(watch.RunningAfter(60000), 0) << "LAME outlived the program";

    // Only the box the batch asks at its start; nothing after the signal.
    const QString out = QString::fromUtf8(child.out);
    const QString afterWork = out.mid(out.indexOf(QStringLiteral("working")));
    EXPECT_FALSE(afterWork.contains(QStringLiteral("box: "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("ended 0"))) << out.toStdString();

    // The sources as they were, each output whole, nothing half-written, and
    // the batch stopped short of its end.
    QStringList outputs;
    for (const QString& name : QDir(music.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(name.toStdString());
        if (name.endsWith(QLatin1String(".wav"))) {
            QFile wav(music.filePath(name));
            ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
            EXPECT_TRUE(wav.readAll() == wavs.value(name));
            continue;
        }
        ASSERT_TRUE(name.endsWith(QLatin1String(".mp3")) && !name.startsWith(QLatin1Char('.')));
        ASSERT_TRUE(wavs.contains(name.chopped(4) + QStringLiteral(".wav")));
        bool found = false;
        const MPEGInfo info = ReadMPEGInfo(music.filePath(name), found);
        EXPECT_TRUE(found && info.Layer == 3);
        EXPECT_GT(info.LengthMs, 9000);
        outputs << name;
    }
    QStringList expected = {done, outputOf(atWork[0]), outputOf(atWork[1])};
    expected.sort();
    EXPECT_EQ(outputs, expected) << "the batch was not stopped where it held";

    // The settings of the end: the open windows and their places.
    EXPECT_EQ(Stored("WindowStates", WindowNames::EncoderDecoder), QStringLiteral("True"));
    EXPECT_NE(Stored("WindowPositions", "FormEncoderDecoderLeft"), QStringLiteral("<none>"));
    EXPECT_NE(Stored("WindowPositions", "FormMP3ScanningCentreLeft"), QStringLiteral("<none>"));
}

// The settings folder replaced by a file while the program runs, then the
// launcher bar's Exit: one box says which settings could not be saved,
// where and why, once the message loop has ended and every window is gone
// (a window going while the box waits over it would take the box with it),
// and then the program ends with code 0.
TEST(ProgramEnd, TheExitsReportOfSettingsNotSavedComesOnceEveryWindowIsGone) {
    TempHome home;
    StartOptions();
    Child child;
    child.Start(QStringLiteral("exit"), home.path(), "ended");
    if (child.process.state() != QProcess::NotRunning) {
        ASSERT_TRUE(child.process.waitForFinished(120000)) << child.Report().toStdString();
    }
    child.out += child.process.readAllStandardOutput();
    const QString report = child.Report();
    ASSERT_EQ(child.process.exitStatus(), QProcess::NormalExit) << report.toStdString();
    EXPECT_EQ(child.process.exitCode(), 0) << report.toStdString();
    const QString out = QString::fromUtf8(child.out);
    EXPECT_EQ(out.count(QStringLiteral("box: ")), 1) << report.toStdString();
    const QString box = QStringLiteral("box: Settings Not Saved: These settings could not be saved in ");
    const qsizetype at = out.indexOf(box);
    ASSERT_GE(at, 0) << report.toStdString();
    EXPECT_TRUE(out.mid(at).section(QLatin1Char('\n'), 0, 0).endsWith(QLatin1String("(windows: 0)")))
        << report.toStdString();
    EXPECT_LT(at, out.indexOf(QStringLiteral("ended 0"))) << report.toStdString();
}

// A signal while a job asks: the question is declined, the settings are
// saved and the program ends with code 0.  With the settings folder removed
// while the program runs, the end makes it again and saves there, with no
// box about it.
TEST(SessionEnd, ASignalDeclinesTheQuestionOfAJobAndSavesAlsoIntoASettingsFolderMadeAgain) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "the settings folder removed" : "the settings folder kept");
        TempHome home;
        StartOptions();
        Child child;
        ASSERT_TRUE(child.Start(QStringLiteral("box"), home.path(), "asking")) << child.Report().toStdString();
        const QString settingsFolder = QFileInfo(SettingsStorePath()).path();
        if (removed) {
            ASSERT_TRUE(QDir(settingsFolder).removeRecursively());
        }
        ASSERT_TRUE(child.EndBySession()) << "the program did not end: " << child.Report().toStdString();
        const QString report = child.Report();
        EXPECT_EQ(child.process.exitCode(), 0) << report.toStdString();
        const QString out = QString::fromUtf8(child.out);
        EXPECT_TRUE(out.contains(QStringLiteral("answer %1").arg(Mb::No))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("ended 0"))) << out.toStdString();
        // Boxes asked during the end are said on standard error: none about
        // the settings.
        EXPECT_FALSE(report.contains(QStringLiteral("[Critical Error]"))) << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("[Settings Not Saved]"))) << report.toStdString();
        EXPECT_EQ(QFile::permissions(settingsFolder) & 0x0077, 0) << "the folder is open to others";
        EXPECT_EQ(Stored("WindowStates", WindowNames::EncoderDecoder), QStringLiteral("True"));
        EXPECT_NE(Stored("WindowPositions", "FormMP3ScanningCentreLeft"), QStringLiteral("<none>"));
        EXPECT_NE(Stored("WindowPositions", "FormEncoderDecoderLeft"), QStringLiteral("<none>"));
    }
}
