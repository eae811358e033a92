#pragma once
// The tag object's work, with errors as exceptions (QmError); the component
// class around it turns them into statuses at the library's boundary.

#include "Frames.h"
#include "TagFormat.h"
#include "quillmark/Quillmark.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

class TagCore {
public:
    bool hasTag = false;
    FrameCollection frames;

    // Reads the file's tag.  A tag that runs past the file's end or into the
    // ID3v1 tag at its end is refused (112), as writeTag refuses it.
    void readTag(const std::string& path);
    // readTag from the file's first `length` bytes, when they hold the tag
    // and the 128 bytes after it; otherwise from the file.
    void readTagFromBytes(const std::string& path, const uint8_t* bytes, size_t length);
    // Writes the frames in place of the file's tag.  Refused, the file
    // untouched, when the last read did not take in the whole tag (readWhole)
    // and when the file's tag runs past its end or into the ID3v1 tag at its
    // end (112).
    void writeTag(const std::string& path, bool ignoreReadOnly);
    // The tag writeTag writes, as bytes; refused as writeTag is when the last
    // read was not whole (`source` names the caller in the error).
    std::vector<uint8_t> renderTag(std::string_view source = "clsID3v2::RenderTag") const;
    void removeTag(const std::string& path, bool ignoreReadOnly);
    // Whether the frames held are all the last tag read held: no read yet, a
    // file without a tag, or a tag read whole.  A read that failed, a tag of
    // a version without a known layout and a frame the walk could not place
    // or read only in part make it false until the next read or removal.
    bool readWhole() const { return m_whole && !m_readFailure; }
    std::u16string getFrameValue(int32_t frameId) const;
    // getFrameValue of every frame ID, one after another in `text`.
    void getFrameValues(std::u16string& text, std::array<size_t, kFrameIdCount>& ends) const;
    void setFrameValue(int32_t frameId, std::u16string_view value);

    // Reads the tag of a file image in memory (its first `length` bytes),
    // which must hold the whole tag; the parsing step of the readers.
    void parseImage(const TagHeader& header, const uint8_t* bytes, size_t length);

private:
    // Empties the object for a read: no frames, whole.
    void startRead();
    // Raises, with `source`, what keeps the frames held from being written.
    void checkWhole(std::string_view source) const;

    bool m_whole = true;
    std::exception_ptr m_readFailure;  // the error that ended the last read
};

// The frame ID of an eID3FrameIDs value; other values raise 108.
const char* LookupFrameID(int32_t value);

}  // namespace quillmark
