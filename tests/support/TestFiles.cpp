/*
 * Writes, reads and replaces whole files, and edits files in place while putting back their access
 * and modification times so that only the status-change time moves. Both in-place edits go through
 * WriteKeepingTimes, which waits for the clock to pass the file's last change, writes at an offset
 * and checks inode, size and modification time against the stat taken before. WithoutFileRights
 * switches only the file-system uid and gid, and back.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ctime>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    // A short write counts as a failure, and the empty path returned then marks it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    return path;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ReplaceWithNewFile(const QString& path, const QByteArray& bytes) {
    const QString fresh = path + QStringLiteral(".fresh");
    QFile file(fresh);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    file.close();
    // Short-circuiting removes the old file only once the new one is whole, and the rename gives
    // the path the new file's inode.
    const bool replaced = written && QFile::remove(path) && QFile::rename(fresh, path);
    EXPECT_TRUE(replaced) << qPrintable(path);
    return replaced;
}

void SetAccessTimeAhead(const QString& path) {
    // The access time becomes now plus 86400 seconds, one day; UTIME_OMIT leaves the modification
    // time untouched.
    const timespec times[2] = {{std::time(nullptr) + 86400, 0}, {0, UTIME_OMIT}};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

namespace {
uint32_t BigEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // Bytes 00 00 01 0A give 266.
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

bool TimeBefore(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Writes `bytes` at `offset` into the file at `path`, whose status was
// `before`, and puts its access and modification times back.  True when
// inode, size and both times are as they were.
bool WriteKeepingTimes(const QString& path, const struct stat& before, const QByteArray& bytes, qint64 offset) {
    const QByteArray native = QFile::encodeName(path);
    // An edit in the clock tick of the file's last change would leave its
    // status-change time as it was: the edit waits for the file system's
    // clock to pass that time (at most a tick), giving the processor up
    // between looks.
    struct timespec now {};
    for (;;) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Strictly before: a change time equal to the coarse clock's reading means the edit could
        // still land in the same tick.
        if (TimeBefore(before.st_ctim, now)) break;
        std::this_thread::yield();
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), offset) == bytes.size();
    if (fd >= 0) ::close(fd);
    // utimensat sets these two and itself moves the status-change time to now.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    const bool timesBack = ::utimensat(AT_FDCWD, native.constData(), times, 0) == 0;
    struct stat after {};
    ::stat(native.constData(), &after);
    // The status-change time is left out of the comparison, since it is expected to move.
    const bool same = after.st_ino == before.st_ino && after.st_size == before.st_size &&
                      after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    EXPECT_TRUE(written && timesBack && same) << path.toStdString();
    return written && timesBack && same;
}
}  // namespace

bool RetagInPaddingKeepingTimes(const QString& path, const QByteArray& id, const QString& text) {
    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    if (::stat(native.constData(), &before) != 0) {
        ADD_FAILURE() << "no file " << path.toStdString();
        return false;
    }
    const QByteArray bytes = ReadBytes(path);
    if (bytes.size() < 10 || !bytes.startsWith("ID3") || bytes[3] != 3) {
        ADD_FAILURE() << "no ID3v2.3 tag in " << path.toStdString();
        return false;
    }
    const auto* size = reinterpret_cast<const unsigned char*>(bytes.constData() + 6);
    // The tag size is synchsafe, seven bits per byte, and excludes the 10-byte header: size bytes
    // 00 00 02 01 give 257, so tagEnd is 267.
    const qsizetype tagEnd = 10 + (qsizetype(size[0]) << 21 | qsizetype(size[1]) << 14 | size[2] << 7 | size[3]);
    // The frames as they stand, the one set replaced (or added).
    QByteArray body = '\0' + text.toLatin1();
    QByteArray frames;
    bool set = false;
    // A zero byte where a frame ID would start marks the beginning of the padding.
    for (qsizetype at = 10; at + 10 <= tagEnd && bytes[at] != '\0';) {
        // Frame sizes in ID3v2.3 are plain big-endian and exclude the 10-byte frame header.
        const qsizetype length = 10 + qsizetype(BigEndian32(bytes.constData() + at + 4));
        QByteArray frame = bytes.mid(at, length);
        if (frame.startsWith(id)) {
            // The ID and both flag bytes are kept; the size is zeroed here and written below.
            frame = frame.left(4) + QByteArray(4, '\0') + frame.mid(8, 2) + body;
            set = true;
        }
        frames += frame;
        at += length;
    }
    if (!set) frames += id + QByteArray(4, '\0') + QByteArray(2, '\0') + body;
    // The new frame's size, written again wherever it went.
    const qsizetype where = frames.indexOf(id + QByteArray(4, '\0'));
    const auto n = uint32_t(body.size());
    // For the text "AB" the body is 3 bytes, written as 00 00 00 03.
    for (int i = 0; i < 4; ++i) frames[where + 4 + i] = char(n >> (24 - 8 * i));
    if (10 + frames.size() > tagEnd) {
        ADD_FAILURE() << "no room in the padding of " << path.toStdString();
        return false;
    }
    // Zero fill up to the old tag end overwrites leftover frame bytes and keeps the header's tag
    // size valid, since that size is not rewritten.
    frames += QByteArray(tagEnd - 10 - frames.size(), '\0');
    return WriteKeepingTimes(path, before, frames, 10);
}

bool EditKeepingSizeAndTimes(const QString& path, qint64 offset, char byte) {
    struct stat before {};
    // The offset must fall inside the file so that the size stays as it was.
    if (::stat(QFile::encodeName(path).constData(), &before) != 0 || offset >= before.st_size) {
        ADD_FAILURE() << "no file " << path.toStdString() << " with a byte at " << offset;
        return false;
    }
    return WriteKeepingTimes(path, before, QByteArray(1, byte), offset);
}

void SetMode(const QString& path, unsigned mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

unsigned ModeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Keeps the permission, set-id and sticky bits and drops the file type.
    return st.st_mode & 07777;
}

WithoutFileRights::WithoutFileRights() {
    // When not root, nothing is switched and the destructor does nothing.
    if (::geteuid() != 0) return;
    // Leaving file-system uid 0 drops the capabilities that bypass permission
    // bits; going back to 0 restores them.
    ::setfsgid(65534);
    ::setfsuid(65534);
    m_switched = true;
}

WithoutFileRights::~WithoutFileRights() {
    if (!m_switched) return;
    ::setfsuid(0);
    ::setfsgid(0);
}
