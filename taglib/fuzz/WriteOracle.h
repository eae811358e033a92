#pragma once
// The oracle of the tag library's write, for the write fuzz target and for
// the test that replays its seeds: any bytes as a whole file, read and
// written back through the library's component interface (ReadTag, then
// WriteTag with no value changed).  A write the library refuses must leave
// the file byte-identical.  A write it makes must keep
//   - the audio: every byte from where the scan finds the first audio frame
//     (quillmark/AudioStart.h, the search the program's scan makes);
//   - the frames of an ID3v2.3 or 2.4 tag: every frame that either size
//     reading reads whole (in the bytes as the library walks them and, of an
//     unsynchronised 2.3 tag whose walk leaves junk, as stored) is in the new
//     tag, byte for byte as a 2.3 frame, its body byte for byte as a 2.4
//     one (where the library writes that body as it read it), trailing NULs
//     aside, which may be padding.  Where the reading in the form of the
//     other version runs through the whole tag and its last frame ends where
//     the padding starts, a writer of that form wrote the tag: the library
//     takes that form, and the bodies of the frames it reads must be kept,
//     not the frames the other reading makes of them.
// A removal the library refuses leaves the file byte-identical too, and one
// it makes keeps the audio.
// Header-only, on nothing but the component interface and the standard
// library.

#include "quillmark/AudioStart.h"
#include "quillmark/Quillmark.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillmark::fuzz {

using Bytes = std::vector<uint8_t>;

inline bool Put(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    return ::close(fd) == 0 && done == bytes.size();
}

inline Bytes Get(const std::string& path) {
    Bytes out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    uint8_t buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.insert(out.end(), buffer, buffer + n);
    ::close(fd);
    return out;
}

// Bytes in memory as the search for the audio reads a source.
struct Memory {
    const Bytes& bytes;
    int64_t size() const { return int64_t(bytes.size()); }
    size_t readAt(int64_t offset, uint8_t* into, size_t count) const {
        if (offset >= size()) return 0;
        const size_t n = std::min(count, bytes.size() - size_t(offset));
        std::memcpy(into, bytes.data() + offset, n);
        return n;
    }
};

// Every 0xFF 0x00 made 0xFF.
inline Bytes Resync(const uint8_t* p, size_t n) {
    Bytes out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0x00) ++i;
    }
    return out;
}

struct Span {
    size_t at, end;
    bool operator==(const Span&) const = default;
};

// The frames a reading of 2.3 frame headers takes from `p` on, one after
// another while each is one (an ID without NULs, a size that fits; a reader
// of 7-bit sizes takes none with a top bit set); `clean` tells whether it
// ends at the end of the body or where NULs run to the end.
inline std::vector<Span> Reading(const Bytes& b, size_t p, bool seven, bool& clean) {
    std::vector<Span> out;
    for (;;) {
        clean = p >= b.size() || std::all_of(b.begin() + long(p), b.end(), [](uint8_t c) { return c == 0; });
        if (p > b.size() || b.size() - p < 10) return out;
        const uint8_t* h = b.data() + p;
        if (!h[0] || !h[1] || !h[2] || !h[3]) return out;
        if (seven && ((h[4] | h[5] | h[6] | h[7]) & 0x80)) return out;
        const uint32_t s = seven ? uint32_t(h[4]) << 21 | uint32_t(h[5]) << 14 | uint32_t(h[6]) << 7 | h[7]
                                 : uint32_t(h[4]) << 24 | uint32_t(h[5]) << 16 | uint32_t(h[6]) << 8 | h[7];
        if (s > b.size() - p - 10) return out;
        out.push_back({p, p + 10 + s});
        p += 10 + s;
    }
}

// Whether a walk of 2.3 frames in plain sizes, as the library walks them
// (frame IDs of 2.2 as some writers put them in 2.3 tags, three letters or
// digits and a NUL, read too), stops before the end of `b` with other bytes
// than NULs after it: junk, which a write drops only where nothing reads
// the tag otherwise.
inline bool StopsBeforeJunk(const Bytes& b, size_t p) {
    const auto idChar = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    while (p < b.size() && b.size() - p >= 10) {
        const uint8_t* h = b.data() + p;
        const bool v22 = idChar(h[0]) && idChar(h[1]) && idChar(h[2]) && h[3] == 0;
        if (!v22 && (!h[0] || !h[1] || !h[2] || !h[3])) break;
        const uint32_t s = uint32_t(h[4]) << 24 | uint32_t(h[5]) << 16 | uint32_t(h[6]) << 8 | h[7];
        p += s > b.size() || s < 1 ? 10 : 10 + size_t(s);
    }
    return p < b.size() && std::any_of(b.begin() + long(p), b.end(), [](uint8_t c) { return c != 0; });
}

// Whether the library writes `frame` (header and body, 2.3) anew rather than
// as it was read: a frame of one of the twelve IDs it handles, neither
// packed nor encrypted, whose text encoding an ID3v2.3 tag cannot carry.
inline bool WrittenAnew(const Bytes& frame) {
    static const char* const kHandled[] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON",
                                           "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"};
    if (frame.size() < 11 || (frame[9] & 0xE0)) return false;
    for (const char* id : kHandled)
        if (std::memcmp(frame.data(), id, 4) == 0) return frame[10] > 1;
    return false;
}

// Whether `bytes` stand in `tag` byte for byte, their trailing NULs aside;
// `nothing` bytes or fewer (a frame's header alone) hold nothing to keep.
inline bool Holds(const Bytes& tag, Bytes bytes, size_t nothing) {
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    if (bytes.size() <= nothing) return true;
    return std::search(tag.begin(), tag.end(), bytes.begin(), bytes.end()) != tag.end();
}

// The offset in the stored bytes of an unsynchronised tag body of the
// resynchronised offset `r`.
inline size_t StoredOffset(const Bytes& stored, size_t r) {
    size_t i = 0;
    for (size_t got = 0; i < stored.size() && got < r; ++got)
        i += stored[i] == 0xFF && i + 1 < stored.size() && stored[i + 1] == 0 ? 2 : 1;
    return i;
}

// What of a 2.4 frame (header and body) the library writes as it read it:
// the body, where it is neither packed, encrypted, grouped nor
// unsynchronised, nor of a frame only 2.4 has (it becomes 2.3 frames), nor
// text in an encoding 2.3 cannot carry, nor several values, which 2.3 holds
// joined (resynchronised where the tag is unsynchronised, `tagUnsync`);
// nothing otherwise.
inline Bytes KeptBodyV24(const Bytes& frame, bool tagUnsync = false) {
    static const char* const kOnly24[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDOR", "TDRC", "TDRL",
                                          "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
    if (frame.size() <= 10 || frame[9] != 0) return {};
    for (const char* id : kOnly24)
        if (std::memcmp(frame.data(), id, 4) == 0) return {};
    Bytes body(frame.begin() + 10, frame.end());
    // The frames whose body opens with a text encoding.
    bool text = frame[0] == 'T';
    for (const char* id : {"WXXX", "COMM", "USLT", "APIC"}) text = text || std::memcmp(frame.data(), id, 4) == 0;
    if (text && body[0] > 1) return {};
    while (!body.empty() && body.back() == 0) body.pop_back();
    if (frame[0] == 'T' && std::find(body.begin() + 1, body.end(), uint8_t(0)) != body.end()) return {};
    return tagUnsync ? Resync(body.data(), body.size()) : body;
}

// Where the frames of a 2.3 or 2.4 tag body start: after an extended header
// that fits, as the library skips it.
inline size_t FirstFrame(const Bytes& body, int major, uint8_t flags) {
    if (!(flags & 0x40) || body.size() < 4) return 0;
    if (major == 3) {
        const uint32_t ext = uint32_t(body[0]) << 24 | uint32_t(body[1]) << 16 | uint32_t(body[2]) << 8 | body[3];
        return ext <= body.size() - 4 ? 4 + ext : 0;
    }
    const uint32_t ext = uint32_t(body[0] & 0x7F) << 21 | uint32_t(body[1] & 0x7F) << 14 |
                         uint32_t(body[2] & 0x7F) << 7 | (body[3] & 0x7F);
    return ext >= 6 && ext <= body.size() ? ext : 0;
}

// What the write of a file that held `in` and holds `out` lost of its frames.
inline std::string LostFrames(const Bytes& in, const Bytes& out) {
    if (in.size() < 10 || std::memcmp(in.data(), "ID3", 3) != 0 || (in[3] != 3 && in[3] != 4)) return {};
    const int major = in[3];
    const uint64_t length = ReadID3v2Extent(in.data()).length - (major == 4 && (in[5] & 0x10) ? 10 : 0);
    if (length > in.size()) return {};
    const Bytes stored(in.begin() + 10, in.begin() + long(length));
    // A 2.3 tag is unsynchronised whole, and read resynchronised; a 2.4 tag
    // frame by frame, its sizes those of the bytes as stored.
    const bool unsync = in[5] & 0x80;
    const Bytes body = unsync && major == 3 ? Resync(stored.data(), stored.size()) : stored;
    const size_t start = FirstFrame(body, major, in[5]);
    bool plainClean = false, sevenClean = false, ignored = false;
    const std::vector<Span> seven = Reading(body, start, true, sevenClean);
    const std::vector<Span> plain = Reading(body, start, false, plainClean);
    const std::vector<Span>& own = major == 3 ? plain : seven;
    const std::vector<Span>& other = major == 3 ? seven : plain;
    // A reading that runs through the tag, its last frame ending where the
    // padding starts, is a writer's of that form.  Where only the other
    // form's reading does, the library takes that form, and the bodies of
    // the frames it reads must be kept; where both do, the frames of one of
    // them.  Otherwise the frames of the version's form are kept; of a 2.3
    // tag, written in the same form, so are those the other reading makes
    // of them, byte for byte.
    const size_t zeros = [&] {
        size_t z = body.size();
        while (z > start && body[z - 1] == 0) --z;
        return z;
    }();
    const auto writersForm = [&](const std::vector<Span>& reading, bool clean) {
        return clean && !reading.empty() && reading.back().end <= zeros + 2;
    };
    const bool otherWriter = other != own && writersForm(other, major == 3 ? sevenClean : plainClean);
    const bool ownWriter = writersForm(own, major == 3 ? plainClean : sevenClean);
    if (out.size() < 10) return "no tag written";
    const uint64_t written = std::min<uint64_t>(ReadID3v2Extent(out.data()).length, out.size());
    const Bytes tag(out.begin() + 10, out.begin() + long(written));
    // The bytes of frames the library writes anew, in either reading, and of
    // empty frames, which it drops (a header alone holds nothing): what
    // another reading makes of them changes with them.
    std::vector<Span> anew;
    for (const std::vector<Span>* reading : {&plain, &seven})
        for (const Span& f : *reading) {
            const Bytes frame(body.begin() + long(f.at), body.begin() + long(f.end));
            if (frame.size() == 10 || (major == 3 ? WrittenAnew(frame) : KeptBodyV24(frame).empty())) anew.push_back(f);
        }
    const auto inAnew = [&](size_t at, size_t end) {
        return std::any_of(anew.begin(), anew.end(), [&](const Span& a) { return at < a.end && a.at < end; });
    };
    // The resynchronised offset of a stored one: less the NULs taken out before it.
    const auto resynced = [&](size_t at) { return Resync(stored.data(), at).size(); };
    // `whole`: the frame's header comes out as it was too.
    const auto lost = [&](const Bytes& from, const std::vector<Span>& frames, bool resync, bool whole) -> std::string {
        for (const Span& f : frames) {
            Bytes frame(from.begin() + long(f.at), from.begin() + long(f.end));
            if (resync) frame = Resync(frame.data(), frame.size());
            if (resync ? inAnew(resynced(f.at), resynced(f.end)) : inAnew(f.at, f.end)) continue;
            const bool kept =
                major == 3 ? WrittenAnew(frame) ||
                                 (whole ? Holds(tag, frame, 10) : Holds(tag, Bytes(frame.begin() + 10, frame.end()), 0))
                           : Holds(tag, KeptBodyV24(frame, unsync), 0);
            if (!kept)
                return "the frame " + std::string(frame.begin(), frame.begin() + 4) + " at " + std::to_string(f.at) +
                       " is not kept";
        }
        return {};
    };
    const std::string otherLost = otherWriter ? lost(body, other, false, false) : std::string();
    if (otherWriter && (!ownWriter || otherLost.empty())) return otherLost;
    // Where both run through it, the library takes one of them.
    std::string why = lost(body, own, false, major == 3);
    if (why.empty() && major == 3 && !otherWriter) why = lost(body, other, false, true);
    // The bytes as stored make other frames of an unsynchronised 2.3 tag;
    // they are looked for where the write would drop junk, where the tag
    // must read one way.
    if (!why.empty() || major != 3 || !unsync || !StopsBeforeJunk(body, start)) return why;
    for (const bool inSeven : {false, true})
        if (why.empty()) why = lost(stored, Reading(stored, StoredOffset(stored, start), inSeven, ignored), true, true);
    return why;
}

// Whether `out` keeps every byte of `in` from where the scan finds the
// first audio frame.
inline std::string LostAudio(const Bytes& in, const Bytes& out) {
    Memory source{in};
    mpeg::AudioEnd<Memory> audioEnd(source);
    uint8_t header[4];
    size_t got = 0;
    const int64_t audio =
        mpeg::FindFirstFrame(source, AudioSearchStart(source), -1, audioEnd, header, sizeof header, got).position;
    if (audio < 0) return {};
    const size_t kept = in.size() - size_t(audio);
    if (out.size() >= kept && std::equal(in.begin() + audio, in.end(), out.end() - long(kept))) return {};
    return "the audio from " + std::to_string(audio) + " is not kept";
}

// Has `tag` read the file `path` (made to hold `in`) and write it back, then
// remove the tag of the file made anew; what either broke, empty where
// nothing.
inline std::string CheckTagWrite(_clsID3v2& tag, const std::string& path, const Bytes& in) {
    if (!Put(path, in)) return "the file cannot be made";
    if (tag.ReadTag(path) != 0 || !tag.HasTag()) return {};  // nothing read, nothing to write
    std::string why;
    if (tag.WriteTag(path, true) != 0) {
        if (Get(path) != in) return "a refused write changed the file";
    } else {
        const Bytes out = Get(path);
        why = LostAudio(in, out);
        if (why.empty()) why = LostFrames(in, out);
        if (!why.empty()) return why;
    }
    if (!Put(path, in)) return "the file cannot be made";
    if (tag.RemoveTag(path, true) != 0) return Get(path) == in ? std::string() : "a refused removal changed the file";
    why = LostAudio(in, Get(path));
    return why.empty() ? why : "removal: " + why;
}

}  // namespace quillmark::fuzz
