#include "duplicates/DuplicateDelete.h"

#include "foundation/Errors.h"
#include "foundation/FileIdentity.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The results row an entry was read from, and its file: the one place the
// deletion reads the results list.  The row is found by its key: at the
// place it had when it was read, else through a table of the rows by key
// made when first needed, and made again when it misses a row after a yield
// (the list may have changed meanwhile).
class EntryRows {
public:
    explicit EntryRows(const ScanResultsModel& results) : m_results(results) {}

    // The file of the results row `read`; nothing when the row has left the
    // results list.
    std::optional<RowFile> fileOf(const ResultsRowRef& read) {
        const int at = read.place;
        const int row = at >= 0 && at < m_results.rows() && m_results.key(at) == read.key ? at : find(read.key);
        if (row < 0) return std::nullopt;
        return m_results.file(row);
    }
    // Called after every yield.
    void forget() { m_stale = true; }

private:
    int find(uint32_t key) {
        if (key == 0) return -1;
        if (m_byKey.empty()) index();
        int row = lookUp(key);
        if (row < 0 && m_stale) {
            index();
            row = lookUp(key);
        }
        return row;
    }
    void index() {
        m_byKey.clear();
        m_byKey.reserve(size_t(m_results.rows()));
        for (int row = 0; row < m_results.rows(); ++row) m_byKey.emplace_back(m_results.key(row), row);
        std::sort(m_byKey.begin(), m_byKey.end());
        m_stale = false;
    }
    int lookUp(uint32_t key) const {
        const auto it = std::lower_bound(m_byKey.begin(), m_byKey.end(), std::pair<uint32_t, int>(key, -1));
        // A row found is checked: the table may be older than the list.
        if (it == m_byKey.end() || it->first != key || it->second >= m_results.rows() ||
            m_results.key(it->second) != key)
            return -1;
        return it->second;
    }

    const ScanResultsModel& m_results;
    std::vector<std::pair<uint32_t, int>> m_byKey;  // (a row's key, the row), in order
    bool m_stale = false;                           // the list may have changed since m_byKey was made
};

}  // namespace

DeleteRunReport DeleteTickedDuplicates(DuplicatesModel& list, const ScanResultsModel& results, JobHost& job,
                                       const DeleteFileFunction& deleteFile) {
    DeleteRunReport report;
    RecoveryJournal::FinishDeadRuns();
    EntryRows rows(results);
    RecoveryJournal::FoldersFinished swept;  // the folders cleared of what killed runs left
    YieldClock clock(job.YieldIntervalMs());
    for (int row = list.rows() - 1; row >= 0; --row) {
        if (clock.due()) {
            job.Yield();
            rows.forget();
        }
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
        const std::optional<RowFile> file = rows.fileOf(list.resultsRow(row));
        // Without its row nothing says the file is the one the search saw.
        if (!file) {
            report.failures.push_back({path, DeleteProblem::RowLeft, QString()});
            continue;
        }
        // What killed runs left in the file's folder is cleared first: a
        // file a killed delete had moved aside comes back under its name.
        const QByteArray fileFolder = NativeParent(file->path);
        swept.finish(fileFolder);
        // A row that names no file (FileIdentity.h) is one whose file is
        // not found, whatever stands at its path now; a file the journal put
        // back is the row's own.
        const FileIdentity now = IdentityOf(file->path);
        if (!file->identity.known() || !now.known()) {
            report.failures.push_back({path, DeleteProblem::Missing, QString()});
            continue;
        }
        if (!(file->identity == now) && !RecoveryJournal::IsRowFileAsLeft(fileFolder, file->identity, now)) {
            report.failures.push_back({path, DeleteProblem::Changed, QString()});
            continue;
        }
        DeleteResult result;
        QString reason;
        try {
            result = deleteFile(*file);
        } catch (...) {
            reason = CurrentError().description();
        }
        if (result.outcome != DeleteOutcome::Deleted) {
            if (result.error == RunRecord::kNoRecord) {
                ReportNoRecord(PathForDisplay(path));
                reason = GetResourceString(TextId::Common::NoRunRecord);
            }
            if (reason.isEmpty() && result.error != 0)
                reason = StandardErrorText(ErrnoToErrorNumber(result.error, true));
            report.failures.push_back({path,
                                       result.outcome == DeleteOutcome::Missing      ? DeleteProblem::Missing
                                       : result.outcome == DeleteOutcome::NotTheFile ? DeleteProblem::Changed
                                                                                     : DeleteProblem::NotDeleted,
                                       reason});
            continue;
        }
        list.removeRows(row, 1);
        ++report.deleted;
        report.deletedFiles << file->path;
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
