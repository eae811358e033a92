// Sort into Folders across file systems killed outright (SIGKILL) while it
// copies a file: no file is lost or doubled, and the hidden partial copy the
// killed move leaves in its destination folder goes with the next move into
// that folder, while a partial copy another instance is still writing stays.
//
// The killed sort runs in a child: this test program started again with
// SV_SORT_CHILD_FOLDERS naming the source and the destination folder (one a
// line), running only SortKillChild.Run.

#include "ScanJobSupport.h"
#include "foundation/FileUtils.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/ChildOfTest.h"
#include "support/QtPrinters.h"
#include "support/KilledRun.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 4;
constexpr int kFileBytes = 32 << 20;  // long enough to copy that a kill lands inside one

// The checked rows of every file in `folder`, all of one artist.
void AddRows(ScanResultsModel& model, const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QStringList cells(kScanColumnCount, QString());
        cells[ScanColumn::FileName] = name;
        cells[ScanColumn::Folder] = folder;
        cells[ScanColumn::ID3v1Artist] = QStringLiteral("Artist");
        model.appendRow(true, cells);
    }
}

QByteArray Contents(int i) {
    QByteArray bytes(kFileBytes, char('a' + i));
    bytes.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
    return bytes;
}

// Names as the program hides a partial copy beside its target.
bool IsPartialCopy(const QString& name) {
    const auto parsed = HiddenNames::Parse(QFile::encodeName(name).constData());
    return parsed && parsed->kind == HiddenNames::Kind::New;
}

QStringList HiddenFiles(const QString& folder) {
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QLatin1Char('.'))) hidden << name;
    return hidden;
}

}  // namespace

TEST(SortKillChild, Run) {
    const QStringList folders = QFile::decodeName(qgetenv("SV_SORT_CHILD_FOLDERS")).split(QLatin1Char('\n'));
    if (folders.size() != 2) GTEST_SKIP() << "runs only as the child of the kill test";
    const QString& source = folders[0];
    const QString& destination = folders[1];
    ScanOptions options;
    ScriptedUi ui;
    ScanResultsModel model;
    AddRows(model, source);
    RecordingHost host;
    SortIntoFolders(model, ScanColumn::ID3v1Artist, destination, host);
}

TEST(SortIntoFoldersKill, APartialCopyOfAKilledMoveAcrossFileSystemsGoesWithTheNextMoveIntoItsFolder) {
    QTemporaryDir source;
    QTemporaryDir destination(QStringLiteral("/dev/shm/sv-sort-XXXXXX"));
    struct stat here {
    }, there{};
    if (!destination.isValid() || ::stat(QFile::encodeName(source.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(destination.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    std::map<QString, QByteArray> files;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("%1 - Blue Moon.mp3").arg(i, 2, 10, QLatin1Char('0'));
        files[name] = Contents(i);
        WriteFile(source.path(), name, files[name]);
    }
    const QString artist = destination.filePath(QStringLiteral("Artist"));
    ASSERT_TRUE(QDir().mkpath(artist));

    // The child is killed as soon as a hidden file appears in its folder:
    // the partial copy of its first move.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(artist).constData(), IN_CREATE), 0);
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgain(
        child, "SV_SORT_CHILD_FOLDERS", source.path() + QLatin1Char('\n') + destination.path(), "SortKillChild.Run"));
    bool seen = false;
    for (int waited = 0; !seen && waited < 60000 && child.state() != QProcess::NotRunning; waited += 10) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && event->name[0] == '.') seen = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    ::close(watch);
    ASSERT_TRUE(seen) << "the sort never began a copy";
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Killed mid-copy: a partial copy under its hidden name, and every file
    // once, whole, on one side or the other.
    const QStringList left = HiddenFiles(artist);
    ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(IsPartialCopy(left[0])) << left[0].toStdString();
    for (const auto& [name, bytes] : files) {
        const bool moved = QFile::exists(artist + QLatin1Char('/') + name);
        EXPECT_NE(moved, QFile::exists(source.filePath(name))) << name.toStdString();
        EXPECT_EQ(ReadBytes(moved ? artist + QLatin1Char('/') + name : source.filePath(name)), bytes)
            << name.toStdString();
    }

    // A file still on its way in, written by a run at work (this one).
    AtomicFileWriter held(artist + QStringLiteral("/99 - Elsewhere.mp3"));
    held.write(QByteArrayLiteral("being written"));
    QStringList live = HiddenFiles(artist);
    live.removeAll(left[0]);
    ASSERT_EQ(live.size(), 1);
    // A user's own files of like names.
    QStringList own = {
        QFileInfo(WriteFile(artist, QStringLiteral(".notes.sv-abc"), "mine")).fileName(),
        QFileInfo(WriteFile(artist, LookAlikeName(HiddenNames::Kind::New, QStringLiteral("a.mp3")), "mine"))
            .fileName()};
    // The next sort moves what is left into the same folder.
    ScanOptions options;
    ScriptedUi ui;
    ScanResultsModel model;
    AddRows(model, source.path());
    ASSERT_GE(model.rows(), 1);
    RecordingHost host;
    EXPECT_EQ(SortIntoFolders(model, ScanColumn::ID3v1Artist, destination.path(), host), SortOutcome::Complete);
    QStringList stays = live + own;
    stays.sort();
    QStringList hidden = HiddenFiles(artist);
    hidden.sort();
    EXPECT_EQ(hidden, stays);
    held.commit();
    EXPECT_TRUE(QDir(source.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadBytes(artist + QLatin1Char('/') + name), bytes) << name.toStdString();
}
