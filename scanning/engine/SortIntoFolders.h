#pragma once
// Sorting the checked results rows into subfolders of a destination folder,
// one subfolder per value of a tag field (the row's cell, so the ID3v1 genre
// is its name).  The window asks for the field (its menu item) and the
// destination (a folder browser); this is the job that follows.
//
// Only checked rows take part.  A cell whose cleaned name is empty, or made
// only of dots (which would name the destination or its parent), has no
// value: the user is asked once per run whether such files go into the
// destination itself.  Each row's file is the path bytes the row keeps
// (ScanResultsModel::file), not its cells joined again, and it is moved to
// its target by those bytes; a file changed or replaced since its row was
// made (its identity shows it, when it is looked at before its move and as it
// is moved) is not moved but named in a "File Skipped" box, and the run is
// not complete.  A row that names no file (foundation/FileIdentity.h) moves
// none: it gets the box of a move whose source no longer exists.  Moves go
// through MoveFile, which never replaces a file without the user's yes.  A
// run has the records of dead runs finished meanwhile, and its first move
// into a folder has what they left there finished first (foundation/
// RecoveryJournal.h: the partial copies of moves across file systems, the
// sources they had moved aside); what a run at work holds stays.

#include "foundation/FileIdentity.h"
#include "foundation/JobHost.h"

#include <QByteArray>
#include <QString>
#include <vector>

class ScanResultsModel;

// The results column a menu item of "By ID3v1 Tag" (index 0 to 4: artist,
// album, genre, year, comment) or "By ID3v2 Tag" (index 0 to 9: artist,
// album, genre, year, comment, composer, original artist, copyright, URL,
// encoded by) sorts by; -1 for any other index.
int SortColumnForID3v1Item(int index);
int SortColumnForID3v2Item(int index);

// The subfolder name of a cell: the characters a file name cannot hold
// (\ / : * ? " < > |) and control characters removed, blanks and NULs
// trimmed, cut to the 255 bytes a folder name takes in the file system
// without splitting a character.  Empty when nothing is left or only dots
// are.
QString SortFolderName(const QString& cellText);

// One checked row as the sort will treat it.
struct SortMove {
    RowFile file;        // the row's file
    QString folderName;  // empty: the row has no value
    QByteArray target;   // destination/folderName/the file's name, as bytes; empty without a value
};
// The checked rows of `results` in list order, with their targets under
// `destination` by `column`.
std::vector<SortMove> PlanSortIntoFolders(const ScanResultsModel& results, int column, const QString& destination);

enum class SortOutcome {
    Complete,
    Interrupted,
    DestinationRemoved,
    Incomplete,  // a move or a subfolder failed, or a failure ended the run (each was reported)
};

// Runs the sort: status "Sorting files into folders - Please wait...", then
// per planned row (stop flag, progress, destination check) the subfolder is
// made when missing and the file moved, or, without a value, moved into the
// destination on the user's yes.  Ends with the host's reports: "Sort into
// folders complete" (box only with the host's DisplayMessageBox), "Sort into
// folders interrupted by user" (box), "Sort into folders not complete" with
// "Destination folder was removed." (box), or, when a move or a subfolder
// failed, "Sort into folders not complete" (box).  A "No" to replacing a file
// is no failure.  Rows are not changed.
SortOutcome SortIntoFolders(const ScanResultsModel& results, int column, const QString& destination, JobHost& host);
