/*
 * Sets up the test's trash folder in the constructor and undoes its process-wide changes in the
 * destructor; the environment is swapped by the two ScopedEnvironment members.
 */
#include "support/TestTrash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The old current folder and test mode are read in the initializer list, so they are captured
// before the body changes them.
TestTrash::TestTrash(const QString& folder, Kind kind)
    : m_folder(folder),
      m_oldCurrent(QDir::currentPath()),
      m_oldTestMode(QStandardPaths::isTestModeEnabled()),
      m_home("HOME", QFile::encodeName(folder)),
      m_data("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data"))) {
    EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/data"))) << folder.toStdString();
    if (kind == Kind::Blocked) {
        // Opening for writing creates an empty file where the Trash folder would go.
        QFile blocker(folder + QStringLiteral("/data/Trash"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly)) << blocker.fileName().toStdString();
    }
    EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
    QStandardPaths::setTestModeEnabled(false);
}

TestTrash::~TestTrash() {
    QStandardPaths::setTestModeEnabled(m_oldTestMode);
    QDir::setCurrent(m_oldCurrent);
}

QString TestTrash::files() const { return FilesOf(m_folder); }

QString TestTrash::FilesOf(const QString& folder) { return folder + QStringLiteral("/data/Trash/files"); }
