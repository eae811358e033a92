// The settings pairs of the option dialogs: the coordinator's advanced
// options and Mass Tagging Override Tool, the cataloguer's page properties,
// page headers and font history.

#include "windowsettings/SettingsFixture.h"

#include "cataloguer/CataloguerOptionSettings.h"
#include "coordinator/CoordinatorDialogSettings.h"

namespace {

using DialogSettingsTest = SettingsTest;

// Turns key and value pairs into stored rows of one section, keeping their order. EXPECT_EQ on two
// vectors needs the same rows in the same order, with none extra, so an expected store is spelled
// out in the order Contents() is compared.
std::vector<StoredRow> Rows(const QString& section, const std::vector<std::pair<QString, QString>>& entries) {
    std::vector<StoredRow> rows;
    for (const auto& [key, value] : entries) rows.push_back({section, key, value});
    return rows;
}

// Joins two row lists with b after a. a is taken by value, so Rows(...) + Rows(...) + ... builds
// one list section by section, in the order the sections are expected in the store.
std::vector<StoredRow> operator+(std::vector<StoredRow> a, const std::vector<StoredRow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// ---- advanced coordinator options ---------------------------------------------------------

TEST_F(DialogSettingsTest, AdvancedOptionsRoundTrip) {
    // Each two-element option holds the Artist value first and the Title value second:
    // OptionAllUppercase {true, false} becomes ArtistUpperCase True and TitleUpperCase False.
    // Fields not set here, such as OptionAllLowercase and CheckRigorousTrackNum, are written with
    // their defaults.
    FileNameTagCoordAdvSettings s;
    s.OptionAllUppercase = {true, false};
    s.OptionCapitaliseEachWord = {false, false};
    // Case options are stored as the words True and False, while the underscore and other checks
    // are stored as 1 and 0.
    s.OptionDontChange = {false, true};
    s.CheckRemoveUnderscores = {false, true};
    s.TextChangeSpecialWordFrom[0] = "vs";
    s.TextChangeSpecialWordTo[0] = "vs.";
    s.TextChangeSpecialWordFrom[13] = "ft";
    s.TextChangeSpecialWordTo[13] = "feat.";
    s.ListSpecialWordsFormat[0] = {"ABBA", "REM"};
    s.ListSpecialWordsFormat[4] = {"a"};
    s.ListSpecialWordsFormat[5] = {"of", "the"};
    s.CheckTheAtEnd = true;
    s.CheckRemoveDoubleSpaces = false;
    // The cast keeps the bit pattern. 0x80000008 is 0x80000000 (-2147483648 as int32_t) plus 8, so
    // it is stored as the signed decimal -2147483640.
    s.PictureColour = {static_cast<int32_t>(0x80000008u), 255, 8421504, 65280};
    // An empty limit is written as an empty value; its key is still stored.
    s.TextTrackNumLimit = "";
    s.Write();

    // Write stores all 14 change-special-word slots under keys 0 to 13 in both CSWFrom and CSWTo,
    // the unset ones as empty text. The expected rows are therefore built from every slot, not
    // only slots 0 and 13.
    std::vector<std::pair<QString, QString>> from, to;
    for (int n = 0; n < 14; ++n) {
        from.push_back({QString::number(n), s.TextChangeSpecialWordFrom[n]});
        to.push_back({QString::number(n), s.TextChangeSpecialWordTo[n]});
    }
    // Each special word list is stored as its count under its own number, then its words under
    // that number followed by the 1-based position. List 5 with two words gives 5=2, 51=of,
    // 52=the. Empty lists 1 to 3 store only a count of 0.
    const std::vector<StoredRow> expected = Rows("FileNameTagCoordinator", {{"ArtistUpperCase", "True"},
                                                                            {"ArtistLowerCase", "False"},
                                                                            {"ArtistCapitalise", "False"},
                                                                            {"ArtistDontChange", "False"},
                                                                            {"ArtistRemoveUnder", "0"},
                                                                            {"TitleUpperCase", "False"},
                                                                            {"TitleLowerCase", "False"},
                                                                            {"TitleCapitalise", "False"},
                                                                            {"TitleDontChange", "True"},
                                                                            {"TitleRemoveUnder", "1"},
                                                                            {"TheAtEnd", "1"},
                                                                            {"RemoveDoubleSpaces", "0"},
                                                                            {"RigorousTrackNum", "1"},
                                                                            {"ColourChange", "-2147483640"},
                                                                            {"ColourChangeQ", "255"},
                                                                            {"ColourNoChange", "8421504"},
                                                                            {"ColourDelete", "65280"},
                                                                            {"TrackNumLimit", ""}}) +
                                            Rows("CSWFrom", from) + Rows("CSWTo", to) +
                                            Rows("SpecialWordsFormat", {{"0", "2"},
                                                                        {"01", "ABBA"},
                                                                        {"02", "REM"},
                                                                        {"1", "0"},
                                                                        {"2", "0"},
                                                                        {"3", "0"},
                                                                        {"4", "1"},
                                                                        {"41", "a"},
                                                                        {"5", "2"},
                                                                        {"51", "of"},
                                                                        {"52", "the"}});
    // Compares the whole store, so an extra key, an absent key or a changed order all fail.
    EXPECT_EQ(Contents(), expected);
    // A fresh object read from the store must equal the one written, so Read has to use the same
    // keys and value forms as Write.
    FileNameTagCoordAdvSettings back;
    back.Read();
    EXPECT_EQ(back, s);
}

TEST_F(DialogSettingsTest, AdvancedOptionsOfANewUser) {
    // Every field set below differs from its default, and nothing is stored. Read has to replace
    // each of them; a field that Read skips when its key is absent would keep the set value and
    // fail the comparison.
    FileNameTagCoordAdvSettings s;
    s.OptionAllLowercase = {true, true};
    s.OptionCapitaliseEachWord = {false, false};
    s.CheckTheAtEnd = true;
    s.PictureColour = {1, 2, 3, 4};
    s.TextTrackNumLimit = "99";
    s.Read();
    EXPECT_EQ(s, FileNameTagCoordAdvSettings{});
    // The comparison with a default-built object alone would pass whatever the defaults are; this
    // line pins the four default colour values.
    EXPECT_EQ(s.PictureColour, (std::array<int32_t, 4>{-2147483640, 12582912, 8421504, 192}));
    // Writing the defaults back stores the colours as signed decimal text, the first as
    // -2147483640.
    s.Write();
    for (const auto& [key, text] : {std::pair{"ColourChange", "-2147483640"},
                                    {"ColourChangeQ", "12582912"},
                                    {"ColourNoChange", "8421504"},
                                    {"ColourDelete", "192"}})
        EXPECT_EQ(Stored("FileNameTagCoordinator", key), text);
}

// A case option that reads as true sets the other three options of the same name to false. Upper
// case is read before capitalise, and capitalise before don't change. Absent keys read as their
// defaults, and only capitalise is true by default, so a later default can clear an earlier stored
// truth.
TEST_F(DialogSettingsTest, ACaseOptionReadAsTrueClearsTheOthersOfItsName) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored;  // Artist keys
        std::array<bool, 4> expected;                             // upper, lower, capitalise, don't change
    };
    // Traces: nothing stored leaves only capitalise. UpperCase True then Capitalise False gives
    // upper only. UpperCase True alone is cleared by the capitalise default read after it.
    // DontChange True is read after capitalise and clears its default. 1 and 0 count as truths
    // like True and False. Capitalise False alone leaves all four false.
    const Case cases[] = {
        {{}, {false, false, true, false}},
        {{{"ArtistUpperCase", "True"}, {"ArtistCapitalise", "False"}}, {true, false, false, false}},
        // The capitalise default comes after the upper-case key.
        {{{"ArtistUpperCase", "True"}}, {false, false, true, false}},
        {{{"ArtistDontChange", "True"}}, {false, false, false, true}},
        {{{"ArtistLowerCase", "1"}, {"ArtistCapitalise", "0"}}, {false, true, false, false}},
        {{{"ArtistCapitalise", "False"}}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        // Each case has its own TempHome inside the loop. The third case expects its UpperCase to
        // be cleared, which would fail if the second case's ArtistCapitalise False were still
        // read.
        TempHome fresh;
        for (const auto& [key, text] : c.stored) Store("FileNameTagCoordinator", key, text);
        FileNameTagCoordAdvSettings s;
        s.Read();
        const std::array<bool, 4> artist{s.OptionAllUppercase[0], s.OptionAllLowercase[0],
                                         s.OptionCapitaliseEachWord[0], s.OptionDontChange[0]};
        // Tags a failure with the first stored key of the case, or nothing for the case with no
        // keys.
        EXPECT_EQ(artist, c.expected) << (c.stored.empty() ? "" : c.stored[0].first);
        EXPECT_TRUE(s.OptionCapitaliseEachWord[1]);  // the Title keeps its own
    }
}

TEST_F(DialogSettingsTest, SpecialWordListsByCountAndNumberedKeys) {
    // List 0 holds 11 words, so its keys run 01 to 011. Key 011 is list 0, position 11, while list
    // 1's first word is under 11 with no leading 0.
    Store("SpecialWordsFormat", "0", "11");
    for (int i = 1; i <= 11; ++i) Store("SpecialWordsFormat", "0" + QString::number(i), "w" + QString::number(i));
    Store("SpecialWordsFormat", "1", "1");
    Store("SpecialWordsFormat", "11", "of");
    Store("SpecialWordsFormat", "3", "3");  // only two of them stored
    Store("SpecialWordsFormat", "31", "UK");
    Store("SpecialWordsFormat", "33", "USSR");
    Store("SpecialWordsFormat", "5", "many");  // no number: none
    FileNameTagCoordAdvSettings s;
    // Read does not clear a list first. List 2 has no stored count, so nothing is added and the
    // word set before reading stays.
    s.ListSpecialWordsFormat[2] = {"kept"};  // reading appends
    s.Read();
    EXPECT_EQ(s.ListSpecialWordsFormat[0].size(), 11);
    EXPECT_EQ(s.ListSpecialWordsFormat[0].at(10), "w11");  // key "011"
    EXPECT_EQ(s.ListSpecialWordsFormat[1], QStringList{"of"});
    EXPECT_EQ(s.ListSpecialWordsFormat[2], QStringList{"kept"});
    // A count of 3 reads positions 1 to 3. Position 2 has no key and reads as empty text, so the
    // other words keep their places.
    EXPECT_EQ(s.ListSpecialWordsFormat[3], (QStringList{"UK", "", "USSR"}));
    // A count that is not a number reads as 0 words.
    EXPECT_TRUE(s.ListSpecialWordsFormat[5].isEmpty());

    // A shortened list stores its new count; the old entries beyond it stay
    // in the store and are not read.
    FileNameTagCoordAdvSettings shorter;
    // Only list 0 is filled. Lists 1 to 5 of this object are empty and write counts of 0, so list
    // 1's stored word of is no longer read either.
    shorter.ListSpecialWordsFormat[0] = {"ABBA", "REM", "MC"};
    shorter.Write();
    EXPECT_EQ(Stored("SpecialWordsFormat", "0"), "3");
    // The earlier fourth word under 04 is still stored after Write, since writing a count of 3
    // does not remove keys beyond it.
    EXPECT_EQ(Stored("SpecialWordsFormat", "04"), "w4");
    FileNameTagCoordAdvSettings back;
    back.Read();
    // Reading goes by the stored count of 3, so w4 and later words are not read.
    EXPECT_EQ(back.ListSpecialWordsFormat[0], (QStringList{"ABBA", "REM", "MC"}));
}

TEST_F(DialogSettingsTest, AdvancedOptionsReadHexadecimalColoursAndReadPastATruthThatIsNone) {
    // Colours are read in either form: &H followed by hexadecimal digits gives 0xC0, which is 192,
    // and plain digits are decimal, giving 255.
    Store("FileNameTagCoordinator", "ColourDelete", "&H000000C0");
    Store("FileNameTagCoordinator", "ColourChange", "255");
    FileNameTagCoordAdvSettings s;
    s.Read();
    EXPECT_EQ(s.PictureColour[3], 192);
    EXPECT_EQ(s.PictureColour[0], 255);

    Store("FileNameTagCoordinator", "ArtistUpperCase", "True");
    // yes is not a truth the reader accepts, unlike True, False, 1 and 0.
    Store("FileNameTagCoordinator", "ArtistLowerCase", "yes");
    Store("FileNameTagCoordinator", "ArtistCapitalise", "False");
    Store("CSWFrom", "0", "vs");
    FileNameTagCoordAdvSettings readPast;
    readPast.OptionCapitaliseEachWord = {false, false};
    // ErrorOf runs Read and hands back the error number and its description as a pair.
    const auto [number, description] = ErrorOf([&] { readPast.Read(); });
    EXPECT_EQ(number, ErrNo::TypeMismatch);
    EXPECT_TRUE(description.endsWith("|ReadFileNameTagCoordinatorAdvSettings")) << description.toStdString();
    // The upper-case truth read before the refused key keeps its value.
    EXPECT_TRUE(readPast.OptionAllUppercase[0]);
    // The refused truth gets its default back, and the reading goes on.
    EXPECT_EQ(GetOptionSetting("FileNameTagCoordinator", "ArtistLowerCase", "", SettingType::String).toString(), "0");
    // A key of another section, read after the refused one, still arrives.
    EXPECT_EQ(readPast.TextChangeSpecialWordFrom[0], "vs");
}

// ---- Mass Tagging Override Tool ------------------------------------------------------------

TEST_F(DialogSettingsTest, OverrideToolRoundTrip) {
    // The ID3v1 genre is a position in its box, while the ID3v2 genre is text. Each value is
    // stored under an ID3v1 or ID3v2 key, and its check under the same key with Override in front,
    // as 1 or 0.
    MassTaggingOverrideToolSettings s;
    s.CheckID3v1Tag = true;
    s.TextID3v1Artist = "Artist 1";
    s.TextID3v1Title = "Title 1";
    s.TextID3v1Album = "Album 1";
    s.TextID3v1Year = "1999";
    s.ComboID3v1Genre = 18;
    s.TextID3v1Comment = "Comment 1";
    s.CheckID3v1Artist = true;
    s.CheckID3v1Genre = true;  // a checked field with its value
    s.CheckID3v2Tag = true;
    s.TextID3v2Track = "7";
    s.TextID3v2Artist = "Artist 2";
    s.TextID3v2Title = "Title 2";  // a stored value whose check is not ticked
    s.TextID3v2Album = "Album 2";
    s.TextID3v2Year = "2001";
    s.ComboID3v2Genre = "Trip-Hop";
    s.TextID3v2Comment = "Comment 2";
    s.TextID3v2Composer = "Composer";
    s.TextID3v2OrigArtist = "Original";
    s.TextID3v2Copyright = "(c) me";
    s.TextID3v2URL = "https://example.org/";
    s.TextID3v2Encodedby = "me";
    // The chained assignment ticks three checks; every other check stays false and is written as
    // 0.
    s.CheckID3v2Track = s.CheckID3v2Genre = s.CheckID3v2Encodedby = true;
    s.Write();
    // Write order is the v1 tag check, the six v1 values and the six v1 checks. The same pattern
    // follows for v2, with its track number first and its four extra fields at the end.
    EXPECT_EQ(Contents(), Rows("MassTaggingOverrideTool", {{"OverrideID3v1Tag", "1"},
                                                           {"ID3v1Artist", "Artist 1"},
                                                           {"ID3v1Title", "Title 1"},
                                                           {"ID3v1Album", "Album 1"},
                                                           {"ID3v1Year", "1999"},
                                                           {"ID3v1Genre", "18"},
                                                           {"ID3v1Comment", "Comment 1"},
                                                           {"OverrideID3v1Artist", "1"},
                                                           {"OverrideID3v1Title", "0"},
                                                           {"OverrideID3v1Album", "0"},
                                                           {"OverrideID3v1Year", "0"},
                                                           {"OverrideID3v1Genre", "1"},
                                                           {"OverrideID3v1Comment", "0"},
                                                           {"OverrideID3v2Tag", "1"},
                                                           {"ID3v2Track", "7"},
                                                           {"ID3v2Artist", "Artist 2"},
                                                           {"ID3v2Title", "Title 2"},
                                                           {"ID3v2Album", "Album 2"},
                                                           {"ID3v2Year", "2001"},
                                                           {"ID3v2Genre", "Trip-Hop"},
                                                           {"ID3v2Comment", "Comment 2"},
                                                           {"ID3v2Composer", "Composer"},
                                                           {"ID3v2OrigArtist", "Original"},
                                                           {"ID3v2Copyright", "(c) me"},
                                                           {"ID3v2URL", "https://example.org/"},
                                                           {"ID3v2Encodedby", "me"},
                                                           {"OverrideID3v2Track", "1"},
                                                           {"OverrideID3v2Artist", "0"},
                                                           {"OverrideID3v2Title", "0"},
                                                           {"OverrideID3v2Album", "0"},
                                                           {"OverrideID3v2Year", "0"},
                                                           {"OverrideID3v2Genre", "1"},
                                                           {"OverrideID3v2Comment", "0"},
                                                           {"OverrideID3v2Composer", "0"},
                                                           {"OverrideID3v2OrigArtist", "0"},
                                                           {"OverrideID3v2Copyright", "0"},
                                                           {"OverrideID3v2URL", "0"},
                                                           {"OverrideID3v2Encodedby", "1"}}));
    MassTaggingOverrideToolSettings back;
    back.Read();
    EXPECT_EQ(back, s);
    // Reading with a fresh TempHome and no keys must give the default-built object, so every field
    // needs a default to fall back on.
    MassTaggingOverrideToolSettings empty;
    TempHome fresh;
    empty.Read();
    EXPECT_EQ(empty, MassTaggingOverrideToolSettings{});
}

// The v1 genre box takes positions -1 to 148. A number outside that range raises
// InvalidPropertyValue and the position becomes 0. Text that is not a number reads as 0 without an
// error.
TEST_F(DialogSettingsTest, TheGenreBoxRefusesAPositionBeyondItsList) {
    struct Case {
        const char* stored;
        int32_t error;
        int position;
    };
    // A refused position gets its default back (0) and reads as it.
    const Case cases[] = {{"0", 0, 0},
                          {"-1", 0, -1},
                          {"148", 0, 148},
                          {"pop", 0, 0},
                          {"149", ErrNo::InvalidPropertyValue, 0},
                          {"200", ErrNo::InvalidPropertyValue, 0},
                          {"-2", ErrNo::InvalidPropertyValue, 0}};
    // ID3v1Comment is written after ID3v1Genre, so it shows whether reading goes on past a refused
    // genre.
    Store("MassTaggingOverrideTool", "ID3v1Comment", "stored comment");
    for (const Case& c : cases) {
        Store("MassTaggingOverrideTool", "ID3v1Genre", c.stored);
        MassTaggingOverrideToolSettings s;
        // Set to 5 so that each expected position, 0 included, has to come from Read.
        s.ComboID3v1Genre = 5;
        const auto [number, description] = ErrorOf([&] { s.Read(); });
        EXPECT_EQ(number, c.error) << c.stored;
        EXPECT_EQ(s.ComboID3v1Genre, c.position) << c.stored;
        // The entries after a refused one are read all the same.
        EXPECT_EQ(s.TextID3v1Comment, "stored comment") << c.stored;
        if (c.error) {
            EXPECT_TRUE(description.endsWith("|ReadMassTaggingOverrideToolSettings"));
            // A second Read raises no error, so the refused genre was replaced in the store by a
            // value in range, not only in the object.
            EXPECT_EQ(ErrorOf([&] { s.Read(); }).first, 0) << c.stored;
        }
    }
}

// ---- cataloguer dialogs -----------------------------------------------------------------------

TEST_F(DialogSettingsTest, PagePropertiesRoundTripAndFirstRun) {
    // TextTitle is changed first. Equality with the default-built object then shows that Read set
    // it from its default when no key was stored.
    HTMLPagePropertiesSettings first;
    first.TextTitle = "changed";
    first.Read();
    EXPECT_EQ(first, HTMLPagePropertiesSettings{});
    EXPECT_EQ(first.TextKeywords, "Brellick Software, Sonivard, MP3, Music");
    // The title and the description share the same default text.
    EXPECT_EQ(first.TextTitle, "My Music Collection");
    EXPECT_EQ(first.TextDescription, "My Music Collection");

    HTMLPagePropertiesSettings s;
    s.TextTitle = "Records";
    s.TextDescription = "All my records";
    s.TextKeywords = "vinyl, tape";
    s.TextBackgroundImage = "/pictures/back.png";
    s.ComboColour = {"black", "lime", "#C0C0C0", "Default", "navy"};
    // An empty margin is written as an empty value under its own index, so the four margins keep
    // their places 0 to 3.
    s.TextMargin = {"10", "", "5", "0"};
    s.Write();
    // The page properties go to the MusicCataloguerHTML section. Colours are stored under
    // PageColour0 to 4 and margins under Margin0 to 3, indexed from 0.
    EXPECT_EQ(Contents(), Rows("MusicCataloguerHTML", {{"Title", "Records"},
                                                       {"Description", "All my records"},
                                                       {"Keywords", "vinyl, tape"},
                                                       {"BackgroundImage", "/pictures/back.png"},
                                                       {"PageColour0", "black"},
                                                       {"PageColour1", "lime"},
                                                       {"PageColour2", "#C0C0C0"},
                                                       {"PageColour3", "Default"},
                                                       {"PageColour4", "navy"},
                                                       {"Margin0", "10"},
                                                       {"Margin1", ""},
                                                       {"Margin2", "5"},
                                                       {"Margin3", "0"}}));
    HTMLPagePropertiesSettings back;
    back.Read();
    EXPECT_EQ(back, s);
}

TEST_F(DialogSettingsTest, HTMLHeaderRoundTripAndFirstRun) {
    // Both fields are set away from their defaults, so the comparison shows Read restored them
    // when nothing is stored.
    HTMLCataloguerHeaderSettings first;
    first.CheckTitle = false;
    first.ComboPageLinks = 2;
    first.Read();
    EXPECT_EQ(first, HTMLCataloguerHeaderSettings{});
    EXPECT_TRUE(first.CheckTitle && first.CheckColumnHeadings && first.CheckNumPagesInList);
    // An unchosen font has a descriptive default label, while the fill colours default to empty
    // text.
    EXPECT_EQ(first.LabelFont[4], "Font: Default, Size Default, Colour Default");
    EXPECT_EQ(first.ComboFill[0], "");

    HTMLCataloguerHeaderSettings s;
    s.ComboPageLinks = 2;
    s.CheckTitle = false;
    s.TextTitle = "Jazz";
    s.CheckTotalSizeFiles = false;
    s.CheckListCreationTime = false;
    s.LabelFont[1] = "Font: Tahoma, Size +2, Colour lime, Bold";
    s.ComboFill = {"black", "", "#00FF00", "darkgreen", "Default"};
    s.Write();
    // The header shares the MusicCataloguerHTML section with the page properties. The page link
    // place comes first, then the ten checks as 1 or 0, with the title text after the first. A
    // font and colour pair follows for each of the five places, and unchosen fonts are written as
    // kDefaultHeaderFont.
    EXPECT_EQ(Contents(), Rows("MusicCataloguerHTML", {{"PageLinksAppear", "2"},
                                                       {"HeaderTitle", "0"},
                                                       {"TitleText", "Jazz"},
                                                       {"CollectionProps", "1"},
                                                       {"TotalNumFiles", "1"},
                                                       {"TotalSizeFiles", "0"},
                                                       {"TotalLengthFiles", "1"},
                                                       {"ListProps", "1"},
                                                       {"ListCreationDate", "1"},
                                                       {"ListCreationTime", "0"},
                                                       {"NumPagesInList", "1"},
                                                       {"ColumnHeadings", "1"},
                                                       {"HeaderFont0", kDefaultHeaderFont},
                                                       {"HeaderColour0", "black"},
                                                       {"HeaderFont1", "Font: Tahoma, Size +2, Colour lime, Bold"},
                                                       {"HeaderColour1", ""},
                                                       {"HeaderFont2", kDefaultHeaderFont},
                                                       {"HeaderColour2", "#00FF00"},
                                                       {"HeaderFont3", kDefaultHeaderFont},
                                                       {"HeaderColour3", "darkgreen"},
                                                       {"HeaderFont4", kDefaultHeaderFont},
                                                       {"HeaderColour4", "Default"}}));
    HTMLCataloguerHeaderSettings back;
    back.Read();
    EXPECT_EQ(back, s);
}

TEST_F(DialogSettingsTest, TextHeaderRoundTripKeepsToItsOwnSection) {
    // A HeaderTitle of 0 stored in the HTML section must not reach the text header, whose keys of
    // the same names live in MusicCataloguerText.
    Store("MusicCataloguerHTML", "HeaderTitle", "0");  // the HTML header's, not the text header's
    TextCataloguerHeaderSettings first;
    first.Read();
    // Still equal to the defaults, so CheckTitle keeps its default despite the HTML key of the
    // same name.
    EXPECT_EQ(first, TextCataloguerHeaderSettings{});

    TextCataloguerHeaderSettings s;
    s.CheckTitle = false;
    s.TextTitle = "";
    s.CheckCollectionProperties = s.CheckTotalNumFiles = false;
    s.Write();
    // The first row is the HTML key stored before Write. The text header adds its own eleven rows,
    // with no page links, fonts or colours.
    const std::vector<StoredRow> rows = Contents();
    const std::vector<StoredRow> text(rows.begin() + 1, rows.end());
    EXPECT_EQ(text, Rows("MusicCataloguerText", {{"HeaderTitle", "0"},
                                                 {"TitleText", ""},
                                                 {"CollectionProps", "0"},
                                                 {"TotalNumFiles", "0"},
                                                 {"TotalSizeFiles", "1"},
                                                 {"TotalLengthFiles", "1"},
                                                 {"ListProps", "1"},
                                                 {"ListCreationDate", "1"},
                                                 {"ListCreationTime", "1"},
                                                 {"NumPagesInList", "1"},
                                                 {"ColumnHeadings", "1"}}));
    TextCataloguerHeaderSettings back;
    back.Read();
    EXPECT_EQ(back, s);
}

// Places 1 and 2 are taken, and text such as top reads as 0 without an error. Places 3 and -1
// raise InvalidPropertyValue and leave the place at 1.
TEST_F(DialogSettingsTest, ThePageLinksBoxRefusesAPlaceItDoesNotHave) {
    struct Case {
        const char* stored;
        int32_t error;
        int place;
    };
    const Case cases[] = {{"1", 0, 1},
                          {"2", 0, 2},
                          {"top", 0, 0},
                          {"3", ErrNo::InvalidPropertyValue, 1},
                          {"-1", ErrNo::InvalidPropertyValue, 1}};
    // HeaderTitle follows PageLinksAppear in write order, so whether CheckTitle turns false shows
    // whether Read got that far.
    Store("MusicCataloguerHTML", "HeaderTitle", "0");
    for (const Case& c : cases) {
        Store("MusicCataloguerHTML", "PageLinksAppear", c.stored);
        HTMLCataloguerHeaderSettings s;
        s.ComboPageLinks = 1;
        const auto [number, description] = ErrorOf([&] { s.Read(); });
        EXPECT_EQ(number, c.error) << c.stored;
        EXPECT_EQ(s.ComboPageLinks, c.place) << c.stored;
        // Traced for 3: the error leaves ComboPageLinks at 1 and CheckTitle at its default true,
        // because HeaderTitle 0 is not read. For 2, CheckTitle reads false. Unlike the genre box,
        // reading stops at the refused place.
        EXPECT_EQ(s.CheckTitle, c.error != 0) << c.stored;  // read only when the place was taken
    }
}

TEST_F(DialogSettingsTest, TheFontHistoryKeepsCombinationsOfSeveralFacesOnly) {
    // The store starts with Text set to Default and one combination under key 1.
    Store("ComboFontCombination", "Text", "Default");
    Store("ComboFontCombination", "1", "Arial, Helvetica, sans-serif");
    HTMLFontSettings s;
    s.Read();
    // Text is not put into the list when reading; only the numbered keys are.
    EXPECT_EQ(s.ComboFontCombination.List, QStringList{"Arial, Helvetica, sans-serif"});
    const std::vector<StoredRow> before = Contents();

    // A single face, Default and empty text all leave the store as it was, Text included, so
    // Write(true) stores nothing for them.
    for (const char* single : {"Tahoma", "Default", ""}) {
        s.ComboFontCombination.Text = single;
        s.Write(true);
        EXPECT_EQ(Contents(), before) << single;
    }
    // A combination of several faces is written as Text and goes to the front of the history under
    // 1, with the earlier entry moving to 2.
    s.ComboFontCombination.Text = "Verdana, Arial, sans-serif";
    s.Write(true);
    EXPECT_EQ(Contents(), Rows("ComboFontCombination", {{"Text", "Verdana, Arial, sans-serif"},
                                                        {"1", "Verdana, Arial, sans-serif"},
                                                        {"2", "Arial, Helvetica, sans-serif"}}));
    // With no keys, Text reads as Default and the history is empty.
    HTMLFontSettings empty;
    TempHome fresh;
    empty.Read();
    EXPECT_EQ(empty.ComboFontCombination.Text, "Default");
    EXPECT_TRUE(empty.ComboFontCombination.List.isEmpty());
}
