#include "playlists/B4SReading.h"

#include "playlists/PlaylistNumbers.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QXmlStreamReader>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <vector>

namespace {

// Only these element names matter; they are matched exactly, prefix included.
enum class Tag : uint8_t { Other, WinampXML, Playlist, Entry, Name, Length };

Tag TagOf(QStringView name) {
    return name == QLatin1String("entry")       ? Tag::Entry
           : name == QLatin1String("Name")      ? Tag::Name
           : name == QLatin1String("Length")    ? Tag::Length
           : name == QLatin1String("playlist")  ? Tag::Playlist
           : name == QLatin1String("WinampXML") ? Tag::WinampXML
                                                : Tag::Other;
}

// The same for a name of ASCII bytes.
Tag TagOf(const char* name, size_t size) {
    const auto is = [&](const char* text) { return std::memcmp(name, text, size) == 0; };
    switch (size) {
    case 4: return is("Name") ? Tag::Name : Tag::Other;
    case 5: return is("entry") ? Tag::Entry : Tag::Other;
    case 6: return is("Length") ? Tag::Length : Tag::Other;
    case 8: return is("playlist") ? Tag::Playlist : Tag::Other;
    case 9: return is("WinampXML") ? Tag::WinampXML : Tag::Other;
    default: return Tag::Other;
    }
}

// A Length text as a whole number (blanks around it allowed, rounded halves
// to even); 0 when it is no number or out of range.
int32_t LengthValue(QStringView text) { return IniWholeNumber(text.trimmed()).value_or(0); }

// What a reader's elements and text make of the entries, whichever reader
// tells them: it keeps the open elements and takes the entry elements in a
// playlist in a WinampXML, with the text of their first Name and Length.
class EntryCollector {
public:
    explicit EntryCollector(PlaylistEntries& found) : m_found(found), m_firstFound(found.size()) {}

    // An element starts.  True when it is an entry element that is read: its
    // Playstring, when it has one, then goes to playstring().
    bool start(Tag tag) {
        if (m_depth == m_stack.size()) m_stack.emplace_back();
        Element& element = m_stack[m_depth];
        element.tag = tag;
        element.entry = -1;
        element.owner = -1;
        if (!element.text.isEmpty()) element.text.resize(0);  // keeps its room for the next text
        bool selected = false;
        if (tag == Tag::Entry && m_depth >= 2 && m_stack[m_depth - 1].tag == Tag::Playlist &&
            m_stack[m_depth - 2].tag == Tag::WinampXML) {
            ++m_selected;
            element.entry = int64_t(m_found.size());
            m_found.emplace_back();
            m_seen.push_back(0);
            m_entries.push_back(m_depth);
            selected = true;
        } else if (m_depth >= 1 && m_stack[m_depth - 1].entry >= 0 && (tag == Tag::Name || tag == Tag::Length)) {
            const int64_t owner = m_stack[m_depth - 1].entry;
            const uint8_t bit = tag == Tag::Name ? NameSeen : LengthSeen;
            uint8_t& seen = m_seen[size_t(owner) - m_firstFound];
            if (!(seen & bit)) {
                seen |= bit;
                element.owner = owner;
                m_capturing.push_back(m_depth);
            }
        }
        ++m_depth;
        return selected;
    }
    // The Playstring of the entry element that just started.
    void playstring(QString value) {
        if (value.startsWith(QLatin1String("file:"))) value.remove(0, 5);
        m_found.back().FileName = std::move(value);
        m_seen.back() |= Playstring;
    }
    // Whether text read now goes anywhere: into the Name or Length of the
    // innermost entry open, when one of them is open (the text of an entry
    // inside an outer entry's Name is the inner entry's alone, so each
    // character goes to one place); and whether to a string of its own (the
    // first text of that Name).
    bool capturing() const { return !m_capturing.empty() && m_capturing.back() > m_entries.back(); }
    bool wantsString() const { return m_stack[m_capturing.back()].text.isNull(); }
    void characters(QStringView text) {
        QString& into = m_stack[m_capturing.back()].text;
        if (into.isNull()) into = text.toString();
        else into += text;
    }
    void characters(QString&& text) {
        if (wantsString()) m_stack[m_capturing.back()].text = std::move(text);
        else characters(QStringView(text));
    }
    void end() {
        Element& element = m_stack[--m_depth];
        if (element.entry >= 0) m_entries.pop_back();
        if (element.owner < 0) return;
        m_capturing.pop_back();  // the innermost capture ends first
        PlaylistEntryInfo& entry = m_found[size_t(element.owner)];
        if (element.tag == Tag::Name) entry.Title = std::move(element.text);
        else entry.Length = LengthValue(element.text);
    }
    // After the document: false, with nothing left appended, when it was not
    // well-formed or held no entry element; else true, with the entries that
    // have a Playstring.
    bool finish(bool wellFormed) {
        if (!wellFormed || m_selected == 0) {
            m_found.resize(m_firstFound);
            return false;
        }
        size_t kept = m_firstFound;
        for (size_t i = m_firstFound; i < m_found.size(); ++i) {
            if (!(m_seen[i - m_firstFound] & Playstring)) continue;
            if (kept != i) m_found[kept] = std::move(m_found[i]);
            ++kept;
        }
        m_found.resize(kept);
        return true;
    }

private:
    struct Element {
        Tag tag = Tag::Other;
        int64_t entry = -1;  // a selected entry element: its index in m_found
        int64_t owner = -1;  // the first Name or Length of one: that entry
        QString text;        // ... and the text read inside it so far
    };
    enum Seen : uint8_t { Playstring = 1, NameSeen = 2, LengthSeen = 4 };

    PlaylistEntries& m_found;
    const size_t m_firstFound;
    std::vector<Element> m_stack;  // the open elements are the first m_depth
    size_t m_depth = 0;
    std::vector<uint8_t> m_seen;      // per entry from m_firstFound
    std::vector<size_t> m_capturing;  // stack positions of open Name and Length elements
    std::vector<size_t> m_entries;    // stack positions of open entry elements that are read
    size_t m_selected = 0;
};

// ---- the quick reader ----------------------------------------------------------------

// Bytes that end a run of plain ASCII characters: in text, '<', '&', CR,
// ']' (of "]]>"), the control characters XML does not allow and every byte
// of a longer UTF-8 sequence (checked there); in attribute values also the
// quotes, TAB and LF.
struct ByteClasses {
    std::array<bool, 256> text{}, attribute{};
};

constexpr ByteClasses MakeByteClasses() {
    ByteClasses c;
    for (int b = 0; b < 256; ++b) c.text[b] = c.attribute[b] = b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n');
    for (int b : {'<', '&', '\r'}) c.text[b] = c.attribute[b] = true;
    c.text[']'] = true;
    for (int b : {'"', '\'', '\t', '\n'}) c.attribute[b] = true;
    return c;
}

constexpr ByteClasses kBytes = MakeByteClasses();

// The first byte from `p` on that ends a plain run (or `end`).
const char* SkipPlain(const char* p, const char* const end, bool attribute) {
#ifdef __SSE2__
    // Sixteen bytes at a time: the control characters and every byte from
    // 0x80 on compare below 0x20 as signed bytes.
    const __m128i below = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n');
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    const __m128i third = _mm_set1_epi8(attribute ? '"' : ']');
    const __m128i fourth = _mm_set1_epi8(attribute ? '\'' : ']');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i stop = _mm_cmplt_epi8(v, below);
        if (!attribute) stop = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lf)), stop);
        stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)));
        stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, third), _mm_cmpeq_epi8(v, fourth)));
        const int mask = _mm_movemask_epi8(stop);
        if (mask) return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    const std::array<bool, 256>& special = attribute ? kBytes.attribute : kBytes.text;
    while (p < end && !special[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes UTF-8 that the reader has found well-formed (a byte-order mark
// is a character like any other); returns the end of what it wrote.
QChar* AppendUtf8(QChar* out, const char* p, const char* const end) {
    while (p < end) {
        const uint32_t c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            *out++ = QChar(char16_t(c));
            ++p;
            continue;
        }
        const auto next = [&](int k) { return uint32_t(static_cast<unsigned char>(p[k]) & 0x3F); };
        if (c < 0xE0) {
            *out++ = QChar(char16_t(((c & 0x1F) << 6) | next(1)));
            p += 2;
        } else if (c < 0xF0) {
            *out++ = QChar(char16_t(((c & 0x0F) << 12) | (next(1) << 6) | next(2)));
            p += 3;
        } else {
            const uint32_t u = ((c & 0x07) << 18) | (next(1) << 12) | (next(2) << 6) | next(3);
            *out++ = QChar(QChar::highSurrogate(u));
            *out++ = QChar(QChar::lowSurrogate(u));
            p += 4;
        }
    }
    return out;
}

// Reads the document in one pass over its bytes; `give up` (a false result
// of any step) means the document holds something this reader does not
// check itself.
class QuickReader {
public:
    QuickReader(QByteArrayView utf8, EntryCollector& out)
        : m_p(utf8.data()), m_end(utf8.data() + utf8.size()), m_out(out) {}

    bool read() {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0) m_p += 3;
        if (startsWith("<?xml") && !declaration()) return false;
        bool rootDone = false;
        while (true) {
            // Between the elements of the document's top level: blanks and comments.
            skipSpace();
            if (m_p == m_end) return rootDone;
            if (*m_p != '<') return false;
            if (startsWith("<!--")) {
                if (!comment()) return false;
                continue;
            }
            if (rootDone || m_p + 1 == m_end || !IsNameStart(m_p[1])) return false;
            if (!element()) return false;
            rootDone = true;
        }
    }

private:
    struct Attribute {
        const char* name;
        size_t nameSize;
        const char* value;  // between the quotes
        const char* valueEnd;
        bool plain;  // no reference, no blank to make a space
    };

    bool startsWith(const char* text) const {
        const size_t n = std::strlen(text);
        return size_t(m_end - m_p) >= n && std::memcmp(m_p, text, n) == 0;
    }
    bool skipSpace() {
        // (A local pointer: a member read through char pointers would be
        // stored and loaded again at every step.)
        const char* p = m_p;
        while (p < m_end && IsSpace(*p)) ++p;
        std::swap(p, m_p);
        return m_p != p;
    }
    bool expect(char c) {
        if (m_p == m_end || *m_p != c) return false;
        ++m_p;
        return true;
    }
    // A name of ASCII letters, digits, '_', '.' and '-', not beginning with
    // "xml" in any case (those are reserved, and namespace declarations begin so).
    bool name(const char*& start, size_t& size) {
        start = m_p;
        if (m_p == m_end || !IsNameStart(*m_p)) return false;
        const char* p = m_p;
        while (p < m_end && IsNameChar(*p)) ++p;
        m_p = p;
        size = size_t(m_p - start);
        if (m_p < m_end && *m_p == ':') return false;
        return !(size >= 3 && (start[0] | 0x20) == 'x' && (start[1] | 0x20) == 'm' && (start[2] | 0x20) == 'l');
    }
    // <?xml version="1.0" [encoding="UTF-8"] [standalone="yes"|"no"] ?>
    enum class Pseudo { Absent, Present, Bad };
    Pseudo pseudoAttribute(const char* key, std::initializer_list<const char*> values) {
        const char* const back = m_p;
        if (!skipSpace() || !startsWith(key)) {
            m_p = back;
            return Pseudo::Absent;
        }
        m_p += std::strlen(key);
        skipSpace();
        if (!expect('=')) return Pseudo::Bad;
        skipSpace();
        if (m_p == m_end || (*m_p != '"' && *m_p != '\'')) return Pseudo::Bad;
        const char quote = *m_p++;
        for (const char* value : values) {
            const size_t n = std::strlen(value);
            if (size_t(m_end - m_p) > n && std::memcmp(m_p, value, n) == 0 && m_p[n] == quote) {
                m_p += n + 1;
                return Pseudo::Present;
            }
        }
        return Pseudo::Bad;
    }
    bool declaration() {
        m_p += 5;
        if (pseudoAttribute("version", {"1.0"}) != Pseudo::Present) return false;
        if (pseudoAttribute("encoding", {"UTF-8", "utf-8"}) == Pseudo::Bad) return false;
        if (pseudoAttribute("standalone", {"yes", "no"}) == Pseudo::Bad) return false;
        skipSpace();
        if (!startsWith("?>")) return false;
        m_p += 2;
        return true;
    }
    // <!-- ... --> with no "--" inside.
    bool comment() {
        m_p += 4;
        for (; m_p < m_end; ++m_p) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '-' && m_p + 1 < m_end && m_p[1] == '-') {
                if (m_p + 2 < m_end && m_p[2] == '>') {
                    m_p += 3;
                    return true;
                }
                return false;
            }
            if (c < 0x20 && !IsSpace(char(c))) return false;
            if (c >= 0x80) {
                if (!character()) return false;
                --m_p;  // the loop steps past the last byte
            }
        }
        return false;
    }
    // At the first byte of a character beyond ASCII: steps past it when it
    // is well-formed UTF-8 and a character XML allows (not U+FFFE or U+FFFF).
    bool character() {
        const auto* s = reinterpret_cast<const unsigned char*>(m_p);
        const size_t left = size_t(m_end - m_p);
        const unsigned char c = s[0];
        size_t need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) need = 1;
        else if (c == 0xE0) need = 2, lo = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) need = 2;
        else if (c == 0xED) need = 2, hi = 0x9F;  // no surrogates
        else if (c >= 0xEE && c <= 0xEF) need = 2;
        else if (c == 0xF0) need = 3, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) need = 3;
        else if (c == 0xF4) need = 3, hi = 0x8F;  // up to U+10FFFF
        else return false;
        if (left <= need || s[1] < lo || s[1] > hi) return false;
        for (size_t k = 2; k <= need; ++k)
            if (s[k] < 0x80 || s[k] > 0xBF) return false;
        if (c == 0xEF && s[1] == 0xBF && (s[2] & 0xFE) == 0xBE) return false;
        m_p += need + 1;
        return true;
    }
    // A reference after its '&': the character it stands for, or 0 when it
    // is none this reader knows (an entity of a DTD, a character XML does
    // not allow).
    uint32_t reference(const char*& at) const {
        const char* p = at;
        uint32_t value = 0;
        if (p < m_end && *p == '#') {
            ++p;
            const bool hex = p < m_end && *p == 'x';
            if (hex) ++p;
            const char* const digits = p;
            for (; p < m_end && *p != ';'; ++p) {
                int d;
                if (*p >= '0' && *p <= '9') d = *p - '0';
                else if (hex && (*p | 0x20) >= 'a' && (*p | 0x20) <= 'f') d = (*p | 0x20) - 'a' + 10;
                else return 0;
                value = value * (hex ? 16 : 10) + uint32_t(d);
                if (value > 0x10FFFF) return 0;
            }
            if (p == digits || p == m_end || !IsXmlChar(value)) return 0;
        } else {
            static const struct {
                const char* name;
                char value;
            } predefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            for (const auto& e : predefined) {
                const size_t n = std::strlen(e.name);
                if (size_t(m_end - p) > n && std::memcmp(p, e.name, n) == 0 && p[n] == ';') {
                    value = uint32_t(e.value);
                    p += n;
                    break;
                }
            }
            if (value == 0) return 0;
        }
        at = p + 1;  // past the ';'
        return value;
    }
    // Runs over character data up to `stop` (text: '<' or the end;
    // attribute: the quote).  `plain` tells whether it holds no reference
    // and nothing to normalise; false when the data holds what this reader
    // does not check itself.
    bool scan(bool attribute, char quote, bool& plain) {
        plain = true;
        while (true) {
            m_p = SkipPlain(m_p, m_end, attribute);
            if (m_p == m_end) return !attribute;
            const char c = *m_p;
            if (attribute ? c == quote : c == '<') return true;
            switch (c) {
            case '&':
                ++m_p;
                if (!reference(m_p)) return false;
                plain = false;
                continue;
            case '\r':
            case '\t':
            case '\n': plain = false; break;
            case '"':
            case '\'': break;  // the other quote
            case ']':
                if (m_end - m_p >= 3 && m_p[1] == ']' && m_p[2] == '>') return false;
                break;
            case '<': return false;  // inside an attribute value
            default:
                if (static_cast<unsigned char>(c) < 0x80 || !character()) return false;
                continue;
            }
            ++m_p;
        }
    }
    // The characters of data `scan` has passed, decoded into the scratch
    // buffer: references replaced, line ends made LF (text) or each blank a
    // space (attribute values).
    QStringView decode(const char* from, const char* to, bool attribute, bool plain) {
        // Never more UTF-16 units than UTF-8 bytes.
        if (m_scratch.size() < to - from) m_scratch.resize(to - from);
        QChar* const begin = m_scratch.data();
        QChar* out = begin;
        if (plain) {
            out = AppendUtf8(out, from, to);
            return QStringView(begin, out);
        }
        while (from < to) {
            const char* run = from;
            while (run < to && *run != '&' && *run != '\r' && !(attribute && (*run == '\t' || *run == '\n'))) ++run;
            out = AppendUtf8(out, from, run);
            if (run == to) break;
            from = run + 1;
            if (*run == '&') {
                const uint32_t c = reference(from);
                if (QChar::requiresSurrogates(c)) {
                    *out++ = QChar(QChar::highSurrogate(c));
                    *out++ = QChar(QChar::lowSurrogate(c));
                } else {
                    *out++ = QChar(char16_t(c));
                }
            } else {
                if (*run == '\r' && from < to && *from == '\n') ++from;  // CR LF is one line end
                *out++ = attribute ? QLatin1Char(' ') : QLatin1Char('\n');
            }
        }
        return QStringView(begin, out);
    }
    // The same as a string of its own.
    QString decodeToString(const char* from, const char* to, bool attribute, bool plain) {
        if (!plain) return decode(from, to, attribute, plain).toString();
        QString text(to - from, Qt::Uninitialized);
        text.truncate(AppendUtf8(text.data(), from, to) - text.constData());
        return text;
    }
    // A start tag at '<', its content and its end tag.
    bool element() {
        const size_t outer = m_open.size();
        if (!startTag()) return false;
        while (m_open.size() > outer) {
            const char* const textStart = m_p;
            bool plain;
            if (!scan(false, 0, plain) || m_p == m_end) return false;
            if (m_p != textStart && m_out.capturing()) {
                if (m_out.wantsString()) m_out.characters(decodeToString(textStart, m_p, false, plain));
                else m_out.characters(decode(textStart, m_p, false, plain));
            }
            if (startsWith("</")) {
                if (!endTag()) return false;
            } else if (startsWith("<!--")) {
                if (!comment()) return false;
            } else if (m_p + 1 < m_end && IsNameStart(m_p[1])) {
                if (!startTag()) return false;
            } else {
                return false;  // CDATA, a processing instruction, a DTD part or no markup
            }
        }
        return true;
    }
    bool startTag() {
        ++m_p;
        const char* tagName;
        size_t tagSize;
        if (!name(tagName, tagSize)) return false;
        m_attributes.clear();
        bool empty = false;
        while (true) {
            const bool spaced = skipSpace();
            if (m_p == m_end) return false;
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            if (*m_p == '/') {
                if (m_p + 1 == m_end || m_p[1] != '>') return false;
                m_p += 2;
                empty = true;
                break;
            }
            // (A tag with many attributes is left to Qt's reader: each is
            // checked against the others.)
            Attribute a;
            if (!spaced || m_attributes.size() == kMostAttributes || !name(a.name, a.nameSize)) return false;
            skipSpace();
            if (!expect('=')) return false;
            skipSpace();
            if (m_p == m_end || (*m_p != '"' && *m_p != '\'')) return false;
            const char quote = *m_p++;
            a.value = m_p;
            if (!scan(true, quote, a.plain)) return false;
            a.valueEnd = m_p++;
            for (const Attribute& other : m_attributes)
                if (other.nameSize == a.nameSize && std::memcmp(other.name, a.name, a.nameSize) == 0) return false;
            m_attributes.push_back(a);
        }
        if (m_out.start(TagOf(tagName, tagSize))) {
            for (const Attribute& a : m_attributes)
                if (a.nameSize == 10 && std::memcmp(a.name, "Playstring", 10) == 0)
                    m_out.playstring(decodeToString(a.value, a.valueEnd, true, a.plain));
        }
        if (empty) m_out.end();
        else m_open.push_back({tagName, tagSize});
        return true;
    }
    bool endTag() {
        m_p += 2;
        const char* tagName;
        size_t tagSize;
        if (!name(tagName, tagSize)) return false;
        skipSpace();
        if (!expect('>')) return false;
        const auto& [openName, openSize] = m_open.back();
        if (openSize != tagSize || std::memcmp(openName, tagName, tagSize) != 0) return false;
        m_open.pop_back();
        m_out.end();
        return true;
    }

    static constexpr size_t kMostAttributes = 32;

    const char* m_p;
    const char* const m_end;
    EntryCollector& m_out;
    std::vector<std::pair<const char*, size_t>> m_open;  // names of the open elements
    std::vector<Attribute> m_attributes;                 // of the start tag being read
    QString m_scratch;
};

// ---- what Qt's reader is given -------------------------------------------------------

bool IsXmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The encoding the XML declaration at the start of `text` names, or "".
// (Where this reads a name out of a declaration Qt's reader does not take,
// that reader refuses the document all the same.)
QString DeclaredEncoding(QStringView text) {
    if (text.size() < 6 || !text.startsWith(QLatin1String("<?xml")) || !IsXmlSpace(text[5].unicode())) return {};
    const qsizetype close = text.indexOf(QLatin1String("?>"));
    if (close < 0) return {};
    const QStringView declaration = text.first(close);
    for (qsizetype at = declaration.indexOf(QLatin1String("encoding")); at > 0;
         at = declaration.indexOf(QLatin1String("encoding"), at + 1)) {
        if (!IsXmlSpace(declaration[at - 1].unicode())) continue;
        qsizetype p = at + 8;
        while (p < close && IsXmlSpace(declaration[p].unicode())) ++p;
        if (p == close || declaration[p] != QLatin1Char('=')) continue;
        ++p;
        while (p < close && IsXmlSpace(declaration[p].unicode())) ++p;
        if (p == close || (declaration[p] != QLatin1Char('"') && declaration[p] != QLatin1Char('\''))) continue;
        const qsizetype end = declaration.indexOf(declaration[p], p + 1);
        if (end > p) return declaration.sliced(p + 1, end - p - 1).toString();
    }
    return {};
}

// Qt's reader compares each attribute of an element with every one before
// it and looks every name up through each namespace declaration in force,
// so the work of a document with many of either grows with their square.
// A B4S file needs two attributes at most and no namespace at all.
constexpr size_t kMostAttributes = 256;
constexpr size_t kMostNamespacesInForce = 256;

// Passes a quoted value or the rest of a comment, CDATA section or
// processing instruction: the position after `close`, or `end`.
const char16_t* Past(const char16_t* p, const char16_t* end, QStringView close) {
    const qsizetype at = QStringView(p, end).indexOf(close);
    return at < 0 ? end : p + at + close.size();
}

}  // namespace

std::optional<QString> B4SDocumentText(QByteArrayView bytes) {
    const QStringConverter::Encoding first =
        QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    QString text = QStringDecoder(first).decode(bytes);
    const QString declared = DeclaredEncoding(text);
    if (declared.isEmpty()) return text;
    const QByteArray name = declared.toUtf8();
    if (QStringConverter::encodingForName(name.constData()) == first) return text;
    QStringDecoder byDeclaration(name.constData());
    if (!byDeclaration.isValid()) return std::nullopt;
    text.clear();
    return QString(byDeclaration.decode(bytes));
}

bool WithinXmlReaderLimits(QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const auto skipSpace = [&] {
        while (p < end && IsXmlSpace(*p)) ++p;
    };
    std::vector<uint32_t> declared;  // namespace declarations of each open element
    size_t inForce = 0;
    while (true) {
        p = Past(p, end, u"<");
        if (p == end) return true;
        const QStringView rest(p, end);
        if (rest.startsWith(QLatin1String("!--"))) {
            p = Past(p + 3, end, u"-->");
        } else if (rest.startsWith(QLatin1String("![CDATA["))) {
            p = Past(p + 8, end, u"]]>");
        } else if (*p == u'?') {
            p = Past(p + 1, end, u"?>");
        } else if (*p == u'!') {
            return true;  // a DTD, which the reader refuses, or no markup at all
        } else if (*p == u'/') {
            if (!declared.empty()) {
                inForce -= declared.back();
                declared.pop_back();
            }
        } else {
            // A start tag: its name, then its attributes.  Anything no
            // well-formed document holds ends the reader's work there.
            while (p < end && !IsXmlSpace(*p) && *p != u'>' && *p != u'/') ++p;
            size_t attributes = 0, declarations = 0;
            while (true) {
                skipSpace();
                if (p == end) return true;
                if (*p == u'>' || *p == u'/') break;
                const char16_t* const name = p;
                while (p < end && !IsXmlSpace(*p) && *p != u'=' && *p != u'>' && *p != u'/') ++p;
                const QStringView attribute(name, p);
                skipSpace();
                if (p == name || p == end || *p != u'=') return true;
                ++p;
                skipSpace();
                if (p == end || (*p != u'"' && *p != u'\'')) return true;
                const QStringView quote(p, 1);
                p = Past(p + 1, end, quote);
                if (++attributes > kMostAttributes) return false;
                if (attribute == QLatin1String("xmlns") || attribute.startsWith(QLatin1String("xmlns:")))
                    ++declarations;
            }
            if (inForce + declarations > kMostNamespacesInForce) return false;
            if (*p == u'>') {
                declared.push_back(uint32_t(declarations));
                inForce += declarations;
            }
        }
    }
}

bool ReadB4SXml(QXmlStreamReader& xml, PlaylistEntries& found) {
    EntryCollector entries(found);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD: return entries.finish(false);
        case QXmlStreamReader::StartElement:
            if (entries.start(TagOf(xml.qualifiedName()))) {
                const QXmlStreamAttributes attributes = xml.attributes();
                if (attributes.hasAttribute(QLatin1String("Playstring")))
                    entries.playstring(attributes.value(QLatin1String("Playstring")).toString());
            }
            break;
        case QXmlStreamReader::Characters:
            if (entries.capturing()) entries.characters(xml.text());
            break;
        case QXmlStreamReader::EndElement: entries.end(); break;
        default: break;
        }
    }
    return entries.finish(!xml.hasError());
}

bool ReadB4SQuickly(QByteArrayView utf8, PlaylistEntries& found) {
    EntryCollector entries(found);
    QuickReader reader(utf8, entries);
    return entries.finish(reader.read());
}
