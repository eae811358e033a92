/*
 * Derives, in list order, each scan results row that `take` accepts and queues the derived cells
 * with that row's file in a pending batch. The batch goes to the simulate table at each yield,
 * after each failed row and at the end. Between batches the JobHost shows progress and the last
 * taken path and gets a chance to yield. Its stop flag ends the loop before the next row.
 */
#include "coordinator/SimulateRun.h"

#include "coordinator/SimResultsModel.h"
#include "coordinator/SimulateChange.h"
#include "foundation/Errors.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/ScanResultsModel.h"

#include <utility>
#include <vector>

SimulateRunReport SimulateResultsRows(const ScanResultsModel& results, const std::function<bool(int row)>& take,
                                      int64_t total, const NameDeriver& deriver, SimResultsModel& table,
                                      const CoordinatorAdvOptions& colours, JobHost& job) {
    SimulateRunReport report;
    std::vector<SimResultsModel::DerivedRow> pending;
    // std::exchange hands the whole batch over and leaves `pending` empty, so no row is appended
    // twice; `added` counts only rows that reached the table.
    const auto flush = [&] {
        if (pending.empty()) return;
        report.added += static_cast<int64_t>(pending.size());
        table.appendDerivedRows(std::exchange(pending, {}), colours);
    };
    const QString workingWith = GetResourceString(TextId::Common::WorkingWith);
    YieldClock clock(job.YieldIntervalMs());
    int64_t done = 0;
    // Stays -1 until a row is taken, so no "Working with" status appears for a run that took
    // nothing.
    int lastTaken = -1;
    const int rows = results.rows();
    for (int row = 0; row < rows; ++row) {
        if (clock.due()) {
            // The rows made so far show once the run ends (the list is hidden
            // meanwhile); handing them over here keeps each insertion small.
            flush();
            job.ShowProgress(done, total);
            if (lastTaken >= 0) job.ShowStatus(workingWith + results.fullPath(lastTaken));
            job.Yield();
        }
        // Checked before `take`, so a stop is noticed even while only rows that are passed over
        // follow.
        if (job.mblnStopAll) {
            report.stopped = true;
            break;
        }
        if (!take(row)) continue;
        // Counts every taken row, failed or not, so `done` reaches `total` when the run is not
        // stopped.
        ++done;
        lastTaken = row;
        SimulateOutcome outcome = deriver.simulate(results, row);
        if (outcome.ok()) {
            // Apply later acts only on the very file the scan read.
            pending.push_back({std::move(outcome.cells), results.file(row)});
        } else {
            ++report.failed;
            // The rows derived before the failing one are handed over first, so they are already
            // in the table when the error box shows.
            flush();
            job.ShowProgress(done, total);
            DisplayErrorMessage(*outcome.error);
        }
    }
    flush();
    job.ShowProgress(done, total);
    if (lastTaken >= 0) job.ShowStatus(workingWith + results.fullPath(lastTaken));
    return report;
}
