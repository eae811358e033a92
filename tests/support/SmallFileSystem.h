#pragma once
// A small file system of its own (tmpfs) mounted at a new folder and seen
// only by the thread that makes it and the threads it starts afterwards (a
// mount namespace of their own): a disk that fills up for real.  Needs root;
// `reason` says why it could not be made.  Unmounted again at the end.

#include <QString>
#include <QTemporaryDir>
#include <string>

class SmallFileSystem {
public:
    // `size` as mount takes it: "64k", "1m".
    explicit SmallFileSystem(const char* size = "64k");
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Takes every byte still free into the file `name`: afterwards not one
    // more byte can be written.  False when the file system did not fill.
    bool fill(const QString& name) const;
    // Mounts it again read-only: nothing on it can be written, renamed or
    // removed any more.  False when it could not.
    bool makeReadOnly() const;
    std::string reason;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
