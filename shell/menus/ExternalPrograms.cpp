/*
 * Finds and starts other programs by freedesktop conventions. xdg-mime names the default
 * application for a MIME type, the XDG application folders hold the .desktop file for a desktop
 * id, and that file's Exec key gives the command line. Starting processes and finding the default
 * application go through an IExternalPrograms, by default the real implementation here.
 * SetExternalPrograms swaps in another implementation and returns the previous one, so a caller
 * can restore it. StartDesktopEntry chains the steps: it turns an id or path into a file, the file
 * into a program and arguments, and then starts them detached.
 */
#include "shell/menus/ExternalPrograms.h"

#include "foundation/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

class RealExternalPrograms final : public IExternalPrograms {
public:
    // Runs "xdg-mime query default <type>" and returns the first line of its output, trimmed. The
    // result is empty when the tool is not found, the start fails, WaitForEnd(5000) fails (the
    // process is then killed), the exit code is non-zero or there is no output.
    QString DefaultApplicationFor(const QString& mimeType) override {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (tool.isEmpty()) return {};
        clsProcess process;
        process.SetOutputs(ChildOutput::Keep, ChildOutput::Drop);
        if (!process.StartNewProcess(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType}, false))
            return {};
        if (!process.WaitForEnd(5000)) {
            process.Kill();
            return {};
        }
        if (process.ExitCode() != 0) return {};
        const QString id = QString::fromLocal8Bit(process.StandardOutput()).section(QLatin1Char('\n'), 0, 0);
        return id.trimmed();
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override {
        // An empty program name is refused before it reaches QProcess.
        if (program.isEmpty()) return false;
        return QProcess::startDetached(program, arguments);
    }
    QString FindExecutable(const QString& name) override { return QStandardPaths::findExecutable(name); }
};

// The function-local static is built on first use and lives until the program exits.
RealExternalPrograms& Real() {
    static RealExternalPrograms real;
    return real;
}
// Null means the real implementation is used; the value changes only through SetExternalPrograms.
IExternalPrograms* g_programs = nullptr;

// Follows the XDG base directory rules: the user's folder comes first, then each XDG_DATA_DIRS
// entry in order, with the standard defaults when a variable is empty. Empty entries from doubled
// colons are skipped.
QStringList ApplicationFolders() {
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home + QStringLiteral("/applications");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << dir + QStringLiteral("/applications");
    return folders;
}

// Splits an Exec value into words: blanks separate, double quotes group, and
// inside quotes a backslash escapes the next character.
QStringList SplitExec(const QString& exec) {
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Example: `foo "a b" c` gives foo, a b and c, and `"a\"b"` gives a"b. An empty pair of
        // quotes still yields an empty word, because opening a quote sets inWord. A backslash
        // outside quotes, or one that ends the string, is kept as it is.
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
    return words;
}

// The key file's own escapes of a string value (\s \n \t \r \\).
QString UnescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        if (n == QLatin1Char('s')) out += QLatin1Char(' ');
        else if (n == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (n == QLatin1Char('t')) out += QLatin1Char('\t');
        else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\')) out += QLatin1Char('\\');
        else {
            // Any other escape keeps both characters, and a lone trailing backslash is kept by the
            // first branch.
            out += QLatin1Char('\\');
            out += n;
        }
    }
    return out;
}

}  // namespace

// Returns the override when one is set, otherwise the real implementation.
IExternalPrograms& ExternalPrograms() { return g_programs ? *g_programs : Real(); }

IExternalPrograms* SetExternalPrograms(IExternalPrograms* programs) {
    IExternalPrograms* previous = g_programs;
    g_programs = programs;
    return previous;
}

QString DesktopEntryFile(const QString& desktopId) {
    // An empty id, or one containing a slash, gives an empty path.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/'))) return {};
    QStringList candidates{desktopId};
    // "vendor-app.desktop" may live in "vendor/app.desktop", one level per dash.
    QString nested = desktopId;
    // Each candidate replaces exactly one dash in a fresh copy of the id. For
    // "org-foo-bar.desktop" the candidates are the id itself, "org/foo-bar.desktop" and
    // "org-foo/bar.desktop".
    for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash >= 0;
         dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
        QString candidate = nested;
        candidate[dash] = QLatin1Char('/');
        candidates << candidate;
    }
    // Folders are searched in ApplicationFolders order, and within each folder the candidates in
    // the order above. The first regular file found wins.
    for (const QString& folder : ApplicationFolders())
        for (const QString& name : candidates) {
            const QString path = folder + QLatin1Char('/') + name;
            if (QFileInfo(path).isFile()) return path;
        }
    return {};
}

// Only the Exec key of the [Desktop Entry] group is read, and the first one found ends the scan.
// Keys such as "Exec[de]" are rejected because the text before '=' must be exactly "Exec". A file
// that cannot be opened, a missing Exec key or an Exec with no words returns false and leaves
// program and arguments untouched.
bool DesktopEntryCommand(const QString& desktopFile, QString& program, QStringList& arguments) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    bool inEntry = false;
    QString exec;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Exec"))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec")) continue;
        exec = UnescapeValue(line.mid(eq + 1).trimmed());
        break;
    }
    QStringList words;
    for (const QString& word : SplitExec(exec)) {
        // Field codes stand for files, URLs, the icon and the like: the
        // player starts with none of them.  "%%" is a literal percent sign.
        if (word.size() == 2 && word.at(0) == QLatin1Char('%') && word.at(1) != QLatin1Char('%')) continue;
        QString w = word;
        w.replace(QLatin1String("%%"), QLatin1String("%"));
        words << w;
    }
    if (words.isEmpty()) return false;
    program = words.takeFirst();
    arguments = words;
    return true;
}

bool StartDesktopEntry(const QString& desktopIdOrFile) {
    // A value containing a slash is taken as a file path as it stands; anything else is looked up
    // as a desktop id. The start goes through ExternalPrograms(), so a substituted implementation
    // receives it.
    const QString file =
        desktopIdOrFile.contains(QLatin1Char('/')) ? desktopIdOrFile : DesktopEntryFile(desktopIdOrFile);
    QString program;
    QStringList arguments;
    if (file.isEmpty() || !DesktopEntryCommand(file, program, arguments)) return false;
    return ExternalPrograms().StartDetached(program, arguments);
}
