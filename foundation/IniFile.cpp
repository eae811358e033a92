/*
 * Reads INI-style text in two syntaxes, keeps parsed documents in a process-wide cache, and
 * rewrites store files under a lock. DecodeIniBytes decodes the bytes: UTF-16LE or UTF-8 by
 * byte-order mark, else UTF-8 with a per-line Windows-1252 fallback. IniDocument::parse then turns
 * the text into ordered sections and entries, each with a case-insensitive hash index. ReadIniFile
 * serves one shared, immutable document per path and syntax, reused while the file's stat stamp is
 * unchanged. UpdateStoreFile holds the cache mutex and a folder lock through read, change and
 * atomic write, then files the changed document under the file's new stamp.
 */
#include "foundation/IniFile.h"

#include "foundation/AtomicFile.h"

#include "foundation/Errors.h"
#include "foundation/FileUtilsInternal.h"
#include "codec/Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The source given to errors raised from this file.
const QString kSource = QStringLiteral("Sonivard");

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

void AppendUnicodeEscape(QString& out, char16_t c) {
    out += QStringLiteral("\\u");
    out += QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

// Turns text into a form that UnescapeStoreText gives back unchanged after IniDocument::parse
// reads it. With `name`, it also escapes characters that would end a key or name early, start a
// header or comment, or pass for a byte-order mark. Values need none of these, because parse
// splits at the first "=" and keeps the rest.
QString Escape(QStringView text, bool name) {
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\\': out += QStringLiteral("\\\\"); continue;
        case u'\n': out += QStringLiteral("\\n"); continue;
        case u'\r': out += QStringLiteral("\\r"); continue;
        case u'\t': out += QStringLiteral("\\t"); continue;
        case u'\0': out += QStringLiteral("\\0"); continue;
        case u' ':
            // Only a leading or trailing space needs \s, because parse trims blanks at both ends
            // of keys, values and names: " a b " becomes "\sa b\s", and a lone space becomes "\s".
            if (i == 0 || i == n - 1) out += QStringLiteral("\\s");
            else out += QLatin1Char(' ');
            continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            AppendUnicodeEscape(out, c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A well-formed surrogate pair is copied whole, and both units are consumed, so
            // characters outside the Basic Multilingual Plane stay readable in the file.
            out += text[i];
            out += text[i + 1];
            ++i;
        } else if (QChar::isSurrogate(c)) {
            AppendUnicodeEscape(out, c);  // a lone half would not survive UTF-8
        } else if (name && (c == u'=' || c == u'[' || c == u']' || c == 0xFEFF || (i == 0 && c == u';'))) {
            // Escaped only in names: "=" would split a key early, "[" and "]" would break or fake
            // a header, a leading ";" would make the line a comment, and U+FEFF could be stripped
            // as a byte-order mark.
            AppendUnicodeEscape(out, c);
        } else {
            out += text[i];
        }
    }
    return out;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// ---- file stamps and the parsed-file cache ----------------------------------

struct Stamp {
    // Holds a file's identity and change marks at one moment; any difference means a cached parse
    // may be stale. Device and inode catch a file replaced under the same name, and change time
    // catches a rewrite that kept size and modification time. A default Stamp stands for a missing
    // file, so a cached missing entry keeps matching while the file stays absent.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtim{}, ctim{};
    bool operator==(const Stamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtim.tv_sec == o.mtim.tv_sec &&
               mtim.tv_nsec == o.mtim.tv_nsec && ctim.tv_sec == o.ctim.tv_sec && ctim.tv_nsec == o.ctim.tv_nsec;
    }
};

// Sets exists, so only a successful stat or fstat gives a Stamp that can differ from the missing
// one.
Stamp StampOf(const struct stat& st) {
    Stamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtim = st.st_mtim;
    s.ctim = st.st_ctim;
    return s;
}

// The document is shared and const, so a reader keeps a consistent parse after its entry is
// replaced or the cache is cleared.
struct CacheEntry {
    Stamp stamp;
    std::shared_ptr<const IniDocument> doc;
};

// Recursive, so the same thread may lock it again: UpdateStoreFile holds it while its change
// callback runs, and that callback can reach ReadIniFile.
std::recursive_mutex& CacheMutex() {
    static std::recursive_mutex m;
    return m;
}

QHash<QString, CacheEntry>& Cache() {
    static QHash<QString, CacheEntry> cache;
    return cache;
}

// The syntax prefix keeps the Store and Platform parses of one path apart, since the same bytes
// parse differently in each.
QString CacheKey(const QString& path, IniSyntax syntax) {
    return (syntax == IniSyntax::Store ? QStringLiteral("S:") : QStringLiteral("P:")) + path;
}

// Reads the whole regular file.  Missing or not a regular file: exists=false.
// Returns false (errno set) on a read failure of an existing file.
bool ReadWholeFile(const QString& path, QByteArray& bytes, Stamp& stamp) {
    bytes.clear();
    stamp = Stamp{};
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    // A missing file, or a missing folder on the way, counts as success with no bytes and the
    // missing stamp; any other open error fails with open's errno.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is saved around close, so the caller sees the fstat error rather than one from
        // close.
        const int err = errno;
        ::close(fd);
        errno = err;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    // The buffer is sized from fstat, then read until read returns 0. A file that grew gets 4096
    // more bytes at a time, and one that shrank is cut to what was read.
    bytes.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file grew meanwhile
        const ssize_t r = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (r < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (r == 0) break;
        done += r;
    }
    bytes.resize(done);
    ::close(fd);
    // The stamp comes from the descriptor the bytes were read through, so it belongs to this file
    // even if the name has since been replaced.
    stamp = StampOf(st);
    return true;
}

std::shared_ptr<const IniDocument> ParseBytes(const QByteArray& bytes, IniSyntax syntax) {
    return std::make_shared<const IniDocument>(IniDocument::parse(DecodeIniBytes(bytes), syntax));
}

// Caller holds CacheMutex.  Unreadable files read as empty documents.
std::shared_ptr<const IniDocument> ReadCachedLocked(const QString& path, IniSyntax syntax) {
    // Stats the path, following links, and returns the cached document when its stamp matches, so
    // an unchanged file is neither read nor parsed again.
    auto& cache = Cache();
    const QString key = CacheKey(path, syntax);
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    const bool exists = ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
    Stamp now = exists ? StampOf(st) : Stamp{};
    auto it = cache.find(key);
    if (it != cache.end() && it->stamp == now) return it->doc;

    std::shared_ptr<const IniDocument> doc;
    // A missing file is cached as an empty document under the missing stamp, so each repeated read
    // of it costs one stat.
    if (!exists) {
        doc = std::make_shared<const IniDocument>();
    } else {
        QByteArray bytes;
        Stamp stamp;
        if (!ReadWholeFile(path, bytes, stamp)) {
            // Unreadable: behave as missing, and do not remember it.
            return std::make_shared<const IniDocument>();
        }
        doc = ParseBytes(bytes, syntax);
        // The stamp of the file actually read replaces the one from stat, so a file swapped
        // between the two calls is remembered as what was parsed.
        now = stamp;
    }
    // Playlists are read through here too: keep the cache small.
    if (cache.size() > 32) cache.clear();
    cache.insert(key, CacheEntry{now, doc});
    return doc;
}

// Files a just-changed document under the file's current stamp so the next read reuses it. When
// stat fails, the entry is dropped instead, so no stale document is served.
void RememberLocked(const QString& path, IniSyntax syntax, std::shared_ptr<const IniDocument> doc) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0) {
        Cache().remove(CacheKey(path, syntax));
        return;
    }
    Cache().insert(CacheKey(path, syntax), CacheEntry{StampOf(st), std::move(doc)});
}

// The file a write goes to: a symbolic link is followed so the link stays.
QString WriteTarget(const QString& path) {
    // lstat tells whether the name itself is a link, and realpath then resolves the whole chain.
    // When the name is no link, or realpath fails, the name is returned unchanged.
    const QByteArray native = QFile::encodeName(path);
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(native.constData(), resolved))
        return QFile::decodeName(resolved);
    return path;
}

// An exclusive lock of a folder for one read-change-write cycle.
class FolderLock {
public:
    // Blocks until flock grants an exclusive lock on the folder, retrying when a signal interrupts
    // the wait. The lock only excludes others that also flock this folder, such as UpdateStoreFile
    // in another process.
    explicit FolderLock(const QString& folder) {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

// Creates a missing folder and its missing parents (private to the user, as
// configuration folders are); raises the numbered error of a failed step.
void EnsureFolder(const QString& folder) {
    // cleanPath removes redundant separators and dot parts before MakeFolders gets the bytes; a
    // failure raises with the errno MakeFolders left.
    if (!FileUtilsInternal::MakeFolders(QFile::encodeName(QDir::cleanPath(folder))))
        RaiseErrno(errno, true, kSource, folder);
}

// ---- platform-syntax decoding --------------------------------------------------

bool IsAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// One line of an 8-bit file: UTF-8 when it is valid UTF-8, else Windows-1252.
QString DecodeEightBitLine(QByteArrayView bytes) {
    // ASCII bytes read the same in Latin-1, UTF-8 and Windows-1252, so the common case skips both
    // decoders.
    if (IsAscii(bytes)) return QString::fromLatin1(bytes);
    // Stateless, so a line's decoding and its error depend only on its own bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    const std::u16string wide = cp1252::Decode(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

// Only the opening bracket is needed; a line with no "]" is still a header.
bool IsSectionHeader(QStringView trimmed) { return trimmed.startsWith(QLatin1Char('[')); }

// The name is the text between "[" and the first "]", trimmed, and anything after is ignored: "[
// Main ] x" gives "Main".
QString PlatformSectionName(QStringView trimmed) {
    QStringView inner = trimmed.mid(1);
    const qsizetype close = inner.indexOf(QLatin1Char(']'));
    if (close >= 0) inner = inner.left(close);
    return TrimBlanksView(inner).toString();
}

}  // namespace

// Trims only spaces and tabs; parse removes a line's trailing CR itself before calling this.
QStringView TrimBlanksView(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// Strips one matching pair of double or single quotes around a value: "a b" in double quotes gives
// a b. Mismatched quotes, or a value that is a single quote character, are kept as they are.
QStringView PlatformIniValue(QStringView trimmed) {
    if (trimmed.size() >= 2 && (trimmed.front() == QLatin1Char('"') || trimmed.front() == QLatin1Char('\'')) &&
        trimmed.back() == trimmed.front())
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// ---- IniDocument ---------------------------------------------------------------

IniDocument::Section* IniDocument::findSection(const QString& section) {
    // m_index maps a case-insensitive Name to the section's position in m_sections, so section
    // lookups ignore letter case.
    auto it = m_index.constFind(Name{section});
    return it == m_index.constEnd() ? nullptr : &m_sections[static_cast<size_t>(*it)];
}

const IniDocument::Section* IniDocument::findSection(const QString& section) const {
    auto it = m_index.constFind(Name{section});
    return it == m_index.constEnd() ? nullptr : &m_sections[static_cast<size_t>(*it)];
}

// A name equal ignoring case returns the existing section, which keeps the spelling it was first
// given.
IniDocument::Section& IniDocument::addSection(const QString& name) {
    auto it = m_index.constFind(Name{name});
    if (it != m_index.constEnd()) return m_sections[static_cast<size_t>(*it)];
    m_index.insert(Name{name}, static_cast<int>(m_sections.size()));
    m_sections.push_back(Section{name, {}, {}});
    return m_sections.back();
}

// ASCII is lowered directly as the fast path, and other code units are case-folded. A surrogate
// pair is folded as one code point, so characters outside the Basic Multilingual Plane fold
// correctly.
size_t qHash(const IniDocument::Name& name, size_t seed) noexcept {
    // FNV-1a over the case-folded code points, so names equal ignoring case
    // hash alike (the same folding as the comparison).
    size_t h = 1469598103934665603ull ^ seed;
    const QChar* p = name.text.constData();
    const QChar* const end = p + name.text.size();
    for (; p < end; ++p) {
        char32_t c = p->unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') c += 32;
        } else if (p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate()) {
            c = QChar::toCaseFolded(QChar::surrogateToUcs4(p[0], p[1]));
            ++p;
        } else {
            c = QChar::toCaseFolded(c);
        }
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Called by parse and by setValue, but only parse can meet a duplicate key. The duplicate is then
// dropped, so the first of equal keys keeps its value and its place.
void IniDocument::addEntry(Section& s, const QString& key, const QString& value) {
    const Name name{key};
    if (s.index.contains(name)) return;  // the first of equal keys counts
    s.index.insert(name, static_cast<int>(s.entries.size()));
    s.entries.emplace_back(key, value);
}

// Reads line by line, ignoring blank lines, lines whose trimmed text starts with ";", and key
// lines with no "=". Store syntax unescapes names, keys and values. Platform syntax takes keys as
// written, strips quotes from values, and skips every key of a repeated section.
IniDocument IniDocument::parse(QStringView text, IniSyntax syntax) {
    IniDocument doc;
    if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
    Section* current = nullptr;
    bool skippingDuplicate = false;  // platform: a repeated section does not count
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // The test is <= n so that a last line without LF is still read; text ending in LF yields one
    // extra empty line, which is skipped.
    while (pos <= n) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0) end = n;
        QStringView line = text.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringView t = TrimBlanksView(line);
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        if (IsSectionHeader(t)) {
            QString name;
            if (syntax == IniSyntax::Store) {
                QStringView inner = t.mid(1);
                if (inner.endsWith(QLatin1Char(']'))) inner.chop(1);
                name = UnescapeStoreText(TrimBlanksView(inner));
            } else {
                name = PlatformSectionName(t);
            }
            // In Store syntax, a repeated section merges into the first one, whose earlier keys
            // still win; in Platform syntax, its keys are all skipped.
            skippingDuplicate = syntax == IniSyntax::Platform && doc.m_index.contains(Name{name});
            current = &doc.addSection(name);
            continue;
        }
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq < 0 || skippingDuplicate) continue;
        if (!current) current = &doc.addSection(QString());  // keys before any section
        const QStringView rawKey = TrimBlanksView(t.left(eq));
        const QStringView rawValue = TrimBlanksView(t.mid(eq + 1));
        if (syntax == IniSyntax::Store) {
            addEntry(*current, UnescapeStoreText(rawKey), UnescapeStoreText(rawValue));
        } else {
            addEntry(*current, rawKey.toString(), PlatformIniValue(rawValue).toString());
        }
        // A large section (a long playlist) is given room for the lines still
        // to come at once, instead of growing its index step by step.
        if (current->entries.size() == 4096) {
            // Counting the LFs left bounds the lines still to come. With 10,000 LFs left, room for
            // 4,096 + 10,001 entries is reserved at once. This runs only once per section, when
            // the count reaches exactly 4096.
            const size_t rest = size_t(text.sliced(std::min(pos, n)).count(QLatin1Char('\n'))) + 1;
            current->entries.reserve(current->entries.size() + rest);
            current->index.reserve(qsizetype(current->entries.size() + rest));
        }
    }
    return doc;
}

// Writes the form parse reads back in Store syntax. The nameless section's entries come first,
// without a header, then each named section after a blank line. Keys and section names are escaped
// as names, values as values. A Store "[]" header parses into that same nameless section, so it
// comes out headerless.
QString IniDocument::toStoreText() const {
    QString out;
    // Keys before any section come first, without a header.
    if (const Section* loose = findSection(QString())) {
        for (const auto& [k, v] : loose->entries)
            out += EscapeStoreName(k) + QLatin1Char('=') + EscapeStoreValue(v) + QLatin1Char('\n');
    }
    for (const Section& s : m_sections) {
        if (s.name.isEmpty()) continue;
        if (!out.isEmpty()) out += QLatin1Char('\n');
        out += QLatin1Char('[') + EscapeStoreName(s.name) + QStringLiteral("]\n");
        for (const auto& [k, v] : s.entries)
            out += EscapeStoreName(k) + QLatin1Char('=') + EscapeStoreValue(v) + QLatin1Char('\n');
    }
    return out;
}

// Returns a pointer into the document, or null when the section or key is absent; both lookups
// ignore letter case.
const QString* IniDocument::value(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    auto it = s->index.constFind(Name{key});
    return it == s->index.constEnd() ? nullptr : &s->entries[static_cast<size_t>(*it)].second;
}

// Returns whether the document changed, which is false only when the key already holds an equal
// value. A missing section or key is created and counts as a change. An existing key keeps its
// first spelling.
bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    Section& s = addSection(section);
    auto it = s.index.constFind(Name{key});
    if (it == s.index.constEnd()) {
        addEntry(s, key, value);
        return true;
    }
    QString& stored = s.entries[static_cast<size_t>(*it)].second;
    if (stored == value) return false;
    stored = value;
    return true;
}

// Erasing shifts the positions of later entries, so the index is rebuilt from scratch, costing
// time linear in the section's size.
bool IniDocument::removeKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s) return false;
    auto it = s->index.constFind(Name{key});
    if (it == s->index.constEnd()) return false;
    s->entries.erase(s->entries.begin() + *it);
    s->index.clear();
    for (size_t i = 0; i < s->entries.size(); ++i) s->index.insert(Name{s->entries[i].first}, static_cast<int>(i));
    return true;
}

// Same rebuild as removeKey, for the positions of the sections that follow.
bool IniDocument::removeSection(const QString& section) {
    auto it = m_index.constFind(Name{section});
    if (it == m_index.constEnd()) return false;
    m_sections.erase(m_sections.begin() + *it);
    m_index.clear();
    for (size_t i = 0; i < m_sections.size(); ++i) m_index.insert(Name{m_sections[i].name}, static_cast<int>(i));
    return true;
}

// ---- escapes and decoding ------------------------------------------------------

QString EscapeStoreValue(QStringView text) { return Escape(text, false); }
QString EscapeStoreName(QStringView text) { return Escape(text, true); }

QString UnescapeStoreText(QStringView text) {
    if (!text.contains(QLatin1Char('\\'))) return text.toString();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const char16_t e = text[i + 1].unicode();
        switch (e) {
        case u'\\':
            out += QLatin1Char('\\');
            ++i;
            continue;
        case u'n':
            out += QLatin1Char('\n');
            ++i;
            continue;
        case u'r':
            out += QLatin1Char('\r');
            ++i;
            continue;
        case u't':
            out += QLatin1Char('\t');
            ++i;
            continue;
        case u'0':
            out += QChar(0);
            ++i;
            continue;
        case u's':
            out += QLatin1Char(' ');
            ++i;
            continue;
        case u'u':
            if (i + 5 < n) {
                int v = 0;
                bool ok = true;
                for (int k = 0; k < 4 && ok; ++k) {
                    const int d = HexDigit(text[i + 2 + k]);
                    ok = d >= 0;
                    v = v * 16 + d;
                }
                if (ok) {
                    out += QChar(static_cast<char16_t>(v));
                    i += 5;
                    continue;
                }
            }
            break;
        default: break;
        }
        out += c;  // an unknown escape stays as written
    }
    return out;
}

// A UTF-16LE byte-order mark selects UTF-16LE for the rest. Otherwise a UTF-8 mark is dropped and
// the whole body is tried as UTF-8. Only when that fails is each LF-separated line decoded on its
// own, so one Windows-1252 line does not spoil the UTF-8 lines around it.
QString DecodeIniBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d.decode(bytes.mid(2));
    }
    const QByteArrayView body =
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    // Lines that are not UTF-8 are Windows-1252, each line on its own (an LF
    // is never part of a UTF-8 sequence, so splitting there is safe).
    text.clear();
    text.reserve(body.size());
    // The test is <= size so the last piece is decoded, even an empty one after a final LF. An LF
    // is put back only between pieces, so the line count is kept.
    for (qsizetype pos = 0; pos <= body.size();) {
        qsizetype end = body.indexOf('\n', pos);
        if (end < 0) end = body.size();
        text += DecodeEightBitLine(body.sliced(pos, end - pos));
        if (end < body.size()) text += QLatin1Char('\n');
        pos = end + 1;
    }
    return text;
}

// ---- files ---------------------------------------------------------------------

std::shared_ptr<const IniDocument> ReadIniFile(const QString& path, IniSyntax syntax) {
    // The document returned is shared and immutable: a later write produces a new document and
    // leaves this one as it was.
    std::lock_guard lock(CacheMutex());
    return ReadCachedLocked(path, syntax);
}

// The store's atomic write (foundation/AtomicFile.h), whose errors name the
// store file.
void WriteStoreFileAtomically(const QString& path, const QByteArray& bytes) {
    // Only SvError is rewrapped, with kSource as its source and the resolved target added to its
    // description; other exceptions pass through untouched.
    const QString target = WriteTarget(path);
    try {
        AtomicFileWriter file(target);
        file.write(bytes);
        file.commit();
    } catch (const SvError& error) {
        throw SvError(error.number(), kSource, error.description() + QStringLiteral(" (") + target + QLatin1Char(')'));
    }
}

// The cache mutex is taken first; then the folder is created and locked, and only then is the file
// read. So read, change and write see no other writer that also locks the folder. `change` returns
// whether it altered the document, and only then is the file written.
void UpdateStoreFile(const QString& path, const std::function<bool(IniDocument&)>& change) {
    std::lock_guard lock(CacheMutex());
    const QString target = WriteTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    EnsureFolder(folder);
    FolderLock folderLock(folder);

    // The parsed file we hold is good when the file has not changed since;
    // anything else is read afresh, and a file that cannot be read stops the
    // write (it must not be replaced by what little we know).
    std::shared_ptr<IniDocument> doc;
    struct stat st {};
    // The cache is looked up under `path`, but the stamp is taken from `target`. The cached
    // document is copied, so the change never touches what readers hold.
    auto cached = Cache().constFind(CacheKey(path, IniSyntax::Store));
    if (cached != Cache().constEnd() && ::stat(QFile::encodeName(target).constData(), &st) == 0 &&
        S_ISREG(st.st_mode) && cached->stamp == StampOf(st)) {
        doc = std::make_shared<IniDocument>(*cached->doc);
    } else {
        QByteArray bytes;
        Stamp stamp;
        // A missing file yields an empty document, so the write then creates the file.
        if (!ReadWholeFile(target, bytes, stamp)) RaiseErrno(errno, false, kSource, target);
        doc = std::make_shared<IniDocument>(IniDocument::parse(DecodeIniBytes(bytes), IniSyntax::Store));
    }
    if (!change(*doc)) {
        // Even when nothing changed, the document is filed under the current stamp, so the next
        // read skips parsing.
        RememberLocked(path, IniSyntax::Store, std::move(doc));
        return;
    }
    // Written as UTF-8 with no byte-order mark, which DecodeIniBytes reads back as UTF-8.
    WriteStoreFileAtomically(target, doc->toStoreText().toUtf8());
    RememberLocked(path, IniSyntax::Store, std::move(doc));
}
