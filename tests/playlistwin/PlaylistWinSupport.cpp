/*
 * Test helpers for the Playlist Manager: MP3 bytes with an ID3v1 tag, files written under names
 * given as raw bytes, and the fixture that wraps MainWindowTest. SetUp and TearDown clear the
 * shared gPlaylistEntries and both dialog drivers, so no test inherits another's playlist or
 * scripted dialog. OpenManager and CloseManager keep at most one manager per fixture, and Rows,
 * EntryFiles and Status read back what the manager and gPlaylistEntries hold for assertions.
 */
#include "playlistwin/PlaylistWinSupport.h"

#include "playlists/PlaylistModel.h"
#include "playlists/ui/AutoTidyResultsDialog.h"
#include "playlists/ui/PlaylistEntryDialog.h"

#include "foundation/NativePath.h"

#include <QLabel>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray TaggedMp3(const QString& artist, const QString& title) {
    Mp3Recipe recipe;
    recipe.v1 = true;
    recipe.v1Artist = artist;
    recipe.v1Title = title;
    return MakeMp3(recipe);
}

QString WriteNamed(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray folderBytes = NativePath(folder);
    // Makes each parent folder in turn. The search starts at index 1 so a leading slash gives no
    // empty path. For "/a/b/c" this makes "/a" and "/a/b", and the mkdir below makes "/a/b/c"; a
    // failing mkdir, such as for a folder that already exists, is ignored.
    for (qsizetype slash = folderBytes.indexOf('/', 1); slash >= 0; slash = folderBytes.indexOf('/', slash + 1))
        ::mkdir(folderBytes.left(slash).constData(), 0755);
    ::mkdir(folderBytes.constData(), 0755);
    // The name is appended as bytes with no conversion, so a byte such as 0xE9 reaches the file
    // system as given.
    const QByteArray path = folderBytes + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path.constData();
    if (fd >= 0) {
        // The whole buffer must go out in this one write call.
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // The returned text comes from PathFromNative, so it matches how the program turns that native
    // name into a path.
    return PathFromNative(path);
}

void PlaylistWindowTest::SetUp() {
    MainWindowTest::SetUp();
    gPlaylistEntries.clear();
    SetPlaylistEntryDialogDriver({});
    SetAutoTidyResultsDialogDriver({});
    // Only names the folder; WriteNamed and WriteFile create it on first use.
    music = work.path() + QStringLiteral("/Music");
}

void PlaylistWindowTest::TearDown() {
    CloseManager();
    SetPlaylistEntryDialogDriver({});
    SetAutoTidyResultsDialogDriver({});
    gPlaylistEntries.clear();
    MainWindowTest::TearDown();
}

FormPlaylistManager& PlaylistWindowTest::OpenManager() {
    CloseManager();
    manager = new FormPlaylistManager;
    return *manager;
}

void PlaylistWindowTest::CloseManager() {
    if (manager) {
        // mblnProcessRunning is set false before the exit handler runs.
        manager->mblnProcessRunning = false;
        manager->mnuFileExit_Click();
    }
    // Runs whether or not a manager was open.
    Settle();
}

QStringList PlaylistWindowTest::Rows() const {
    QStringList rows;
    // Assumes a manager is open; it is dereferenced without a check.
    const PlaylistModel& model = *manager->Playlist();
    for (int r = 0; r < model.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < PlaylistColumn::Count; ++c) cells << model.index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList PlaylistWindowTest::EntryFiles() const {
    QStringList files;
    for (const PlaylistEntryInfo& entry : gPlaylistEntries) files << entry.FileName;
    return files;
}

QString PlaylistWindowTest::Status() const {
    // manager is a QPointer, so it reads null once the window has been deleted, and an empty text
    // is returned then.
    return manager && manager->LabelStatusBar ? manager->LabelStatusBar->text() : QString();
}

QString PlaylistWindowTest::WriteText(const QString& name, const QByteArray& bytes) const {
    return WriteFile(work.path(), name, bytes);
}
