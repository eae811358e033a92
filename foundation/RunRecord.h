#pragma once
// The run's record: the one file that says where a run of the program may
// have left hidden names of its own (foundation/HiddenNames.h), and the one
// owner of every such file.  Each run has a token (a random number, one per
// running program) and a record named after it in the user's state folder
// ($XDG_STATE_HOME/Sonivard/Runs, else ~/.local/state/Sonivard/Runs), made
// and locked (flock) at the run's first use and held locked for as long as
// the run lives.  The record lists, one line each, the folders the run makes
// hidden names in: a folder's line is written and flushed to disk before the
// run makes its first name there (NoteFolder), so a name of the run is
// always found from its record, whenever the run dies.  A record that no
// process holds locked is a dead run's: whoever finishes it takes it locked
// (DeadRecord), so two finishers never work on one record, and leaves in it
// only the folders not yet finished; the record goes with its last line.
// A run that ends removes its own record, however many folders it used,
// unless it keeps a name of its own past its end (KeepsName): a file it
// could not put back, which a later start puts back from the record.  A
// user's file that could not even leave a name a later start would remove
// (a "new" or "move" name) is listed in the record by that name (KeepsFile),
// so a later start puts it back rather than removing it.
//
// A record is only ever opened without waiting (a FIFO or a device under a
// token's name is no record, and is never read), and is never larger than
// kMostRecordBytes: a run's notes stop there (the step that needs one more
// is refused, as when the state folder's disk is full), so a file under a
// token's name that is larger is no run's record, and is never read.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <vector>

namespace RunRecord {

// A number of 64 bits as the records and the hidden names write it (a
// token, a serial, a hidden name's marks): in base 36, the letters 0-9 and
// a-z, at most kMostBase36Letters of them.
constexpr qsizetype kMostBase36Letters = 13;
QByteArray Base36(uint64_t n);
bool IsBase36(QByteArrayView text);

// This run's token (its record is made at the first call, in the state
// folder of the environment then: the run keeps to that folder).
QByteArray Token();
// The next serial of the run's hidden names.
uint64_t NextSerial();

// The most bytes a record holds: no run notes that many folders (each one
// line), and a finisher reads a record whole.
constexpr int64_t kMostRecordBytes = int64_t(64) << 20;

// What NoteFolder and the steps that need a note answer when the record
// cannot take it: the state folder is where the fault lies, not the user's
// file (NoRecordReason says why).  No errno value has it.
constexpr int kNoRecord = 0x10000;

// Notes that the run is about to make hidden names in `folder` (the file
// system's bytes; relative to the current folder unless it starts with
// "/"): its line is in the record and on disk when this returns 0, once per
// folder.  Else kNoRecord (the state folder's disk full, say, or no record
// could be made): the run must then make no name there that holds a user's
// file.
int NoteFolder(const QByteArray& folder);
// Notes many folders at once, as NoteFolder notes one: the lines of those
// not yet in the record go in one write and one flush, so a run that knows
// where it will work (a batch of files) pays one flush however many folders
// they lie in.  0 when every one is in the record and on disk.  Else
// kNoRecord, and none of them was added (the record is as it was): each
// one's own NoteFolder, which every step still calls, tries again and
// refuses its step when it fails too.
int NoteFolders(const QList<QByteArray>& folders);

// The folder that holds the runs' records (empty when neither
// XDG_STATE_HOME nor HOME names one), and the errno value of the last note
// that failed (ENOENT when there is no such folder).
QByteArray StateFolder();
int NoRecordReason();

// The run keeps a name of its own past its end (a user's file it could not
// put back): its record stays when it ends, for a later start to finish.
void KeepsName();

// A user's file is left under `hidden`, a "new" or "move" name of this run
// (whose folder the record lists), as it could be moved nowhere else: the
// record lists it, with the name `name` it goes back under, so a later start
// puts it back rather than removing it, and the record stays when the run
// ends.  0 or kNoRecord.
int KeepsFile(const QByteArray& hidden, const QByteArray& name);

// The tokens of every record in the state folder but this run's.
std::vector<QByteArray> RecordedTokens();

// Removes what a start killed while it made its record left, or a finisher
// killed while it rewrote a dead run's: a record not yet under its token's
// name ("<token>.making"), which no process holds.  Such a start made no
// hidden name; such a finisher left the record it rewrote whole.
void RemoveUnnamedRecords();

// A file a record lists as kept (KeepsFile): its hidden path and the name
// it goes back under in its folder.
struct KeptFileEntry {
    QByteArray hidden;
    QByteArray name;
    bool operator==(const KeptFileEntry&) const = default;
};

// A dead run's record, held for finishing: taken only while no process
// holds it (its run is gone and no other finisher works on it) and it is no
// larger than a run writes, and held locked until the object goes.
class DeadRecord {
public:
    explicit DeadRecord(const QByteArray& token);
    ~DeadRecord();
    DeadRecord(const DeadRecord&) = delete;
    DeadRecord& operator=(const DeadRecord&) = delete;
    DeadRecord(DeadRecord&& other) noexcept;

    bool held() const { return m_fd >= 0; }
    const QByteArray& token() const { return m_token; }
    // The folders it lists (the file system's bytes), each once.
    QList<QByteArray> folders() const;
    // The files it lists as kept, each once.
    QList<KeptFileEntry> keptFiles() const;
    // Leaves only `folders` and `kept` in the record, replacing it whole (a
    // new file, locked by this holder before it takes the record's name,
    // flushed and renamed over it); with none left the record goes.
    void keepOnly(const QList<QByteArray>& folders, const QList<KeptFileEntry>& kept = {});

private:
    QByteArray m_token;
    int m_fd = -1;
    // Its whole lines, read once it is held (no one else writes it then).
    QList<QByteArray> m_lines;
};

// Tests make the record's writes fail (the state folder's disk full): the
// hook gets the record's descriptor and the bytes and returns 0 or an errno
// value.  nullptr restores the real write.
using RecordWriteFunction = int (*)(int fd, const QByteArray& bytes);
void SetRecordWriteFunctionForTesting(RecordWriteFunction function);

// Tests lay out what a killed run leaves: a token recorded, with `folders`,
// by no run that lives.
QByteArray RecordDeadRunForTesting(const QList<QByteArray>& folders);

}  // namespace RunRecord
