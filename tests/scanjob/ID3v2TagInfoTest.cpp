// ID3v2 access through the one tag object: reading into the record, the
// include filters, writing (compare first, frame order, frames kept), removal,
// and how failures reach the user.

#include "ScanJobSupport.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "support/ScriptedUi.h"
#include "support/PathWriters.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Fixture for one tag object's ID3v2 reads, writes and clears. Each test gets fresh ScanOptions, a
// ScriptedUi whose `shown` list holds every box shown, and a MusicFolder to write its files into.
// SetUp stops a test at once when the LAME audio its files are built from is empty.
class ID3v2TagInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    }
    // Reads with null include options, so nothing can be filtered. The has-tag result reaches the
    // caller only when `hasTag` is given, and the filtered flag is dropped.
    ID3v2Tag read(const QString& path, bool* hasTag = nullptr) {
        ID3v2Tag tag;
        bool has = false, filtered = false;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(ReadID3v2TagInfo(path, tag, has, filtered, nullptr));
        if (hasTag) *hasTag = has;
        return tag;
    }
    ScanOptions options;
    ScriptedUi ui;
    MusicFolder music;
};

// An mp3 made without a tag pointer reads as untagged and equal to an empty record. Writing then
// gives a fixed frame order, keeps the audio, reads back equal, and shows no box.
TEST_F(ID3v2TagInfoTest, WriteToAnUntaggedFileMakesAllTwelveFramesInOrder) {
    const QString path = music.mp3(QStringLiteral("a.mp3"));
    bool has = true;
    const ID3v2Tag before = read(path, &has);
    EXPECT_FALSE(has);
    EXPECT_TRUE(CompareID3v2(before, ID3v2Tag()));

    ID3v2Tag tag = SampleID3v2();
    tag.Composer.clear();  // an empty field is written like any other
    ASSERT_TRUE(WriteID3v2TagInfo(path, tag, false));
    const QByteArray bytes = ReadBytes(path);
    // Twelve IDs, TCOM among them, although Composer was cleared above.
    EXPECT_EQ(FrameIDs(bytes), (QList<QByteArray>{"TRCK", "TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON", "TCOM",
                                                  "TOPE", "TCOP", "WXXX", "TENC"}));
    // Only the audio's last 4096 bytes are compared. The tag goes in front of the audio, so the
    // file must still end with the audio's tail.
    EXPECT_TRUE(bytes.endsWith(LameAudio().right(4096)));
    EXPECT_TRUE(CompareID3v2(read(path, &has), tag));
    EXPECT_TRUE(has);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ID3v2TagInfoTest, ValuesAreTheLibrarysTextsFromTheirFirstCharacter) {
    // A text may begin with U+FEFF (a second byte-order mark in UTF-16, a
    // mark written before UTF-8 text): it is part of the library's text, and
    // every way of fetching a value gives that text whole.
    struct Case {
        const char* name;
        QByteArray body;
        QString title;
    };
    // Each case pairs a raw TIT2 body with the title that both ReadID3v2TagInfo and the tag
    // object's GetFrameValue must return.
    const Case cases[] = {
        {"UTF-16, two marks", QByteArray("\x01\xFF\xFE\xFF\xFEx\0", 7), QStringLiteral("\uFEFFx")},
        {"UTF-16 big-endian, two marks", QByteArray("\x01\xFE\xFF\xFE\xFF\0x", 7), QStringLiteral("\uFEFFx")},
        {"UTF-8 with a mark", QByteArray("\x03\xEF\xBB\xBFx", 5), QStringLiteral("\uFEFFx")},
        {"a mark after the first character", QByteArray("\x01\xFF\xFEx\0\xFF\xFE", 7), QStringLiteral("x\uFEFF")},
        {"Windows-1252 bytes of a mark", QByteArray("\x00\xEF\xBB\xBFx", 5), QStringLiteral("\u00EF\u00BB\u00BFx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = music.write(QStringLiteral("mark.mp3"), ID3v23Tag({{"TIT2", c.body}}) + LameAudio());
        EXPECT_EQ(read(path).Title, c.title);
        // The global tag object is read on its own, so GetFrameValue is checked against the same
        // text as the record read above.
        gobjID3v2Tag.ReadTag(path);
        EXPECT_EQ(gobjID3v2Tag.GetFrameValue(quillmark::eTitle), c.title);
    }
}

// Compare first: writing a record equal to the file's tag returns false and leaves both the bytes
// and the modification time alone. A record differing only in letter case is not equal, so it is
// written.
TEST_F(ID3v2TagInfoTest, EqualRecordWritesNothingAndCaseCounts) {
    const ID3v2Tag tag = SampleID3v2();
    const QString path = music.mp3(QStringLiteral("a.mp3"), nullptr, &tag);
    const QByteArray before = ReadBytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    EXPECT_FALSE(WriteID3v2TagInfo(path, tag, false));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);

    ID3v2Tag other = tag;
    other.Title = tag.Title.toUpper();
    EXPECT_FALSE(CompareID3v2(tag, other));
    EXPECT_TRUE(WriteID3v2TagInfo(path, other, false));
    EXPECT_EQ(read(path).Title, other.Title);
}

// Only the first COMM frame is read into Comment. Writing a changed Comment replaces that frame's
// text, while the second COMM, which no field maps to, stays with its text.
TEST_F(ID3v2TagInfoTest, FramesNoFieldReplacesGoBackUnchanged) {
    const QByteArray tag = ID3v23Tag({{"COMM", CommentBody("", "first")},
                                      {"COMM", CommentBody("other", "second comment")},
                                      {"TIT2", TextBody("Old Title")}},
                                     64);
    const QString path = music.write(QStringLiteral("two-comments.mp3"), tag + LameAudio());
    const ID3v2Tag before = read(path);
    EXPECT_EQ(before.Comment, QStringLiteral("first"));
    EXPECT_EQ(before.Title, QStringLiteral("Old Title"));

    ID3v2Tag changed = before;
    changed.Comment = QStringLiteral("changed");
    ASSERT_TRUE(WriteID3v2TagInfo(path, changed, false));
    const QByteArray after = ReadBytes(path);
    EXPECT_EQ(FrameIDs(after).count("COMM"), 2);
    EXPECT_TRUE(after.contains("second comment"));
    EXPECT_EQ(read(path).Comment, QStringLiteral("changed"));
}

// A tagged file is filtered exactly when files with ID3v2 are excluded, and an untagged one when
// files without are excluded. For example, Case{false, true, true, false} filters tagged.mp3 but
// not untagged.mp3.
TEST_F(ID3v2TagInfoTest, FilteredFlagFollowsTheIncludeOptions) {
    const ID3v2Tag sample = SampleID3v2();
    const QString tagged = music.mp3(QStringLiteral("tagged.mp3"), nullptr, &sample);
    const QString untagged = music.mp3(QStringLiteral("untagged.mp3"));
    struct Case {
        bool withTag, withoutTag;
        bool taggedFiltered, untaggedFiltered;
    };
    for (const Case& c : {Case{true, true, false, false}, Case{false, true, true, false},
                          Case{true, false, false, true}, Case{false, false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.withTag << c.withoutTag);
        ScanningCentreOptions filters = FirstRunScanOptions();
        filters.blnIncFilesWithID3v2 = c.withTag;
        filters.blnIncFilesWithoutID3v2 = c.withoutTag;
        for (const auto& [path, expected] : {std::pair{tagged, c.taggedFiltered}, {untagged, c.untaggedFiltered}}) {
            ID3v2Tag tag;
            bool has = false, filtered = false;
            ASSERT_TRUE(ReadID3v2TagInfo(path, tag, has, filtered, &filters));
            EXPECT_EQ(filtered, expected);
            // The flag is only ever set by the read, never cleared.
            filtered = true;
            ASSERT_TRUE(ReadID3v2TagInfo(path, tag, has, filtered, &filters));
            EXPECT_TRUE(filtered);
        }
    }
}

// For a missing file the read succeeds without touching the record or `has`. It is not filtered,
// even though files without ID3v2 are excluded. The write returns false, the clear creates no
// file, and no box appears.
TEST_F(ID3v2TagInfoTest, MissingFileIsLeftAlone) {
    const QString path = music.file(QStringLiteral("missing.mp3"));
    ID3v2Tag tag = SampleID3v2();
    bool has = true, filtered = false;
    ScanningCentreOptions filters = FirstRunScanOptions();
    filters.blnIncFilesWithoutID3v2 = false;
    EXPECT_TRUE(ReadID3v2TagInfo(path, tag, has, filtered, &filters));
    EXPECT_TRUE(CompareID3v2(tag, SampleID3v2()));
    EXPECT_TRUE(has);
    EXPECT_FALSE(filtered);
    EXPECT_FALSE(WriteID3v2TagInfo(path, tag, false));
    ClearID3v2Tag(path, false);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ui.shown.empty());
}

// With the write-read-only argument false, a 0444 file stays byte-for-byte the same, and the write
// and the clear each show a box. With it true, the write goes through and leaves the owner write
// bit set.
TEST_F(ID3v2TagInfoTest, ReadOnlyFileFollowsTheWriteReadOnlyPreference) {
    const ID3v2Tag sample = SampleID3v2();
    const QString path = music.mp3(QStringLiteral("ro.mp3"), nullptr, &sample);
    SetMode(path, 0444);
    const QByteArray before = ReadBytes(path);
    ID3v2Tag changed = sample;
    changed.Artist = QStringLiteral("Someone Else");

    EXPECT_FALSE(WriteID3v2TagInfo(path, changed, false));
    EXPECT_EQ(ReadBytes(path), before);
    ClearID3v2Tag(path, false);
    EXPECT_EQ(ReadBytes(path), before);
    // Two boxes: the first from the write, the second from the clear. Each prompt starts with the
    // bare file name and two CRLF pairs.
    ASSERT_EQ(ui.shown.size(), 2u);
    for (const ShownBox& box : ui.shown) {
        EXPECT_EQ(box.title, QStringLiteral("Path/File Access Error"));
        EXPECT_TRUE(box.prompt.endsWith(QStringLiteral(". The file may be read-only.")));
        EXPECT_EQ(box.style, Mb::OKOnly | Mb::Exclamation);
    }
    EXPECT_EQ(
        ui.shown[0].prompt,
        QStringLiteral("ro.mp3\r\n\r\nCannot modify ID3v2 Tag. Path/File access error. The file may be read-only."));
    EXPECT_EQ(
        ui.shown[1].prompt,
        QStringLiteral("ro.mp3\r\n\r\nCannot clear ID3v2 Tag. Path/File access error. The file may be read-only."));

    EXPECT_TRUE(WriteID3v2TagInfo(path, changed, true));
    EXPECT_EQ(read(path).Artist, changed.Artist);
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    // The successful write shows nothing, so the count stays at the two earlier boxes.
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST_F(ID3v2TagInfoTest, TheCallersOptionsCountNotTheProgramWideRecords) {
    // The program-wide records say the opposite of what the caller hands over.
    Options().ScanningCentre.blnIncFilesWithID3v2 = Options().ScanningCentre.blnIncFilesWithoutID3v2 = false;
    Options().Preferences.blnWriteReadOnly = true;
    const ID3v2Tag sample = SampleID3v2();
    const QString tagged = music.mp3(QStringLiteral("tagged.mp3"), nullptr, &sample);
    const QString untagged = music.mp3(QStringLiteral("untagged.mp3"));
    const ScanningCentreOptions include = FirstRunScanOptions();
    for (const QString& path : {tagged, untagged}) {
        SCOPED_TRACE(path.toStdString());
        // Neither the caller's include-all options nor null options filter either file. So the
        // program-wide exclude-all settings are not consulted in either case.
        for (const ScanningCentreOptions* filters : {&include, static_cast<const ScanningCentreOptions*>(nullptr)}) {
            ID3v2Tag tag;
            bool has = false, filtered = false;
            ASSERT_TRUE(ReadID3v2TagInfo(path, tag, has, filtered, filters));
            EXPECT_EQ(has, path == tagged);
            EXPECT_FALSE(filtered);
        }
    }

    SetMode(tagged, 0444);
    const QByteArray before = ReadBytes(tagged);
    ID3v2Tag changed = sample;
    changed.Artist = QStringLiteral("Someone Else");
    // The false argument must win over the program-wide true preference. The unchanged bytes and
    // the 0444 mode below show the file was neither rewritten nor made writable.
    EXPECT_FALSE(WriteID3v2TagInfo(tagged, changed, false));
    ClearID3v2Tag(tagged, false);
    EXPECT_EQ(ReadBytes(tagged), before);
    EXPECT_EQ(ModeOf(tagged) & 0777, 0444u);
    EXPECT_EQ(ui.shown.size(), 2u);
}

// Clearing leaves exactly the LAME audio: the whole tag is cut from the front of the file.
TEST_F(ID3v2TagInfoTest, ClearRemovesTheTagAndKeepsTheAudio) {
    const ID3v2Tag sample = SampleID3v2();
    const QString path = music.mp3(QStringLiteral("a.mp3"), nullptr, &sample);
    ClearID3v2Tag(path, false);
    EXPECT_EQ(ReadBytes(path), LameAudio());
    bool has = true;
    read(path, &has);
    EXPECT_FALSE(has);
}

// With the global tag object moved out, each of read, write and clear throws SvError. The read's
// error carries ErrNo::ObjectNotSet, and its description ends with a trail entry naming
// ReadID3v2TagInfo, the path and two False values.
TEST_F(ID3v2TagInfoTest, EmptyTagObjectIsErrorNinetyOneUpTheTrail) {
    const QString path = music.mp3(QStringLiteral("a.mp3"));
    ID3v2TagObject kept = std::move(gobjID3v2Tag);
    ID3v2Tag tag;
    bool has = false, filtered = false;
    try {
        ReadID3v2TagInfo(path, tag, has, filtered, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::ObjectNotSet);
        EXPECT_TRUE(
            e.description().endsWith(QStringLiteral("|ReadID3v2TagInfo;") + path + QStringLiteral(";False;False")));
    }
    EXPECT_THROW(WriteID3v2TagInfo(path, SampleID3v2(), false), SvError);
    EXPECT_THROW(ClearID3v2Tag(path, false), SvError);
    // Restored so later tests in the same program find the object set. No ASSERT above can return
    // early and skip this line.
    gobjID3v2Tag = std::move(kept);
    EXPECT_TRUE(ui.shown.empty());  // no warning: the caller's critical box shows it
}

// InitialiseQuillmarkClass sets the global tag object and TerminateID3v2Class releases it. The
// object already in place is kept aside and moved back afterwards.
TEST(TagObjectLifetime, CreateAndRelease) {
    ID3v2TagObject kept = std::move(gobjID3v2Tag);
    InitialiseQuillmarkClass();
    EXPECT_TRUE(gobjID3v2Tag.isSet());
    TerminateID3v2Class();
    EXPECT_FALSE(gobjID3v2Tag.isSet());
    gobjID3v2Tag = std::move(kept);
}

}  // namespace
