#include "TagCore.h"

#include "FileFunctions.h"
#include "QmErrors.h"
#include "quillmark/AudioStart.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillmark {

namespace {
constexpr const char* kIds[kFrameIdCount] = {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON",
                                             "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC"};

constexpr uint64_t kID3v1Size = mpeg::kID3v1Size;

// Whether a tag of `length` bytes at the start of the open file (`size`
// bytes) lies in the file and ends before the ID3v1 tag at its end (when it
// has one).  A tag that runs into that tag holds the ID3v1 tag's bytes as
// its own: it is neither read nor replaced (the rewrite would cut the ID3v1
// tag).
bool TagFitsFile(int fd, uint64_t size, uint64_t length) {
    if (length > size) return false;
    if (length == 0 || size <= kID3v1Size || length <= size - kID3v1Size) return true;
    uint8_t marker[3];
    return files::ReadAt(fd, marker, sizeof marker, size - kID3v1Size) != sizeof marker ||
           std::memcmp(marker, "TAG", 3) != 0;
}
}  // namespace

const char* LookupFrameID(int32_t value) {
    if (value < eTrack || value > eEncodedBy) RaiseError(Msg::UnknownFrameId, "ID3v2::LookupFrameID");
    return kIds[value - 1];
}

void TagCore::startRead() {
    frames.Clear();
    m_whole = true;
    m_readFailure = nullptr;
}

void TagCore::checkWhole(std::string_view source) const {
    // A write of fewer frames than the tag holds would lose the others.
    if (m_readFailure) std::rethrow_exception(m_readFailure);
    if (!m_whole) RaiseError(Msg::FrameHeaderSize, source);
}

std::vector<uint8_t> TagCore::renderTag(std::string_view source) const {
    checkWhole(source);
    return BuildTag(frames);
}

void TagCore::parseImage(const TagHeader& header, const uint8_t* bytes, size_t length) {
    startRead();
    hasTag = header.present;
    if (!header.present) return;
    if (!header.readable()) {
        m_whole = false;  // a version without a known layout: no frame read
        return;
    }
    if (header.totalLength() > length) RaisePlatform(Err::InvalidCall);  // callers check this
    try {
        m_whole = ReadFrames(header, bytes + 10, header.size, frames);
    } catch (...) {
        m_readFailure = std::current_exception();
        throw;
    }
}

void TagCore::readTag(const std::string& path) {
    startRead();
    files::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR || path.empty())
            RaiseError(Msg::FileNotFound, "ID3v2::ReadTag", {"%FILE%"}, {path});
        RaiseErrno(errno, false);
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) RaiseErrno(errno, false);
    if (!S_ISREG(st.st_mode)) RaiseError(Msg::FileNotFound, "ID3v2::ReadTag", {"%FILE%"}, {path});
    uint8_t head[10];
    const size_t got = files::ReadAt(fd.get(), head, sizeof head, 0);
    const TagHeader header = ParseTagHeader(head, got);
    hasTag = header.present;
    if (!header.present) return;
    if (!header.readable()) {
        m_whole = false;  // a version without a known layout: no frame read
        return;
    }
    try {
        // The size field decides how much is read: never more than the file
        // holds, and never the ID3v1 tag at its end.
        if (!TagFitsFile(fd.get(), static_cast<uint64_t>(st.st_size), header.totalLength()))
            RaiseError(Msg::InvalidFileSize, "ID3v2::ReadTag", {"%FILE%"}, {path});
        std::vector<uint8_t> body(header.size);
        if (files::ReadAt(fd.get(), body.data(), body.size(), 10) != body.size())
            RaiseError(Msg::InvalidFileSize, "ID3v2::ReadTag", {"%FILE%"}, {path});
        fd.reset();
        m_whole = ReadFrames(header, body.data(), body.size(), frames);
    } catch (...) {
        m_readFailure = std::current_exception();
        throw;
    }
}

void TagCore::readTagFromBytes(const std::string& path, const uint8_t* bytes, size_t length) {
    const TagHeader header = ParseTagHeader(bytes, bytes ? length : 0);
    if (length >= 10 && bytes && !header.present) {
        startRead();
        hasTag = false;
        return;
    }
    // Bytes that hold the tag and the 128 after it show that the tag ends
    // before any ID3v1 tag; otherwise the file says where it ends.
    if (!header.present || header.totalLength() + kID3v1Size > length) {
        readTag(path);
        return;
    }
    parseImage(header, bytes, length);
}

namespace {

struct OpenedTarget {
    files::Target target;
    files::Fd fd;
    uint64_t size = 0;
    uint8_t head[10] = {};
    TagHeader header;
};

void OpenTarget(const std::string& path, bool ignoreReadOnly, std::string_view source, OpenedTarget& t) {
    t.target = files::ResolveTarget(path, source);
    files::CheckWritable(t.target, ignoreReadOnly, source);
    t.fd.reset(::open(t.target.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (t.fd.get() < 0) RaiseErrno(errno, false);
    struct stat st;
    if (::fstat(t.fd.get(), &st) != 0) RaiseErrno(errno, false);
    t.size = static_cast<uint64_t>(st.st_size);
    t.header = ParseTagHeader(t.head, files::ReadAt(t.fd.get(), t.head, sizeof t.head, 0));
}

// The open file as the search for its audio reads it.
struct OpenedBytes {
    const OpenedTarget& t;
    int64_t size() const { return static_cast<int64_t>(t.size); }
    size_t readAt(int64_t offset, uint8_t* into, size_t count) const {
        return files::ReadAt(t.fd.get(), into, count, static_cast<uint64_t>(offset));
    }
};

// The length of the file's tag that a write or removal replaces: the tag as
// read, which must lie in the file, end before its ID3v1 tag and hold no part
// of the audio (a size field that not every reader takes alike may run
// into it); otherwise the invalid-file-size error, the file untouched.
uint64_t ReplacedLength(const OpenedTarget& t, const std::string& path, std::string_view source) {
    const uint64_t length = t.header.totalLength();
    if (!TagFitsFile(t.fd.get(), t.size, length)) RaiseError(Msg::InvalidFileSize, source, {"%FILE%"}, {path});
    if (!t.header.present) return 0;
    OpenedBytes bytes{t};
    if (ReplaceableTagLength(bytes, ReadID3v2Extent(t.head)) == kTagOverAudio)
        RaiseError(Msg::InvalidFileSize, source, {"%FILE%"}, {path});
    return length;
}

}  // namespace

void TagCore::writeTag(const std::string& path, bool ignoreReadOnly) {
    OpenedTarget t;
    OpenTarget(path, ignoreReadOnly, "clsID3v2::WriteTag", t);
    // The old tag, whatever its version, gives way to the new one.
    const uint64_t oldLength = ReplacedLength(t, path, "ID3v2::WriteTag");
    const std::vector<uint8_t> tag = renderTag("clsID3v2::WriteTag");
    files::Rewrite(t.target, t.fd.get(), t.size, tag, oldLength, ignoreReadOnly);
    hasTag = true;
}

void TagCore::removeTag(const std::string& path, bool ignoreReadOnly) {
    OpenedTarget t;
    OpenTarget(path, ignoreReadOnly, "clsID3v2::RemoveTag", t);
    if (!t.header.present) return;  // nothing to remove: nothing changes
    const uint64_t oldLength = ReplacedLength(t, path, "clsID3v2::RemoveTag");
    files::Rewrite(t.target, t.fd.get(), t.size, {}, oldLength, ignoreReadOnly);
    startRead();
    hasTag = false;
}

std::u16string TagCore::getFrameValue(int32_t frameId) const {
    const std::string_view id = LookupFrameID(frameId);
    for (const auto& f : frames) {
        if (f->kind() == FrameKind::Unsupported || f->idView() != id) continue;
        std::u16string value = f->value();
        std::erase(value, u'\0');
        return value;
    }
    return {};
}

namespace {
// Whether `s` holds a NUL or a half of a surrogate pair, looked for four
// code units at a time (a unit is zero where subtracting one borrows into
// its top bit while that bit was clear).
bool HoldsNulOrHalf(std::u16string_view s) {
    constexpr uint64_t kOnes = 0x0001000100010001ull, kTops = 0x8000800080008000ull;
    const auto anyZero = [&](uint64_t v) { return (v - kOnes) & ~v & kTops; };
    size_t i = 0;
    for (; i + 4 <= s.size(); i += 4) {
        uint64_t v;
        std::memcpy(&v, s.data() + i, sizeof v);
        if (anyZero(v) | anyZero((v & 0xF800F800F800F800ull) ^ 0xD800D800D800D800ull)) return true;
    }
    for (; i < s.size(); ++i)
        if (s[i] == u'\0' || (s[i] & 0xF800) == 0xD800) return true;
    return false;
}
}  // namespace

void TagCore::getFrameValues(std::u16string& text, std::array<size_t, kFrameIdCount>& ends) const {
    // The first frame of each ID, in one pass over the frames.
    uint32_t ids[kFrameIdCount];
    for (int k = 0; k < kFrameIdCount; ++k) std::memcpy(&ids[k], kIds[k], 4);
    const FrameObject* first[kFrameIdCount] = {};
    int missing = kFrameIdCount;
    for (const auto& f : frames) {
        if (f->kind() == FrameKind::Unsupported) continue;
        uint32_t id;
        std::memcpy(&id, f->id.data(), 4);
        for (int k = 0; k < kFrameIdCount; ++k) {
            if (ids[k] != id || first[k]) continue;
            first[k] = f.get();
            --missing;
            break;
        }
        if (missing == 0) break;
    }
    text.clear();
    for (int k = 0; k < kFrameIdCount; ++k) {
        if (first[k]) {
            // The text without its NULs.
            const std::u16string_view value = first[k]->valueView();
            // Most values are plain text and their terminators: copied at once.
            std::u16string_view plain = value;
            while (!plain.empty() && plain.back() == u'\0') plain.remove_suffix(1);
            if (!HoldsNulOrHalf(plain)) {
                text.append(plain);
                ends[static_cast<size_t>(k)] = text.size();
                continue;
            }
            const size_t start = text.size();
            text.resize(start + value.size());
            char16_t* out = text.data() + start;
            char16_t halves = 0;
            for (const char16_t c : value) {
                *out = c;
                out += c != u'\0';
                halves |= static_cast<char16_t>((c & 0xF800) == 0xD800);
            }
            text.resize(static_cast<size_t>(out - text.data()));
            // As GetFrameValue's UTF-8 has it: a half of a surrogate pair
            // without its other half is the replacement character.
            for (size_t i = start; halves && i < text.size(); ++i) {
                const char16_t c = text[i];
                if (c < 0xD800 || c > 0xDFFF) continue;
                if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
                else text[i] = 0xFFFD;
            }
        }
        ends[static_cast<size_t>(k)] = text.size();
    }
}

void TagCore::setFrameValue(int32_t frameId, std::u16string_view value) {
    const std::string_view id = LookupFrameID(frameId);
    for (const auto& f : frames) {
        if (f->kind() == FrameKind::Unsupported || f->idView() != id) continue;
        f->setValue(value);
        return;
    }
    auto f = MakeFrame(GetFrameKind(id));
    f->id = {id[0], id[1], id[2], id[3]};
    f->setData(value);
    frames.Add(std::move(f));
}

}  // namespace quillmark
