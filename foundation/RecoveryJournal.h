#pragma once
// The recovery journal: where what dead runs left hidden is finished, from
// their records (foundation/RunRecord.h), wherever it lies.  Every program
// start, and every tool before its first step, has the records of dead runs
// finished on a worker thread, so no window waits for it: in each folder a
// record lists, the dead run's files moved aside go back under their own
// names (or a free "name (2)" beside a name taken meanwhile), its new files
// go, and its moves and moves to the trash cut short are finished
// (foundation/FileSteps.h FinishLeftovers).  A folder that cannot be reached now (missing, not
// mounted, unreadable, or not answering a first look within a short time,
// as a share whose server went away) keeps its line for a later start, and
// a record goes once every folder it lists is finished.  No age and no
// budget hold a record back: a folder's line is on disk before the run's
// first name in it, so a dead run's folder that holds none of its names
// holds none for good.
//
// The journal never holds up a window or the program's end.  Records are
// opened without waiting, and only regular files are read.  Each folder is
// finished by one finisher at a time, the worker or a tool, and nothing else
// is held while the worker calls into a folder: a tool waits at most for the
// journal's work in its own folder.  The program's end does not wait for a
// pass that a file system keeps in a call: the pass is left to the end of
// the process, and the run keeps its record (a later start finishes what the
// pass may have left).  A thread the journal cannot make (the process at its
// limit) ends nothing either: a pass that cannot start keeps every record
// for a later one, and a folder whose look cannot start counts as one that
// cannot be reached.  A folder the system knows at once to be missing costs
// no look; any other is looked at on the journal's one look thread, never a
// thread of its own.
//
// A record is read only for its own run: a line of a hand-made or damaged
// record that names anything but a folder, or a kept file that is no hidden
// name of that record's run or would go back under a hidden name of any
// run's, is ignored.
//
// A tool that must know what was put back where it works (a row's file that
// came back under its own name has a new status-change time) has that one
// folder finished at once (FinishFolder), and asks whether a file there is a
// row's own as the journal left it (IsRowFileAsLeft).

#include "foundation/FileSteps.h"

#include <QByteArray>
#include <QSet>
#include <functional>
#include <future>
#include <vector>

namespace RecoveryJournal {

// Starts finishing the records of dead runs on a worker thread, or, when a
// worker is at it already, has it go through the records once more when it
// is done.  The future is ready once that pass has ended.
std::shared_future<void> FinishDeadRuns();

// Finishes now what dead runs left in `folder`, and gives the files the
// journal has put back there, or whose moves it finished, in this process:
// now or before, from a record (the worker's) or at an earlier call.
std::vector<CleanedFile> FinishFolder(const QByteArray& folder);

// The folders one run of a tool (an Apply, a sort, a batch) has had
// finished: each is finished at the run's first step there, and only then.
class FoldersFinished {
public:
    void finish(const QByteArray& folder) {
        if (m_done.contains(folder)) return;
        m_done.insert(folder);
        FinishFolder(folder);
    }
    void clear() { m_done.clear(); }

private:
    QSet<QByteArray> m_done;
};

// Whether `now`, the file at a row's path in `folder`, is the row's file of
// identity `row` as the journal left it: put back after a run cut short
// (which moved only its status-change time), or the new file of a move the
// journal finished, just as the row found it before the move lost its
// second name.  Only files the journal handled in this process count.
bool IsRowFileAsLeft(const QByteArray& folder, const FileIdentity& row, const FileIdentity& now);

// Tests hold the worker once it holds a dead run's record (given its
// token), before it finishes the record's folders.  Empty: none.
using WorkerHook = std::function<void(const QByteArray& token)>;
void SetWorkerHookForTesting(WorkerHook hook);

}  // namespace RecoveryJournal
