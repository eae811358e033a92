#include "duplicates/DuplicateDelete.h"

#include "foundation/Errors.h"
#include "foundation/FileIdentity.h"
#include "foundation/FileUtils.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QSet>
#include <algorithm>

DeleteRunReport DeleteTickedDuplicates(DuplicatesModel& list, JobHost& job, const DeleteFileFunction& deleteFile) {
    DeleteRunReport report;
    YieldClock clock(job.YieldIntervalMs());
    for (int row = list.rows() - 1; row >= 0; --row) {
        if (clock.due()) job.Yield();
        if (job.mblnStopAll) {
            report.stopped = true;
            break;
        }
        // Rows may have left the list during the yield (the Edit menu's Cut).
        row = std::min(row, list.rows() - 1);
        if (row < 0) break;
        if (!list.isChecked(row)) continue;
        const DuplicateEntry entry = list.entry(row);
        const QString path = JoinPath(entry.Folder, entry.FileName);
        const FileIdentity now = IdentityOf(entry.File.path);
        if (!now.known()) {
            report.failures.push_back({path, true, false, QString()});
            continue;
        }
        if (entry.File.identity.known() && !(entry.File.identity == now)) {
            report.failures.push_back({path, false, true, QString()});
            continue;
        }
        bool gone = false;
        QString reason;
        try {
            gone = deleteFile(entry.File.path);
        } catch (...) {
            reason = CurrentError().description();
        }
        if (!gone) {
            report.failures.push_back({path, false, false, reason});
            continue;
        }
        list.removeRows(row, 1);
        ++report.deleted;
        report.deletedFiles << entry.File.path;
    }
    return report;
}

int64_t RemoveResultsRowsOfFiles(ScanResultsModel& results, const QList<QByteArray>& files) {
    if (files.isEmpty()) return 0;
    // Matched against the path bytes of each row's file.
    QSet<QByteArray> gone(files.begin(), files.end());
    const auto isGone = [&](int row) { return gone.contains(results.file(row).path); };
    int64_t removed = 0;
    // From the bottom up, a run of neighbouring rows at a time.
    int row = results.rows() - 1;
    while (row >= 0) {
        if (!isGone(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && isGone(first - 1)) --first;
        results.removeRows(first, row - first + 1);
        removed += row - first + 1;
        row = first - 1;
    }
    return removed;
}
