// Apply over a whole collection: every file's title changes (both tags, one
// override each), against its yardstick measured in the same run on the same
// file system: the floor of a durable rewrite of every file
// (durable_replace.sh: cp -r + sync, then the removal of the old files +
// sync).  A plain cp of the same files is timed beside it for reference
// only: it keeps nothing safe (no file reaches the disk before it returns),
// so it is no yardstick for a rewrite that must.
//
//   apply_bench CORPUS WORKDIR DURABLE_REPLACE [RUNS]
//
// CORPUS is a collection made by ../shared/bench/make_corpus.py; WORKDIR, on
// the same file system, receives fresh copies of it (one made by the timed
// cp, one that Apply changes, and the floor's) and keeps the last ones for
// inspection.  DURABLE_REPLACE is the path of ../shared/bench/durable_replace.sh.
// Apply and the floor run RUNS times each (5 unless given), alternating (the
// one that goes first changes from round to round), and the medians are
// compared.  Before each timed step the file system is synced, so no step
// pays for another's writing.  Apply's time ends when it returns; "Apply +
// sync" adds the sync the floor ends with, which waits for the commit of
// the old files' freed space.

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
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct ApplyRound {
    double copyMs = 0;      // cp -r of the collection
    double copySyncMs = 0;  // the same, followed by a sync
    double applyMs = 0;
    double applySyncMs = 0;  // Apply followed by a sync, as the floor ends
    int rows = 0;
    int64_t failed = 0;
};

// A fresh copy for Apply (untimed), the timed cp, then Apply over the copy.
bool MeasureApply(const QString& corpus, const QString& work, ApplyRound& round) {
    const QString copied = work + QStringLiteral("/copied");
    const QString applied = work + QStringLiteral("/applied");
    QDir(copied).removeRecursively();
    QDir(applied).removeRecursively();
    if (!Run(QStringLiteral("cp"), {QStringLiteral("-r"), corpus, applied})) return false;
    ::sync();
    QElapsedTimer timer;
    timer.start();
    if (!Run(QStringLiteral("cp"), {QStringLiteral("-r"), corpus, copied})) return false;
    round.copyMs = double(timer.nsecsElapsed()) / 1e6;
    // Apply makes its files durable, cp does not: the copy followed by a
    // sync is the yardstick that does the same.
    ::sync();
    round.copySyncMs = double(timer.nsecsElapsed()) / 1e6;

    SimResultsModel table;
    {
        QStringList paths;
        QDirIterator it(applied, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
        paths.sort();
        AppendChangeRows(table, paths);
    }
    const ApplySettings settings = TitleInBothTags(QStringLiteral("Applied Title"));
    JobHost host;
    timer.restart();
    const ApplyReport report = ApplyChanges(table, settings, host);
    round.applyMs = double(timer.nsecsElapsed()) / 1e6;
    // Apply's renames are durable when it returns; the old files' space is
    // freed then but committed later (with online discard, that commit is
    // what costs).  The floor's last sync waits for it: so does this figure.
    ::sync();
    round.applySyncMs = double(timer.nsecsElapsed()) / 1e6;
    round.rows = table.rows();
    round.failed = report.failed;
    return true;
}

struct FloorRound {
    double copySyncMs = -1;  // cp -r + sync
    double totalMs = -1;     // the same, then the removal of the old files + sync
};

// Runs the floor script and reads its two times; false when it failed.
bool MeasureFloor(const QString& script, const QString& corpus, const QString& work, FloorRound& round) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/bin/bash"), {script, corpus, work + QStringLiteral("/floor")});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("cp -r \\+ sync: (\\d+) ms; \\+ remove the old files \\+ sync: (\\d+) ms"))
            .match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "durable_replace.sh said: %s\n", qPrintable(out));
        return false;
    }
    round.copySyncMs = m.captured(1).toDouble();
    round.totalMs = m.captured(2).toDouble();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: apply_bench CORPUS WORKDIR DURABLE_REPLACE [RUNS]\n");
        return 2;
    }
    const QString corpus = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QString script = QString::fromLocal8Bit(argv[3]);
    const int runs = argc == 5 ? std::atoi(argv[4]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be at least 1\n");
        return 2;
    }
    QDir().mkpath(work);
    InitialiseArrays();
    InitialiseQuillmarkClass();
    CountingUi ui;
    SetMessageUi(&ui);

    std::vector<double> copyMs, copySyncMs, applyMs, applySyncMs, floorCopyMs, floorMs;
    int rows = 0;
    int64_t failed = 0;
    for (int i = 0; i < runs; ++i) {
        ApplyRound round;
        FloorRound floor;
        // Alternating, so neither always meets the caches the other left.
        if (i % 2 == 0) {
            if (!MeasureApply(corpus, work, round)) return 1;
            if (!MeasureFloor(script, corpus, work, floor)) return 1;
        } else {
            if (!MeasureFloor(script, corpus, work, floor)) return 1;
            if (!MeasureApply(corpus, work, round)) return 1;
        }
        std::printf(
            "run %d: Apply %.0f ms (+ sync %.0f ms), durable replace %.0f ms (its cp -r + sync %.0f ms), "
            "cp -r %.0f ms, cp -r + sync %.0f ms\n",
            i + 1, round.applyMs, round.applySyncMs, floor.totalMs, floor.copySyncMs, round.copyMs, round.copySyncMs);
        std::fflush(stdout);
        copyMs.push_back(round.copyMs);
        copySyncMs.push_back(round.copySyncMs);
        applyMs.push_back(round.applyMs);
        applySyncMs.push_back(round.applySyncMs);
        floorCopyMs.push_back(floor.copySyncMs);
        floorMs.push_back(floor.totalMs);
        rows = round.rows;
        failed += round.failed;
    }

    const double apply = Median(applyMs), applySync = Median(applySyncMs), copy = Median(copyMs),
                 copySync = Median(copySyncMs), floorCopy = Median(floorCopyMs), floor = Median(floorMs);
    double load[3] = {};
    ::getloadavg(load, 3);
    std::printf("files: %d, runs: %d each, load average %.2f %.2f %.2f\n", rows, runs, load[0], load[1], load[2]);
    std::printf("medians:\n");
    std::printf("cp -r:            %.0f ms\n", copy);
    std::printf("cp -r + sync:     %.0f ms\n", copySync);
    std::printf("durable replace:  %.0f ms (cp -r + sync: %.0f ms, then remove the old files + sync)\n", floor,
                floorCopy);
    std::printf("Apply:            %.0f ms (%lld failed over all runs)\n", apply, static_cast<long long>(failed));
    std::printf("Apply + sync:     %.0f ms\n", applySync);
    std::printf("Apply / cp -r           = %.2f (for reference only: nothing durable)\n", apply / copy);
    std::printf("Apply / cp -r + sync    = %.2f (the durable copy)\n", apply / copySync);
    std::printf("Apply / durable replace = %.2f (the yardstick: the floor of a durable rewrite)\n", apply / floor);
    std::printf("Apply + sync / durable replace = %.2f (both wait for the old files' space to be freed)\n",
                applySync / floor);
    TerminateID3v2Class();
    return failed == 0 ? 0 : 1;
}
