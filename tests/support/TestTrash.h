#pragma once
// The freedesktop trash of a test, inside a folder of the test's own.  For
// the life of the object HOME and XDG_DATA_HOME point into that folder, the
// current folder is that folder, and Qt's test mode is off (it would put the
// data folder under $HOME/.qttest and never read XDG_DATA_HOME), so a move
// to the trash, the program's own and QFile::moveToTrash, puts a file of
// that folder's file system into <folder>/data/Trash and nowhere else: the
// trash of another file system is used only for a file outside the home's,
// and the current folder is where QFile::moveToTrash falls back to when it
// cannot make the trash.  A blocked trash cannot be made (a plain file
// stands in its place): every move to it fails.  Everything is put back as
// it was when the object goes.

#include "support/ScopedEnvironment.h"

#include <QString>

class TestTrash {
public:
    enum class Kind { Working, Blocked };
    // `folder` (made when missing) lies on the file system of the files the
    // test moves to the trash, e.g. inside the test's temporary folder.
    explicit TestTrash(const QString& folder, Kind kind = Kind::Working);
    ~TestTrash();
    TestTrash(const TestTrash&) = delete;
    TestTrash& operator=(const TestTrash&) = delete;

    // Where the files moved to the trash are: <folder>/data/Trash/files.
    QString files() const;
    // The same for the trash a TestTrash of `folder` has or had.
    static QString FilesOf(const QString& folder);

private:
    QString m_folder;
    QString m_oldCurrent;
    bool m_oldTestMode;
    ScopedEnvironment m_home;
    ScopedEnvironment m_data;
};
