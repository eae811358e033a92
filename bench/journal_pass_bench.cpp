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

#include "BenchSupport.h"
#include "foundation/RecoveryJournal.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORKDIR [RECORDS] [PASSES]\n", argv[0]);
        return 2;
    }
    const QByteArray work = WorkFolder(argv[1]);
    if (work.isEmpty()) return 1;
    const int records = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int passes = argc > 3 ? std::atoi(argv[3]) : 10;
    // The state folder before the run's record is made: the bench's own.
    ::setenv("XDG_STATE_HOME", (work + "/state").constData(), 1);
    if (!RecordRunsOfMissingFolders(work, records)) return 1;
    std::vector<double> ms;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer timer;
        timer.start();
        RecoveryJournal::FinishDeadRuns().wait();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("pass %d: %.1f ms\n", pass + 1, ms.back());
    }
    std::printf("median of %d passes over %d records: %.1f ms\n", passes, records, Median(ms));
    return 0;
}
