// The recovery journal's pass over records that stay: dead runs' records
// whose folders are missing (an album folder renamed since, a stick not
// plugged in) keep them for a later start, and every start and every tool's
// first step has a pass go over them again.  A missing folder answers its
// look at once; the pass should cost what reading the records costs.
//
//   journal_pass_bench WORKDIR [RECORDS] [PASSES]
//       Records RECORDS dead runs (2,000 unless given) in the state folder
//       WORKDIR/state, each listing one folder under WORKDIR that is not
//       there, then runs PASSES passes (10 unless given) and prints each
//       pass's time and their median.  The records stay for the next run
//       of the bench (remove WORKDIR/state to start afresh).
//
// To compare two builds, run each over its own WORKDIR in turns (A B A B
// ...) and compare the medians, as the machine's speed drifts.

#include "foundation/RecoveryJournal.h"
#include "foundation/RunRecord.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORKDIR [RECORDS] [PASSES]\n", argv[0]);
        return 2;
    }
    const QByteArray work = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toLocal8Bit();
    const int records = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int passes = argc > 3 ? std::atoi(argv[3]) : 10;
    // The state folder before the run's record is made: the bench's own.
    ::setenv("XDG_STATE_HOME", (work + "/state").constData(), 1);
    QDir().mkpath(QString::fromLocal8Bit(work + "/state/Sonivard/Runs"));
    const int had = int(QDir(QString::fromLocal8Bit(work + "/state/Sonivard/Runs")).entryList(QDir::Files).size());
    for (int i = had; i < records; ++i)
        if (RunRecord::RecordDeadRunForTesting({work + "/missing/album " + QByteArray::number(i)}).isEmpty()) {
            std::fprintf(stderr, "could not record a dead run\n");
            return 1;
        }
    std::vector<double> ms;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer timer;
        timer.start();
        RecoveryJournal::FinishDeadRuns().wait();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("pass %d: %.1f ms\n", pass + 1, ms.back());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("median of %d passes over %d records: %.1f ms\n", passes, records, ms[ms.size() / 2]);
    return 0;
}
