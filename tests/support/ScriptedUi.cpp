/*
 * Points the XDG config and data variables at two folders made inside a temporary folder and puts
 * each variable back on destruction; BlockSettingsFolder puts a plain file where the settings
 * store's folder was.
 */
#include "support/ScriptedUi.h"

#include "support/EmptyFolder.h"

#include "foundation/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

TempHome::TempHome() {
    // qgetenv reads an empty variable and an unset one alike as empty, so this flag decides
    // between restoring the old value and unsetting it.
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
}

TempHome::~TempHome() {
    if (m_hadConfig) qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else qunsetenv("XDG_CONFIG_HOME");
    if (m_hadData) qputenv("XDG_DATA_HOME", m_oldData);
    else qunsetenv("XDG_DATA_HOME");
    EmptyFolder(m_dir.path());
}

bool TempHome::BlockSettingsFolder() const {
    const QString folder = QFileInfo(SettingsStorePath()).path();
    QFile blocker(folder);
    // The folder must be gone before a file can take its path; a failed removal skips the open and
    // returns false.
    return QDir(folder).removeRecursively() && blocker.open(QIODevice::WriteOnly);
}
