#pragma once
// Where the ID3v2 tag at the start of an MP3 file ends and where its MPEG
// audio begins, by one rule for the tag library, whose writes replace the
// tag, and for the program, whose scan shows the audio.  Header-only, with
// nothing but the language's library: a program that loads the library at
// run time compiles the same rule in.
//
// A tag's size field is four bytes of 7 bits each.  The library reads it with
// every byte taken whole (a writer that set a byte's top bit still meant the
// bytes the library reads), and a write or removal replaces what it reads.
// A header whose size bytes all keep their top bit clear, whose version and
// revision are below 0xFF, is one that every reader takes alike: the audio
// is looked for after it.  Any other header may be read two ways, so the
// search for the first audio frame starts at the file's first byte; and a
// write that would replace bytes from where that search puts the first
// frame is refused: there nothing tells the tag from the audio.
//
// The search takes the first valid MPEG-1, -2 or -2.5 frame header of layers
// I to III that the next frame confirms (junk and pictures hold false
// headers); where no frame confirms another, the first valid header, and
// without one the first MPEG-1 Layer III header that fails only by its
// forbidden bit-rate index.
//
// The searches read through a source: any type with `int64_t size()` and
// `size_t readAt(int64_t offset, uint8_t* into, size_t count)` (fewer bytes
// only at the end of the data), and where it keeps some of them in memory
// `heldAt(int64_t offset)`, the bytes from `offset` on that it holds (an
// object with `data()` and `size()`, empty where it holds none).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillmark {

// ---- the ID3v2 tag --------------------------------------------------------

// What the 10 bytes of a header say of the tag they open.
struct ID3v2Extent {
    // The whole tag as the library reads it and a write replaces it: the
    // header, the size with each byte taken whole, and the footer of a
    // version 2.4 tag whose flag says it has one.  0 where the bytes open no
    // tag (no "ID3").
    uint64_t length = 0;
    // Whether every reader takes the tag so: the size bytes are 7-bit and
    // the version and the revision below 0xFF.  Only then does the audio
    // follow the tag for certain.
    bool agreed = false;
};

inline ID3v2Extent ReadID3v2Extent(const uint8_t* h) {
    ID3v2Extent e;
    if (std::memcmp(h, "ID3", 3) != 0) return e;
    const uint64_t body = (uint64_t(h[6]) << 21) + (uint64_t(h[7]) << 14) + (uint64_t(h[8]) << 7) + h[9];
    const uint64_t footer = (h[3] == 4 && (h[5] & 0x10)) ? 10 : 0;
    e.length = 10 + body + footer;
    e.agreed = h[3] != 0xFF && h[4] != 0xFF && ((h[6] | h[7] | h[8] | h[9]) & 0x80) == 0;
    return e;
}

// ---- MPEG audio frame headers -----------------------------------------------

namespace mpeg {

constexpr int64_t kID3v1Size = 128;
// The bytes a search reads at a time.
constexpr size_t kChunk = 4096;
// How far after a free-format header the next one is looked for: such a
// frame holds a few kilobytes at most.
constexpr int64_t kFreeFormatReach = 16 * 1024;

using BitrateTable = std::array<int32_t, 15>;

// 1, 2 or 25 (MPEG-2.5); 0 for the reserved code.
inline int32_t VersionOf(uint8_t b1) {
    switch ((b1 >> 3) & 3) {
    case 0: return 25;
    case 2: return 2;
    case 3: return 1;
    default: return 0;
    }
}

// 1, 2 or 3; 0 for the reserved code.
inline int32_t LayerOf(uint8_t b1) {
    switch ((b1 >> 1) & 3) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    default: return 0;
    }
}

// The bit rates (kbit/s) of a version and layer, index 0 (free format) to 14.
inline const BitrateTable* TableFor(int32_t version, int32_t layer) {
    static constexpr BitrateTable v1l1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
    static constexpr BitrateTable v1l2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static constexpr BitrateTable v1l3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr BitrateTable v2l1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
    static constexpr BitrateTable v2l23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    if (version == 1) {
        if (layer == 1) return &v1l1;
        if (layer == 2) return &v1l2;
        if (layer == 3) return &v1l3;
    } else if (version == 2 || version == 25) {
        if (layer == 1) return &v2l1;
        if (layer == 2 || layer == 3) return &v2l23;
    }
    return nullptr;
}

// The sampling rate (Hz) of a version and sampling-rate index; 0 for index 3.
inline int32_t SampleRateOf(int32_t version, int index) {
    static constexpr int32_t v1[4] = {44100, 48000, 32000, 0};
    static constexpr int32_t v2[4] = {22050, 24000, 16000, 0};
    static constexpr int32_t v25[4] = {11025, 12000, 8000, 0};
    switch (version) {
    case 1: return v1[index];
    case 2: return v2[index];
    default: return v25[index];
    }
}

// The 11-bit sync, and neither a reserved version, layer or sampling-rate
// code nor the forbidden bit-rate index (runs of 0xFF bytes are therefore
// never taken for a header).  Free format (bit-rate index 0) is valid.
inline bool IsFrameHeader(const uint8_t* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0  // frame sync
           && ((b[1] >> 3) & 3) != 1              // version not reserved
           && ((b[1] >> 1) & 3) != 0              // layer not reserved
           && (b[2] >> 4) != 15                   // bit-rate index not forbidden
           && ((b[2] >> 2) & 3) != 3;             // sampling rate not reserved
}

// An MPEG-1 Layer III header (FF FB, or FF FA with a CRC) that is valid but
// for its forbidden bit-rate index: it still says its rate and mode, though
// no length.  Of the other versions and layers such bytes (a run of 0xFF
// before F0 to FB, common in pictures) make no header.
inline bool IsHeaderOfForbiddenRate(const uint8_t* b) {
    return b[0] == 0xFF && (b[1] & 0xFE) == 0xFA && (b[2] >> 4) == 15 && ((b[2] >> 2) & 3) != 3;
}

// The length in bytes of the frame a valid header starts, its padding slot
// included; 0 for free format, whose header does not give it.
inline int32_t FrameLength(const uint8_t* header) {
    const int32_t version = VersionOf(header[1]), layer = LayerOf(header[1]);
    const BitrateTable* table = TableFor(version, layer);
    const int index = header[2] >> 4;
    if (!table || index == 15) return 0;
    const int32_t bitrate = (*table)[static_cast<size_t>(index)];
    const int32_t sampleRate = SampleRateOf(version, (header[2] >> 2) & 3);
    if (bitrate <= 0 || sampleRate <= 0) return 0;
    const int32_t padding = (header[2] >> 1) & 1;
    if (layer == 1) return (12000 * bitrate / sampleRate + padding) * 4;
    if (layer == 3 && version != 1) return 72000 * bitrate / sampleRate + padding;
    return 144000 * bitrate / sampleRate + padding;
}

// Two headers of one stream: the same version and layer, the same sampling
// rate.  Bit rate, padding and mode extension change from frame to frame.
inline bool SameStream(const uint8_t* a, const uint8_t* b) {
    return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C);
}

// Whether the free-format header `n` follows the free-format header `h` in
// its stream: the same stream, bit-rate index 0, the same channel mode.
inline bool NextFreeFormatHeader(const uint8_t* h, const uint8_t* n) {
    return n[0] == 0xFF && IsFrameHeader(n) && SameStream(h, n) && (n[2] & 0xF0) == 0 && (n[3] & 0xC0) == (h[3] & 0xC0);
}

// Where the audio of a source ends: its end, or the start of the ID3v1 tag
// that ends it.  Looked up once, when first asked.
template <class Source>
class AudioEnd {
public:
    explicit AudioEnd(Source& source) : m_source(source) {}
    int64_t operator()() {
        if (m_end < 0) {
            m_end = m_source.size();
            uint8_t marker[3];
            if (m_end > kID3v1Size && m_source.readAt(m_end - kID3v1Size, marker, 3) == 3 &&
                std::memcmp(marker, "TAG", 3) == 0)
                m_end -= kID3v1Size;
        }
        return m_end;
    }

private:
    Source& m_source;
    int64_t m_end = -1;
};

// The bytes of a source in a window that moves forward: a block read once
// serves every look inside it.
template <class Source>
class Window {
public:
    Window(Source& source, const uint8_t* block, int64_t blockStart, size_t blockBytes)
        : m_source(source), m_data(block), m_start(blockStart), m_bytes(blockBytes) {}
    // The 4 bytes at `offset`, or null when the source ends before them.
    const uint8_t* at(int64_t offset) {
        if (offset >= m_start && offset + 4 <= m_start + int64_t(m_bytes)) return m_data + (offset - m_start);
        const size_t got = m_source.readAt(offset, m_buffer, sizeof m_buffer);
        if (got < 4) return nullptr;
        m_data = m_buffer;
        m_start = offset;
        m_bytes = got;
        return m_buffer;
    }

private:
    Source& m_source;
    const uint8_t* m_data;
    int64_t m_start;
    size_t m_bytes;
    uint8_t m_buffer[kChunk];
};

// Whether the valid header `h` at `pos` starts the audio: the next frame's
// header, of the same stream, stands where the length it gives ends, or the
// data or its audio ends exactly there.  A free-format header gives no
// length: it counts where another free-format header of the same stream and
// channel mode follows.  One header alone proves nothing: junk before the
// audio and the bytes of a picture hold one every few thousand bytes.
template <class Source>
bool StartsAudio(Window<Source>& bytes, int64_t size, AudioEnd<Source>& audioEnd, int64_t pos, const uint8_t* h) {
    const int32_t length = FrameLength(h);
    if (length > 0) {
        const int64_t next = pos + length;
        if (const uint8_t* n = next + 4 <= size ? bytes.at(next) : nullptr)
            if (IsFrameHeader(n) && SameStream(h, n)) return true;
        return next == size || next == audioEnd();
    }
    const int64_t end = std::min(size, pos + kFreeFormatReach);
    for (int64_t p = pos + 4; p + 4 <= end; ++p) {
        const uint8_t* n = bytes.at(p);
        if (!n) return false;
        if (NextFreeFormatHeader(h, n)) return true;
    }
    return false;
}

// What a search found: the offset of the first frame's header (-1 when there
// is none) and whether the next frame confirmed it.
struct FrameFind {
    int64_t position = -1;
    bool confirmed = false;
};

// The search for the first frame at or after `start` (none from -1) and
// before `searchEnd` (not -1: only headers that start before it are looked
// at; the frame after one may lie beyond).  `frame` receives up to
// `capacity` bytes from the header on (what the block read holds of them,
// zeros after) and `frameBytes` their count.
template <class Source>
FrameFind FindFirstFrame(Source& source, int64_t start, int64_t searchEnd, AudioEnd<Source>& audioEnd, uint8_t* frame,
                         size_t capacity, size_t& frameBytes) {
    frameBytes = 0;
    if (start < 0) return {};
    const int64_t size = source.size();
    const int64_t stop = searchEnd < 0 ? size : std::min(size, searchEnd);
    uint8_t buffer[kChunk + 3];
    int64_t pos = start;
    int64_t firstValid = -1;
    int64_t firstForbidden = -1;
    while (pos < stop) {
        // A block the source holds already (the file's first bytes) is
        // searched where it lies; otherwise a chunk is read with the 3 bytes
        // after it, so a header that straddles two chunks is seen whole.
        const uint8_t* data = buffer;
        size_t got = 0;
        if constexpr (requires { source.heldAt(pos); }) {
            const auto held = source.heldAt(pos);
            if (held.size() >= 4) {
                data = reinterpret_cast<const uint8_t*>(held.data());
                got = static_cast<size_t>(held.size());
            }
        }
        if (data == buffer) got = source.readAt(pos, buffer, sizeof buffer);
        // A header is a header only when all four of its bytes lie in the
        // data: the last positions looked at are 4 bytes before the end.
        if (got < 4) break;
        const size_t limit = static_cast<size_t>(std::min<int64_t>(int64_t(got) - 3, stop - pos));
        const uint8_t* p = data;
        const uint8_t* end = data + limit;
        while (p < end) {
            p = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(end - p)));
            if (!p) break;
            const size_t i = static_cast<size_t>(p - data);
            if (IsFrameHeader(p)) {
                const int64_t at = pos + static_cast<int64_t>(i);
                if (firstValid < 0) firstValid = at;
                Window<Source> bytes(source, data, pos, got);
                if (StartsAudio(bytes, size, audioEnd, at, p)) {
                    std::memset(frame, 0, capacity);
                    frameBytes = std::min(capacity, got - i);
                    std::memcpy(frame, p, frameBytes);
                    return {at, true};
                }
            } else if (firstValid < 0 && firstForbidden < 0 && IsHeaderOfForbiddenRate(p)) {
                firstForbidden = pos + static_cast<int64_t>(i);
            }
            ++p;
        }
        pos += static_cast<int64_t>(limit);
    }
    // No frame confirms another: a header alone is all the data holds.
    const int64_t lone = firstValid >= 0 ? firstValid : firstForbidden;
    if (lone < 0) return {};
    std::memset(frame, 0, capacity);
    frameBytes = source.readAt(lone, frame, capacity);
    return {lone, false};
}

}  // namespace mpeg

// ---- where the audio begins -----------------------------------------------------

// The end of the ID3v2 tags at the start of the data (stacked tags are passed
// one after another, a handful at most), counting only tags every reader
// takes alike; `pastEnd` tells whether the walk stopped at one whose size runs
// past the end of the data.
template <class Source>
int64_t ID3v2TagsEnd(Source& source, bool& pastEnd) {
    const int64_t size = source.size();
    int64_t end = 0;
    pastEnd = false;
    for (int tags = 0; tags < 8; ++tags) {
        uint8_t h[10];
        if (source.readAt(end, h, sizeof h) < sizeof h) break;
        const ID3v2Extent e = ReadID3v2Extent(h);
        if (!e.agreed) break;
        const int64_t next = end + int64_t(e.length);
        if (next > size) {
            pastEnd = true;
            break;
        }
        end = next;
    }
    return end;
}

// Where the search for the first audio frame starts: the end of the tags, or
// -1 where a tag there runs past the end of the data (nothing after it can be
// audio).
template <class Source>
int64_t AudioSearchStart(Source& source) {
    bool pastEnd = false;
    const int64_t end = ID3v2TagsEnd(source, pastEnd);
    return pastEnd ? -1 : end;
}

// What a write or removal of the ID3v2 tag that opens the data may replace:
// the tag as the library reads it (`extent`, read from the data's first
// bytes), or -1 where the first audio frame, as the search from
// AudioSearchStart finds it, starts before that tag's end.  Only a tag that
// not every reader takes alike can hold that frame: the search starts after
// any other.
constexpr int64_t kTagOverAudio = -1;
template <class Source>
int64_t ReplaceableTagLength(Source& source, const ID3v2Extent& extent) {
    if (extent.length == 0 || extent.agreed) return int64_t(extent.length);
    mpeg::AudioEnd<Source> audioEnd(source);
    uint8_t header[4];
    size_t got = 0;
    const mpeg::FrameFind first =
        mpeg::FindFirstFrame(source, AudioSearchStart(source), -1, audioEnd, header, sizeof header, got);
    return first.position >= 0 && uint64_t(first.position) < extent.length ? kTagOverAudio : int64_t(extent.length);
}

}  // namespace quillmark
