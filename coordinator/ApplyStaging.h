#pragma once
// The new files of an Apply run on their way into place.  The run hands each
// file's planned content over as a StagedFile; writer threads write it beside
// its target under a hidden name (the files of one folder on one thread),
// a flusher makes a batch of them durable with one flush per file system
// while the next batch is written, and the run's own thread then renames
// them over their targets in list order, reporting a file that failed at
// that point.  That step moves what stands at the path aside atomically and
// looks at it before it removes anything: only the file the new one was
// made from, unchanged, goes; anything else goes back.  Boxes shown during the run wait for the files before them
// (InOrderBoxes), so the user reads them in list order.  Its own file
// because it is the run's only concurrency: the threads, the batches and the
// placing live here, and the rest of Apply runs on one thread.  Internal to
// Apply.

#include "coordinator/SimRow.h"
#include "foundation/FileIdentity.h"
#include "foundation/MessageUi.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/engine/ID3v1.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <sys/types.h>

class SimResultsModel;
struct stat;

namespace ApplyInternal {

// A file rewritten beside its target and not yet renamed over it.  The
// reading thread plans its content; a writer thread writes it.
struct StagedFile {
    QString path;         // the target, as the row names it
    QByteArray target;    // its native path
    QByteArray folder;    // the target's folder, native
    QByteArray name;      // the target's own name, native
    QByteArray moveTo;    // the new name's native path, when the file is renamed too
    FileIdentity source;  // the target the new file was made from
    dev_t device = 0;     // the file system it is on
    int row = -1;         // the table row it serves
    // The file it replaces, held open since it was checked: the new content
    // is copied from it, the rename then only drops its name, and freeing
    // its space (the slow part) happens when a reaper thread closes it.
    int oldFd = -1;
    int32_t failAction = FileAction::ModifyID3v2;  // what a failure reports
    size_t folderHash = 0;                         // its folder's, which picks its writer thread

    // The new content: `prefix`, then `copyLength` bytes of the old file
    // from `copyFrom`, then the ID3v1 block when `writeBlock`.
    QByteArray prefix;
    off_t copyFrom = 0;
    uint64_t copyLength = 0;
    ID3v1Block block{};
    bool writeBlock = false;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    int fault = 0;  // a failure a test injects

    // Written by the writer thread.
    QByteArray temp;          // the hidden new file beside the target
    QByteArray hidingFolder;  // the folder it is in, when the old name is too long to record beside it
    int fd = -1;              // the new file, open until it is in place
    int error = 0;            // why it could not be written; 0 when it was
};

struct StagedBatch;
class WriterPool;
class SyncWorker;
template <typename Job>
class WorkQueue;

// New files on their way into place, in list order: a batch being read and
// written, and the batch before it, which the disk is making durable
// meanwhile.  A batch goes in place only once each of its files is durable.
// The copies on their way are bounded by count (BatchSize) and by the room
// free on their file system: each file needs room for one copy of itself at
// a time, so a nearly full disk takes its files a few at a time, and a copy
// that finds no room even on its own leaves its file as it was and is named
// with the others in one box (the box a single file's failure has).
class Staging {
public:
    Staging(int64_t& failed, SimResultsModel& table);
    ~Staging();

    bool holds(const QByteArray& target) const { return m_targets.contains(target); }

    // True the first time a row's file fails: a file counts once however
    // many of its steps fail, here or on the reading thread.
    bool firstFailure(int row) {
        if (m_counted.contains(row)) return false;
        m_counted.insert(row);
        return true;
    }

    void add(StagedFile file);

    // How many files a batch holds at most.
    static size_t BatchSize();

    // Puts every new file in place, and makes the renames durable.
    void flush();
    // The files whose new copy found no room on the disk even on its own,
    // named in one box (once all are in place).
    void reportNoRoom();

private:
    const size_t kBatch = BatchSize();

    WriterPool& writers();
    SyncWorker& worker();
    WorkQueue<int>& reaper();

    void startFlushing();
    void finishFlushing();

    // Puts every new file in place and waits until the room of the files
    // they replaced is free again.
    void makeRoom();
    // Renames one durable new file over its target (or to its new name).
    void place(StagedFile& f, int syncResult);
    // Writes a new file again on its own after it found the disk full;
    // the result of its flush.
    int writeAgainAlone(StagedFile& f);
    // The two ways of that.  Each looks at what stood at the path after it
    // moved it aside and acts on it only when it is the file the new one was
    // made from; otherwise it puts back what it moved, reports the row and
    // returns false.  `made` is the new file.
    bool replaceInPlace(StagedFile& f, const struct stat& made);
    bool moveInPlace(StagedFile& f, const struct stat& made);
    // The row of a file that was not the one checked when the step came:
    // counted and reported with `textId`.
    void skip(const StagedFile& f, int32_t textId);

    // A file whose new content could not be written is as it was, under
    // its old name too (the rename asked for with it is part of the new
    // file); it is reported and counted.
    void notWritten(const StagedFile& f);

    void count(const StagedFile& f) {
        if (firstFailure(f.row)) ++m_failed;
    }

    int64_t& m_failed;
    SimResultsModel& m_table;
    std::unique_ptr<StagedBatch> m_open;
    std::unique_ptr<StagedBatch> m_inFlight;
    bool m_flushing = false;
    QSet<QByteArray> m_targets;
    QSet<int> m_counted;                    // rows already counted as failed
    std::map<dev_t, QByteArray> m_folders;  // a folder of each file system renamed in
    // The room left on each file system for new copies: as last measured,
    // less what was staged since.
    std::map<dev_t, int64_t> m_room;
    // The files left as they were for want of room, in list order, by the
    // step that failed.
    std::vector<std::pair<int32_t, QStringList>> m_noRoom;
    std::unique_ptr<WriterPool> m_writers;
    std::unique_ptr<SyncWorker> m_worker;
    std::unique_ptr<WorkQueue<int>> m_reaper;
};

// Boxes shown during a run wait until the files before them are in place, so
// the user reads them in list order.
class InOrderBoxes final : public IMessageUi {
public:
    InOrderBoxes() : m_inner(MessageUi()) { m_previous = SetMessageUi(this); }
    ~InOrderBoxes() override { SetMessageUi(m_previous); }
    void follow(Staging* staging) { m_staging = staging; }
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        if (m_staging) m_staging->flush();
        return m_inner.MsgBox(prompt, style, title);
    }

private:
    IMessageUi& m_inner;
    IMessageUi* m_previous = nullptr;
    Staging* m_staging = nullptr;
};

}  // namespace ApplyInternal
