// Apply over the same number of files laid out two ways: 3,000 files in
// 1,000 folders (albums of three songs) and 3,000 files in one folder.  What
// Apply pays per folder (the run's record of the folders it works in, the
// look for what a killed run left there) shows as the difference between the
// two.  Only the Apply is timed: the rows are listed and the file system is
// synced before it, so it pays for no earlier writing.
//
//   apply_folders_bench prepare CORPUS WORKDIR
//       Lays out WORKDIR/albums and WORKDIR/one from the first 3,000 MP3
//       files of CORPUS (made by ../shared/bench/make_corpus.py with at
//       least 3,000 files), and syncs.
//
//   apply_folders_bench apply WORKDIR SHAPE [RUNS]
//       Applies a new title (both tags, one override each) to every file
//       of WORKDIR/SHAPE ("albums" or "one"), RUNS times (1 unless given),
//       and prints each Apply's time and their median.  Each Apply gives
//       another title of the same length, so every file is rewritten
//       whichever run came before, in this process or an earlier one.
//       The run's record of its folders is kept in WORKDIR/state, in a
//       folder of this build's own.
//
// WORKDIR must be on the disk being measured: where /tmp is a tmpfs, a
// flush costs nothing there.  To compare two builds, run their "apply"
// commands in turns over the same WORKDIR (A B A B ...) and compare each
// pair, as the machine's speed drifts.

#include "bench/ApplyBenchRows.h"
#include "bench/BenchSupport.h"
#include "coordinator/ApplyChanges.h"
#include "coordinator/SimResultsModel.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/MessageUi.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 3000;
constexpr int kPerAlbum = 3;

QStringList Mp3Files(const QString& folder) {
    QStringList paths;
    QDirIterator it(folder, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    paths.sort();
    return paths;
}

int Prepare(const QString& corpus, const QString& work) {
    const QStringList files = Mp3Files(corpus);
    if (files.size() < kFiles) {
        std::fprintf(stderr, "%s holds %lld MP3 files; %d are needed\n", qPrintable(corpus),
                     static_cast<long long>(files.size()), kFiles);
        return 2;
    }
    const QString albums = work + QStringLiteral("/albums");
    const QString one = work + QStringLiteral("/one");
    QDir(albums).removeRecursively();
    QDir(one).removeRecursively();
    if (!QDir().mkpath(one)) return 1;
    for (int i = 0; i < kFiles; ++i) {
        // A number first keeps every name distinct, and the songs in order.
        const QString name = QStringLiteral("%1 - %2").arg(i, 4, 10, QLatin1Char('0')).arg(FileNamePart(files[i]));
        const QString album = albums + QStringLiteral("/Album %1").arg(i / kPerAlbum, 4, 10, QLatin1Char('0'));
        if (i % kPerAlbum == 0 && !QDir().mkpath(album)) return 1;
        if (!QFile::copy(files[i], album + QLatin1Char('/') + name) || !QFile::copy(files[i], one + '/' + name)) {
            std::fprintf(stderr, "could not copy %s\n", qPrintable(files[i]));
            return 1;
        }
    }
    ::sync();
    std::printf("%d files in %d folders: %s\n%d files in one folder: %s\n", kFiles, kFiles / kPerAlbum,
                qPrintable(albums), kFiles, qPrintable(one));
    return 0;
}

// One Apply over every file of `folder`, giving each the title `title`.
double ApplyOnce(const QString& folder, const QString& title, int64_t& failed) {
    SimResultsModel table;
    AppendChangeRows(table, Mp3Files(folder));
    const ApplySettings settings = TitleInBothTags(title);
    JobHost host;
    ::sync();
    QElapsedTimer timer;
    timer.start();
    const ApplyReport report = ApplyChanges(table, settings, host);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    failed += report.failed;
    if (report.processed != table.rows())
        std::fprintf(stderr, "only %lld of %d rows applied\n", static_cast<long long>(report.processed), table.rows());
    return ms;
}

int ApplyRuns(const QString& work, const QString& shape, int runs) {
    const QString folder = work + QLatin1Char('/') + shape;
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "%s is no folder: run \"prepare\" first\n", qPrintable(folder));
        return 2;
    }
    std::vector<double> times;
    int64_t failed = 0;
    // A title of fixed length that no earlier run gave (the tags keep their
    // size), from the clock.
    const qint64 stamp = QDateTime::currentMSecsSinceEpoch() % 100000000;
    for (int i = 0; i < runs; ++i) {
        const QString title = QStringLiteral("Applied Title %1").arg(stamp * 10 + i % 10, 9, 10, QLatin1Char('0'));
        times.push_back(ApplyOnce(folder, title, failed));
        std::printf("run %d: Apply %.1f ms\n", i + 1, times.back());
        std::fflush(stdout);
    }
    double load[3] = {};
    ::getloadavg(load, 3);
    std::printf("%s: %d files, Apply median %.1f ms over %d runs (%lld failed), load average %.2f\n", qPrintable(shape),
                kFiles, Median(times), runs, static_cast<long long>(failed), load[0]);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!((mode == QLatin1String("prepare") && argc == 4) ||
          (mode == QLatin1String("apply") && (argc == 4 || argc == 5)))) {
        std::fprintf(stderr,
                     "usage: apply_folders_bench prepare CORPUS WORKDIR\n"
                     "       apply_folders_bench apply WORKDIR albums|one [RUNS]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (mode == QLatin1String("prepare"))
        return Prepare(QDir(QFile::decodeName(argv[2])).absolutePath(),
                       QDir(QFile::decodeName(argv[3])).absolutePath());
    const QString work = QDir(QFile::decodeName(argv[2])).absolutePath();
    // The run's record goes beside the files, never into the user's state;
    // each build of this program keeps its own, so that one build never
    // finishes what another left there.
    const QString state =
        work + QStringLiteral("/state/") + QString::number(qHash(QCoreApplication::applicationFilePath()), 16);
    QDir().mkpath(state);
    qputenv("XDG_STATE_HOME", QFile::encodeName(state));
    const int runs = argc == 5 ? std::atoi(argv[4]) : 1;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be at least 1\n");
        return 2;
    }
    InitialiseArrays();
    InitialiseQuillmarkClass();
    CountingUi ui;
    SetMessageUi(&ui);
    const int result = ApplyRuns(work, QFile::decodeName(argv[3]), runs);
    TerminateID3v2Class();
    return result;
}
