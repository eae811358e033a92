// The public classes and the library's entry points.

#include "Component.h"

#include "Frames.h"
#include "TagCore.h"

#include <memory>
#include <string>

namespace quillmark {

// Counter that DllCanUnloadNow reads; it answers S_False while the counter is not zero. Being a
// function-local static, the counter exists on first use, whatever order static objects are set up
// in.
std::atomic<long>& LiveObjects() {
    static std::atomic<long> count{0};
    return count;
}

// One count per LockServer(true), less one per LockServer(false); DllCanUnloadNow needs it at zero
// as well as LiveObjects.
std::atomic<long>& ServerLocks() {
    static std::atomic<long> count{0};
    return count;
}

namespace {

using text::U16ToUtf8;
using text::Utf8ToU16;

// ---- clsID3v2 ------------------------------------------------------------------

class ID3v2Object final : public ComponentBase<_clsID3v2> {
public:
    // Only IID__clsID3v2 is listed for queryAmong, so the tag object is not handed out through any
    // frame interface.
    Status QueryInterface(const Guid& iid, void** object) noexcept override {
        return queryAmong(iid, object, {IID__clsID3v2});
    }
    // Not wrapped in guard: it returns no status, so, by the interface convention, it leaves the
    // last error as it was.
    bool HasTag() const noexcept override { return m_tag.hasTag; }
    // Each status member runs its work inside guard, and the caller gets the status guard returns.
    // TagCore does the parsing and the file work; this class only converts arguments.
    Status ReadTag(const std::string& a_sfile) noexcept override {
        return guard([&] { m_tag.readTag(a_sfile); });
    }
    Status WriteTag(const std::string& a_sfile, bool a_bIgnoreReadOnly) noexcept override {
        return guard([&] { m_tag.writeTag(a_sfile, a_bIgnoreReadOnly); });
    }
    Status RemoveTag(const std::string& a_sfile, bool a_bIgnoreReadOnly) noexcept override {
        return guard([&] { m_tag.removeTag(a_sfile, a_bIgnoreReadOnly); });
    }
    // TagCore keeps texts as UTF-16, converted here at the boundary. The assignment happens only
    // once the conversion has finished, so on failure a_sValue keeps its previous content.
    Status GetFrameValue(eID3FrameIDs a_eFrameID, std::string& a_sValue) noexcept override {
        return guard([&] { a_sValue = U16ToUtf8(m_tag.getFrameValue(a_eFrameID)); });
    }
    Status SetFrameValue(eID3FrameIDs a_eFrameID, const std::string& a_sData) noexcept override {
        return guard([&] { m_tag.setFrameValue(a_eFrameID, Utf8ToU16(a_sData)); });
    }
    Status ReadTagFromBytes(const std::string& a_sfile, const uint8_t* a_bytes, size_t a_length) noexcept override {
        return guard([&] { m_tag.readTagFromBytes(a_sfile, a_bytes, a_length); });
    }
    Status RenderTag(std::vector<uint8_t>& a_bytes) noexcept override {
        // a_bytes is replaced only when renderTag returns, so a refused render leaves the caller's
        // vector as it was.
        return guard([&] { a_bytes = m_tag.renderTag(); });
    }
    Status GetFrameValues(std::u16string& a_text, std::array<size_t, kFrameIdCount>& a_ends) noexcept override {
        // UTF-16 buffers go straight through, with no conversion, unlike every other text member.
        return guard([&] { m_tag.getFrameValues(a_text, a_ends); });
    }

private:
    // The frames of the last tag read, as changed since. Every member of this object reads or
    // changes this one core.
    TagCore m_tag;
};

// ---- frame classes -------------------------------------------------------------------

template <class Interface, class Core>
class FrameComponent : public ComponentBase<Interface> {
protected:
    using Base = ComponentBase<Interface>;
    using Base::guard;
    // Frame state and logic. Core must supply kClass and the members called below; the three frame
    // classes differ only in Core and in their extra properties.
    Core m_core;

    // Error source in the form "<kClass>::<member>", e.g. put_FrameID passes source("FrameID").
    static std::string source(const char* member) { return std::string(Core::kClass) + "::" + member; }

public:
    Status put_FrameID(const std::string& value) noexcept override {
        return guard([&] { m_core.setFrameId(Utf8ToU16(value), source("FrameID")); });
    }
    Status get_FrameID(std::string& value) noexcept override {
        // The core's first four ID bytes, decoded through text::Cp1252 and then turned into UTF-8;
        // m_core.id must hold at least four bytes.
        return guard([&] { value = U16ToUtf8(text::Cp1252(reinterpret_cast<const uint8_t*>(m_core.id.data()), 4)); });
    }
    Status get_FrameSize(int32_t& value) noexcept override {
        // bodySize is a size_t but the interface reports int32. A body of 2^31 bytes or more
        // raises Err::Overflow (6) and leaves value unchanged, instead of turning it negative.
        return guard([&] {
            const size_t n = m_core.bodySize();
            if (n > static_cast<size_t>(INT32_MAX)) RaisePlatform(Err::Overflow);
            value = static_cast<int32_t>(n);
        });
    }
    Status setFlags(const std::vector<uint8_t>& a_flags) noexcept override {
        // The length goes along with the pointer, so the core sees exactly what the caller passed.
        return guard([&] { m_core.setFlags(a_flags.data(), a_flags.size(), source("setFlags")); });
    }
    Status getFlags(std::vector<uint8_t>& a_flags) noexcept override {
        // Always exactly two bytes, so a_flags is resized to 2 whatever it held.
        return guard([&] { a_flags.assign(m_core.flags, m_core.flags + 2); });
    }
    Status parseBytes(const std::vector<uint8_t>& a_bytes) noexcept override {
        return guard([&] { m_core.parse(a_bytes.data(), a_bytes.size(), 3); });
    }
    Status getBytes(std::vector<uint8_t>& a_bytes) noexcept override {
        // Built into a local vector and moved in only after build returns, so a failing build
        // leaves a_bytes untouched.
        return guard([&] {
            std::vector<uint8_t> body;
            m_core.build(body);
            a_bytes = std::move(body);
        });
    }
    Status get_TextEncoding(uint8_t& value) noexcept override {
        return guard([&] { value = m_core.encoding(); });
    }
    Status put_TextEncoding(uint8_t value) noexcept override {
        return guard([&] { m_core.setEncoding(value); });
    }
    Status get_Data(std::string& value) noexcept override {
        return guard([&] { value = U16ToUtf8(m_core.data()); });
    }
    Status put_Data(const std::string& value) noexcept override {
        return guard([&] { m_core.setData(Utf8ToU16(value)); });
    }
};

// Answers both its own interface and the common _clsFrame one; the same pattern holds in the two
// classes below.
class TextFrameObject final : public FrameComponent<_clsText_Frame, TextFrameCore> {
public:
    Status QueryInterface(const Guid& iid, void** object) noexcept override {
        return queryAmong(iid, object, {IID__clsText_Frame, IID__clsFrame});
    }
};

class WebFrameObject final : public FrameComponent<_clsWeb_Frame, WebFrameCore> {
public:
    Status QueryInterface(const Guid& iid, void** object) noexcept override {
        return queryAmong(iid, object, {IID__clsWeb_Frame, IID__clsFrame});
    }
    Status get_Description(std::string& value) noexcept override {
        return guard([&] { value = U16ToUtf8(m_core.description()); });
    }
    Status put_Description(const std::string& value) noexcept override {
        return guard([&] { m_core.setDescription(Utf8ToU16(value)); });
    }
};

class CommentFrameObject final : public FrameComponent<_clsComment_Frame, CommentFrameCore> {
public:
    Status QueryInterface(const Guid& iid, void** object) noexcept override {
        return queryAmong(iid, object, {IID__clsComment_Frame, IID__clsFrame});
    }
    Status get_Language(std::string& value) noexcept override {
        return guard([&] { value = U16ToUtf8(m_core.language()); });
    }
    Status put_Language(const std::string& value) noexcept override {
        return guard([&] { m_core.setLanguage(Utf8ToU16(value)); });
    }
    Status get_Description(std::string& value) noexcept override {
        return guard([&] { value = U16ToUtf8(m_core.description()); });
    }
    Status put_Description(const std::string& value) noexcept override {
        return guard([&] { m_core.setDescription(Utf8ToU16(value)); });
    }
};

// clsFrame itself: the interface class, which holds nothing and does nothing.
class PlainFrameObject final : public ComponentBase<_clsFrame> {
public:
    Status QueryInterface(const Guid& iid, void** object) noexcept override {
        return queryAmong(iid, object, {IID__clsFrame});
    }
    Status put_FrameID(const std::string&) noexcept override {
        return guard([] {});
    }
    Status get_FrameID(std::string& value) noexcept override {
        return guard([&] { value.clear(); });
    }
    Status get_FrameSize(int32_t& value) noexcept override {
        return guard([&] { value = 0; });
    }
    Status setFlags(const std::vector<uint8_t>&) noexcept override {
        return guard([] {});
    }
    Status getFlags(std::vector<uint8_t>&) noexcept override {
        return guard([] {});
    }
    Status parseBytes(const std::vector<uint8_t>&) noexcept override {
        return guard([] {});
    }
    Status getBytes(std::vector<uint8_t>&) noexcept override {
        return guard([] {});
    }
    Status get_TextEncoding(uint8_t& value) noexcept override {
        return guard([&] { value = 0; });
    }
    Status put_TextEncoding(uint8_t) noexcept override {
        return guard([] {});
    }
    Status get_Data(std::string& value) noexcept override {
        return guard([&] { value.clear(); });
    }
    Status put_Data(const std::string&) noexcept override {
        return guard([] {});
    }
};

// ---- class factories -------------------------------------------------------------------

using Creator = IQmObject* (*)();

// Plain new. A failed allocation throws, which CreateInstance catches by calling this inside
// guard.
template <class T>
IQmObject* Create() {
    return new T();
}

struct ClassEntry {
    Guid clsid;
    Creator create;
};

// Scanned in order by DllGetClassObject; a class identifier missing from these five entries gets
// Err::ClassNotAvailable.
const ClassEntry kClasses[] = {
    {CLSID_clsID3v2, &Create<ID3v2Object>},
    {CLSID_clsFrame, &Create<PlainFrameObject>},
    {CLSID_clsText_Frame, &Create<TextFrameObject>},
    {CLSID_clsWeb_Frame, &Create<WebFrameObject>},
    {CLSID_clsComment_Frame, &Create<CommentFrameObject>},
};

// Factory for exactly one class, fixed by the creator it was built with.
class ClassFactory final : public ComponentBase<IQmClassFactory> {
public:
    explicit ClassFactory(Creator create) : m_create(create) {}
    Status QueryInterface(const Guid& iid, void** object) noexcept override {
        return queryAmong(iid, object, {IID_IQmClassFactory});
    }
    // The output pointer is nulled first, so every failure after this point leaves the caller
    // holding nullptr.
    Status CreateInstance(const Guid& iid, void** object) noexcept override {
        if (!object) return fail(Err::InvalidCall);
        *object = nullptr;
        IQmObject* created = nullptr;
        const Status made = guard([&] { created = m_create(); });
        if (made != S_Ok) return made;
        // The new object carries one reference from its creation, and a successful QueryInterface
        // adds a second one for the caller.
        const Status got = created->QueryInterface(iid, object);
        // Records the interface failure as this factory's own last error, so LastError on the
        // factory describes it.
        if (got != S_Ok) fail(got);
        // Drops the creation reference. On success the object lives on with the caller's single
        // reference; on failure QueryInterface added none, so this Release frees the object.
        created->Release();  // the caller holds the reference QueryInterface gave
        return got;
    }
    Status LockServer(bool lock) noexcept override {
        // The counter changes outside guard; guard then only clears the last error and returns its
        // status.
        if (lock) ++ServerLocks();
        else --ServerLocks();
        return guard([] {});
    }

private:
    Creator m_create;
};

}  // namespace
}  // namespace quillmark

using namespace quillmark;

extern "C" {

// Finds the class entry, makes a factory for it and asks it for *iid. The Release drops the
// factory's creation reference, so a successful query leaves the caller as the only holder, while
// a failed one frees the factory.
Status DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
    if (!clsid || !iid || !object) return Err::InvalidCall;
    *object = nullptr;
    for (const ClassEntry& entry : kClasses) {
        if (!(entry.clsid == *clsid)) continue;
        ClassFactory* factory = nullptr;
        try {
            factory = new ClassFactory(entry.create);
        } catch (...) {
            // No object exists yet to keep a last error, so the bare number 7 is all the caller
            // gets.
            return Err::OutOfMemory;
        }
        const Status got = factory->QueryInterface(*iid, object);
        factory->Release();
        return got;
    }
    return Err::ClassNotAvailable;
}

// The two counters are read one after the other, and S_Ok comes only when both are zero.
Status DllCanUnloadNow() { return LiveObjects() == 0 && ServerLocks() == 0 ? S_Ok : S_False; }

Status DllRegisterServer() { return S_Ok; }

Status DllUnregisterServer() { return S_Ok; }
}
