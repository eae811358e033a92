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
// file's) take it when they are made, many at once through IdentityLookups.
//
// A RowFile is what every tool acts on for one row: the path in the file
// system's bytes (foundation/NativePath.h) and the identity the file had
// when the row was made.  A tool that changes files leaves a row alone when
// its path no longer names that file.

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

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
// target); unknown when there is none.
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
    QByteArray path;        // the full path as the file system's bytes
    FileIdentity identity;  // the file's when the row was made; unknown when none stood there
    bool operator==(const RowFile&) const = default;
};

// The file a row names by its path text, as it is now: the path's bytes and
// the identity of the file there.
RowFile RowFileAt(const QString& path);

// The identities of many files, each named by a folder and a name as the
// rows of a list name them (the path is the two joined by JoinPath), taken
// in the order asked for.  Past a few hundred files they are taken on
// worker threads while the caller goes on asking, each worker looking up
// the whole paths of a folder's files with its folder's bytes made once:
// the caller then hardly waits for them, and on a cold disk many lookups
// are in flight at once.  Each is
// the identity of the file at the time it is taken, as IdentityOf would give
// it then.
class IdentityLookups {
public:
    IdentityLookups();
    ~IdentityLookups();
    IdentityLookups(const IdentityLookups&) = delete;
    IdentityLookups& operator=(const IdentityLookups&) = delete;

    // Asks for the identity of the file `name` in `folder`.  Both texts must
    // stay where they are, unchanged, until that identity is taken.
    void add(QAnyStringView folder, QAnyStringView name);
    // The identity of the first file asked for and not taken yet (waiting
    // for it where need be).  Only after an add() not yet taken.
    FileIdentity take();
    // Whether take() would give the next identity now, without waiting for
    // a worker.  Only after an add() not yet taken.
    bool nextReady();
    // Files asked for and not taken yet.
    int64_t pending() const { return m_added - m_taken; }

private:
    struct Item {
        QAnyStringView folder, name;
    };
    struct Lookup;
    struct Workers;
    // The lookup of index `index` (the storage of those not yet taken).
    Item& item(int64_t index);
    // Hands a run of the lookups asked for, from m_handed on, to the
    // workers (starting them when there are none yet).
    void handOver();
    // Whether the next lookup is the workers' (else the taker does it
    // itself); if so, its run's results are made current once they are done
    // within `waitMs`.
    bool reachRun(int waitMs);

    // Lookups in blocks that never move (each filled within the room it
    // was given), so workers read them while more are asked for; those
    // taken are let go a block at a time.
    std::vector<std::vector<Item>> m_blocks;
    int64_t m_firstBlock = 0;  // the index of m_blocks[0]'s first lookup, in blocks
    int64_t m_added = 0;
    int64_t m_taken = 0;
    int64_t m_handed = 0;           // lookups before it are the workers' (or taken)
    std::unique_ptr<Lookup> m_own;  // the taker's, for those it looks up itself
    std::unique_ptr<Workers> m_workers;
};
