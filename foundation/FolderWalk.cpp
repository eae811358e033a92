/*
 * Lists and searches folder trees by reading each folder's entries straight from the kernel with
 * getdents64, into a 64 KiB buffer that one walk or search shares. KindOf classifies every entry
 * from its d_type and calls fstatat only when it must. Walk filters entries by FileNamePattern and
 * the attribute mask, sorts a folder's matches with NameLess, appends them and calls `listed`,
 * then opens each subfolder relative to its parent's descriptor and recurses. Search goes the same
 * way but ends at the first folder that holds a match. Both call ThrottledYield and read the
 * caller's stop flag by reference between entries, so a flag set while events are processed stops
 * them.
 */
#include "foundation/FolderWalk.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/HiddenNames.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace FileUtilsInternal;

namespace {

// Drops trailing slashes but keeps a lone "/": "/music//" becomes "/music", while "/" stays "/".
QString NormaliseFolder(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

// Orders names ignoring letter case, and breaks ties by exact comparison so that names differing
// only in case still get a fixed order. For example, "ab" sorts before "ABC" because the shorter
// prefix wins, and "Abc" sorts before "abc" by a < b.
bool NameLess(const QString& a, const QString& b) {
    // Names in ASCII (most are) compare as QString::compare ignoring case
    // does, their letters folded to lower case, without its general folding.
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* p = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* q = reinterpret_cast<const char16_t*>(b.utf16());
    int c = 0;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t x = p[i], y = q[i];
        if ((x | y) >= 0x80) break;
        const int fx = x >= u'A' && x <= u'Z' ? x + 32 : x;
        const int fy = y >= u'A' && y <= u'Z' ? y + 32 : y;
        if (fx != fy) {
            c = fx - fy;
            break;
        }
    }
    // Here the fast loop stopped on a non-ASCII character with no difference found yet, so Qt
    // compares the whole names. When the loop ran to n instead, the shorter name sorts first.
    if (i < n && c == 0) c = QString::compare(a, b, Qt::CaseInsensitive);  // a character beyond ASCII
    else if (i == n) c = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    if (c != 0) return c < 0;
    return a < b;
}

// ---- folder walk ------------------------------------------------------------

// The entries of an open folder, read straight from the kernel in large
// batches on the folder's own descriptor: a walk over thousands of folders
// makes a few calls per folder.  The buffer is the caller's, shared by the
// levels of a walk (a folder is read whole before its subfolders are).
class FolderEntries {
public:
    FolderEntries(int fd, std::vector<char>& buffer) : m_fd(fd), m_buffer(buffer) {}
    // Hands out one entry at a time and refills the buffer only when every record of the last
    // batch has been used; each record's d_reclen gives the step to the next. A read interrupted
    // by a signal is retried, and an error ends the list just as the end of the folder does.
    const dirent64* next() {
        if (m_pos >= m_end) {
            ssize_t n;
            do {
                n = ::getdents64(m_fd, m_buffer.data(), m_buffer.size());
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return nullptr;  // the end, or a folder that cannot be read on
            m_pos = 0;
            m_end = static_cast<size_t>(n);
        }
        const auto* entry = reinterpret_cast<const dirent64*>(m_buffer.data() + m_pos);
        m_pos += entry->d_reclen;
        return entry;
    }

private:
    int m_fd;
    std::vector<char>& m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
};

enum class EntryKind { Other, File, Folder, FolderLink };

// Kind of a directory entry; `st` is filled (and `haveStat` set) when the
// entry had to be examined.  Links are followed to decide the kind, but a
// link to a folder stays a link.
EntryKind KindOf(int dirfd, const dirent64* entry, struct stat& st, bool& haveStat) {
    // Known d_type values need no system call. DT_UNKNOWN, which some file systems report, is
    // resolved with a stat of the entry itself, and only a link goes on to the stat below that
    // follows it, leaving `st` describing the link's target.
    haveStat = false;
    switch (entry->d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Folder;
    case DT_LNK: break;
    case DT_UNKNOWN: {
        if (::fstatat(dirfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
        haveStat = true;
        if (S_ISREG(st.st_mode)) return EntryKind::File;
        if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
        if (!S_ISLNK(st.st_mode)) return EntryKind::Other;
        break;
    }
    default: return EntryKind::Other;  // FIFOs, sockets, devices: never opened
    }
    if (::fstatat(dirfd, entry->d_name, &st, 0) != 0) return EntryKind::Other;  // dangling link
    haveStat = true;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::FolderLink;
    return EntryKind::Other;
}

// The state of one GetFolderList call: `stop` and `listed` are references to the caller's objects,
// and the buffer is shared by every level of the recursion.
struct Walk {
    std::vector<FolderListEntry>& list;
    int32_t mask;
    FileNamePattern pattern;
    bool recurse;
    const bool& stop;
    ThrottledYield yield;
    const std::function<void(const std::vector<FolderListEntry>&)>& listed;
    std::vector<char> buffer = std::vector<char>(64 * 1024);

    // Each attribute the entry has must be allowed by the mask, and an entry with none passes.
    // With mask 17 (read-only and folder), a hidden file is refused while a read-only folder
    // passes.
    bool allows(bool readOnly, bool hidden, bool folder) const {
        if (readOnly && !(mask & FileAttribute::ReadOnly)) return false;
        if (hidden && !(mask & FileAttribute::Hidden)) return false;
        if (folder && !(mask & FileAttribute::Directory)) return false;
        return true;
    }

    // Walks the open folder `fd` (taken over); returns false once stopped.
    bool run(int fd, const QString& folderText) {
        FolderEntries entries(fd, buffer);
        // A mask with the ReadOnly bit never refuses a read-only entry, so the mode need not be
        // read. Without that bit, readOnlyNow stats the entry at most once, only when a check
        // reaches it, and reuses whatever KindOf already read; flag 0 follows a link, so a link's
        // read-only state is its target's.
        const bool needMode = !(mask & FileAttribute::ReadOnly);
        std::vector<QString> found;
        std::vector<std::pair<QString, QByteArray>> subfolders;
        bool stopped = false;
        while (const dirent64* entry = entries.next()) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            yield();
            if (stop) {
                stopped = true;
                break;
            }
            struct stat st;
            bool haveStat = false;
            const EntryKind kind = KindOf(fd, entry, st, haveStat);
            if (kind == EntryKind::Other) continue;
            const bool hidden = name[0] == '.';
            const size_t length = std::strlen(name);
            const bool isFolder = kind != EntryKind::File;
            bool readOnlyKnown = false, readOnly = false;
            auto readOnlyNow = [&]() {
                if (!readOnlyKnown) {
                    if (!haveStat && ::fstatat(fd, name, &st, 0) == 0) haveStat = true;
                    readOnly = haveStat && !(st.st_mode & S_IWUSR);
                    readOnlyKnown = true;
                }
                return readOnly;
            };
            if (pattern.matches(name, length) && allows(needMode && readOnlyNow(), hidden, isFolder))
                found.push_back(PathFromNative(name, qsizetype(length)));
            // A folder can be walked below even when the mask does not list folders, because this
            // check passes false for the folder bit. Only real folders are entered, never links to
            // them.
            if (recurse && kind == EntryKind::Folder && allows(needMode && readOnlyNow(), hidden, false))
                subfolders.emplace_back(PathFromNative(name, qsizetype(length)), QByteArray(name, qsizetype(length)));
        }
        // A walk stopped while reading this folder adds none of its entries, so `list` never holds
        // part of a folder.
        if (!stopped) {
            std::sort(found.begin(), found.end(), NameLess);
            // Grows to at least double the capacity, so appends across many folders stay amortised
            // while each folder reserves at most once.
            if (list.capacity() < list.size() + found.size())
                list.reserve(std::max(list.size() + found.size(), list.capacity() * 2));
            for (QString& name : found) list.push_back(FolderListEntry{folderText, std::move(name)});
            // `listed` is called with the whole list so far, and only when this folder added
            // something.
            if (listed && !found.empty()) listed(list);
            std::sort(subfolders.begin(), subfolders.end(),
                      [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
            for (const auto& [name, raw] : subfolders) {
                yield();
                if (stop) {
                    stopped = true;
                    break;
                }
                // The subfolder is opened relative to the parent's descriptor. O_NOFOLLOW makes
                // the open fail if the name has become a link, and a subfolder that cannot be
                // opened is skipped. The child descriptor is handed to the nested run, which
                // closes it.
                const int child = ::openat(fd, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child < 0) continue;
                if (!run(child, JoinPath(folderText, name))) {
                    stopped = true;
                    break;
                }
            }
        }
        ::close(fd);
        // Also false when the flag was set during the last callback or yield, so the callers above
        // stop too.
        return !stopped && !stop;
    }
};

// What a search looks for: any file a mask matches (the first one met
// counts), or one name taken literally ("*" and "?" are characters like any
// other), matched exactly or else ignoring letter case.
class SearchedName {
public:
    // Folded ranks below Exact, so a literal name that matches only when case is ignored can still
    // lose to an exact match later in the same folder.
    enum class Match { None, Folded, Exact };
    // A mask hit always counts as Exact. A Literal search keeps an empty pattern, which match
    // never consults, and compares its own bytes instead.
    static SearchedName Mask(const QString& mask) { return SearchedName(FileNamePattern(mask), QString(), false); }
    static SearchedName Literal(const QString& name) { return SearchedName(FileNamePattern(QString()), name, true); }
    Match match(const char* name, size_t length) const {
        if (!m_literal) return m_mask.matches(name, length) ? Match::Exact : Match::None;
        // Checks byte-for-byte equality first. Then, when both names are ASCII, it needs equal
        // length with A-Z folded to a-z, so a wanted "song.mp3" and a found "Song.MP3" give
        // Folded. Anything else is compared by Qt as text, ignoring case.
        if (length == size_t(m_bytes.size()) && std::memcmp(name, m_bytes.constData(), length) == 0)
            return Match::Exact;
        bool ascii = m_asciiBytes;
        for (size_t i = 0; ascii && i < length; ++i) ascii = static_cast<unsigned char>(name[i]) < 0x80;
        if (ascii) {
            if (length != size_t(m_bytes.size())) return Match::None;
            for (size_t i = 0; i < length; ++i) {
                char a = name[i], b = m_bytes[qsizetype(i)];
                if (a >= 'A' && a <= 'Z') a = char(a + 32);
                if (b >= 'A' && b <= 'Z') b = char(b + 32);
                if (a != b) return Match::None;
            }
            return Match::Folded;
        }
        return QString::compare(PathFromNative(name, qsizetype(length)), m_text, Qt::CaseInsensitive) == 0
                   ? Match::Folded
                   : Match::None;
    }

private:
    SearchedName(FileNamePattern mask, const QString& name, bool literal)
        : m_mask(std::move(mask)), m_literal(literal), m_text(name), m_bytes(NativePath(name)) {
        // Worked out once here, so that match only has to scan the found name's bytes for ASCII.
        m_asciiBytes = std::all_of(m_bytes.begin(), m_bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
    }
    FileNamePattern m_mask;
    bool m_literal;
    QString m_text;
    QByteArray m_bytes;  // a literal name's own bytes
    bool m_asciiBytes = true;
};

// The state of one search: `stop` and `status` refer to the caller's objects, and the buffer is
// shared by every level.
struct Search {
    SearchedName wanted;
    const bool& stop;
    const std::function<void(const QString&)>& status;
    QString statusPrefix;
    ThrottledYield yield;
    std::vector<char> buffer = std::vector<char>(64 * 1024);

    // Searches the open folder `fd` (taken over); the folder text and the
    // name of the file when found.
    FolderListEntry run(int fd, const QString& folderText, const QString& shownText) {
        if (status) status(statusPrefix + shownText);
        FolderEntries entries(fd, buffer);
        // Every entry of a folder is read before any subfolder is opened, so a match in a folder
        // wins over any deeper one.
        QString here;  // the file chosen in this folder
        std::vector<std::pair<QString, QByteArray>> subfolders;
        while (const dirent64* entry = entries.next()) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            yield();
            if (stop) break;
            // A hidden name of the program's (a file it holds aside, a new
            // file on its way) is in no place a search should lead to.
            if (HiddenNames::Parse(name)) continue;
            struct stat st;
            bool haveStat = false;
            const EntryKind kind = KindOf(fd, entry, st, haveStat);
            const size_t length = std::strlen(name);
            if (kind == EntryKind::File) {
                const SearchedName::Match match = wanted.match(name, length);
                if (match == SearchedName::Match::Exact) {
                    here = PathFromNative(name, qsizetype(length));
                    break;
                }
                // Of several names that match ignoring case, the first by
                // name, as the folder walk sorts them.
                if (match == SearchedName::Match::Folded) {
                    QString folded = PathFromNative(name, qsizetype(length));
                    // Reading goes on past a Folded match in case an exact one follows. Of the
                    // Folded names, the least by NameLess is kept: with "B.mp3" and "b.mp3" both
                    // met, "B.mp3" stays, since the tie is broken by exact order.
                    if (here.isNull() || NameLess(folded, here)) here = std::move(folded);
                }
            }
            // Only real folders are searched below: links to folders are not followed. Hidden
            // folders are kept unless they carry the program's hidden names.
            if (kind == EntryKind::Folder)
                subfolders.emplace_back(PathFromNative(name, qsizetype(length)), QByteArray(name, qsizetype(length)));
        }
        // The descriptor is closed on every return path, because the caller handed it over.
        if (stop) {
            ::close(fd);
            return {};
        }
        if (!here.isNull()) {
            ::close(fd);
            return {folderText, here};
        }
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const auto& a, const auto& b) { return NameLess(a.first, b.first); });
        FolderListEntry result;
        for (const auto& [name, raw] : subfolders) {
            yield();
            if (stop) break;
            const int child = ::openat(fd, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            const QString childText = JoinPath(folderText, name);
            result = run(child, childText, childText);
            // An empty Folder means the subfolder found nothing, so the next one is tried; the
            // first non-empty result ends the loop.
            if (!result.Folder.isEmpty() || stop) break;
        }
        ::close(fd);
        return stop ? FolderListEntry{} : result;
    }
};

// The search of FindFile and FindNamedFile.
FolderListEntry SearchFolders(const QString& folder, SearchedName wanted, const bool& stopFlag,
                              const std::function<void(const QString&)>& showStatus) {
    // The status prefix is the program's Searching text.
    Search search{std::move(wanted), stopFlag, showStatus, GetResourceString(TextId::Common::Searching),
                  ThrottledYield()};
    const int fd = folder.isEmpty() ? -1 : ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // An empty folder text is never opened. Like a folder that cannot be opened, it shows the
    // status with the folder text and returns an empty entry.
    if (fd < 0) {
        if (showStatus) showStatus(search.statusPrefix + folder);
        return {};
    }
    // The folder is searched under its normalised text but shown as the caller passed it.
    FolderListEntry found = search.run(fd, NormaliseFolder(folder), folder);
    // The start folder comes back exactly as the caller wrote it.
    if (found.Folder == NormaliseFolder(folder)) found.Folder = folder;
    return found;
}

}  // namespace

// ---- pattern ------------------------------------------------------------------

FileNamePattern::FileNamePattern(const QString& pattern) {
    // Empty, "*" and "*.*" match every name without looking at it.
    if (pattern.isEmpty() || pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
        m_kind = Kind::All;
        return;
    }
    const QByteArray bytes = pattern.toUtf8();
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    // ASCII patterns with no wildcard other than one leading "*" become byte compares against the
    // lower-cased literal: "*.MP3" gives Suffix ".mp3", and "Track.mp3" gives Exact "track.mp3".
    const QByteArray rest = bytes.startsWith('*') ? bytes.mid(1) : bytes;
    const bool restPlain = !rest.contains('*') && !rest.contains('?');
    if (ascii && restPlain) {
        m_kind = bytes.startsWith('*') ? Kind::Suffix : Kind::Exact;
        m_literal = rest.toLower();
        return;
    }
    if (!bytes.contains('*') && !bytes.contains('?')) {
        // A plain name with letters beyond ASCII: compared as text.
        m_kind = Kind::Exact;
        m_asciiLiteral = false;
        m_literal = bytes;
        return;
    }
    // Everything else goes to fnmatch, for example "a*.mp3" or a non-ASCII name that holds a
    // wildcard.
    m_kind = Kind::Glob;
    // "[" has no special meaning in the program's masks.
    for (char c : bytes) {
        // Each "[" becomes the bracket set "[[]", which matches one literal "[", so "a[1]*"
        // becomes "a[[]1]*".
        if (c == '[') m_glob += "[[]";
        else m_glob += c;
    }
}

bool FileNamePattern::matches(const char* name, size_t length) const {
    switch (m_kind) {
    case Kind::All: return true;
    // Compares the last n bytes with upper-case ASCII letters folded, so "SONG.MP3" ends with
    // ".mp3" once folded. A name shorter than the literal fails.
    case Kind::Suffix: {
        const size_t n = size_t(m_literal.size());
        if (length < n) return false;
        const char* tail = name + (length - n);
        for (size_t i = 0; i < n; ++i) {
            char c = tail[i];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            if (c != m_literal[qsizetype(i)]) return false;
        }
        return true;
    }
    case Kind::Exact: {
        // For a non-ASCII literal, both sides are decoded from UTF-8 and compared by Qt, ignoring
        // case.
        if (!m_asciiLiteral)
            return QString::compare(QString::fromUtf8(name, qsizetype(length)), QString::fromUtf8(m_literal),
                                    Qt::CaseInsensitive) == 0;
        if (length != size_t(m_literal.size())) return false;
        for (size_t i = 0; i < length; ++i) {
            char c = name[i];
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            if (c != m_literal[qsizetype(i)]) return false;
        }
        return true;
    }
    // FNM_CASEFOLD ignores letter case, and FNM_NOESCAPE makes "\" an ordinary character.
    case Kind::Glob: return ::fnmatch(m_glob.constData(), name, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
    }
    return false;
}

bool FileNamePattern::matches(const QString& name) const {
    // The QString form matches on the UTF-8 bytes, the same form the walk reads names in.
    const QByteArray bytes = name.toUtf8();
    return matches(bytes.constData(), size_t(bytes.size()));
}

// ---- yield --------------------------------------------------------------------

void ThrottledYield::operator()() {
    // Events are processed only when the clock is due and an application object exists; without
    // one the call does nothing.
    if (m_clock.due() && QCoreApplication::instance()) QCoreApplication::processEvents();
}

// ---- walk and search ------------------------------------------------------------

void GetFolderList(const QString& folder, std::vector<FolderListEntry>& list, int32_t attributeMask,
                   const QString& pattern, bool recurse, const bool& stopFlag,
                   const std::function<void(const std::vector<FolderListEntry>&)>& listed) {
    try {
        // An empty folder text or a flag that is already set adds nothing, and so does a folder
        // that cannot be opened.
        if (folder.isEmpty() || stopFlag) return;
        const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        Walk walk{list, attributeMask, FileNamePattern(pattern), recurse, stopFlag, ThrottledYield(), listed};
        // The walk's own result (false once stopped) is not needed here, since the list already
        // holds what was added.
        walk.run(fd, NormaliseFolder(folder));
    } catch (...) {
        // Any exception is passed on through PropagateError, together with the call's arguments.
        PropagateError(CallSite(QStringLiteral("GetFolderList"), folder, QStringLiteral("list"), attributeMask, pattern,
                                recurse, stopFlag));
    }
}

QString FindFile(const QString& folder, const QString& fileName, const bool& stopFlag,
                 const std::function<void(const QString&)>& showStatus) {
    try {
        // Only the folder is returned; the name that was found is dropped.
        return SearchFolders(folder, SearchedName::Mask(fileName), stopFlag, showStatus).Folder;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("FindFile"), folder, fileName));
    }
}

FolderListEntry FindNamedFile(const QString& folder, const QString& fileName, const bool& stopFlag,
                              const std::function<void(const QString&)>& showStatus) {
    try {
        // An empty name returns an empty entry without opening any folder.
        if (fileName.isEmpty()) return {};
        return SearchFolders(folder, SearchedName::Literal(fileName), stopFlag, showStatus);
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("FindNamedFile"), folder, fileName));
    }
}
