#pragma once
// The boxes every tool shows alike for what the file steps
// (foundation/FileSteps.h) could not do as asked.
//
// A step refused because the run's record could not note it
// (RunRecord::kNoRecord, foundation/RunRecord.h): the fault lies with the
// state folder, not with the user's file, and nothing was done to the file.
// The box names the state folder, says why the record cannot be kept there,
// and says that the file was left as it was.  A long job shows it once, for
// its first such file, and counts its other such files as failed without
// another box; a step outside a job shows it each time.  A tool that asks
// its own question about such a file says the same before the question
// (IsNoRecordError tells the error raised for such a step).
//
// A file another program put at a path the step worked on, which could not
// be put back under its name: it is kept under a hidden name of the run's,
// and a later start puts it back; the box names both.

#include <QByteArray>
#include <QString>

class SvError;

// What the box says after the file's name: the state folder, why, and that
// nothing was done; also the description of an error raised for such a step
// (RaiseStepError).
QString NoRecordText();

// Raises the numbered error of a step's answer `err` (an errno value, of a
// write with `writing`): RunRecord::kNoRecord as error 75 with NoRecordText,
// any other as its number's standard text alone.
[[noreturn]] void RaiseStepError(int err, bool writing);

// Whether `error` is the one RaiseStepError raised for a step the run's
// record could not note (its description then begins with NoRecordText).
bool IsNoRecordError(const SvError& error);

// Shows the box for `file` (a path as the lists show it), once a job.
void ReportNoRecord(const QString& file);

// A long job's span (RunLongJob holds one): its first refused step shows
// the box, its later ones none.
class NoRecordReportScope {
public:
    NoRecordReportScope();
    ~NoRecordReportScope();
    NoRecordReportScope(const NoRecordReportScope&) = delete;
    NoRecordReportScope& operator=(const NoRecordReportScope&) = delete;

private:
    bool m_outer;
};

// The box of a file found at `original` and kept, hidden, at `kept` (both
// the file system's bytes).
void ReportKeptHidden(const QByteArray& original, const QByteArray& kept);
