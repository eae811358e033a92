#include "TagFormat.h"

#include "QmErrors.h"
#include "quillmark/AudioStart.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace quillmark {

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

uint32_t Syncsafe(const uint8_t* p) {
    return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

void PutBe32(uint32_t v, uint8_t* p) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Undoes unsynchronisation: every 0xFF 0x00 pair becomes 0xFF.
std::vector<uint8_t> Resync(const uint8_t* p, size_t n) {
    std::vector<uint8_t> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00) ++i;
    }
    return out;
}

bool IdChar(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A frame header as the size forms are judged by: four ID bytes, none of
// them NUL.  Writers keep frames whose IDs are odd (lower case, blanks, other
// bytes), and so does this library.
bool IsFrameHeader(const uint8_t* h) { return h[0] && h[1] && h[2] && h[3]; }
// A frame ID of version 2.2 as some writers put it in 2.3 tags: three
// upper-case letters or digits and a NUL.  The walk reads such frames; the
// size forms are judged without them, as they always were.
bool HasV22Id(const uint8_t* h) { return IdChar(h[0]) && IdChar(h[1]) && IdChar(h[2]) && h[3] == 0; }
// One whose ID is four upper-case letters or digits, as every standard frame's.
bool HasPlainId(const uint8_t* h) { return IdChar(h[0]) && IdChar(h[1]) && IdChar(h[2]) && IdChar(h[3]); }

// The body of a frame: the bytes in the tag, or a copy padded with zeros when
// the frame runs past the end of the tag body.
struct BodyView {
    const uint8_t* p;
    size_t n;
    std::vector<uint8_t> padded;
};

BodyView TakeBody(const uint8_t* body, size_t S, size_t at, size_t s) {
    if (at <= S && s <= S - at) return {body + at, s, {}};
    BodyView v{nullptr, s, std::vector<uint8_t>(s, 0)};
    if (at < S) std::memcpy(v.padded.data(), body + at, S - at);
    v.p = v.padded.data();
    return v;
}

uint32_t FrameSize(const uint8_t* header, SizeForm form) {
    return form == SizeForm::Plain ? Be32(header + 4) : ByteToLong(header + 4);
}

// Offsets in a tag body, in ascending order: a typical tag's frames fit in
// place, without a heap block.
class Offsets {
public:
    Offsets() = default;
    Offsets(const Offsets& other) { *this = other; }
    Offsets& operator=(const Offsets& other) {
        if (this != &other) {
            m_more = other.m_more;
            m_size = other.m_size;
            std::copy(other.m_inline, other.m_inline + std::min(m_size, kInline), m_inline);
        }
        return *this;
    }
    void push_back(size_t value) {
        if (m_size < kInline) {
            m_inline[m_size++] = value;
            return;
        }
        if (m_size == kInline) m_more.assign(m_inline, m_inline + kInline);
        m_more.push_back(value);
        ++m_size;
    }
    size_t size() const { return m_size; }
    const size_t* begin() const { return m_size <= kInline ? m_inline : m_more.data(); }
    const size_t* end() const { return begin() + m_size; }
    size_t operator[](size_t i) const { return begin()[i]; }

private:
    static constexpr size_t kInline = 48;
    size_t m_inline[kInline];
    std::vector<size_t> m_more;
    size_t m_size = 0;
};

// How a tag body reads when every frame size is taken in one form.
struct Survey {
    // 2: every frame is a frame up to the end of the tag or to padding that
    // is zero to the end; 1: up to padding with other bytes in it; 0: the
    // walk meets something that is no frame.
    int ending = 0;
    Offsets starts;     // where each frame read begins
    size_t oddIds = 0;  // frames among them whose IDs are not plain
    size_t end = 0;     // where the walk stopped
    bool small = true;  // every frame read is shorter than 128 bytes
};

class FrameWalk {
public:
    FrameWalk(const uint8_t* body, size_t n) : m_body(body), m_size(n) {
        m_lastNonZero = n;  // none
        // The padding is passed over eight bytes at a time.
        size_t i = n;
        while (i >= 8) {
            uint64_t word;
            std::memcpy(&word, body + i - 8, 8);
            if (word) break;
            i -= 8;
        }
        while (i-- > 0)
            if (body[i] != 0) {
                m_lastNonZero = i;
                break;
            }
    }

    // Whether a frame that ends at q is followed by what a tag holds after a
    // frame: the end of the tag, padding, or another frame's header whose own
    // size, read in `form`, fits in the tag.  Bytes inside a frame's body can
    // look like a header; their size seldom fits.
    bool landsWell(uint64_t q, SizeForm form) const {
        if (q == m_size) return true;
        if (q > m_size) return false;
        if (zerosFrom(q)) return true;
        if (m_size - q < 10) return false;
        const uint8_t* h = m_body + q;
        return IsFrameHeader(h) && FrameSize(h, form) <= m_size - q - 10;
    }

    Survey survey(size_t p, SizeForm form) const {
        Survey r;
        for (;;) {
            r.end = p;
            if (p == m_size || zerosFrom(p)) {
                r.ending = 2;
                return r;
            }
            if (m_size - p < 10) return r;
            const uint8_t* h = m_body + p;
            if (h[0] == 0) {
                r.ending = 1;
                return r;
            }
            // A writer of 7-bit numbers never sets the top bit of a size byte.
            if (form == SizeForm::Seven && ((h[4] | h[5] | h[6] | h[7]) & 0x80)) return r;
            const uint32_t s = FrameSize(h, form);
            if (!IsFrameHeader(h) || s > m_size - p - 10) return r;
            // An empty frame costs the walk its header alone, as here.
            r.starts.push_back(p);
            if (!HasPlainId(h)) ++r.oddIds;
            if (s >= 0x80) r.small = false;
            p += 10 + s;
        }
    }

    const uint8_t* header(size_t p) const { return m_body + p; }
    // Whether everything from q to the end of the tag is zero.
    bool zerosFrom(uint64_t q) const { return m_lastNonZero == m_size || q > m_lastNonZero; }

    // Whether a walk that read through ends where the zeros at the end of the
    // tag start, or at most two bytes into them (a text's terminator).
    bool endsAtPadding(const Survey& s) const {
        const size_t zeros = m_lastNonZero == m_size ? 0 : m_lastNonZero + 1;
        return s.end <= zeros + 2;
    }

private:
    const uint8_t* m_body;
    size_t m_size;
    size_t m_lastNonZero;
};

// A frame whose body is text as it stands: text and URL frames, comments,
// lyrics, unless compressed or encrypted (flags of version `major`): such a
// body is bytes of any kind, whatever its ID.
bool HoldsText(const uint8_t* h, int major) {
    const uint8_t packed = major == 3 ? FrameFlagV3::Compression | FrameFlagV3::Encryption
                                      : FrameFlagV4::Compression | FrameFlagV4::Encryption;
    if (h[9] & packed) return false;
    const std::string_view id(reinterpret_cast<const char*>(h), 4);
    return id[0] == 'T' || id[0] == 'W' || id == "COMM" || id == "USLT";
}

// Whether the version's own reading of the sizes is the tag's when the other
// reading runs through it too.  It must end where the padding starts, not
// inside it, unless the other reading ends at the same place (a last frame
// whose body ends in zeros).  Where the two part, the other's frames must not
// be nested in one of its frames of text: a long text read in the wrong form
// takes in the frames after it, as in the tags of writers of the other form.
// Where they are nested in a binary frame (a picture, or any compressed or
// encrypted frame, may hold anything, the frames of another tag among them),
// both readings must end together.  Readings whose frames cross each other's
// ends nest nowhere: there the other reading's frames are the ones running
// over real frames or into the padding.
bool OwnFormHolds(const FrameWalk& walk, const Survey& own, const Survey& other, int major) {
    const bool together = own.end == other.end;
    if (own.ending != 2 || !(together || walk.endsAtPadding(own))) return false;
    for (size_t i = 0; i < own.starts.size(); ++i) {
        const size_t at = own.starts[i];
        const uint8_t* h = walk.header(at);
        if (FrameSize(h, SizeForm::Plain) == FrameSize(h, SizeForm::Seven)) continue;  // the readings go on together
        if (!std::binary_search(other.starts.begin(), other.starts.end(), at)) continue;
        const size_t end = i + 1 < own.starts.size() ? own.starts[i + 1] : own.end;
        const bool nested = end >= other.end || walk.zerosFrom(end) ||
                            std::binary_search(other.starts.begin(), other.starts.end(), end);
        if (!nested) continue;
        if (HoldsText(h, major) || !together) return false;
    }
    return true;
}

// The readings of a tag body's frame sizes in either form, and the form its
// frames are read in (see FrameSizeForm).
struct SizeReadings {
    SizeReadings(const FrameWalk& walk, size_t start, int major)
        : plain(walk.survey(start, SizeForm::Plain)),
          // Frames shorter than 128 bytes have the same size in either form:
          // where every frame the plain reading reads is, the other reading
          // is this one, and the version's form stands.
          sevenMade(plain.ending == 0 || !plain.small),
          seven(sevenMade ? walk.survey(start, SizeForm::Seven) : Survey()),
          form(Choose(walk, major)) {}

    Survey plain;
    bool sevenMade;
    Survey seven;
    std::optional<SizeForm> form;

private:
    std::optional<SizeForm> Choose(const FrameWalk& walk, int major) const {
        const SizeForm own = major == 3 ? SizeForm::Plain : SizeForm::Seven;
        if (!sevenMade) return own;
        if (plain.ending == 0 && seven.ending == 0) return std::nullopt;
        // A reading of the other form that runs through the tag is its
        // writer's only where its last frame ends where the padding starts:
        // a size read in the wrong form runs on into the padding, taking in
        // what lay between (junk, frames).  Where it does not, no one form
        // is the tag's.
        const Survey& ownReading = own == SizeForm::Plain ? plain : seven;
        const Survey& otherReading = own == SizeForm::Plain ? seven : plain;
        if (plain.ending != seven.ending) {
            if (ownReading.ending > otherReading.ending) return own;
            if (otherReading.ending == 2 && !walk.endsAtPadding(otherReading)) return std::nullopt;
            return own == SizeForm::Plain ? SizeForm::Seven : SizeForm::Plain;
        }
        // The version's own form where it holds: a tag written in that form
        // reads back as written even when frame bodies hold what reads as
        // frames in the other form, unless they nest in a text frame as that
        // form's writers leave them.
        if (OwnFormHolds(walk, ownReading, otherReading, major)) return own;
        // Otherwise the other form only where its last frame ends where the
        // padding starts (or where the own form's ends: a last body that ends
        // in zeros): at once where the own form's does not; where both do,
        // as the odd IDs and the frames read say.
        const bool together = ownReading.end == otherReading.end;
        const bool ownEnds = ownReading.ending == 2 && (together || walk.endsAtPadding(ownReading));
        const bool otherEnds = otherReading.ending == 2 && (together || walk.endsAtPadding(otherReading));
        if (!otherEnds) return std::nullopt;
        if (!ownEnds) return own == SizeForm::Plain ? SizeForm::Seven : SizeForm::Plain;
        // Frames with odd IDs are rare: the reading that needs fewer of them
        // is the likelier one.
        if (plain.oddIds != seven.oddIds) return plain.oddIds < seven.oddIds ? SizeForm::Plain : SizeForm::Seven;
        if (plain.starts.size() != seven.starts.size())
            return plain.starts.size() > seven.starts.size() ? SizeForm::Plain : SizeForm::Seven;
        return own;
    }
};

FrameIdBytes IdOf(const uint8_t* p) {
    return {static_cast<char>(p[0]), static_cast<char>(p[1]), static_cast<char>(p[2]), static_cast<char>(p[3])};
}

void AddOpaque(FrameCollection& frames, const FrameIdBytes& id, const uint8_t flags[2], const uint8_t* p, size_t n) {
    if (n == 0) return;  // a frame has at least one byte: nothing to keep
    auto f = frames.New(FrameKind::Unsupported);
    f->id = id;
    f->flags[0] = flags[0];
    f->flags[1] = flags[1];
    static_cast<OpaqueFrame&>(*f).body.assign(p, p + n);
    frames.Add(std::move(f));
}

void AddOpaque(FrameCollection& frames, const FrameIdBytes& id, const uint8_t flags[2],
               const std::vector<uint8_t>& body) {
    AddOpaque(frames, id, flags, body.data(), body.size());
}

void AddFrame(FrameCollection& frames, const FrameIdBytes& id, const uint8_t flags[2], const uint8_t* p, size_t n,
              int version) {
    const FrameKind kind = GetFrameKind(id);
    if (kind == FrameKind::Unsupported) {
        AddOpaque(frames, id, flags, p, n);
        return;
    }
    auto f = frames.New(kind);
    f->id = id;
    f->flags[0] = flags[0];
    f->flags[1] = flags[1];
    f->parse(p, n, version);  // a body that does not parse ends the read
    frames.Add(std::move(f));
}

// ---- frame IDs of version 2.2 ----

struct IdPair {
    const char* v22;
    const char* v23;
};
// The sort frames of titles, albums and performers (TST, TSA, TSP) have no
// place in a 2.3 tag: they become the 2.4 frames, which the 2.4 rule handles.
constexpr IdPair kV22Ids[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"EQU", "EQUA"},
    {"GEO", "GEOB"}, {"GP1", "GRP1"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"MVI", "MVIN"},
    {"MVN", "MVNM"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"},
    {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"}, {"TCR", "TCOP"},
    {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"},
    {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"},
    {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
    {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TS2", "TSO2"},
    {"TSA", "TSOA"}, {"TSC", "TSOC"}, {"TSI", "TSIZ"}, {"TSP", "TSOP"}, {"TSS", "TSSE"}, {"TST", "TSOT"},
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"},
    {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"},
    {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"},
};

// A frame of version 2.2 as a 2.3 tag holds it.
struct V23Form {
    FrameIdBytes id;
    bool bodyMade = false;  // `body` replaces the frame's own body
    std::vector<uint8_t> body;
};

// `id` (bytes of the code page) as a terminated string of text encoding `enc`.
void AppendTerminated(std::string_view id, uint8_t enc, std::vector<uint8_t>& out) {
    if (enc == 0) {
        out.insert(out.end(), id.begin(), id.end());
        out.push_back(0);
        return;
    }
    std::u16string s = text::Cp1252(reinterpret_cast<const uint8_t*>(id.data()), id.size());
    s.push_back(u'\0');
    if (enc == 2) {
        for (char16_t c : s) {
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c & 0xFF));
        }
    } else if (enc == 3) {
        const std::string utf8 = text::U16ToUtf8(s);
        out.insert(out.end(), utf8.begin(), utf8.end());
    } else {
        text::Encode(s, 1, out);
    }
}

// The 2.3 form of the 2.2 frame `id22` whose body is `p` (n bytes): the 2.3
// frame of the same meaning, its body as it is.  A frame the table lacks is
// kept where other readers read it: a text frame (when `reshape`, its body
// plain text) as a user text frame described by its 2.2 ID, a URL frame as a
// user URL frame described so; any other frame, and a text or URL frame
// whose body may not be reshaped, under its ID behind an "X", the mark of
// the frames a writer makes up, its body as it is.
V23Form V23FormOf(std::string_view id22, const uint8_t* p, size_t n, bool reshape) {
    V23Form f;
    for (const IdPair& pair : kV22Ids)
        if (id22 == pair.v22) {
            f.id = {pair.v23[0], pair.v23[1], pair.v23[2], pair.v23[3]};
            return f;
        }
    if (reshape && id22[0] == 'T' && n >= 1 && p[0] <= 3) {
        f.id = {'T', 'X', 'X', 'X'};
        f.bodyMade = true;
        f.body.push_back(p[0]);
        AppendTerminated(id22, p[0], f.body);
        f.body.insert(f.body.end(), p + 1, p + n);
        return f;
    }
    if (reshape && id22[0] == 'W') {
        f.id = {'W', 'X', 'X', 'X'};
        f.bodyMade = true;
        f.body.push_back(0);
        AppendTerminated(id22, 0, f.body);
        f.body.insert(f.body.end(), p, p + n);
        return f;
    }
    f.id = {'X', id22[0], id22[1], id22[2]};
    return f;
}

// Whether the bytes of a tag body (`size` bytes) from `from` on hold, at any
// offset, a frame header as a reader that reads on would take it: `idSize`
// ID bytes, each a letter A-Z or a digit, in a header of `headerSize` bytes
// whose size is not zero and fits in the tag after it (`fits(header, room)`).
template <class Fits>
bool HoldsFrameHeader(const uint8_t* body, size_t size, size_t from, size_t idSize, size_t headerSize, Fits fits) {
    if (from >= size || size - from < headerSize) return false;
    // One pass that counts the ID characters in a row, so that each byte is
    // looked at once: an ID ends at the last byte of such a run.  NULs,
    // which most of the rest is, are passed over eight at a time.
    size_t run = 0;
    const size_t last = size - headerSize + idSize - 1;  // where the last ID that fits ends
    for (size_t i = from; i <= last; ++i) {
        if (run == 0 && last - i >= 8) {
            uint64_t word;
            std::memcpy(&word, body + i, 8);
            if (!word) {
                i += 7;
                continue;
            }
        }
        run = IdChar(body[i]) ? run + 1 : 0;
        if (run < idSize) continue;
        const size_t q = i + 1 - idSize;
        if (fits(body + q, size - q - headerSize)) return true;
    }
    return false;
}

// Whether a walk over a tag body of `size` bytes that stopped at `p` read it
// whole: it reached the end, the padding starts there (`zerosToEnd`: NULs up
// to the end of the tag), or the rest holds no frame header (`holdsFrame()`,
// asked only when the rest is not zeros alone).  The walk stops at an ID
// holding a NUL: other readers read on past one among other bytes, and NULs
// may have frames after them; a write would drop those unseen.  Bytes
// without a frame header in them, down to a few too short for one at the
// end, are junk no reader reads: a write drops them and loses nothing.
template <class HoldsFrame>
bool StoppedAtEnd(size_t size, uint64_t p, bool zerosToEnd, HoldsFrame holdsFrame) {
    return p >= size || zerosToEnd || !holdsFrame();
}

// ---- other readings of a tag body ----

// The two renderings of an unsynchronised tag body: as stored, and with the
// 0x00 after every 0xFF taken out (as Resync does).  An offset in one is
// moved to the other.
class UnsyncMap {
public:
    UnsyncMap(const uint8_t* stored, size_t n) {
        for (size_t i = 0; i + 1 < n; ++i)
            if (stored[i] == 0xFF && stored[i + 1] == 0x00) m_taken.push_back(++i);
    }
    // The resynchronised offset of the stored byte at `s` (a taken 0x00 has
    // the place of the byte after it).
    size_t toResynced(size_t s) const {
        return s - static_cast<size_t>(std::lower_bound(m_taken.begin(), m_taken.end(), s) - m_taken.begin());
    }
    // The stored offset of the resynchronised byte at `r`.
    size_t toStored(size_t r) const {
        // The j-th taken byte (from 0) stands before resynchronised offset
        // m_taken[j] - j, which grows with j.
        size_t lo = 0, hi = m_taken.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (m_taken[mid] - mid <= r) lo = mid + 1;
            else hi = mid;
        }
        return r + lo;
    }

private:
    std::vector<size_t> m_taken;
};

// One way of reading frame headers: `headerSize` bytes (10, or 6 in version
// 2.2) opening with `idSize` ID bytes, none of them NUL, and the size in
// `form` (a 2.2 size is a plain 24-bit number: `v22`).
struct HeaderReading {
    size_t headerSize;
    size_t idSize;
    bool v22;
    SizeForm form;
};

// Whether another reading of a tag body (`n` bytes, frames from `start` on)
// takes from it only frames the walk took: each frame it reads, as long as
// it reads one, starts where one of the walk's starts (`walked`, offsets in
// the bytes the walk read, to which `toWalk` moves this reading's) and ends
// where the walk stopped (`stop`) at the latest.  A frame it makes of a
// frame's body, or of bytes after the stop, shows that the tag may not have
// been written as the walk read it: what a write would drop there may be
// frames.
template <class ToWalk>
bool TakesOnlyWalkedFrames(const uint8_t* bytes, size_t n, size_t start, const HeaderReading& r,
                           const std::vector<size_t>& walked, size_t stop, ToWalk toWalk) {
    size_t p = start;
    while (p <= n && n - p >= r.headerSize) {
        const uint8_t* h = bytes + p;
        if (std::find(h, h + r.idSize, uint8_t(0)) != h + r.idSize) return true;
        uint32_t s;
        if (r.v22) {
            s = Be24(h + 3);
        } else {
            // A writer of 7-bit numbers never sets the top bit of a size byte.
            if (r.form == SizeForm::Seven && ((h[4] | h[5] | h[6] | h[7]) & 0x80)) return true;
            s = FrameSize(h, r.form);
        }
        if (s > n - p - r.headerSize) return true;
        const size_t end = p + r.headerSize + s;
        if (!std::binary_search(walked.begin(), walked.end(), toWalk(p)) || toWalk(end) > stop) return false;
        p = end;
    }
    return true;
}

// The other rendering of a tag body whose walk read `walkedBytes` (`n`):
// the stored bytes of a body unsynchronised as a whole and read resynced
// (`stored`), or the resynced bytes of one read as stored.
struct OtherRendering {
    std::vector<uint8_t> resynced;  // when made here
    const uint8_t* bytes = nullptr;
    size_t n = 0;
    UnsyncMap map;
    bool walkedStored;  // the walk read the stored bytes

    OtherRendering(const uint8_t* walkedBytes, size_t walkedN, const uint8_t* stored, size_t storedN)
        : map(stored ? stored : walkedBytes, stored ? storedN : walkedN), walkedStored(!stored) {
        if (stored) {
            bytes = stored;
            n = storedN;
        } else {
            resynced = Resync(walkedBytes, walkedN);
            bytes = resynced.data();
            n = resynced.size();
        }
    }
    // This rendering's offset of the walk's `w`, and the walk's of this one's `o`.
    size_t fromWalk(size_t w) const { return walkedStored ? map.toResynced(w) : map.toStored(w); }
    size_t toWalk(size_t o) const { return walkedStored ? map.toStored(o) : map.toResynced(o); }
};

// ---- version 2.3 ----

void AddFrameV3(FrameCollection& frames, const FrameIdBytes& id, const uint8_t flags[2], const uint8_t* p, size_t n) {
    // Compressed, encrypted or grouped frames carry extra bytes before their
    // data: they are kept as they are.
    if (flags[1] & FrameFlagV3::ExtraBytes) {
        AddOpaque(frames, id, flags, p, n);
        return;
    }
    AddFrame(frames, id, flags, p, n, 3);
}

// ---- version 2.4 ----

// Text in encodings 2 and 3 has no place in an ID3v2.3 tag: the frames whose
// layout is known get it in encoding 0 or 1.
std::vector<uint8_t> TranscodeStrings(uint8_t enc, const uint8_t* p, size_t n) {
    const std::u16string s = text::Decode(enc, p, n);
    const uint8_t e = text::Fits(s) ? 0 : 1;
    std::vector<uint8_t> out;
    text::Encode(s, e, out);
    return out;
}

std::vector<uint8_t> TranscodeV24(const FrameIdBytes& id, const uint8_t* p, size_t n) {
    std::vector<uint8_t> body(p, p + n);
    if (n == 0 || (p[0] != 2 && p[0] != 3)) return body;
    const std::string_view sid(id.data(), 4);
    const uint8_t enc = p[0];
    auto rebuild = [&](size_t keep, const uint8_t* rest, size_t restLen, const uint8_t* tail, size_t tailLen) {
        std::vector<uint8_t> strings = TranscodeStrings(enc, rest, restLen);
        const std::u16string decoded = text::Decode(enc, rest, restLen);
        // The kept bytes are copied whole and the encoding byte is set after:
        // an append of them behind a lone pushed byte trips g++ 12's bounds
        // warning at -O3 (Release), though nothing is out of bounds.
        std::vector<uint8_t> out(p, p + keep);
        out[0] = text::Fits(decoded) ? 0 : 1;
        out.insert(out.end(), strings.begin(), strings.end());
        out.insert(out.end(), tail, tail + tailLen);
        return out;
    };
    if (sid[0] == 'T') return rebuild(1, p + 1, n - 1, nullptr, 0);
    if (sid == "USLT" && n >= 4) return rebuild(4, p + 4, n - 4, nullptr, 0);
    if (sid == "APIC") {
        // encoding, MIME type (Latin-1, ends in NUL), picture type, description, picture
        const void* nul = std::memchr(p + 1, 0, n - 1);
        if (!nul) return body;
        const size_t typeAt = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) + 1;
        if (typeAt >= n) return body;
        const size_t descAt = typeAt + 1;
        const size_t len = text::TerminatedLength(enc, p + descAt, n - descAt);
        if (len == std::u16string::npos) return body;
        return rebuild(descAt, p + descAt, len, p + descAt + len, n - descAt - len);
    }
    return body;
}

// False when the frame is too short to hold what its flags announce: no frame
// to keep.
bool AddFrameV4(FrameCollection& frames, const FrameIdBytes& id, const uint8_t flags[2], const uint8_t* p, size_t n,
                bool tagUnsync) {
    const uint8_t f1 = flags[1];
    const bool grouped = f1 & FrameFlagV4::Grouping, compressed = f1 & FrameFlagV4::Compression,
               encrypted = f1 & FrameFlagV4::Encryption;
    const bool unsync = (f1 & FrameFlagV4::Unsynchronisation) || tagUnsync, lengthGiven = f1 & FrameFlagV4::DataLength;
    const size_t extras = (grouped ? 1 : 0) + (encrypted ? 1 : 0) + (lengthGiven ? 4 : 0);
    if (n < extras) return false;
    size_t pos = 0;
    uint8_t group = 0, method = 0;
    uint32_t dataLength = 0;
    if (grouped) group = p[pos++];
    if (encrypted) method = p[pos++];
    if (lengthGiven) {
        dataLength = Syncsafe(p + pos);
        pos += 4;
    }
    std::vector<uint8_t> resynced;
    const uint8_t* d = p + pos;
    size_t dn = n - pos;
    if (unsync) {
        resynced = Resync(d, dn);
        d = resynced.data();
        dn = resynced.size();
    }
    // Status flags move up one bit; format flags take their 2.3 places.
    const uint8_t v3flags[2] = {
        static_cast<uint8_t>((flags[0] << 1) & 0xE0),
        static_cast<uint8_t>((compressed ? FrameFlagV3::Compression : 0) | (encrypted ? FrameFlagV3::Encryption : 0) |
                             (grouped ? FrameFlagV3::Grouping : 0))};
    if (compressed || encrypted || grouped) {
        std::vector<uint8_t> body;
        body.reserve(dn + 6);
        if (compressed) {
            body.resize(4);
            PutBe32(dataLength, body.data());
        }
        if (encrypted) body.push_back(method);
        if (grouped) body.push_back(group);
        body.insert(body.end(), d, d + dn);
        AddOpaque(frames, id, v3flags, body);
        return true;
    }
    if (GetFrameKind(id) != FrameKind::Unsupported) {
        AddFrame(frames, id, v3flags, d, dn, 4);
        return true;
    }
    AddOpaque(frames, id, v3flags, TranscodeV24(id, d, dn));
    return true;
}

// ---- from version 2.4 to 2.3 ----

// Frames that 2.4 brought in: a 2.3 tag has no place for them.  Those whose
// values 2.3 can hold become its frames; the others are dropped.
bool V24Only(std::string_view id) {
    static constexpr std::string_view kIds[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDOR", "TDRC", "TDRL",
                                                "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
    for (std::string_view v : kIds)
        if (id == v) return true;
    return false;
}

// The strings of a text frame kept as bytes (encoding byte, then strings),
// without their terminators; none when the body is compressed, encrypted or
// grouped.
std::vector<std::u16string> StringsOf(const FrameObject& f) {
    std::vector<std::u16string> out;
    if (f.kind() != FrameKind::Unsupported || (f.flags[1] & FrameFlagV3::ExtraBytes)) return out;
    const auto& body = static_cast<const OpaqueFrame&>(f).body;
    if (body.empty()) return out;
    const std::u16string all = text::Decode(body[0], body.data() + 1, body.size() - 1);
    for (size_t i = 0; i < all.size();) {
        size_t end = all.find(u'\0', i);
        if (end == std::u16string::npos) end = all.size();
        out.emplace_back(all, i, end - i);
        i = end + 1;
    }
    return out;
}

// A text frame of a 2.3 tag holding `strings`, each ended by a NUL but the
// last, which gets one only with `terminateLast` (a list of people does, a
// single value does not).
std::unique_ptr<FrameObject> MakeTextFrame(std::string_view id, const std::vector<std::u16string>& strings,
                                           bool terminateLast) {
    std::u16string joined;
    for (size_t i = 0; i < strings.size(); ++i) {
        joined += strings[i];
        if (terminateLast || i + 1 < strings.size()) joined.push_back(u'\0');
    }
    std::vector<uint8_t> body{static_cast<uint8_t>(text::Fits(joined) ? 0 : 1)};
    text::Encode(joined, body[0], body);
    const FrameIdBytes fid = {id[0], id[1], id[2], id[3]};
    const FrameKind kind = GetFrameKind(fid);
    std::unique_ptr<FrameObject> f;
    if (kind == FrameKind::Unsupported) f = std::make_unique<OpaqueFrame>();
    else f = MakeFrame(kind);
    f->id = fid;
    f->parse(body.data(), body.size(), 3);
    return f;
}

bool Digits(std::u16string_view s, size_t at, size_t n) {
    if (s.size() < at + n) return false;
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < u'0' || s[i] > u'9') return false;
    return true;
}

// A 2.4 time stamp (yyyy, yyyy-MM, yyyy-MM-dd, ...THH, ...THH:mm,
// ...THH:mm:ss) as the 2.3 year (yyyy), date (ddMM) and time (HHmm).
struct TimeParts {
    std::u16string year, date, time;
};
TimeParts SplitTimeStamp(std::u16string_view t) {
    TimeParts r;
    if (!Digits(t, 0, 4) || (t.size() > 4 && t[4] != u'-')) return r;
    r.year = t.substr(0, 4);
    if (!Digits(t, 5, 2) || t.size() < 8 || t[7] != u'-' || !Digits(t, 8, 2)) return r;
    r.date = std::u16string(t.substr(8, 2)) + std::u16string(t.substr(5, 2));
    if (t.size() < 16 || (t[10] != u'T' && t[10] != u' ') || !Digits(t, 11, 2) || t[13] != u':' || !Digits(t, 14, 2))
        return r;
    r.time = std::u16string(t.substr(11, 2)) + std::u16string(t.substr(14, 2));
    return r;
}

// Puts the frames of a 2.4 tag, or of a 2.2 tag whose sort frames took their
// 2.4 IDs (those after the first `first`), in their 2.3 form: the recording
// time becomes year, date and time (or, when it is no time stamp, the
// recording dates), the original release time the original year, the
// involved people and the musicians one involved people list.  A 2.3 frame
// the tag already holds is never doubled.
void ConvertToV23(FrameCollection& frames, size_t first) {
    std::vector<std::unique_ptr<FrameObject>> read = frames.TakeAfter(first);
    std::set<std::string_view> present;  // views of the frames' own IDs, alive until the end
    for (const auto& f : read) present.insert(f->idView());
    std::vector<std::unique_ptr<FrameObject>> out;
    auto add = [&](std::string_view id, const std::u16string& value) {
        if (value.empty() || present.count(id)) return;
        out.push_back(MakeTextFrame(id, {value}, false));
        present.insert(out.back()->idView());
    };
    std::vector<std::u16string> people;
    size_t peopleAt = 0;
    bool peopleSeen = false;
    for (auto& f : read) {
        const std::string_view id = f->idView();
        if (!V24Only(id)) {
            out.push_back(std::move(f));
            continue;
        }
        const std::vector<std::u16string> strings = StringsOf(*f);
        const std::u16string value = strings.empty() ? std::u16string() : strings[0];
        if (id == "TDRC") {
            const TimeParts t = SplitTimeStamp(value);
            if (t.year.empty()) {
                add("TRDA", value);
            } else {
                add("TYER", t.year);
                add("TDAT", t.date);
                add("TIME", t.time);
            }
        } else if (id == "TDOR") {
            add("TORY", SplitTimeStamp(value).year);
        } else if (id == "TIPL" || id == "TMCL") {
            if (!peopleSeen) peopleAt = out.size();
            peopleSeen = true;
            for (const std::u16string& s : strings) people.push_back(s);
            if (!people.empty() && people.back().empty()) people.pop_back();  // a closing terminator
            if (people.size() % 2) people.emplace_back();                     // a role without a name
        }
    }
    if (!people.empty() && !present.count("IPLS"))
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(peopleAt), MakeTextFrame("IPLS", people, true));
    for (auto& f : out) frames.Add(std::move(f));
}

// The walk over a 2.3 or 2.4 tag body from `p`; `stored` (`storedN` bytes)
// is the body as stored where the walk reads it resynchronised.
bool WalkV3V4(const TagHeader& h, const uint8_t* body, size_t S, size_t p, const uint8_t* stored, size_t storedN,
              FrameCollection& frames) {
    const size_t start = p;
    const FrameWalk walk(body, S);
    const bool tagUnsync = h.major == 4 && (h.flags & TagFlag::Unsynchronisation);
    const SizeReadings readings(walk, p, h.major);
    const std::optional<SizeForm> form = readings.form;
    const SizeForm own = h.major == 3 ? SizeForm::Plain : SizeForm::Seven;
    bool ownSizes = true;  // every size the walk took is read in the version's form
    const bool sizesToCheck = form != own;
    bool placed = true;
    while (p < S) {
        if (S - p < 10) break;
        const uint8_t* fh = body + p;
        // A NUL in the frame ID: the padding (or garbage) has been reached.
        if (!IsFrameHeader(fh) && !HasV22Id(fh)) break;
        // In a damaged tag that neither form reads through, each frame takes
        // the other form only when that alone ends where a frame may end.
        const uint32_t plain = FrameSize(fh, SizeForm::Plain), seven = FrameSize(fh, SizeForm::Seven);
        uint64_t s;
        if (form) {
            s = *form == SizeForm::Plain ? plain : seven;
        } else if (plain == seven) {
            s = plain;
        } else if (h.major == 3) {
            s = walk.landsWell(p + 10ull + plain, SizeForm::Plain)   ? plain
                : walk.landsWell(p + 10ull + seven, SizeForm::Seven) ? seven
                                                                     : plain;
        } else {
            s = walk.landsWell(p + 10ull + seven, SizeForm::Seven)   ? seven
                : walk.landsWell(p + 10ull + plain, SizeForm::Plain) ? plain
                                                                     : seven;
        }
        if (sizesToCheck) ownSizes = ownSizes && s == (own == SizeForm::Plain ? plain : seven);
        if (s > S || s < 1) {  // no frame of that size fits: skip its header alone
            // An empty frame holds nothing to keep; a larger one than the
            // whole tag had a body the walk cannot place.
            placed = placed && s < 1;
            p += 10;
            continue;
        }
        // A body that runs past the end of the tag is read with zeros for
        // the bytes it lacks: shown, but not what the tag holds.
        placed = placed && s <= S - p - 10;
        const BodyView b = TakeBody(body, S, p + 10, static_cast<size_t>(s));
        FrameIdBytes id = IdOf(fh);
        const uint8_t flags[2] = {fh[8], fh[9]};
        const uint8_t* bp = b.p;
        size_t bn = b.n;
        V23Form v23;
        if (HasV22Id(fh)) {
            // Its body is the 2.3 frame's: a new body is made only where it
            // is plain, not packed or unsynchronised.
            const bool plainBody = h.major == 3 ? !(flags[1] & FrameFlagV3::ExtraBytes) : !flags[1] && !tagUnsync;
            v23 = V23FormOf(std::string_view(reinterpret_cast<const char*>(fh), 3), bp, bn, plainBody);
            id = v23.id;
            if (v23.bodyMade) {
                bp = v23.body.data();
                bn = v23.body.size();
            }
        }
        if (h.major == 3) AddFrameV3(frames, id, flags, bp, bn);
        else placed = AddFrameV4(frames, id, flags, bp, bn, tagUnsync) && placed;
        p += 10 + static_cast<size_t>(s);
    }
    // The rest is junk only where the tag reads one way: every frame in the
    // size form of its version, and no other reading (the other size form,
    // and of an unsynchronised tag the other rendering, in either form)
    // making a frame of a frame's body or of the rest, which would then be
    // a frame's body or frames.  Nor is it junk where it holds a frame
    // header as the walk read the tag's frames.
    const auto oneReading = [&] {
        if (!ownSizes) return false;
        // Every size taken in the version's form: the walk's frames start
        // where a walk in that form alone puts them.
        std::vector<size_t> walked;
        for (size_t q = start; q < S && S - q >= 10;) {
            const uint8_t* fh = body + q;
            if (!IsFrameHeader(fh) && !HasV22Id(fh)) break;
            walked.push_back(q);
            const uint32_t s = FrameSize(fh, own);
            q += s > S || s < 1 ? 10 : 10 + size_t(s);
        }
        const HeaderReading other{10, 4, false, own == SizeForm::Plain ? SizeForm::Seven : SizeForm::Plain};
        if (!TakesOnlyWalkedFrames(body, S, start, other, walked, p, [](size_t o) { return o; })) return false;
        const bool unsync = (h.flags & TagFlag::Unsynchronisation) != 0;
        if (!unsync) return true;
        const OtherRendering rendering(body, S, stored, storedN);
        const auto toWalk = [&](size_t o) { return rendering.toWalk(o); };
        const size_t from = rendering.fromWalk(start);
        for (SizeForm f : {SizeForm::Plain, SizeForm::Seven})
            if (!TakesOnlyWalkedFrames(rendering.bytes, rendering.n, from, {10, 4, false, f}, walked, p, toWalk))
                return false;
        return true;
    };
    const auto fits = [&](const uint8_t* fh, size_t room) {
        const uint32_t s = FrameSize(fh, own);
        return s >= 1 && s <= room;
    };
    // A tag that neither size form reads through, whose walk took a frame
    // size in the form of another version where that alone landed well, is
    // read for what it shows, but its frames may not be the ones written:
    // the other form's frame would be cut or swallowed by a write.
    const bool readOneForm = form || ownSizes;
    return placed && readOneForm && StoppedAtEnd(S, p, p < S && walk.zerosFrom(p), [&] {
               return !oneReading() || HoldsFrameHeader(body, S, p, 4, 10, fits);
           });
}

// ---- version 2.2 ----

// The walk over a 2.2 tag body; `stored` (`storedN` bytes) is the body as
// stored where the walk reads it resynchronised.
bool WalkV2(const uint8_t* body, size_t S, const uint8_t* stored, size_t storedN, FrameCollection& frames) {
    static const uint8_t kNoFlags[2] = {0, 0};
    size_t p = 0;
    bool placed = true;
    while (p < S) {
        if (S - p < 6) break;
        const uint8_t* fh = body + p;
        if (!fh[0] || !fh[1] || !fh[2]) break;
        const uint32_t s = Be24(fh + 3);
        if (s > S || s < 1) {  // as in the later versions
            placed = placed && s < 1;
            p += 6;
            continue;
        }
        placed = placed && s <= S - p - 6;
        const BodyView b = TakeBody(body, S, p + 6, s);
        p += 6 + s;
        const std::string_view id22(reinterpret_cast<const char*>(fh), 3);
        if (id22 == "PIC" && b.n >= 5) {
            // encoding, image format (3 characters), picture type, description,
            // data; the format "-->" is a link, as the MIME type "-->" is.
            const std::string_view format(reinterpret_cast<const char*>(b.p + 1), 3);
            std::string mime = format == "-->" ? "" : "image/";
            if (format == "JPG" || format == "jpg") mime += "jpeg";
            else
                for (char c : format)
                    if (c) mime.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
            std::vector<uint8_t> apic;
            apic.reserve(b.n + mime.size() + 1);
            apic.push_back(b.p[0]);
            apic.insert(apic.end(), mime.begin(), mime.end());
            apic.push_back(0);
            apic.insert(apic.end(), b.p + 4, b.p + b.n);
            AddOpaque(frames, {'A', 'P', 'I', 'C'}, kNoFlags, apic);
            continue;
        }
        const V23Form v23 = V23FormOf(id22, b.p, b.n, true);
        if (v23.bodyMade) AddFrame(frames, v23.id, kNoFlags, v23.body.data(), v23.body.size(), 2);
        else AddFrame(frames, v23.id, kNoFlags, b.p, b.n, 2);
    }
    const bool padding = p < S && std::all_of(body + p, body + S, [](uint8_t c) { return c == 0; });
    const auto fits = [](const uint8_t* fh, size_t room) {
        const uint32_t s = Be24(fh + 3);
        return s >= 1 && s <= room;
    };
    // As in the later versions, the rest is junk only where the stored
    // rendering of an unsynchronised tag makes no other frames.
    const auto oneReading = [&] {
        if (!stored) return true;
        std::vector<size_t> walked;  // where the walk's frames start, as it went
        for (size_t q = 0; q < S && S - q >= 6 && body[q] && body[q + 1] && body[q + 2];) {
            walked.push_back(q);
            const uint32_t s = Be24(body + q + 3);
            q += s > S || s < 1 ? 6 : 6 + size_t(s);
        }
        const OtherRendering rendering(body, S, stored, storedN);
        return TakesOnlyWalkedFrames(rendering.bytes, rendering.n, 0, {6, 3, true, SizeForm::Plain}, walked, p,
                                     [&](size_t o) { return rendering.toWalk(o); });
    };
    return placed &&
           StoppedAtEnd(S, p, padding, [&] { return !oneReading() || HoldsFrameHeader(body, S, p, 3, 6, fits); });
}

}  // namespace

TagHeader ParseTagHeader(const uint8_t* p, size_t n) {
    TagHeader h;
    if (n < 10 || p[0] != 'I' || p[1] != 'D' || p[2] != '3') return h;
    h.present = true;
    h.major = p[3];
    h.revision = p[4];
    h.flags = p[5];
    h.size = ByteToLong(p + 6);
    h.length = ReadID3v2Extent(p).length;
    return h;
}

std::optional<SizeForm> FrameSizeForm(const uint8_t* body, size_t n, size_t start, int major) {
    return SizeReadings(FrameWalk(body, n), start, major).form;
}

uint32_t ByteToLong(const uint8_t b[4]) {
    return uint32_t(b[0]) * (1u << 21) + uint32_t(b[1]) * (1u << 14) + uint32_t(b[2]) * (1u << 7) + b[3];
}

void LongToByte(uint32_t value, uint8_t b[4]) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>((value >> (7 * (3 - i))) & 0x7F);
}

bool ReadFrames(const TagHeader& h, const uint8_t* body, size_t n, FrameCollection& frames) {
    if (!h.readable()) return false;
    std::vector<uint8_t> resynced;
    // Versions 2.2 and 2.3 unsynchronise the whole tag; 2.4 each frame.
    const uint8_t* stored = nullptr;
    const size_t storedN = n;
    if (h.major < 4 && (h.flags & TagFlag::Unsynchronisation)) {
        stored = body;
        resynced = Resync(body, n);
        body = resynced.data();
        n = resynced.size();
    }
    const size_t first = frames.Count();
    if (h.major == 2) {
        // A compressed 2.2 tag: no scheme was ever defined.
        if (h.flags & TagFlag::ExtendedHeader) return false;
        const bool whole = WalkV2(body, n, stored, storedN, frames);
        ConvertToV23(frames, first);
        return whole;
    }
    // An extended header that does not fit in the tag is none: some writers
    // set its flag and put the frames right after the header.
    size_t start = 0;
    if ((h.flags & TagFlag::ExtendedHeader) && n >= 4) {
        if (h.major == 3) {
            const uint32_t ext = Be32(body);  // size without its own 4 bytes
            if (ext <= n - 4) start = 4 + ext;
        } else {
            const uint32_t ext = Syncsafe(body);  // size with its own 4 bytes
            if (ext >= 6 && ext <= n) start = ext;
        }
    }
    const bool whole = WalkV3V4(h, body, n, start, stored, storedN, frames);
    if (h.major == 4) ConvertToV23(frames, first);
    return whole;
}

std::vector<uint8_t> BuildTag(const FrameCollection& frames) {
    std::vector<uint8_t> out(10, 0);
    for (const auto& f : frames) {
        const size_t at = out.size();
        out.resize(at + 10);
        f->build(out);
        const size_t bodySize = out.size() - at - 10;
        if (bodySize > kMaxTagSize) RaisePlatform(Err::Overflow);
        std::memcpy(out.data() + at, f->id.data(), 4);
        PutBe32(static_cast<uint32_t>(bodySize), out.data() + at + 4);
        out[at + 8] = f->flags[0];
        out[at + 9] = f->flags[1];
    }
    const size_t F = out.size() - 10;
    const size_t padding = F % 257 ? 257 - F % 257 : 0;
    if (F + padding > kMaxTagSize) RaisePlatform(Err::Overflow);
    out.resize(out.size() + padding, 0);
    out[0] = 'I';
    out[1] = 'D';
    out[2] = '3';
    out[3] = 3;
    out[4] = 0;
    out[5] = 0;
    LongToByte(static_cast<uint32_t>(F + padding), out.data() + 6);
    return out;
}

}  // namespace quillmark
