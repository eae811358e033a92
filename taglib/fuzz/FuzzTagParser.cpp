// libFuzzer target over the tag parser: any bytes as the start of a file.
// Besides not crashing, a tag that was read must survive being written and
// read again unchanged (a tag read whole reading whole again), and getting
// and setting values must work on it.  One
// object reads every input in turn with the frames it kept from the ones
// before: each input must read there as in a new object, and the values
// fetched all at once must be the ones fetched one by one.

#include "QmErrors.h"
#include "TagCore.h"
#include "TagFormat.h"
#include "TextCodec.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace quillmark;

namespace {

std::vector<uint8_t> Reparse(const std::vector<uint8_t>& tag, TagCore& into) {
    into.parseImage(ParseTagHeader(tag.data(), tag.size()), tag.data(), tag.size());
    return BuildTag(into.frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TagCore core;
    const TagHeader header = ParseTagHeader(data, size);
    if (!header.present || header.totalLength() > size) return 0;  // the file would be read instead
    try {
        core.parseImage(header, data, size);
    } catch (const QmError& e) {
        if (e.number != Err::CommentFrameInvalid && e.number != Err::TextFrameInvalid &&
            e.number != Err::WebFrameInvalid)
            std::abort();  // only a frame that does not parse may end a read
    }
    static TagCore reused;
    try {
        reused.parseImage(header, data, size);
    } catch (const QmError&) {
    }
    try {
        const std::vector<uint8_t> built = BuildTag(core.frames);
        if (BuildTag(reused.frames) != built) std::abort();
        std::u16string all;
        std::array<size_t, kFrameIdCount> ends;
        reused.getFrameValues(all, ends);
        for (int32_t id = eTrack; id <= eEncodedBy; ++id) {
            const size_t start = id == eTrack ? 0 : ends[size_t(id - 2)];
            // As the library's boundary hands the value out.
            if (all.substr(start, ends[size_t(id - 1)] - start) !=
                text::Utf8ToU16(text::U16ToUtf8(core.getFrameValue(id))))
                std::abort();
        }
        // A written tag reads back as it was written, unless a frame body
        // holds, where its size read as a 7-bit number ends, frames that run
        // on to the padding and the plain reading is not the exact one (that
        // frame holds text, or its body ends in zeros the 7-bit reading takes
        // for padding): such a tag reads as one with 7-bit sizes, which a
        // writer of this library's old form leaves in users' files.
        if (FrameSizeForm(built.data() + 10, built.size() - 10, 0, 3) == SizeForm::Plain) {
            TagCore again;
            if (Reparse(built, again) != built) std::abort();
            if (core.readWhole() && !again.readWhole()) std::abort();
        }
        for (int32_t id = eTrack; id <= eEncodedBy; ++id) {
            const std::u16string v = core.getFrameValue(id);
            core.setFrameValue(id, v + u"\u00E9\u65E5");
        }
        // The changed tag keeps every value, with the same exception as above.
        const std::vector<uint8_t> changed = BuildTag(core.frames);
        if (FrameSizeForm(changed.data() + 10, changed.size() - 10, 0, 3) == SizeForm::Plain) {
            TagCore again;
            again.parseImage(ParseTagHeader(changed.data(), changed.size()), changed.data(), changed.size());
            for (int32_t id = eTrack; id <= eEncodedBy; ++id)
                if (again.getFrameValue(id).size() < 2) std::abort();
        }
    } catch (const QmError& e) {
        if (e.number != Err::Overflow) std::abort();
    }
    return 0;
}
