// Playlist texts as users' files hold them -> the entries read -> the text
// written for those entries, for each of the three formats, with damaged
// and hostile inputs among them.  Every text goes through the reader of a
// file, and a B4S text through the reader on bytes as well, which must
// agree.

#include "PlaylistTestSupport.h"
#include "foundation/NativePath.h"
#include "playlists/PlaylistFiles.h"
#include "playlists/PlaylistSave.h"
#include "scanjob/ScanJobSupport.h"

#include <QByteArray>
#include <vector>
#include <gtest/gtest.h>

namespace {

// One parameter of the PlaylistText suite: a text's bytes, whether its format's reader takes it,
// the entries it must yield and the text the builder must give back for them. format stays
// NotAPlaylist unless InFormat sets it, and ReadText sends that value to its default branch, the
// B4S reader on bytes.
struct TextCase {
    const char* name;
    QByteArray input;
    // When false, the reader's result must be refusal, and entries is left empty so the tests also
    // demand that nothing at all is appended to the list.
    bool recognised;
    // In reading order, compared after the entry already in the list has been removed, so these
    // are exactly what the reader appended.
    PlaylistEntries entries;
    QString written;  // the builder's text for `entries` (when recognised)
    int32_t format = PlaylistFileFormat::NotAPlaylist;
};

// gtest prints a parameter through a PrintTo found by argument-dependent lookup; printing only the
// name keeps failure messages readable instead of dumping the input bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Takes the list by value, stamps every case with the one format and returns it, so each
// instantiation below names its format once instead of in every case.
std::vector<TextCase> InFormat(int32_t format, std::vector<TextCase> cases) {
    for (TextCase& c : cases) c.format = format;
    return cases;
}

// The reader of a format on bytes: M3U and PLS files, which are read line
// by line, through the file reader.
bool ReadText(int32_t format, const QByteArray& bytes, PlaylistEntries& entries) {
    // For M3U and PLS the bytes go into a file and the file reader's result counts as success only
    // if it names exactly the requested format, so a text taken as some other format counts as
    // refused here.
    switch (format) {
    case PlaylistFileFormat::M3U:
    case PlaylistFileFormat::PLS: {
        // The folder object lives only in this case block; the file is written and read before it
        // goes out of scope.
        MusicFolder folder;
        const QString name =
            format == PlaylistFileFormat::M3U ? QStringLiteral("list.m3u") : QStringLiteral("list.pls");
        // LoadPlaylistFile returns the format it recognised, and comparing it with format turns
        // that into the same bool the reader on bytes returns.
        return LoadPlaylistFile(folder.write(name, bytes), entries, false) == format;
    }
    // Every other value, B4S included, goes to the reader on bytes.
    default: return ReadB4SText(bytes, entries);
    }
}

// Entries already open stay in front of what a reader appends.
class PlaylistText : public ::testing::TestWithParam<TextCase> {};

// Read then write: the read must succeed or fail as the case says, the entry already in the list
// must stay first, the rest must equal the case's entries, and for recognised texts the builder's
// text for those entries must equal written exactly, line ends included.
TEST_P(PlaylistText, ReadsAndWrites) {
    const TextCase& c = GetParam();
    // Lengths are in milliseconds, as the cases show: an #EXTINF length of 215 reads as 215000.
    const PlaylistEntryInfo open{"/kept/before.mp3", "Before", 1000};
    PlaylistEntries entries{open};
    ASSERT_EQ(ReadText(c.format, c.input, entries), c.recognised);
    // Guards front() and erase(begin()) below, which an empty vector would not allow; a reader
    // that cleared the list stops the test here.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), open);
    // Only the kept entry is removed, so a reader that inserted anything in front of it shows up
    // as a mismatch in the next comparison.
    entries.erase(entries.begin());
    EXPECT_EQ(entries, c.entries);
    if (c.recognised) {
        // ConstructPlaylist picks the builder by format; the comparison is on the QString, before
        // any conversion to bytes.
        EXPECT_EQ(ConstructPlaylist(c.format, entries), c.written);
    }
}

// The same bytes in a file: the file reader takes exactly what the reader on
// bytes takes.  A text this format refuses may still be of another format.
TEST_P(PlaylistText, TheFileReaderAgrees) {
    // Here the file has no extension, so only the content decides the format; for M3U and PLS this
    // checks detection without the extension that ReadText gives them.
    const TextCase& c = GetParam();
    MusicFolder folder;
    const QString path = folder.write(QStringLiteral("list"), c.input);
    const PlaylistEntryInfo open{"/kept/before.mp3", "Before", 1000};
    PlaylistEntries entries{open};
    // Returns the recognised format, or NotAPlaylist when no format takes the text.
    const int32_t format = LoadPlaylistFile(path, entries, false);
    if (c.recognised) {
        EXPECT_EQ(format, c.format);
    } else {
        // A refused case may be taken as another format: the B4S case NotXml is an M3U text, so
        // the file reader returns M3U, which differs from B4S, and the test returns without
        // comparing that format's entries.
        EXPECT_NE(format, c.format);
        if (format != PlaylistFileFormat::NotAPlaylist) return;
    }
    // Reached when the format matched, or when no format took the text; then the list must hold
    // the kept entry and exactly the case's entries, which for a refused text means nothing.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), open);
    entries.erase(entries.begin());
    EXPECT_EQ(entries, c.entries);
}

QString M3U(const QStringList& lines) { return CrLfLines(QStringList{QStringLiteral("#EXTM3U")} + lines); }

// ---- extended M3U -------------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    M3U, PlaylistText,
    ::testing::ValuesIn(InFormat(
        PlaylistFileFormat::M3U,
        {TextCase{"HeaderOnly", "#EXTM3U", true, {}, M3U({})},
         TextCase{"Plain",
                  "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\n/music/a.mp3\r\n#EXTINF:3,Two\r\nrel/b.mp3\r\n",
                  true,
                  {{"/music/a.mp3", "Artist - Song", 215000}, {"rel/b.mp3", "Two", 3000}},
                  M3U({"#EXTINF:215,Artist - Song", "/music/a.mp3", "#EXTINF:3,Two", "rel/b.mp3"})},
         TextCase{"UnknownAndFractionalLengths",
                  "#EXTM3U\n#EXTINF:-1,Stream\n/s.mp3\n#EXTINF:215.6,Frac\n/f.mp3\n#EXTINF:-0.25,Negative\n/n.mp3\n",
                  true,
                  {{"/s.mp3", "Stream", -1000}, {"/f.mp3", "Frac", 215600}, {"/n.mp3", "Negative", -250}},
                  M3U({"#EXTINF:-1,Stream", "/s.mp3", "#EXTINF:215,Frac", "/f.mp3", "#EXTINF:-1,Negative", "/n.mp3"})},
         TextCase{"TitleKeepsCommasAndBlanks",
                  "#EXTM3U\n#EXTINF:10, A, B ,C \n/a.mp3\n",
                  true,
                  {{"/a.mp3", " A, B ,C ", 10000}},
                  M3U({"#EXTINF:10, A, B ,C ", "/a.mp3"})},
         TextCase{"OnlyExtinfFieldsCount",
                  "#EXTM3U\n\n# a comment\n/plain/path.mp3\nx, #EXTINF:4,In the middle\n/m.mp3\n   "
                  "#EXTINF:5,Indented\n/i.mp3\n"
                  "#extinf:6,Lower case\n/l.mp3\n",
                  true,
                  {{"/m.mp3", "In the middle", 4000}, {"/i.mp3", "Indented", 5000}},
                  M3U({"#EXTINF:4,In the middle", "/m.mp3", "#EXTINF:5,Indented", "/i.mp3"})},
         TextCase{"ExtinfWithoutCommaTakesTheNextLineAsTitle",
                  "#EXTM3U\n#EXTINF:30\nWhole Line, Title\n/w.mp3\n",
                  true,
                  {{"/w.mp3", "Whole Line, Title", 30000}},
                  M3U({"#EXTINF:30,Whole Line, Title", "/w.mp3"})},
         TextCase{"LengthsThatAreNoNumberOrTooLarge",
                  "#EXTM3U\n#EXTINF:abc,Word\n/a.mp3\n#EXTINF:99999999999,Huge\n/b.mp3\n#EXTINF:1e400,Beyond\n/c.mp3\n"
                  "#EXTINF: 1 2 ,Spaced\n/d.mp3\n",
                  true,
                  {{"/a.mp3", "Word", 0}, {"/b.mp3", "Huge", 0}, {"/c.mp3", "Beyond", 0}, {"/d.mp3", "Spaced", 12000}},
                  M3U({"#EXTINF:0,Word", "/a.mp3", "#EXTINF:0,Huge", "/b.mp3", "#EXTINF:0,Beyond", "/c.mp3",
                       "#EXTINF:12,Spaced", "/d.mp3"})},
         TextCase{"CutOffAfterTheTitleLine",
                  "#EXTM3U\n#EXTINF:5,Kept\n/k.mp3\n#EXTINF:6,Lost\n",
                  true,
                  {{"/k.mp3", "Kept", 5000}},
                  M3U({"#EXTINF:5,Kept", "/k.mp3"})},
         TextCase{"CutOffAfterACommalessExtinf",
                  "#EXTM3U\r\n#EXTINF:5,Kept\r\n/k.mp3\r\n#EXTINF:7\r\nTitle only",
                  true,
                  {{"/k.mp3", "Kept", 5000}},
                  M3U({"#EXTINF:5,Kept", "/k.mp3"})},
         TextCase{"LineEndsMixedAndByteOrderMark",
                  "\xEF\xBB\xBF#EXTM3U\r#EXTINF:1,CR\r/cr.mp3\n#EXTINF:2,LF\n/lf.mp3\r\n#EXTINF:3,CRLF\r\n/crlf.mp3",
                  true,
                  {{"/cr.mp3", "CR", 1000}, {"/lf.mp3", "LF", 2000}, {"/crlf.mp3", "CRLF", 3000}},
                  M3U({"#EXTINF:1,CR", "/cr.mp3", "#EXTINF:2,LF", "/lf.mp3", "#EXTINF:3,CRLF", "/crlf.mp3"})},
         // A line that is not UTF-8 keeps its bytes (written back as they are).
         TextCase{"LinesNotUtf8BesideUtf8Lines",
                  "#EXTM3U\n#EXTINF:1,Caf\xE9 \x80\n/old/na\xEFve.mp3\n#EXTINF:2,Caf\xC3\xA9\n/new/\xE6\x9D\xB1.mp3\n",
                  true,
                  {{PathFromNative("/old/na\xEFve.mp3"), PathFromNative("Caf\xE9 \x80"), 1000},
                   {QStringLiteral("/new/\u6771.mp3"), QStringLiteral("Caf\u00E9"), 2000}},
                  M3U({PathFromNative("#EXTINF:1,Caf\xE9 \x80"), PathFromNative("/old/na\xEFve.mp3"),
                       QStringLiteral("#EXTINF:2,Caf\u00E9"), QStringLiteral("/new/\u6771.mp3")})},
         // A byte-order mark counts only as the file's first bytes; further
         // on a line of a mark alone is an empty line (here the path of the
         // first entry), and a mark before other text is a character of it.
         TextCase{"ByteOrderMarkOnlyAtTheStartOfTheFile",
                  "\xEF\xBB\xBF#EXTM3U\n\xEF\xBB\xBF\n#EXTINF:1,A\n\xEF\xBB\xBF\n#EXTINF:2,B\n\xEF\xBB\xBF/b.mp3\n"
                  "\xEF\xBB\xBF#EXTINF:3,C\n/c.mp3\n",
                  true,
                  {{"", "A", 1000}, {QStringLiteral("\uFEFF/b.mp3"), "B", 2000}},
                  M3U({"#EXTINF:1,A", "", "#EXTINF:2,B", QStringLiteral("\uFEFF/b.mp3")})},
         TextCase{"ByteOrderMarkInAFileNotUtf8",
                  "#EXTM3U\n#EXTINF:1,Caf\xE9\n\xEF\xBB\xBF/a.mp3\n#EXTINF:2,B\n\xEF\xBB\xBF/b\xE9.mp3\n",
                  true,
                  {{QStringLiteral("\uFEFF/a.mp3"), PathFromNative("Caf\xE9"), 1000},
                   {PathFromNative("\xEF\xBB\xBF/b\xE9.mp3"), "B", 2000}},
                  M3U({PathFromNative("#EXTINF:1,Caf\xE9"), QStringLiteral("\uFEFF/a.mp3"), "#EXTINF:2,B",
                       QStringLiteral("\uFEFF/b") + QChar(KeptByteCode(0xE9)) + ".mp3"})},
         TextCase{"TwoByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,A\n/a.mp3\n", false, {}, {}},
         TextCase{"EmptyFile", "", false, {}, {}},
         TextCase{"HeaderInOtherCase", "#extm3u\n#EXTINF:1,A\n/a.mp3\n", false, {}, {}},
         TextCase{"HeaderWithTrailingBlank", "#EXTM3U \n#EXTINF:1,A\n/a.mp3\n", false, {}, {}},
         TextCase{"PlainPathList", "/music/a.mp3\n/music/b.mp3\n", false, {}, {}}})));

// ---- PLS ----------------------------------------------------------------------

QString PLS(const QStringList& lines, int count) {
    // Expected PLS text: the section line and entry lines, then the count and Version=2, with no
    // line end after Version=2, which is why the Empty case's input matches its written text byte
    // for byte. The builder numbers from 1 with no gaps, so HugeCountWithFewEntries reads File5
    // and File900000 and writes them as File1 and File2 with a count of 2.
    return CrLfLines(QStringList{QStringLiteral("[playlist]")} + lines) + QStringLiteral("NumberOfEntries=") +
           QString::number(count) + QStringLiteral("\r\nVersion=2");
}

// The cases show PLS lengths in seconds turned into milliseconds: 2.5 reads as 2000, while 3000000
// seconds would be 3000000000 ms, beyond 2147483647, and reads as 0. A missing Length reads and
// writes as 0. A count of 2 limits reading to File1 and File2, so File3, File02 and File-1 are
// skipped, and a count that is no number gives no entries although the text is still recognised. A
// mark before File2= makes that key unknown, so only File1 is read.
INSTANTIATE_TEST_SUITE_P(
    PLS, PlaylistText,
    ::testing::ValuesIn(InFormat(
        PlaylistFileFormat::PLS,
        {TextCase{"Empty", "[playlist]\r\nNumberOfEntries=0\r\nVersion=2", true, {}, PLS({}, 0)},
         TextCase{"Plain",
                  "[playlist]\r\nFile1=/music/a.mp3\r\nTitle1=Artist - Song\r\nLength1=215\r\n"
                  "File2=rel/b.mp3\r\nTitle2=Two\r\nLength2=3\r\nNumberOfEntries=2\r\nVersion=2",
                  true,
                  {{"/music/a.mp3", "Artist - Song", 215000}, {"rel/b.mp3", "Two", 3000}},
                  PLS({"File1=/music/a.mp3", "Title1=Artist - Song", "Length1=215", "File2=rel/b.mp3", "Title2=Two",
                       "Length2=3"},
                      2)},
         TextCase{"AnyOrderAnyCaseOfNames",
                  "[playlist]\nversion=2\nnumberofentries=2\nLENGTH2=7\ntitle2=Second\nfile2=/2.mp3\nTitle1=First\n"
                  "File1=/1.mp3\nLength1=5\n",
                  true,
                  {{"/1.mp3", "First", 5000}, {"/2.mp3", "Second", 7000}},
                  PLS({"File1=/1.mp3", "Title1=First", "Length1=5", "File2=/2.mp3", "Title2=Second", "Length2=7"}, 2)},
         TextCase{"MissingLengthIsNoneAndMinusOneIsKept",
                  "[playlist]\nFile1=/1.mp3\nTitle1=Unknown\nLength1=-1\nFile2=/2.mp3\nTitle2=No length\n"
                  "File3=/3.mp3\nTitle3=Three\nLength3=3\nNumberOfEntries=3\nVersion=2\n",
                  true,
                  {{"/1.mp3", "Unknown", -1000}, {"/2.mp3", "No length", 0}, {"/3.mp3", "Three", 3000}},
                  PLS({"File1=/1.mp3", "Title1=Unknown", "Length1=-1", "File2=/2.mp3", "Title2=No length", "Length2=0",
                       "File3=/3.mp3", "Title3=Three", "Length3=3"},
                      3)},
         TextCase{"EntriesWithoutAFileAreLeftOut",
                  "[playlist]\nTitle1=No file\nLength1=1\nFile2=\nTitle2=Empty file\nFile3=/3.mp3\nTitle3=Three\n"
                  "NumberOfEntries=3\nVersion=2\n",
                  true,
                  {{"/3.mp3", "Three", 0}},
                  PLS({"File1=/3.mp3", "Title1=Three", "Length1=0"}, 1)},
         TextCase{
             "ValuesTrimmedUnquotedAndEdgeBlanks",
             "[playlist]\nFile1 =  \"/q/a b.mp3\"  \nTitle1=   Spaced   \nLength1= 4 \nFile2=/2.mp3\n"
             "Title2=%20Edge%20\nNumberOfEntries=2\nVersion=2\n",
             true,
             {{"/q/a b.mp3", "Spaced", 4000}, {"/2.mp3", " Edge ", 0}},
             PLS({"File1=/q/a b.mp3", "Title1=Spaced", "Length1=4", "File2=/2.mp3", "Title2= Edge ", "Length2=0"}, 2)},
         TextCase{"NumbersThatAreNoNumberOrOverflow",
                  "[playlist]\nFile1=/1.mp3\nLength1=abc\nFile2=/2.mp3\nLength2=3000000\nFile3=/3.mp3\nLength3=2.5\n"
                  "File4=/4.mp3\nLength4=99999999999\nNumberOfEntries=4\nVersion=2\n",
                  true,
                  {{"/1.mp3", "", 0}, {"/2.mp3", "", 0}, {"/3.mp3", "", 2000}, {"/4.mp3", "", 0}},
                  PLS({"File1=/1.mp3", "Title1=", "Length1=0", "File2=/2.mp3", "Title2=", "Length2=0", "File3=/3.mp3",
                       "Title3=", "Length3=2", "File4=/4.mp3", "Title4=", "Length4=0"},
                      4)},
         TextCase{"CountLimitsTheEntries",
                  "[playlist]\nFile1=/1.mp3\nFile2=/2.mp3\nFile3=/3.mp3\nFile02=/zero.mp3\nFile-1=/minus.mp3\n"
                  "NumberOfEntries=2\nVersion=2\n",
                  true,
                  {{"/1.mp3", "", 0}, {"/2.mp3", "", 0}},
                  PLS({"File1=/1.mp3", "Title1=", "Length1=0", "File2=/2.mp3", "Title2=", "Length2=0"}, 2)},
         TextCase{"HugeCountWithFewEntries",
                  "[playlist]\nFile5=/5.mp3\nFile900000=/far.mp3\nNumberOfEntries=2147483647\nVersion=2\n",
                  true,
                  {{"/5.mp3", "", 0}, {"/far.mp3", "", 0}},
                  PLS({"File1=/5.mp3", "Title1=", "Length1=0", "File2=/far.mp3", "Title2=", "Length2=0"}, 2)},
         TextCase{
             "BadOrMissingCount", "[playlist]\nFile1=/1.mp3\nNumberOfEntries=many\nVersion=2\n", true, {}, PLS({}, 0)},
         TextCase{"OtherSectionsAreNotRead",
                  "[playlist]\nNumberOfEntries=2\nVersion=2\nFile1=/mine.mp3\n[other]\nFile2=/other.mp3\n",
                  true,
                  {{"/mine.mp3", "", 0}},
                  PLS({"File1=/mine.mp3", "Title1=", "Length1=0"}, 1)},
         TextCase{"MissingVersionKeepsTheFilesTitles",
                  "[playlist]\nFile1=/1.mp3\nTitle1=Own\nNumberOfEntries=1\n",
                  true,
                  {{"/1.mp3", "Own", 0}},
                  PLS({"File1=/1.mp3", "Title1=Own", "Length1=0"}, 1)},
         TextCase{"ByteOrderMarkOnlyAtTheStartOfTheFile",
                  "\xEF\xBB\xBF[playlist]\n\xEF\xBB\xBF\nFile1=/a.mp3\n\xEF\xBB\xBF"
                  "File2=/b.mp3\nNumberOfEntries=2\nVersion=2\n",
                  true,
                  {{"/a.mp3", "", 0}},
                  PLS({"File1=/a.mp3", "Title1=", "Length1=0"}, 1)},
         TextCase{"TwoByteOrderMarks",
                  "\xEF\xBB\xBF\xEF\xBB\xBF[playlist]\nFile1=/a.mp3\nNumberOfEntries=1\nVersion=2\n",
                  false,
                  {},
                  {}},
         TextCase{"SectionNameCapitalised", "[Playlist]\nFile1=/1.mp3\nNumberOfEntries=1\nVersion=2\n", false, {}, {}},
         TextCase{"EmptyFile", "", false, {}, {}}})));

// ---- B4S ----------------------------------------------------------------------

QString B4S(const QStringList& entryLines, int count) {
    // Expected B4S text: the XML declaration, the root element, a generator comment carrying the
    // SV_VERSION macro's text, and the playlist element with num_entries and a fixed label, each
    // line ended by CR LF through CrLfLines.
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
                      QStringLiteral(" <WinampXML>"),
                      QStringLiteral("<!-- Generated by: Brellick Software Sonivard ") + QStringLiteral(SV_VERSION) +
                          QStringLiteral(" -->"),
                      QStringLiteral("  <playlist num_entries=\"%1\" label=\"Playlist 001\">").arg(count)};
    // Entry lines go between the opening playlist tag and the closing tags, so an empty list gives
    // a playlist with no entry elements.
    lines += entryLines;
    lines << QStringLiteral("  </playlist>") << QStringLiteral(" </WinampXML>");
    return CrLfLines(lines);
}

// One entry as the builder writes it, in four lines; playstring and name are inserted as given, so
// callers pass text already escaped, as EscapedTexts does with &amp;, &quot; and &lt;. length is
// written unchanged: unlike M3U and PLS, AsWritten's 215999 reads and writes back as 215999.
QStringList B4SEntry(const QString& playstring, const QString& name, int length) {
    return {QStringLiteral("    <entry Playstring=\"") + playstring + QStringLiteral("\">"),
            QStringLiteral("      <Name>") + name + QStringLiteral("</Name>"),
            QStringLiteral("      <Length>%1</Length>").arg(length), QStringLiteral("    </entry>")};
}

// A minimal one-line document with a UTF-8 declaration and no num_entries, so the cases show the
// reader needs neither line breaks nor the count. Built from char bytes, so a body may hold bytes
// that are not UTF-8, as the Windows-1252 cases do.
QByteArray Xml(const char* playlistBody) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><WinampXML><playlist>") + playlistBody +
           "</playlist></WinampXML>";
}

// The cases show B4S lengths kept as written, rounded to whole numbers: 2.5 reads as 2, 3.5 as 4,
// and blanks and line breaks around -7 are ignored. In CutOff the 70 bytes are the 38-byte
// declaration, 11 for the root tag and 10 for the playlist tag, leaving only "<entry Play" of the
// first entry. Unlike M3U HeaderOnly and PLS Empty, a B4S text with no entry is refused
// (WithoutEntries), even as the builder writes it.
INSTANTIATE_TEST_SUITE_P(
    B4S, PlaylistText,
    ::testing::ValuesIn(InFormat(PlaylistFileFormat::B4S, {
        TextCase{"AsWritten",
                 B4S(B4SEntry("file:/music/a.mp3", "Artist - Song", 215999) + B4SEntry("file:rel/b.mp3", "", 0), 2).toUtf8(),
                 true,
                 {{"/music/a.mp3", "Artist - Song", 215999}, {"rel/b.mp3", "", 0}},
                 B4S(B4SEntry("file:/music/a.mp3", "Artist - Song", 215999) + B4SEntry("file:rel/b.mp3", "", 0), 2)},
        TextCase{"EscapedTexts",
                 Xml("<entry Playstring=\"file:/a&amp;b/&quot;q&quot;.mp3\"><Name>Tom &amp; Jerry &lt;live&gt;</Name>"
                     "<Length>1</Length></entry>"),
                 true,
                 {{"/a&b/\"q\".mp3", "Tom & Jerry <live>", 1}},
                 B4S(B4SEntry("file:/a&amp;b/&quot;q&quot;.mp3", "Tom &amp; Jerry &lt;live&gt;", 1), 1)},
        TextCase{"PlaystringPrefixOnlyAtTheStart",
                 Xml("<entry Playstring=\"/no/prefix.mp3\"/><entry Playstring=\"/home/profile:1.mp3\"/>"
                     "<entry Playstring=\"file:file:/twice.mp3\"/>"),
                 true,
                 {{"/no/prefix.mp3", "", 0}, {"/home/profile:1.mp3", "", 0}, {"file:/twice.mp3", "", 0}},
                 B4S(B4SEntry("file:/no/prefix.mp3", "", 0) + B4SEntry("file:/home/profile:1.mp3", "", 0) +
                         B4SEntry("file:file:/twice.mp3", "", 0),
                     3)},
        TextCase{"MissingPartsOfAnEntry",
                 Xml("<entry><Name>No playstring</Name></entry><entry Playstring=\"file:/n.mp3\"><Length>5</Length>"
                     "</entry><entry Playstring=\"file:/two.mp3\"><Name>First</Name><Name>Second</Name>"
                     "<Length>1</Length><Length>2</Length></entry>"),
                 true,
                 {{"/n.mp3", "", 5}, {"/two.mp3", "First", 1}},
                 B4S(B4SEntry("file:/n.mp3", "", 5) + B4SEntry("file:/two.mp3", "First", 1), 2)},
        TextCase{"LengthsRoundedOrZeroed",
                 Xml("<entry Playstring=\"/a\"><Length>2.5</Length></entry><entry Playstring=\"/b\"><Length>3.5</Length>"
                     "</entry><entry Playstring=\"/c\"><Length>abc</Length></entry><entry Playstring=\"/d\"><Length/>"
                     "</entry><entry Playstring=\"/e\"><Length>99999999999</Length></entry><entry Playstring=\"/f\">"
                     "<Length>\n  -7\n</Length></entry>"),
                 true,
                 {{"/a", "", 2}, {"/b", "", 4}, {"/c", "", 0}, {"/d", "", 0}, {"/e", "", 0}, {"/f", "", -7}},
                 B4S(B4SEntry("file:/a", "", 2) + B4SEntry("file:/b", "", 4) + B4SEntry("file:/c", "", 0) +
                         B4SEntry("file:/d", "", 0) + B4SEntry("file:/e", "", 0) + B4SEntry("file:/f", "", -7),
                     6)},
        TextCase{"OnlyEntriesOfAPlaylistOfAWinampXMLAtAnyDepth",
                 "<root><entry Playstring=\"/loose\"/><WinampXML><entry Playstring=\"/no-playlist\"/><playlist>"
                 "<entry Playstring=\"/deep\"><Name>A<b>B</b>C</Name></entry><group><entry Playstring=\"/grouped\"/>"
                 "</group></playlist></WinampXML></root>",
                 true,
                 {{"/deep", "ABC", 0}},
                 B4S(B4SEntry("file:/deep", "ABC", 0), 1)},
        TextCase{"Windows1252UnderAUtf8Declaration",
                 Xml("<entry Playstring=\"file:/m/caf\xE9.mp3\"><Name>Caf\xE9 \x80</Name></entry>"),
                 true,
                 {{QStringLiteral("/m/caf\u00E9.mp3"), QStringLiteral("Caf\u00E9 \u20AC"), 0}},
                 B4S(B4SEntry(QStringLiteral("file:/m/caf\u00E9.mp3"), QStringLiteral("Caf\u00E9 \u20AC"), 0), 1)},
        TextCase{"Utf16WithByteOrderMark",
                 [] {
                     // The bytes after FF FE are the QString's UTF-16 code units copied as they
                     // lie in memory, size() * 2 bytes, so they follow the host's byte order.
                     const QString text = QStringLiteral(
                         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><WinampXML><playlist><entry Playstring=\"/\u6771.mp3\">"
                         "<Name>\u6771\u4EAC</Name></entry></playlist></WinampXML>");
                     return QByteArray("\xFF\xFE", 2) +
                            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                 }(),
                 true,
                 {{QStringLiteral("/\u6771.mp3"), QStringLiteral("\u6771\u4EAC"), 0}},
                 B4S(B4SEntry(QStringLiteral("file:/\u6771.mp3"), QStringLiteral("\u6771\u4EAC"), 0), 1)},
        TextCase{"ByteOrderMarkInsideAWindows1252Text",
                 Xml("<entry Playstring=\"file:/caf\xE9.mp3\"><Name>A\n\xEF\xBB\xBF" "B</Name></entry>"),
                 true,
                 {{QStringLiteral("/caf\u00E9.mp3"), QStringLiteral("A\n\uFEFFB"), 0}},
                 B4S(B4SEntry(QStringLiteral("file:/caf\u00E9.mp3"), QStringLiteral("A \uFEFFB"), 0), 1)},
        TextCase{"ByteOrderMarkLineBeforeTheRoot",
                 "<?xml version=\"1.0\"?>\n\xEF\xBB\xBF\n<WinampXML><playlist><entry Playstring=\"/caf\xE9\"/></playlist>"
                 "</WinampXML>",
                 false, {}, {}},
        TextCase{"AfterManyBlankLines",
                 QByteArray(6000, '\n') + "<WinampXML><playlist><entry Playstring=\"/x\"/></playlist></WinampXML>",
                 true,
                 {{"/x", "", 0}},
                 B4S(B4SEntry("file:/x", "", 0), 1)},
        TextCase{"WithoutEntries", B4S({}, 0).toUtf8(), false, {}, {}},
        TextCase{"CutOff", Xml("<entry Playstring=\"/a\"/><entry Playstring=\"/b\"/>").left(70), false, {}, {}},
        TextCase{"NotWellFormedAfterItsEntries",
                 Xml("<entry Playstring=\"/a\"/>") + "<extra>", false, {}, {}},
        TextCase{"InternalEntityIsRefused",
                 "<?xml version=\"1.0\"?><!DOCTYPE WinampXML [<!ENTITY x \"/expanded\">]><WinampXML><playlist>"
                 "<entry Playstring=\"&x;\"/></playlist></WinampXML>",
                 false, {}, {}},
        TextCase{"EntityExpansionBombIsRefused",
                 "<?xml version=\"1.0\"?><!DOCTYPE WinampXML [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
                 "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><WinampXML><playlist><entry "
                 "Playstring=\"/x\"><Name>&c;&c;&c;&c;</Name></entry></playlist></WinampXML>",
                 false, {}, {}},
        TextCase{"ExternalEntityIsNeverLoaded",
                 "<?xml version=\"1.0\"?><!DOCTYPE WinampXML SYSTEM \"file:///etc/passwd\"><WinampXML><playlist>"
                 "<entry Playstring=\"/x\"><Name>&ext;</Name></entry></playlist></WinampXML>",
                 false, {}, {}},
        TextCase{"UndeclaredEntity", Xml("<entry Playstring=\"/x\"><Name>&nbsp;</Name></entry>"), false, {}, {}},
        TextCase{"NotXml", "#EXTM3U\n#EXTINF:1,A\n/a.mp3\n", false, {}, {}},
        TextCase{"EmptyFile", "", false, {}, {}}})));

// ---- what a title or path can never do to the text ------------------------------

TEST(PlaylistWriting, LineBreaksAndNulsInTitlesBecomeBlanks) {
    // CR, LF and NUL in a title each become one blank, so a title can never start a line of its
    // own: "One\r\n#EXTINF..." becomes "One  #EXTINF..." with two blanks, and NUL then CR gives
    // two blanks where a lone LF gives one.
    const PlaylistEntries entries{
        {QStringLiteral("/a.mp3"), QStringLiteral("One\r\n#EXTINF:1,Injected\r\n/evil.mp3"), 1000},
        {QStringLiteral("/c.mp3"), QStringLiteral("Nul") + QChar(0) + QStringLiteral("\rTwo\nFile9=/x.mp3"), 2000}};
    const PlaylistEntries blanked{{"/a.mp3", "One  #EXTINF:1,Injected  /evil.mp3", 1000},
                                  {"/c.mp3", "Nul  Two File9=/x.mp3", 2000}};

    // M3U is checked as exact text; PLS and B4S only by reading back, where the text that would
    // form another entry or key stays inside one title.
    EXPECT_EQ(ConstructM3UPlaylist(entries), M3U({"#EXTINF:1,One  #EXTINF:1,Injected  /evil.mp3", "/a.mp3",
                                                  "#EXTINF:2,Nul  Two File9=/x.mp3", "/c.mp3"}));
    for (int32_t format : {PlaylistFileFormat::M3U, PlaylistFileFormat::PLS, PlaylistFileFormat::B4S}) {
        // Each text goes through the saved-bytes conversion before reading, as a file on disk
        // would hold it.
        const QByteArray bytes = PlaylistFileBytes(ConstructPlaylist(format, entries));
        PlaylistEntries back;
        ASSERT_TRUE(ReadText(format, bytes, back)) << format;
        EXPECT_EQ(back, blanked) << format;
    }
}

// A path is written exactly or not at all: each format leaves out the
// entries whose paths it cannot hold (and says which), and the text read
// back gives exactly the others, M3U and PLS by the very bytes of each name.
TEST(PlaylistWriting, APathIsWrittenExactlyOrLeftOut) {
    // Each case's table row says which formats can hold its path exactly.
    const QChar nul(0);
    const struct {
        const char* what;
        QString path;
        // Per format, whether the path reads back exactly. M3U and PLS differ only where the PLS
        // reader trims blanks, unquotes and decodes an edge %20, as the PLS case
        // ValuesTrimmedUnquotedAndEdgeBlanks reads them, so a TAB or blank at an edge, quotes, %20
        // at an edge and an empty path are held by M3U alone. B4S holds line breaks but neither
        // kept bytes nor the control characters and noncharacter listed.
        bool m3u, pls, b4s;  // held
    } cases[] = {
        {"plain", QStringLiteral("/m/a.mp3"), true, true, true},
        {"a byte that is no UTF-8", PathFromNative("/m/10 bad\xFF.mp3"), true, true, false},
        {"a Windows-1252 name", PathFromNative("/m/caf\xE9 \x80.mp3"), true, true, false},
        {"LF", QStringLiteral("/m/a\nb.mp3"), false, false, true},
        {"CR LF", QStringLiteral("/m/a\r\nb.mp3"), false, false, true},
        {"NUL", QStringLiteral("/m/a") + nul + QStringLiteral("b.mp3"), false, false, false},
        {"VT", QStringLiteral("/m/a\vb.mp3"), true, true, false},
        {"FF", QStringLiteral("/m/a\fb.mp3"), true, true, false},
        {"ESC",
         QStringLiteral("/m/a\x1B"
                        "b.mp3"),
         true, true, false},
        {"U+FFFE", QStringLiteral("/m/a\uFFFEb.mp3"), true, true, false},
        {"a lone surrogate", QStringLiteral("/m/a") + QChar(0xD800) + QStringLiteral(".mp3"), false, false, false},
        {"kept bytes that are UTF-8 together",
         QStringLiteral("/m/") + QChar(KeptByteCode(0xC3)) + QChar(KeptByteCode(0xA9)), false, false, false},
        {"a TAB inside", QStringLiteral("/m/t\tab.mp3"), true, true, true},
        {"a TAB at the end", QStringLiteral("/m/a.mp3\t"), true, false, true},
        {"a blank at the start", QStringLiteral(" rel.mp3"), true, false, true},
        {"a blank at the end", QStringLiteral("/m/a.mp3 "), true, false, true},
        {"in quotes", QStringLiteral("\"/m/q.mp3\""), true, false, true},
        {"an edge %20", QStringLiteral("%20a.mp3"), true, false, true},
        {"a byte-order mark alone", QStringLiteral("\uFEFF"), false, false, true},
        {"empty", QString(), true, false, true},
    };
    // Entry i gets length i × 1000 and its case label as title, so every entry differs and a wrong
    // entry in the read-back list names its case.
    PlaylistEntries entries;
    for (const auto& c : cases)
        entries.push_back({c.path, QString::fromLatin1(c.what), int32_t(entries.size()) * 1000});
    for (int32_t format : {PlaylistFileFormat::M3U, PlaylistFileFormat::PLS, PlaylistFileFormat::B4S}) {
        SCOPED_TRACE(format);
        std::vector<size_t> expectedOut, leftOut;
        PlaylistEntries held;
        // Builds, for this format, the entries expected back and the indices expected to be left
        // out, in case order.
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            const bool holds = format == PlaylistFileFormat::M3U   ? c.m3u
                               : format == PlaylistFileFormat::PLS ? c.pls
                                                                   : c.b4s;
            // Checks the format's own test for a path against the table, case by case, before any
            // text is built.
            EXPECT_EQ(PlaylistFormatHoldsPath(format, c.path), holds) << c.what;
            if (holds) held.push_back(entries[i]);
            else expectedOut.push_back(i);
        }
        // leftOut receives the indices of the entries the builder omitted; they must equal
        // expectedOut exactly, in ascending order. Counting the table, M3U holds 14 of the 20
        // paths, PLS 8 and B4S 11.
        const QString text = ConstructPlaylist(format, entries, nullptr, &leftOut);
        EXPECT_EQ(leftOut, expectedOut);
        const QByteArray bytes = PlaylistFileBytes(text);
        PlaylistEntries back;
        ASSERT_TRUE(ReadText(format, bytes, back));
        // Titles and lengths must come back as well, so omitting an entry must not shift the
        // others.
        EXPECT_EQ(back, held);
        if (format != PlaylistFileFormat::B4S) {
            // Each name's very bytes, on a line of their own or after "=".
            for (const PlaylistEntryInfo& entry : held) {
                // NativePath gives the bytes the path stands for, so a path read from non-UTF-8
                // bytes must appear in the file as those same bytes; for M3U a path is a whole
                // line between CR LFs, for PLS it follows "=" on a File line. The empty M3U path
                // gives an empty line, matching the first test.
                const QByteArray name = NativePath(entry.FileName);
                EXPECT_TRUE(bytes.contains("\r\n" + name + "\r\n") || bytes.contains("=" + name + "\r\n"))
                    << entry.Title.toStdString();
            }
        } else {
            // num_entries counts only the entries written, 11 here, not the 20 in the list.
            EXPECT_TRUE(text.contains(QStringLiteral("num_entries=\"%1\"").arg(held.size())));
        }
    }
}

// A title read from a line that is not UTF-8 goes back as its bytes where a
// file holds bytes, and into XML as the characters it is shown as.
TEST(PlaylistWriting, ATitleNotUtf8KeepsItsBytesOrShowsAsWindows1252) {
    // PathFromNative gives the title that a line of these bytes reads as.
    const PlaylistEntries entries{{"/m/a.mp3", PathFromNative("Caf\xE9 \x80"), 1000}};
    // Where a file holds bytes, the title goes back as its original bytes E9 and 80, not
    // re-encoded.
    EXPECT_TRUE(PlaylistFileBytes(ConstructM3UPlaylist(entries)).contains("#EXTINF:1,Caf\xE9 \x80\r\n"));
    EXPECT_TRUE(PlaylistFileBytes(ConstructPLSPlaylist(entries)).contains("Title1=Caf\xE9 \x80\r\n"));
    const QByteArray b4s = PlaylistFileBytes(ConstructB4SPlaylist(entries));
    // In XML the case expects those bytes shown as Windows-1252 text and written as UTF-8: E9 as
    // U+00E9 (C3 A9) and 80 as U+20AC (E2 82 AC).
    EXPECT_TRUE(b4s.contains("<Name>Caf\xC3\xA9 \xE2\x82\xAC</Name>")) << b4s.constData();
    PlaylistEntries back;
    ASSERT_TRUE(ReadB4SText(b4s, back));
    // Reading the B4S text back gives the characters, not the original bytes.
    EXPECT_EQ(back[0].Title, QStringLiteral("Caf\u00E9 \u20AC"));
}

// Every other character of a title or path is written as it is and reads
// back the same; in B4S the line and paragraph separators are references,
// so no reader that takes them for line ends splits a row.
TEST(PlaylistWriting, EveryOtherCharacterOfATitleOrPathReadsBackTheSame) {
    // Characters that are legal but unusual: a no-break space, the line and paragraph separators,
    // a byte-order mark inside text, a TAB, and characters outside the BMP that a QString holds as
    // surrogate pairs.
    const PlaylistEntries entries{
        {QStringLiteral("/m/x\u00A0y.mp3"), QStringLiteral("A\u00A0B"), 1000},
        {QStringLiteral("/m/line\u2028sep.mp3"), QStringLiteral("L\u2028S"), 2000},
        {QStringLiteral("/m/para\u2029sep.mp3"), QStringLiteral("P\u2029S"), 3000},
        {QStringLiteral("/m/mark\uFEFFin.mp3"), QStringLiteral("M\uFEFFI"), 4000},
        {QStringLiteral("/m/tab\there.mp3"), QStringLiteral("T\tB"), 5000},
        {QStringLiteral("/m/\U0001F600 \U00010348.mp3"), QStringLiteral("\U0001F3B5 \U00010348"), 6000}};
    for (int32_t format : {PlaylistFileFormat::M3U, PlaylistFileFormat::PLS, PlaylistFileFormat::B4S}) {
        const QString text = ConstructPlaylist(format, entries);
        PlaylistEntries back;
        ASSERT_TRUE(ReadText(format, PlaylistFileBytes(text), back)) << format;
        EXPECT_EQ(back, entries) << format;
        if (format == PlaylistFileFormat::B4S) continue;
        // In M3U and PLS each path appears in the text as its own characters, not escaped.
        for (const PlaylistEntryInfo& entry : entries) EXPECT_TRUE(text.contains(entry.FileName)) << format;
    }
    const QString b4s = ConstructB4SPlaylist(entries);
    // The builder writes U+2028 and U+2029 as references everywhere in B4S, in the playstring and
    // the name alike.
    EXPECT_FALSE(b4s.contains(QChar(0x2028)) || b4s.contains(QChar(0x2029)));
    EXPECT_TRUE(b4s.contains(QStringLiteral("Playstring=\"file:/m/line&#x2028;sep.mp3\"")));
    EXPECT_TRUE(b4s.contains(QStringLiteral("<Name>P&#x2029;S</Name>")));
}

// The text view's document holds every paragraph end as U+2029; a change the
// user makes there is folded into the text without touching the rest.
TEST(PlaylistTextView, AChangeKeepsEveryCharacterItDoesNotTouch) {
    // Document text holds U+2029 for every paragraph end while the playlist text uses LF, so
    // ApplyTextViewChange compares the replaced range with the inserted text and changes only the
    // part that differs. In "a range wider than the change", the range 0..6 and the inserted text
    // share the prefix "x", separator, "y" and the suffix separator, "z", U+2028, so only Q is
    // inserted at 3, and the original U+2029 and LF both stay.
    const QChar para(0x2029);
    const struct {
        const char* what;
        QString text;
        // Counted in QString code units: a surrogate pair removed is 2.
        qsizetype position, removed;
        QString inserted;  // as the document holds it
        // False when the range does not fit the text, a negative position or position + removed
        // past its length, as 2 + 5 past 3; the text must then be unchanged.
        bool fits;
        QString result;
    } cases[] = {
        {"typed after a no-break space", QStringLiteral("A\u00A0B\nC"), 3, 0, QStringLiteral(" x"), true,
         QStringLiteral("A\u00A0B x\nC")},
        {"a range wider than the change", QStringLiteral("x\u2029y\nz\u2028"), 0, 6,
         QStringLiteral("x") + para + QStringLiteral("yQ") + para + QStringLiteral("z\u2028"), true,
         QStringLiteral("x\u2029yQ\nz\u2028")},
        {"nothing changed", QStringLiteral("a\u2029b\nc"), 0, 5, QStringLiteral("a") + para + "b" + para + "c", true,
         QStringLiteral("a\u2029b\nc")},
        {"a paragraph end typed", QStringLiteral("ab"), 1, 0, QString(para), true, QStringLiteral("a\nb")},
        {"a separator deleted", QStringLiteral("p\u2029s"), 1, 1, QString(), true, QStringLiteral("ps")},
        {"a surrogate pair replaced", QStringLiteral("\U0001F600!"), 0, 2, QStringLiteral("\U0001F601"), true,
         QStringLiteral("\U0001F601!")},
        {"beyond the text", QStringLiteral("abc"), 2, 5, QStringLiteral("x"), false, QStringLiteral("abc")},
        {"before the text", QStringLiteral("abc"), -1, 0, QStringLiteral("x"), false, QStringLiteral("abc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString text = c.text;
        EXPECT_EQ(ApplyTextViewChange(text, c.position, c.removed, c.inserted), c.fits);
        EXPECT_EQ(text, c.result);
    }
}

// B4S must keep the document well formed: a TAB in the path is written as a reference, since an
// XML reader turns a literal TAB in an attribute value into a blank, and it reads back as a TAB.
TEST(PlaylistWriting, B4SDropsWhatXmlCannotCarry) {
    const PlaylistEntries entries{
        {QStringLiteral("/t\tab.mp3"),
         QStringLiteral("bell\a esc\x1B ") + QChar(0xD800) + QStringLiteral(" \U0001F3B5 \uFFFF"), 5}};
    const QString text = ConstructB4SPlaylist(entries);
    EXPECT_TRUE(text.contains(QStringLiteral("Playstring=\"file:/t&#9;ab.mp3\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Name>bell  esc    \U0001F3B5  </Name>")));
    PlaylistEntries back;
    ASSERT_TRUE(ReadB4SText(PlaylistFileBytes(text), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].FileName, QStringLiteral("/t\tab.mp3"));
    EXPECT_EQ(back[0].Title, QStringLiteral("bell  esc    \U0001F3B5  "));
}

// Whole-second lengths are milliseconds divided by 1000 and rounded down: 215999 gives 215, -500
// gives -1, -1000 gives -1, 2147483647 gives 2147483 and -2147483648 gives -2147484, with no
// overflow at the int32 limits. The lowest value is spelled -2147483647 - 1 because the literal
// 2147483648 does not fit an int.
TEST(PlaylistWriting, LengthsInWholeSecondsRoundDown) {
    const PlaylistEntries entries{{"/a", "A", 215999},
                                  {"/b", "B", -500},
                                  {"/c", "C", -1000},
                                  {"/d", "D", 2147483647},
                                  {"/e", "E", -2147483647 - 1}};
    EXPECT_EQ(ConstructM3UPlaylist(entries), M3U({"#EXTINF:215,A", "/a", "#EXTINF:-1,B", "/b", "#EXTINF:-1,C", "/c",
                                                  "#EXTINF:2147483,D", "/d", "#EXTINF:-2147484,E", "/e"}));
    // PLS rounds the same way; B4S keeps the milliseconds.
    EXPECT_TRUE(ConstructPLSPlaylist(entries).contains(QStringLiteral("Length2=-1\r\n")));
    EXPECT_TRUE(ConstructB4SPlaylist(entries).contains(QStringLiteral("<Length>215999</Length>")));
}

TEST(PlaylistWriting, SavedBytesAreUtf8WithCrLfLineEnds) {
    // Every CR, LF or CR LF becomes one CR LF, so CR then CR LF gives two line ends; a lone CR is
    // not joined with the LF of a following CR LF.
    EXPECT_EQ(PlaylistFileBytes(QStringLiteral("a\nb\r\nc\rd\r\r\ne")), QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne"));
    // No line end is added at the end of the text.
    EXPECT_EQ(PlaylistFileBytes(QStringLiteral("Version=2")), QByteArray("Version=2"));
    // Characters are written as UTF-8: U+00E9 as C3 A9, U+6771 as E6 9D B1.
    EXPECT_EQ(PlaylistFileBytes(QStringLiteral("\u00E9\u6771\n")), QByteArray("\xC3\xA9\xE6\x9D\xB1\r\n"));
}

}  // namespace
