#include "scanning/engine/SortIntoFolders.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace {

bool OnlyDots(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char('.')) return false;
    return true;
}

// Spaces and NULs off both ends, as EnsureFileNameCompatible trims.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0, last = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0); };
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.mid(first, last - first);
}

// Whether the target already names the row's file.
bool SameFile(const RowFile& source, const QByteArray& target) {
    const FileIdentity at = IdentityOf(target);
    return at.known() && IsSameFile(source.identity, at) && IsSameFile(IdentityOf(source.path), at);
}

// Makes `folder` (one level below an existing folder) unless it is there.
void EnsureSubfolder(const QString& folder) {
    if (FolderExists(folder)) return;
    if (::mkdir(NativePath(folder).constData(), 0777) != 0 && errno != EEXIST)
        RaiseErrno(errno, true, QStringLiteral("Sonivard"), folder);
    if (!FolderExists(folder)) RaiseErrno(ENOTDIR, true, QStringLiteral("Sonivard"), folder);
}

// The box of a file left where it is, which says what it is now: changed
// since its row was made (written in place), or another file in its place.
void ReportSkipped(const RowFile& file, const FileIdentity& now) {
    WarnAbout(
        PathFromNative(file.path),
        IsSameFile(file.identity, now) ? TextId::Coordinator::FileChangedText : TextId::Coordinator::FileReplacedText,
        TextId::Coordinator::FileSkipped);
}

// Moves unless the file is already in place.  False when the move failed:
// it raised (shown here, and the sort goes on), MoveFile refused with a
// warning of its own, or the file is no longer the row's (reported).  The
// user's "No" to replacing a file that stood at the target is no failure; a
// move that fails after a "Yes", or where a folder stands at the target, is.
bool MoveOne(const RowFile& source, const QByteArray& target) {
    bool ok = false;
    ResumeNext([&] {
        if (SameFile(source, target)) {
            ok = true;
            return;
        }
        switch (MoveFile(source, target)) {
        case MoveOutcome::Moved:
        case MoveOutcome::Declined: ok = true; break;
        case MoveOutcome::NotTheFile: ReportSkipped(source, IdentityOf(source.path)); break;
        case MoveOutcome::Failed: break;
        }
    });
    return ok;
}

// A file changed or replaced since its row was made would be sorted by tags
// it may no longer hold: it stays where it is, and a box says so.  The file
// as the journal left it (put back, or the new file of a move it finished)
// is the row's own.  A row that names no file is MoveFile's to report.
bool SkippedAsChanged(const RowFile& file) {
    const FileIdentity now = IdentityOf(file.path);
    if (!file.identity.known() || !now.known() || now == file.identity ||
        RecoveryJournal::IsRowFileAsLeft(NativeParent(file.path), file.identity, now))
        return false;
    ReportSkipped(file, now);
    return true;
}

// `folder` (a path text) and the name of the row's file (its bytes) joined.
QByteArray TargetIn(const QString& folder, const RowFile& file) {
    QByteArray target = NativePath(folder);
    if (!target.endsWith('/')) target += '/';
    return target + NativeName(file.path);
}
}  // namespace

int SortColumnForID3v1Item(int index) {
    static constexpr int columns[] = {ScanColumn::ID3v1Artist, ScanColumn::ID3v1Album, ScanColumn::ID3v1Genre,
                                      ScanColumn::ID3v1Year, ScanColumn::ID3v1Comment};
    return index >= 0 && index < int(std::size(columns)) ? columns[index] : -1;
}

int SortColumnForID3v2Item(int index) {
    static constexpr int columns[] = {
        ScanColumn::ID3v2Artist,  ScanColumn::ID3v2Album,    ScanColumn::ID3v2Genre,      ScanColumn::ID3v2Year,
        ScanColumn::ID3v2Comment, ScanColumn::ID3v2Composer, ScanColumn::ID3v2OrigArtist, ScanColumn::ID3v2Copyright,
        ScanColumn::ID3v2URL,     ScanColumn::ID3v2EncodedBy};
    return index >= 0 && index < int(std::size(columns)) ? columns[index] : -1;
}

QString SortFolderName(const QString& cellText) {
    QString name = cellText;
    EnsureFileNameCompatible(name, QString());
    QString kept;
    kept.reserve(name.size());
    for (QChar c : name)
        if (c.category() != QChar::Other_Control) kept += c;
    kept = TrimBlanks(CutToNativeLength(TrimBlanks(kept), kNameMax));
    return OnlyDots(kept) ? QString() : kept;
}

std::vector<SortMove> PlanSortIntoFolders(const ScanResultsModel& results, int column, const QString& destination) {
    try {
        if (column < 0 || column >= kScanColumnCount) RaiseError(ErrNo::SubscriptOutOfRange);
        const QString root = QDir::cleanPath(destination);
        std::vector<SortMove> plan;
        for (int row = 0; row < results.rows(); ++row) {
            if (!results.isChecked(row)) continue;
            SortMove move;
            move.file = results.file(row);
            move.folderName = SortFolderName(results.text(row, column));
            if (!move.folderName.isEmpty()) move.target = TargetIn(JoinPath(root, move.folderName), move.file);
            plan.push_back(std::move(move));
        }
        return plan;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("PlanSortIntoFolders"), column, destination));
    }
}

SortOutcome SortIntoFolders(const ScanResultsModel& results, int column, const QString& destination, JobHost& host) {
    SortOutcome outcome = SortOutcome::Complete;
    bool failed = false;  // a row whose move failed, or a failed step
    bool ranToEnd = false;
    ResumeNext([&] {
        const QString root = QDir::cleanPath(destination);
        RecoveryJournal::FinishDeadRuns();
        const std::vector<SortMove> plan = PlanSortIntoFolders(results, column, root);
        host.ShowStatus(GetResourceString(TextId::Scan::SortingFiles));
        const int64_t total = static_cast<int64_t>(plan.size());
        host.ShowProgress(0, total);
        int answer = 0;  // the question about files without a value: not asked yet
        // The first move from or into a folder clears away what killed runs
        // left there (files moved aside, the partial copies of moves across
        // file systems).
        RecoveryJournal::FoldersFinished swept;
        const auto moveInto = [&](const QString& folder, const RowFile& source, const QByteArray& target) {
            swept.finish(NativePath(folder));
            return MoveOne(source, target);
        };
        YieldClock clock(host.YieldIntervalMs());
        for (int64_t i = 0; i < total; ++i) {
            if (clock.due()) host.Yield();
            if (host.mblnStopAll) {
                outcome = SortOutcome::Interrupted;
                break;
            }
            host.ShowProgress(i + 1, total);
            if (!FolderExists(root)) {
                outcome = SortOutcome::DestinationRemoved;
                break;
            }
            const SortMove& move = plan[static_cast<size_t>(i)];
            swept.finish(NativeParent(move.file.path));
            if (SkippedAsChanged(move.file)) {
                failed = true;
                continue;
            }
            if (!move.folderName.isEmpty()) {
                const QString subfolder = JoinPath(root, move.folderName);
                bool made = false;
                ResumeNext([&] {
                    EnsureSubfolder(subfolder);
                    made = true;
                });
                // Without its subfolder the move could only fail again.
                if (!made || !moveInto(subfolder, move.file, move.target)) failed = true;
                continue;
            }
            if (answer == 0)
                answer =
                    MsgBox(GetResourceString(TextId::Scan::FilesWithoutFieldValueQuestion) + root + QLatin1Char('?'),
                           Mb::YesNo | Mb::Question, GetResourceString(TextId::Scan::FilesWithoutFieldValue));
            if (answer == Mb::Yes && !moveInto(root, move.file, TargetIn(root, move.file))) failed = true;
        }
        ranToEnd = true;
    });
    // A failure that ended the run early (shown in the critical box) leaves
    // rows unsorted.
    if (!ranToEnd) failed = true;
    // A run in which some work failed never reports itself complete.
    if (failed && outcome == SortOutcome::Complete) outcome = SortOutcome::Incomplete;
    ResumeNext([&] {
        switch (outcome) {
        case SortOutcome::DestinationRemoved:
            host.ShowResult(GetResourceString(TextId::Scan::SortNotComplete), true,
                            GetResourceString(TextId::Scan::DestinationFolderRemoved));
            break;
        case SortOutcome::Interrupted: host.ReportInterrupted(GetResourceString(TextId::Scan::SortInterrupted)); break;
        case SortOutcome::Incomplete:
            host.ShowResult(GetResourceString(TextId::Scan::SortNotComplete), true, QString());
            break;
        case SortOutcome::Complete: host.ReportComplete(GetResourceString(TextId::Scan::SortComplete)); break;
        }
    });
    return outcome;
}
