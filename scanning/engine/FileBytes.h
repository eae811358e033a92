#pragma once
// Reading a file's bytes by position.  The header and tag parsers work on a
// ByteSource, so the folder scan can open each file once and serve them all
// from a few positioned reads (the first block, the audio frame, the last 128
// bytes); tests hand them bytes in memory.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <cstdint>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Copies up to `count` bytes from `offset`; fewer only at the end of the
    // data.  Raises the numbered error of a failed read.
    virtual size_t readAt(int64_t offset, uint8_t* buffer, size_t count) = 0;
    // Bytes from `offset` on that the source already holds in memory (they
    // may stop before the end of the data); empty when it holds none there.
    // Searches use it to look at a block without copying or reading it again.
    virtual QByteArrayView heldAt(int64_t offset) {
        (void)offset;
        return {};
    }
};

class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    int64_t size() const override { return m_bytes.size(); }
    size_t readAt(int64_t offset, uint8_t* buffer, size_t count) override;
    QByteArrayView heldAt(int64_t offset) override;

private:
    QByteArray m_bytes;
};

// What a FileBytes raises instead of reading once its stop flag is set.
class ReadStopped final : public std::exception {
public:
    const char* what() const noexcept override { return "read stopped"; }
};

// A file opened for reading, with its first block and its last 128 bytes kept
// after the first read of each.  Opening takes one statx of the open file,
// whose result the caller may use for the file's details.
class FileBytes final : public ByteSource {
public:
    static constexpr size_t kHeadSize = 4096;
    static constexpr size_t kTailSize = 128;

    FileBytes() = default;
    ~FileBytes() override;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Opens `path` read-only.  False when no regular file stands at the path
    // (nothing there, or a link that leads nowhere);
    // raises the numbered error (70 permission denied, ...) for other failures.
    bool open(const QString& path);
    // The same with the path in the file system's bytes.
    bool open(const QByteArray& nativePath) { return open(nativePath.constData()); }
    // With `folder` a descriptor of the folder that holds the file (O_PATH
    // will do) and `name` the file's name in it, only the name is looked up.
    bool open(const char* nativePath, int folder = AT_FDCWD, const char* name = nullptr);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    int64_t size() const override { return m_size; }
    size_t readAt(int64_t offset, uint8_t* buffer, size_t count) override;
    // The first block (read on first use) for an offset inside it, else the
    // kept tail when it holds the offset.
    QByteArrayView heldAt(int64_t offset) override;

    // What statx reported when the file was opened (basic facts and, where the
    // file system keeps it, the birth time).
    const struct statx& status() const { return m_status; }

    // The file's first min(size, kHeadSize) bytes.
    QByteArrayView head();

    // With the probe on, the first block is asked of the page cache alone
    // first (the bytes are the same either way), and missedCache() tells
    // whether they were not all there for the file opened last (it stays
    // known after close()), i.e. it had to come from the disk; the probe
    // never fails a read.
    void setCacheProbe(bool on) { m_probe = on; }
    bool missedCache() const { return m_missedCache; }
    // The file's last min(size, kTailSize) bytes.
    QByteArrayView tail();

    // With a flag given, every open and every read of the file first looks
    // at it and, once it is set, raises ReadStopped instead, and so does a
    // read that returns with the flag set: a reader on another thread gives
    // up a long file (one searched to its end block by block) between two
    // reads when the scan stops, and goes no further than the read in hand.
    // Long reads go in pieces of kReadPiece bytes, so the flag is seen
    // between those too.  Null: never stopped.
    static constexpr size_t kReadPiece = size_t(1) << 20;
    void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

private:
    // Raises ReadStopped once the stop flag is set.
    void checkStop() const;
    size_t preadAll(int64_t offset, uint8_t* buffer, size_t count, bool probe = false);

    int m_fd = -1;
    int64_t m_size = 0;
    QByteArray m_faultPath;  // kept only while a test's fault hook is set
    struct statx m_status {};
    // Kept in the object, not on the heap: a scan opens one file after
    // another and allocates nothing for their blocks.
    size_t m_headSize = 0;
    size_t m_tailSize = 0;
    int64_t m_tailOffset = 0;
    bool m_haveHead = false;
    bool m_haveTail = false;
    bool m_probe = false;
    bool m_missedCache = false;
    const std::atomic<bool>* m_stop = nullptr;
    std::array<uint8_t, kTailSize> m_tail;
    std::array<uint8_t, kHeadSize> m_head;
};

// Raises the numbered error of a failed open or read of a file; errors
// other than a permission or access error carry the system's own text too
// ("Device I/O error (Input/output error)").
[[noreturn]] void RaiseReadErrno(int err);

// Tests make chosen files fail: the hook is asked before each open (with
// `reading` false) and each read of a FileBytes with the file's path and
// returns the errno value to fail with, or 0.  nullptr removes it.
using FileFaultFunction = int (*)(const QByteArray& nativePath, bool reading);
void SetFileFaultForTesting(FileFaultFunction function);

// Opens `path` with `flags` (O_CLOEXEC added); -1 with errno set on failure.
int OpenPath(const QString& path, int flags);
int OpenPath(const QByteArray& nativePath, int flags);
int OpenPath(const char* nativePath, int flags);
