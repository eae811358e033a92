#pragma once
// Files on disk for tests: whole files written and read back, permission
// bits set and read, and file rights given up for a while.  Tests run as
// root in CI, where permission bits alone stop nothing: WithoutFileRights
// makes them count.

#include <QByteArray>
#include <QString>

// Writes `bytes` to `folder`/`name` (making the folder) and returns the path;
// an empty path (and a test failure) when it cannot be written.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes);
// The whole file; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);
// Puts a new file holding `bytes` in the place of the file at `path`, as
// another program saving anew does: the new file is written beside it
// before the old one goes, so it never takes over the old one's inode.
// False (and a test failure) when it cannot.
bool ReplaceWithNewFile(const QString& path, const QByteArray& bytes);

// Retags the file as a tagger that writes within the ID3v2.3 tag's padding
// and keeps the file's times does: the frames are laid out again with the
// text frame `id` set to `text` (Latin-1), in place, the tag no longer than
// before, and the access and modification times are put back.  Inode, size
// and both times stay as they were; only the status-change time moves (the
// edit waits, if need be, until the clock has passed the file's last change,
// so that it can).  False (and a test failure) when the file has no such tag
// or its padding has no room.
bool RetagInPaddingKeepingTimes(const QString& path, const QByteArray& id, const QString& text);

// Edits the file in place as a program that keeps the file's times does:
// the byte at `offset` becomes `byte`, and the access and modification times
// are put back.  Inode, size and both times stay as they were; only the
// status-change time moves (the edit waits, as above, until the clock has
// passed the file's last change).  False (and a test failure) when it
// cannot.
bool EditKeepingSizeAndTimes(const QString& path, qint64 offset, char byte);

// Sets the file's access time a day ahead of the clock: one that no read
// moves (reads move an access time only when it is older than the file's
// last change or a day old), so every read of the file, whenever it falls,
// sees the same "Accessed" time.
void SetAccessTimeAhead(const QString& path);

// The permission bits (07777) of a file, and setting them.
void SetMode(const QString& path, unsigned mode);
unsigned ModeOf(const QString& path);

// While alive, file access checks run as an unprivileged user (nobody), so a
// file's permission bits apply even when the tests run as root.  Files the
// test must still reach lie in folders others may enter.
class WithoutFileRights {
public:
    WithoutFileRights();
    ~WithoutFileRights();
    WithoutFileRights(const WithoutFileRights&) = delete;
    WithoutFileRights& operator=(const WithoutFileRights&) = delete;

private:
    bool m_switched = false;
};
