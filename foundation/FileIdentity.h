#pragma once
// Which file a path named, and the file of a results row.  A FileIdentity is
// the file system's device and inode numbers of a file with its size, its
// modification time and its status-change time (nanoseconds), so that a file
// rewritten in place, or replaced by one that took over a freed inode, is not
// taken for it.  The status-change time tells even an edit that kept the
// size and put the modification time back (a tagger writing into a tag's
// padding): the system moves it at every write, rename, link and mode
// change, and no call sets it back.  A scan takes it from the statx it makes
// of each file it opens (no call of its own); rows made from texts (a list
// file's) take it once they are in, many at once (foundation/IdentityLookups.h).
//
// A RowFile is what every tool acts on for one row: the path in the file
// system's bytes (foundation/NativePath.h) and the identity the file had
// when the row was made (a list file's rows: when the list's rows were in).  A tool that changes files leaves a row
// alone when its path no longer names that file.  A row whose identity is
// unknown names no file: none stood at its path when the row was made, or
// its path holds a NUL, which no name on disk does (the system would cut the
// path there and reach another file).  Every tool takes such a row for a
// file that is no longer there, whatever stands at its path by then.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

struct stat;
struct statx;

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool known() const { return inode != 0; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at the path (a link counts as its
// target); unknown when there is none, or the path holds a NUL.
FileIdentity IdentityOf(const QString& path);
FileIdentity IdentityOf(const QByteArray& nativePath);
// The identity a stat or statx call gave.
FileIdentity IdentityOf(const struct stat& st);
FileIdentity IdentityOf(const struct statx& st);

// Whether `now` is the very file `was` was taken of (its device and inode),
// whatever was written to it since, as against another file in its place.
inline bool IsSameFile(const FileIdentity& was, const FileIdentity& now) {
    return was.device == now.device && was.inode == now.inode;
}

struct RowFile {
    RowFile() = default;
    // A path holding a NUL keeps its bytes (its row shows them as they are)
    // and gets no identity, whatever `fileIdentity` says.
    RowFile(QByteArray filePath, const FileIdentity& fileIdentity)
        : path(std::move(filePath)), identity(path.contains('\0') ? FileIdentity{} : fileIdentity) {}
    QByteArray path;        // the full path as the file system's bytes
    FileIdentity identity;  // the file's when the row was made; unknown when none stood there
    bool operator==(const RowFile&) const = default;
};
