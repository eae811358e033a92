#include "duplicates/DuplicateDelete.h"

#include "foundation/Errors.h"
#include "foundation/FileIdentity.h"
#include "foundation/FileUtils.h"
#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The results row an entry was read from, and its file: the one place the
// deletion reads the results list.  The row at the entry's place is tried
// first; else the rows are looked up by their file name in a table made when
// first needed, and made again when it misses an entry after a yield (the
// list may have changed meanwhile; a row found is always checked).
class EntryRows {
public:
    explicit EntryRows(const ScanResultsModel& results) : m_results(results) {}

    // The file of the entry's row, read from the results list's row `at`;
    // nothing when no row of the list holds the entry's texts any more.
    std::optional<RowFile> fileOf(const DuplicateEntry& entry, int at) {
        const int row = holds(at, entry) ? at : find(entry);
        if (row < 0) return std::nullopt;
        return m_results.file(row);
    }
    // Called after every yield.
    void forget() { m_stale = true; }

private:
    bool holds(int row, const DuplicateEntry& entry) const {
        static constexpr std::pair<int, QString DuplicateEntry::*> kCells[] = {
            {ScanColumn::FileName, &DuplicateEntry::FileName},
            {ScanColumn::Folder, &DuplicateEntry::Folder},
            {ScanColumn::ID3v1Title, &DuplicateEntry::ID3v1Title},
            {ScanColumn::ID3v2Title, &DuplicateEntry::ID3v2Title},
            {ScanColumn::ID3v1Artist, &DuplicateEntry::ID3v1Artist},
            {ScanColumn::ID3v2Artist, &DuplicateEntry::ID3v2Artist}};
        if (row < 0 || row >= m_results.rows()) return false;
        for (const auto& [column, text] : kCells)
            if (m_results.cellView(row, column) != entry.*text) return false;
        return true;
    }
    // The first row that holds the entry, -1 for none.
    int find(const DuplicateEntry& entry) {
        if (m_byName.empty()) index();
        int row = lookUp(entry);
        if (row < 0 && m_stale) {
            index();
            row = lookUp(entry);
        }
        return row;
    }
    void index() {
        m_byName.clear();
        m_byName.reserve(size_t(m_results.rows()));
        for (int row = 0; row < m_results.rows(); ++row)
            m_byName.emplace_back(qHash(m_results.text(row, ScanColumn::FileName)), row);
        std::sort(m_byName.begin(), m_byName.end());
        m_stale = false;
    }
    int lookUp(const DuplicateEntry& entry) const {
        const size_t hash = qHash(entry.FileName);
        for (auto it = std::lower_bound(m_byName.begin(), m_byName.end(), std::pair<size_t, int>(hash, -1));
             it != m_byName.end() && it->first == hash; ++it)
            if (holds(it->second, entry)) return it->second;
        return -1;
    }

    const ScanResultsModel& m_results;
    // (the hash of a row's file name, the row), in order.
    std::vector<std::pair<size_t, int>> m_byName;
    bool m_stale = false;  // the list may have changed since m_byName was made
};

}  // namespace

DeleteRunReport DeleteTickedDuplicates(DuplicatesModel& list, const ScanResultsModel& results, JobHost& job,
                                       const DeleteFileFunction& deleteFile) {
    DeleteRunReport report;
    EntryRows rows(results);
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
        const std::optional<RowFile> file = rows.fileOf(entry, list.resultsRow(row));
        const FileIdentity now = file ? IdentityOf(file->path) : IdentityOf(path);
        if (!now.known()) {
            report.failures.push_back({path, true, false, QString()});
            continue;
        }
        // Without its row nothing says the file is the one the search saw.
        if (!file || (file->identity.known() && !(file->identity == now))) {
            report.failures.push_back({path, false, true, QString()});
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
            if (reason.isEmpty() && result.error != 0)
                reason = StandardErrorText(ErrnoToErrorNumber(result.error, true));
            report.failures.push_back(
                {path, result.outcome == DeleteOutcome::Missing, result.outcome == DeleteOutcome::NotTheFile, reason});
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
