// One file converted: with the real LAME on short generated audio (outputs
// checked by reading their headers, their modes), and with a stand-in LAME
// script for exit codes, error output, outputs cut short after a clean exit,
// stop, overwrite, the source's deletion and the partial outputs of killed
// conversions.

#include "encoder/Conversion.h"
#include "encoder/LameSwitches.h"
#include "foundation/AppPaths.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/StepHooks.h"
#include "foundation/StepReports.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/MPEGHeader.h"
#include "support/Audio.h"
#include "support/KilledRun.h"
#include "support/Mp3Recipes.h"
#include "support/QtPrinters.h"
#include "support/ReplaceQuestion.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedUi.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"
#include "support/EncoderDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// Every name in `dir`, hidden ones too.
QStringList Names(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A stand-in LAME: records its arguments one a line in "args" beside itself,
// and in "reached" the files its last two arguments (source and output)
// lead to, then runs `body` with $out set to its last argument.
QString MakeFakeLame(const QString& dir, const QString& body) {
    const QString path = dir + QStringLiteral("/lame");
    WriteFile(path, ("#!/bin/sh\n"
                     "d=$(dirname \"$0\")\n"
                     ": > \"$d/args\"\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/args\"; src=$out; out=$a; done\n"
                     "{ readlink -f -- \"$src\"; readlink -f -- \"$out\"; } > \"$d/reached\"\n" +
                     body + "\n")
                        .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList FakeArgs(const QString& dir) {
    return QString::fromUtf8(ReadBytes(dir + QStringLiteral("/args"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The paths of the source and the output file that the stand-in's last two
// arguments led to.
QStringList FakeReached(const QString& dir) {
    return QString::fromUtf8(ReadBytes(dir + QStringLiteral("/reached"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(tools.isValid());
        folder = work.path();
        // What the stand-in LAMEs write: whole files, which the output check passes.
        Mp3Recipe three;
        three.frames = 3;
        newMp3 = MakeMp3(three);
        newWav = MakeWav(8000, 1, 20);
        WriteFile(tools.path() + QStringLiteral("/new.mp3"), newMp3);
        WriteFile(tools.path() + QStringLiteral("/new.wav"), newWav);
    }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    ConversionResult run(const QString& name, ConversionMode mode, const EncoderDecoderOptions& o,
                         bool askFurther = false) {
        return converter.RunLAME(name, folder, mode, askFurther, o, false);
    }
    // The program's hidden names in the folder (foundation/HiddenNames.h),
    // whoever made them.
    QStringList partials() const {
        QStringList names;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (HiddenNames::Parse(QFile::encodeName(name).constData())) names << name;
        return names;
    }
    // Encodes `name` with a LAME that is ended while it writes, as a killed
    // conversion would be: its partial output stays behind under the name a
    // run that is gone gave it.  That name; empty (and a failure) when the
    // conversion did not end so.
    QString PartialOfAKilledConversion(const QString& name, const EncoderDecoderOptions& o) {
        converter.lameProgram =
            MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\"; exec sleep 30"));
        QString leftover;
        const QString kept = tools.path() + QStringLiteral("/kept");
        converter.yield = [&] {
            if (!leftover.isEmpty() || partials().isEmpty() || QFileInfo(path(partials()[0])).size() == 0) return;
            leftover = partials()[0];
            ASSERT_EQ(::link(QFile::encodeName(path(leftover)).constData(), QFile::encodeName(kept).constData()), 0);
            converter.mblnEndNow = true;
        };
        const ConversionResult result = run(name, ConversionMode::Encode, o);
        converter.yield = nullptr;
        EXPECT_EQ(result, ConversionResult::Stopped) << (ui.shown.empty() ? "" : ui.shown.back().prompt.toStdString());
        EXPECT_FALSE(leftover.isEmpty());
        if (result != ConversionResult::Stopped || leftover.isEmpty()) return QString();
        KilledRun killed(folder);
        leftover = killed.name(HiddenNames::Kind::New, BaseNamePart(name) + QStringLiteral(".mp3"));
        EXPECT_TRUE(QFile::rename(kept, path(leftover)));
        return leftover;
    }

    ScopedOptions keepOptions;
    ScriptedUi ui;
    QTemporaryDir work, tools;
    QString folder;
    bool stop = false;
    LameConverter converter{stop};
    QByteArray newMp3, newWav;
};

// ---- the real LAME ----------------------------------------------------------

class RealLameTest : public ConversionTest {
protected:
    void SetUp() override {
        ConversionTest::SetUp();
        ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
        converter.lameProgram = LameProgram();
        WriteFile(path(QStringLiteral("tone.wav")), MakeWav(44100, 2, 400));
    }
};

TEST_F(RealLameTest, EncodesInEveryModeAndTheHeaderSaysSo) {
    struct Case {
        const char* name;
        std::function<void(EncoderDecoderOptions&)> set;
        int32_t version, sampleRate, bitrate;  // bitrate 0: not checked (VBR)
    };
    const Case cases[] = {
        {"VBR", [](auto&) {}, 1, 44100, 0},
        {"CBR 160",
         [](auto& o) {
             o.blnEnableVBR = false;
             o.lngBitrate = 14;
         },
         1, 44100, 160},
        {"ABR 192",
         [](auto& o) {
             o.blnUseABR = true;
             o.intTargetBitrateForABR = 192;
         },
         1, 44100, 0},
        {"CBR 32 at 16 kHz (MPEG-2)",
         [](auto& o) {
             o.blnEnableVBR = false;
             o.lngBitrate = 4;
             o.lngOutputSamplingFrequency = 5;
         },
         2, 16000, 32},
        {"mono CBR with filters",
         [](auto& o) {
             o.blnEnableVBR = false;
             o.lngMode = 5;
             o.blnLowPassFilteringFreq = true;
             o.dblLowPassFilteringFreqkHz = 15.5;
             o.blnHighPassFilteringFreq = true;
             o.dblHighPassFilteringFreqkHz = 0.1;
         },
         1, 44100, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderDecoderOptions o = EncoderOptionDefaults();
        c.set(o);
        converter.mblnReplaceAll = true;
        ASSERT_EQ(run(QStringLiteral("tone.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
        EXPECT_TRUE(ui.shown.empty());
        bool found = false;
        const MPEGInfo info = ReadMPEGInfo(path(QStringLiteral("tone.mp3")), found);
        ASSERT_TRUE(found);
        EXPECT_EQ(info.Version, c.version);
        EXPECT_EQ(info.Layer, 3);
        EXPECT_EQ(info.SampleRate, c.sampleRate);
        if (c.bitrate) {
            EXPECT_EQ(info.Bitrate, c.bitrate);
        }
        if (o.lngMode == 5) {
            EXPECT_EQ(info.ChannelMode, QStringLiteral("Mono"));
        }
        EXPECT_EQ(Names(folder), (QStringList{"tone.mp3", "tone.wav"}));  // no temporary file left
    }
}

// LAME reads and writes the converter's open files through names that keep
// each file's extension, by which LAME tells input formats apart: what it
// makes is byte for byte what it makes from the files' own names (an MPEG
// file named .mpg is read as MPEG audio, not as raw samples).
TEST_F(RealLameTest, OutputsAreByteForByteWhatLameMakesFromTheFilesOwnNames) {
    const QString ref = tools.path() + QStringLiteral("/ref");
    ASSERT_TRUE(QDir().mkpath(ref));
    ASSERT_TRUE(RunLame({QStringLiteral("-b"), QStringLiteral("128"), path(QStringLiteral("tone.wav")),
                         ref + QStringLiteral("/made.mp3")}));
    const QByteArray mp3 = ReadBytes(ref + QStringLiteral("/made.mp3"));
    WriteFile(path(QStringLiteral("clip.mpg")), mp3);
    WriteFile(path(QStringLiteral("song.mp3")), mp3);
    struct Case {
        const char* name;
        const char* source;
        ConversionMode mode;
        std::function<void(EncoderDecoderOptions&)> set;
    };
    const Case cases[] = {
        {"WAV encoded, VBR", "tone.wav", ConversionMode::Encode, [](auto&) {}},
        {"WAV encoded, CBR 160", "tone.wav", ConversionMode::Encode,
         [](auto& o) {
             o.blnEnableVBR = false;
             o.lngBitrate = 14;
         }},
        {"MPEG audio named .mpg encoded", "clip.mpg", ConversionMode::Encode, [](auto&) {}},
        {"MP3 decoded", "song.mp3", ConversionMode::Decode, [](auto& o) { o.blnEnableVBR = false; }},
    };
    converter.mblnReplaceAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderDecoderOptions o = EncoderOptionDefaults();
        c.set(o);
        const bool decoding = c.mode == ConversionMode::Decode;
        const QString source = QString::fromLatin1(c.source);
        const QString output = BaseNamePart(source) + (decoding ? QStringLiteral(".wav") : QStringLiteral(".mp3"));
        // LAME on the same bytes under the same names, elsewhere.
        QFile::copy(path(source), ref + QLatin1Char('/') + source);
        QStringList args;
        if (decoding) args << QStringLiteral("--decode");
        args << QStringLiteral("-S") << BuildLameArguments(o, decoding) << ref + QLatin1Char('/') + source
             << ref + QLatin1Char('/') + output;
        QFile::remove(ref + QLatin1Char('/') + output);
        ASSERT_TRUE(RunLame(args));
        ASSERT_EQ(run(source, c.mode, o), ConversionResult::Converted)
            << (ui.shown.empty() ? "" : ui.shown.back().prompt.toStdString());
        const QByteArray made = ReadBytes(path(output));
        EXPECT_GT(made.size(), 1000);
        EXPECT_EQ(made, ReadBytes(ref + QLatin1Char('/') + output));
    }
}

TEST_F(RealLameTest, DecodesToAWavWithItsHeader) {
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    ASSERT_EQ(run(QStringLiteral("tone.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    QFile::rename(path(QStringLiteral("tone.wav")), path(QStringLiteral("original.wav")));
    // A decode with a VBR-tag flag set: "-t" would make LAME leave the header out.
    o.blnEnableVBR = true;
    o.blnDisableVBRTag = true;
    ASSERT_EQ(run(QStringLiteral("tone.mp3"), ConversionMode::Decode, o), ConversionResult::Converted);
    const QByteArray wav = ReadBytes(path(QStringLiteral("tone.wav")));
    ASSERT_GT(wav.size(), 44);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<uint16_t>(wav.constData() + 20), 1);  // PCM
    EXPECT_EQ(qFromLittleEndian<uint16_t>(wav.constData() + 22), 2);  // stereo
    EXPECT_EQ(qFromLittleEndian<uint32_t>(wav.constData() + 24), 44100u);
}

TEST_F(RealLameTest, AHostileFileNameIsConvertedSafely) {
    const QString name = QStringLiteral("-x $(touch pwned) 'q\" `id` ;.wav");
    QFile::rename(path(QStringLiteral("tone.wav")), path(name));
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    ASSERT_EQ(run(name, ConversionMode::Encode, o), ConversionResult::Converted);
    bool found = false;
    ReadMPEGInfo(path(QStringLiteral("-x $(touch pwned) 'q\" `id` ;.mp3")), found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pwned"))));
    EXPECT_EQ(Names(folder).size(), 2);
}

TEST_F(RealLameTest, ANewOutputGetsTheUmasksModeAndAReplacedOneKeepsItsModeAndOwner) {
    const QString mp3 = tools.path() + QStringLiteral("/dec.mp3");
    WriteFile(tools.path() + QStringLiteral("/dec.wav"), MakeWav(44100, 2, 300));
    ASSERT_TRUE(RunLame({QStringLiteral("-b"), QStringLiteral("128"), tools.path() + QStringLiteral("/dec.wav"), mp3}));
    QFile::copy(mp3, path(QStringLiteral("dec.mp3")));
    struct Case {
        const char* name;
        mode_t umask;
        int existing;  // the replaced output's mode, -1 for none
        ConversionMode mode;
        unsigned expected;
    };
    const Case cases[] = {
        {"new MP3 under 022", 022, -1, ConversionMode::Encode, 0644},
        {"new WAV under 002", 002, -1, ConversionMode::Decode, 0664},
        {"new MP3 under 027", 027, -1, ConversionMode::Encode, 0640},
        {"replaced MP3 of 0644 under 077", 077, 0644, ConversionMode::Encode, 0644},
        {"replaced WAV of 0604 under 022", 022, 0604, ConversionMode::Decode, 0604},
    };
    const bool root = ::geteuid() == 0;
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    converter.mblnReplaceAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool decoding = c.mode == ConversionMode::Decode;
        const QString output = path(decoding ? QStringLiteral("dec.wav") : QStringLiteral("tone.mp3"));
        QFile::remove(output);
        if (c.existing >= 0) {
            WriteFile(output, "OLD");
            SetMode(output, unsigned(c.existing));
            // Only root can give the file away; the owner is kept where allowed.
            if (root) {
                ASSERT_EQ(::chown(QFile::encodeName(output).constData(), 65534, 65534), 0);
            }
        }
        const mode_t saved = ::umask(c.umask);
        const ConversionResult result =
            run(decoding ? QStringLiteral("dec.mp3") : QStringLiteral("tone.wav"), c.mode, o);
        ::umask(saved);
        ASSERT_EQ(result, ConversionResult::Converted)
            << (ui.shown.empty() ? "" : ui.shown.back().prompt.toStdString());
        EXPECT_EQ(ModeOf(output), c.expected);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &st), 0);
        if (c.existing >= 0 && root) {
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
    }
}

TEST_F(RealLameTest, ADecodeOntoADiskThatFillsUpFailsAndKeepsTheOldOutput) {
    SmallFileSystem disk("64k");
    ASSERT_TRUE(disk.mounted()) << "no small file system to fill: " << disk.reason;
    WriteFile(path(QStringLiteral("long.wav")), MakeWav(44100, 2, 2000));
    ASSERT_TRUE(RunLame({QStringLiteral("-b"), QStringLiteral("128"), path(QStringLiteral("long.wav")),
                         path(QStringLiteral("long.mp3"))}));
    const QString output = disk.path() + QStringLiteral("/long.wav");
    WriteFile(output, "OLD");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnSameAsInputDirectory = false;
    o.blnUse = true;
    o.strUseFolder = disk.path();
    o.blnDeleteSourceFile = true;
    converter.mblnReplaceAll = true;
    // LAME runs out of room half way and still ends with exit code 0.
    EXPECT_EQ(run(QStringLiteral("long.mp3"), ConversionMode::Decode, o), ConversionResult::Failed);
    EXPECT_EQ(ReadBytes(output), QByteArray("OLD"));
    EXPECT_EQ(Names(disk.path()), QStringList{"long.wav"});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("long.mp3"))));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Conversion Failed"));
    EXPECT_TRUE(converter.lastFailure.startsWith(QStringLiteral("The file is cut off")))
        << converter.lastFailure.toStdString();
}

// Another program saves its own file at the output's name: while the
// question whether to replace the file there is open (and the user answers
// Yes), or, with nothing there to ask about, while LAME works.  That file is
// kept, the converted one goes, and the box says so, as every save does.
TEST_F(RealLameTest, AFileSavedAtTheOutputsNameMeanwhileIsKeptAndTheBoxSaysSo) {
    const QString output = path(QStringLiteral("tone.mp3"));
    const QString movedTo = tools.path() + QStringLiteral("/moved.mp3");
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "while the replace question is open" : "while LAME works");
        QFile::remove(movedTo);
        ui.shown.clear();
        ConversionResult result = ConversionResult::Refused;
        if (asked) {
            WriteFile(output, "X");
            SaveAnotherWhileAsked(ui, [&] {
                ASSERT_TRUE(QFile::rename(output, movedTo));
                WriteFile(output, "Y");
            });
            result = run(QStringLiteral("tone.wav"), ConversionMode::Encode, EncoderOptionDefaults());
            ui.whileShown = nullptr;
            EXPECT_EQ(ReadBytes(movedTo), QByteArray("X"));
        } else {
            QFile::remove(output);
            const std::unique_ptr<LameRun> lame =
                converter.StartLAME(QStringLiteral("tone.wav"), folder, ConversionMode::Encode, false,
                                    EncoderOptionDefaults(), false, result);
            ASSERT_TRUE(lame);
            WriteFile(output, "Y");
            while (lame->Running()) converter.Wait(*lame);
            result = converter.FinishLAME(*lame);
        }
        EXPECT_EQ(result, ConversionResult::Failed);
        EXPECT_EQ(ReadBytes(output), QByteArray("Y"));
        ASSERT_EQ(ui.shown.size(), asked ? 2u : 1u);
        if (asked) {
            EXPECT_EQ(ui.shown[0].title, QStringLiteral("Replace File"));
        }
        const ShownBox& box = ui.shown.back();
        EXPECT_EQ(box.title, QStringLiteral("Conversion Failed"));
        EXPECT_EQ(box.prompt, path(QStringLiteral("tone.wav")) +
                                  QStringLiteral("\r\n\r\nThe converted file could not be saved:\r\n\r\n"
                                                 "File already exists (") +
                                  output +
                                  QStringLiteral("). Another file has taken this name since it was chosen, and "
                                                 "that file was kept."));
        // Nothing of the conversion is left beside the file kept.
        EXPECT_EQ(Names(folder), (QStringList{"tone.mp3", "tone.wav"}));
    }
}

// A name of `bytes` bytes ending in `extension`: "x" and `letter` repeated
// (a two-byte letter fills what an odd count leaves with one "x").
QString NameOfBytes(int bytes, const QString& letter, const QString& extension) {
    const int letterBytes = int(letter.toUtf8().size());
    const int room = bytes - int(extension.toUtf8().size());
    QString name = QString(room % letterBytes, QLatin1Char('x')) + letter.repeated(room / letterBytes) + extension;
    return name;
}

// Names up to the longest a folder takes (255 bytes) are encoded and decoded,
// however many bytes a letter takes: the hidden file LAME writes into keeps
// no more of the name than fits beside its own marks.
TEST_F(RealLameTest, NamesUpToTheLongestAFolderTakesAreEncodedAndDecoded) {
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    o.blnDeleteSourceFile = true;
    const QByteArray tone = ReadBytes(path(QStringLiteral("tone.wav")));
    QFile::remove(path(QStringLiteral("tone.wav")));
    for (const int bytes : {243, 246, 255})
        for (const QString& letter : {QStringLiteral("x"), QStringLiteral("\u00e9")}) {
            const QString wav = NameOfBytes(bytes, letter, QStringLiteral(".wav"));
            const QString mp3 = BaseNamePart(wav) + QStringLiteral(".mp3");
            SCOPED_TRACE(QFile::encodeName(wav).toStdString());
            ASSERT_EQ(QFile::encodeName(wav).size(), bytes);
            WriteFile(path(wav), tone);
            ui.shown.clear();
            ASSERT_EQ(run(wav, ConversionMode::Encode, o), ConversionResult::Converted)
                << (ui.shown.empty() ? "" : ui.shown.back().prompt.toStdString());
            EXPECT_EQ(Names(folder), QStringList{mp3});
            bool found = false;
            ReadMPEGInfo(path(mp3), found);
            EXPECT_TRUE(found);

            ASSERT_EQ(run(mp3, ConversionMode::Decode, o), ConversionResult::Converted)
                << (ui.shown.empty() ? "" : ui.shown.back().prompt.toStdString());
            EXPECT_EQ(Names(folder), QStringList{wav});
            EXPECT_EQ(ReadBytes(path(wav)).left(4), QByteArray("RIFF"));
            EXPECT_TRUE(ui.shown.empty());
            QFile::remove(path(wav));
        }
}

// ---- the stand-in LAME --------------------------------------------------------

// LAME gets the two files as absolute names of ASCII alone that lead to the
// source and the hidden temporary output, each ending in its file's own
// extension.
TEST_F(ConversionTest, RunsFromAnArgumentVectorWithNamesLeadingToItsFiles) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    WriteFile(path(QStringLiteral("a b.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.strCustomOptions = QStringLiteral("--tt \"A Title\"");
    ASSERT_EQ(converter.RunLAME(QStringLiteral("a b.wav"), folder, ConversionMode::Encode, false, o, false),
              ConversionResult::Converted);
    const QStringList args = FakeArgs(tools.path());
    ASSERT_EQ(args.size(), 11);
    EXPECT_EQ(args.mid(0, 8), (QStringList{"-S", "-b", "128", "-V", "4", "-B", "128", "--tt"}));
    EXPECT_EQ(args[8], QStringLiteral("A Title"));
    for (const int i : {9, 10}) {
        EXPECT_TRUE(args[i].startsWith(QLatin1Char('/'))) << args[i].toStdString();
        for (const QChar c : args[i]) EXPECT_LT(c.unicode(), 0x80) << args[i].toStdString();
    }
    EXPECT_TRUE(args[9].endsWith(QStringLiteral("/source.wav"))) << args[9].toStdString();
    EXPECT_TRUE(args[10].endsWith(QStringLiteral("/output.mp3"))) << args[10].toStdString();
    const QStringList reached = FakeReached(tools.path());
    ASSERT_EQ(reached.size(), 2);
    EXPECT_EQ(reached[0], path(QStringLiteral("a b.wav")));
    EXPECT_TRUE(reached[1].startsWith(folder + QStringLiteral("/.a b.mp3."))) << reached[1].toStdString();
    // The names go with the run.
    EXPECT_FALSE(QFileInfo::exists(args[9]) || QFileInfo(args[9]).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(ParentFolder(args[9])));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("a b.mp3"))), newMp3);
    EXPECT_EQ(converter.mstrLAMESwitches, QStringLiteral(" -b 128 -V 4 -B 128 --tt \"A Title\""));
}

TEST_F(ConversionTest, DecodingPassesNoEncodingSwitches) {
    ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    WriteFile(path(QStringLiteral("t.wav")), MakeWav(44100, 1, 200));
    ASSERT_TRUE(RunLame(
        {QStringLiteral("-b"), QStringLiteral("64"), path(QStringLiteral("t.wav")), path(QStringLiteral("t.mp3"))}));
    QFile::remove(path(QStringLiteral("t.wav")));
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.wav\" > \"$out\""));
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    o.lngBitrate = 8;  // 64 kbit: allowed for MPEG-1 Layer III
    o.blnDisableVBRTag = true;
    o.lngMode = 5;
    o.blnLowPassFilteringFreq = true;
    ASSERT_EQ(run(QStringLiteral("t.mp3"), ConversionMode::Decode, o), ConversionResult::Converted);
    const QStringList args = FakeArgs(tools.path());
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[0], QStringLiteral("--decode"));
    EXPECT_EQ(args[1], QStringLiteral("-S"));
    EXPECT_TRUE(args[2].endsWith(QStringLiteral("/source.mp3"))) << args[2].toStdString();
    EXPECT_TRUE(args[3].endsWith(QStringLiteral("/output.wav"))) << args[3].toStdString();
    EXPECT_EQ(FakeReached(tools.path()).value(0), path(QStringLiteral("t.mp3")));
    EXPECT_FALSE(args.contains(QStringLiteral("-t")));
}

TEST_F(ConversionTest, AFailedRunLeavesNothingAndReportsLamesLastLine) {
    struct Case {
        const char* body;
        const char* detail;
    };
    const Case cases[] = {
        {"printf 'half' > \"$out\"; echo 'Encoding...' >&2; echo \"Can't init infile 'x'\" >&2; echo >&2; exit 3",
         "Can't init infile 'x'"},
        {"printf 'half' > \"$out\"; kill -9 $$", "LAME ended with exit code -1"},
    };
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ui.shown.clear();
        converter.lameProgram = MakeFakeLame(tools.path(), QString::fromUtf8(c.body));
        EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Failed);
        EXPECT_EQ(Names(folder), QStringList{"s.wav"});  // source kept, no output, no temporary file
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Conversion Failed"));
        EXPECT_EQ(ui.shown[0].prompt,
                  path(QStringLiteral("s.wav")) +
                      QStringLiteral("\r\n\r\nLAME could not convert this file. Its last message was:\r\n\r\n") +
                      QString::fromUtf8(c.detail));
        EXPECT_FALSE(stop);
    }
}

TEST_F(ConversionTest, ACleanExitWithAnOutputCutShortIsAFailureThatKeepsTheOldOutput) {
    const QByteArray wav = MakeWav(44100, 2, 100);
    const QByteArray mp3 = MakeMp3({});
    struct Case {
        const char* name;
        ConversionMode mode;
        QByteArray written;  // what LAME leaves before it exits with 0
        QString reason;
    };
    const Case cases[] = {
        {"decoded WAV cut inside its samples", ConversionMode::Decode, wav.chopped(500),
         QStringLiteral("The file is cut off: it is shorter than its own header says. Bytes expected: %1, bytes "
                        "written: %2")
             .arg(wav.size())
             .arg(wav.size() - 500)},
        {"encoded MP3 cut inside its last frame", ConversionMode::Encode, mp3.chopped(100),
         QStringLiteral("The file is cut off: its last MPEG audio frame is not whole. Bytes expected: %1, bytes "
                        "written: %2")
             .arg(mp3.size())
             .arg(mp3.size() - 100)},
        {"nothing written", ConversionMode::Encode, QByteArray(), QStringLiteral("The file is empty.")},
        {"no WAV header", ConversionMode::Decode, mp3, QStringLiteral("The file has no complete WAV header.")},
    };
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/written\" > \"$out\"; exit 0"));
    WriteFile(path(QStringLiteral("e.wav")), wav);
    WriteFile(path(QStringLiteral("d.mp3")), mp3);
    WriteFile(path(QStringLiteral("e.mp3")), "OLD MP3");
    WriteFile(path(QStringLiteral("d.wav")), "OLD WAV");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    converter.mblnReplaceAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        WriteFile(tools.path() + QStringLiteral("/written"), c.written);
        const bool decoding = c.mode == ConversionMode::Decode;
        const QString source = path(decoding ? QStringLiteral("d.mp3") : QStringLiteral("e.wav"));
        EXPECT_EQ(run(FileNamePart(source), c.mode, o), ConversionResult::Failed);
        // The old output byte for byte, the source kept, no temporary file.
        EXPECT_EQ(ReadBytes(path(QStringLiteral("e.mp3"))), QByteArray("OLD MP3"));
        EXPECT_EQ(ReadBytes(path(QStringLiteral("d.wav"))), QByteArray("OLD WAV"));
        EXPECT_EQ(Names(folder), (QStringList{"d.mp3", "d.wav", "e.mp3", "e.wav"}));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Conversion Failed"));
        EXPECT_EQ(ui.shown[0].prompt,
                  source +
                      QStringLiteral("\r\n\r\nLAME ended without an error, but the file it wrote is "
                                     "incomplete, so it was not kept:\r\n\r\n") +
                      c.reason);
        EXPECT_EQ(converter.lastFailure, c.reason);
        EXPECT_FALSE(stop);
    }
}

// Where the run's record cannot be kept (the state folder read-only), the
// hidden file LAME wrote into lies in a folder no record lists: a kill while
// a box about the conversion is open would leave it for good.  It is gone
// before each such box shows: the replace the record could not note, a LAME
// that failed, an output with nothing in it.
TEST_F(ConversionTest, NoHiddenOutputIsLeftWhileAFailureBoxIsOpen) {
    const struct {
        const char* what;
        const char* lame;  // the stand-in's body
        QString detail;    // what the box says why; empty: the state folder and why it failed
    } cases[] = {
        {"the record could not note the replace", "cat \"$d/new.mp3\" > \"$out\"", QString()},
        {"LAME failed", "cat \"$d/new.mp3\" > \"$out\"; echo 'Could not encode' >&2; exit 3",
         QStringLiteral("Could not encode")},
        {"the output is empty", "exit 0", QStringLiteral("The file is empty.")},
    };
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return EROFS; });
    const auto restore = qScopeGuard([] { RunRecord::SetRecordWriteFunctionForTesting(nullptr); });
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    converter.mblnReplaceAll = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path(QStringLiteral("s.mp3")), "OLD");
        ui.shown.clear();
        QStringList hiddenWhileShown;
        ui.whileShown = [&](const ShownBox&) { hiddenWhileShown = partials(); };
        converter.lameProgram = MakeFakeLame(tools.path(), QString::fromUtf8(c.lame));
        EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
                  ConversionResult::Failed);
        ui.whileShown = nullptr;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Conversion Failed"));
        EXPECT_TRUE(ui.shown[0].prompt.contains(c.detail.isEmpty() ? NoRecordText() : c.detail))
            << ui.shown[0].prompt.toStdString();
        EXPECT_EQ(hiddenWhileShown, QStringList());
        EXPECT_EQ(Names(folder), (QStringList{"s.mp3", "s.wav"}));
        EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), QByteArray("OLD"));
    }
}

// The folder of the names LAME reaches the files by (encoder/LameFileNames.h)
// lies in the runtime folder; where the run's record cannot be kept, a kill
// while a box is open would leave it there for good.  It is gone once LAME
// has ended, before any box about the conversion shows: the replace the
// record could not note, a LAME that failed.  Where the record cannot list
// the output's folder, a new output still goes to a free name, made with no
// name while LAME writes it; where the file system makes no such file, the
// conversion is refused with the box that names the state folder.
TEST_F(ConversionTest, NoFolderOfLamesNamesStandsWhileABoxIsOpenAndANewOutputNeedsNoRecord) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return EROFS; });
    const auto restore = qScopeGuard([] {
        RunRecord::SetRecordWriteFunctionForTesting(nullptr);
        SetUnnamedFileFunctionForTesting(nullptr);
    });
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    converter.mblnReplaceAll = true;
    const auto runtimeNames = [&] {
        return QDir(runtime.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    for (const char* lame : {"cat \"$d/new.mp3\" > \"$out\"", "echo 'Could not encode' >&2; exit 3"}) {
        SCOPED_TRACE(lame);
        WriteFile(path(QStringLiteral("s.mp3")), "OLD");
        ui.shown.clear();
        QStringList whileShown{QStringLiteral("no box")};
        ui.whileShown = [&](const ShownBox&) { whileShown = runtimeNames() + partials(); };
        converter.lameProgram = MakeFakeLame(tools.path(), QString::fromUtf8(lame));
        EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
                  ConversionResult::Failed);
        ui.whileShown = nullptr;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(whileShown, QStringList());
        EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), QByteArray("OLD"));
    }

    // A new output: made with no name while LAME writes it, then in place.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("s.mp3"))));
    ui.shown.clear();
    QStringList hiddenWhileWriting;
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    converter.yield = [&] { hiddenWhileWriting += partials(); };
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
              ConversionResult::Converted);
    converter.yield = nullptr;
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(hiddenWhileWriting, QStringList());
    EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), newMp3);

    // A file system that makes no file of no name: refused before LAME runs.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("s.mp3"))));
    SetUnnamedFileFunctionForTesting([](const char*, int, unsigned) { return errno = EOPNOTSUPP, -1; });
    ui.shown.clear();
    QFile::remove(tools.path() + QStringLiteral("/args"));
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, EncoderOptionDefaults()), ConversionResult::Failed);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].prompt.contains(NoRecordText())) << ui.shown[0].prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tools.path() + QStringLiteral("/args"))) << "LAME ran";
    EXPECT_EQ(Names(folder), QStringList{QStringLiteral("s.wav")});
    EXPECT_EQ(runtimeNames(), QStringList());
}

TEST_F(ConversionTest, PartialOutputsThatKilledConversionsLeftAreSweptButLiveOnesAreKept) {
    WriteFile(path(QStringLiteral("s.wav")), MakeWav(8000, 1, 20));
    WriteFile(path(QStringLiteral("t.wav")), MakeWav(8000, 1, 20));
    // Hidden files of other forms are not ours to remove, nor one in the
    // form of a partial output that no run of the program made.
    const QStringList others = {
        ".notes.part",           ".s.mp3.part",
        ".s.mp3.AB12.part",      ".s.ogg.AB12cd.part",
        "s.mp3.AB12cd.part",     ".song.mp3.backup.part",
        ".live.wav.take02.part", LookAlikeName(HiddenNames::Kind::New, QStringLiteral("s.mp3"))};
    // The partial outputs of conversions in the folder.
    auto ownPartials = [&] {
        QStringList names = partials();
        for (const QString& name : others) names.removeAll(name);
        return names;
    };
    const EncoderDecoderOptions o = EncoderOptionDefaults();

    // A conversion that dies while LAME writes.
    const QString leftover = PartialOfAKilledConversion(QStringLiteral("s.wav"), o);
    ASSERT_FALSE(leftover.isEmpty());
    for (const QString& name : others) WriteFile(path(name), "keep");

    // The next run into the folder sweeps it; a second conversion meanwhile
    // (another window or program) leaves the first one's file alone.
    converter.StartRun();
    converter.lameProgram = MakeFakeLame(
        tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\"; while [ ! -e \"$d/go\" ]; do sleep 0.05; done"));
    QTemporaryDir otherTools;
    bool otherStop = false;
    LameConverter other{otherStop};
    other.lameProgram =
        MakeFakeLame(otherTools.path(), QStringLiteral("cat \"%1/new.mp3\" > \"$out\"").arg(tools.path()));
    QString live;
    converter.yield = [&] {
        if (!live.isEmpty()) return;
        // LAME waits for this, whatever the checks below find.
        const auto release = qScopeGuard([&] { WriteFile(tools.path() + QStringLiteral("/go"), ""); });
        QStringList now = ownPartials();
        EXPECT_FALSE(now.contains(leftover));
        now.removeAll(leftover);
        ASSERT_EQ(now.size(), 1) << now.join(QLatin1Char(' ')).toStdString();
        live = now[0];
        EXPECT_EQ(other.RunLAME(QStringLiteral("t.wav"), folder, ConversionMode::Encode, false, o, false),
                  ConversionResult::Converted);
        EXPECT_TRUE(ownPartials().contains(live));
    };
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_FALSE(live.isEmpty());
    EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), newMp3);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("t.mp3"))), newMp3);
    QStringList expected = others + QStringList{"s.mp3", "s.wav", "t.mp3", "t.wav"};
    expected.sort();
    QStringList names = Names(folder);
    names.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(ui.shown.empty());
}

// The partial output of a long name keeps its hidden form, the name cut
// short: one that a killed conversion left is swept by the next run into
// the folder, one that another conversion still writes stays.
TEST_F(ConversionTest, PartialOutputsOfLongNamesAreSweptButLiveOnesAreKept) {
    const QString dead = NameOfBytes(255, QStringLiteral("\u00e9"), QStringLiteral(".wav"));
    const QString live = NameOfBytes(246, QStringLiteral("\u00e9"), QStringLiteral(".wav"));
    for (const QString& name : {dead, live, QStringLiteral("s.wav")}) WriteFile(path(name), MakeWav(8000, 1, 20));
    const EncoderDecoderOptions o = EncoderOptionDefaults();

    // A conversion that dies while LAME writes.
    const QString leftover = PartialOfAKilledConversion(dead, o);
    ASSERT_FALSE(leftover.isEmpty());

    // Another conversion (another window or program) writes meanwhile.
    QTemporaryDir otherTools;
    bool otherStop = false;
    LameConverter other{otherStop};
    other.lameProgram = MakeFakeLame(otherTools.path(), QStringLiteral("cat \"%1/new.mp3\" > \"$out\"; while [ ! -e "
                                                                       "\"$d/go\" ]; do sleep 0.05; done")
                                                            .arg(tools.path()));
    ConversionResult started = ConversionResult::NotStarted;
    const std::unique_ptr<LameRun> writing =
        other.StartLAME(live, folder, ConversionMode::Encode, false, o, false, started);
    ASSERT_TRUE(writing);
    QStringList now = partials();
    now.removeAll(leftover);
    ASSERT_EQ(now.size(), 1) << now.join(QLatin1Char(' ')).toStdString();
    const QString livePartial = now[0];

    // The next run into the folder sweeps the dead one and leaves the live one.
    converter.StartRun();
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(partials(), QStringList{livePartial});

    WriteFile(otherTools.path() + QStringLiteral("/go"), "");
    while (writing->Running()) other.Wait(*writing);
    EXPECT_EQ(other.FinishLAME(*writing), ConversionResult::Converted);
    QStringList expected = {dead, live, BaseNamePart(live) + QStringLiteral(".mp3"), QStringLiteral("s.mp3"),
                            QStringLiteral("s.wav")};
    expected.sort();
    QStringList names = Names(folder);
    names.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ConversionTest, AMissingLameIsReportedAsNotStarted) {
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    converter.lameProgram = tools.path() + QStringLiteral("/no-such-lame");
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
              ConversionResult::NotStarted);
    EXPECT_EQ(Names(folder), QStringList{"s.wav"});

    // Beside the program first, then PATH.
    const QString fake = MakeFakeLame(tools.path(), QString());
    SetAppPathForTesting(tools.path());
    EXPECT_EQ(FindLameProgram(), fake);
    SetAppPathForTesting(folder);
    EXPECT_EQ(FindLameProgram(), LameProgram());
    SetAppPathForTesting(QString());
}

TEST_F(ConversionTest, EndingLameAtOnceRemovesItsPartialOutput) {
    // LAME writes part of its output, then says it is at work (its process
    // id, whole once the file has its name), and would run on for far longer
    // than the test: gone at the end, it was ended.
    converter.lameProgram = MakeFakeLame(
        tools.path(),
        QStringLiteral("printf 'part' > \"$out\"; echo $$ > '%1/pid.t' && mv '%1/pid.t' '%1/pid'; exec sleep 3600")
            .arg(tools.path()));
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    // Ended at once while it is at work.
    converter.yield = [&] {
        if (QFile::exists(tools.filePath(QStringLiteral("pid")))) converter.mblnEndNow = true;
    };
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Stopped);
    const pid_t pid = pid_t(ReadBytes(tools.filePath(QStringLiteral("pid"))).trimmed().toInt());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0);  // ended, not left running
    EXPECT_EQ(Names(folder), QStringList{"s.wav"});
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ConversionTest, AnExistingOutputIsReplacedOnlyAfterYes) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) WriteFile(path(QString::fromUtf8(n)), "RIFF");
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3"}) WriteFile(path(QString::fromUtf8(n)), "OLD");
    const EncoderDecoderOptions o = EncoderOptionDefaults();

    ui.answers = {Mb::No};
    EXPECT_EQ(run(QStringLiteral("a.wav"), ConversionMode::Encode, o), ConversionResult::Skipped);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("a.mp3"))), QByteArray("OLD"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Replace File"));
    EXPECT_EQ(ui.shown[0].style & Mb::ButtonsMask, Mb::YesYesToAllNoCancel);
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(path(QStringLiteral("a.mp3")) + QStringLiteral("\r\n\r\n")));
    EXPECT_FALSE(stop);

    ui.answers = {Mb::Yes};
    EXPECT_EQ(run(QStringLiteral("a.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("a.mp3"))), newMp3);

    ui.answers = {Mb::Cancel};
    EXPECT_EQ(run(QStringLiteral("b.wav"), ConversionMode::Encode, o), ConversionResult::Skipped);
    EXPECT_TRUE(stop);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("b.mp3"))), QByteArray("OLD"));
    stop = false;

    ui.shown.clear();
    ui.answers = {Mb::YesToAll};
    EXPECT_EQ(run(QStringLiteral("b.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(run(QStringLiteral("c.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(ui.shown.size(), 1u);  // asked once
    EXPECT_EQ(ReadBytes(path(QStringLiteral("c.mp3"))), newMp3);
    EXPECT_EQ(Names(folder).size(), 6);
}

// An output that is a link is replaced as a file is, after the user's yes:
// the link gives way to the new output, and the file it led to stays.
TEST_F(ConversionTest, AnOutputThatIsALinkIsReplacedAfterYesAndWhatItLedToStays) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    WriteFile(path(QStringLiteral("a.wav")), "RIFF");
    const QString elsewhere = tools.path() + QStringLiteral("/elsewhere.mp3");
    WriteFile(elsewhere, "OLD");
    ASSERT_TRUE(QFile::link(elsewhere, path(QStringLiteral("a.mp3"))));
    ui.answers = {Mb::Yes};
    EXPECT_EQ(run(QStringLiteral("a.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
              ConversionResult::Converted)
        << (ui.shown.empty() ? "" : ui.shown.back().prompt.toStdString());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("a.mp3"))).isSymLink());
    EXPECT_EQ(ReadBytes(path(QStringLiteral("a.mp3"))), newMp3);
    EXPECT_EQ(ReadBytes(elsewhere), QByteArray("OLD"));
    EXPECT_EQ(Names(folder), (QStringList{"a.mp3", "a.wav"}));
}

TEST_F(ConversionTest, TheSourceIsDeletedOnlyAfterThisRunSucceeded) {
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    WriteFile(path(QStringLiteral("s.mp3")), "STALE");  // an earlier run's output proves nothing
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    converter.mblnReplaceAll = true;
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("exit 1"));
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Failed);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("s.wav"))));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), QByteArray("STALE"));

    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(Names(folder), QStringList{"s.mp3"});
    EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), newMp3);
}

// A conversion killed between moving its source aside and deleting it
// leaves the source under a hidden name of its run in the source's folder.
// The next conversion that deletes a source there puts it back under its own
// name, wherever the outputs go; a user's file that only looks like one stays.
TEST_F(ConversionTest, ASourceAKilledRunLeftAsideIsPutBackByTheNextRunThatDeletesASourceThere) {
    KilledRun killed(folder);
    WriteFile(path(killed.name(HiddenNames::Kind::Aside, QStringLiteral("kept.wav"))), "RIFF KEPT");
    WriteFile(path(QStringLiteral(".notes.txt.sv-20241231")), "mine");
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    const QString outputs = tools.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(outputs));
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    o.blnSameAsInputDirectory = false;
    o.blnUse = true;
    o.strUseFolder = outputs;
    converter.StartRun();
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(ReadBytes(outputs + QStringLiteral("/s.mp3")), newMp3);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{".notes.txt.sv-20241231", "kept.wav"}));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("kept.wav"))), QByteArray("RIFF KEPT"));
}

// What is deleted is the file LAME read: a file another program puts in the
// source's place while LAME works is no source of this run, and stays.
TEST_F(ConversionTest, TheSourceIsDeletedOnlyWhileItsNameLeadsToTheFileLameRead) {
    WriteFile(path(QStringLiteral("s.wav")), "RIFF READ");
    WriteFile(tools.path() + QStringLiteral("/newer.wav"), "RIFF NEWER");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    converter.lameProgram = MakeFakeLame(
        tools.path(),
        QStringLiteral("cat \"$src\" > \"$d/read\"; cat \"$d/new.mp3\" > \"$out\"; mv \"$d/newer.wav\" '%1'")
            .arg(path(QStringLiteral("s.wav"))));
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_EQ(ReadBytes(tools.path() + QStringLiteral("/read")), QByteArray("RIFF READ"));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("s.mp3"))), newMp3);
    EXPECT_EQ(ReadBytes(path(QStringLiteral("s.wav"))), QByteArray("RIFF NEWER"));
    EXPECT_TRUE(ui.shown.empty());
}

// A source that cannot be read is a file that failed, with its box; LAME
// never runs for it.
TEST_F(ConversionTest, ASourceThatCannotBeReadFailsWithItsBox) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    WriteFile(path(QStringLiteral("locked.wav")), "RIFF");
    SetFileFaultForTesting([](const QByteArray& native, bool) { return native.endsWith("/locked.wav") ? EACCES : 0; });
    const auto noFault = qScopeGuard([] { SetFileFaultForTesting(nullptr); });
    EXPECT_EQ(run(QStringLiteral("locked.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
              ConversionResult::Failed);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Conversion Failed"));
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(path(QStringLiteral("locked.wav")) +
                                              QStringLiteral("\r\n\r\nThe source file could not be read:\r\n\r\n")))
        << ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(FakeArgs(tools.path()).isEmpty());
    EXPECT_EQ(Names(folder), QStringList{"locked.wav"});
}

TEST_F(ConversionTest, TheSourceGoesToTheTrashOnlyWhenTheCallerSaysSo) {
    TempHome home;
    QStandardPaths::setTestModeEnabled(false);
    const auto testMode = qScopeGuard([] { QStandardPaths::setTestModeEnabled(true); });
    const QString trash = home.file(QStringLiteral("data/Trash/files"));
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnDeleteSourceFile = true;
    for (const bool toTrash : {false, true}) {
        SCOPED_TRACE(toTrash ? "to the trash" : "for good");
        // The program-wide preference says the opposite.
        Options().Preferences.blnUseRecycleBin = !toTrash;
        const QString name = toTrash ? QStringLiteral("kept.wav") : QStringLiteral("gone.wav");
        WriteFile(path(name), "RIFF");
        EXPECT_EQ(converter.RunLAME(name, folder, ConversionMode::Encode, false, o, toTrash),
                  ConversionResult::Converted);
        EXPECT_FALSE(QFile::exists(path(name)));
        EXPECT_EQ(QFile::exists(trash + QLatin1Char('/') + name), toTrash);
    }
}

TEST_F(ConversionTest, OutputGoesToTheChosenFolder) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    WriteFile(path(QStringLiteral("song.live.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnSameAsInputDirectory = false;
    o.blnUse = true;
    o.strUseFolder = tools.path();
    EXPECT_EQ(run(QStringLiteral("song.live.wav"), ConversionMode::Encode, o), ConversionResult::Converted);
    EXPECT_TRUE(QFile::exists(tools.path() + QStringLiteral("/song.live.mp3")));
}

// ---- refusals -----------------------------------------------------------------

TEST_F(ConversionTest, MissingSourceOrOutputFolderIsRefusedWithItsBox) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    // A vanished file: OK goes on, Cancel (offered in a decode batch) stops.
    EXPECT_EQ(run(QStringLiteral("gone.wav"), ConversionMode::Encode, EncoderOptionDefaults()),
              ConversionResult::Refused);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt,
              path(QStringLiteral("gone.wav")) + QStringLiteral("\r\n\r\nThis file no longer exists."));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Source File Doesn't Exist"));
    EXPECT_EQ(ui.shown[0].style, Mb::Exclamation | Mb::OKOnly);
    EXPECT_FALSE(stop);
    ui.answers = {Mb::Cancel};
    EXPECT_EQ(run(QStringLiteral("gone.mp3"), ConversionMode::Decode, EncoderOptionDefaults(), true),
              ConversionResult::Refused);
    EXPECT_EQ(ui.shown[1].style, Mb::Exclamation | Mb::OKCancel);
    EXPECT_TRUE(stop);
    stop = false;
    // The whole folder gone ends the batch too.
    EXPECT_EQ(converter.RunLAME(QStringLiteral("x.wav"), folder + QStringLiteral("/nowhere"), ConversionMode::Encode,
                                false, EncoderOptionDefaults(), false),
              ConversionResult::Refused);
    EXPECT_TRUE(stop);
    stop = false;

    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnSameAsInputDirectory = false;
    o.blnUse = true;
    for (const QString& where : {QString(), folder + QStringLiteral("/nowhere")}) {
        o.strUseFolder = where;
        ui.shown.clear();
        EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Refused);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, QStringLiteral("Output Directory Doesn't Exist"));
        EXPECT_TRUE(stop);
        stop = false;
    }
    EXPECT_TRUE(FakeArgs(tools.path()).isEmpty());  // LAME never ran
}

TEST_F(ConversionTest, OutOfRangeOptionsAreRefusedBeforeLameRuns) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnLowPassFilteringFreq = true;
    o.dblLowPassFilteringFreqkHz = 0;
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Refused);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("Filtering frequencies must be in the range 0.001 kHz to 50000 kHz."));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("Frequency Out of Range"));
    EXPECT_TRUE(stop);
    stop = false;

    o = EncoderOptionDefaults();
    o.lngMode = 8;
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Refused);
    EXPECT_TRUE(ui.shown[1].prompt.startsWith(
        QStringLiteral("A setting in Encoder Decoder Options is outside its range: Mode")));
    stop = false;

    o = EncoderOptionDefaults();
    o.strCustomOptions = QStringLiteral("--tt \"unclosed");
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Refused);
    EXPECT_EQ(ui.shown[2].title, QStringLiteral("File Cannot Be Processed"));
    EXPECT_TRUE(stop);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("s.mp3"))));
    EXPECT_TRUE(FakeArgs(tools.path()).isEmpty());
}

TEST_F(ConversionTest, BitratesTheOutputCannotHoldAreRefusedUnlessFreeFormat) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("cat \"$d/new.mp3\" > \"$out\""));
    WriteFile(path(QStringLiteral("s.wav")), "RIFF");
    EncoderDecoderOptions o = EncoderOptionDefaults();
    o.blnEnableVBR = false;
    o.lngOutputSamplingFrequency = 5;  // 16 kHz: MPEG-2, at most 160 kbit
    o.lngBitrate = 15;                 // 192
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Refused);
    EXPECT_TRUE(stop);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("File Cannot Be Processed"));
    EXPECT_EQ(
        ui.shown[0].prompt,
        QStringLiteral("A sampling frequency of 16kHz was specified in Encoder Decoder Options, which LAME encodes "
                       "into an MPEG-2 Layer III file.\r\n\r\nA bitrate of 192kbit was specified in Encoder Decoder "
                       "Options.\r\n\r\nOnly the following bitrates may be used for this version and layer of "
                       "MPEG:\r\n\r\n\t0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 (kbit)\r\n\r\n"
                       "Please change the Encoder Decoder Options to fit this criteria."));
    stop = false;

    o.strCustomOptions = QStringLiteral("--FreeFormat");
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Converted);

    // VBR: the minimum is allowed at MPEG-2, the maximum of 320 is not.
    o = EncoderOptionDefaults();
    o.lngOutputSamplingFrequency = 6;
    o.lngMaximumVBRBitrate = 18;
    ui.shown.clear();
    EXPECT_EQ(run(QStringLiteral("s.wav"), ConversionMode::Encode, o), ConversionResult::Refused);
    EXPECT_TRUE(
        ui.shown[0].prompt.contains(QStringLiteral("A bitrate of 128kbit and a maximum VBR bitrate of 320kbit was")));
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(QStringLiteral("A sampling frequency of 22.05kHz was")));
}

TEST_F(ConversionTest, ADecodeRefusalAsksAboutFurtherFilesOnce) {
    converter.lameProgram = MakeFakeLame(tools.path(), QStringLiteral("printf 'RIFF' > \"$out\""));
    WriteFile(path(QStringLiteral("one.mp3")), QByteArray(2000, 'x'));  // no MPEG header
    WriteFile(path(QStringLiteral("two.mp3")), QByteArray(2000, 'x'));
    ui.answers = {Mb::No};
    EXPECT_EQ(run(QStringLiteral("one.mp3"), ConversionMode::Decode, EncoderOptionDefaults(), true),
              ConversionResult::Refused);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].style, Mb::Exclamation | Mb::YesNoCancel);
    EXPECT_EQ(
        ui.shown[0].prompt,
        path(QStringLiteral("one.mp3")) +
            QStringLiteral("\r\n\r\nThis file has no MPEG audio header.\r\n\r\nA bitrate of 128kbit and a maximum "
                           "VBR bitrate of 128kbit was specified in Encoder Decoder Options.\r\n\r\nOnly the following "
                           "bitrates may be used for this version and layer of MPEG:\r\n\r\n\tBitrate list not "
                           "available as source file MPEG header information could not be read.\r\n\r\nThe file will "
                           "not be processed. Would you like to be notified of further files in this batch that "
                           "cannot be processed? Press Cancel to stop processing the batch."));
    EXPECT_EQ(run(QStringLiteral("two.mp3"), ConversionMode::Decode, EncoderOptionDefaults(), true),
              ConversionResult::Refused);
    EXPECT_EQ(ui.shown.size(), 1u);  // silenced by No
    EXPECT_FALSE(stop);

    converter.mlngNotifyAnswer = 0;
    ui.answers = {Mb::Cancel};
    EXPECT_EQ(run(QStringLiteral("two.mp3"), ConversionMode::Decode, EncoderOptionDefaults(), true),
              ConversionResult::Refused);
    EXPECT_TRUE(stop);
}

}  // namespace
