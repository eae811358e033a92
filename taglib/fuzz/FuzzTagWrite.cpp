// libFuzzer target over the tag library's write: any bytes as a whole file,
// read and written back through the component interface, with the oracle of
// WriteOracle.h (the audio the scan finds and every frame either size
// reading reads whole kept, or the file byte-identical).  The file lives in
// a folder of its own under $TMPDIR (or /tmp); a tmpfs keeps the runs fast.

#include "WriteOracle.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quillmark;

namespace {

_clsID3v2& TagObject() {
    static _clsID3v2* tag = [] {
        IQmClassFactory* factory = nullptr;
        void* object = nullptr;
        if (DllGetClassObject(&CLSID_clsID3v2, &IID_IQmClassFactory, reinterpret_cast<void**>(&factory)) != 0 ||
            factory->CreateInstance(IID__clsID3v2, &object) != 0)
            std::abort();
        factory->Release();
        return static_cast<_clsID3v2*>(object);
    }();
    return *tag;
}

const std::string& SongPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-fuzz-write-XXXXXX";
        if (!::mkdtemp(folder.data())) std::abort();
        return folder + "/song.mp3";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string why = fuzz::CheckTagWrite(TagObject(), SongPath(), fuzz::Bytes(data, data + size));
    if (!why.empty()) {
        std::fprintf(stderr, "tag write: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
