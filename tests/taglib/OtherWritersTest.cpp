// Tags in the forms other writers leave in users' files: each reads as an
// independent reader (python3-mutagen) reads it, and the program's write
// (read, set every value, write) keeps every frame.  A tag whose frames the
// library cannot all read is never written back.

#include "Oracle.h"
#include "TagTestKit.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace quillmark;
using namespace tagtest;
using namespace std::string_literals;

namespace {

class OtherWriters : public ::testing::Test {
protected:
    std::string put(const Bytes& bytes, const std::string& name = "song.mp3") {
        const std::string file = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteFile(file, bytes);
        return file;
    }
    QTemporaryDir dir;
};

std::map<eID3FrameIDs, std::string> AllValues(_clsID3v2& tag) {
    std::map<eID3FrameIDs, std::string> out;
    for (int id = eTrack; id <= eEncodedBy; ++id) out[eID3FrameIDs(id)] = Get(tag, eID3FrameIDs(id));
    return out;
}

// What the program does on OK: every value as shown, `changes` applied, set
// again, and the tag written.  The values it set.
std::map<eID3FrameIDs, std::string> ProgramWrite(_clsID3v2& tag, const std::string& file,
                                                 const std::map<eID3FrameIDs, std::string>& changes) {
    std::map<eID3FrameIDs, std::string> values = AllValues(tag);
    for (const auto& [id, value] : changes) values[id] = value;
    for (const auto& [id, value] : values) EXPECT_EQ(tag.SetFrameValue(id, value), 0);
    EXPECT_EQ(tag.WriteTag(file), 0) << tag.LastError().description;
    return values;
}

std::vector<std::string> IdsOf(const std::vector<RawFrame>& frames) {
    std::vector<std::string> ids;
    for (const RawFrame& f : frames) ids.push_back(f.id);
    return ids;
}

// One version 2.2 frame: three-letter ID, 24-bit size, body.
Bytes Frame22(const std::string& id, const Bytes& body) {
    const auto n = static_cast<uint32_t>(body.size());
    return S(id) + B({int(n >> 16), int(n >> 8 & 255), int(n & 255)}) + body;
}

const RawFrame* Find(const std::vector<RawFrame>& frames, const std::string& id) {
    const auto it = std::find_if(frames.begin(), frames.end(), [&](const RawFrame& f) { return f.id == id; });
    return it == frames.end() ? nullptr : &*it;
}

// ---- the rule: a tag not read whole is never written back ------------------------------

TEST_F(OtherWriters, ATagWhoseFramesCannotAllBeReadIsNeverWrittenBack) {
    struct Case {
        const char* name;
        Bytes tag;
        Status read;        // ReadTag's status
        std::string title;  // as read
        Status write;       // WriteTag's and RenderTag's status
        // The frames of the tag written, in order, as this library and the
        // independent reader find them (none given: not looked at).
        std::vector<std::string> kept = {};
    };
    // A private frame whose body starts with four NULs, as the padding does,
    // and the frames after it.
    const Bytes priv = B({0, 0, 0, 0}) + S("owner") + B({0}) + S("data");
    const Bytes picture = B({0}) + S("image/png") + B({0, 3, 0}) + Audio(100);
    const auto privSized = [&](const Bytes& size) { return S("PRIV") + size + B({0, 0}) + priv; };
    const auto after = [&](SizeForm form) {
        return TextFrame("TCOM", "Kept Composer", form) + Frame("APIC", picture, form);
    };
    const std::vector<std::string> allFour = {"TIT2", "PRIV", "TCOM", "APIC"};
    // A frame of version `major` whose size runs `past` bytes beyond the end
    // of a tag that ends with `rest`: its body takes in `rest`, and zeros
    // stand for the bytes the tag lacks.
    const auto runsPast = [](const std::string& id, const Bytes& body, const Bytes& rest, uint32_t past,
                             int major = 3) {
        const auto n = static_cast<uint32_t>(body.size() + rest.size()) + past;
        const Bytes header = major == 2 ? S(id) + B({int(n >> 16), int(n >> 8 & 255), int(n & 255)})
                                        : S(id) + (major == 3 ? Be32(n) : Seven(n)) + B({0, 0});
        return header + body + rest;
    };
    const Bytes composer = B({0}) + S("Kept Composer");
    const Case cases[] = {
        // Other readers read on past an ID that is not NULs alone.
        {"a NUL among the letters of a frame ID, a frame after it",
         Tag(TextFrame("TIT2", "T") + Frame("AB\0\0"s, S("xyz")) + TextFrame("TPE1", "A"), 20), 0, "T",
         Err::FrameHeaderSize},
        {"a NUL before the letters of a frame ID",
         Tag(TextFrame("TIT2", "T") + Frame("\0TPE"s, S("xyz")) + TextFrame("TPE1", "A"), 20), 0, "T",
         Err::FrameHeaderSize},
        {"a version without a known layout", Tag(TextFrame("TIT2", "T"), 0, 5), 0, "", Err::FrameHeaderSize},
        {"a compressed 2.2 tag", Tag(S("TT2") + B({0, 0, 2}) + B({0, 'T'}), 0, 2, 0x40), 0, "", Err::FrameHeaderSize},
        {"a 2.4 frame shorter than the data length its flags announce",
         Tag(TextFrame("TIT2", "T", SizeForm::Seven) + Frame("TPE1", B({0, 'A'}), SizeForm::Seven, 0, 0x01), 0, 4), 0,
         "T", Err::FrameHeaderSize},
        {"a comment too short to parse", Tag(TextFrame("TIT2", "T") + Frame("COMM", B({0, 'e', 'n', 'g'}))),
         Err::CommentFrameInvalid, "T", Err::CommentFrameInvalid},
        // A frame larger than the whole tag costs the walk its header: what
        // the frame held, and what follows up to where the walk stops, are
        // not read.  Here its body starts with NULs, where the walk stops.
        {"a frame larger than the tag whose body starts with NULs",
         Tag(TextFrame("TIT2", "Song") + privSized(Be32(0x7FFFFFF0)) + after(SizeForm::Plain), 100), 0, "Song",
         Err::FrameHeaderSize},
        {"a 2.4 frame larger than the tag whose body starts with NULs",
         Tag(TextFrame("TIT2", "Song", SizeForm::Seven) + privSized(B({0x7F, 0x7F, 0x7F, 0x7F})) +
                 after(SizeForm::Seven),
             100, 4),
         0, "Song", Err::FrameHeaderSize},
        {"a frame larger than the tag, a frame right after its header",
         Tag(TextFrame("TIT2", "Song") + S("PRIV") + Be32(5000) + B({0, 0}) + TextFrame("TCOM", "Kept Composer"), 20),
         0, "Song", Err::FrameHeaderSize},
        {"a 2.2 frame larger than the tag, a frame right after its header",
         Tag(Frame22("TT2", B({0}) + S("Song")) + S("TCM") + B({0xFF, 0xFF, 0xF0}) + Frame22("TP1", B({0}) + S("Band")),
             20, 2),
         0, "Song", Err::FrameHeaderSize},
        // A frame whose body runs past the end of the tag (not larger than
        // the whole tag) is read with zeros for what the tag lacks: a write
        // would put the frames it took in inside its body, and the zeros.  A
        // long comment before the picture keeps it no larger than the tag.
        {"a frame running 30 bytes past the tag, a picture inside it",
         Tag(TextFrame("TIT2", "Song") + TextFrame("TPE1", "Band") +
             runsPast("TCOM", composer, Frame("APIC", picture), 30)),
         0, "Song", Err::FrameHeaderSize},
        {"a picture running 200 bytes past the tag",
         Tag(TextFrame("TIT2", "Song") + TextFrame("TCOM", "Kept Composer") +
             Frame("COMM", B({0}) + S("eng") + B({0}) + S(std::string(150, 'c'))) + runsPast("APIC", picture, {}, 200)),
         0, "Song", Err::FrameHeaderSize},
        {"a 2.4 frame running 30 bytes past the tag, a picture inside it",
         Tag(TextFrame("TIT2", "Song", SizeForm::Seven) + TextFrame("TPE1", "Band", SizeForm::Seven) +
                 runsPast("TCOM", composer, Frame("APIC", picture, SizeForm::Seven), 30, 4),
             0, 4),
         0, "Song", Err::FrameHeaderSize},
        {"a 2.2 frame running 30 bytes past the tag, a picture inside it",
         Tag(Frame22("TT2", B({0}) + S("Song")) + Frame22("TP1", B({0}) + S("Band")) +
                 Frame22("TAL", B({0}) + S("Album")) +
                 runsPast("TCM", composer, Frame22("PIC", B({0}) + S("PNG") + B({3, 0}) + Audio(100)), 30, 2),
             0, 2),
         0, "Song", Err::FrameHeaderSize},
        // An ID of NULs with a frame after it before the end of the tag is
        // no padding.
        {"an ID of NULs with a frame after it",
         Tag(TextFrame("TIT2", "T") + Frame(std::string(4, '\0'), S("zz")) + TextFrame("TPE1", "A")), 0, "T",
         Err::FrameHeaderSize},
        {"a 2.4 ID of NULs with a frame and padding after it",
         Tag(TextFrame("TIT2", "Song", SizeForm::Seven) + B({0, 0, 0, 0}) +
                 TextFrame("TCOM", "Gap Composer", SizeForm::Seven),
             50, 4),
         0, "Song", Err::FrameHeaderSize},
        {"a 2.2 ID of NULs with a frame and padding after it",
         Tag(Frame22("TT2", B({0}) + S("Song")) + B({0, 0, 0}) + Frame22("TCM", B({0}) + S("Gap Composer")), 50, 2), 0,
         "Song", Err::FrameHeaderSize},
        {"a frame of size 0 whose body starts with NULs",
         Tag(TextFrame("TIT2", "Song") + privSized(Be32(0)) + after(SizeForm::Plain), 100), 0, "Song",
         Err::FrameHeaderSize},
        // Where every reader stops: padding of NULs to the end of the tag,
        // and frames no reader keeps.
        {"fewer bytes than a frame header after the last frame", Tag(TextFrame("TIT2", "T") + S("junk")), 0, "T", 0},
        {"a frame of size 0", Tag(Frame("TPE1", {}) + TextFrame("TIT2", "T")), 0, "T", 0},
        {"a frame whose body starts with NULs, then padding",
         Tag(TextFrame("TIT2", "Song") + Frame("PRIV", priv) + after(SizeForm::Plain), 100), 0, "Song", 0, allFour},
        {"a 2.4 frame whose body starts with NULs, then padding",
         Tag(TextFrame("TIT2", "Song", SizeForm::Seven) + Frame("PRIV", priv, SizeForm::Seven) + after(SizeForm::Seven),
             100, 4),
         0, "Song", 0, allFour},
    };
    auto tag = NewTag();
    std::vector<std::string> written;
    std::vector<const Case*> writtenCases;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = put(c.tag + Audio(200), "case" + std::to_string(&c - cases) + ".mp3");
        const Bytes original = ReadFile(file);
        EXPECT_EQ(tag->ReadTag(file), c.read);
        EXPECT_EQ(Get(*tag, eTitle), c.title);
        Bytes rendered;
        EXPECT_EQ(tag->RenderTag(rendered), c.write);
        ASSERT_EQ(tag->SetFrameValue(eTitle, "New"), 0);
        EXPECT_EQ(tag->WriteTag(file), c.write);
        if (c.write != 0) {
            EXPECT_EQ(ReadFile(file), original);
            EXPECT_EQ(tag->LastError().description, MessageTextFor(c.write));
            continue;
        }
        const Bytes now = ReadFile(file);
        EXPECT_EQ(AfterTag(now), Audio(200));
        if (c.kept.empty()) continue;
        const std::vector<RawFrame> frames = FramesOf(now);
        EXPECT_EQ(IdsOf(frames), c.kept);
        if (const RawFrame* f = Find(frames, "PRIV")) {
            EXPECT_EQ(f->body, priv);
        }
        written.push_back(file);
        writtenCases.push_back(&c);
    }
    if (OracleAvailable()) {
        const QJsonArray tags = OracleReadAll(written);
        for (size_t i = 0; i < written.size() && i < size_t(tags.size()); ++i) {
            SCOPED_TRACE(writtenCases[i]->name);
            std::vector<std::string> ids;
            const QJsonObject frames = tags[qsizetype(i)].toObject()["frames"].toObject();
            for (const QJsonValue& f : frames) ids.push_back(f.toObject()["id"].toString().toStdString());
            std::vector<std::string> expected = writtenCases[i]->kept;
            std::sort(ids.begin(), ids.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(ids, expected);
            if (frames.contains("TCOM")) {
                EXPECT_EQ(frames["TCOM"].toObject()["text"].toString(), "Kept Composer");
            }
        }
    }
    // The refusal ends with the next tag read whole.
    const std::string whole = put(Tag(TextFrame("TIT2", "T")) + Audio(200), "whole.mp3");
    ASSERT_EQ(tag->ReadTag(whole), 0);
    ASSERT_EQ(tag->SetFrameValue(eTitle, "New"), 0);
    EXPECT_EQ(tag->WriteTag(whole), 0) << tag->LastError().description;
}

// Where the walk stops before the end of the tag (at an ID holding a NUL, as
// padding starts), what is left is looked at: a frame header a reader reading
// on would take there, at any offset (an ID of letters A-Z and digits, a size
// in the tag's own form that is not zero and fits in the rest of the tag),
// keeps the tag from being written.  Anything else is junk no reader reads:
// the write drops it and keeps every frame.  The junk shapes are those found
// in users' files.
TEST_F(OtherWriters, JunkWhereTheWalkStopsIsDroppedButAFrameThereKeepsTheTagAsItIs) {
    struct Case {
        const char* name;
        Bytes tag;    // the whole tag
        Bytes audio;  // what follows it in the file
        Status write;
        std::vector<std::string> kept = {"TIT2", "TPE1", "TCOM"};  // the frames written, in order
    };
    const auto frames = [](SizeForm form) {
        return TextFrame("TIT2", "Song", form) + TextFrame("TPE1", "Band", form) +
               TextFrame("TCOM", "Kept Composer", form);
    };
    const Bytes v23 = frames(SizeForm::Plain), v24 = frames(SizeForm::Seven);
    const Bytes v22 = Frame22("TT2", B({0}) + S("Song")) + Frame22("TP1", B({0}) + S("Band")) +
                      Frame22("TCM", B({0}) + S("Kept Composer"));
    const Bytes audio = Audio(200), clock = S("2010:11:05:12:34:56:1234567890");
    const Bytes gap = TextFrame("TCOM", "Gap Composer");
    // A header with a plain ID and a size of 256 read plain, 128 read in 7
    // bits, and 200 bytes after it to the end of the tag.
    const Bytes sizedByForm = Bytes(20, 0) + S("TPE2") + B({0, 0, 1, 0, 0, 0}) + Bytes(200, 'x');
    const auto privPast = [](const Bytes& size) { return S("PRIV") + size + B({0, 0}) + S("owner") + B({0, 1, 2}); };
    // A picture of 300 bytes: its size read in 7 bits (172) ends on a NUL
    // inside it, where that reading of the tag stops as at padding.
    Bytes image(287, 0xEE);
    image[159] = 0;
    const Bytes picture = Frame("APIC", B({0}) + S("image/png") + B({0, 3, 0}) + image);
    const std::vector<std::string> withPicture = {"TIT2", "TPE1", "TCOM", "APIC"};
    const Case cases[] = {
        {"the tag's size running two bytes into the audio", Tag(v23 + Bytes(300, 0) + B({0xFF, 0xFB})),
         Bytes(audio.begin() + 2, audio.end()), 0},
        {"an MPEG frame header in the padding", Tag(v23 + Bytes(450, 0) + B({0xFF, 0xFB, 0x90, 0x64}), 600), audio, 0},
        {"an empty user text frame, then a run of text in the padding",
         Tag(v23 + S("TXXX") + Be32(0) + B({0, 0}) + Bytes(100, 0) + clock, 200), audio, 0},
        {"a stray tail at the end of the padding", Tag(v23 + Bytes(50, 0) + S("xyz")), audio, 0},
        {"nine bytes of a frame header at the end of the padding",
         Tag(v23 + Bytes(50, 0) + S("TPE2") + Be32(1) + B({0})), audio, 0},
        {"a 2.4 stray tail at the end of the padding", Tag(v24 + Bytes(50, 0) + S("xyz"), 0, 4), audio, 0},
        {"a 2.2 stray tail at the end of the padding", Tag(v22 + Bytes(50, 0) + S("xyz"), 0, 2), audio, 0},
        {"a NUL among the letters of an ID, no frame after it", Tag(v23 + Frame("AB\0\0"s, S("xyz")), 20), audio, 0},
        {"a frame header one byte larger than the rest of the tag",
         Tag(v23 + Bytes(20, 0) + S("TPE2") + Be32(7) + B({0, 0, 0}) + S("Other")), audio, 0},
        {"a 2.3 header whose plain size runs past the tag", Tag(v23 + sizedByForm), audio, 0},
        {"a picture, an empty user text frame, then text in the padding",
         Tag(v23 + picture + S("TXXX") + Be32(0) + B({0, 0}) + Bytes(100, 0) + clock, 200), audio, 0, withPicture},
        // Frame-shaped: left as it is.
        {"four NULs, then a frame", Tag(v23 + B({0, 0, 0, 0}) + gap, 50), audio, Err::FrameHeaderSize},
        {"a frame at an odd offset inside junk", Tag(v23 + Bytes(30, 0) + S("12:") + gap + S(":45:") + Bytes(8, 0)),
         audio, Err::FrameHeaderSize},
        {"a frame header that just fits the rest of the tag",
         Tag(v23 + Bytes(20, 0) + S("TPE2") + Be32(6) + B({0, 0, 0}) + S("Other")), audio, Err::FrameHeaderSize},
        {"a 2.4 header whose 7-bit size fits", Tag(v24 + sizedByForm, 0, 4), audio, Err::FrameHeaderSize},
        {"a 2.2 frame after junk", Tag(v22 + Bytes(9, 0) + S("ab") + Frame22("TCM", B({0}) + S("Gap Composer")), 30, 2),
         audio, Err::FrameHeaderSize},
        {"a private frame running past the tag", Tag(v23 + privPast(Be32(50))), audio, Err::FrameHeaderSize},
        {"a 2.4 private frame running past the tag", Tag(v24 + privPast(Seven(50)), 0, 4), audio, Err::FrameHeaderSize},
        // The sizes read in 7 bits run on to that NUL, the plain ones stop at
        // the ID holding NULs after the picture: what follows the NUL is the
        // picture's, not junk.
        {"a picture whose size read in 7 bits ends on a NUL inside it",
         Tag(v23 + picture + Frame("AB\0\0"s, S("xyz")), 20), audio, Err::FrameHeaderSize},
    };
    auto tag = NewTag();
    std::vector<std::string> before, after;
    std::vector<const Case*> writtenCases;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(&c - cases);
        const std::string file = put(c.tag + c.audio, "case" + n + ".mp3");
        const Bytes original = ReadFile(file);
        ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
        EXPECT_EQ(Get(*tag, eTitle), "Song");
        EXPECT_EQ(Get(*tag, eComposer), "Kept Composer");
        Bytes rendered;
        EXPECT_EQ(tag->RenderTag(rendered), c.write);
        ASSERT_EQ(tag->SetFrameValue(eTitle, "New"), 0);
        EXPECT_EQ(tag->WriteTag(file), c.write);
        const Bytes now = ReadFile(file);
        if (c.write != 0) {
            EXPECT_EQ(now, original);
            EXPECT_EQ(tag->LastError().description, MessageTextFor(c.write));
            continue;
        }
        EXPECT_EQ(AfterTag(now), c.audio);
        const std::vector<RawFrame> written = FramesOf(now);
        EXPECT_EQ(IdsOf(written), c.kept);
        if (const RawFrame* f = Find(written, "APIC")) {
            EXPECT_EQ(f->body, Bytes(picture.begin() + 10, picture.end()));
        }
        // The junk is gone: zeros alone follow the frames.
        size_t end = 10;
        for (const RawFrame& f : written) end += 10 + f.body.size();
        ASSERT_LE(end, TagLength(now));
        EXPECT_TRUE(
            std::all_of(now.begin() + long(end), now.begin() + long(TagLength(now)), [](uint8_t b) { return b == 0; }));
        if (c.tag[3] == 2) continue;  // the independent reader shows 2.2 frames by their 2.2 IDs
        before.push_back(put(original, "before" + n + ".mp3"));
        after.push_back(file);
        writtenCases.push_back(&c);
    }
    // The set-up installs the independent reader: without it this table
    // would show nothing of what peers read.
    ASSERT_TRUE(OracleAvailable());
    // The independent reader finds the frames it read before, the title as set.
    const QJsonArray was = OracleReadAll(before), is = OracleReadAll(after);
    for (qsizetype i = 0; i < was.size() && i < is.size(); ++i) {
        SCOPED_TRACE(writtenCases[size_t(i)]->name);
        QJsonObject expected = was[i].toObject()["frames"].toObject();
        std::vector<std::string> ids, kept = writtenCases[size_t(i)]->kept;
        for (const QJsonValue& f : expected) ids.push_back(f.toObject()["id"].toString().toStdString());
        std::sort(ids.begin(), ids.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(ids, kept);
        QJsonObject title = expected["TIT2"].toObject();
        title["text"] = "New";
        expected["TIT2"] = title;
        EXPECT_EQ(is[i].toObject()["frames"].toObject(), expected);
    }
}

// Junk is dropped only where the tag reads one way: every frame size taken
// in the form of the tag's version, and no other reading (the other size
// form; of an unsynchronised tag, the bytes as stored) making a frame of a
// frame's body or of the junk.  Where one does, the junk may be a frame's
// body and the walk's frames not the ones written: the tag is left as it
// is, every frame any reading reads with it.
TEST_F(OtherWriters, JunkIsDroppedOnlyWhereTheTagReadsOneWay) {
    const Bytes title = TextFrame("TIT2", "Song");
    const Bytes composer = TextFrame("TCOM", "Kept Composer");
    // A picture without NULs whose plain size, 1,261, read with its bytes
    // taken whole as 7-bit ones is 749: there an ICC profile's table holds
    // "cprt" and a size that fits, and so on to the end of the picture.
    Bytes jpeg(1247, 0x5A), table;
    for (const char* id : {"cprt", "desc", "wtpt", "rXYZ"})
        table = table + S(id) + Be32(100) + B({0, 0}) + Bytes(100, 0x5A);
    table = table + S("gXYZ") + Be32(62) + B({0, 0});
    std::copy(table.begin(), table.end(), jpeg.begin() + (749 - 14));
    const Bytes picture = Frame("APIC", B({0}) + S("image/jpeg") + B({0, 3, 0}) + jpeg);
    ASSERT_EQ(picture.size(), 10u + 1261u);
    // A picture whose bytes "FF E0", four times, an unsynchronised tag stores
    // as "FF 00 E0"; its size counts the four NULs, so read resynchronised it
    // runs into the next frame's header.
    Bytes png = S("image/png") + B({0, 3, 0});
    for (int i = 0; i < 4; ++i) png = png + B({0xFF, 0xE0}) + Bytes(120, 0x33);
    const auto unsynchronise = [](const Bytes& in) {
        Bytes out;
        for (size_t i = 0; i < in.size(); ++i) {
            out.push_back(in[i]);
            if (in[i] == 0xFF && (i + 1 == in.size() || in[i + 1] == 0 || in[i + 1] >= 0xE0)) out.push_back(0);
        }
        return out;
    };
    const Bytes stuffed = S("APIC") + Be32(uint32_t(png.size() + 1 + 4)) + B({0, 0, 0}) + png;
    // A picture read the same way by every reading: its size bytes have top
    // bits a writer of 7-bit sizes never sets.
    Bytes big(5000, 0x44);
    const Bytes photo = Frame("APIC", B({0}) + S("image/png") + B({0, 3, 0}) + big);
    struct Case {
        const char* name;
        Bytes tag;
        Status write;
    };
    const Case cases[] = {
        {"a picture's 7-bit size ending on a frame inside it, junk after it",
         Tag(title + picture + B({0x24, 0, 0, 0}) + S("xyz"), 60), Err::FrameHeaderSize},
        {"an unsynchronised tag whose picture's size counts the NULs it stores",
         S("ID3") + B({3, 0, 0x80}) + Seven(uint32_t(unsynchronise(title + stuffed + composer).size() + 80)) +
             unsynchronise(title + stuffed + composer) + Bytes(80, 0),
         Err::FrameHeaderSize},
        // Read one way: the junk goes, every frame stays.
        {"a picture every reading reads alike, junk after it", Tag(title + photo + composer + Bytes(50, 0) + S("xyz")),
         0},
    };
    auto tag = NewTag();
    std::vector<std::string> files, before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(&c - cases);
        const std::string file = put(c.tag + Audio(300), "case" + n + ".mp3");
        const Bytes original = ReadFile(file);
        ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
        EXPECT_EQ(Get(*tag, eTitle), "Song");
        ASSERT_EQ(tag->SetFrameValue(eTitle, "New"), 0);
        EXPECT_EQ(tag->WriteTag(file), c.write);
        if (c.write != 0) {
            EXPECT_EQ(ReadFile(file), original);
            EXPECT_EQ(tag->LastError().description, MessageTextFor(c.write));
            continue;
        }
        EXPECT_EQ(AfterTag(ReadFile(file)), Audio(300));
        before.push_back(put(original, "before" + n + ".mp3"));
        files.push_back(file);
    }
    // The independent reader reads every frame it read before, the title as set.
    ASSERT_TRUE(OracleAvailable());
    const QJsonArray was = OracleReadAll(before), is = OracleReadAll(files);
    for (qsizetype i = 0; i < was.size() && i < is.size(); ++i) {
        QJsonObject expected = was[i].toObject()["frames"].toObject();
        EXPECT_TRUE(expected.contains("APIC:") && expected.contains("TCOM")) << QJsonDocument(expected).toJson().data();
        QJsonObject t = expected["TIT2"].toObject();
        t["text"] = "New";
        expected["TIT2"] = t;
        EXPECT_EQ(is[i].toObject()["frames"].toObject(), expected);
    }
}

// A reading of the other size form that runs through the tag is taken only
// where its last frame ends where the padding starts: one that runs on into
// the padding read a size in the wrong form, and takes in what lay between.
// A picture whose size read in the other form ends on frames inside it, the
// last of them running past the picture into the padding, is left as it is
// in a 2.3 tag (junk after the picture, which no form reads one way) and
// read in plain sizes, every frame kept, in a 2.4 tag written with them.
TEST_F(OtherWriters, ASizeReadInTheOtherFormNeverCutsAFrame) {
    const Bytes title = TextFrame("TIT2", "Song"), composer = TextFrame("TCOM", "Kept Composer");
    // A picture of 1,149 bytes (its size read as 7-bit bytes: 637); there,
    // three frames of 100 bytes and a fourth whose 7-bit size runs `past`
    // bytes beyond the picture.
    const auto picture = [](const std::string& ids, size_t past) {
        Bytes body = B({0}) + S("image/jpeg") + B({0, 3, 0}) + Bytes(1149 - 14, 'Z'), chain;
        for (size_t i = 0; i < 3; ++i)
            chain = chain + S(ids.substr(4 * i, 4)) + Be32(100) + B({0, 0}) + Bytes(100, 'Z');
        const size_t rest = 1149 - 637 - chain.size() - 10;
        chain = chain + S(ids.substr(12, 4)) + Seven(uint32_t(rest + past)) + B({0, 0});
        std::copy(chain.begin(), chain.end(), body.begin() + 637);
        return S("APIC") + Be32(1149) + B({0, 0}) + body;
    };
    const Bytes junk = B({0x24, 0, 0, 0}) + S("xyz");
    struct Case {
        const char* name;
        Bytes tag;
        Status write;
    };
    const Case cases[] = {
        {"2.3: junk after the picture", Tag(title + picture("cprtdescwtptrXYZ", junk.size() + 20) + junk, 200),
         Err::FrameHeaderSize},
        {"2.4 in plain sizes: a frame after the picture",
         Tag(title + picture("CPRTDESCWTPTRXYZ", composer.size() + 20) + composer, 300, 4), 0},
    };
    auto tag = NewTag();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(&c - cases);
        const std::string file = put(c.tag + Audio(300), "case" + n + ".mp3");
        const Bytes original = ReadFile(file);
        ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
        ASSERT_EQ(tag->SetFrameValue(eTitle, "New"), 0);
        EXPECT_EQ(tag->WriteTag(file), c.write);
        if (c.write != 0) {
            EXPECT_EQ(ReadFile(file), original);
            continue;
        }
        EXPECT_EQ(AfterTag(ReadFile(file)), Audio(300));
        // The independent reader finds the picture whole and the composer.
        ASSERT_TRUE(OracleAvailable());
        const QJsonObject before = OracleRead(put(original, "before" + n + ".mp3"))["frames"].toObject();
        const QJsonObject after = OracleRead(file)["frames"].toObject();
        ASSERT_TRUE(before.contains("TCOM") && before.contains("APIC:"));
        EXPECT_EQ(after["APIC:"], before["APIC:"]);
        EXPECT_EQ(after["TCOM"], before["TCOM"]);
        EXPECT_EQ(after["TIT2"].toObject()["text"].toString(), "New");
    }
}

// ---- forms other writers leave --------------------------------------------------------

// The extended-header flag set with no extended header: the frames follow the
// header directly, and other readers read them from there.
TEST_F(OtherWriters, FramesRightAfterAHeaderThatAnnouncesAnExtendedHeaderAreRead) {
    const bool oracle = OracleAvailable();
    for (const int major : {3, 4}) {
        SCOPED_TRACE(major);
        const SizeForm form = major == 3 ? SizeForm::Plain : SizeForm::Seven;
        const Bytes one = S("owner.one") + B({0, 1, 2, 3}), two = S("owner.two") + B({0, 4, 5});
        const std::string file = put(Tag(TextFrame("TIT2", "Song", form) + TextFrame("TPE1", "Band", form) +
                                             Frame("PRIV", one, form) + Frame("PRIV", two, form),
                                         30, major, 0x40) +
                                         Audio(300),
                                     "v2" + std::to_string(major) + ".mp3");
        auto tag = NewTag();
        ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
        EXPECT_EQ(Get(*tag, eTitle), "Song");
        EXPECT_EQ(Get(*tag, eArtist), "Band");

        ProgramWrite(*tag, file, {{eTitle, "New song"}});
        const Bytes written = ReadFile(file);
        EXPECT_EQ(AfterTag(written), Audio(300));
        const std::vector<RawFrame> frames = FramesOf(written);
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const RawFrame& f) { return f.id == "PRIV"; }), 2);
        EXPECT_NE(std::find(frames.begin(), frames.end(), RawFrame{"PRIV", B({0, 0}), one}), frames.end());
        EXPECT_NE(std::find(frames.begin(), frames.end(), RawFrame{"PRIV", B({0, 0}), two}), frames.end());
        if (oracle) {
            const QJsonObject read = OracleRead(file)["frames"].toObject();
            EXPECT_EQ(read["TIT2"].toObject()["text"].toString(), "New song");
            EXPECT_EQ(read["TPE1"].toObject()["text"].toString(), "Band");
        }
    }
}

// One version of a widely used player wrote its first frames with version 2.2
// IDs and a NUL ("TP1\0") into version 2.3 tags.  They are the 2.3 frames of
// those IDs: read as such, and written back under their 2.3 IDs.
TEST_F(OtherWriters, Version22IdsInAVersion23TagReadAsTheirFourLetterFrames) {
    const Bytes picture = S("x") + B({0}) + Audio(200);
    const Bytes tagged = Tag(
        Frame("TP1\0"s, B({0}) + S("Player Artist")) + Frame("TAL\0"s, B({1, 0xFF, 0xFE, 'A', 0, 'l', 0, 0xE9, 0})) +
            Frame("TEN\0"s, B({0}) + S("Encoder")) + Frame("COM\0"s, B({0}) + S("eng") + B({0}) + S("A comment")) +
            TextFrame("TIT2", "Real Title") + Frame("PRIV", picture),
        1800);
    const std::string file = put(tagged + Audio(300));
    auto tag = NewTag();
    ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
    const std::map<eID3FrameIDs, std::string> read = AllValues(*tag);
    EXPECT_EQ(read.at(eArtist), "Player Artist");
    EXPECT_EQ(read.at(eAlbum), "Al\u00E9");
    EXPECT_EQ(read.at(eEncodedBy), "Encoder");
    EXPECT_EQ(read.at(eComment), "A comment");
    EXPECT_EQ(read.at(eTitle), "Real Title");

    ProgramWrite(*tag, file, {{eYear, "2001"}});
    const Bytes written = ReadFile(file);
    EXPECT_EQ(AfterTag(written), Audio(300));
    const std::vector<RawFrame> frames = FramesOf(written);
    const std::vector<std::string> ids = IdsOf(frames);
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 6),
              (std::vector<std::string>{"TPE1", "TALB", "TENC", "COMM", "TIT2", "PRIV"}));
    EXPECT_EQ(frames[1].body, B({1, 0xFF, 0xFE, 'A', 0, 'l', 0, 0xE9, 0}));  // as it was
    EXPECT_EQ(frames[5].body, picture);
    auto again = NewTag();
    ASSERT_EQ(again->ReadTag(file), 0);
    std::map<eID3FrameIDs, std::string> expected = read;
    expected[eYear] = "2001";
    EXPECT_EQ(AllValues(*again), expected);
    if (OracleAvailable()) {
        const QJsonObject oracle = OracleRead(file)["frames"].toObject();
        EXPECT_EQ(oracle["TPE1"].toObject()["text"].toString(), "Player Artist");
        EXPECT_EQ(oracle["TALB"].toObject()["text"].toString(), QString::fromUtf8("Al\u00E9"));
        EXPECT_EQ(oracle["TENC"].toObject()["text"].toString(), "Encoder");
        EXPECT_EQ(oracle["TIT2"].toObject()["text"].toString(), "Real Title");
    }
}

// A 2.2 tag is written back as 2.3: frames the 2.3 table lacks take the 2.3
// frames other readers know (compilation, sort orders, grouping); the sort
// frames 2.3 has no place for go as a 2.4 tag's do; any other frame is kept
// where other readers read it.
TEST_F(OtherWriters, Version22FramesKeepTheirValuesInVersion23Frames) {
    const Bytes unknown = B({7, 0, 9});
    const Bytes tagged = Tag(Frame22("TT2", B({0}) + S("Title")) + Frame22("TP1", B({0}) + S("Artist")) +
                                 Frame22("TCP", B({0}) + S("1")) + Frame22("TS2", B({0}) + S("Sort Album Artist")) +
                                 Frame22("TSC", B({0}) + S("Sort Composer")) + Frame22("GP1", B({0}) + S("Group")) +
                                 Frame22("TST", B({0}) + S("Title, The")) + Frame22("TXY", B({0}) + S("Own text")) +
                                 Frame22("WXY", S("http://example.org/")) + Frame22("ABC", unknown) +
                                 Frame22("PIC", B({0}) + S("-->") + B({3}) + S("cover") + B({0}) + S("http://x/c.png")),
                             20, 2);
    const std::string file = put(tagged + Audio(300));
    auto tag = NewTag();
    ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
    EXPECT_EQ(Get(*tag, eTitle), "Title");
    ProgramWrite(*tag, file, {{eAlbum, "Album"}});
    const Bytes written = ReadFile(file);
    EXPECT_EQ(AfterTag(written), Audio(300));
    const std::vector<RawFrame> frames = FramesOf(written);
    for (const char* id : {"TCMP", "TSO2", "TSOC", "GRP1", "TXXX", "WXXX", "XABC", "APIC"}) {
        EXPECT_NE(Find(frames, id), nullptr) << id;
    }
    EXPECT_EQ(Find(frames, "TSOT"), nullptr);
    ASSERT_NE(Find(frames, "XABC"), nullptr);
    EXPECT_EQ(Find(frames, "XABC")->body, unknown);
    if (!OracleAvailable()) return;
    const QJsonObject oracle = OracleRead(file)["frames"].toObject();
    EXPECT_EQ(oracle["TCMP"].toObject()["text"].toString(), "1");
    EXPECT_EQ(oracle["TSO2"].toObject()["text"].toString(), "Sort Album Artist");
    EXPECT_EQ(oracle["TSOC"].toObject()["text"].toString(), "Sort Composer");
    EXPECT_EQ(oracle["GRP1"].toObject()["text"].toString(), "Group");
    EXPECT_EQ(oracle["TXXX:TXY"].toObject()["text"].toString(), "Own text");
    EXPECT_EQ(oracle["WXXX:WXY"].toObject()["url"].toString(), "http://example.org/");
    EXPECT_EQ(oracle["APIC:cover"].toObject()["mime"].toString(), "-->");
    EXPECT_EQ(oracle["TIT2"].toObject()["text"].toString(), "Title");
    EXPECT_EQ(oracle["TPE1"].toObject()["text"].toString(), "Artist");
}

// Several values in one text frame of a 2.3 or 2.2 tag, separated by NULs,
// as some writers put them: shown with every NUL removed (NUL separates
// values in 2.4 tags only), and a value the program sets again unchanged
// goes back with its bytes as they were.
TEST_F(OtherWriters, SeveralValuesOfAFrameShowRunTogetherAndGoBackAsTheyWere) {
    const Bytes artists = B({0}) + S("Artist A\0Artist B"s), years = B({0}) + S("2009\0"
                                                                                "2009"s);
    const Bytes albums = B({1, 0xFF, 0xFE, 'O', 0, 'n', 0, 'e', 0, 0, 0, 0xFF, 0xFE, 'T', 0, 'w', 0, 'o', 0});
    struct Case {
        const char* name;
        Bytes tag;
    };
    const Case cases[] = {
        {"2.3",
         Tag(Frame("TPE1", artists) + Frame("TYER", years) + Frame("TALB", albums) + TextFrame("TIT2", "T"), 50)},
        {"2.2",
         Tag(Frame22("TP1", artists) + Frame22("TYE", years) + Frame22("TAL", albums) + Frame22("TT2", B({0, 'T'})), 50,
             2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = put(c.tag + Audio(300));
        auto tag = NewTag();
        ASSERT_EQ(tag->ReadTag(file), 0) << tag->LastError().description;
        EXPECT_EQ(Get(*tag, eArtist), "Artist AArtist B");
        EXPECT_EQ(Get(*tag, eYear), "20092009");
        EXPECT_EQ(Get(*tag, eAlbum), "OneTwo");
        std::u16string text;
        std::array<size_t, kFrameIdCount> ends{};
        ASSERT_EQ(tag->GetFrameValues(text, ends), 0);
        EXPECT_EQ(text.substr(ends[eArtist - 2], ends[eArtist - 1] - ends[eArtist - 2]), u"Artist AArtist B");

        ProgramWrite(*tag, file, {{eTitle, "New"}});
        const std::vector<RawFrame> frames = FramesOf(ReadFile(file));
        ASSERT_NE(Find(frames, "TPE1"), nullptr);
        EXPECT_EQ(Find(frames, "TPE1")->body, artists);
        EXPECT_EQ(Find(frames, "TYER")->body, years);
        EXPECT_EQ(Find(frames, "TALB")->body, albums);

        // A value the user changes is written as the text it now is.
        ProgramWrite(*tag, file, {{eArtist, "Artist A/Artist C"}});
        EXPECT_EQ(Find(FramesOf(ReadFile(file)), "TPE1")->body, B({0}) + S("Artist A/Artist C") + B({0}));
    }
}

}  // namespace
