#pragma once
// The atomic rewrite that every writer of a stored file uses (list files,
// playlists, catalogue pages, WAV files): the bytes go to a hidden file beside
// the target and become the file only by a rename once they are on disk, so a
// failure at any step leaves the old file whole.  The hidden file bears a
// "new" name of the program's (foundation/HiddenNames.h), made once the run's
// record lists its folder, so the recovery journal clears it away once the
// run that writes it is gone.  Where the record cannot list the folder, the
// file has no name while it is written (HiddenNames::CreateNewOrUnnamedFile)
// and takes one only once it is whole, so a run killed meanwhile leaves no
// part of it behind (a rewrite that replaces whatever stands at its target,
// the settings' own files, gives the whole file a hidden name for the
// rename that follows at once: a run killed between those two calls leaves
// that whole copy where no start finds it; one that may replace only the
// file the user agreed to replace is refused); where the file system makes
// no such file either, the
// write is refused before anything is written, with the error of a step the
// record could not note (foundation/StepReports.h).

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Replaces the file at `path` with `data` safely: symbolic links are resolved,
// the bytes go to a new hidden file in the same folder, are flushed (fsync)
// and renamed over the old file, whose mode (and, where allowed, owner) the
// new file keeps.  On any failure the old file is untouched, the temporary
// file removed, and the errno is raised as the numbered error of a write.
void WriteFileAtomically(const QString& path, const QByteArray& data);

// Puts the finished new file `temp` (open as `fd`; its bytes are flushed
// first) in place of `target`, over no file other than `replaced`: the file
// the user agreed to replace, as it was when asked, looked at as it goes
// (foundation/FileSteps.h); unknown: over nothing at all.  0 when it stands
// in place (a file that kept changing under the step is put back beside it
// under a free name, never removed, or where that fails kept under a hidden
// name, of which a box tells: StepReports.h); EEXIST when another file
// stands at the target: that file stays, and so does the new one at
// `temp`, as on any other errno value.  A replace gives the new file a
// hidden name of its own first (foundation/FileSteps.h ReplaceChecked):
// `temp` names it from then on.  An empty `temp` is a new file of no name
// (HiddenNames::CreateNewOrUnnamedFile): a free target takes it at once,
// and a replace first gives it a hidden name, which only a folder the run's
// record lists takes (RunRecord::kNoRecord otherwise, nothing done).  With
// `toTrash` the file replaced goes to
// the trash once the new one stands in its place; where it cannot go
// there, kNotTrashed (FileSteps.h) and the replace is undone: it stands at
// the target again, and the new file is at `temp` for the caller.
int PlaceOverOnly(int fd, QByteArray& temp, const QByteArray& target, const FileIdentity& replaced,
                  bool toTrash = false);

// The same for a file written in pieces: the constructor creates the hidden
// temporary file (raising on failure), write() appends, commit() flushes and
// renames it over the target; a writer destroyed without commit() removes
// its temporary file and leaves the old file as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    // The file at `target` (the file system's bytes) itself: a link there
    // is replaced, not followed.
    explicit AtomicFileWriter(const QByteArray& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    void write(const char* data, size_t size);
    void write(const QByteArray& data) { write(data.constData(), size_t(data.size())); }
    // Overwrites bytes already written (a header whose sizes are known only
    // at the end), leaving the end of the file where it is.
    void writeAt(uint64_t offset, const char* data, size_t size);
    void commit();
    // Puts the file in place as commit() does, but over no file other than
    // `replaced` (PlaceOverOnly below).  0 when it stands in place; EEXIST
    // when another file stands at the target: the new file is kept, for
    // another try or the writer's end.
    int commitReplacing(const FileIdentity& replaced);
    // The same for a save that asked before replacing: another file at the
    // target stays, the new file goes, and error 58 ("File already exists")
    // is raised (a folder there raises what a rename over it gives).
    void commitOver(const FileIdentity& replaced);
    // The same, and with `toRecycleBin` (the caller's reading of the
    // preference UseRecycleBin) the file replaced goes to the trash, as the
    // entry of the target: only while it is `replaced` (another file there
    // stays and error 58 is raised), and only once the new file, whole on
    // disk, has changed places with it (PlaceOverOnly), so that the name
    // never lacks a file, old or new, even in a run killed at any step (the
    // next start sends an old file it finds where the step left it to the
    // trash).  False when the old file could not go to the trash: the two
    // change places back, so the old file stays (its contents, times and
    // mode as they were), and the new file goes.  Every save that replaces
    // a file the user agreed to replace (list files, playlists, catalogue
    // pages) comes here.
    bool commitOver(const FileIdentity& replaced, bool toRecycleBin);

    // The new file, open until it is in place (a caller may take a lock on
    // it before then, which a duplicate of the descriptor keeps).
    int descriptor() const { return m_fd; }

private:
    void open(const QByteArray& target);
    void abandon();
    // Closes the file once it is in place (or its step failed with `err`),
    // raising a failure and making the rename durable.
    void closePlaced(int err);
    QByteArray m_target;
    QByteArray m_temp;
    int m_fd = -1;
};
