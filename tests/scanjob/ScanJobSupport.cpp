/*
 * Builds the files and settings the scan job tests work on. MusicFolder writes into a temporary
 * folder: through Qt for ordinary names, or one folder at a time with raw file calls for names
 * given as bytes. MP3s are made from LameAudio() with tags added by the program's own writers.
 * ID3v23Tag and FrameIDs build and take apart ID3v2.3 tags byte by byte. A global test environment
 * sets up the shared tag object once before all tests and tears it down after them.
 */
#include "ScanJobSupport.h"

#include "foundation/NativePath.h"
#include "support/EmptyFolder.h"
#include "support/PathWriters.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts 7 bits in each byte, most significant byte first, with every top bit clear. For example,
// 300 = 2·128 + 44 gives 00 00 02 2C. Bits above the 28th are dropped.
QByteArray SyncSafe(uint32_t n) {
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i) {
        b[i] = char(n & 0x7F);
        n >>= 7;
    }
    return b;
}
}  // namespace

MusicFolder::MusicFolder() {
    // Others may enter it, so a test without file rights still reaches it.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
}

// The destructor empties the folder first. QTemporaryDir then removes the folder itself when m_dir
// is destroyed after this body.
MusicFolder::~MusicFolder() { EmptyFolder(m_dir.path()); }

QString MusicFolder::writeNative(const QByteArray& relative, const QByteArray& bytes) const {
    // Each step hands the system a single name relative to an open folder, so paths longer than
    // the system's limit can still be built. A mkdirat error, for example a folder that already
    // exists, is ignored; the following openat decides whether the walk goes on.
    int fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QList<QByteArray> parts = relative.split('/');
    for (qsizetype i = 0; i + 1 < parts.size() && fd >= 0; ++i) {
        ::mkdirat(fd, parts[i].constData(), 0755);
        const int next = ::openat(fd, parts[i].constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    const int out =
        fd >= 0 ? ::openat(fd, parts.back().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    // A missing handle or a short write both count as a test failure. The handles are still closed
    // below.
    if (out < 0 || ::write(out, bytes.constData(), size_t(bytes.size())) != bytes.size())
        ADD_FAILURE() << "cannot write " << relative.constData();
    if (out >= 0) ::close(out);
    if (fd >= 0) ::close(fd);
    return m_dir.path() + QLatin1Char('/') + PathFromNative(relative);
}

int FailUnreadable(const QByteArray& nativePath, bool reading) {
    // Returning 0 lets the read go ahead. Only reads, not writes, of the matching names get EIO.
    return reading && nativePath.endsWith("-unreadable.mp3") ? EIO : 0;
}

QByteArray DeepFolders(int levels) {
    QByteArray path;
    // Each level is 199 copies of a letter plus one digit, which makes 200 characters, followed by
    // a slash. For example, level 27 is 199 'b's then '7'. The final chop removes the trailing
    // slash; zero levels gives an empty path.
    for (int i = 0; i < levels; ++i) path += QByteArray(199, char('a' + i % 26)) + QByteArray::number(i % 10) + '/';
    path.chop(1);
    return path;
}

QString MusicFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString path = file(relative);
    // Parent folders are made first. If the open fails, the failure is reported and the write
    // below simply has no effect.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    out.write(bytes);
    return path;
}

QString MusicFolder::mp3(const QString& relative, const ID3v1Tag* v1, const ID3v2Tag* v2) const {
    const QString path = write(relative, LameAudio());
    if (v2) {
        EXPECT_TRUE(WriteID3v2TagInfo(path, *v2, false)) << path.toStdString();
    }
    if (v1) {
        EXPECT_TRUE(WriteID3v1TagInfo(path, *v1, false)) << path.toStdString();
    }
    return path;
}

ID3v1Tag SampleID3v1(const QString& title) {
    ID3v1Tag t;
    t.Title = title;
    t.Artist = QStringLiteral("The Artist");
    t.Track = 7;
    t.Album = QStringLiteral("First Album");
    t.Year = QStringLiteral("1999");
    t.Comment = QStringLiteral("v1 comment");
    t.Genre = 17;  // Rock
    return t;
}

ID3v2Tag SampleID3v2(const QString& title) {
    ID3v2Tag t;
    t.Title = title;
    t.Artist = QStringLiteral("Ärtist Zwei");
    // The track "7/12" and genre "(17)" give the same numbers as the ID3v1 sample, track 7 and
    // genre 17.
    t.Track = QStringLiteral("7/12");
    t.Album = QStringLiteral("Second Album");
    t.Year = QStringLiteral("2001");
    t.Comment = QStringLiteral("v2 comment");
    t.Genre = QStringLiteral("(17)");
    t.Composer = QStringLiteral("A Composer");
    t.OrigArtist = QStringLiteral("An Original");
    t.Copyright = QStringLiteral("2001 Someone");
    t.URL = QStringLiteral("http://example.org/song");
    t.EncodedBy = QStringLiteral("An Encoder");
    return t;
}

ScanningCentreOptions FirstRunScanOptions() {
    ScanningCentreOptions options;
    options.blnClearResults = true;
    // All four tag-presence filters are on, so a first-run scan drops no file for having or
    // lacking a tag.
    options.blnIncFilesWithID3v1 = options.blnIncFilesWithoutID3v1 = true;
    options.blnIncFilesWithID3v2 = options.blnIncFilesWithoutID3v2 = true;
    options.strScanFilter = QStringLiteral("*.mp3");
    return options;
}

ScanOptions::ScanOptions() {
    Options().ScanningCentre = FirstRunScanOptions();
    Options().Preferences.blnWriteReadOnly = false;
    Options().Preferences.blnDisplayMessageBox = true;
    Options().Preferences.blnUseRecycleBin = false;
}

// Each frame is a 4-byte ID, a plain big-endian 4-byte size, two zero flag bytes and then the
// body. The tag header holds version 3.0, no flags and the synchsafe size of the body. For
// example, TIT2 with TextBody("t") (2 bytes) makes a 12-byte frame and a 22-byte tag.
QByteArray ID3v23Tag(const std::vector<std::pair<QByteArray, QByteArray>>& frames, int padding) {
    QByteArray body;
    for (const auto& [id, content] : frames) {
        body += id;
        char size[4];
        qToBigEndian(uint32_t(content.size()), size);
        body.append(size, 4);
        body.append(2, '\0');
        body += content;
    }
    body.append(padding, '\0');
    return QByteArray("ID3\x03\x00\x00", 6) + SyncSafe(uint32_t(body.size())) + body;
}

QByteArray TextBody(const QByteArray& text) { return QByteArray(1, '\0') + text; }

QByteArray CommentBody(const QByteArray& description, const QByteArray& text) {
    return QByteArray(1, '\0') + "eng" + description + QByteArray(1, '\0') + text;
}

QList<QByteArray> FrameIDs(const QByteArray& file) {
    QList<QByteArray> ids;
    if (!file.startsWith("ID3") || file.size() < 10) return ids;
    const auto* h = reinterpret_cast<const uint8_t*>(file.constData());
    // end is the offset just past the tag: the 10-byte header plus the synchsafe size read from
    // bytes 6 to 9.
    const int64_t end = 10 + ((int64_t(h[6]) << 21) | (int64_t(h[7]) << 14) | (int64_t(h[8]) << 7) | h[9]);
    int64_t pos = 10;
    // The loop stops at padding (a zero byte where an ID would start) or when less than a frame
    // header's 10 bytes remain. Each step skips the header and the plain big-endian frame size.
    while (pos + 10 <= end && file.at(qsizetype(pos)) != '\0') {
        ids << file.mid(pos, 4);
        pos += 10 + qFromBigEndian<uint32_t>(file.constData() + pos + 4);
    }
    return ids;
}

namespace {
// The one tag object for the whole test program, as the start procedure
// makes it.
class TagObjectEnvironment : public ::testing::Environment {
public:
    // The tag object is set up before the first test and torn down after the last one.
    void SetUp() override { InitialiseQuillmarkClass(); }
    void TearDown() override { TerminateID3v2Class(); }
};
// Registering from a namespace-scope initialiser adds the environment before main runs the tests.
// googletest takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const g_tagObject =
    ::testing::AddGlobalTestEnvironment(new TagObjectEnvironment);
}  // namespace

// Returns false when the file cannot be opened. fdatasync writes dirty pages out first, so the
// DONTNEED advice can drop them.
bool EvictFromCache(const QString& path) {
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    // resident starts at 1 and is set to 1 again when mincore fails, so any failed check reports
    // the page as still cached.
    unsigned char resident = 1;
    void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
        if (::mincore(map, 4096, &resident) != 0) resident = 1;
        ::munmap(map, 4096);
    }
    ::close(fd);
    // mincore sets bit 0 of a page's byte while that page is in memory.
    return !(resident & 1);
}
