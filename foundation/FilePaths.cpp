/*
 * Text work on "/" paths and single stat calls: joining and splitting paths, cleaning file names,
 * and asking whether a file or folder exists or is owner-writable. The two functions that can fail
 * catch anything thrown and pass it on through PropagateError, tagged with their name and
 * arguments.
 */
#include "foundation/FilePaths.h"

#include "foundation/Errors.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/StringUtils.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using namespace FileUtilsInternal;

// ---- paths --------------------------------------------------------------------

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    if (name.isEmpty()) return folder;
    // Put together in one go: every row's path is joined so.
    const bool slash = !folder.endsWith(QLatin1Char('/'));
    // Sized exactly before filling: "a/b" and "c" make 3+1+1 = 5 characters, "a/b/c"; "a/" and "c"
    // add no slash and make "a/c".
    QString path(folder.size() + (slash ? 1 : 0) + name.size(), Qt::Uninitialized);
    QChar* out = path.data();
    std::copy(folder.cbegin(), folder.cend(), out);
    out += folder.size();
    if (slash) *out++ = QLatin1Char('/');
    std::copy(name.cbegin(), name.cend(), out);
    return path;
}

QString FileNamePart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString ParentFolder(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    // A file at the root, "/x", has "/" as its folder rather than an empty text.
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

QString BaseNamePart(const QString& path) {
    QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a leading dot: "a.tar.gz" gives "a.tar".
    if (dot > 0) name.truncate(dot);
    return name;
}

bool FileExists(const QString& path) {
    struct stat st;
    // An empty path is false without a call; stat follows links, and any stat failure counts as no
    // file.
    return !path.isEmpty() && ::stat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const QString& path) {
    struct stat st;
    return !path.isEmpty() && ::stat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- names ----------------------------------------------------------------------

QString EnsureFileNameCompatible(QString& name, const QString& extra) {
    try {
        static const QString forbidden = QStringLiteral("\\ / : * ? \" < > |");
        // Splitting on spaces yields the single forbidden characters, each removed wherever it
        // occurs.
        for (const QString& c : forbidden.split(QLatin1Char(' '))) name.remove(c, Qt::CaseSensitive);
        if (!extra.isEmpty()) name.remove(extra, Qt::CaseSensitive);
        return TrimBlanks(name);
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("EnsureFileNameCompatible"), name, extra));
    }
}

bool EnsureFileNameCompatibleTextBox(QString& text, int& caret, const QString& extra) {
    const QString before = text;
    EnsureFileNameCompatible(text, extra);
    if (text == before) return false;
    // The caret goes back one place however many characters were removed.
    caret = std::max(0, caret - 1);
    return true;
}

bool IsWriteable(const QString& path) {
    try {
        struct stat st;
        if (::stat(Native(path).constData(), &st) != 0) RaiseErrno(errno, false, QStringLiteral("Sonivard"), path);
        // Only the owner bit counts; group and other write bits are not looked at.
        return (st.st_mode & S_IWUSR) != 0;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("IsWriteable"), path));
    }
}
