#pragma once
// The folder walk behind every scan and the recursive search for one file,
// with what they share: the entry found, the attribute bits of the callers'
// masks, the file-name pattern of the masks and the throttle that yields to
// the event loop while a long loop works.
//
// Paths use "/" only.  File attributes follow the Linux mapping: read-only
// when the owner-write bit is clear, hidden when the name starts with ".",
// never system.

#include "foundation/YieldClock.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// One file (or folder) found by a folder walk.
struct FolderListEntry {
    QString Folder;    // the folder it was found in, no trailing "/"
    QString FileName;  // its name
};

// Attribute bits, as the callers' masks and the attribute texts use them.
namespace FileAttribute {
constexpr int32_t ReadOnly = 1;
constexpr int32_t Hidden = 2;
constexpr int32_t System = 4;
constexpr int32_t Directory = 16;
constexpr int32_t Archive = 32;
}  // namespace FileAttribute

// A file-name pattern as the program's masks use it: "*" and "?" are the only
// wildcards ("[" is an ordinary character), letter case is ignored, and "*.*"
// or "" match every name.
class FileNamePattern {
public:
    explicit FileNamePattern(const QString& pattern);
    // `name` is the name's bytes as the file system stores them (UTF-8).
    bool matches(const char* name, size_t length) const;
    bool matches(const QString& name) const;

private:
    enum class Kind { All, Suffix, Exact, Glob };
    Kind m_kind = Kind::All;
    QByteArray m_literal;  // Suffix/Exact: the ASCII-lower-case literal
    bool m_asciiLiteral = true;
    QByteArray m_glob;  // the pattern for fnmatch, "[" made literal
};

// Yields to the event loop from long-running loops when its YieldClock is
// due (the first call always yields).
class ThrottledYield {
public:
    explicit ThrottledYield(int minimumIntervalMs = 33) : m_clock(minimumIntervalMs) {}
    void operator()();

private:
    YieldClock m_clock;
};

// Appends to `list` every entry of `folder` whose name matches `pattern` and
// whose attributes the mask allows (read-only 1, hidden 2, folder 16; a plain
// file is always allowed), sorted by name ignoring case; with `recurse`, then
// walks every subfolder the mask allows (hidden only with 2, read-only only
// with 1) in the same order, depth first.  Regular files and folders only:
// FIFOs, sockets and devices are skipped and never opened; a symbolic link to
// a file counts as that file, a link to a folder is listed (with mask bit 16)
// but never walked, so link loops cannot trap the walk.  Yields to the event
// loop while it works and stops as soon as `stopFlag` reads true.  A folder
// that cannot be read adds nothing.
// `listed`, when given, is called after each folder's files were added to
// `list` (so a scan can start on them while the walk goes on).
void GetFolderList(const QString& folder, std::vector<FolderListEntry>& list, int32_t attributeMask,
                   const QString& pattern, bool recurse, const bool& stopFlag,
                   const std::function<void(const std::vector<FolderListEntry>&)>& listed = {});

// Searches `folder`, then its subfolders depth first (sorted by name ignoring
// case; hidden folders too, folder links not followed), for a file matching
// `fileName` (wildcards allowed) and returns the first folder that holds one,
// without a trailing "/" (the start folder exactly as passed when the file is
// in it), or an empty text when nothing is found or `stopFlag` became true.
// The program's own hidden names (foundation/HiddenNames.h) are passed over:
// neither such a file nor anything in such a folder is found.
// `showStatus` receives "Searching: <folder>" for every folder searched.
QString FindFile(const QString& folder, const QString& fileName, const bool& stopFlag,
                 const std::function<void(const QString&)>& showStatus);

// The same search for the file of one name, taken literally ("*" and "?"
// stand for themselves) and matched ignoring letter case: returns the folder
// (as FindFile does) and the name exactly as that folder holds it, so a path
// joined from them names the very file; an empty entry when nothing is found
// or `stopFlag` became true.  Where the first folder that holds a match
// holds several, the one named exactly `fileName` wins, else the first by
// name ignoring case (the order of the folder walk).
FolderListEntry FindNamedFile(const QString& folder, const QString& fileName, const bool& stopFlag,
                              const std::function<void(const QString&)>& showStatus);
