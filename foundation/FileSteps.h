#pragma once
// The steps by which the program deletes, renames and replaces a user's file,
// each acting only on the file that was checked.  A file is known by its path
// (the file system's bytes) and the identity it had when it was checked
// (foundation/FileIdentity.h).  Between that look and the step another
// program may put another file at the path, so no step acts by the path
// alone: the file is moved aside under a hidden name of the program's
// (foundation/HiddenNames.h), or renamed to its new name, or changes places
// with its new content, and what was moved is looked at there before
// anything else happens: the checked file goes on to the step (deleted, sent
// to the trash under its original path, renamed); another file goes back
// where it stood, untouched, and the caller hears of it.  A file is the
// checked one when it has the device, inode, size and modification time the
// identity holds (its status-change time moves with every rename); a link
// counts as the file it leads to, and the link itself is what moves.  No
// step replaces another file: a name taken meanwhile fails the step, and a
// file put back finds a free name beside its own ("<stem> (2)<extension>")
// when another took its own meanwhile.  A run killed in the middle leaves
// only hidden names of its own, which the recovery journal finishes
// (foundation/RecoveryJournal.h).
//
// Tests reach every step through one hook, called with the path a step is
// about to act on just before it acts, and replace the rename, the making
// of hiding folders and the second name of a file to reach failures a single
// machine cannot produce.

#include "foundation/FileIdentity.h"
#include "foundation/NoReplaceRename.h"
#include "foundation/StepHooks.h"

#include <QByteArray>
#include <functional>
#include <vector>

struct stat;

// Whether `st` is the file `identity` was taken of, unchanged: the same
// device, inode, size and modification time.
bool IsCheckedFile(const struct stat& st, const FileIdentity& identity);

// Moves the file or link `from` (never what a link leads to) into `folder`
// under `name`, or, when something else has taken that name, under
// "<stem> (2)<extension>" and so on, the stem shortened at a character
// boundary so the number and the extension fit NAME_MAX.  Never over another
// file, never deleted.  The path it now stands at; empty when it could not
// be moved.
QByteArray PutBackUnderFreeName(const QByteArray& from, const QByteArray& folder, const QByteArray& name);

// Puts a file that is not the program's back as PutBackUnderFreeName does;
// where that fails (every free name taken, an error), moves it from `from`,
// a name a sweep would remove (a "new" or "move" name), under an "aside"
// name of this run in `folder`, which the run's record keeps past the run's
// end for a later start to put back.  Where it now stands, and whether that
// is a hidden name (`hidden`; the path is `from` itself when no aside name
// could be made either).
struct KeptFile {
    QByteArray path;
    bool hidden = false;
};
KeptFile PutBackOrKeep(const QByteArray& from, const QByteArray& folder, const QByteArray& name);

// A file moved aside for a step: what stood at the path is moved under a
// hidden "aside" name beside it (the name kept whole, in a hiding folder
// when it is too long) and looked at.  Unless a step takes it on, it goes
// back under its own name when the object goes.
class AsideFile {
public:
    enum class Look {
        Checked,  // the checked file: the step may act on it
        Other,    // another file stood at the path: it went back
        Gone,     // nothing stood at the path
        Failed,   // it could not be moved aside (error() says why): nothing changed
    };
    AsideFile(const QByteArray& path, const FileIdentity& checked);
    ~AsideFile();
    AsideFile(const AsideFile&) = delete;
    AsideFile& operator=(const AsideFile&) = delete;

    Look look() const { return m_look; }
    int error() const { return m_error; }
    // Where the checked file now stands.
    const QByteArray& path() const { return m_place; }

    // Each step ends the hold; 0 or an errno value, and on failure the file
    // goes back under its own name.
    // Deletes it for good.
    int remove();
    // Sends it to the trash, whose entry names the path it was moved from.
    int trash();
    // The same, but where the trash cannot take it the hold goes on: it
    // goes back when the object goes, once the caller has freed its name.
    int tryTrash();
    // Gives it the name `to`, never over another file.  Where renames take
    // no flags, `to` is given as a second name, which fails on a name taken,
    // once the file has moved under a hidden name in `to`'s folder that
    // keeps `to`'s name: a run killed in between has the next start find it
    // where it would go back (foundation/HiddenNames.h), never by a count
    // of its names.
    int renameTo(const QByteArray& to);

private:
    // Moves the held file under a fresh aside name in a hiding folder of
    // `folder` that keeps `name`, by a rename that can replace nothing: 0
    // or an errno value, the file where it was.
    int moveHiddenTo(const QByteArray& folder, const QByteArray& name);
    // The step has moved or removed it: the hold ends.
    void release();
    // Puts it back under its own name (or a free one beside it).
    void putBack();

    QByteArray m_original;
    QByteArray m_place;
    QByteArray m_hidingFolder;
    Look m_look = Look::Failed;
    int m_error = 0;
    bool m_held = false;
};

// Renames the checked file at `from` to `to`, never over another file, and
// looks at what it renamed: another file put at `from` meanwhile goes back
// (ESTALE).  0 or an errno value (ENOENT: nothing at `from`; EEXIST: `to`
// is taken; EXDEV: another file system, nothing done).
int CheckedRename(const QByteArray& from, const QByteArray& to, const FileIdentity& checked);

// Puts the new file at `temp` (a hidden "new" name beside `target`, of
// device and inode `made`) in place of the checked file at `target`: the two
// change places in one step (RENAME_EXCHANGE), so the path never lacks a
// whole file, and what stood at the path is looked at under the hidden name
// before it goes.  The new file first takes a fresh "new" name that records
// it and the checked file (HiddenNames::NewMarks), which `temp` names from
// then on, so a later start that finds another file there puts it back.  0
// when the checked file was replaced.  ESTALE when another file stood there:
// it stays (or goes back), and so do ENOENT when nothing stood there and
// another errno value when the step failed: the new file is left at `temp`
// for the caller.  EBUSY when the path kept changing under the step: the new
// file stands at the path and the file it met there was put back under a
// free name beside it (never removed), or, where that failed, is kept under
// a hidden aside name (PutBackOrKeep), whose path goes to `keptAt`.  A file
// system that cannot exchange has the checked file moved aside and looked at
// there, and the new file takes the path without replacing a file saved
// there meanwhile (ESTALE then; the checked file goes back beside that one):
// the path lacks a file between the two steps.
//
// With `toTrash` the checked file goes to the trash (as the entry of
// `target`) rather than for good, and only from where the step left it once
// the new file stands at the path; the "new" name records that, so a later
// start that finds the checked file under it sends it there too.  Where the
// trash cannot take it the step is undone: the two change places back (or,
// where renames take no flags, the new file gives up the path and the
// checked file goes back under it), and kNotTrashed says so, the new file
// left at `temp` for the caller (`temp` empty when another program's save
// took its place meanwhile, which is kept beside, as for EBUSY).  Where the
// new file cannot give the path up again it stays there, and the checked
// file is put back beside it: EBUSY.
constexpr int kNotTrashed = 0x10001;
int ReplaceChecked(QByteArray& temp, const QByteArray& target, const FileIdentity& checked, const FileIdentity& made,
                   QByteArray* keptAt = nullptr, bool toTrash = false);

// A file the recovery journal put back or moved, which moved its
// status-change time only: as it stood just before (unknown for a file put
// back, whose rows were made before the run that moved it aside) and as it
// stands now.
struct CleanedFile {
    FileIdentity before;
    FileIdentity now;
};

// Puts a user's file back as PutBackUnderFreeName does and, when it stands
// as a regular file under its own name again, adds it to `cleaned` (as put
// back: its identity before unknown).
void PutBackCleaned(const QByteArray& from, const QByteArray& folder, const QByteArray& name,
                    std::vector<CleanedFile>& cleaned);

// The name a user's file that a dead run left under one of its "new" or
// "move" names goes back under, as the run's record lists it
// (RunRecord::KeepsFile); empty for any other hidden name.
using KeptName = std::function<QByteArray(const QByteArray& hiddenPath)>;

// Finishes in `folder` what dead runs left there (HiddenNames.h), the names
// of the tokens for which `dead` answers true (the caller holds their
// records, foundation/RunRecord.h).  One decision gives each name its fate
// from what it holds, what stands under the name the user sees and what the
// name and the record say: a file goes only where the run is proven to have
// made it (its new file: an unmarked "new" name, or a name that records the
// file it holds) or checked it (the file a new one changed places with, a
// move's old file that is still the very file recorded, by its whole
// identity, with no other name), or where its own step had already made
// what it was set aside for, as proven where the step puts it (the new
// file that was to replace it stands at its name, by a name that records it
// as the file replaced; or the trash holds it by a second name, as the entry
// of its name; or it stands already where it would go back, a new name it
// was to take among them), never by how many names it has; such a checked file
// whose step was to send it to the trash (the name of the new file that
// replaced it says so) goes there instead, as the entry of its name (or,
// where the trash cannot take it, back beside the new file), and an info
// file a trash step of it cut short left goes (foundation/Trash.h
// ForgetUnfinishedTrashEntry), as it does for a file put back.  Every other file,
// link or folder comes back under the name the user saw, or a free one
// beside it ("<stem> (2)<extension>"), never away; a file the record lists
// as kept (`keptName`) among them.  Names of other tokens, and names the program did
// not make, stay, and so does a name whose fate cannot be told now (its
// old name not to be looked at): a later pass looks again.  Gives the files
// it put back and the new files of the moves it finished.  The recovery
// journal (foundation/RecoveryJournal.h) is its one caller.
std::vector<CleanedFile> FinishLeftovers(const QByteArray& folder,
                                         const std::function<bool(const QByteArray& token)>& dead,
                                         const KeptName& keptName = {});
