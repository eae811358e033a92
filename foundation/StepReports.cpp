/*
 * Builds the boxes for a step the run's record refused and for a file kept hidden, and limits the
 * refused-step box to one per long job. NoRecordReportScope marks a job with g_inJob, and
 * ReportNoRecord sets g_shown on its first box so that later calls in that job skip theirs;
 * outside a scope every call shows the box. RaiseStepError puts NoRecordText into the error's
 * description, and IsNoRecordError matches that prefix.
 */
#include "foundation/StepReports.h"

#include "foundation/Errors.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"

namespace {

// Whether a job is under way, and whether it showed the box (the window's
// thread only: jobs and their boxes run there).
bool g_inJob = false;
bool g_shown = false;

}  // namespace

QString NoRecordText() {
    const QByteArray folder = RunRecord::StateFolder();
    const QString where =
        folder.isEmpty() ? GetResourceString(TextId::Common::NoStateFolder) : PathForDisplay(PathFromNative(folder));
    return GetResourceString(TextId::Common::NoRunRecordText)
        .arg(where, StandardErrorText(ErrnoToErrorNumber(RunRecord::NoRecordReason(), true)));
}

void RaiseStepError(int err, bool writing) {
    // A step the run's record could not note: the state folder is to blame.
    if (err == RunRecord::kNoRecord) throw SvError(ErrNo::PathFileAccess, QStringLiteral("Sonivard"), NoRecordText());
    FileUtilsInternal::RaisePlainErrno(err, writing);
}

bool IsNoRecordError(const SvError& error) {
    return error.number() == ErrNo::PathFileAccess && error.description().startsWith(NoRecordText());
}

void ReportNoRecord(const QString& file) {
    if (g_inJob && g_shown) return;
    g_shown = true;
    MsgBox(file + QStringLiteral("\r\n\r\n") + NoRecordText(), Mb::OKOnly | Mb::Exclamation,
           GetResourceString(TextId::Common::NoRunRecord));
}

// Only the outermost scope starts a job and clears g_shown; a nested scope changes nothing, so a
// job run inside another keeps its single box.
NoRecordReportScope::NoRecordReportScope() : m_outer(!g_inJob) {
    if (!m_outer) return;
    g_inJob = true;
    g_shown = false;
}

NoRecordReportScope::~NoRecordReportScope() {
    // A nested scope's end leaves the outer job running.
    if (m_outer) g_inJob = false;
}

void ReportKeptHidden(const QByteArray& original, const QByteArray& kept) {
    MsgBox(PathForDisplay(PathFromNative(original)) + QStringLiteral("\r\n\r\n") +
               GetResourceString(TextId::Common::FileKeptHiddenText).arg(PathForDisplay(PathFromNative(kept))),
           Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::Common::FileKeptHidden));
}
