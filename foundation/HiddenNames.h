#pragma once
// The program's own hidden names: every name under which it keeps a file
// beside the user's while it works, whether a file it made (a new file on
// its way into place) or a user's file it holds (moved aside to be looked
// at before a delete or a rename).  One form for all of them, so one reader
// tells them apart and one journal finishes what a killed run left:
//
//   ".<name>.sv-<kind>-<token>-<serial>[-<marks>]"  beside the file, or
//   ".sv-<kind>-<token>-<serial>[-<marks>]/<name>"   a hiding folder holding
//                                                     a name too long for the
//                                                     first form (or a file
//                                                     set aside where renames
//                                                     take no flags; of a
//                                                     "new" name, only a
//                                                     marked one)
//
// <kind> says what the name holds and what a later run does with it if the
// run that made it died: "new" a file the run made, not yet in place (cut to
// kTemporaryNameKeeps bytes of the target's name; a marked one made by
// MakePlace keeps it whole, in a hiding folder where it does not fit beside
// the marks; it goes), "move" a new file that is to take a new name while the
// old one goes (the move is finished; <marks> are the old file's inode, size,
// modification time and status-change time, "-" between them, and the old
// file goes only while it is still that very file; then, where the new file
// was made before it took the name, its own inode), "aside" a user's file
// moved aside whole (it is put back under <name>, unless the second name
// its step gave it stands where that step puts it; a name of an earlier
// version may carry one mark, the names the file had, which nothing reads).
// A "new" name that may come to hold a file other than the run's own
// (one about to change places with the file at its target, or to take back a
// name the run gave up) is marked: where it changes places with a checked
// file, that file's inode, size and modification time, then a 1 where that
// file is to go to the trash rather than for good (a save with the recycle
// bin in use), and then the new file's inode, size and modification time (a
// name of an earlier version: its inode alone); an unmarked "new" name only
// ever holds the run's own file.  What a later run does with each name, in
// each state it may find it in, is one decision (foundation/FileSteps.h
// FinishLeftovers).
// <token> is the run's: a random number, one per running program, <serial>
// counts the names of the run; they and the marks are in base 36 (0-9, a-z; a
// time before 1970 as its 64-bit pattern).
//
// A name's form alone never makes it the program's.  The run's token is
// recorded, with every folder the run makes names in, in a record of its own
// (foundation/RunRecord.h) that the run holds locked for as long as it
// lives.  A name is a leftover only when its token's record is there and no
// process holds it: the run that made it is gone, and the recovery journal
// (foundation/RecoveryJournal.h) finishes what it left.  A name of a token
// that was never recorded (a user's own ".notes.txt.sv-20241231", or a name
// in the exact form a run would give) is never touched, nor is a name of a
// run that still lives, in this program or another instance, whatever it
// holds meanwhile (the old file under a new file's name after the two
// changed places, say).  A user's file goes under a hidden name only once the
// record lists its folder, on disk (MakePlace fails otherwise, and so do the
// steps that give a marked "new" name to a file that may change places with
// a user's), and so does a new file of the program's own (CreateNewFile): a
// writer makes it with no name where the record cannot list its folder
// (CreateNewOrUnnamedFile), so a killed run leaves nothing there.

#include "foundation/FileIdentity.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace HiddenNames {

enum class Kind { New, Move, Aside };

// The most bytes of a target's name that a "new" name keeps.
constexpr qsizetype kTemporaryNameKeeps = 100;

// What a name records besides its kind, token and serial (Marks above).
struct Marks {
    // Kind::Move: the old file; Kind::New: the checked file it is to change
    // places with (inode 0: none).  A move's name made by an earlier version
    // of the program records its inode alone (size < 0), or no status-change
    // time (changedNs < 0).
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = -1;
    // Kind::New and Kind::Move: the inode of the new file itself (0: not
    // recorded; a "new" name is then unmarked).
    uint64_t made = 0;
    // Kind::New: the new file's size and modification time once it is
    // whole, so that another file given its inode number once it is gone is
    // not taken for it (size < 0: not recorded, as by an earlier version).
    int64_t madeSize = -1;
    int64_t madeModifiedNs = 0;
    // Kind::New with a checked file: that file goes to the trash once the
    // new one stands in its place, not for good.
    bool trash = false;
    bool operator==(const Marks&) const = default;
};

// The marks of a move whose old file is `old`.
Marks MoveMarks(const FileIdentity& old);
// The marks of a "new" name of the new file `made` that is to change places
// with the checked file `checked` (unknown: with none), which then goes to
// the trash with `toTrash`.
Marks NewMarks(const FileIdentity& made, const FileIdentity& checked = {}, bool toTrash = false);

// A name of `kind` in `folder` for a file `name` (the file system's bytes),
// with this run's token and the next serial and `marks` (a Kind::New name's
// marks only where its made inode is set).  The
// name keeps `name` whole, or (Kind::New) its first kTemporaryNameKeeps
// bytes cut at a character boundary (a marked one as much of it as fits).
// `hidingFolder` is set, and the name lies in it, when `name` is too long to
// keep whole beside the marks (never for Kind::New): the caller makes that
// folder (MakePlace).  The caller has the run's record note the folder
// first (CreateNewFile and MakePlace do).
struct Place {
    QByteArray path;          // the hidden name's full path
    QByteArray hidingFolder;  // the hiding folder's full path, or empty
};
Place NewPlace(Kind kind, const QByteArray& folder, const QByteArray& name, const Marks& marks = {});

// Creates a new file of Kind::New beside `target` (O_EXCL, `mode` less the
// umask) once the run's record lists its folder: the open descriptor and its
// path in `temp`, or -1 with errno set (RunRecord::kNoRecord where the
// record cannot list the folder: nothing was made).
int CreateNewFile(const QByteArray& target, QByteArray& temp, unsigned mode = 0600);

// A new file on its way to `target` that is never seen under a name no later
// start could find: as CreateNewFile makes it where the run's record lists
// its folder; where the record cannot, a file of no name in the folder
// (CreateUnnamedFile; `temp` empty), which takes a name only once it is
// whole.  -1 with errno set where neither can be made (RunRecord::kNoRecord
// where the file system makes no file of no name: nothing was made).
int CreateNewOrUnnamedFile(const QByteArray& target, QByteArray& temp, unsigned mode = 0600);

// A new file of the program's own in `folder` that has no name (O_TMPFILE,
// `mode` less the umask), open for reading and writing: nothing stands in
// the folder for it until it is given a name, so a run killed before leaves
// nothing there.  The descriptor, or -1 with errno set where the file
// system makes none.
int CreateUnnamedFile(const QByteArray& folder, unsigned mode = 0600);
// Gives the file of no name open as `fd` (CreateUnnamedFile) the name
// `path` in its folder, never over another file: 0, EEXIST when `path` is
// taken, or another errno value (where the system cannot name it, with no
// /proc, say).  Once named it takes no other name this way: removed from
// that one, it is gone.
int NameUnnamedFile(int fd, const QByteArray& path);

// Makes a Kind::Move or Kind::Aside place, or a marked Kind::New one that
// keeps `name` whole: notes its folder in the run's record (and fails with
// that errno value, or RunRecord::kNoRecord, when the note cannot be
// written), then makes its hiding folder when it has one (`name` too long
// to keep whole beside the marks), or with `inFolder` always.  Tries further
// names while one is taken.  0 or an errno value.
int MakePlace(Kind kind, const QByteArray& folder, const QByteArray& name, const Marks& marks, Place& place,
              bool inFolder = false);
// Removes the hiding folder of `place`, if any, once it is empty.
void RemoveHidingFolder(const Place& place);

// What a name in a folder says, when it has the form above.
struct Parsed {
    Kind kind = Kind::New;
    bool hidingFolder = false;  // the name is a hiding folder's
    QByteArray name;            // the name it keeps (cut for Kind::New); empty for a hiding folder
    QByteArray token;
    Marks marks;
};
std::optional<Parsed> Parse(const char* name);

// A hiding folder holds at most one file or link, under the name it keeps;
// anything else in it, a folder or a second entry, says it is not one the
// program made.  A marked "new" one may hold a folder too (`folderHeld`):
// the one entry that changed places with its new file.  `name` is such a
// folder's name in the open folder `folderFd`.  True with the entry's name
// in `entry` (empty for an empty folder) when it is one; false otherwise.
bool HidingFolderEntry(int folderFd, const char* name, QByteArray& entry, bool folderHeld = false);

// The name (file form, or hiding-folder form with `inFolder`) of `kind` for
// `name` with `token`, `serial` and `marks`.
QByteArray NameFor(Kind kind, const QByteArray& name, const QByteArray& token, uint64_t serial, const Marks& marks = {},
                   bool inFolder = false);

}  // namespace HiddenNames
