// The Encoder Decoder window, driven for real (offscreen or under Xvfb).
//
//   encoder_bench [--files N] [--ms M] [--rounds R]
//       Writes N WAV files (default 16 of 30 s), then times, R rounds each
//       (default 5), in turn: LAME alone one file after the other, the
//       same LAMEs as `xargs -P <cores> lame` runs them, and the window's
//       Encode All over the same files with the same switches.  Prints the
//       medians, the batch's ratio to each yardstick (goal: at most 1.2x
//       the parallel one) and what the window adds per file over LAME
//       alone.
//
//   encoder_bench --screenshot FILE [--dialog options [--page N]] [--no-skins] [--delay MS] [--raw-names]
//       Shows the window with a few rows (or the Encoder Decoder Options
//       dialog) and saves a PNG of it (scripts/screenshot-encoder.sh runs it
//       under Xvfb).  With --raw-names the rows include files whose name or
//       folder is not UTF-8.

#include "encoder/EncoderFileListModel.h"
#include "encoder/LameSwitches.h"
#include "encoder/ui/EncoderDecoder.h"
#include "encoder/ui/EncoderOptionsDialog.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "support/Wav.h"
#include "support/EncoderDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Answers every box with its default (OK): the batch question included.
class SilentUi final : public IMessageUi {
public:
    int MsgBox(const QString&, int style, const QString&) override { return DefaultAnswer(style); }
};

void RemoveOutputs(const QString& dir) {
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.mp3")}, QDir::Files))
        QFile::remove(dir + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonivard"));
    SetStringTableLanguage(StringTableLanguage::US);
    QCommandLineParser parser;
    parser.addOption({"files", "files in the batch", "N", "16"});
    parser.addOption({"ms", "length of each file", "M", "30000"});
    parser.addOption({"rounds", "rounds of each measurement", "R", "5"});
    parser.addOption({"screenshot", "save a PNG", "FILE"});
    parser.addOption({"dialog", "the dialog to show", "NAME"});
    parser.addOption({"page", "the options dialog's page (1 to 5)", "N", "1"});
    parser.addOption({"no-skins", "plain controls"});
    parser.addOption({"delay", "wait before the shot", "MS", "800"});
    parser.addOption({"raw-names", "rows whose file or folder name is not UTF-8"});
    parser.process(app);

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    Options().EncoderDecoder = EncoderOptionDefaults();
    Options().Preferences.blnUseSkins = !parser.isSet("no-skins");
    SilentUi silent;
    SetMessageUi(&silent);

    QTemporaryDir dir;
    const int files = parser.value("files").toInt();
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path = dir.filePath(QStringLiteral("Track %1.wav").arg(i + 1, 2, 10, QLatin1Char('0')));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(MakeWav(44100, 2, parser.value("ms").toInt()));
        paths << path;
    }

    if (parser.isSet("screenshot")) {
        QList<QByteArray> rawFiles;  // removed by their bytes: Qt cannot name them
        QWidget* shown = nullptr;
        FormEncoderDecoder* window = nullptr;
        std::unique_ptr<DialogEncoderDecoderOptions> dialog;
        if (parser.value("dialog") == QLatin1String("options")) {
            dialog = std::make_unique<DialogEncoderDecoderOptions>();
            dialog->show();
            dialog->TabStripOptions->setCurrentIndex(parser.value("page").toInt() - 1);
            shown = dialog.get();
        } else {
            window = new FormEncoderDecoder;
            window->AddFilesToEncoderList(paths.mid(0, 6));
            if (parser.isSet("raw-names")) {
                // Names as an old disk holds them: Windows-1252 bytes.
                const QByteArray folder = NativePath(dir.path());
                ::mkdir((folder + "/M\xFAsica").constData(), 0755);
                QStringList raw;
                for (const QByteArray& name :
                     {QByteArray("/Caf\xE9 del Mar.wav"), QByteArray("/M\xFAsica/Tr\xE8s Jolie.mp3")}) {
                    if (std::FILE* f = std::fopen((folder + name).constData(), "wb")) std::fclose(f);
                    raw << PathFromNative(folder + name);
                    rawFiles << folder + name;
                }
                window->AddFilesToEncoderList(raw);
            }
            window->Files()->setChecked(2, false);
            window->ListViewFiles->setCurrentIndex(window->Files()->index(1, 0));
            shown = window;
        }
        QTimer::singleShot(parser.value("delay").toInt(), [&] {
            shown->grab().save(parser.value("screenshot"));
            app.quit();
        });
        const int result = app.exec();
        for (const QByteArray& file : rawFiles) ::unlink(file.constData());
        if (!rawFiles.isEmpty()) ::rmdir((NativePath(dir.path()) + "/M\xFAsica").constData());
        return result;
    }

    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    const QString xargs = QStandardPaths::findExecutable(QStringLiteral("xargs"));
    if (lame.isEmpty() || xargs.isEmpty()) {
        std::fprintf(stderr, "lame and xargs are needed\n");
        return 1;
    }
    const QStringList switches = QStringList{QStringLiteral("-S")} + BuildLameArguments(EncoderOptionDefaults(), false);
    auto output = [](const QString& path) { return path.chopped(4) + QStringLiteral(".mp3"); };
    const int cores = std::max(1, QThread::idealThreadCount());

    // LAME alone, one file after the other.
    auto sequential = [&] {
        for (const QString& path : paths) {
            QProcess p;
            p.start(lame, switches + QStringList{path, output(path)});
            p.waitForFinished(-1);
        }
    };
    // xargs -0 -n 2 -P <cores> lame <switches>, the pairs of paths on its input.
    auto parallel = [&] {
        QProcess p;
        p.start(xargs, QStringList{QStringLiteral("-0"), QStringLiteral("-n"), QStringLiteral("2"),
                                   QStringLiteral("-P"), QString::number(cores), lame} +
                           switches);
        for (const QString& path : paths) {
            p.write(QFile::encodeName(path) + '\0');
            p.write(QFile::encodeName(output(path)) + '\0');
        }
        p.closeWriteChannel();
        p.waitForFinished(-1);
    };
    auto batch = [&] {
        auto* window = new FormEncoderDecoder;
        window->Converter().lameProgram = lame;
        window->AddFilesToEncoderList(paths);
        QElapsedTimer t;
        t.start();
        window->BtnEncodeAll_Click();
        const double ms = double(t.elapsed());
        window->mnuFileExit_Click();
        QCoreApplication::processEvents();
        return ms;
    };
    auto timed = [](const auto& run) {
        QElapsedTimer t;
        t.start();
        run();
        return double(t.elapsed());
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };

    const int rounds = std::max(1, parser.value("rounds").toInt());
    std::vector<double> sequentialMs, parallelMs, batchMs;
    for (int round = 0; round < rounds; ++round) {
        RemoveOutputs(dir.path());
        sequentialMs.push_back(timed(sequential));
        RemoveOutputs(dir.path());
        parallelMs.push_back(timed(parallel));
        RemoveOutputs(dir.path());
        batchMs.push_back(batch());
        for (const QString& path : paths)
            if (!QFile::exists(output(path))) {
                std::fprintf(stderr, "the batch left %s unconverted\n", qPrintable(output(path)));
                return 1;
            }
        std::printf("round %d: one after another %.0f ms, xargs -P %d %.0f ms, batch %.0f ms\n", round + 1,
                    sequentialMs.back(), cores, parallelMs.back(), batchMs.back());
        std::fflush(stdout);
    }
    const double one = median(sequentialMs), many = median(parallelMs), ours = median(batchMs);
    std::printf(
        "files %d of %d ms, %d cores, medians of %d rounds: LAME one after another %.0f ms, "
        "xargs -P %d lame %.0f ms, window batch %.0f ms\n",
        files, parser.value("ms").toInt(), cores, rounds, one, cores, many, ours);
    std::printf(
        "batch / xargs -P %d lame = %.2fx (goal at most 1.2x) %s; batch / one after another = %.2fx; "
        "xargs speed-up %.2fx\n",
        cores, ours / many, ours / many <= 1.2 ? "met" : "NOT MET", ours / one, one / many);
    return 0;
}
