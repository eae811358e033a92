// The Playlist Manager's two batch jobs over whole playlists: Read Scan
// Results (a new playlist from the checked rows of the results list) and
// Auto-Tidy with its results dialog.  Apart from the window's controls because
// each runs as a long job that may be stopped and reports how it ended.

#include "playlists/ui/PlaylistManager.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "playlists/AutoTidy.h"
#include "playlists/PlaylistEntries.h"
#include "playlists/ui/AutoTidyResultsDialog.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/ScanResultsSource.h"
#include "scanning/ui/WindowServices.h"

// ---- Read Scan Results and Auto-Tidy ---------------------------------------------------

void FormPlaylistManager::BtnRead_Click() {
    // Progress is counted in checked rows, not in all rows, so the bar ends at checkedCount(). The
    // job raises ObjectNotSet when no scan results source can be found.
    RunLongJob(this, {.needsScanResults = true}, [&](JobHost& job) {
        IScanResultsSource* centre = FindScanResultsSource();
        if (!centre) RaiseError(ErrNo::ObjectNotSet);
        const ScanResultsModel& results = *centre->ScanResults();
        const int64_t checked = results.checkedCount();
        job.ShowProgress(0, checked);
        // No question: the open playlist gives way to the checked rows.
        gPlaylistEntries.clear();
        // The open playlist is emptied before the loop, so a stopped read leaves only the rows
        // taken so far.
        gPlaylistEntries.reserve(size_t(checked));
        const QString workingWith = GetResourceString(TextId::Common::WorkingWith);
        // Progress, yielding and the status line happen only on passes where the clock is due. The
        // status updates only if that pass's row is checked, so between due passes it keeps
        // showing an older path.
        YieldClock clock(job.YieldIntervalMs());
        int64_t done = 0;
        bool stopped = false;
        for (int row = 0; row < results.rows(); ++row) {
            const bool due = clock.due();
            if (due) {
                job.ShowProgress(done, checked);
                job.Yield();
            }
            // The stop flag is tested after the yield, so a stop requested during the yield ends
            // the loop before another row is taken.
            if (job.mblnStopAll) {
                stopped = true;
                break;
            }
            if (!results.isChecked(row)) continue;
            ++done;
            const QString path = results.fullPath(row);
            if (due) job.ShowStatus(workingWith + PathForDisplay(path));
            ResumeNext([&] { gPlaylistEntries.push_back(PlaylistEntryForFile(path, results.file(row))); });
        }
        // The playlist file becomes the last scanned folder, and the display is updated, whether
        // or not the read was stopped.
        mstrPlaylistFile = centre->LastScannedFolder();
        UpdatePlaylistDisplayInJob(job);
        if (stopped) job.ReportInterrupted(GetResourceString(TextId::Playlist::ScanResultsReadInterrupted));
        else job.ReportComplete(GetResourceString(TextId::Playlist::ScanResultsReadComplete));
    });
}

void FormPlaylistManager::BtnAutoTidy_Click() {
    RunLongJob(this, {}, [&](JobHost& job) {
        namespace P = TextId::Playlist;
        // Every answer other than Yes returns before anything is asked or changed.
        const int answer = MsgBox(GetResourceString(P::AutoTidyQuestion) + QStringLiteral("\r\n\r\n") +
                                      GetResourceString(P::DoYouWishToContinue),
                                  Mb::YesNo | Mb::Question, GetResourceString(P::AutoTidyTitle));
        if (answer != Mb::Yes) return;
        AutoTidyServices services;
        // AutoTidyPlaylist reaches the user only through these services. The file search watches
        // mblnStopAll and, on each status it reports, shows it and yields, so a long search can be
        // stopped.
        services.askStartFolder = [this] { return BrowseForFolder(this, GetResourceString(P::AutoTidyFolderPrompt)); };
        services.findFile = [&job](const QString& start, const QString& name) {
            return FindNamedFile(start, name, job.mblnStopAll, [&job](const QString& status) {
                job.ShowStatus(status);
                job.Yield();
            });
        };
        AutoTidyReport report;
        // Should AutoTidyPlaylist fail, the report keeps its default value and the ending below is
        // chosen from that.
        ResumeNext([&] { report = AutoTidyPlaylist(gPlaylistEntries, mstrPlaylistFile, job, services); });
        // The display is refreshed before any closing box, whichever way the tidy ended.
        UpdatePlaylistDisplayInJob(job);
        // There are three endings: stopped, which gives a warning box only; some files found or
        // not found, which offers the results dialog; nothing to report, which gives the job's
        // plain completion message.
        if (report.stopped) {
            // What was collected is dropped unseen.
            ProgressIndication(this, GetResourceString(P::AutoTidyInterrupted), true, QString(),
                               Mb::OKOnly | Mb::Exclamation);
        } else if (!report.found.empty() || !report.unfound.empty()) {
            const int view = ProgressIndication(this, GetResourceString(P::AutoTidyComplete), true,
                                                GetResourceString(P::ViewResultsQuestion), Mb::YesNo | Mb::Question);
            if (view == Mb::Yes) ShowAutoTidyResults(report);
        } else {
            job.ReportComplete(GetResourceString(P::AutoTidyComplete));
        }
    });
}

// Runs modally: returns only once the user closes the results dialog.
void FormPlaylistManager::ShowAutoTidyResults(const AutoTidyReport& report) {
    DialogAutoTidyResults dialog(report, this);
    dialog.ShowModal();
}
