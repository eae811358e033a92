// Apply over real MP3 files on disk, with python3-mutagen reading back what
// was written: where each field's value comes from, renames, deletes, the
// rows that must be left alone, and that every failure is counted.

#include "ApplySupport.h"

#include "coordinator/SimulateChange.h"
#include "coordinator/SimulateRun.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "resources/StringIds.h"
#include "foundation/ResourceStrings.h"
#include "support/QtPrinters.h"
#include "support/FolderTree.h"
#include "support/KilledRun.h"
#include "support/ScriptedUi.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"
#include "support/TestTrash.h"
#include "scanning/engine/FolderScan.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <atomic>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

ID3v1Tag FileV1() {
    ID3v1Tag t;
    t.Title = QStringLiteral("Old Title");
    t.Artist = QStringLiteral("Old Artist");
    t.Album = QStringLiteral("Old Album");
    t.Year = QStringLiteral("1999");
    t.Comment = QStringLiteral("Old Comment");
    t.Track = 4;
    t.Genre = 17;
    return t;
}

ID3v2Tag FileV2() {
    ID3v2Tag t;
    t.Title = QStringLiteral("Old Title 2");
    t.Artist = QStringLiteral("Old Artist 2");
    t.Album = QStringLiteral("Old Album 2");
    t.Track = QStringLiteral("4");
    t.Year = QStringLiteral("1999");
    t.Genre = QStringLiteral("Rock");
    t.Comment = QStringLiteral("Old Comment 2");
    t.Composer = QStringLiteral("Old Composer");
    return t;
}

const TestRow kRow{QStringLiteral("song.mp3"),  QStringLiteral("New Name.mp3"), QStringLiteral("7"),
                   QStringLiteral("Row Album"), QStringLiteral("Row Artist"),   QStringLiteral("Row Title")};

class ApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(OracleAvailable()) << "python3-mutagen is not installed (scripts/install-deps.sh installs it)";
        InitialiseArrays();
    }

    QString song(const QString& name = QStringLiteral("song.mp3"), bool v1 = true, bool v2 = true) {
        const ID3v1Tag t1 = FileV1();
        const ID3v2Tag t2 = FileV2();
        return folder.mp3(name, v1 ? &t1 : nullptr, v2 ? &t2 : nullptr);
    }
    ApplyReport apply(const ApplySettings& settings) { return ApplyChanges(table, settings, host); }
    QString v2(const QJsonObject& tags, const char* id) const { return tags["v2"].toObject()[id].toString(); }
    QString v1(const QJsonObject& tags, const char* field) const {
        return tags["v1"].toObject()[field].toVariant().toString();
    }

    ScanOptions options;
    ScriptedUi ui;
    MusicFolder folder;
    SimResultsModel table;
    ApplyHost host;
};

// ---- where each value comes from ---------------------------------------------------------

struct PrecedenceCase {
    const char* name;
    std::function<void(ApplySettings&)> set;
    // Expected: ID3v1 title, artist, track, genre; ID3v2 title, artist, track, year.
    const char *v1Title, *v1Artist, *v1Track;
    int v1Genre;
    const char *v2Title, *v2Artist, *v2Track, *v2Year;
};

TEST_F(ApplyTest, EachFieldTakesTheOverrideInForceElseTheRowWhenItsSwitchIsOnElseKeepsItsValue) {
    const std::vector<PrecedenceCase> cases = {
        {"only the ID3v2 switch", [](ApplySettings& s) { s.changeID3v2Tag = true; }, "Old Title", "Old Artist", "4", 17,
         "Row Title", "Row Artist", "7", "1999"},
        {"both switches", [](ApplySettings& s) { s.changeID3v1Tag = s.changeID3v2Tag = true; }, "Row Title",
         "Row Artist", "7", 17, "Row Title", "Row Artist", "7", "1999"},
        {"overrides in force win over the row",
         [](ApplySettings& s) {
             s.changeID3v1Tag = s.changeID3v2Tag = true;
             s.overrides.id3v1Tag = s.overrides.id3v2Tag = true;
             s.overrides.id3v1[V1Field::Title] = {true, QStringLiteral("Mass One")};
             s.overrides.id3v1[V1Field::Genre] = {true, QStringLiteral("jazz")};  // any letter case
             s.overrides.id3v2[V2Field::Artist] = {true, QStringLiteral("Mass Two")};
             s.overrides.id3v2[V2Field::Year] = {true, QStringLiteral("2024")};
         },
         "Mass One", "Row Artist", "7", 8, "Row Title", "Mass Two", "7", "2024"},
        {"a ticked field of a group switched off does nothing",
         [](ApplySettings& s) {
             s.overrides.id3v1[V1Field::Title] = {true, QStringLiteral("Ignored")};
             s.overrides.id3v2[V2Field::Title] = {true, QStringLiteral("Ignored")};
         },
         "Old Title", "Old Artist", "4", 17, "Old Title 2", "Old Artist 2", "4", "1999"},
        {"blank genre and a track above 255",
         [](ApplySettings& s) {
             s.overrides.id3v1Tag = true;
             s.overrides.id3v1[V1Field::Genre] = {true, QString()};
             s.overrides.id3v1[V1Field::Track] = {true, QStringLiteral("300")};
         },
         "Old Title", "Old Artist", "", 255, "Old Title 2", "Old Artist 2", "4", "1999"},
    };
    for (const PrecedenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        MusicFolder caseFolder;
        const ID3v1Tag t1 = FileV1();
        const ID3v2Tag t2 = FileV2();
        const QString path = caseFolder.mp3(QStringLiteral("song.mp3"), &t1, &t2);
        SimResultsModel rows;
        AddRow(rows, caseFolder.path(), kRow);
        ApplySettings settings;
        c.set(settings);
        const ApplyReport report = ApplyChanges(rows, settings, host);
        EXPECT_EQ(report.failed, 0);
        const QJsonObject tags = OracleRead(path);
        EXPECT_EQ(v1(tags, "title"), c.v1Title);
        EXPECT_EQ(v1(tags, "artist"), c.v1Artist);
        EXPECT_EQ(v1(tags, "track"), c.v1Track);
        EXPECT_EQ(tags["v1"].toObject()["genre"].toInt(), c.v1Genre);
        EXPECT_EQ(v2(tags, "TIT2"), c.v2Title);
        EXPECT_EQ(v2(tags, "TPE1"), c.v2Artist);
        EXPECT_EQ(v2(tags, "TRCK"), c.v2Track);
        EXPECT_EQ(v2(tags, "TYER"), c.v2Year);
        // What no field replaces stays, and the audio is the same bytes.
        EXPECT_EQ(v2(tags, "TCOM"), "Old Composer");
        const QByteArray bytes = ReadBytes(path);
        EXPECT_TRUE(bytes.contains(LameAudio()));
    }
}

TEST_F(ApplyTest, RemoveTakesTheTagAwayOnlyWhileItsGroupIsSwitchedOn) {
    const QString path = song();
    AddRow(table, folder.path(), kRow);
    ApplySettings settings = Switches(false, true, true);
    settings.overrides.id3v1Remove = settings.overrides.id3v2Remove = true;  // groups off: no effect
    apply(settings);
    QJsonObject tags = OracleRead(path);
    EXPECT_EQ(v1(tags, "title"), "Row Title");
    EXPECT_EQ(v2(tags, "TIT2"), "Row Title");

    settings.overrides.id3v1Tag = true;  // ID3v1 removed, ID3v2 still written
    settings.changeID3v2Tag = false;
    settings.overrides.id3v2Tag = false;
    apply(settings);
    tags = OracleRead(path);
    EXPECT_FALSE(tags.contains("v1"));
    EXPECT_EQ(v2(tags, "TIT2"), "Row Title");

    settings.overrides.id3v2Tag = true;
    apply(settings);
    tags = OracleRead(path);
    EXPECT_FALSE(tags.contains("v2"));
    EXPECT_TRUE(ReadBytes(path).startsWith(LameAudio().left(64)));
}

// A tag whose size field has a byte with its top bit set (a writer that
// did not keep to 7 bits a byte): the tag library takes the four bytes
// whole and reads that many bytes as the tag.  A write or a removal then
// takes away just those bytes: the audio follows the new tag (or opens the
// file) at once, never after the old tag left in front of it.
TEST_F(ApplyTest, ATagWhoseSizeBytesAreNotSevenBitIsReplacedNotLeftBeforeTheAudio) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "the tag removed" : "a new tag written");
        const QString path = song();
        QByteArray bytes = ReadBytes(path);
        const uint32_t body = (uint32_t(uint8_t(bytes[6])) << 21) | (uint32_t(uint8_t(bytes[7])) << 14) |
                              (uint32_t(uint8_t(bytes[8])) << 7) | uint8_t(bytes[9]);
        ASSERT_GE(body, 128u);
        // The same length with its last byte over 127: b8 * 128 + b9.
        bytes[6] = char(body >> 21 & 0x7F);
        bytes[7] = char(body >> 14 & 0x7F);
        bytes[8] = char((body >> 7 & 0x7F) - 1);
        bytes[9] = char(0x80 | (body & 0x7F));
        ASSERT_EQ(uint32_t(uint8_t(bytes[8])) * 128 + uint8_t(bytes[9]) + (uint32_t(uint8_t(bytes[7])) << 14) +
                      (uint32_t(uint8_t(bytes[6])) << 21),
                  body);
        WriteFile(folder.path(), QStringLiteral("song.mp3"), bytes);
        const QByteArray audioOn = bytes.mid(10 + int(body));

        SimResultsModel rows;
        AddRow(rows, folder.path(), kRow);
        ApplySettings settings = Switches(false, false, true);
        settings.overrides.id3v2Tag = remove;
        settings.overrides.id3v2Remove = remove;
        const ApplyReport report = ApplyChanges(rows, settings, host);
        EXPECT_EQ(report.failed, 0);

        const QByteArray after = ReadBytes(path);
        qsizetype audio = 0;
        if (!remove) {
            ASSERT_TRUE(after.startsWith("ID3"));
            audio = 10 + ((qsizetype(uint8_t(after[6])) << 21) | (qsizetype(uint8_t(after[7])) << 14) |
                          (qsizetype(uint8_t(after[8])) << 7) | qsizetype(uint8_t(after[9])));
            EXPECT_EQ(v2(OracleRead(path), "TIT2"), "Row Title");
        }
        EXPECT_EQ(after.mid(audio), audioOn) << "the old tag stands between the new one and the audio";
        ::unlink(QFile::encodeName(path).constData());
    }
}

TEST_F(ApplyTest, NoTagIsCreatedOnAFileThatHasNoneWhenNothingIsSetInIt) {
    const QString bare = song(QStringLiteral("bare.mp3"), false, false);
    const QByteArray before = ReadBytes(bare);
    AddRow(table, folder.path(), {QStringLiteral("bare.mp3")});
    apply(Switches(true, true, true));  // the row's values are all empty
    EXPECT_EQ(ReadBytes(bare), before);
    EXPECT_TRUE(ui.shown.empty());

    // With something to set, both tags are made.
    table.setText(0, SimColumn::Title, QStringLiteral("Now Titled"));
    apply(Switches(false, true, true));
    const QJsonObject tags = OracleRead(bare);
    EXPECT_EQ(v1(tags, "title"), "Now Titled");
    EXPECT_EQ(v2(tags, "TIT2"), "Now Titled");
    EXPECT_EQ(tags["v1"].toObject()["genre"].toInt(), 255);
}

TEST_F(ApplyTest, NothingToChangeLeavesEveryByteAsItWas) {
    const QString path = song();
    const QByteArray before = ReadBytes(path);
    AddRow(table, folder.path(), kRow);
    const ApplyReport report = apply(Switches(false, false, false));
    EXPECT_EQ(report.processed, 1);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ApplyEndText(report), GetResourceString(TextId::Coordinator::ApplyComplete));
}

// ---- renames ----------------------------------------------------------------------------------

TEST_F(ApplyTest, RenamesThenWritesTheTagsUnderTheNewName) {
    song();
    AddRow(table, folder.path(), kRow);
    const ApplyReport report = apply(Switches(true, false, true));
    EXPECT_EQ(report.failed, 0);
    EXPECT_FALSE(QFile::exists(folder.file("song.mp3")));
    EXPECT_EQ(v2(OracleRead(folder.file("New Name.mp3")), "TIT2"), "Row Title");

    // The switch off: the name stays whatever the row says.
    song(QStringLiteral("other.mp3"));
    SimResultsModel rows;
    AddRow(rows, folder.path(), {QStringLiteral("other.mp3"), QStringLiteral("Elsewhere.mp3")});
    ApplyChanges(rows, Switches(false, false, false), host);
    EXPECT_TRUE(QFile::exists(folder.file("other.mp3")));
    EXPECT_FALSE(QFile::exists(folder.file("Elsewhere.mp3")));
}

TEST_F(ApplyTest, AChangeOfLetterCaseAloneRenamesTheFile) {
    song(QStringLiteral("loud song.mp3"));
    AddRow(table, folder.path(),
           {QStringLiteral("loud song.mp3"), QStringLiteral("Loud Song.mp3"), {}, {}, {}, QStringLiteral("Loud Song")});
    const ApplyReport report = apply(Switches(true, false, true));
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Loud Song.mp3"});
    EXPECT_EQ(v2(OracleRead(folder.file("Loud Song.mp3")), "TIT2"), "Loud Song");
}

TEST_F(ApplyTest, ARenameNeverReplacesAnotherFileWithoutTheUsersYes) {
    song();
    const QString taken = folder.write(QStringLiteral("New Name.mp3"), QByteArrayLiteral("someone else's file"));
    AddRow(table, folder.path(), kRow);
    ui.answers = {Mb::No};
    const ApplyReport report = apply(Switches(true, false, true));
    EXPECT_EQ(ReadBytes(taken), QByteArrayLiteral("someone else's file"));
    // The tags went to the file under its old name, and the refusal counts.
    EXPECT_EQ(v2(OracleRead(folder.file("song.mp3")), "TIT2"), "Row Title");
    EXPECT_EQ(report.failed, 1);
    EXPECT_NE(ApplyEndText(report), GetResourceString(TextId::Coordinator::ApplyComplete));
}

TEST_F(ApplyTest, ANewNameThatIsNoPlainFileNameIsReportedAndTheTagsAreStillWritten) {
    // A name that starts with "." would hide the file, from the scan too: the
    // mask "%N2 - %A - %T" over a file without an artist gives ".mp3".  A
    // control character would split the name in every list that shows it (a
    // list file from elsewhere brings them: its cells escape them).
    struct Bad {
        QString name;
        int32_t text;
    };
    const int32_t plain = TextId::Coordinator::InvalidNewFileNameText;
    const int32_t control = TextId::Coordinator::NewFileNameControlCharacterText;
    const std::vector<Bad> badNames = {{QStringLiteral("a/b.mp3"), plain},
                                       {QString(QChar('x')).repeated(252) + ".mp3", plain},
                                       {QStringLiteral(".."), plain},
                                       {QStringLiteral(".mp3"), plain},
                                       {QStringLiteral(".New Name.mp3"), plain},
                                       {QStringLiteral("Tab\there.mp3"), control},
                                       {QStringLiteral("Line\nbreak.mp3"), control},
                                       {QStringLiteral("Return\r.mp3"), control},
                                       {QStringLiteral("Escape\x1b.mp3"), control},
                                       {QStringLiteral("Delete\x7f.mp3"), control},
                                       {QStringLiteral("C1 ") + QChar(0x85) + ".mp3", control}};
    for (const Bad& bad : badNames) {
        SCOPED_TRACE(bad.name.left(20).toStdString());
        MusicFolder caseFolder;
        const ID3v2Tag t2 = FileV2();
        caseFolder.mp3(QStringLiteral("song.mp3"), nullptr, &t2);
        SimResultsModel rows;
        TestRow row = kRow;
        row.newName = bad.name;
        AddRow(rows, caseFolder.path(), row);
        ScriptedUi boxes;
        const ApplyReport report = ApplyChanges(rows, Switches(true, false, true), host);
        EXPECT_EQ(report.failed, 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, GetResourceString(TextId::Coordinator::InvalidNewFileName));
        EXPECT_EQ(boxes.shown[0].prompt,
                  caseFolder.file("song.mp3") + QStringLiteral("\r\n\r\n") + GetResourceString(bad.text));
        EXPECT_EQ(QDir(caseFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
        EXPECT_EQ(v2(OracleRead(caseFolder.file("song.mp3")), "TIT2"), "Row Title");
    }
    // An empty new name is the same (the table never shows one, a list file may).
    MusicFolder caseFolder;
    caseFolder.mp3(QStringLiteral("song.mp3"));
    SimResultsModel rows;
    AddRow(rows, caseFolder.path(), kRow);
    rows.setText(0, SimColumn::NewFileName, QString());
    EXPECT_EQ(ApplyChanges(rows, Switches(true, false, false), host).failed, 1);
    EXPECT_TRUE(QFile::exists(caseFolder.file("song.mp3")));
}

// ---- rows left alone ---------------------------------------------------------------------

namespace {

// Bytes as a document or a picture has them: no tag, and here and there four
// bytes that read as an MPEG frame header, one of them in the first block.
QByteArray DocumentBytes(const QByteArray& start) {
    QByteArray bytes = start;
    QRandomGenerator random(20240611);
    while (bytes.size() < 200000) bytes += char(random.bounded(256));
    bytes.replace(1000, 4, QByteArray("\xFF\xFB\x90\x64", 4));
    return bytes;
}

}  // namespace

// Apply acts only on what a scan would list for its content, whoever made
// the row: a document, a picture or a text file a row names (a row of a list
// file from elsewhere, made here as a list file's load makes it, or a file
// put at a scanned path since) is never written, renamed or deleted, and its
// row is reported in the program's file-error form and counted.  An empty
// file, audio without tags, and a file whose only sign is a tag are the
// program's to change.
TEST_F(ApplyTest, AFileHoldingNeitherAudioNorATagIsNeverWrittenRenamedOrDeleted) {
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
        QString action;
        bool tagPastTheEnd = false;  // it starts as an ID3v2 tag that runs past the file's end
    };
    // An ID3v2.3 header whose size says 4,000 bytes, then 100 bytes of it.
    const QByteArray tooLong = QByteArray("ID3\x03\x00\x00\x00\x00\x1F\x20", 10) + QByteArray(100, 'x');
    const std::vector<Case> refused = {
        {"a document marked Delete", "thesis.odt", DocumentBytes("PK\x03\x04"), "Delete"},
        {"a picture to rename and retag", "cover.jpg", DocumentBytes("\xFF\xD8\xFF\xE0"), "Change"},
        {"a text file named like an MP3", "notes.mp3", QByteArray("Dear diary,\n").repeated(500), "Change"},
        {"a text file put at a scanned path", "song.mp3", QByteArray("shopping list\n"), "Change"},
        {"an ID3v2 tag larger than the file, to retag", "cut.mp3", tooLong, "Change", true},
        {"an ID3v2 tag larger than the file, marked Delete", "cut.mp3", tooLong, "Delete", true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        MusicFolder here;
        const QString path = here.write(c.name, c.bytes);
        SimResultsModel rows;
        TestRow row = kRow;
        row.oldName = c.name;
        row.action = c.action;
        AddRow(rows, here.path(), row);
        ScriptedUi boxes;
        const ApplyReport report = ApplyChanges(rows, Switches(true, true, true), host);
        EXPECT_EQ(report.failed, 1);
        EXPECT_EQ(ReadBytes(path), c.bytes);
        EXPECT_EQ(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
        ASSERT_EQ(boxes.shown.size(), 1u);
        if (c.tagPastTheEnd) {
            // The reason File Information gives for the same file.
            EXPECT_EQ(boxes.shown[0].title, GetResourceString(TextId::Common::ID3v2TagError));
            EXPECT_EQ(boxes.shown[0].prompt, c.name + QStringLiteral("\r\n\r\nCannot read ID3v2 Tag. The file ") +
                                                 path + QStringLiteral(" has an invalid file size."));
        } else {
            EXPECT_EQ(boxes.shown[0].title, GetResourceString(TextId::Common::PathFileAccessError));
            EXPECT_EQ(boxes.shown[0].prompt, c.name + QStringLiteral("\r\n\r\nCannot read MPEG information. ") +
                                                 GetResourceString(TextId::Coordinator::NoAudioNorTagText));
        }
    }

    MusicFolder here;
    const QString empty = here.write(QStringLiteral("empty.mp3"), QByteArray());
    here.mp3(QStringLiteral("untagged.mp3"));
    // A tag, then something other than audio.
    here.write(QStringLiteral("tagged.mp3"), ID3v23Tag({{"TIT2", TextBody("Tag Only")}}) + QByteArray(5000, 'x'));
    SimResultsModel rows;
    TestRow gone{QStringLiteral("empty.mp3")};
    gone.action = QStringLiteral("Delete");
    AddRow(rows, here.path(), gone);
    AddRow(rows, here.path(), {QStringLiteral("untagged.mp3"), QStringLiteral("renamed.mp3")});
    AddRow(rows, here.path(), {QStringLiteral("tagged.mp3"), QStringLiteral("retitled.mp3"), {}, {}, {}, "New Title"});
    EXPECT_EQ(ApplyChanges(rows, Switches(true, false, true), host).failed, 0);
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_EQ(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"renamed.mp3", "retitled.mp3"}));
    EXPECT_EQ(v2(OracleRead(here.file("retitled.mp3")), "TIT2"), "New Title");
}

// A file of one MPEG header and zero bytes: the scan shows what the header
// says, but one header is no proof of audio (a picture or a text holds one
// by chance), so Apply leaves the file as it is and reports it.
TEST_F(ApplyTest, AFileOfOneHeaderScansWithItsFactsAndApplyLeavesIt) {
    MusicFolder music;
    const QString name = QStringLiteral("01 - Row Artist - Row Title.mp3");
    const QByteArray bytes = QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(9996, '\0');
    const QString path = music.write(name, bytes);
    ScanResultsModel results;
    RecordingHost scanHost;
    const ScanningCentreOptions scanOptions = FirstRunScanOptions();
    FolderScan(results, scanHost, scanOptions).ScanFolder(music.path(), false);
    ASSERT_EQ(results.rows(), 1);
    QStringList cells;
    for (int c = ScanColumn::Size; c <= ScanColumn::Channels; ++c) cells << results.text(0, c);
    EXPECT_EQ(cells.join(QLatin1Char('|')), "10000|0|625|1|3|128|23|44100|Joint-stereo|No|No|No|Yes|None|2");

    SimResultsModel rows;
    JobHost simulateHost;
    const NameDeriver deriver(Options().Coordinator, Options().CoordinatorAdv);
    ASSERT_EQ(SimulateResultsRows(
                  results, [](int) { return true; }, 1, deriver, rows, Options().CoordinatorAdv, simulateHost)
                  .added,
              1);
    rows.setChecked(0, true);
    rows.setText(0, SimColumn::Action, QStringLiteral("Change"));
    const ApplyReport report = ApplyChanges(rows, Switches(true, true, true), host);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(QDir(music.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Common::PathFileAccessError));
    EXPECT_EQ(ui.shown[0].prompt, name + QStringLiteral("\r\n\r\nCannot read MPEG information. ") +
                                      GetResourceString(TextId::Coordinator::NoAudioNorTagText));
}

// A row's folder is a full path: a list file from elsewhere may hold
// "victim", which names a folder only against wherever the program runs.
TEST_F(ApplyTest, ARowWhoseFolderIsNoFullPathIsReportedAndSkipped) {
    const ID3v1Tag t1 = FileV1();
    const ID3v2Tag t2 = FileV2();
    const QString victim = folder.mp3(QStringLiteral("victim/song.mp3"), &t1, &t2);
    const QString beside = folder.mp3(QStringLiteral("song.mp3"), &t1, &t2);
    const std::map<QString, QByteArray> before = {{victim, ReadBytes(victim)}, {beside, ReadBytes(beside)}};
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
    struct Case {
        QString folder;
        QString action;
    };
    const std::vector<Case> cases = {{"victim", "Delete"},  {"victim", "Change"}, {"./victim", "Change"},
                                     {"victim/", "Delete"}, {"", "Change"},       {"~/victim", "Delete"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " " + c.action.toStdString());
        SimResultsModel rows;
        TestRow row = kRow;
        row.action = c.action;
        AddRow(rows, c.folder, row);
        ScriptedUi boxes;
        ApplySettings settings = Switches(true, true, true);
        const ApplyReport report = ApplyChanges(rows, settings, host);
        EXPECT_EQ(report.failed, 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, GetResourceString(TextId::Coordinator::FileSkipped));
        EXPECT_EQ(boxes.shown[0].prompt, JoinPath(c.folder, QStringLiteral("song.mp3")) + QStringLiteral("\r\n\r\n") +
                                             GetResourceString(TextId::Coordinator::FolderNotFullPathText));
        for (const auto& [path, bytes] : before) EXPECT_EQ(ReadBytes(path), bytes) << qPrintable(path);
        // Nothing made there either, not even a hidden new file.
        EXPECT_EQ(QDir(folder.file("victim")).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
    }
}

TEST_F(ApplyTest, ARowWhoseFileIsNoLongerTheOneItWasMadeFromIsSkippedAndReported) {
    const QString path = song();
    song(QStringLiteral("gone.mp3"));
    AddRow(table, folder.path(), kRow);
    AddRow(table, folder.path(), {QStringLiteral("gone.mp3"), {}, {}, {}, {}, QStringLiteral("T")});
    // Another file now stands at the first path; the second file is gone.
    // The scanned file is moved aside, not removed, so the new file cannot
    // reuse its inode (which a removal frees at once on most file systems).
    const QByteArray stranger = ReadBytes(path) + QByteArrayLiteral("!");
    ASSERT_TRUE(QFile::rename(path, folder.file("scanned.mp3.old")));
    folder.write(QStringLiteral("song.mp3"), stranger);
    QFile::remove(folder.file("gone.mp3"));

    const ApplyReport report = apply(Switches(true, true, true));
    EXPECT_EQ(report.processed, 2);
    EXPECT_EQ(report.failed, 2);
    EXPECT_EQ(ReadBytes(path), stranger);
    EXPECT_FALSE(QFile::exists(folder.file("New Name.mp3")));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_TRUE(ui.shown[0].prompt.contains(GetResourceString(TextId::Coordinator::FileReplacedText)));
    EXPECT_TRUE(ui.shown[1].prompt.contains(GetResourceString(TextId::Coordinator::FileGoneText)));
}

TEST_F(ApplyTest, AFileRewrittenInPlaceSinceItsRowWasMadeIsSkippedAsAChangedOne) {
    // Same path, same inode: only the size or the modification time tells.
    struct Case {
        const char* name;
        bool grow;     // one byte appended, else one byte changed
        long shiftNs;  // then the modification time moved by this much
    };
    const std::vector<Case> cases = {{"longer", true, 0},
                                     {"same size, a nanosecond later", false, 1},
                                     {"same size, an earlier time", false, -1000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicFolder caseFolder;
        const ID3v2Tag t2 = FileV2();
        const QString path = caseFolder.mp3(QStringLiteral("song.mp3"), nullptr, &t2);
        struct stat scanned {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &scanned), 0);
        SimResultsModel rows;
        AddRow(rows, caseFolder.path(), kRow);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            if (c.grow) {
                file.seek(file.size());
                file.write("!");
            } else {
                file.seek(file.size() - 1);
                file.write("!");
            }
        }
        struct timespec times[2] = {{0, UTIME_OMIT}, scanned.st_mtim};
        times[1].tv_nsec += c.shiftNs % 1000000000;
        times[1].tv_sec += c.shiftNs / 1000000000;
        if (times[1].tv_nsec >= 1000000000) {
            times[1].tv_nsec -= 1000000000;
            ++times[1].tv_sec;
        }
        if (c.shiftNs != 0) {
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        struct stat now {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
        ASSERT_EQ(now.st_ino, scanned.st_ino);
        const QByteArray rewritten = ReadBytes(path);

        ScriptedUi boxes;
        const ApplyReport report = ApplyChanges(rows, Switches(true, true, true), host);
        EXPECT_EQ(report.failed, 1);
        EXPECT_EQ(ReadBytes(path), rewritten);
        EXPECT_FALSE(QFile::exists(caseFolder.file("New Name.mp3")));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt,
                  path + QStringLiteral("\r\n\r\n") + GetResourceString(TextId::Coordinator::FileChangedText));
    }
}

namespace {
// Another program retags the file in place: python3-mutagen sets its ID3v2
// title (the file keeps its inode).
void RetagElsewhere(const QString& path, const QString& title) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2\nt = ID3(sys.argv[1])\n"
                            "t.add(TIT2(encoding=0, text=sys.argv[2]))\nt.save(sys.argv[1], v2_version=3)\n"),
             path, title});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace

// A row stands for the file the scan read.  Whether the file was retagged by
// another program or replaced by another file before Simulate or after it,
// Apply leaves it alone and says which of the two happened.  A tagger that
// writes within the tag's padding and puts the file's time back leaves inode,
// size and modification time as they were: the status-change time still
// tells.
TEST_F(ApplyTest, AFileChangedSinceTheScanIsSkippedAndReportedWhetherBeforeOrAfterSimulate) {
    enum class Change { Retag, Replace, RetagInPaddingKeepingTimes };
    struct Case {
        const char* what;
        bool beforeSimulate;
        Change change;
    };
    const std::vector<Case> cases = {
        {"retagged before Simulate", true, Change::Retag},
        {"replaced before Simulate", true, Change::Replace},
        {"retagged in its padding, times kept, before Simulate", true, Change::RetagInPaddingKeepingTimes},
        {"retagged after Simulate", false, Change::Retag},
        {"replaced after Simulate", false, Change::Replace},
        {"retagged in its padding, times kept, after Simulate", false, Change::RetagInPaddingKeepingTimes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicFolder music;
        const ID3v1Tag t1 = FileV1();
        const ID3v2Tag t2 = FileV2();
        const QString name = QStringLiteral("01 - Row Artist - Row Title.mp3");
        const QString path = music.mp3(name, &t1, &t2);
        ScanResultsModel results;
        RecordingHost scanHost;
        const ScanningCentreOptions scanOptions = FirstRunScanOptions();
        FolderScan(results, scanHost, scanOptions).ScanFolder(music.path(), false);
        ASSERT_EQ(results.rows(), 1);

        const auto change = [&] {
            switch (c.change) {
            case Change::Replace: {
                ID3v2Tag other = t2;
                other.Title = QStringLiteral("Replacement");
                const QString made = music.mp3(QStringLiteral("other/x.mp3"), &t1, &other);
                ReplaceWithNewFile(music.file(name), ReadBytes(made));
                break;
            }
            case Change::Retag: RetagElsewhere(path, QStringLiteral("Edited Elsewhere")); break;
            case Change::RetagInPaddingKeepingTimes:
                RetagInPaddingKeepingTimes(path, "TIT2", QStringLiteral("Edited Elsewhere"));
                break;
            }
        };
        if (c.beforeSimulate) change();
        SimResultsModel table;
        JobHost simulateHost;
        const NameDeriver deriver(Options().Coordinator, Options().CoordinatorAdv);
        const SimulateRunReport simulated = SimulateResultsRows(
            results, [](int) { return true; }, 1, deriver, table, Options().CoordinatorAdv, simulateHost);
        ASSERT_EQ(simulated.added, 1);
        table.setChecked(0, true);
        if (!c.beforeSimulate) change();
        const QByteArray changed = ReadBytes(path);

        ScriptedUi boxes;
        const ApplyReport report = ApplyChanges(table, Switches(false, false, true), host);
        EXPECT_EQ(report.processed, 1);
        EXPECT_EQ(report.failed, 1);
        EXPECT_EQ(ReadBytes(path), changed);
        EXPECT_EQ(v2(OracleRead(path), "TIT2"), c.change == Change::Replace ? "Replacement" : "Edited Elsewhere");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, GetResourceString(TextId::Coordinator::FileSkipped));
        EXPECT_EQ(boxes.shown[0].prompt,
                  path + QStringLiteral("\r\n\r\n") +
                      GetResourceString(c.change == Change::Replace ? TextId::Coordinator::FileReplacedText
                                                                    : TextId::Coordinator::FileChangedText));
    }
}

// Another program at work all the while (each step with another program's
// swap just before it is in tests/filesafety/StepSwapTest.cpp): it swaps the names
// of an MP3 file and a text file, pair after pair, over and over, while
// Apply renames, retags and writes ID3v1 tags in place.  No text file is
// ever changed, renamed away or lost, and each MP3 file is as it was or as
// Apply makes it, under one name or another.
TEST_F(ApplyTest, FilesSwappedOverAndOverByAnotherProgramAreNeitherLostNorWrittenUnchecked) {
    constexpr int kPairs = 150;
    MusicFolder reference;
    std::vector<QByteArray> originals, notes;
    for (int i = 0; i < kPairs; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        ID3v1Tag t1 = FileV1();
        ID3v2Tag t2 = FileV2();
        t2.Title = QStringLiteral("Title ") + number;
        const QString name = number + QStringLiteral(" song.mp3");
        originals.push_back(ReadBytes(folder.mp3(name, &t1, &t2)));
        reference.write(name, originals.back());
        notes.push_back(QByteArrayLiteral("Notes ") + number.toLatin1() + QByteArray(500, '.'));
        folder.write(number + QStringLiteral(" notes.txt"), notes.back());
        // A third of the rows is renamed and retagged, a third retagged, and
        // a third gets an ID3v1 tag alone, in place (its ID3v2 values stay).
        TestRow row{name, {}, t2.Track, t2.Album, t2.Artist, t2.Title};
        if (i % 3 == 0) row.newName = number + QStringLiteral(" Song.mp3");
        if (i % 3 != 2) row.title = QStringLiteral("Retitled ") + number;
        AddRow(table, folder.path(), row);
    }
    // What Apply makes of each file undisturbed.
    SimResultsModel referenceRows;
    for (int r = 0; r < table.rows(); ++r) {
        SimRowTexts cells = table.rowTexts(r);
        cells[SimColumn::Folder] = reference.path();
        referenceRows.appendRow(true, cells);
    }
    {
        ScriptedUi quiet;
        ASSERT_EQ(ApplyChanges(referenceRows, Switches(true, true, true), host).failed, 0);
    }
    std::vector<QByteArray> changed;
    for (int r = 0; r < referenceRows.rows(); ++r)
        changed.push_back(ReadBytes(reference.file(referenceRows.text(r, SimColumn::NewFileName))));

    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        QRandomGenerator random(QRandomGenerator::global()->generate());
        const QByteArray base = NativePath(folder.path()) + '/';
        while (!stop) {
            const QByteArray number = QByteArray::number(random.bounded(kPairs)).rightJustified(3, '0');
            if (::renameat2(AT_FDCWD, (base + number + " song.mp3").constData(), AT_FDCWD,
                            (base + number + " notes.txt").constData(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    ApplyHost quiet;
    ApplyChanges(table, Switches(true, true, true), quiet);
    stop = true;
    swapper.join();
    EXPECT_GT(swaps.load(), 0);

    // Every file there is one of the texts or one of the MP3 files as it was
    // or as Apply makes it; each text is there once, each MP3 at least once.
    std::map<QByteArray, int> seen;
    for (const QString& name : QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        ++seen[ReadBytes(folder.file(name))];
    int files = 0;
    for (int i = 0; i < kPairs; ++i) {
        EXPECT_EQ(seen[notes[size_t(i)]], 1) << i;
        EXPECT_GE(seen[originals[size_t(i)]] + seen[changed[size_t(i)]], 1) << i;
        files += seen[notes[size_t(i)]] + seen[originals[size_t(i)]] + seen[changed[size_t(i)]];
    }
    int all = 0;
    for (const auto& [bytes, count] : seen) all += count;
    EXPECT_EQ(all, files) << "a file that is none of them (half-written, a leftover)";
}

// A folder whose name is not UTF-8 (Latin-1 bytes, as an old disk holds
// them): every box of a run and its status line show its path as the lists
// do, each such byte as its Windows-1252 letter ("Müsik"), never as a
// replacement character.
TEST_F(ApplyTest, APathThatIsNotUtf8ShowsInEveryBoxAsTheListsShowIt) {
    const QByteArray audio = ReadBytes(song());
    const QString gone = folder.writeNative("M\xFCsik/gone.mp3", audio);
    folder.writeNative("M\xFCsik/a.mp3", audio);
    folder.writeNative("M\xFCsik/b.mp3", audio);
    const QString changed = folder.writeNative("M\xFCsik/c.mp3", audio);
    folder.writeNative("M\xFCsik/d.mp3", audio);
    const QString music = PathFromNative(NativePath(folder.path()) + "/M\xFCsik");
    const QString shown = folder.path() + QStringLiteral("/M\u00FCsik");
    ASSERT_NE(music, shown);
    AddRow(table, music, {QStringLiteral("gone.mp3")});
    AddRow(table, music, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    AddRow(table, music, {QStringLiteral("c.mp3")});
    AddRow(table, music, {QStringLiteral("d.mp3"), QStringLiteral("bad\tname.mp3")});
    ASSERT_EQ(::unlink(NativePath(gone).constData()), 0);
    const int append = ::open(NativePath(changed).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(append, 0);
    ASSERT_EQ(::write(append, "!", 1), 1);
    ::close(append);
    ui.answers = {Mb::OK, Mb::No};  // b.mp3 stays

    const ApplyReport report = apply(Switches(true, false, true));
    EXPECT_EQ(report.failed, 4);
    const QString blank = QStringLiteral("\r\n\r\n");
    ASSERT_EQ(ui.shown.size(), 4u);
    EXPECT_EQ(ui.shown[0].prompt, shown + "/gone.mp3" + blank + GetResourceString(TextId::Coordinator::FileGoneText));
    EXPECT_EQ(ui.shown[1].prompt, "'" + shown + "/b.mp3' (" + QString::number((audio.size() + 512) / 1024) +
                                      GetResourceString(TextId::Common::AlreadyExistsOverwrite) +
                                      QString::number((audio.size() + 512) / 1024) + "KB)?");
    EXPECT_EQ(ui.shown[2].prompt, shown + "/c.mp3" + blank + GetResourceString(TextId::Coordinator::FileChangedText));
    EXPECT_EQ(ui.shown[3].prompt,
              shown + "/d.mp3" + blank + GetResourceString(TextId::Coordinator::NewFileNameControlCharacterText));
    ASSERT_FALSE(host.statuses.isEmpty());
    EXPECT_EQ(host.statuses.last(), GetResourceString(TextId::Common::WorkingWith) + shown + "/d.mp3");
}

// Simulate takes a row's tags from its file name; from a name that is not
// UTF-8 they hold its bytes as the name does.  The tags get the letters the
// list shows for them, never a byte kept for a path.
TEST_F(ApplyTest, TagsTakenFromANameThatIsNotUtf8GetTheLettersTheListShows) {
    const QByteArray name(
        "01 - Caf\xE9 - J\x92"
        "ai.mp3");
    folder.writeNative(name, ReadBytes(song()));
    TestRow row{PathFromNative(name)};
    row.track = QStringLiteral("1");
    row.artist = PathFromNative(QByteArray("Caf\xE9"));
    row.title =
        PathFromNative(QByteArray("J\x92"
                                  "ai"));
    row.album = PathFromNative(QByteArray("M\xFCsik"));
    AddRow(table, folder.path(), row);
    EXPECT_EQ(apply(Switches(false, true, true)).failed, 0);
    // Read under a name the reader's arguments can carry.
    const int in = ::open((NativePath(folder.path()) + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    QFile file;
    ASSERT_TRUE(file.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QByteArray bytes = file.readAll();
    const QJsonObject tags = OracleRead(folder.write(QStringLiteral("check.mp3"), bytes));
    EXPECT_EQ(v2(tags, "TPE1"), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(v2(tags, "TIT2"), QStringLiteral("J\u2019ai"));
    EXPECT_EQ(v2(tags, "TALB"), QStringLiteral("M\u00FCsik"));
    // The ID3v1 tag in Windows-1252, as the program writes it.
    const QByteArray v1Tag = bytes.right(128);
    EXPECT_EQ(v1Tag.mid(3, 30).trimmed(), QByteArray("J\x92"
                                                     "ai"));
    EXPECT_EQ(v1Tag.mid(33, 30).trimmed(), QByteArray("Caf\xE9"));
}

TEST_F(ApplyTest, ATableAppliedTwiceStillFindsTheFilesItChanged) {
    // The first run changes sizes and times (an ID3v1 tag written in place,
    // a file rewritten); the second run over the same table must not take
    // those files for strangers.
    song(QStringLiteral("a.mp3"), true, false);
    song(QStringLiteral("b.mp3"));
    AddRow(table, folder.path(), {QStringLiteral("a.mp3"), {}, {}, {}, {}, QStringLiteral("First")});
    AddRow(table, folder.path(), {QStringLiteral("b.mp3"), {}, {}, {}, {}, QStringLiteral("First")});
    ASSERT_EQ(apply(Switches(false, true, false)).failed, 0);  // both written in place
    for (const char* title : {"Second", "Third"}) {
        table.setText(0, SimColumn::Title, QString::fromLatin1(title));
        table.setText(1, SimColumn::Title, QString::fromLatin1(title));
        EXPECT_EQ(apply(Switches(false, true, true)).failed, 0);  // both rewritten
    }
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(v1(OracleRead(folder.file("a.mp3")), "title"), "Third");
    EXPECT_EQ(v2(OracleRead(folder.file("b.mp3")), "TIT2"), "Third");
}

TEST_F(ApplyTest, DeleteRowsDeleteOnlyWhenTickedAndNeverRenameOrTag) {
    song(QStringLiteral("a.mp3"));
    song(QStringLiteral("b.mp3"));
    song(QStringLiteral("c.mp3"));
    TestRow a{QStringLiteral("a.mp3"), QStringLiteral("x.mp3")};
    a.action = QStringLiteral("DELETE");  // any letter case
    TestRow b{QStringLiteral("b.mp3")};
    b.action = QStringLiteral("Delete");
    b.checked = false;
    TestRow c{QStringLiteral("c.mp3")};
    c.action = QStringLiteral("Delete");
    AddRow(table, folder.path(), a);
    AddRow(table, folder.path(), b);
    AddRow(table, folder.path(), c);
    ApplySettings settings = Switches(true, true, true);
    settings.deleteFiles = true;
    settings.useRecycleBin = false;
    const ApplyReport report = apply(settings);
    EXPECT_EQ(report.processed, 2);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"b.mp3"});

    // Deletes switched off in the confirmation: the file stays.
    song(QStringLiteral("c.mp3"));
    SimResultsModel rows;
    AddRow(rows, folder.path(), c);
    settings.deleteFiles = false;
    EXPECT_EQ(ApplyChanges(rows, settings, host).failed, 0);
    EXPECT_TRUE(QFile::exists(folder.file("c.mp3")));

    // For good: a read-only file stays and is reported; a link goes, and the
    // file it leads to stays.
    ::chmod(NativePath(song(QStringLiteral("ro.mp3"))).constData(), 0444);
    song(QStringLiteral("target.mp3"));
    ASSERT_EQ(::symlink("target.mp3", NativePath(folder.file("link.mp3")).constData()), 0);
    SimResultsModel forGood;
    for (const char* name : {"ro.mp3", "link.mp3"}) {
        TestRow row{QString::fromLatin1(name)};
        row.action = QStringLiteral("Delete");
        AddRow(forGood, folder.path(), row);
    }
    settings.deleteFiles = true;
    ui.shown.clear();
    EXPECT_EQ(ApplyChanges(forGood, settings, host).failed, 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"b.mp3", "c.mp3", "ro.mp3", "target.mp3"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, folder.file("ro.mp3") + QStringLiteral("\r\n\r\n") +
                                      GetResourceString(TextId::Coordinator::DeleteFailedText));
}

TEST_F(ApplyTest, AFailedMoveToTheTrashLeavesTheFileAndCountsAsAFailure) {
    song(QStringLiteral("keep.mp3"));
    TestRow row{QStringLiteral("keep.mp3")};
    row.action = QStringLiteral("Delete");
    AddRow(table, folder.path(), row);
    ApplySettings settings = Switches(false, false, false);
    settings.useRecycleBin = true;
    const ApplyReport report = [&] {
        const TestTrash trash(folder.file(QStringLiteral("home")), TestTrash::Kind::Blocked);
        return apply(settings);
    }();
    // The file stays, and no copy of it went anywhere (the trash's blocker
    // is the only other file).
    QStringList files;
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder.path()).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files, QStringList({"home/data/Trash", "keep.mp3"}));
    EXPECT_EQ(report.failed, 1);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.shown.back().prompt.contains(GetResourceString(TextId::Coordinator::RecycleFailedText)));
}

// ---- the run ------------------------------------------------------------------------------

TEST_F(ApplyTest, StopTakesEffectBetweenFilesAndTheEndTextSaysSo) {
    for (int i = 0; i < 4; ++i) song(QStringLiteral("s%1.mp3").arg(i));
    for (int i = 0; i < 4; ++i)
        AddRow(table, folder.path(), {QStringLiteral("s%1.mp3").arg(i), {}, {}, {}, {}, QStringLiteral("Stopped")});
    host.stopAtPosition = 2;  // set while the third file is next
    const ApplyReport report = apply(Switches(false, false, true));
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.processed, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v2(OracleRead(folder.file(QStringLiteral("s%1.mp3").arg(i))), "TIT2"),
                  i < 2 ? "Stopped" : "Old Title 2");
    EXPECT_EQ(ApplyEndText(report), GetResourceString(TextId::Coordinator::ApplyInterrupted));
    EXPECT_TRUE(host.statuses.last().endsWith(folder.file("s1.mp3")));
}

TEST_F(ApplyTest, BoxesComeInListOrderWhileNewFilesAreStillOnTheirWay) {
    // The first file is changed behind the run's back after its new file was
    // written and before it goes in place; the second file is gone when its
    // row comes.  The first row's box still comes first.
    const QString first = song(QStringLiteral("a.mp3"));
    song(QStringLiteral("b.mp3"));
    song(QStringLiteral("c.mp3"));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        AddRow(table, folder.path(), {QString::fromLatin1(name), {}, {}, {}, {}, QStringLiteral("New")});
    host.onYield = [&] {
        if (host.yields != 2) return;  // between the first and the second row
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("!");
        QFile::remove(folder.file("b.mp3"));
    };
    const QByteArray changed = ReadBytes(first) + "!";
    const ApplyReport report = apply(Switches(false, false, true));
    EXPECT_EQ(report.failed, 2);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_TRUE(ui.shown[0].prompt.contains(GetResourceString(TextId::Coordinator::FileChangedText)));
    EXPECT_TRUE(ui.shown[1].prompt.contains(GetResourceString(TextId::Coordinator::FileGoneText)));
    EXPECT_EQ(ReadBytes(first), changed);
    EXPECT_EQ(v2(OracleRead(folder.file("c.mp3")), "TIT2"), "New");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.mp3", "c.mp3"}));
}

TEST_F(ApplyTest, ManyFilesGoInPlaceInBatchesAndEachIsWritten) {
    // More files than one batch holds, so batches overlap.
    constexpr int kCount = 600;
    const QByteArray bytes = ReadBytes(song(QStringLiteral("template.mp3")));
    QFile::remove(folder.file("template.mp3"));
    for (int i = 0; i < kCount; ++i) {
        const QString name = QStringLiteral("f%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
        folder.write(name, bytes);
        AddRow(table, folder.path(), {name, {}, {}, {}, {}, QStringLiteral("T") + name});
    }
    ApplyHost quiet;
    EXPECT_EQ(ApplyChanges(table, Switches(false, true, true), quiet).failed, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), kCount);
    for (int i : {0, 255, 256, 511, 599}) {
        const QString name = QStringLiteral("f%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(v2(OracleRead(folder.file(name)), "TIT2"), QStringLiteral("T") + name);
    }
}

TEST_F(ApplyTest, ARowThatNamesALinkRewritesTheFileItLeadsToAndKeepsTheLink) {
    struct Case {
        const char* name;
        const char* target;  // relative to the folder
        const char* linkText;
    };
    const std::vector<Case> cases = {
        {"a link beside its file", "real.mp3", "real.mp3"},
        {"a link into another folder", "elsewhere/real.mp3", "elsewhere/real.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicFolder here;
        const ID3v1Tag t1 = FileV1();
        const ID3v2Tag t2 = FileV2();
        const QString real = here.mp3(QString::fromLatin1(c.target), &t1, &t2);
        const QString link = here.file(QStringLiteral("link.mp3"));
        ASSERT_EQ(::symlink(c.linkText, QFile::encodeName(link).constData()), 0);
        SimResultsModel rows;
        AddRow(rows, here.path(), {QStringLiteral("link.mp3"), {}, {}, {}, {}, QStringLiteral("Through Link")});
        ApplyHost quiet;
        EXPECT_EQ(ApplyChanges(rows, Switches(false, true, true), quiet).failed, 0);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
        EXPECT_EQ(v2(OracleRead(real), "TIT2"), QStringLiteral("Through Link"));
        EXPECT_EQ(v1(OracleRead(real), "title"), QStringLiteral("Through Link"));
        EXPECT_EQ(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                  QFileInfo(real).path() == here.path() ? 2 : 1);
    }
}

TEST_F(ApplyTest, TheEndTextCountsFailuresInsteadOfSayingComplete) {
    ApplyReport report;
    report.processed = 10;
    report.failed = 3;
    const QString text = ApplyEndText(report);
    EXPECT_NE(text, GetResourceString(TextId::Coordinator::ApplyComplete));
    EXPECT_TRUE(text.contains(QStringLiteral("3 of 10")));
}

int FailWithDiskFull(const QByteArray&) { return ENOSPC; }

TEST_F(ApplyTest, AWriteThatFailsLeavesTheFileByteIdenticalAndNoHiddenFileBehind) {
    const QString path = song();
    const QByteArray before = ReadBytes(path);
    AddRow(table, folder.path(), kRow);
    SetApplyWriteFaultForTesting(&FailWithDiskFull);
    const ApplyReport report = apply(Switches(false, true, true));
    SetApplyWriteFaultForTesting(nullptr);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
    EXPECT_FALSE(ui.shown.empty());
}

TEST_F(ApplyTest, HiddenFilesOfAnInterruptedRunAreRemovedWhenARunMeetsTheirFolder) {
    song();
    KilledRun killed(folder.path());
    const QString stale =
        folder.write(killed.name(HiddenNames::Kind::New, QStringLiteral("song.mp3")), QByteArrayLiteral("half"));
    // Not ours: a name of the same form no run recorded, and a user's own hidden file.
    const QString middle =
        folder.write(LookAlikeName(HiddenNames::Kind::New, QStringLiteral("song.mp3")), QByteArrayLiteral("a file"));
    const QString own = folder.write(QStringLiteral(".svtag-notes"), QByteArrayLiteral("mine"));
    AddRow(table, folder.path(), kRow);
    apply(Switches(false, false, false));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(middle));
    EXPECT_TRUE(QFile::exists(own));
}

namespace {

// A name too long for a hidden intermediate name beside it: a change of
// its letter case goes through a hiding folder.  `bytes` long in all.
QString LongName(int bytes, const QString& extension = QStringLiteral(".mp3")) {
    return QStringLiteral("s") + QString(bytes - 1 - int(extension.size()), QLatin1Char('x')) + extension;
}

}  // namespace

// Folders and files of the user's own whose names merely resemble what a
// change of letter case, a delete or a rename with new tags leaves when it
// is cut short: any run in their folder leaves them as they are.  A name in
// the exact form the program gives is the program's only when a run that is
// gone recorded its token, and even then a hiding folder is taken apart only
// when it is a real folder holding at most one file (or link) and nothing
// else.
TEST_F(ApplyTest, AUsersOwnFilesNamedLikeAnInterruptedRunsLeftoversAreLeftAlone) {
    using HiddenNames::Kind;
    struct Run {
        const char* what;
        TestRow row;
        ApplySettings settings;
        QString songAfter;
    };
    const std::vector<Run> runs = {{"a row that changes tags only",
                                    {QStringLiteral("song.mp3"), {}, {}, {}, {}, QStringLiteral("Row Title")},
                                    Switches(false, false, true),
                                    QStringLiteral("song.mp3")},
                                   {"a row that changes the letter case",
                                    {QStringLiteral("song.mp3"), QStringLiteral("Song.mp3")},
                                    Switches(true, false, false),
                                    QStringLiteral("Song.mp3")}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        MusicFolder here;
        const ID3v2Tag t2 = FileV2();
        here.mp3(QStringLiteral("song.mp3"), nullptr, &t2);
        MusicFolder elsewhere;
        elsewhere.write(LongName(250), QByteArrayLiteral("behind a link"));
        // Every form the program gives, with tokens no run recorded.
        here.write(LookAlikeName(Kind::Aside, QStringLiteral("diary.txt"), 0, true), QByteArrayLiteral("my diary"));
        here.write(LookAlikeName(Kind::Aside, QStringLiteral("old.mp3")), QByteArrayLiteral("a backup"));
        here.write(LookAlikeName(Kind::Move, LongName(250), 12, true), QByteArrayLiteral("a long name"));
        here.write(LookAlikeName(Kind::Move, QStringLiteral("song.mp3"), 12), QByteArrayLiteral("a short name"));
        here.write(LookAlikeName(Kind::New, QStringLiteral("song.mp3")), QByteArrayLiteral("a new file"));
        // The forms of a run that is gone, but not holding what such a
        // folder holds.
        KilledRun killed(here.path());
        const QString twoFiles = killed.name(Kind::Aside, QStringLiteral("a.txt"), 0, true);
        here.write(twoFiles, QByteArrayLiteral("two files"));
        here.write(QFileInfo(twoFiles).path() + QStringLiteral("/b.txt"), QByteArrayLiteral("in one folder"));
        const QString withFolder = killed.name(Kind::Aside, LongName(250), 0, true);
        here.write(withFolder, QByteArrayLiteral("beside a subfolder"));
        here.write(QFileInfo(withFolder).path() + QStringLiteral("/keep/deep.txt"), QByteArrayLiteral("deep"));
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                            QFile::encodeName(
                                here.file(QFileInfo(killed.name(Kind::Aside, QStringLiteral("x"), 0, true)).path()))
                                .constData()),
                  0);
        here.write(QFileInfo(killed.name(Kind::Move, QStringLiteral("x"), 15, true)).path(),
                   QByteArrayLiteral("a file, not a folder"));
        const QString moveWithFolder = killed.name(Kind::Move, LongName(250), 13, true);
        here.write(moveWithFolder, QByteArrayLiteral("beside a subfolder"));
        here.write(QFileInfo(moveWithFolder).path() + QStringLiteral("/keep/deep.txt"), QByteArrayLiteral("deep"));
        // Names of the old forms, and like ones: no run's.
        here.write(QStringLiteral(".svcase-k1x9z0a/") + LongName(250), QByteArrayLiteral("an old form"));
        here.write(QStringLiteral(".song.mp3.svtag-k3j9x0"), QByteArrayLiteral("an old form"));
        here.write(QStringLiteral(".notes.sv-aside-abc"), QByteArrayLiteral("mine"));
        here.write(QStringLiteral(".sv-aside-notes/diary.txt"), QByteArrayLiteral("mine"));
        std::map<QString, QByteArray> before = FolderTree(here.path());
        before.erase(QStringLiteral("song.mp3"));
        const std::map<QString, QByteArray> outside = FolderTree(elsewhere.path());

        SimResultsModel rows;
        AddRow(rows, here.path(), r.row);
        EXPECT_EQ(ApplyChanges(rows, r.settings, host).failed, 0);
        std::map<QString, QByteArray> after = FolderTree(here.path());
        EXPECT_EQ(after.erase(r.songAfter), 1u);
        EXPECT_EQ(TreePaths(after), TreePaths(before));
        EXPECT_TRUE(after == before);
        EXPECT_TRUE(FolderTree(elsewhere.path()) == outside);
    }
}

// A file a cut-short change of letter case left in its hiding folder whose
// old name another file has taken meanwhile comes back as "<stem> (2)<ext>"
// (or the next number free), its stem shortened at a character boundary so
// that the number and the extension fit in 255 bytes; the hiding folder goes.
TEST_F(ApplyTest, ALeftoverWhoseLongOldNameIsTakenComesBackNumberedWithinTheNameLimit) {
    struct Case {
        QString name;
        QString keptStem;  // the stem of the numbered names
    };
    const QString twoByte(124, QChar(0xE4));
    const std::vector<Case> cases = {
        {LongName(252), LongName(252).left(247)},
        {LongName(253), LongName(253).left(247)},
        {LongName(254), LongName(254).left(247)},
        {LongName(255), LongName(255).left(247)},
        // 254 bytes: 247 would end inside a two-byte letter.
        {QStringLiteral("ss") + twoByte + QStringLiteral(".mp3"), QStringLiteral("ss") + twoByte.left(122)},
    };
    for (const Case& c : cases) {
        ASSERT_LE(QFile::encodeName(c.name).size(), 255);
        ASSERT_GE(QFile::encodeName(c.name).size(), 252);
        for (const int taken : {1, 2}) {
            SCOPED_TRACE(std::to_string(QFile::encodeName(c.name).size()) + " bytes, taken " + std::to_string(taken));
            MusicFolder here;
            here.mp3(QStringLiteral("song.mp3"));
            KilledRun killed(here.path());
            here.write(killed.name(HiddenNames::Kind::Aside, c.name, 0, true), QByteArrayLiteral("the hidden file"));
            here.write(c.name, QByteArrayLiteral("taken"));
            const QString second = c.keptStem + QStringLiteral(" (2).mp3");
            if (taken == 2) here.write(second, QByteArrayLiteral("taken too"));
            const QString back = c.keptStem + QStringLiteral(" (%1).mp3").arg(taken + 1);
            ASSERT_EQ(QFile::encodeName(back).size(), QFile::encodeName(c.keptStem).size() + 8);
            ASSERT_LE(QFile::encodeName(back).size(), 255);

            SimResultsModel rows;
            AddRow(rows, here.path(), {QStringLiteral("song.mp3"), QStringLiteral("Song.mp3")});
            EXPECT_EQ(ApplyChanges(rows, Switches(true, false, false), host).failed, 0);
            std::map<QString, QByteArray> expected = {{QStringLiteral("Song.mp3"), ReadBytes(here.file("Song.mp3"))},
                                                      {c.name, "taken"},
                                                      {back, "the hidden file"}};
            if (taken == 2) expected[second] = "taken too";
            const std::map<QString, QByteArray> after = FolderTree(here.path());
            EXPECT_EQ(TreePaths(after), TreePaths(expected));
            EXPECT_TRUE(after == expected);
        }
    }
}

// The states a kill leaves while a file is renamed and retagged: the new
// file under its hidden name, which records the old name and the old file's
// inode, size and modification time (beside the marker, or for a name too
// long for that, as the file's own name inside a hiding folder); maybe also
// under its new name; the old file still under its old name or already
// moved over the hidden name.  The next run that meets the folder leaves
// each file once, whole: the old one goes only when the new one has its name
// and it is still the very file, unchanged.  A file saved under the old name
// since, which the system gave the freed inode number, or the old file
// edited in place, stays; so does any old file a name of an earlier version
// (the inode alone) records, which cannot be told from such a file.  A file
// another program put at the old name in the moment before it was moved
// over the hidden name is no old file either: it goes back under that name.
TEST_F(ApplyTest, AMoveCutShortBetweenTheNewNameAndTheOldOneGoingIsFinishedByTheNextRun) {
    enum class Recorded { Same, OtherInode, SameInodeOtherFile, EditedSince, EditedKeepingSizeAndTime, InodeAlone };
    struct Case {
        const char* name;
        bool longName;
        bool linked;        // the new file got its new name
        bool inodeMatches;  // the old file is still the one recorded
        bool oldMoved;      // the old file was moved over the hidden name already
        bool oldRemoved;
        bool edited;  // another program edited the new file in place since its row was made
        Recorded recorded = inodeMatches ? Recorded::Same : Recorded::OtherInode;
        // The name records the old file alone, not the new file's inode (a
        // file system that makes no file before it has a name): a new file
        // the run never placed, whose old file changed since, cannot be told
        // from another program's and comes back under a free name.
        bool oldFileAlone = false;
        // Another program wrote the old name again since the kill (the file
        // moved over the hidden name is its earlier save).
        bool writtenAgain = false;
    };
    const std::vector<Case> cases = {
        {"cut short after the new name", false, true, true, false, true, false},
        {"the old name now holds another file", false, true, false, false, false, false},
        {"cut short before the new name", false, false, true, false, false, false},
        {"cut short after the old file was moved over the hidden name", false, true, true, true, true, false},
        {"a long name, cut short after the new name", true, true, true, false, true, false},
        {"a long name, the old name now holds another file", true, true, false, false, false, false},
        {"a long name, cut short before the new name", true, false, true, false, false, false},
        {"a long name, cut short after the old file was moved over the hidden name", true, true, true, true, true,
         false},
        {"cut short after the new name, the new file edited since its row", false, true, true, false, true, true},
        {"a long name, the new file edited since its row", true, true, true, false, true, true},
        {"another file saved under the old name took the freed inode number", false, true, true, false, false, false,
         Recorded::SameInodeOtherFile},
        {"a long name, another file took the freed inode number", true, true, true, false, false, false,
         Recorded::SameInodeOtherFile},
        {"the old file edited in place since", false, true, true, false, false, false, Recorded::EditedSince},
        {"a name of an earlier version, which records the inode alone", false, true, true, false, false, false,
         Recorded::InodeAlone},
        {"another file, put at the old name in the moment before, moved over the hidden name", false, true, false, true,
         false, false},
        {"a long name, another file moved over the hidden name", true, true, false, true, false, false},
        {"another file moved over the hidden name, and the old name written again since", false, true, false, true,
         false, false, Recorded::OtherInode, false, true},
        {"cut short before the new name, the old file edited in place since", false, false, true, false, false, false,
         Recorded::EditedSince},
        {"cut short before the new name, the old file edited in place since, an earlier version's name without the new "
         "file",
         false, false, true, false, false, false, Recorded::EditedSince, true},
        {"the old file edited in place since, its size and modification time kept", false, true, true, false, false,
         false, Recorded::EditedKeepingSizeAndTime},
        {"a long name, the old file edited keeping its size and time", true, true, true, false, false, false,
         Recorded::EditedKeepingSizeAndTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicFolder caseFolder;
        caseFolder.mp3(QStringLiteral("song.mp3"));
        const QString oldName = c.longName ? QStringLiteral("old ") + QString(120, QChar(0xE9)) + QStringLiteral(".mp3")
                                           : QStringLiteral("old name.mp3");
        const QString old = caseFolder.write(oldName, QByteArrayLiteral("old file"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
        HiddenNames::Marks recorded = HiddenNames::MoveMarks(IdentityOf(st));
        switch (c.recorded) {
        case Recorded::Same: break;
        case Recorded::OtherInode: recorded.inode += 7; break;
        case Recorded::SameInodeOtherFile:
            // What the killed run recorded was another file, of that inode
            // number, which the user deleted since.
            recorded.size += 1000;
            recorded.modifiedNs -= 86400000000000;
            break;
        case Recorded::EditedSince: {
            QFile edit(old);
            ASSERT_TRUE(edit.open(QIODevice::Append));
            ASSERT_EQ(edit.write(" and an edit"), 12);
            edit.close();
            ASSERT_EQ(::stat(QFile::encodeName(old).constData(), &st), 0);
            ASSERT_NE(IdentityOf(st).size, recorded.size);
            break;
        }
        case Recorded::EditedKeepingSizeAndTime:
            // A tagger writing into the tag's padding, the file's time put
            // back: only the status-change time tells.
            ASSERT_TRUE(EditKeepingSizeAndTimes(old, 0, 'O'));
            ASSERT_NE(IdentityOf(old).changedNs, recorded.changedNs);
            break;
        case Recorded::InodeAlone: recorded = HiddenNames::Marks{.inode = uint64_t(st.st_ino)}; break;
        }
        const QByteArray oldBytes = ReadBytes(old);
        KilledRun killed(caseFolder.path());
        const QByteArray newFile = ReadBytes(MusicFolder().mp3(QStringLiteral("new.mp3")));
        // The new file is made before it takes its name, which records it.
        const QString made = caseFolder.write(QStringLiteral("made"), newFile);
        if (!c.oldFileAlone) recorded.made = IdentityOf(made).inode;
        const QString hiddenName = killed.name(HiddenNames::Kind::Move, oldName, recorded, c.longName);
        const QString hidden = caseFolder.file(hiddenName);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(hidden).path()));
        ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(hidden).constData()), 0);
        const QString renamed = caseFolder.file(QStringLiteral("New Name.mp3"));
        if (c.linked) {
            ASSERT_EQ(::link(QFile::encodeName(hidden).constData(), QFile::encodeName(renamed).constData()), 0);
        }
        if (c.oldMoved) {
            ASSERT_EQ(::rename(QFile::encodeName(old).constData(), QFile::encodeName(hidden).constData()), 0);
        }
        if (c.writtenAgain) caseFolder.write(oldName, QByteArrayLiteral("saved again"));
        // The rows of a scan made since the kill: the new file under its new
        // name is its row's own, though finishing the move takes a name of
        // it away, and is tagged; unless another program edited it since
        // (in place, its modification time put back).
        SimResultsModel rows;
        AddRow(rows, caseFolder.path(), {QStringLiteral("song.mp3")});
        if (c.linked)
            AddRow(rows, caseFolder.path(),
                   {.oldName = QStringLiteral("New Name.mp3"), .title = QStringLiteral("Finished")});
        QByteArray edited;
        if (c.edited) {
            ASSERT_TRUE(EditKeepingSizeAndTimes(renamed, newFile.size() - 1, '\x5A'));
            edited = ReadBytes(renamed);
            ASSERT_NE(edited, newFile);
        }
        EXPECT_EQ(ApplyChanges(rows, Switches(false, true, false), host).failed, c.edited ? 1 : 0);
        QStringList expected{"song.mp3"};
        if (!c.oldRemoved) expected << oldName;
        if (c.linked) expected << "New Name.mp3";
        if (c.oldFileAlone || c.writtenAgain) expected << QStringLiteral("old name (2).mp3");
        expected.sort();
        QStringList left = QDir(caseFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, expected);
        if (c.writtenAgain) {
            EXPECT_EQ(ReadBytes(old), QByteArrayLiteral("saved again"));
            EXPECT_EQ(ReadBytes(caseFolder.file(QStringLiteral("old name (2).mp3"))), oldBytes);
        } else if (!c.oldRemoved) {
            EXPECT_EQ(ReadBytes(old), oldBytes);
        }
        if (c.edited) {
            EXPECT_EQ(ReadBytes(renamed), edited);
        } else if (c.linked) {
            const QByteArray tagged = ReadBytes(renamed);
            // An ID3v1 tag added to the file without tags.
            EXPECT_EQ(tagged.size(), newFile.size() + 128);
            EXPECT_TRUE(tagged.startsWith(newFile));
            EXPECT_TRUE(tagged.right(128).mid(3).startsWith("Finished"));
        }
    }
}

TEST_F(ApplyTest, ARenameWithTagsLeavesOnlyTheNewFileAndKeepsWhatIsNotChanged) {
    // The ID3v1 tag alone changes: the ID3v2 tag is carried over as it is.
    song();
    AddRow(table, folder.path(), kRow);
    const ApplyReport report = apply(Switches(true, true, false));
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"New Name.mp3"});
    const QJsonObject tags = OracleRead(folder.file("New Name.mp3"));
    EXPECT_EQ(v1(tags, "title"), "Row Title");
    EXPECT_EQ(v2(tags, "TIT2"), "Old Title 2");
    EXPECT_EQ(v2(tags, "TCOM"), "Old Composer");
    // The row now stands for the new file.
    EXPECT_EQ(IdentityOf(folder.file("New Name.mp3")), table.file(0).identity);
}

// A file system without hard links (FAT, as on most players and memory
// sticks) answers a second name with EPERM.  A file renamed and retagged
// there still takes its new name with its new tags, and only the file the
// row checked gives way: another file put under the old name at the step
// stays, and the new file goes.
TEST_F(ApplyTest, OnAFileSystemWithoutHardLinksARenameWithTagsTakesTheNewNameOnlyFromTheCheckedFile) {
    static QString s_old, s_away;
    static QByteArray s_stranger;
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "another file put under the old name at the step" : "the checked file");
        MusicFolder caseFolder;
        const ID3v1Tag t1 = FileV1();
        const ID3v2Tag t2 = FileV2();
        s_old = caseFolder.mp3(QStringLiteral("song.mp3"), &t1, &t2);
        s_away = caseFolder.file(QStringLiteral("scanned.mp3.old"));
        s_stranger = ReadBytes(s_old) + QByteArrayLiteral("!");
        SimResultsModel rows;
        AddRow(rows, caseFolder.path(), kRow);
        SetLinkFunctionForTesting([](const char*, const char*) { return EPERM; });
        if (swapped)
            SetFileStepHookForTesting([](const QByteArray& path) {
                if (path != NativePath(s_old)) return;
                SetFileStepHookForTesting(nullptr);
                ASSERT_TRUE(QFile::rename(s_old, s_away));
                QFile other(s_old);
                ASSERT_TRUE(other.open(QIODevice::WriteOnly));
                other.write(s_stranger);
            });
        const ApplyReport report = ApplyChanges(rows, Switches(true, true, false), host);
        SetLinkFunctionForTesting(nullptr);
        SetFileStepHookForTesting(nullptr);
        const QStringList names =
            QDir(caseFolder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        if (!swapped) {
            EXPECT_EQ(report.failed, 0);
            EXPECT_TRUE(ui.shown.empty()) << (ui.shown.empty() ? "" : ui.shown[0].prompt.toStdString());
            EXPECT_EQ(names, QStringList{"New Name.mp3"});
            const QJsonObject tags = OracleRead(caseFolder.file(QStringLiteral("New Name.mp3")));
            EXPECT_EQ(v1(tags, "title"), "Row Title");
            EXPECT_EQ(v2(tags, "TIT2"), "Old Title 2");
            EXPECT_EQ(IdentityOf(caseFolder.file(QStringLiteral("New Name.mp3"))), rows.file(0).identity);
        } else {
            EXPECT_EQ(report.failed, 1);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_TRUE(ui.shown[0].prompt.contains(GetResourceString(TextId::Coordinator::FileReplacedText)));
            EXPECT_EQ(names, (QStringList{"scanned.mp3.old", "song.mp3"}));
            EXPECT_EQ(ReadBytes(s_old), s_stranger);
        }
        ui.shown.clear();
    }
}

TEST_F(ApplyTest, ARenameWithTagsThatCannotBeWrittenKeepsTheOldNameAndBytes) {
    const QString path = song();
    const QByteArray before = ReadBytes(path);
    AddRow(table, folder.path(), kRow);
    SetApplyWriteFaultForTesting(&FailWithDiskFull);
    const ApplyReport report = apply(Switches(true, true, true));
    SetApplyWriteFaultForTesting(nullptr);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
    EXPECT_EQ(ReadBytes(path), before);
}

// A disk without one byte free, for real: a file to be renamed and retagged
// cannot be written, so it keeps its old name and its old bytes (never the
// new name over the old tag), whatever the length of its name up to the 255
// bytes a folder takes; the row is reported once and counted once.
TEST_F(ApplyTest, OnAFullDiskAFileToRenameAndRetagKeepsItsOldNameAndBytes) {
    const QByteArray audio = ReadBytes(song());
    struct Case {
        const char* what;
        QString name;
    };
    const std::vector<Case> cases = {
        {"a short name", QStringLiteral("01 - Rain City Ghost Light.mp3")},
        {"201 bytes of one-byte letters", QStringLiteral("01 - ") + QString(192, QLatin1Char('r')) + ".mp3"},
        {"255 bytes of two-byte letters", QStringLiteral("01 - ") + QString(123, QChar(0xE9)) + ".mp3"},
        {"255 bytes of three-byte letters", QStringLiteral("01 - ") + QString(82, QChar(0x65E5)) + ".mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem disk("1m");
        ASSERT_TRUE(disk.mounted()) << "no small file system to fill: " << disk.reason;
        const QString& name = c.name;
        const QString path = WriteFile(disk.path(), name, audio);
        ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
        TestRow row{name,
                    QStringLiteral("01 - Rain City Ghost Light [k].mp3"),
                    QStringLiteral("1"),
                    QStringLiteral("Rain City"),
                    QStringLiteral("Ghost"),
                    QStringLiteral("Light [k]")};
        SimResultsModel rows;
        AddRow(rows, disk.path(), row);
        ScriptedUi boxes;

        const ApplyReport report = ApplyChanges(rows, Switches(true, true, true), host);
        EXPECT_EQ(report.failed, 1);
        EXPECT_EQ(ReadBytes(path), audio);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({name, "filler"}));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, name + QStringLiteral("\r\n\r\nCannot modify ID3v2 Tag. Disk full"));
        EXPECT_EQ(ApplyEndText(report),
                  GetResourceString(TextId::Coordinator::ApplyFinishedWithFailures).arg(1).arg(1));
    }
}

// A nearly full disk with room for 19 new copies beside its files: each file
// needs room for one copy of itself at a time, so every file is changed (a
// few at a time), with no box.  A file too large for the room there is even
// on its own stays as it was, and all such files are named in one box, the
// box a single one of them would have.
TEST_F(ApplyTest, OnANearlyFullDiskEveryFileThatFitsIsChangedAndTheRestAreNamedInOneBox) {
    const QByteArray audio = ReadBytes(song());
    constexpr int64_t kCopy = 12 * 1024;  // the room one copy of the file takes
    ASSERT_LE(audio.size() + 1024, kCopy);
    struct Case {
        const char* what;
        int files;
        int tooLarge;  // files of 400 KiB, larger than the room left
    };
    for (const Case& c : {Case{"230 files", 230, 0}, Case{"40 files and two too large", 40, 2}}) {
        SCOPED_TRACE(c.what);
        SmallFileSystem disk("8m");
        ASSERT_TRUE(disk.mounted()) << "no small file system to fill: " << disk.reason;
        MusicFolder reference;
        SimResultsModel rows, referenceRows;
        QStringList names, large;
        for (int i = 0; i < c.files + c.tooLarge; ++i) {
            const bool big = i >= c.files;
            const QString name =
                QStringLiteral("%1 %2.mp3").arg(i, 3, 10, QLatin1Char('0')).arg(big ? "large" : "song");
            const QByteArray bytes = big ? audio + QByteArray(400 * 1024, '\0') : audio;
            WriteFile(disk.path(), name, bytes);
            reference.write(name, bytes);
            const TestRow row{name, {}, {}, {}, {}, QStringLiteral("Title ") + QString::number(i)};
            AddRow(rows, disk.path(), row);
            AddRow(referenceRows, reference.path(), row);
            (big ? large : names) << name;
        }
        {
            ScriptedUi quiet;
            ASSERT_EQ(ApplyChanges(referenceRows, Switches(false, false, true), host).failed, 0);
        }
        // Room for 19 copies, no more.
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(disk.path()).constData(), &fs), 0);
        const int64_t room = int64_t(fs.f_bavail) * int64_t(fs.f_frsize) - 19 * kCopy;
        ASSERT_GT(room, 0);
        WriteFile(disk.path(), QStringLiteral("filler"), QByteArray(room, 'f'));
        ScriptedUi boxes;

        const ApplyReport report = ApplyChanges(rows, Switches(false, false, true), host);
        EXPECT_EQ(report.failed, c.tooLarge);
        for (const QString& name : names)
            EXPECT_TRUE(ReadBytes(disk.path() + "/" + name) == ReadBytes(reference.file(name))) << name.toStdString();
        for (const QString& name : large)
            EXPECT_TRUE(ReadBytes(disk.path() + "/" + name) == audio + QByteArray(400 * 1024, '\0'))
                << name.toStdString();
        if (c.tooLarge == 0) {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.size() << " boxes";
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, large.join(QStringLiteral("\r\n")) +
                                                 QStringLiteral("\r\n\r\nCannot modify ID3v2 Tag. Disk full"));
        }
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  c.files + c.tooLarge + 1);
    }
}

int FailWhereNamed(const QByteArray& target) { return target.contains("fails") ? EIO : 0; }

TEST_F(ApplyTest, FilesWrittenSideBySideAreReportedInListOrderAndTheRestAreWritten) {
    // Several folders, so the new files are written on several threads.
    // Every third file cannot be written (a device error); some others are
    // gone before the run; every other row is renamed too.  Each box names
    // its file, and the boxes come in the rows' order.
    std::vector<QString> failing, written, expectedBoxes;
    std::vector<bool> deviceError;
    std::vector<QByteArray> before;
    std::map<QString, int> filesLeft;
    for (int i = 0; i < 36; ++i) {
        const QString sub = folder.file(QStringLiteral("folder %1").arg(i % 4));
        const bool fails = i % 3 == 0;
        const bool gone = i % 6 == 1;
        const QString name = QStringLiteral("%1 %2.mp3").arg(i, 2, 10, QLatin1Char('0')).arg(fails ? "fails" : "song");
        const ID3v2Tag t2 = FileV2();
        const QString path = folder.mp3(QFileInfo(sub).fileName() + QLatin1Char('/') + name, nullptr, &t2);
        TestRow row{name};
        row.title = QStringLiteral("Row Title");
        if (i % 2 == 0) row.newName = QStringLiteral("renamed ") + name;
        AddRow(table, sub, row);
        const QString result = row.newName.isEmpty() ? path : sub + QLatin1Char('/') + row.newName;
        if (gone) {
            QFile::remove(path);
            expectedBoxes.push_back(name);
            deviceError.push_back(false);
            continue;
        }
        ++filesLeft[sub];
        if (fails) {
            failing.push_back(path);
            before.push_back(ReadBytes(path));
            expectedBoxes.push_back(name);
            deviceError.push_back(true);
        } else {
            written.push_back(result);
        }
    }
    SetApplyWriteFaultForTesting(&FailWhereNamed);
    const ApplyReport report = apply(Switches(true, false, true));
    SetApplyWriteFaultForTesting(nullptr);

    EXPECT_EQ(report.failed, qint64(expectedBoxes.size()));
    ASSERT_EQ(ui.shown.size(), expectedBoxes.size());
    for (size_t i = 0; i < expectedBoxes.size(); ++i) {
        SCOPED_TRACE(i);
        if (deviceError[i]) {
            // The program's file-error form: the name, the step, the reason.
            EXPECT_EQ(ui.shown[i].prompt,
                      expectedBoxes[i] + QStringLiteral("\r\n\r\nCannot modify ID3v2 Tag. Device I/O error"));
            EXPECT_EQ(ui.shown[i].title, GetResourceString(TextId::Common::PathFileAccessError));
        } else {
            EXPECT_TRUE(ui.shown[i].prompt.contains(expectedBoxes[i])) << qPrintable(ui.shown[i].prompt);
        }
    }
    // Not written: under their old names, byte for byte as they were.
    for (size_t i = 0; i < failing.size(); ++i) EXPECT_EQ(ReadBytes(failing[i]), before[i]) << qPrintable(failing[i]);
    for (const QString& path : written)
        EXPECT_EQ(v2(OracleRead(path), "TIT2"), QStringLiteral("Row Title")) << qPrintable(path);
    for (const auto& [sub, count] : filesLeft)
        EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden).size(), count) << qPrintable(sub);
}

TEST_F(ApplyTest, AFileWhoseRenameAndWriteBothFailCountsOnce) {
    const QString path = song();
    const QByteArray before = ReadBytes(path);
    folder.write(QStringLiteral("New Name.mp3"), QByteArrayLiteral("someone else's file"));
    AddRow(table, folder.path(), kRow);
    ui.answers = {Mb::No};
    SetApplyWriteFaultForTesting(&FailWithDiskFull);
    const ApplyReport report = apply(Switches(true, false, true));
    SetApplyWriteFaultForTesting(nullptr);
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(report.processed, 1);
    EXPECT_EQ(ui.shown.size(), 2u);  // the question, then the failed write
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ApplyTest, ThePreferencesComeFromTheSettingsNotTheProgramWideRecords) {
    TempHome home;
    QStandardPaths::setTestModeEnabled(false);
    const auto testMode = qScopeGuard([] { QStandardPaths::setTestModeEnabled(true); });
    const QString trash = home.file(QStringLiteral("data/Trash/files"));
    for (const bool preference : {false, true}) {
        SCOPED_TRACE(preference ? "settings on" : "settings off");
        // The program-wide records say the opposite of the run's settings.
        Options().Preferences.blnWriteReadOnly = !preference;
        Options().Preferences.blnUseRecycleBin = !preference;
        const QString suffix = preference ? QStringLiteral("-on") : QStringLiteral("-off");
        // An ID3v1 tag alone changes in place; the deleted file goes where the settings say.
        TestRow retag = kRow;
        retag.oldName = QStringLiteral("ro") + suffix + QStringLiteral(".mp3");
        const QString readOnly = song(retag.oldName);
        SetMode(readOnly, 0444);
        TestRow gone{QStringLiteral("gone") + suffix + QStringLiteral(".mp3")};
        gone.action = QStringLiteral("Delete");
        const QString deleted = song(gone.oldName);
        SimResultsModel rows;
        AddRow(rows, folder.path(), retag);
        AddRow(rows, folder.path(), gone);
        ApplySettings settings = Switches(false, true, false);
        settings.writeReadOnly = settings.useRecycleBin = preference;
        const ApplyReport report = ApplyChanges(rows, settings, host);

        EXPECT_EQ(bool(ModeOf(readOnly) & 0200), preference) << "made writeable only when the settings allow it";
        if (preference) {
            EXPECT_EQ(report.failed, 0);
            EXPECT_EQ(v1(OracleRead(readOnly), "title"), "Row Title");
        }
        EXPECT_FALSE(QFile::exists(deleted));
        EXPECT_EQ(QFile::exists(trash + QLatin1Char('/') + gone.oldName), preference);
    }
}

// A read-only file keeps its tags unless the preference says otherwise,
// whether its new tag is written as a new file or in place (an ID3v1 tag
// alone), and whoever runs the program (the owner of every file too).
TEST_F(ApplyTest, ReadOnlyFilesKeepTheirTagsUnlessThePreferenceSaysOtherwise) {
    struct Case {
        const char* what;
        ApplySettings settings;
        const char* tag;  // "v1" or "v2"
    };
    const std::vector<Case> cases = {{"a new ID3v2 tag", Switches(false, false, true), "v2"},
                                     {"an ID3v1 tag alone, in place", Switches(false, true, false), "v1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicFolder here;
        const ID3v1Tag t1 = FileV1();
        const ID3v2Tag t2 = FileV2();
        const QString path = here.mp3(QStringLiteral("song.mp3"), &t1, &t2);
        ::chmod(QFile::encodeName(path).constData(), 0444);
        const QByteArray before = ReadBytes(path);
        SimResultsModel rows;
        AddRow(rows, here.path(), kRow);
        ApplySettings settings = c.settings;
        ScriptedUi boxes;
        EXPECT_EQ(ApplyChanges(rows, settings, host).failed, 1);
        EXPECT_EQ(ReadBytes(path), before);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, GetResourceString(TextId::Common::PathFileAccessError));

        settings.writeReadOnly = true;
        EXPECT_EQ(ApplyChanges(rows, settings, host).failed, 0);
        const QJsonObject tags = OracleRead(path);
        EXPECT_EQ(c.tag == std::string("v1") ? v1(tags, "title") : v2(tags, "TIT2"), "Row Title");
    }
}

}  // namespace
