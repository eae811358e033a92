#include "Frames.h"

#include "QmErrors.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace quillmark {

FrameKind GetFrameKind(std::string_view id) {
    if (id.size() != 4) return FrameKind::Unsupported;
    return GetFrameKind(FrameIdBytes{id[0], id[1], id[2], id[3]});
}

FrameKind GetFrameKind(const FrameIdBytes& id) {
    // The four bytes looked up as one number: a tag's every frame is looked
    // up.
    constexpr auto number = [](const char(&t)[5]) {
        return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
               uint32_t(uint8_t(t[3])) << 24;
    };
    static constexpr uint32_t kText[] = {number("TRCK"), number("TIT2"), number("TPE1"), number("TALB"),
                                         number("TYER"), number("TCON"), number("TCOM"), number("TOPE"),
                                         number("TCOP"), number("TENC")};
    const uint32_t n = uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
                       uint32_t(uint8_t(id[3])) << 24;
    for (uint32_t t : kText)
        if (n == t) return FrameKind::Text;
    if (n == number("WXXX")) return FrameKind::Web;
    if (n == number("COMM")) return FrameKind::Comment;
    return FrameKind::Unsupported;
}

void FrameObject::setFrameId(std::u16string_view value, std::string_view source) {
    if (value.size() != 4) RaiseError(Msg::FrameIdInvalid, source, {"%ID%"}, {text::U16ToUtf8(value)});
    for (size_t i = 0; i < 4; ++i) {
        const int b = cp1252::EncodeChar(value[i]);
        id[i] = static_cast<char>(b < 0 ? '?' : b);
    }
}

void FrameObject::setFlags(const uint8_t* p, size_t n, std::string_view source) {
    if (n != 2) RaiseError(Msg::FlagsInvalid, source);
    flags[0] = p[0];
    flags[1] = p[1];
}

size_t FrameObject::bodySize() const {
    std::vector<uint8_t> body;
    build(body);
    return body.size();
}

// ---- handled frames ----------------------------------------------------------

std::u16string HandledFrame::WithNul(std::u16string_view v) {
    std::u16string s(v);
    if (s.empty() || s.back() != u'\0') s.push_back(u'\0');
    return s;
}

bool HandledFrame::shows(std::u16string_view value) const {
    size_t at = 0;
    for (const char16_t c : m_data) {
        if (c == u'\0') continue;
        if (at == value.size() || value[at] != c) return false;
        ++at;
    }
    return at == value.size();
}

void HandledFrame::setValue(std::u16string_view v) {
    if (!shows(v)) setData(v);
}

void HandledFrame::setData(std::u16string_view value) {
    m_data = WithNul(value);
    changed();
    pickEncoding();
}

uint8_t HandledFrame::writtenEncoding() const {
    if (m_encoding == 1) return 1;
    return textsFit() ? 0 : 1;
}

void HandledFrame::keepRaw(const uint8_t* p, size_t n) {
    // Encodings 0 and 1 are the ones an ID3v2.3 tag can carry: such a body
    // goes back into the file exactly as it came.
    m_rawValid = m_encoding <= 1;
    if (m_rawValid) m_raw.assign(p, p + n);
    else m_raw.clear();
}

bool HandledFrame::appendRaw(std::vector<uint8_t>& out) const {
    if (!m_rawValid) return false;
    out.insert(out.end(), m_raw.begin(), m_raw.end());
    return true;
}

void TextFrameCore::parse(const uint8_t* p, size_t n, int version) {
    if (n == 0) RaiseError(Msg::TextFrameInvalid, kParseSource);
    m_encoding = p[0];
    text::DecodeInto(m_encoding, p + 1, n - 1, m_data);
    keepRaw(p, n);
    // Only a 2.4 tag separates several values by NULs: it is written back in
    // the 2.3 form, the values joined by "/" and the NULs of empty ones gone.
    // In a frame of the other versions a NUL separates nothing: the value is
    // the text without it, and the frame goes back as it was until its value
    // changes.
    if (version != 4) return;
    bool joined = false;
    for (size_t i = 0; i + 1 < m_data.size(); ++i)
        if (m_data[i] == u'\0' && m_data[i + 1] != u'\0') {
            m_data[i] = u'/';
            joined = true;
        }
    if (joined) {
        const bool terminated = m_data.back() == u'\0';
        std::erase(m_data, u'\0');
        if (terminated) m_data.push_back(u'\0');
        changed();
    }
}

void TextFrameCore::build(std::vector<uint8_t>& out) const {
    if (appendRaw(out)) return;
    const uint8_t e = writtenEncoding();
    out.push_back(e);
    text::Encode(m_data, e, out);
}

void WebFrameCore::setDescription(std::u16string_view v) {
    m_description = WithNul(v);
    changed();
    pickEncoding();
}

void WebFrameCore::parse(const uint8_t* p, size_t n, int) {
    if (n == 0) RaiseError(Msg::WebFrameInvalid, kParseSource);
    m_encoding = p[0];
    const size_t len = text::TerminatedLength(m_encoding, p + 1, n - 1);
    if (len == std::u16string::npos) {
        text::DecodeInto(m_encoding, p + 1, n - 1, m_description);
        m_data.clear();
    } else {
        text::DecodeInto(m_encoding, p + 1, len, m_description);
        text::Cp1252Into(p + 1 + len, n - 1 - len, m_data);
    }
    keepRaw(p, n);
}

void WebFrameCore::build(std::vector<uint8_t>& out) const {
    if (appendRaw(out)) return;
    const uint8_t e = writtenEncoding();
    out.push_back(e);
    // A description read without its terminator gets one, or the URL would
    // become part of it.
    text::Encode(m_data.empty() ? std::u16string_view(m_description) : WithNul(m_description), e, out);
    text::EncodeUrl(m_data, out);
}

void CommentFrameCore::setDescription(std::u16string_view v) {
    m_description = WithNul(v);
    changed();
    pickEncoding();
}

void CommentFrameCore::setLanguage(std::u16string_view v) {
    std::u16string s(v.substr(0, 3));
    s.resize(3, u' ');
    m_language = s;
    changed();
}

void CommentFrameCore::setValue(std::u16string_view v) {
    if (shows(v)) return;
    // A damaged comment can carry any bytes as its language; written back
    // with a new text it would still be dropped by readers that take only
    // ASCII codes there.  It takes no language, as a new comment.
    if (std::any_of(m_language.begin(), m_language.end(), [](char16_t c) { return c > 0x7F; }))
        m_language = std::u16string(3, u'\0');
    setData(v);
}

void CommentFrameCore::parse(const uint8_t* p, size_t n, int) {
    if (n < 5) RaiseError(Msg::CommentFrameInvalid, kParseSource);
    m_encoding = p[0];
    text::Cp1252Into(p + 1, 3, m_language);
    const size_t len = text::TerminatedLength(m_encoding, p + 4, n - 4);
    if (len == std::u16string::npos) {
        text::DecodeInto(m_encoding, p + 4, n - 4, m_description);
        m_data.clear();
    } else {
        text::DecodeInto(m_encoding, p + 4, len, m_description);
        text::DecodeInto(m_encoding, p + 4 + len, n - 4 - len, m_data);
    }
    keepRaw(p, n);
}

void CommentFrameCore::build(std::vector<uint8_t>& out) const {
    if (appendRaw(out)) return;
    const uint8_t e = writtenEncoding();
    out.push_back(e);
    for (char16_t c : m_language) {
        const int b = cp1252::EncodeChar(c);
        out.push_back(static_cast<uint8_t>(b < 0 ? '?' : b));
    }
    // The description always gets its terminator: without it the text would
    // run into it, and a body of four bytes would not read back at all.
    text::Encode(WithNul(m_description), e, out);
    text::Encode(m_data, e, out);
}

std::unique_ptr<HandledFrame> MakeFrame(FrameKind kind) {
    switch (kind) {
    case FrameKind::Text: return std::make_unique<TextFrameCore>();
    case FrameKind::Web: return std::make_unique<WebFrameCore>();
    case FrameKind::Comment: return std::make_unique<CommentFrameCore>();
    default: return nullptr;
    }
}

// ---- the collection --------------------------------------------------------------

void FrameCollection::Add(std::unique_ptr<FrameObject> frame) {
    if (!frame) RaiseError(Msg::FrameObjectInvalid, "cFrames::Add");
    m_items.push_back(std::move(frame));
}

std::vector<std::unique_ptr<FrameObject>> FrameCollection::TakeAfter(size_t count) {
    std::vector<std::unique_ptr<FrameObject>> taken;
    if (count >= m_items.size()) return taken;
    const auto from = m_items.begin() + static_cast<std::ptrdiff_t>(count);
    taken.assign(std::make_move_iterator(from), std::make_move_iterator(m_items.end()));
    m_items.erase(from, m_items.end());
    return taken;
}

void FrameCollection::Clear() {
    // Enough to hold a tag's frames of each kind again; frames that hold a
    // lot (a picture, a long text) are let go.
    constexpr size_t kKeptPerKind = 32;
    constexpr size_t kKeptBytes = 16 * 1024;
    for (std::unique_ptr<FrameObject>& f : m_items) {
        auto& kept = m_kept[static_cast<int>(f->kind()) - 1];
        if (kept.size() < kKeptPerKind && f->heldBytes() <= kKeptBytes) kept.push_back(std::move(f));
    }
    m_items.clear();
}

std::unique_ptr<FrameObject> FrameCollection::New(FrameKind kind) {
    auto& kept = m_kept[static_cast<int>(kind) - 1];
    if (kept.empty()) {
        if (kind == FrameKind::Unsupported) return std::make_unique<OpaqueFrame>();
        return MakeFrame(kind);
    }
    std::unique_ptr<FrameObject> f = std::move(kept.back());
    kept.pop_back();
    f->reset();
    return f;
}

FrameObject& FrameCollection::Item(size_t position) const {
    if (position < 1 || position > m_items.size()) RaisePlatform(9);
    return *m_items[position - 1];
}

void FrameCollection::Remove(size_t position) {
    if (position < 1 || position > m_items.size()) RaisePlatform(9);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position - 1));
}

}  // namespace quillmark
