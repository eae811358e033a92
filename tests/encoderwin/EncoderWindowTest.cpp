// The Encoder Decoder window offscreen: its list and where rows come from,
// batches with the real LAME and with a stand-in, Stop, the end texts, keys.

#include "encoder/EncoderFileListModel.h"
#include "encoder/LameSwitches.h"
#include "encoder/ui/EncoderDecoder.h"
#include "mainwin/MainWinSupport.h"
#include "foundation/HiddenNames.h"
#include "foundation/RunRecord.h"
#include "foundation/ControlSettings.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "encoder/EncoderWindowSettings.h"
#include "scanning/engine/MPEGHeader.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/menus/ui/Menus.h"
#include "shell/start/StartProcedure.h"
#include "scanning/ui/FileInfoDialog.h"
#include "support/SmallFileSystem.h"
#include "support/Audio.h"
#include "support/RecordingDesktop.h"
#include "support/EncoderDefaults.h"
#include "support/PendingClicks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <deque>
#include <functional>

namespace {

QStringList Names(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class EncoderWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Options().EncoderDecoder = EncoderOptionDefaults();
        Options().Preferences.blnDisplayMessageBox = false;
        OpenWindow();
        music = work.path() + QStringLiteral("/Music");
        QDir().mkpath(music);
        tools = work.path() + QStringLiteral("/Tools");
        QDir().mkpath(tools);
        // What the stand-in LAMEs write: a whole MP3.
        newMp3 = MakeMp3({});
        WriteFile(tools, "new.mp3", newMp3);
        Open();
    }
    void TearDown() override {
        Close();
        MainWindowTest::TearDown();
    }
    void Open() {
        Close();
        encoder = new FormEncoderDecoder;
        encoder->Converter().lameProgram = LameProgram();
    }
    void Close() {
        if (encoder) {
            encoder->mblnProcessRunning = false;
            encoder->mnuFileExit_Click();
        }
        Settle();
    }
    QString Wav(const QString& name, int ms = 300) { return WriteFile(music, name, MakeWav(44100, 2, ms)); }
    // A stand-in LAME running `body` with $src and $out its last two
    // arguments, and $real the path of the output file those lead to.
    QString FakeLame(const QString& body) {
        const QString path = tools + QStringLiteral("/lame");
        WriteFile(
            tools, QStringLiteral("lame"),
            ("#!/bin/sh\nfor a in \"$@\"; do src=$out; out=$a; done\nreal=$(readlink -f -- \"$out\")\n" + body + "\n")
                .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The lines of a stand-in LAME that name its source $n and hold it, with
    // part of its output written, until the test lets that source's LAME go
    // (Let()), however long that takes.
    QString HeldUntilLet() const {
        return "n=$(basename \"$(readlink -f -- \"$src\")\")\nhead -c 100 '" + tools + "/new.mp3' > \"$out\"\n: > '" +
               tools + "/held.'\"$n\"\nwhile [ -d '" + tools + "' ] && [ ! -e '" + tools +
               "/go.'\"$n\" ]; do sleep 0.02; done\n";
    }
    void Let(const QString& source) const { WriteFile(tools, QStringLiteral("go.") + source, {}); }
    // Forgets which LAMEs were held and let go.
    void ForgetLets() const {
        for (const QString& mark : QDir(tools).entryList({"go.*", "held.*"}, QDir::Files))
            QFile::remove(tools + "/" + mark);
    }
    bool Held(const QString& source) const { return QFile::exists(tools + QStringLiteral("/held.") + source); }
    QString Status() const { return encoder->LabelStatusBar->text(); }

    QString music, tools;
    QByteArray newMp3;
    QPointer<FormEncoderDecoder> encoder;
};

TEST_F(EncoderWindowTest, EncodeAllConvertsTheCheckedRowsNotYetMP3) {
    ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    encoder->AddFilesToEncoderList({Wav("a.wav"), Wav("b.wav"), Wav("c.wav"), WriteFile(music, "d.mp3", MakeMp3({}))});
    encoder->Files()->setChecked(1, false);
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    EXPECT_EQ(Names(music), (QStringList{"a.mp3", "a.wav", "b.wav", "c.mp3", "c.wav", "d.mp3"})) << Shown();
    for (const char* out : {"a.mp3", "c.mp3"}) {
        bool found = false;
        const MPEGInfo info = ReadMPEGInfo(music + "/" + out, found);
        EXPECT_TRUE(found && info.Layer == 3 && info.Version == 1) << out;
    }
    ASSERT_GE(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Encode Batch");
    EXPECT_EQ(ui.shown[0].style, Mb::OKCancel | Mb::Information);
    EXPECT_EQ(Status(), "Encoding complete");
    EXPECT_EQ(ui.shown.size(), 1u) << Shown();  // no box at the end without DisplayMessageBox
    EXPECT_EQ(encoder->Files()->rows(), 4);     // the list is not changed
    EXPECT_FALSE(encoder->mblnProcessRunning);
    EXPECT_TRUE(encoder->ListViewFiles->isVisible());
    EXPECT_EQ(encoder->ProgBar->value(), 0);
}

// Rows of long folders that differ at their end never read alike: a long
// folder keeps its start and its end and loses its middle, and its tool tip
// shows it whole.
TEST_F(EncoderWindowTest, ALongFolderLosesItsMiddleAndItsToolTipShowsItWhole) {
    const QString deep = work.path() + QStringLiteral("/Music/Collections/Various Artists/Greatest Hits of the Decade");
    const QStringList folders = {deep + "/Disc 1", deep + "/Disc 2"};
    QStringList wavs;
    for (const QString& folder : folders) wavs << WriteFile(folder, "track.wav", MakeWav(44100, 2, 300));
    encoder->AddFilesToEncoderList(wavs);
    encoder->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(encoder->Files()->rows(), 2);
    ResultsListView* list = encoder->ListViewFiles;
    // The room the cell has for its text: the column less the cell's margins.
    const int width = list->columnWidth(EncoderColumn::Folder) - list->CellWidthFor(EncoderColumn::Folder, QString());
    QStringList shown;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex cell = list->model()->index(row, EncoderColumn::Folder);
        const QString folder = cell.data().toString();
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), folder);
        ASSERT_GT(list->fontMetrics().horizontalAdvance(folder), width) << "the folder fits: nothing to show";
        shown << list->fontMetrics().elidedText(folder, list->textElideMode(), width);
        const qsizetype dots = shown.back().indexOf(QChar(0x2026));
        ASSERT_GT(dots, 0) << shown.back().toStdString();
        EXPECT_TRUE(folder.startsWith(shown.back().left(dots))) << shown.back().toStdString();
        EXPECT_TRUE(folder.endsWith(shown.back().mid(dots + 1)) && dots + 1 < shown.back().size())
            << shown.back().toStdString();
    }
    EXPECT_NE(shown[0], shown[1]) << "both read " << shown[0].toStdString();
}

TEST_F(EncoderWindowTest, DecodeAllWritesWavFilesBesideTheirMP3s) {
    ASSERT_FALSE(LameProgram().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    const QString wav = Wav("tone.wav");
    ASSERT_TRUE(RunLame({"-b", "128", wav, music + "/tone.mp3"}));
    QFile::remove(wav);
    encoder->AddFilesToEncoderList({music + "/tone.mp3"});
    Options().EncoderDecoder.blnEnableVBR = false;
    ui.answers = {Mb::OK};
    encoder->BtnDecodeAll_Click();
    EXPECT_EQ(Status(), "Decoding complete") << Shown();
    EXPECT_EQ(ReadBytes(music + "/tone.wav").left(4), QByteArray("RIFF"));
}

TEST_F(EncoderWindowTest, NothingToConvertAndCancelTouchNoFile) {
    encoder->AddFilesToEncoderList({Wav("a.wav")});
    ui.answers = {Mb::OK};
    encoder->BtnDecodeAll_Click();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].prompt, "All files selected are already WAV format, therefore cannot be decoded.. ");
    ui.shown.clear();
    ui.answers = {Mb::Cancel};
    encoder->BtnEncodeAll_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    // What Stop does here, not a console window that LAME does not have.
    EXPECT_EQ(ui.shown[0].prompt,
              "This process may take a long time. You may press Stop at any time, but the file currently being "
              "processed will be finished first before the batch is stopped. However, you may end LAME at once by "
              "pressing Stop a second time; the file being processed is then left unconverted.");
    EXPECT_EQ(Names(music), QStringList{"a.wav"});
    EXPECT_FALSE(encoder->mblnProcessRunning);
}

TEST_F(EncoderWindowTest, TheEndTextCountsFailuresAndIsNeverComplete) {
    for (const char* n : {"a.wav", "bad.wav", "c.wav"}) Wav(n, 50);
    encoder->AddFilesToEncoderList({music + "/a.wav", music + "/bad.wav", music + "/c.wav"});
    encoder->Converter().lameProgram = FakeLame("case \"$real\" in *bad*) echo 'bad input' >&2; exit 2;; esac; cat '" +
                                                tools + "/new.mp3' > \"$out\"");
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    EXPECT_EQ(Status(), "Encoding ended; files that failed: 1") << Shown();
    EXPECT_TRUE(WasShown("Conversion Failed"));
    EXPECT_TRUE(QFile::exists(music + "/a.mp3"));
    EXPECT_TRUE(QFile::exists(music + "/c.mp3"));  // the batch went on
    EXPECT_FALSE(QFile::exists(music + "/bad.mp3"));

    // LAME missing: reported as such, and the batch ends without "complete".
    ui.shown.clear();
    encoder->Converter().lameProgram = tools + "/none";
    ui.answers = {Mb::OK, Mb::YesToAll};
    encoder->BtnEncodeAll_Click();
    EXPECT_TRUE(WasShown("Encoder Failed")) << Shown();
    EXPECT_EQ(Status(), "Encoding ended; files that failed: 1");
}

// With "delete source file" on, a source on a read-only disk is converted
// and stays: the batch's end text names it and says why, and never says
// complete.
TEST_F(EncoderWindowTest, ASourceThatCannotBeDeletedIsNamedWithWhyAndTheBatchIsNotComplete) {
    SmallFileSystem disk("4m");
    ASSERT_TRUE(disk.mounted()) << "no small file system of its own: " << disk.reason;
    const QByteArray wav = MakeWav(44100, 2, 200);
    const QString source = WriteFile(disk.path(), "locked.wav", wav);
    ASSERT_TRUE(disk.makeReadOnly());
    Wav("free.wav", 200);
    encoder->AddFilesToEncoderList({source, music + "/free.wav"});
    Options().EncoderDecoder.blnDeleteSourceFile = true;
    Options().EncoderDecoder.blnSameAsInputDirectory = false;
    Options().EncoderDecoder.strUseFolder = music;
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    EXPECT_EQ(Names(music), (QStringList{"free.mp3", "locked.mp3"})) << Shown();
    EXPECT_EQ(ReadBytes(source), wav);
    EXPECT_EQ(Status(), "Encoding ended; source files not deleted: 1");
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[1].prompt,
              "Encoding ended; source files not deleted: 1. These source files were not deleted:\n" + source +
                  " (Path/File access error)");
}

// Every file of a batch that was not converted counts in the end text, and
// the batch never ends "complete" then: a source that has gone, a file
// refused for its MPEG header (after No, silently), a kept output.  A file
// without any MPEG header is named as such.
TEST_F(EncoderWindowTest, EveryFileNotConvertedCountsInTheEndText) {
    WriteFile(tools, "new.wav", MakeWav(8000, 1, 30));
    struct Case {
        const char* name;
        ConversionMode mode;
        std::vector<std::pair<QString, QByteArray>> files;  // name, bytes (null: listed, then gone)
        std::deque<int> answers;
        QString status;
        QStringList titles;  // the boxes after the batch's question
    };
    const QByteArray gone;
    const Case cases[] = {
        {"decode: gone, no header, no header after No, converted",
         ConversionMode::Decode,
         {{"gone.mp3", gone}, {"empty.mp3", QByteArray("")}, {"text.mp3", "no audio here"}, {"good.mp3", MakeMp3({})}},
         {Mb::OK, Mb::OK, Mb::No},
         "Decoding ended; files that failed: 3",
         {"Source File Doesn't Exist", "File Cannot Be Processed", "Encoder Decoder"}},
        {"encode: gone, kept, converted",
         ConversionMode::Encode,
         {{"gone.wav", gone}, {"kept.wav", MakeWav(8000, 1, 30)}, {"good.wav", MakeWav(8000, 1, 30)}},
         {Mb::OK, Mb::OK, Mb::No},
         "Encoding ended; files that failed: 2",
         {"Source File Doesn't Exist", "Replace File", "Encoder Decoder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool decoding = c.mode == ConversionMode::Decode;
        encoder->Converter().lameProgram =
            FakeLame("cat '" + tools + (decoding ? "/new.wav" : "/new.mp3") + "' > \"$out\"");
        for (const QString& name : Names(music)) QFile::remove(music + "/" + name);
        encoder->Files()->clear();
        QStringList paths;
        for (const auto& [name, bytes] : c.files) paths << WriteFile(music, name, bytes.isNull() ? "x" : bytes);
        encoder->AddFilesToEncoderList(paths);
        for (const auto& [name, bytes] : c.files)
            if (bytes.isNull()) QFile::remove(music + "/" + name);
        WriteFile(music, "kept.mp3", "OLD");
        ui.shown.clear();
        ui.answers = c.answers;
        decoding ? encoder->BtnDecodeAll_Click() : encoder->BtnEncodeAll_Click();
        EXPECT_EQ(Status(), c.status) << Shown();
        QStringList titles;
        for (size_t i = 1; i < ui.shown.size(); ++i) titles << ui.shown[i].title;
        EXPECT_EQ(titles, c.titles) << Shown();
        EXPECT_TRUE(QFile::exists(music + (decoding ? "/good.wav" : "/good.mp3")));
        EXPECT_EQ(ReadBytes(music + "/kept.mp3"), QByteArray("OLD"));
        if (decoding) {
            ASSERT_GE(ui.shown.size(), 3u);
            EXPECT_TRUE(ui.shown[2].prompt.startsWith(music + "/empty.mp3\r\n\r\nThis file has no MPEG audio "
                                                              "header.\r\n\r\nA bitrate of "))
                << Shown();
        }
    }
}

// ---- names that are not UTF-8 -----------------------------------------------------

QList<QByteArray> NativeNames(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names << entry->d_name;
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteNative(const QByteArray& path, const QByteArray& bytes) {
    std::FILE* f = std::fopen(path.constData(), "wb");
    ASSERT_TRUE(f) << path.toStdString();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fclose(f);
}

QByteArray ReadNative(const QByteArray& path) {
    QByteArray bytes;
    if (std::FILE* f = std::fopen(path.constData(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, qsizetype(got));
        std::fclose(f);
    }
    return bytes;
}

// Removes `folder` and what it holds, by bytes.
void RemoveNative(const QByteArray& folder) {
    for (const QByteArray& name : NativeNames(folder)) {
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveNative(path);
        else ::unlink(path.constData());
    }
    ::rmdir(folder.constData());
}

// A row whose file name (or folder name) is not UTF-8, beside its twin: the
// name whose bad byte is U+FFFD in UTF-8, which the row's text would turn
// into through a lossy conversion.  Encode All and Decode All, with the
// source deleted after it, convert the row's own file into an output named
// from its exact bytes, byte for byte what LAME makes of it, delete it
// alone, and leave the twin as it was.  The list shows the name with the
// byte as its Windows-1252 letter, and a dropped folder of such a name is no
// row.
TEST_F(EncoderWindowTest, NamesThatAreNotUtf8AreConvertedAsThemselvesBesideTheirTwins) {
    const QByteArray root = NativePath(music) + "/twins";
    const QByteArray bad = "\xE9", twinOfBad = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        ConversionMode mode;
        QByteArray folder;  // under root, where the file lies
        QByteArray stem;    // the file's name without its extension
        QString shownName, shownFolder;
    };
    const Case cases[] = {
        {"encode, file name", ConversionMode::Encode, "", "caf" + bad, QStringLiteral(u"caf\u00e9.wav"), ""},
        {"decode, file name", ConversionMode::Decode, "", "caf" + bad, QStringLiteral(u"caf\u00e9.mp3"), ""},
        {"encode, folder name", ConversionMode::Encode, "/N" + bad, "song", "song.wav", QStringLiteral(u"/N\u00e9")},
        {"decode, folder name", ConversionMode::Decode, "/N" + bad, "song", "song.mp3", QStringLiteral(u"/N\u00e9")},
    };
    // Two sources the outputs tell apart: the row's and its twin's.
    const QByteArray ownWav = MakeWav(44100, 2, 300), twinWav = MakeWav(22050, 1, 500);
    ASSERT_TRUE(RunLame({"-b", "128", WriteFile(tools, "own.wav", ownWav), tools + "/own.mp3"}));
    ASSERT_TRUE(RunLame({"-b", "128", WriteFile(tools, "twin.wav", twinWav), tools + "/twin.mp3"}));
    Options().EncoderDecoder.blnEnableVBR = false;
    Options().EncoderDecoder.blnDeleteSourceFile = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool decoding = c.mode == ConversionMode::Decode;
        const QByteArray in = decoding ? ".mp3" : ".wav", out = decoding ? ".wav" : ".mp3";
        const QByteArray own = decoding ? ReadBytes(tools + "/own.mp3") : ownWav;
        const QByteArray twin = decoding ? ReadBytes(tools + "/twin.mp3") : twinWav;
        const QByteArray folder = root + c.folder, twinFolder = root + QByteArray(c.folder).replace(bad, twinOfBad);
        const QByteArray name = c.stem + in, twinName = QByteArray(c.stem).replace(bad, twinOfBad) + in;
        RemoveNative(root);
        ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
        ::mkdir(folder.constData(), 0755);
        WriteNative(folder + '/' + name, own);
        // The folder dropped with its file is no row.
        encoder->Files()->clear();
        encoder->AddFilesToEncoderList({PathFromNative(folder), PathFromNative(folder + '/' + name)});
        EXPECT_EQ(encoder->Files()->rows(), 1);
        ::mkdir(twinFolder.constData(), 0755);
        WriteNative(twinFolder + '/' + twinName, twin);

        // What LAME makes of the row's file under a plain name.
        const EncoderDecoderOptions options = Options().EncoderDecoder;
        QStringList args;
        if (decoding) args << "--decode";
        args << "-S" << BuildLameArguments(options, decoding) << WriteFile(tools, "plain" + in, own)
             << tools + "/plain" + out;
        QFile::remove(tools + "/plain" + out);
        ASSERT_TRUE(RunLame(args));

        EXPECT_EQ(encoder->Files()->data(encoder->Files()->index(0, EncoderColumn::FileName)).toString(), c.shownName);
        EXPECT_EQ(encoder->Files()->data(encoder->Files()->index(0, EncoderColumn::Folder)).toString(),
                  music + "/twins" + c.shownFolder);
        ui.shown.clear();
        ui.answers = {Mb::OK};
        decoding ? encoder->BtnDecodeAll_Click() : encoder->BtnEncodeAll_Click();
        EXPECT_EQ(Status(), decoding ? "Decoding complete" : "Encoding complete") << Shown();
        const QByteArray output = c.stem + out;
        EXPECT_EQ(ReadNative(folder + '/' + output), ReadBytes(tools + "/plain" + out));
        // The row's file went, no hidden file stayed, and the twin is untouched.
        if (folder == twinFolder) {
            EXPECT_EQ(NativeNames(folder), (QList<QByteArray>{output, twinName}));
        } else {
            EXPECT_EQ(NativeNames(folder), QList<QByteArray>{output});
            EXPECT_EQ(NativeNames(twinFolder), QList<QByteArray>{twinName});
        }
        EXPECT_EQ(ReadNative(twinFolder + '/' + twinName), twin);
    }
    RemoveNative(root);
}

TEST_F(EncoderWindowTest, AnOutputCutShortAfterACleanExitFailsTheBatchAndTheOldOutputStays) {
    // LAME ends with 0 but its WAV stops short of what its header says (a
    // disk that filled up).
    const QString mp3 = WriteFile(music, "tone.mp3", MakeMp3({}));
    WriteFile(tools, "short.wav", MakeWav(44100, 2, 200).chopped(4000));
    encoder->Converter().lameProgram = FakeLame("cat '" + tools + "/short.wav' > \"$out\"; exit 0");
    const QByteArray old = MakeWav(8000, 1, 30);
    WriteFile(music, "tone.wav", old);
    encoder->AddFilesToEncoderList({mp3});
    Options().EncoderDecoder.blnDeleteSourceFile = true;
    ui.answers = {Mb::OK, Mb::YesToAll, Mb::OK};
    encoder->BtnDecodeAll_Click();
    EXPECT_EQ(Status(), "Decoding ended; files that failed: 1") << Shown();
    EXPECT_TRUE(WasShown("Conversion Failed")) << Shown();
    EXPECT_EQ(ReadBytes(music + "/tone.wav"), old);
    EXPECT_EQ(Names(music), (QStringList{"tone.mp3", "tone.wav"}));  // the source kept, no temporary file

    // The same through the Actions menu.
    encoder->ListViewFiles->setCurrentIndex(encoder->Files()->index(0, 0));
    ui.answers = {Mb::YesToAll, Mb::OK};
    encoder->mnuActionsDecode_Click();
    EXPECT_EQ(Status(), "Decoding ended; files that failed: 1") << Shown();
    EXPECT_EQ(ReadBytes(music + "/tone.wav"), old);
}

TEST_F(EncoderWindowTest, StopFinishesTheFileAndASecondStopEndsLameLeavingNoPartialFile) {
    for (const char* n : {"1.wav", "2.wav", "3.wav"}) Wav(n, 20);
    encoder->AddFilesToEncoderList({music + "/1.wav", music + "/2.wav", music + "/3.wav"});
    encoder->Converter().lameProgram = FakeLame(HeldUntilLet() + "tail -c +101 '" + tools + "/new.mp3' >> \"$out\"");
    // One file at a time, as on a machine of one core.
    encoder->Converter().parallelRuns = 1;
    // One Stop while the second file converts: it is finished, the third not.
    Let("1.wav");
    bool stopped = false;
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (stopped || !Held("2.wav")) return;
        stopped = true;
        encoder->BtnStop_Click();
        Let("2.wav");
    };
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    EXPECT_EQ(Status(), "Encoding interrupted by user") << Shown();
    EXPECT_EQ(Names(music), (QStringList{"1.mp3", "1.wav", "2.mp3", "2.wav", "3.wav"}));
    EXPECT_EQ(ReadBytes(music + "/2.mp3"), newMp3);
    EXPECT_EQ(ui.shown.size(), 1u) << Shown();  // no box for a stop

    // Two Stops while the first file converts: LAME ends at once and its
    // partial output goes.
    for (const char* n : {"1.mp3", "2.mp3"}) QFile::remove(music + "/" + n);
    ForgetLets();
    stopped = false;
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (stopped || !Held("1.wav")) return;
        stopped = true;
        encoder->BtnStop_Click();
        encoder->BtnStop_Click();
    };
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    EXPECT_EQ(Status(), "Encoding interrupted by user");
    EXPECT_EQ(Names(music), (QStringList{"1.wav", "2.wav", "3.wav"}));
}

TEST_F(EncoderWindowTest, ASecondStopDuringOneFilesEncodeKillsLameRemovesItsOutputAndKeepsTheSource) {
    const QString wav = Wav("one.wav", 20);
    const QByteArray source = ReadBytes(wav);
    encoder->AddFilesToEncoderList({wav});
    // LAME leaves its process id behind and would run on for far longer than
    // the test: gone at the end, it was ended.
    encoder->Converter().lameProgram = FakeLame("printf 'MP' > \"$out\"; echo $$ > '" + tools + "/pid.t' && mv '" +
                                                tools + "/pid.t' '" + tools + "/pid'; exec sleep 3600");
    int yields = 0;
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (QFile::exists(tools + "/pid") && ++yields == 3) {
            encoder->BtnStop_Click();
            encoder->BtnStop_Click();
        }
    };
    encoder->ListViewFiles->setCurrentIndex(encoder->Files()->index(0, 0));
    encoder->mnuActionsEncode_Click();
    EXPECT_EQ(Status(), "Encoding interrupted by user") << Shown();
    EXPECT_EQ(Names(music), QStringList{"one.wav"});  // no partial or temporary output
    EXPECT_EQ(ReadBytes(wav), source);
    const pid_t pid = ReadBytes(tools + "/pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0);  // LAME is gone, not left running
    EXPECT_FALSE(encoder->mblnProcessRunning);
    EXPECT_TRUE(encoder->mbuttonEncodeAll.Enabled());
}

// ---- several LAMEs at once ------------------------------------------------------------

void AppendLine(const QString& path, const QString& line) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write((line + QLatin1Char('\n')).toUtf8());
}

// Boxes as a user meets them: each is written into the log that the
// stand-in LAMEs write into, stays open while `whileOpen` runs (which
// handles events as a modal box does, so LAMEs may end meanwhile), and is
// answered by the test's scripted boxes.  A box opened while another is open
// is noted.
class LoggingUi final : public IMessageUi {
public:
    LoggingUi(QString log, ScriptedUi& answers) : m_log(std::move(log)), m_answers(answers) {
        m_previous = SetMessageUi(this);
    }
    ~LoggingUi() override { SetMessageUi(m_previous); }
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        if (m_open) nested = true;
        m_open = true;
        // The file the box is about: its first line's name, when it names one.
        const QString first = prompt.section(QStringLiteral("\r\n"), 0, 0);
        AppendLine(m_log,
                   QStringLiteral("box ") + title +
                       (first.startsWith(QLatin1Char('/')) ? QLatin1Char(' ') + FileNamePart(first) : QString()));
        if (whileOpen) whileOpen(title);
        m_open = false;
        return m_answers.MsgBox(prompt, style, title);
    }
    // Runs while a box stands open, before the user answers it.
    std::function<void(const QString& title)> whileOpen;
    bool nested = false;

private:
    QString m_log;
    ScriptedUi& m_answers;
    IMessageUi* m_previous = nullptr;
    bool m_open = false;
};

class EncoderParallelBatchTest : public EncoderWindowTest {
protected:
    void SetUp() override {
        EncoderWindowTest::SetUp();
        log = tools + QStringLiteral("/log");
        WriteFile(tools, "log", {});
        // The progress bar's steps join the log.
        QObject::connect(encoder->ProgBar, &QProgressBar::valueChanged, encoder, [this](int value) {
            if (value > 0) AppendLine(log, QStringLiteral("progress %1").arg(value));
        });
    }
    // A stand-in LAME that knows its source's name as $n and logs to $log.
    QString LoggingLame(const QString& body) {
        return FakeLame("n=$(basename \"$(readlink -f -- \"$src\")\"); log='" + log + "'; new='" + tools +
                        "/new.mp3'\n" + body);
    }
    // A stand-in LAME that logs its start, writes part of its file and
    // finishes it once the test writes Tools/go.
    QString LameFinishingOnGo() {
        return LoggingLame(
            "echo \"start $n\" >> \"$log\"; head -c 100 \"$new\" > \"$out\"\n"
            "while [ -d '" +
            tools + "' ] && [ ! -e '" + tools +
            "/go' ]; do sleep 0.02; done\n"
            "tail -c +101 \"$new\" >> \"$out\"");
    }
    // A stand-in LAME that logs its start, holds until the test lets it go,
    // then runs `end` and logs its end.
    QString LoggingHeldLame(const QString& end) {
        return LoggingLame("echo \"start $n\" >> \"$log\"\n" + HeldUntilLet() + end + "\necho \"end $n\" >> \"$log\"");
    }
    // Lets go every LAME that has logged its start.
    void LetTheStarted() const {
        for (const QString& line : Log())
            if (line.startsWith(QLatin1String("start "))) Let(line.mid(6));
    }
    QStringList Log() const { return QString::fromUtf8(ReadBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    qsizetype At(const QString& line) const { return Log().indexOf(line); }
    qsizetype FirstOf(const QString& prefix) const {
        const QStringList lines = Log();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix)) return i;
        return -1;
    }
    int Count(const QString& prefix) const {
        int n = 0;
        for (const QString& line : Log()) n += line.startsWith(prefix);
        return n;
    }
    QStringList Wavs(std::initializer_list<const char*> names) {
        QStringList paths;
        for (const char* name : names) paths << Wav(QString::fromUtf8(name), 20);
        return paths;
    }

    QString log;
};

TEST_F(EncoderParallelBatchTest, FilesConvertAtOnceAndTheirEndsComeInListOrder) {
    encoder->AddFilesToEncoderList(Wavs({"1.wav", "2.wav", "3.wav", "4.wav"}));
    encoder->Converter().parallelRuns = 4;
    // Every LAME is held until all four work; then the later files end
    // first, each let go once the one after it has ended, and the first and
    // third fail.
    encoder->Converter().lameProgram =
        LoggingLame("echo \"start $n\" >> \"$log\"\n" + HeldUntilLet() +
                    "echo \"end $n\" >> \"$log\"\n"
                    "case $n in 1.wav|3.wav) echo \"cannot read $n\" >&2; exit 2;; esac\n"
                    "cat \"$new\" > \"$out\"");
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (Count("start") < 4) return;
        const QStringList lastFirst = {"4.wav", "3.wav", "2.wav", "1.wav"};
        for (qsizetype i = 0; i < lastFirst.size(); ++i)
            if (i == 0 || At("end " + lastFirst[i - 1]) >= 0) Let(lastFirst[i]);
    };
    LoggingUi boxes(log, ui);
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    const QStringList lines = Log();
    // All four worked at once.
    EXPECT_EQ(Count("start"), 4) << lines.join('\n');
    for (const char* n : {"1.wav", "2.wav", "3.wav", "4.wav"})
        EXPECT_LT(At(QStringLiteral("start ") + n), FirstOf("end")) << lines.join('\n');
    // The progress steps came in list order, each before its file started.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_LT(At(QStringLiteral("progress %1").arg(k)), At(QStringLiteral("start %1.wav").arg(k)));
        if (k > 1) {
            EXPECT_LT(At(QStringLiteral("progress %1").arg(k - 1)), At(QStringLiteral("progress %1").arg(k)));
        }
    }
    // The third file failed first, but its box comes after the first's.
    EXPECT_LT(At("end 3.wav"), At("end 1.wav")) << lines.join('\n');
    EXPECT_LT(At("end 1.wav"), At("box Conversion Failed 1.wav")) << lines.join('\n');
    EXPECT_LT(At("box Conversion Failed 1.wav"), At("box Conversion Failed 3.wav")) << lines.join('\n');
    ASSERT_EQ(ui.shown.size(), 4u) << Shown();  // the last one: the end text
    EXPECT_TRUE(ui.shown[2].prompt.endsWith("cannot read 3.wav"));
    EXPECT_FALSE(boxes.nested);
    EXPECT_EQ(Status(), "Encoding ended; files that failed: 2");
    EXPECT_EQ(Names(music), (QStringList{"1.wav", "2.mp3", "2.wav", "3.wav", "4.mp3", "4.wav"}));
    EXPECT_EQ(ReadBytes(music + "/4.mp3"), newMp3);
    EXPECT_FALSE(encoder->mblnProcessRunning);
}

TEST_F(EncoderParallelBatchTest, EachQuestionComesBeforeItsFileStartsAndCancelLetsTheFilesAtWorkFinish) {
    encoder->AddFilesToEncoderList(Wavs({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}));
    WriteFile(music, "b.mp3", "OLD B");
    WriteFile(music, "d.mp3", "OLD D");
    encoder->Converter().parallelRuns = 2;
    encoder->Converter().lameProgram = LoggingHeldLame("cat \"$new\" > \"$out\"");
    LoggingUi boxes(log, ui);
    // a's LAME ends while b's question waits for its answer.  With b and c
    // at work, c ends, so d's question comes while b works; once it is
    // answered, b ends.
    boxes.whileOpen = [&](const QString&) {
        if (At("box Replace File b.mp3") < 0 || At("end a.wav") >= 0) return;
        Let("a.wav");
        while (At("end a.wav") < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (At("start c.wav") >= 0) Let("c.wav");
        if (At("box Replace File d.mp3") >= 0) Let("b.wav");
    };
    // Replace b.mp3: Yes.  Replace d.mp3: Cancel, which ends the batch.
    ui.answers = {Mb::OK, Mb::Yes, Mb::Cancel};
    encoder->BtnEncodeAll_Click();
    const QString lines = Log().join('\n');
    EXPECT_LT(At("box Replace File b.mp3"), At("start b.wav")) << lines;
    EXPECT_LT(At("box Replace File b.mp3"), At("box Replace File d.mp3")) << lines;
    EXPECT_LT(At("progress 4"), At("box Replace File d.mp3")) << lines;
    EXPECT_EQ(At("start d.wav"), -1) << lines;
    EXPECT_EQ(At("start e.wav"), -1) << lines;
    EXPECT_FALSE(boxes.nested);
    ASSERT_EQ(ui.shown.size(), 3u) << Shown();
    EXPECT_EQ(Status(), "Encoding interrupted by user");
    // The files at work when Cancel came were finished.
    EXPECT_EQ(Names(music),
              (QStringList{"a.mp3", "a.wav", "b.mp3", "b.wav", "c.mp3", "c.wav", "d.mp3", "d.wav", "e.wav"}));
    for (const char* out : {"a.mp3", "b.mp3", "c.mp3"}) EXPECT_EQ(ReadBytes(music + "/" + out), newMp3) << out;
    EXPECT_EQ(ReadBytes(music + "/d.mp3"), QByteArray("OLD D"));
}

TEST_F(EncoderParallelBatchTest, AFileWaitsForAnEarlierOneWorkingOnTheSameFile) {
    // Met one after the other: the second file finds the first's output, or
    // the source the first deleted; either way it is not converted, and the
    // end text counts it.
    struct Case {
        const char* name;
        QStringList rows;
        bool deleteSource;
        QString box;
        std::deque<int> answers;
    };
    const Case cases[] = {
        {"two sources, one output", {"a.wav", "a.mp2", "b.wav"}, false, "box Replace File a.mp3", {Mb::OK, Mb::No}},
        {"the same source twice",
         {"a.wav", "a.wav", "b.wav"},
         true,
         "box Source File Doesn't Exist a.wav",
         {Mb::OK, Mb::OK}},
    };
    encoder->Converter().parallelRuns = 3;
    // A LAME ends only once the batch has waited for it: the second file is
    // met while the first one works.
    encoder->Converter().lameProgram = LoggingHeldLame("cat \"$new\" > \"$out\"");
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        LetTheStarted();
    };
    LoggingUi boxes(log, ui);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : Names(music)) QFile::remove(music + "/" + name);
        WriteFile(tools, "log", {});
        ForgetLets();
        encoder->Files()->clear();
        QStringList paths;
        for (const QString& row : c.rows) paths << Wav(row, 20);
        encoder->AddFilesToEncoderList(paths);
        Options().EncoderDecoder.blnDeleteSourceFile = c.deleteSource;
        ui.shown.clear();
        ui.answers = c.answers;
        encoder->BtnEncodeAll_Click();
        const QString lines = Log().join('\n');
        EXPECT_LT(At("end a.wav"), At(c.box)) << lines;
        EXPECT_LT(At(c.box), At("start b.wav")) << lines;
        EXPECT_EQ(Count("start"), 2) << lines;
        EXPECT_EQ(ReadBytes(music + "/a.mp3"), newMp3);
        EXPECT_EQ(ReadBytes(music + "/b.mp3"), newMp3);
        ASSERT_EQ(ui.shown.size(), 3u) << Shown();  // the last one: the end text
        EXPECT_EQ(Status(), "Encoding ended; files that failed: 1");
    }
}

TEST_F(EncoderParallelBatchTest, StopLetsTheFilesAtWorkFinishAndStartsNoOther) {
    encoder->AddFilesToEncoderList(Wavs({"1.wav", "2.wav", "3.wav", "4.wav"}));
    encoder->Converter().parallelRuns = 2;
    encoder->Converter().lameProgram = LameFinishingOnGo();
    bool stopped = false;
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (!stopped && Count("start") == 2) {
            stopped = true;
            encoder->BtnStop_Click();
            WriteFile(tools, "go", {});
        }
    };
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Status(), "Encoding interrupted by user") << Shown();
    EXPECT_EQ(Names(music), (QStringList{"1.mp3", "1.wav", "2.mp3", "2.wav", "3.wav", "4.wav"}));
    EXPECT_EQ(ReadBytes(music + "/1.mp3"), newMp3);
    EXPECT_EQ(ReadBytes(music + "/2.mp3"), newMp3);
    EXPECT_EQ(ui.shown.size(), 1u) << Shown();
}

TEST_F(EncoderParallelBatchTest, ASecondStopEndsEveryLameAndTheOldOutputsStayAsTheyWere) {
    encoder->AddFilesToEncoderList(Wavs({"1.wav", "2.wav", "3.wav"}));
    WriteFile(music, "1.mp3", "OLD 1");
    WriteFile(music, "2.mp3", "OLD 2");
    encoder->Converter().parallelRuns = 3;
    // Each LAME leaves its process id behind and would run on for far longer
    // than the test: gone at the end, it was ended.
    encoder->Converter().lameProgram =
        LoggingLame("printf 'MP' > \"$out\"; echo $$ > '" + tools + "/t.pid.'$n && mv '" + tools + "/t.pid.'$n '" +
                    tools + "/pid.'$n; exec sleep 3600");
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (QDir(tools).entryList({"pid.*"}, QDir::Files).size() == 3 && !encoder->Converter().mblnEndNow) {
            encoder->BtnStop_Click();
            encoder->BtnStop_Click();
        }
    };
    ui.answers = {Mb::OK, Mb::YesToAll};
    encoder->BtnEncodeAll_Click();
    EXPECT_EQ(Status(), "Encoding interrupted by user") << Shown();
    EXPECT_EQ(Names(music), (QStringList{"1.mp3", "1.wav", "2.mp3", "2.wav", "3.wav"}));
    EXPECT_EQ(ReadBytes(music + "/1.mp3"), QByteArray("OLD 1"));
    EXPECT_EQ(ReadBytes(music + "/2.mp3"), QByteArray("OLD 2"));
    const QStringList pids = QDir(tools).entryList({"pid.*"}, QDir::Files);
    ASSERT_EQ(pids.size(), 3);
    for (const QString& name : pids) {
        const pid_t pid = ReadBytes(tools + "/" + name).trimmed().toInt();
        ASSERT_GT(pid, 0);
        EXPECT_NE(::kill(pid, 0), 0) << name.toStdString();  // ended, not left running
    }
    EXPECT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_FALSE(encoder->mblnProcessRunning);
}

TEST_F(EncoderParallelBatchTest, LameThatCannotStartIsReportedAfterTheFilesAtWork) {
    encoder->AddFilesToEncoderList(Wavs({"a.wav", "b.wav", "c.wav"}));
    WriteFile(music, "b.mp3", "OLD B");
    encoder->Converter().parallelRuns = 3;
    // The first LAME makes itself impossible to run again, then fails.
    encoder->Converter().lameProgram = LoggingLame("chmod 0600 \"$0\"; echo \"start $n\" >> \"$log\"\n" +
                                                   HeldUntilLet() + "echo 'cannot read' >&2; exit 2");
    // a's LAME works until b's question has been answered.
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (At("box Replace File b.mp3") >= 0) Let("a.wav");
    };
    // b's question is answered once a's LAME has done so.
    LoggingUi boxes(log, ui);
    boxes.whileOpen = [&](const QString& title) {
        while (title == "Replace File" && Count("start a.wav") == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    ui.answers = {Mb::OK, Mb::Yes};
    encoder->BtnEncodeAll_Click();
    const QString lines = Log().join('\n');
    EXPECT_EQ(Count("start"), 1) << lines;
    EXPECT_LT(At("box Replace File b.mp3"), At("box Conversion Failed a.wav")) << lines;
    EXPECT_LT(At("box Conversion Failed a.wav"), At("box Encoder Failed")) << lines;
    ASSERT_EQ(ui.shown.size(), 5u) << Shown();  // the last one: the end text
    EXPECT_EQ(ui.shown[3].prompt,
              "LAME, the software used to encode and decode WAV and MP3 files was unable to be run.");
    EXPECT_EQ(Status(), "Encoding ended; files that failed: 2");
    EXPECT_EQ(Names(music), (QStringList{"a.wav", "b.mp3", "b.wav", "c.wav"}));
    EXPECT_EQ(ReadBytes(music + "/b.mp3"), QByteArray("OLD B"));
}

TEST_F(EncoderParallelBatchTest, WhileItRunsTheWindowStaysOpenStartsNoOtherJobAndKeepsToTheRowsItBeganWith) {
    encoder->AddFilesToEncoderList(Wavs({"a.wav", "b.wav", "c.wav"}));
    encoder->Converter().parallelRuns = 2;
    encoder->Converter().lameProgram = LoggingHeldLame("cat \"$new\" > \"$out\"");
    bool done = false;
    // The LAMEs work until the window has been tried.
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (done) LetTheStarted();
        if (done || Count("start") < 2) return;
        done = true;
        // Closing, a second batch of either kind: refused.
        encoder->close();
        encoder->BtnEncodeAll_Click();
        encoder->BtnDecodeAll_Click();
        // A ripped file comes in, and the rows are sorted and cut.
        dynamic_cast<IEncoderFileList*>(encoder.data())->AddFilesToEncoderList({Wav("d.wav", 20)});
        encoder->Files()->sort(EncoderColumn::FileName, Qt::DescendingOrder);
        encoder->Files()->removeRows(0, 2);
    };
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    ASSERT_TRUE(done);
    ASSERT_TRUE(encoder);
    EXPECT_TRUE(encoder->isVisible());
    ASSERT_EQ(ui.shown.size(), 4u) << Shown();
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(ui.shown[i].title, "Process Running");
    EXPECT_EQ(Status(), "Encoding complete");
    // The three rows checked when the batch began, each once.
    EXPECT_EQ(Count("start"), 3) << Log().join('\n');
    EXPECT_EQ(Names(music), (QStringList{"a.mp3", "a.wav", "b.mp3", "b.wav", "c.mp3", "c.wav", "d.wav"}));
    EXPECT_FALSE(encoder->mblnProcessRunning);
}

TEST_F(EncoderParallelBatchTest, AStopAfterACheckEndedTheBatchLetsTheFilesAtWorkFinish) {
    // b's replace question is answered Cancel while a converts: the batch
    // ends after a.  The user's Stop that follows is a first Stop: a is
    // finished; only a second Stop ends it.
    encoder->Converter().parallelRuns = 2;
    encoder->Converter().lameProgram = LameFinishingOnGo();
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        for (const QString& name : Names(music)) QFile::remove(music + "/" + name);
        QFile::remove(tools + "/go");
        encoder->Files()->clear();
        encoder->AddFilesToEncoderList(Wavs({"a.wav", "b.wav", "c.wav"}));
        WriteFile(music, "b.mp3", "OLD B");
        bool pressed = false;
        encoder->Converter().yield = [&] {
            QCoreApplication::processEvents();
            if (!pressed && encoder->mblnStopAll) {
                pressed = true;
                for (int i = 0; i < presses; ++i) encoder->BtnStop_Click();
                if (presses == 1) WriteFile(tools, "go", {});
            }
        };
        ui.shown.clear();
        ui.answers = {Mb::OK, Mb::Cancel};
        encoder->BtnEncodeAll_Click();
        EXPECT_TRUE(pressed);
        EXPECT_EQ(Status(), "Encoding interrupted by user") << Shown();
        if (presses == 1) {
            EXPECT_EQ(Names(music), (QStringList{"a.mp3", "a.wav", "b.mp3", "b.wav", "c.wav"}));
            EXPECT_EQ(ReadBytes(music + "/a.mp3"), newMp3);
        } else {
            EXPECT_EQ(Names(music), (QStringList{"a.wav", "b.mp3", "b.wav", "c.wav"}));
        }
        EXPECT_EQ(ReadBytes(music + "/b.mp3"), QByteArray("OLD B"));
    }
}

TEST_F(EncoderParallelBatchTest, AnOutputThatCannotBeWrittenIsReportedInItsPlace) {
    // b's output cannot even be begun (the path of the hidden temporary file
    // beside it is longer than the system takes, though b's own path and its
    // output's are not), while a is still at work and fails later: a's box
    // comes first, as one file after the other would show them.
    constexpr qsizetype kDeep = 4085;
    QString deep = music;
    while (deep.size() < kDeep)
        deep += QLatin1Char('/') + QString(std::clamp<qsizetype>(kDeep - deep.size() - 1, 1, 200), QLatin1Char('d'));
    ASSERT_LE(QFile::encodeName(deep + "/b.mp3").size(), 4095);
    ASSERT_GT(QFile::encodeName(deep + "/").size() +
                  HiddenNames::NameFor(HiddenNames::Kind::New, "b.mp3", RunRecord::Token(), 1).size(),
              4095);
    const QString b = QStringLiteral("b.wav");
    encoder->AddFilesToEncoderList({Wav("a.wav", 20), WriteFile(deep, b, MakeWav(44100, 2, 20)), Wav("c.wav", 20)});
    encoder->Converter().parallelRuns = 3;
    // a's LAME fails once c's has ended.
    encoder->Converter().lameProgram = LoggingLame(
        "echo \"start $n\" >> \"$log\"\n"
        "case $n in a.wav) " +
        HeldUntilLet() +
        " echo 'cannot read' >&2; exit 2;; esac\n"
        "cat \"$new\" > \"$out\"; echo \"end $n\" >> \"$log\"");
    encoder->Converter().yield = [&] {
        QCoreApplication::processEvents();
        if (At("end c.wav") >= 0) Let("a.wav");
    };
    LoggingUi boxes(log, ui);
    ui.answers = {Mb::OK};
    encoder->BtnEncodeAll_Click();
    const QString lines = Log().join('\n');
    EXPECT_LT(At("box Conversion Failed a.wav"), At("box Conversion Failed " + b)) << lines;
    EXPECT_EQ(Count("box Conversion Failed"), 2) << lines;
    EXPECT_EQ(Status(), "Encoding ended; files that failed: 2");
    EXPECT_EQ(Names(music), (QStringList{"a.wav", "c.mp3", "c.wav"}));
    EXPECT_EQ(Names(deep), QStringList{b});

    // The same file through the Actions menu: its box, and the end text.
    ui.shown.clear();
    encoder->ListViewFiles->setCurrentIndex(encoder->Files()->index(1, 0));
    encoder->mnuActionsEncode_Click();
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Conversion Failed");
    EXPECT_EQ(Status(), "Encoding ended; files that failed: 1");
    EXPECT_EQ(Count("start " + b), 0);
}

TEST_F(EncoderWindowTest, PlayOpensTheSelectedFileThroughTheDesktop) {
    RecordingDesktop desktop;
    encoder->AddFilesToEncoderList({Wav("a.wav"), Wav("b c.wav")});
    encoder->mnuActionsPlay_Click();  // no row selected: nothing opens
    EXPECT_TRUE(desktop.opened.isEmpty());
    encoder->ListViewFiles->setCurrentIndex(encoder->Files()->index(1, 0));
    encoder->mnuActionsPlay_Click();
    EXPECT_EQ(desktop.opened, QStringList{music + "/b c.wav"});
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    // A file gone since: the box says nothing could open it, and where it was.
    QFile::remove(music + "/b c.wav");
    encoder->mnuActionsPlay_Click();
    EXPECT_EQ(desktop.opened.size(), 1);
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Cannot Open");
    EXPECT_TRUE(ui.shown[0].prompt.startsWith(music + "/b c.wav\r\n\r\n")) << Shown();
}

TEST_F(EncoderWindowTest, FileInformationShowsTheSelectedFilesDetailsOrSaysItIsMissing) {
    Mp3Recipe tagged;
    tagged.v2 = {{"TIT2", QStringLiteral("Second Title")}, {"TPE1", QStringLiteral("Second Band")}};
    encoder->AddFilesToEncoderList(
        {WriteFile(music, "first.mp3", MakeMp3({})), WriteFile(music, "second.mp3", MakeMp3(tagged))});
    QString shownFile, shownTitle, shownArtist, shownMpeg;
    SetFileInfoDialogDriver([&](FormFileInfo& w) {
        shownFile = w.TextFileName->text();
        shownTitle = w.TextID3v2Title->text();
        shownArtist = w.TextID3v2Artist->text();
        shownMpeg = w.TextMPEGInfo->toPlainText();
        w.BtnCancel_Click();
    });
    encoder->ListViewFiles->setCurrentIndex(encoder->Files()->index(1, 0));
    encoder->mnuActionsFileInfo_Click();
    SetFileInfoDialogDriver({});
    EXPECT_EQ(shownFile, music + "/second.mp3");
    EXPECT_EQ(shownTitle, "Second Title");
    EXPECT_EQ(shownArtist, "Second Band");
    EXPECT_FALSE(shownMpeg.isEmpty());
    EXPECT_TRUE(ui.shown.empty()) << Shown();

    // The file has gone: the warning, and the row stays.
    QFile::remove(music + "/second.mp3");
    ui.answers = {Mb::OK};
    encoder->mnuActionsFileInfo_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "File Missing");
    EXPECT_EQ(ui.shown[0].prompt, "The file '" + music + "/second.mp3' no longer exists.");
    EXPECT_EQ(encoder->Files()->rows(), 2);
}

TEST_F(EncoderWindowTest, TheListsSortIsStoredWhenTheWindowClosesAndShownWhenItOpens) {
    encoder->AddFilesToEncoderList({Wav("a.wav"), Wav("b.wav")});
    // Two clicks on the Type column's header: sorted by it, descending.
    emit encoder->ListViewFiles->ColumnClicked(EncoderColumn::Type);
    emit encoder->ListViewFiles->ColumnClicked(EncoderColumn::Type);
    Close();
    ListSortSettings stored;
    stored.Read(EncoderDecoderSettings::ListName);
    EXPECT_EQ(stored, (ListSortSettings{true, EncoderColumn::Type, 1}));
    Open();
    const QHeaderView* header = encoder->ListViewFiles->header();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), EncoderColumn::Type);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

TEST_F(EncoderWindowTest, RowsComeFromDropsTheRipperAndTheScanResultsButNeverFolders) {
    Wav("a.wav");
    QDir().mkpath(music + "/Sub");
    encoder->ListViewFiles_OLEDragDrop({music + "/a.wav", music + "/Sub", music + "/a.wav"});
    ASSERT_EQ(encoder->Files()->rows(), 2);  // the same file twice, no folder
    EXPECT_EQ(encoder->Files()->row(0).fileName, "a.wav");
    EXPECT_EQ(encoder->Files()->row(0).folder, music);
    EXPECT_FALSE(encoder->Files()->row(0).type.isEmpty());
    EXPECT_TRUE(encoder->Files()->row(1).checked);
    EXPECT_TRUE(encoder->mbuttonEncodeAll.Enabled());

    IEncoderFileList* list = dynamic_cast<IEncoderFileList*>(WindowRegistry::Find(WindowNames::EncoderDecoder));
    ASSERT_TRUE(list);
    list->AddFilesToEncoderList({music + "/Sub", music + "/Track 01.wav"});
    EXPECT_EQ(encoder->Files()->rows(), 3);

    // Read Scan Results replaces the rows by the scan's checked rows.
    WriteFile(music, "s1.mp3", MakeMp3({}));
    WriteFile(music, "s2.mp3", MakeMp3({}));
    Scan(music);
    window->ScanResults()->setChecked(RowOf(*window->ScanResults(), "s2.mp3"), false);
    encoder->BtnRead_Click();
    ASSERT_EQ(encoder->Files()->rows(), 1) << Shown();
    EXPECT_EQ(encoder->Files()->row(0).fileName, "s1.mp3");
    EXPECT_EQ(Status(), "Scan Results Read complete");

    // Deleting the last row through the Edit menu turns the batch buttons off.
    encoder->ListViewFiles->setCurrentIndex(encoder->Files()->index(0, 0));
    encoder->ListViewFiles->selectionModel()->select(encoder->Files()->index(0, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    encoder->mnuEdit_Click(3);
    EXPECT_EQ(encoder->Files()->rows(), 0);
    EXPECT_FALSE(encoder->mbuttonEncodeAll.Enabled());
    EXPECT_FALSE(encoder->mbuttonDecodeAll.Enabled());
}

TEST_F(EncoderWindowTest, TheActionsMenuFollowsTheSelectedRowsType) {
    encoder->AddFilesToEncoderList({Wav("a.wav"), WriteFile(music, "b.MP3", MakeMp3({})), Wav("c.mp2")});
    const struct {
        int row;
        bool encode, decode;
    } cases[] = {{-1, false, false}, {0, true, false}, {1, false, true}, {2, true, true}};
    for (const auto& c : cases) {
        encoder->ListViewFiles->setCurrentIndex(c.row < 0 ? QModelIndex() : encoder->Files()->index(c.row, 0));
        encoder->ActionsMenuRootSelect();
        EXPECT_EQ(encoder->mnuActionsEncode->isEnabled(), c.encode) << c.row;
        EXPECT_EQ(encoder->mnuActionsDecode->isEnabled(), c.decode) << c.row;
        EXPECT_EQ(encoder->mnuActionsFileInfo->isEnabled(), c.row >= 0);
        EXPECT_TRUE(encoder->mnuActionsEncodeAll->isEnabled());
        EXPECT_TRUE(encoder->mnuActionsRipCD->isEnabled());
    }
    QStringList texts;
    for (QAction* a : encoder->mnuActions->actions()) texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, (QStringList{"&File Information...", "&Play", "-", "&Encode to MP3", "&Decode to WAV", "-",
                                  "Encode All to MP3", "Decode All to WAV", "-", "Rip &CD", "-", "Chec&k All",
                                  "&Uncheck All"}));
    EXPECT_EQ(encoder->windowTitle(), "Encoder Decoder");
    EXPECT_EQ(encoder->mbuttonRead.Caption(), "&Read Scan Results");
    EXPECT_EQ(encoder->mbuttonRipCD.Caption(), "Rip &CD");
}

// ---- keys ---------------------------------------------------------------------------

class EncoderKeysTest : public EncoderWindowTest {
protected:
    void SetUp() override {
        EncoderWindowTest::SetUp();
        InstallKeyRouter();
        gblnStartupComplete = true;
        encoder->activateWindow();
        QApplication::setActiveWindow(encoder);
    }
    void TearDown() override {
        gblnStartupComplete = false;
        EncoderWindowTest::TearDown();
    }
    static void AltKey(QWidget* target, Qt::Key key) {
        target->setFocus();
        QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(target, &alt);
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier);
        QApplication::sendEvent(target, &release);
        QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(target, &altUp);
        SettleClicks();
    }
};

TEST_F(EncoderKeysTest, AltEOpensTheEditMenuAndNeverAlsoStartsABatch) {
    encoder->AddFilesToEncoderList({Wav("a.wav")});
    AltKey(encoder->ListViewFiles, Qt::Key_E);
    EXPECT_TRUE(encoder->mnuEditRoot->isVisible());
    encoder->mnuEditRoot->hide();
    EXPECT_TRUE(ui.shown.empty()) << Shown();  // no batch question
    // Alt+D has no menu: it presses Decode All (here cancelled at its question).
    ui.answers = {Mb::Cancel};
    AltKey(encoder->ListViewFiles, Qt::Key_D);
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Decode Batch");
}

TEST_F(EncoderKeysTest, TheToolsMenuOffersEveryOtherToolButNotThisWindow) {
    AltKey(encoder->ListViewFiles, Qt::Key_T);
    ASSERT_TRUE(encoder->mnuToolsRoot->isVisible());
    for (const int item : {ToolsItem::ScanningCentre, ToolsItem::Coordinator, ToolsItem::Cataloguer,
                           ToolsItem::DuplicateFinder, ToolsItem::PlaylistManager})
        EXPECT_TRUE(encoder->mnuTools[size_t(item)]->isEnabled()) << item;
    EXPECT_FALSE(encoder->mnuTools[ToolsItem::EncoderDecoder]->isEnabled());
    EXPECT_EQ(encoder->mnuTools[ToolsItem::EncoderDecoder]->text(), "&Encoder Decoder");
    encoder->mnuToolsRoot->hide();
}

TEST_F(EncoderKeysTest, AltKeysOfDisabledButtonsDoNothing) {
    // An empty list: Decode All is off, so Alt+D asks nothing.
    AltKey(encoder->ListViewFiles, Qt::Key_D);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_FALSE(encoder->mbuttonDecodeAll.Enabled());
}

}  // namespace
