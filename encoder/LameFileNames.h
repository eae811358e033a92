#pragma once
// The names under which LAME reaches the two files of one conversion.  The
// converter opens the source by its exact bytes and creates the hidden
// temporary output the same way; LAME gets neither path (a name that is not
// UTF-8 would not survive the way into its arguments) but two names of ASCII
// alone: links in a private folder (a hidden "new" name of the program's,
// foundation/HiddenNames.h, for "sonivard-lame" in $XDG_RUNTIME_DIR, else
// $TMPDIR, else /tmp, the first that is ASCII and takes it) that lead to /proc/self/fd/N of the two open files,
// which LAME keeps open under the same numbers (clsProcess::SetInheritedFiles).
// So LAME reads and writes the very files the converter opened, whatever
// happens to their names meanwhile.  Each link ends in its file's own
// extension (when that is printable ASCII), by which LAME tells input
// formats apart, so LAME converts exactly as it would from the files' own
// names.
//
// The private folder goes with the object (the converter lets it go as soon
// as LAME has ended); RemoveAbandonedFolders removes the ones that killed
// programs left behind, and never one of a program at work.

#include <QByteArray>
#include <QString>

class LameFileNames {
public:
    // Links to the open descriptors `source` and `output` (each 3 or above:
    // the child's standard channels take 0 to 2); `sourceName` and
    // `outputName` are the files' own names (file-system bytes), whose
    // extensions the links take.
    LameFileNames(int source, const QByteArray& sourceName, int output, const QByteArray& outputName);
    ~LameFileNames();
    LameFileNames(const LameFileNames&) = delete;
    LameFileNames& operator=(const LameFileNames&) = delete;

    // The links stand; else error() says why (an errno value).
    bool ready() const { return m_folderFd >= 0; }
    int error() const { return m_error; }
    // The absolute ASCII names of the links, for LAME's arguments.
    QString source() const { return QString::fromLatin1(m_folder + '/' + m_sourceLink); }
    QString output() const { return QString::fromLatin1(m_folder + '/' + m_outputLink); }

    // The extension a link keeps of `name`: its bytes from the last "." on,
    // when they are printable ASCII; else none.
    static QByteArray LinkExtension(const QByteArray& name);
    // Removes the private folders that no living conversion holds, from
    // every place they may be in.
    static void RemoveAbandonedFolders();

private:
    void remove();
    QByteArray m_folder;
    QByteArray m_sourceLink;
    QByteArray m_outputLink;
    int m_folderFd = -1;
    int m_error = 0;
};
