// The option readers: defaults on an empty store, stored values, conversion
// errors with their trails, the rule arrays and the order of the whole read.

#include "OptionsFixture.h"

#include "encoder/EncoderOptionSettings.h"
#include "foundation/FirstRun.h"
#include "options/ProgramOptions.h"
#include "coordinator/CoordinatorOptionSettings.h"
#include "foundation/ReadOptions.h"
#include "scanning/engine/ScanningCentreSettings.h"
#include "options/MainOptions.h"
#include "cataloguer/CataloguerOptionSettings.h"
#include "coordinator/CoordinatorDialogSettings.h"
#include "options/OptionsSettings.h"
#include "playlists/PlaylistManagerSettings.h"
#include "support/ScopedOptions.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <array>
#include <functional>

namespace {

// Sets every option variable to a value no reader gives by default, so a
// reader that skips a field, or a field that keeps its previous value, shows.
void Scramble(OptionRecords& o) {
    // Every change goes into the record passed in. These references only shorten the field lists
    // below, and they stay bound to that record's groups.
    GeneralPreferences& pref = o.Preferences;
    ScanningCentreOptions& scanning = o.ScanningCentre;
    CoordinatorOptions& coord = o.Coordinator;
    CoordinatorAdvOptions& adv = o.CoordinatorAdv;
    CataloguerHTMLOptions& html = o.CataloguerHTML;
    CataloguerTextOptions& txt = o.CataloguerText;
    EncoderDecoderOptions& enc = o.EncoderDecoder;
    // Flipping works whatever each default is. After a read of an empty store, a second read must
    // put every flag back. A flag that no reader assigns keeps its flipped value and then fails
    // its default comparison. The flag arrays (blnSourceSeparators, blnUpperCase and the like) are
    // not in this list.
    for (bool* b : {&pref.blnDisplayMessageBox,
                    &pref.blnUseRecycleBin,
                    &pref.blnWebHelp,
                    &pref.blnWriteReadOnly,
                    &pref.blnShowSplashScreen,
                    &pref.blnRetainWindows,
                    &pref.blnUseSkins,
                    &scanning.blnClearResults,
                    &scanning.blnIncFilesWithID3v1,
                    &scanning.blnIncFilesWithoutID3v1,
                    &scanning.blnIncFilesWithID3v2,
                    &scanning.blnIncFilesWithoutID3v2,
                    &coord.blnID3v1TagPref,
                    &coord.blnID3v2TagPref,
                    &coord.blnDoubleBarrel,
                    &adv.blnTheAtEnd,
                    &adv.blnRemoveDoubleSpaces,
                    &adv.blnRigorousTrackNum,
                    &html.blnHTMLSortBy,
                    &html.blnHTMLHeaderTitle,
                    &html.blnHTMLCollectionProps,
                    &html.blnHTMLTotalNumFiles,
                    &html.blnHTMLTotalSizeFiles,
                    &html.blnHTMLTotalLengthFiles,
                    &html.blnHTMLListProps,
                    &html.blnHTMLListCreationDate,
                    &html.blnHTMLListCreationTime,
                    &html.blnHTMLNumPagesInList,
                    &html.blnHTMLColumnHeadings,
                    &txt.blnSortBy,
                    &txt.blnHeaderTitle,
                    &txt.blnCollectionProps,
                    &txt.blnTotalNumFiles,
                    &txt.blnTotalSizeFiles,
                    &txt.blnTotalLengthFiles,
                    &txt.blnListProps,
                    &txt.blnListCreationDate,
                    &txt.blnListCreationTime,
                    &txt.blnNumPagesInList,
                    &txt.blnColumnHeadings,
                    &enc.blnSameAsInputDirectory,
                    &enc.blnUse,
                    &enc.blnIncludeCRCChecksums,
                    &enc.blnCopy,
                    &enc.blnCopyright,
                    &enc.blnDeleteSourceFile,
                    &enc.blnEnableVBR,
                    &enc.blnDisableVBRTag,
                    &enc.blnEnforceMinimumBitrate,
                    &enc.blnUseABR,
                    &enc.blnAllowBlockTypesToDiffer,
                    &enc.blnDisableAllFiltering,
                    &enc.blnDisableBitReservoir,
                    &enc.blnDisableShortBlocks,
                    &enc.blnComplyISOMPEGSpec,
                    &enc.blnOnlyUseCustom,
                    &enc.blnHighPassFilteringFreq,
                    &enc.blnWidthOfHighPassFilter,
                    &enc.blnLowPassFilteringFreq,
                    &enc.blnWidthOfLowPassFilter})
        *b = !*b;  // flipped: after a read of the defaults, every flag differs from its default
    // "old" marks each text. GroupsAreReadInOrderUntilOneFails compares fields against "old" to
    // tell whether a group's reader reached them, and EncoderValuesAndTheFirstKeysError expects
    // "old" to survive a failed read.
    for (QString* s : {&pref.strSkinScheme, &scanning.strScanFilter, &coord.strFileNameFormat, &html.strHTMLSortKey,
                       &html.strListTextFont, &html.strListTextColour, &html.strOutputExtension, &html.strHTMLTitleText,
                       &html.strPageTitle, &html.strPageDescription, &html.strPageKeywords, &html.strBackgroundImage,
                       &txt.strSortKey, &txt.strTitleText, &enc.strUseFolder, &enc.strCustomOptions})
        *s = QStringLiteral("old");
    // fill sets every element of these fixed-size arrays. An index that a reader skips therefore
    // still holds "old" afterwards.
    coord.strSourceSeparators.fill(QStringLiteral("old"));
    coord.strOrder.fill(QStringLiteral("old"));
    adv.strCSWFrom.fill(QStringLiteral("old"));
    adv.strCSWTo.fill(QStringLiteral("old"));
    html.strHeaderFont.fill(QStringLiteral("old"));
    html.strHeaderColour.fill(QStringLiteral("old"));
    html.strPageColour.fill(QStringLiteral("old"));
    html.strMargin.fill(QStringLiteral("old"));
    // 777 marks the whole-number fields. For example, EncoderValuesAndTheFirstKeysError expects
    // lngBitrate and lngMode still to be 777 after their group's read fails at its first key.
    for (int32_t* n : {&adv.lngColourChange, &adv.lngColourChangeQ, &adv.lngColourNoChange, &adv.lngColourDelete,
                       &html.lngHTMLSortOrder, &html.lngPageLinksAppear, &txt.lngSortOrder, &enc.lngBitrate,
                       &enc.lngMode, &enc.lngOptimisation, &enc.lngMaximumVBRBitrate, &enc.lngATHControl,
                       &enc.lngAlgorithmQuality, &enc.lngOutputSamplingFrequency})
        *n = 777;
    // The same 777 marker, for the fields declared int rather than int32_t.
    for (int* n : {&adv.intTrackNumLimit, &html.intHTMLNumColumnHeadings, &txt.intNumColumnHeadings, &enc.intQuality,
                   &enc.intTargetBitrateForABR})
        *n = 777;
    // Each element of the three per-target word-count arrays gets the marker. auto* takes whatever
    // array type they share.
    for (auto* a : {&adv.intNumUpperCaseWords, &adv.intNumLowerCaseWords, &adv.intNumCapitalisedWords}) a->fill(777);
    // The doubles also get 777. That value is exact in a double, so tests can compare it with
    // plain equality.
    for (double* d : {&enc.dblHighPassFilteringFreqkHz, &enc.dblWidthOfHighPassFilterkHz,
                      &enc.dblLowPassFilteringFreqkHz, &enc.dblWidthOfLowPassFilterkHz})
        *d = 777;
    // Three marked elements give the scan-rule array a size that no empty-store read produces
    // (that read gives 1). A reader that rebuilds the array then shows through the size. A refused
    // count that leaves the array alone shows through size 3 and Choice "old".
    scanning.udtScanRules.assign(3, ScanRule{"old", "old", "old", "old", true});
    // Same marking for the simulate rules, with 7 in both point fields.
    coord.udtSimulateRules.assign(3, SimulateRule{"old", "old", 7, 7, "old"});
}

// Runs `reader` and returns the error it raised (number 0 when none).
SvError ErrorOf(const std::function<void()>& reader) {
    // Only SvError is caught. Any other exception leaves ErrorOf and fails the test as it stands.
    try {
        reader();
    } catch (const SvError& e) {
        // The copy keeps number() and description(). Tests check the trail of reader names in the
        // description with endsWith or contains.
        return e;
    }
    // A clean read gives number 0 and empty texts, so tests can compare number() with 0 without a
    // separate flag.
    return SvError(0, QString(), QString());
}

// Gives each test its own OptionRecords, scrambled before the test body runs. A field that a
// reader leaves alone therefore holds a marker value, not a default.
class ReadOptionsTest : public OptionsTest {
protected:
    // Members are built in declaration order before the constructor body runs. So o and the
    // references are ready here, and every test body starts from a scrambled record.
    ReadOptionsTest() { Scramble(o); }
    // The records the readers fill here; the program-wide ones stay untouched.
    OptionRecords o;
    // These are declared after o, so each binds to a group of the already constructed record.
    // Tests then write pref.x instead of o.Preferences.x.
    GeneralPreferences& pref = o.Preferences;
    ScanningCentreOptions& scanning = o.ScanningCentre;
    CoordinatorOptions& coord = o.Coordinator;
    CoordinatorAdvOptions& adv = o.CoordinatorAdv;
    CataloguerHTMLOptions& html = o.CataloguerHTML;
    CataloguerTextOptions& txt = o.CataloguerText;
    EncoderDecoderOptions& enc = o.EncoderDecoder;
};

TEST_F(ReadOptionsTest, EmptyStoreGivesEveryReadersDefaults) {
    // The ten group readers, called directly with the test's own record. This is the same list and
    // order that GroupsAreReadInOrderUntilOneFails expects from GetMainOptions.
    auto readAll = [&] {
        GetPreferences(pref);
        GetScanningCentreOptions(scanning);
        GetFileNameTagCoordinatorOptions(coord);
        GetFileNameTagCoordinatorAdvOptions(adv);
        GetMusicCataloguerHTMLOptions(html);
        GetHTMLCataloguerHeaderOptions(html);
        GetHTMLPageProperties(html);
        GetMusicCataloguerTextOptions(txt);
        GetTextCataloguerHeaderOptions(txt);
        GetEncoderDecoderOptions(enc);
    };
    // Read, flip every flag away from its default, read again: a flag that
    // no reader assigns then shows.
    readAll();
    // This second Scramble turns every flag to the opposite of its default. The next read has to
    // put each one back.
    Scramble(o);
    // Every comparison below is made after this second read.
    readAll();

    // value is copied when the array is built, after both reads. Each entry is therefore a
    // snapshot of what the readers left.
    struct Flag {
        const char* name;
        bool value;
        bool expected;
    };
    // Separator0 is the only separator default that is true. The artist and title halves of each
    // case flag share a default.
    const Flag flags[] = {
        {"DisplayMessageBox", pref.blnDisplayMessageBox, true},
        {"UseRecycleBin", pref.blnUseRecycleBin, false},
        {"WebHelp", pref.blnWebHelp, false},
        {"WriteReadOnly", pref.blnWriteReadOnly, false},
        {"SplashScreen", pref.blnShowSplashScreen, true},
        {"RetainWindows", pref.blnRetainWindows, false},
        {"UseSkins", pref.blnUseSkins, true},
        {"ClearResults", scanning.blnClearResults, true},
        {"IncFilesWithID3v1", scanning.blnIncFilesWithID3v1, true},
        {"IncFilesWithoutID3v1", scanning.blnIncFilesWithoutID3v1, true},
        {"IncFilesWithID3v2", scanning.blnIncFilesWithID3v2, true},
        {"IncFilesWithoutID3v2", scanning.blnIncFilesWithoutID3v2, true},
        {"Separator0", coord.blnSourceSeparators[0], true},
        {"Separator1", coord.blnSourceSeparators[1], false},
        {"Separator2", coord.blnSourceSeparators[2], false},
        {"Separator3", coord.blnSourceSeparators[3], false},
        {"Separator4", coord.blnSourceSeparators[4], false},
        {"Separator5", coord.blnSourceSeparators[5], false},
        {"ID3v1TagPref", coord.blnID3v1TagPref, false},
        {"ID3v2TagPref", coord.blnID3v2TagPref, false},
        {"DoubleBarrel", coord.blnDoubleBarrel, true},
        {"ArtistUpperCase", adv.blnUpperCase[0], false},
        {"TitleUpperCase", adv.blnUpperCase[1], false},
        {"ArtistLowerCase", adv.blnLowerCase[0], false},
        {"TitleLowerCase", adv.blnLowerCase[1], false},
        {"ArtistCapitalise", adv.blnCapitalise[0], true},
        {"TitleCapitalise", adv.blnCapitalise[1], true},
        {"ArtistDontChange", adv.blnDontChange[0], false},
        {"TitleDontChange", adv.blnDontChange[1], false},
        {"ArtistRemoveUnder", adv.blnRemoveUnder[0], true},
        {"TitleRemoveUnder", adv.blnRemoveUnder[1], true},
        {"TheAtEnd", adv.blnTheAtEnd, false},
        {"RemoveDoubleSpaces", adv.blnRemoveDoubleSpaces, true},
        {"RigorousTrackNum", adv.blnRigorousTrackNum, true},
        {"HTMLSortBy", html.blnHTMLSortBy, false},
        {"HTMLHeaderTitle", html.blnHTMLHeaderTitle, true},
        {"HTMLCollectionProps", html.blnHTMLCollectionProps, true},
        {"HTMLTotalNumFiles", html.blnHTMLTotalNumFiles, true},
        {"HTMLTotalSizeFiles", html.blnHTMLTotalSizeFiles, true},
        {"HTMLTotalLengthFiles", html.blnHTMLTotalLengthFiles, true},
        {"HTMLListProps", html.blnHTMLListProps, true},
        {"HTMLListCreationDate", html.blnHTMLListCreationDate, true},
        {"HTMLListCreationTime", html.blnHTMLListCreationTime, true},
        {"HTMLNumPagesInList", html.blnHTMLNumPagesInList, true},
        {"HTMLColumnHeadings", html.blnHTMLColumnHeadings, true},
        {"SortBy", txt.blnSortBy, false},
        {"HeaderTitle", txt.blnHeaderTitle, true},
        {"CollectionProps", txt.blnCollectionProps, true},
        {"TotalNumFiles", txt.blnTotalNumFiles, true},
        {"TotalSizeFiles", txt.blnTotalSizeFiles, true},
        {"TotalLengthFiles", txt.blnTotalLengthFiles, true},
        {"ListProps", txt.blnListProps, true},
        {"ListCreationDate", txt.blnListCreationDate, true},
        {"ListCreationTime", txt.blnListCreationTime, true},
        {"NumPagesInList", txt.blnNumPagesInList, true},
        {"ColumnHeadings", txt.blnColumnHeadings, true},
        {"SameAsInputDirectory", enc.blnSameAsInputDirectory, true},
        {"Use", enc.blnUse, false},
        {"IncludeCRCChecksums", enc.blnIncludeCRCChecksums, false},
        {"Copy", enc.blnCopy, false},
        {"Copyright", enc.blnCopyright, false},
        {"DeleteSourceFile", enc.blnDeleteSourceFile, false},
        {"EnableVBR", enc.blnEnableVBR, true},
        {"DisableVBRTag", enc.blnDisableVBRTag, false},
        {"EnforceMinimumBitrate", enc.blnEnforceMinimumBitrate, false},
        {"UseABR", enc.blnUseABR, false},
        {"AllowBlockTypesToDiffer", enc.blnAllowBlockTypesToDiffer, false},
        {"DisableAllFiltering", enc.blnDisableAllFiltering, false},
        {"DisableBitReservoir", enc.blnDisableBitReservoir, false},
        {"DisableShortBlocks", enc.blnDisableShortBlocks, false},
        {"ComplyISOMPEGSpec", enc.blnComplyISOMPEGSpec, false},
        {"OnlyUseCustom", enc.blnOnlyUseCustom, false},
        {"HighPassFilteringFreq", enc.blnHighPassFilteringFreq, false},
        {"WidthOfHighPassFilter", enc.blnWidthOfHighPassFilter, false},
        {"LowPassFilteringFreq", enc.blnLowPassFilteringFreq, false},
        {"WidthOfLowPassFilter", enc.blnWidthOfLowPassFilter, false},
    };
    // The streamed name marks which entry failed, since all the checks share one line.
    for (const Flag& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;

    struct Text {
        const char* name;
        QString value;
        const char* expected;
    };
    // Entries such as CSWTo13 and HeaderFont4 check the last index of their arrays. A reader that
    // stops short of the end would leave "old" there.
    const Text texts[] = {
        {"SkinScheme", pref.strSkinScheme, "Fun Blue"},
        {"ScanFilter", scanning.strScanFilter, "*.mp3"},
        {"FileNameFormat", coord.strFileNameFormat, "%N2 - :%A: - %T"},
        {"TextSourceSeparator1", coord.strSourceSeparators[0], " "},
        {"TextSourceSeparator2", coord.strSourceSeparators[1], " "},
        {"Order1", coord.strOrder[0], "Album"},
        {"Order2", coord.strOrder[1], "Artist"},
        {"Order3", coord.strOrder[2], "Title"},
        {"CSWFrom0", adv.strCSWFrom[0], ""},
        {"CSWTo13", adv.strCSWTo[13], ""},
        {"HTMLSortKey", html.strHTMLSortKey, ""},
        {"ListTextFont", html.strListTextFont, "Font: Default, Size Default, Colour Default"},
        {"ListTextColour", html.strListTextColour, ""},
        {"OutputExtension", html.strOutputExtension, "html"},
        {"HTMLTitleText", html.strHTMLTitleText, "My Music Collection"},
        {"HeaderFont0", html.strHeaderFont[0], "Font: Default, Size Default, Colour Default"},
        {"HeaderFont4", html.strHeaderFont[4], "Font: Default, Size Default, Colour Default"},
        {"HeaderColour0", html.strHeaderColour[0], ""},
        {"HeaderColour4", html.strHeaderColour[4], ""},
        {"Title", html.strPageTitle, "My Music Collection"},
        {"Description", html.strPageDescription, "My Music Collection"},
        {"Keywords", html.strPageKeywords, "Brellick Software, Sonivard, MP3, Music"},
        {"BackgroundImage", html.strBackgroundImage, ""},
        {"PageColour0", html.strPageColour[0], "Default"},
        {"PageColour4", html.strPageColour[4], "Default"},
        {"Margin0", html.strMargin[0], ""},
        {"Margin3", html.strMargin[3], ""},
        {"SortKey", txt.strSortKey, ""},
        {"TitleText", txt.strTitleText, "My Music Collection"},
        {"UseFolder", enc.strUseFolder, ""},
        {"CustomOptions", enc.strCustomOptions, ""},
    };
    // The expected C strings go through fromUtf8. An expected "" then matches either an empty or a
    // null QString, since QString's == treats the two alike.
    for (const Text& t : texts) EXPECT_EQ(t.value, QString::fromUtf8(t.expected)) << t.name;

    // One table holds int, int32_t and double fields. Each 32-bit value converts exactly to
    // double, so nothing is lost in the comparison.
    struct Number {
        const char* name;
        double value;
        double expected;
    };
    // Braced initialisation of Number straight from an int field would be a narrowing conversion,
    // which the language refuses. The lambda's double parameters take each value by ordinary
    // conversion instead.
    auto num = [](const char* name, double value, double expected) { return Number{name, value, expected}; };
    // ColourChange's default is compared as a signed 32-bit value, so a negative expected number
    // is intended.
    const Number numbers[] = {
        num("ColourChange", adv.lngColourChange, -2147483640.0),
        num("ColourChangeQ", adv.lngColourChangeQ, 12582912),
        num("ColourNoChange", adv.lngColourNoChange, 8421504),
        num("ColourDelete", adv.lngColourDelete, 192),
        num("TrackNumLimit", adv.intTrackNumLimit, 30),
        num("NumUpperCaseWords0", adv.intNumUpperCaseWords[0], 0),
        num("NumCapitalisedWords1", adv.intNumCapitalisedWords[1], 0),
        num("HTMLNumColumnHeadings", html.intHTMLNumColumnHeadings, 0),
        num("HTMLSortOrder", html.lngHTMLSortOrder, 0),
        num("PageLinksAppear", html.lngPageLinksAppear, 0),
        num("NumColumnHeadings", txt.intNumColumnHeadings, 0),
        num("SortOrder", txt.lngSortOrder, 0),
        num("Bitrate", enc.lngBitrate, 12),
        num("Mode", enc.lngMode, 0),
        num("Optimisation", enc.lngOptimisation, 0),
        num("MaximumVBRBitrate", enc.lngMaximumVBRBitrate, 12),
        num("Quality", enc.intQuality, 4),
        num("TargetBitrateForABR", enc.intTargetBitrateForABR, 128),
        num("ATHControl", enc.lngATHControl, 0),
        num("AlgorithmQuality", enc.lngAlgorithmQuality, 0),
        num("OutputSamplingFrequency", enc.lngOutputSamplingFrequency, 1),
        num("HighPassFilteringFreqkHz", enc.dblHighPassFilteringFreqkHz, 0.001),
        num("WidthOfHighPassFilterkHz", enc.dblWidthOfHighPassFilterkHz, 0),
        num("LowPassFilteringFreqkHz", enc.dblLowPassFilteringFreqkHz, 50000),
        num("WidthOfLowPassFilterkHz", enc.dblWidthOfLowPassFilterkHz, 0),
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place. This matters only for 0.001, since
    // the whole numbers convert exactly.
    for (const Number& n : numbers) EXPECT_DOUBLE_EQ(n.value, n.expected) << n.name;

    // One empty rule element each.
    ASSERT_EQ(scanning.udtScanRules.size(), 1u);
    // Reading no rules still leaves one element, whose texts are empty and whose flag is false.
    EXPECT_TRUE(scanning.udtScanRules[0].Choice.isEmpty());
    EXPECT_FALSE(scanning.udtScanRules[0].CaseSensitive);
    ASSERT_EQ(coord.udtSimulateRules.size(), 1u);
    // The simulate-rule element has zero points and an empty range.
    EXPECT_EQ(coord.udtSimulateRules[0].Point1, 0);
    EXPECT_TRUE(coord.udtSimulateRules[0].Range.isEmpty());
}

TEST_F(ReadOptionsTest, BooleansReadFromEitherStoredForm) {
    // Numeric forms ("1", "0", "-1") and word forms in any letter case are all accepted. "-1"
    // reads as true, like "1".
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"0", false},   {"True", true},  {"False", false},
                                                  {"-1", true}, {"true", true}, {"FALSE", false}};
    // Each case overwrites the same key and reads again. Because the expected values alternate, a
    // read that kept the previous value would fail.
    for (const auto& [text, expected] : cases) {
        Store("Preferences", "UseRecycleBin", text);
        GetPreferences(pref);
        EXPECT_EQ(pref.blnUseRecycleBin, expected) << text;
    }
}

TEST_F(ReadOptionsTest, StoredTextsAreTakenAsTheyAre) {
    // An empty stored filter is taken as empty and is not replaced by the "*.mp3" default. Only a
    // missing key gives the default.
    Store("MP3ScanningCentre", "ScanFilter", "");
    Store("Preferences", "SkinScheme", "Deep Red");
    GetPreferences(pref);
    GetScanningCentreOptions(scanning);
    EXPECT_EQ(scanning.strScanFilter, QString());
    EXPECT_EQ(pref.strSkinScheme, "Deep Red");
}

// A value its type code cannot convert ends the reader with the conversion's
// error (13 or 6) and the reader's name as the last trail entry.
TEST_F(ReadOptionsTest, UnconvertibleValuesRaiseWithTheReadersName) {
    // reader is the name expected as the last entry of the error's '|'-separated trail.
    struct Case {
        const char* reader;
        std::function<void()> read;
        const char* section;
        const char* key;
        const char* text;
        int32_t error;
    };
    // An empty text is refused for a Boolean (ClearResults) and for a number (Bitrate, SortOrder).
    // These strict readers differ from the lenient codes in
    // LenientNumbersReadUnreadableTextAsZero.
    const Case cases[] = {
        {"GetPreferences", [&] { GetPreferences(pref); }, "Preferences", "UseSkins", "maybe", ErrNo::TypeMismatch},
        {"GetScanningCentreOptions", [&] { GetScanningCentreOptions(scanning); }, "MP3ScanningCentre", "ClearResults",
         "", ErrNo::TypeMismatch},
        {"GetFileNameTagCoordinatorOptions", [&] { GetFileNameTagCoordinatorOptions(coord); }, "SourceSeparator", "3",
         "comma", ErrNo::TypeMismatch},
        {"GetFileNameTagCoordinatorAdvOptions", [&] { GetFileNameTagCoordinatorAdvOptions(adv); },
         "FileNameTagCoordinator", "TheAtEnd", "x", ErrNo::TypeMismatch},
        {"GetFileNameTagCoordinatorAdvOptions", [&] { GetFileNameTagCoordinatorAdvOptions(adv); }, "SpecialWordsFormat",
         "4", "40000", ErrNo::Overflow},
        {"GetFileNameTagCoordinatorAdvOptions", [&] { GetFileNameTagCoordinatorAdvOptions(adv); },
         "FileNameTagCoordinator", "TrackNumLimit", "99999", ErrNo::Overflow},
        {"GetMusicCataloguerHTMLOptions", [&] { GetMusicCataloguerHTMLOptions(html); }, "MusicCataloguerHTML",
         "SortOrder", "down", ErrNo::TypeMismatch},
        {"GetHTMLCataloguerHeaderOptions", [&] { GetHTMLCataloguerHeaderOptions(html); }, "MusicCataloguerHTML",
         "PageLinksAppear", "top", ErrNo::TypeMismatch},
        {"GetMusicCataloguerTextOptions", [&] { GetMusicCataloguerTextOptions(txt); }, "MusicCataloguerText",
         "SortOrder", "", ErrNo::TypeMismatch},
        {"GetTextCataloguerHeaderOptions", [&] { GetTextCataloguerHeaderOptions(txt); }, "MusicCataloguerText",
         "ListProps", "yes", ErrNo::TypeMismatch},
        {"GetEncoderDecoderOptions", [&] { GetEncoderDecoderOptions(enc); }, "EncoderDecoder", "Bitrate", "",
         ErrNo::TypeMismatch},
        {"GetEncoderDecoderOptions", [&] { GetEncoderDecoderOptions(enc); }, "EncoderDecoder", "EnableVBR", "on",
         ErrNo::TypeMismatch},
        {"GetEncoderDecoderOptions", [&] { GetEncoderDecoderOptions(enc); }, "EncoderDecoder", "AlgorithmQuality",
         "high", ErrNo::TypeMismatch},
    };
    // SCOPED_TRACE adds section/key to every failure in the iteration, because the loop body is
    // shared.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // Declared inside the loop, so a new TempHome is made and destroyed once per case.
        TempHome fresh;
        Store(c.section, c.key, c.text);
        // ErrorOf calls the reader directly, not through GetMainOptions. So the reader's own name
        // ends the trail, with no GetMainOptions entry after it.
        const SvError e = ErrorOf(c.read);
        EXPECT_EQ(e.number(), c.error);
        // The '|' before the name keeps a longer name that merely ends the same way from matching.
        EXPECT_TRUE(e.description().endsWith(QLatin1Char('|') + QLatin1String(c.reader)))
            << e.description().toStdString();
    }
}

// A stored value its reader refuses (an option reader, or a dialog's reader
// finding a position its control does not have) is reported once: the key
// then holds its default (a Boolean as "1" or "0", which the Options dialog's
// number reads take alike; "0" for a default the type cannot take), the next
// read is clean, and every other key of the store keeps its bytes.
TEST_F(ReadOptionsTest, RefusedValuesAreReportedOnceAndReplacedByTheirDefault) {
    // repaired is the exact text the store must hold for the key after the first read.
    struct Case {
        std::function<void()> read;
        const char* section;
        const char* key;
        const char* refused;
        const char* repaired;
        int32_t error;
    };
    // The repaired text is compared byte for byte. ColourDelete's default therefore goes back in
    // its hexadecimal form, "&H000000C0", and 1Point1's goes back empty. The last six cases use
    // the dialogs' Read(), which refuse a position their control lacks and raise
    // InvalidPropertyValue rather than a conversion error.
    const Case cases[] = {
        {[&] { GetPreferences(pref); }, "Preferences", "UseSkins", "maybe", "1", ErrNo::TypeMismatch},
        {[&] { GetPreferences(pref); }, "Preferences", "WebHelp", "", "0", ErrNo::TypeMismatch},
        {[&] { GetScanningCentreOptions(scanning); }, "ScanRules", "NumScanRules", "-1", "0",
         ErrNo::SubscriptOutOfRange},
        {[&] { GetFileNameTagCoordinatorOptions(coord); }, "SimulateRules", "NumSimulateRules", "40000", "0",
         ErrNo::Overflow},
        {[&] { GetFileNameTagCoordinatorOptions(coord); }, "SimulateRules", "1Point1", "-99999", "", ErrNo::Overflow},
        {[&] { GetFileNameTagCoordinatorAdvOptions(adv); }, "FileNameTagCoordinator", "TrackNumLimit", "99999", "30",
         ErrNo::Overflow},
        {[&] { GetFileNameTagCoordinatorAdvOptions(adv); }, "FileNameTagCoordinator", "ColourDelete", "&H1FFFFFFFF",
         "&H000000C0", ErrNo::Overflow},
        {[&] { GetMusicCataloguerHTMLOptions(html); }, "MusicCataloguerHTML", "SortOrder", "-70000", "0",
         ErrNo::Overflow},
        {[&] { GetMusicCataloguerTextOptions(txt); }, "MusicCataloguerText", "ColumnHeadingWidth1", "1e9", "0",
         ErrNo::Overflow},
        {[&] { GetEncoderDecoderOptions(enc); }, "EncoderDecoder", "Bitrate", "99999999999", "12", ErrNo::Overflow},
        {[&] { GetEncoderDecoderOptions(enc); }, "EncoderDecoder", "LowPassFilteringFreqkHz", "1e400", "50000",
         ErrNo::Overflow},
        {[] { OptionsSettings().Read(); }, "MusicCataloguerHTML", "SortOrder", "5", "0", ErrNo::InvalidPropertyValue},
        {[] { OptionsSettings().Read(); }, "MusicCataloguerText", "SortOrder", "-2", "0", ErrNo::InvalidPropertyValue},
        {[] { MassTaggingOverrideToolSettings().Read(); }, "MassTaggingOverrideTool", "ID3v1Genre", "500", "0",
         ErrNo::InvalidPropertyValue},
        {[] { HTMLCataloguerHeaderSettings().Read(); }, "MusicCataloguerHTML", "PageLinksAppear", "3", "0",
         ErrNo::InvalidPropertyValue},
        {[] { EncoderOptionSettings().Read(); }, "EncoderDecoder", "Bitrate", "19", "12", ErrNo::InvalidPropertyValue},
        {[] { EncoderOptionSettings().Read(); }, "EncoderDecoder", "Mode", "-1", "0", ErrNo::InvalidPropertyValue},
        {[] { EncoderOptionSettings().Read(); }, "EncoderDecoder", "OutputSamplingFrequency", "0", "1",
         ErrNo::InvalidPropertyValue},
    };
    // Each case starts from a new TempHome, so nothing written in one case reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.refused);
        TempHome fresh;
        // Keys with spaces, a tab, non-ASCII text and a backslash surround the refused key. A
        // repair that rewrote or re-encoded the rest of the store would change their bytes and
        // fail the comparison below.
        Store("Other", "Spaced", " a\tb ");
        Store(c.section, "Neighbour", "caf\u00E9 \u65E5");
        // Counts of 1 make the readers reach the per-rule keys 1Point1 and ColumnHeadingWidth1.
        // Without a count those keys are never read, as RuleKeysWithoutACountAreNotRead shows.
        Store("SimulateRules", "NumSimulateRules", "1");
        Store("MusicCataloguerText", "NumColumnHeadings", "1");
        Store(c.section, c.key, c.refused);
        Store("Other", "Last", "\\ kept");
        // The bytes are taken after every key is written and before any read, so they are the
        // store exactly as the reader finds it.
        const QByteArray before = ReadBytes(SettingsStorePath());

        // The first read reports the refused value with the expected error number.
        EXPECT_EQ(ErrorOf(c.read).number(), c.error);
        // After the first read the key holds the repaired text.
        EXPECT_EQ(Stored(c.section, c.key), c.repaired);
        QByteArray expected = before;
        // The leading newline anchors the match at a line start, so keys like "Neighbour" or
        // "1Point1" cannot be hit by a shorter key. For example, SortOrder refused "5" turns
        // "\nSortOrder=5\n" into "\nSortOrder=0\n".
        const QByteArray line = QByteArray("\n") + c.key + "=";
        expected.replace(line + c.refused + "\n", line + c.repaired + "\n");
        // Comparing as std::string makes gtest print both stores in full when they differ.
        EXPECT_EQ(ReadBytes(SettingsStorePath()).toStdString(), expected.toStdString());
        // The second read finds only the repaired default, so it raises nothing.
        EXPECT_EQ(ErrorOf(c.read).number(), 0);
    }
}

// Several values of one group refused at once (by the option readers at a
// start, by a window's or dialog's reader): one reading reports the first of
// them once, puts every key's default in its place and reads on to the keys
// after them; the next reading is clean, and every other key keeps its bytes.
TEST_F(ReadOptionsTest, SeveralRefusedValuesOfOneGroupAreAllRepairedAtOneReading) {
    // One refused key, with the text it is written as and the text it must become.
    struct Refused {
        const char* section;
        const char* key;
        const char* refused;
        const char* repaired;
    };
    // A reader, the keys it must refuse and repair, and the good keys it must still read after
    // them.
    struct Case {
        const char* reader;
        std::function<void()> read;
        // Listed in the order the reader meets the keys, so front() is the one whose error is
        // raised.
        std::vector<Refused> refused;  // in reading order
        int32_t error;                 // the first one's
        // Keys read after them: section, key, value; and those values read.
        std::vector<std::array<const char*, 3>> good;
        // goodRead checks that the reader took the good values, which proves it read on past the
        // refused keys.
        std::function<bool()> goodRead;
    };
    // These are declared outside the table so the lambdas can capture them by reference. goodRead
    // inspects the same objects that read filled.
    OptionsSettings dialog;
    EncoderOptionSettings encoder;
    FileNameTagCoordAdvSettings advanced;
    MassTaggingOverrideToolSettings overrides;
    PlaylistManagerSettings playlists;
    // In some cases the refused keys raise different errors, such as Overflow then TypeMismatch in
    // the first case. Only the first one's number is expected.
    const Case cases[] = {
        {"GetMainOptions",
         [&] { GetMainOptions(o); },
         {{"EncoderDecoder", "Bitrate", "99999999999", "12"},
          {"EncoderDecoder", "AlgorithmQuality", "high", "0"},
          {"EncoderDecoder", "LowPassFilteringFreqkHz", "1e400", "50000"}},
         ErrNo::Overflow,
         {{"EncoderDecoder", "WidthOfLowPassFilterkHz", "2.5"}},
         [&] { return enc.dblWidthOfLowPassFilterkHz == 2.5; }},
        // Refused in two groups: both repaired, the first reported.
        {"GetMainOptions",
         [&] { GetMainOptions(o); },
         {{"Preferences", "WebHelp", "", "0"}, {"MusicCataloguerText", "SortOrder", "", "0"}},
         ErrNo::TypeMismatch,
         {{"EncoderDecoder", "CustomOptions", "-k"}},
         [&] { return enc.strCustomOptions == "-k"; }},
        {"ReadOptionsSettings",
         [&] { ReadThenShow([&] { dialog.Read(); }, [] {}); },
         {{"MusicCataloguerHTML", "SortOrder", "5", "0"}, {"MusicCataloguerText", "SortBy", "99999", "0"}},
         ErrNo::InvalidPropertyValue,
         {{"MusicCataloguerText", "SortKey", "Artist"}},
         [&] { return dialog.ComboSortKeyText == "Artist"; }},
        {"ReadEncoderDecoderOptionsSettings",
         [&] { ReadThenShow([&] { encoder.Read(); }, [] {}); },
         {{"EncoderDecoder", "Bitrate", "19", "12"},
          {"EncoderDecoder", "Mode", "-1", "0"},
          {"EncoderDecoder", "OutputSamplingFrequency", "0", "1"}},
         ErrNo::InvalidPropertyValue,
         {{"EncoderDecoder", "WidthOfLowPassFilterkHz", "2.5"}},
         [&] { return encoder.TextLowPassWidth == "2.5"; }},
        // Its lists take what reading appends once, however often the
        // reading starts again.
        {"ReadFileNameTagCoordinatorAdvSettings",
         [&] {
             // A new object replaces the old one before each reading. The second reading then
             // starts from empty lists, and ListSpecialWordsFormat[1] must equal exactly {"of"}
             // both times.
             advanced = FileNameTagCoordAdvSettings{};
             // The read goes through ReadThenShow with an empty second step. Its error still
             // reaches ErrorOf, as the check on first.number() requires.
             ReadThenShow([&] { advanced.Read(); }, [] {});
         },
         {{"SpecialWordsFormat", "0", "40000", "0"}, {"FileNameTagCoordinator", "TheAtEnd", "99999", "0"}},
         ErrNo::Overflow,
         {{"SpecialWordsFormat", "1", "1"},
          {"SpecialWordsFormat", "11", "of"},
          {"FileNameTagCoordinator", "TrackNumLimit", "12"}},
         [&] { return advanced.ListSpecialWordsFormat[1] == QStringList{"of"} && advanced.TextTrackNumLimit == "12"; }},
        {"ReadMassTaggingOverrideToolSettings",
         [&] { overrides.Read(); },
         {{"MassTaggingOverrideTool", "OverrideID3v1Tag", "99999", "0"},
          {"MassTaggingOverrideTool", "ID3v1Genre", "500", "0"}},
         ErrNo::Overflow,
         {{"MassTaggingOverrideTool", "OverrideID3v2Tag", "1"}},
         [&] { return overrides.CheckID3v2Tag; }},
        {"ReadPlaylistManagerSettings",
         [&] { playlists.Read(); },
         {{"PlaylistManager", "PlaylistFormat", "99999", "0"}, {"PlaylistManager", "FileInfo", "maybe", "1"}},
         ErrNo::Overflow,
         {},
         [&] { return playlists.OptionFileInfo; }},
    };
    for (const Case& c : cases) {
        // Traces each failure with the reader and the first refused key, since the cases share one
        // loop body.
        SCOPED_TRACE(std::string(c.reader) + " " + c.refused.front().key);
        TempHome fresh;
        // Marks the store as already started, so GetMainOptions works only on the keys written
        // here. FirstStartReadsTheStartingValues covers the other path.
        Store("Settings", "Initialised", "True");
        Store("Other", "Spaced", " a\tb ");
        // A neighbour goes into each refused key's section. Two refused keys in one section write
        // the same neighbour twice, leaving a single line.
        for (const Refused& r : c.refused) Store(r.section, "Neighbour", "caf\u00E9 \u65E5");
        for (const Refused& r : c.refused) Store(r.section, r.key, r.refused);
        // Good keys are written after the refused ones, so they sit after them in the store.
        for (const auto& [section, key, value] : c.good) Store(section, key, value);
        Store("Other", "Last", "\\ kept");
        // The expected store is the written one with each refused line swapped for its repaired
        // line. Every other byte must stay as written.
        QByteArray expected = ReadBytes(SettingsStorePath());
        for (const Refused& r : c.refused) {
            const QByteArray line = QByteArray("\n") + r.key + "=";
            expected.replace(line + r.refused + "\n", line + r.repaired + "\n");
        }
        // Scrambling here keeps goodRead from passing on a value that the previous case left in o.
        Scramble(o);

        const SvError first = ErrorOf(c.read);
        EXPECT_EQ(first.number(), c.error);
        // contains rather than endsWith, so the reader's name may stand anywhere in the trail.
        EXPECT_TRUE(first.description().contains(QLatin1Char('|') + QLatin1String(c.reader)))
            << first.description().toStdString();
        // All of one reading's refused keys must be repaired, not just the first.
        EXPECT_EQ(ReadBytes(SettingsStorePath()).toStdString(), expected.toStdString());
        EXPECT_TRUE(c.goodRead());

        // The record is scrambled again so the second read has to assign the good values afresh.
        Scramble(o);
        // After the repair the same reader raises nothing.
        EXPECT_EQ(ErrorOf(c.read).number(), 0);
        EXPECT_TRUE(c.goodRead());
        // The clean second read writes nothing, so the store is still byte for byte the repaired
        // one.
        EXPECT_EQ(ReadBytes(SettingsStorePath()).toStdString(), expected.toStdString());
    }
}

// The default put in place of a refused flag reads alike in the option
// reader and in the Options dialog, which reads the same key as a number.
TEST_F(ReadOptionsTest, ARefusedFlagReadsAsItsDefaultInTheOptionsDialogToo) {
    // Member pointers let one loop check a GeneralPreferences flag and the OptionsSettings int
    // that shows the same key.
    struct Case {
        const char* key;
        bool value;  // the default
        bool GeneralPreferences::*option;
        int OptionsSettings::*box;
    };
    // One default true and one false, so the dialog must read both 1 and 0.
    const Case cases[] = {
        {"UseSkins", true, &GeneralPreferences::blnUseSkins, &OptionsSettings::CheckUseSkins},
        {"UseRecycleBin", false, &GeneralPreferences::blnUseRecycleBin, &OptionsSettings::CheckRecycleBin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempHome fresh;
        Store("Preferences", c.key, "maybe");
        // The first read refuses "maybe" and writes the default back.
        EXPECT_EQ(ErrorOf([&] { GetPreferences(pref); }).number(), ErrNo::TypeMismatch);
        // The second read then finds the repaired text and raises nothing.
        EXPECT_EQ(ErrorOf([&] { GetPreferences(pref); }).number(), 0);
        // The option reader now holds the default, read from the repaired key.
        EXPECT_EQ(pref.*c.option, c.value);
        OptionsSettings dialog;
        dialog.Read();
        // The dialog reads the same key as a number: a repaired "1" gives 1 and "0" gives 0.
        EXPECT_EQ(dialog.*c.box, c.value ? 1 : 0);
    }
}

// Lenient number codes never fail: text that is no number reads as 0.
TEST_F(ReadOptionsTest, LenientNumbersReadUnreadableTextAsZero) {
    // "many" reads as a count of 0. The array then holds only its empty element, with no error.
    Store("ScanRules", "NumScanRules", "many");
    Store("SpecialWordsFormat", "0", "five");
    // An empty TrackNumLimit reads as 0, not as its default of 30.
    Store("FileNameTagCoordinator", "TrackNumLimit", "");
    Store("EncoderDecoder", "Quality", "");
    // An empty double reads as 0.0, not as its default of 0.001.
    Store("EncoderDecoder", "HighPassFilteringFreqkHz", "");
    GetScanningCentreOptions(scanning);
    GetFileNameTagCoordinatorAdvOptions(adv);
    GetEncoderDecoderOptions(enc);
    // Size 1 means zero rules read plus the trailing empty element.
    EXPECT_EQ(scanning.udtScanRules.size(), 1u);
    EXPECT_EQ(adv.intNumUpperCaseWords[0], 0);
    EXPECT_EQ(adv.intTrackNumLimit, 0);
    EXPECT_EQ(enc.intQuality, 0);
    EXPECT_EQ(enc.dblHighPassFilteringFreqkHz, 0.0);
}

TEST_F(ReadOptionsTest, ErrorKeepsWhatWasReadBeforeIt) {
    // DisplayMessageBox and UseRecycleBin come before WebHelp in the Preferences read, so both are
    // assigned before the error.
    Store("Preferences", "DisplayMessageBox", "0");
    Store("Preferences", "WebHelp", "sometimes");
    // These values were set by Scramble. The fields read after WebHelp must still hold them.
    const bool oldWriteReadOnly = pref.blnWriteReadOnly;
    const QString oldScheme = pref.strSkinScheme;

    EXPECT_EQ(ErrorOf([&] { GetPreferences(pref); }).number(), ErrNo::TypeMismatch);
    EXPECT_FALSE(pref.blnDisplayMessageBox);  // read before the error
    EXPECT_FALSE(pref.blnUseRecycleBin);      // its default, also read before
    // WriteReadOnly and SkinScheme come after WebHelp, so the error leaves them as they were.
    EXPECT_EQ(pref.blnWriteReadOnly, oldWriteReadOnly);
    EXPECT_EQ(pref.strSkinScheme, oldScheme);
}

// ---- scan rules ----------------------------------------------------------

void StoreScanRule(int n, const char* choice, const char* scope, const char* filter, const char* target,
                   const char* caseSensitive) {
    // The rule's number comes first in its keys ("2Choice").
    const QString r = QStringLiteral("ScanRules"), num = QString::number(n);
    // Each part is written as text (SettingType::String). The reader does its own conversion,
    // "False" and "1" included.
    SaveOptionSetting(r, num + "Choice", choice, SettingType::String);
    SaveOptionSetting(r, num + "Scope", scope, SettingType::String);
    SaveOptionSetting(r, num + "Filter", filter, SettingType::String);
    SaveOptionSetting(r, num + "Target", target, SettingType::String);
    // A null caseSensitive leaves the key out. MissingRuleEndsTheWholeReadWithBothTrailEntries
    // uses this for rule 2, whose flag then reads as false.
    if (caseSensitive) SaveOptionSetting(r, num + "CaseSensitive", caseSensitive, SettingType::String);
}

TEST_F(ReadOptionsTest, ScanRulesInStoredOrderThenOneEmptyElement) {
    // Rule keys are read only up to this count.
    Store("ScanRules", "NumScanRules", "2");
    StoreScanRule(1, "Only include files", "containing", "Live", "in File Name", "False");
    StoreScanRule(2, "Don't include files", "equal to", "1999", "in ID3v1 Year", "1");

    GetScanningCentreOptions(scanning);
    // A count of 2 gives 3 elements: the two stored rules, then one empty element at the end.
    ASSERT_EQ(scanning.udtScanRules.size(), 3u);
    EXPECT_EQ(scanning.udtScanRules[0].Choice, "Only include files");
    EXPECT_EQ(scanning.udtScanRules[0].Scope, "containing");
    EXPECT_EQ(scanning.udtScanRules[0].Filter, "Live");
    EXPECT_EQ(scanning.udtScanRules[0].Target, "in File Name");
    // Stored "False" reads as false.
    EXPECT_FALSE(scanning.udtScanRules[0].CaseSensitive);
    EXPECT_EQ(scanning.udtScanRules[1].Choice, "Don't include files");
    EXPECT_EQ(scanning.udtScanRules[1].Target, "in ID3v1 Year");
    // Stored "1" reads as true.
    EXPECT_TRUE(scanning.udtScanRules[1].CaseSensitive);
    EXPECT_TRUE(scanning.udtScanRules[2].Choice.isEmpty());
    EXPECT_FALSE(scanning.udtScanRules[2].CaseSensitive);

    // Read again: rebuilt, not appended to.
    GetScanningCentreOptions(scanning);
    // Still 3 after the second read, so the array is sized from the count each time and not grown.
    EXPECT_EQ(scanning.udtScanRules.size(), 3u);
    EXPECT_EQ(scanning.udtScanRules[1].Filter, "1999");
}

TEST_F(ReadOptionsTest, RuleKeysWithoutACountAreNotRead) {
    // Rule 1 is stored, but with no NumScanRules key the count is 0.
    StoreScanRule(1, "Only include files", "containing", "Live", "in File Name", "False");
    GetScanningCentreOptions(scanning);
    ASSERT_EQ(scanning.udtScanRules.size(), 1u);
    // The stored rule 1 is ignored: the single element is the empty one.
    EXPECT_TRUE(scanning.udtScanRules[0].Choice.isEmpty());
}

TEST_F(ReadOptionsTest, MissingRuleEndsTheWholeReadWithBothTrailEntries) {
    Store("Settings", "Initialised", "True");  // no first run: only what is stored here
    // UseSkins is stored as 0 while the field is set to true, so a read of Preferences shows as
    // false.
    Store("Preferences", "UseSkins", "0");
    pref.blnUseSkins = true;
    // The count promises three rules, but only rules 1 and 2 are stored. Reading rule 3 raises the
    // TypeMismatch.
    Store("ScanRules", "NumScanRules", "3");
    StoreScanRule(1, "Only include files", "containing", "Live", "in File Name", "True");
    StoreScanRule(2, "Don't include files", "less than", "3", "in ID3v2 Year", nullptr);
    // Both groups come after scanning, so these values must survive the failed read.
    const QString oldFormat = coord.strFileNameFormat;
    const int32_t oldBitrate = enc.lngBitrate;

    // The error passes out through GetMainOptions, which adds its own name after the scanning
    // reader's.
    const SvError e = ErrorOf([&] { GetMainOptions(o); });
    EXPECT_EQ(e.number(), ErrNo::TypeMismatch);
    // The trail runs from the reader that failed outward:
    // "|GetScanningCentreOptions|GetMainOptions".
    EXPECT_TRUE(e.description().endsWith("|GetScanningCentreOptions|GetMainOptions")) << e.description().toStdString();

    // Preferences are read before scanning, so that group was applied.
    EXPECT_FALSE(pref.blnUseSkins);  // preferences were read
    // The array is sized to the count plus one before any rule is read, so it stays at 4 after the
    // failure.
    ASSERT_EQ(scanning.udtScanRules.size(), 4u);
    EXPECT_TRUE(scanning.udtScanRules[0].CaseSensitive);
    EXPECT_EQ(scanning.udtScanRules[0].Target, "in File Name");
    EXPECT_EQ(scanning.udtScanRules[1].Choice, "Don't include files");
    EXPECT_EQ(scanning.udtScanRules[1].Target, "in ID3v2 Year");
    EXPECT_FALSE(scanning.udtScanRules[1].CaseSensitive);
    // Elements 2 and 3 stay empty: rule 3 failed and element 3 is the trailing one.
    EXPECT_TRUE(scanning.udtScanRules[2].Choice.isEmpty());
    EXPECT_TRUE(scanning.udtScanRules[3].Choice.isEmpty());
    // The groups after it were not read.
    EXPECT_EQ(coord.strFileNameFormat, oldFormat);
    EXPECT_EQ(enc.lngBitrate, oldBitrate);
}

// A count the arrays cannot hold is refused before the array is touched.
TEST_F(ReadOptionsTest, RuleCountsOutsideTheirRangeAreRefusedUpFront) {
    // count is stored as text. error is what the rule reader must raise for it.
    struct Case {
        const char* section;
        const char* key;
        const char* count;
        int32_t error;
    };
    // 32767 overflows while 32766 is accepted, as the end of this test shows. A negative count
    // raises SubscriptOutOfRange, not Overflow.
    const Case cases[] = {
        {"ScanRules", "NumScanRules", "32767", ErrNo::Overflow},
        {"ScanRules", "NumScanRules", "2147483647", ErrNo::Overflow},
        {"ScanRules", "NumScanRules", "-1", ErrNo::SubscriptOutOfRange},
        {"SimulateRules", "NumSimulateRules", "40000", ErrNo::Overflow},
        {"SimulateRules", "NumSimulateRules", "-5", ErrNo::SubscriptOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.count);
        TempHome fresh;
        // Each case starts from the three "old" elements, so an array left alone can be
        // recognised.
        Scramble(o);
        Store(c.section, c.key, c.count);
        // The section name chooses between the two rule readers.
        const bool scan = QLatin1String(c.section) == QLatin1String("ScanRules");
        const SvError e = ErrorOf([&] {
            if (scan) GetScanningCentreOptions(scanning);
            else GetFileNameTagCoordinatorOptions(coord);
        });
        EXPECT_EQ(e.number(), c.error);
        // Still 3 elements with Choice "old", so the refused count did not resize or touch the
        // array.
        EXPECT_EQ(scan ? scanning.udtScanRules.size() : coord.udtSimulateRules.size(), 3u);
        EXPECT_EQ(scan ? scanning.udtScanRules[0].Choice : coord.udtSimulateRules[0].Choice, "old");
    }

    // The largest count is taken: the array is sized for it and the first
    // missing rule then stops the read.
    TempHome fresh;
    // 32766 is accepted: the array becomes 32767 elements, the count plus the trailing empty one.
    Store("ScanRules", "NumScanRules", "32766");
    // With no rule keys stored, rule 1 is missing and raises TypeMismatch after the resize.
    EXPECT_EQ(ErrorOf([&] { GetScanningCentreOptions(scanning); }).number(), ErrNo::TypeMismatch);
    EXPECT_EQ(scanning.udtScanRules.size(), 32767u);
}

// ---- coordinator ---------------------------------------------------------

TEST_F(ReadOptionsTest, SimulateRulesReadWithMissingPointsAsZero) {
    Store("SimulateRules", "NumSimulateRules", "2");
    Store("SimulateRules", "1Choice", "Only include");
    Store("SimulateRules", "1Range", "up to");
    Store("SimulateRules", "1Point", "separator");
    // Unlike a missing scan rule, a missing point does not fail: 1Point1 reads as 0.
    Store("SimulateRules", "1Point2", "3");  // 1Point1 missing
    Store("SimulateRules", "2Choice", "Don't include");
    Store("SimulateRules", "2Range", "between");
    Store("SimulateRules", "2Point", "character");
    Store("SimulateRules", "2Point1", "2");
    Store("SimulateRules", "2Point2", "4");

    GetFileNameTagCoordinatorOptions(coord);
    // Two rules read plus the trailing empty element.
    ASSERT_EQ(coord.udtSimulateRules.size(), 3u);
    EXPECT_EQ(coord.udtSimulateRules[0].Choice, "Only include");
    EXPECT_EQ(coord.udtSimulateRules[0].Range, "up to");
    EXPECT_EQ(coord.udtSimulateRules[0].Point, "separator");
    EXPECT_EQ(coord.udtSimulateRules[0].Point1, 0);
    EXPECT_EQ(coord.udtSimulateRules[0].Point2, 3);
    EXPECT_EQ(coord.udtSimulateRules[1].Point, "character");
    EXPECT_EQ(coord.udtSimulateRules[1].Point1, 2);
    EXPECT_EQ(coord.udtSimulateRules[1].Point2, 4);
    EXPECT_TRUE(coord.udtSimulateRules[2].Choice.isEmpty());
}

// Rule 12's "Point" and rule 2's "Point1" must not share a key.
TEST_F(ReadOptionsTest, TwelveSimulateRulesKeepTheirOwnFields) {
    Store("SimulateRules", "NumSimulateRules", "12");
    for (int n = 1; n <= 12; ++n) {
        const QString num = QString::number(n);
        // Odd rules get "character" and even ones "separator", so neighbouring rules differ.
        Store("SimulateRules", num + "Point", n % 2 ? "character" : "separator");
        // Point1 is n and Point2 is 100 + n, so every value names its rule. For rule 12 the
        // expected values are 12 and 112.
        Store("SimulateRules", num + "Point1", QString::number(n));
        Store("SimulateRules", num + "Point2", QString::number(100 + n));
    }
    GetFileNameTagCoordinatorOptions(coord);
    // Twelve rules read plus the trailing empty element.
    ASSERT_EQ(coord.udtSimulateRules.size(), 13u);
    for (int n = 1; n <= 12; ++n) {
        const SimulateRule& rule = coord.udtSimulateRules[size_t(n - 1)];
        EXPECT_EQ(rule.Point, n % 2 ? "character" : "separator") << n;
        EXPECT_EQ(rule.Point1, n) << n;
        EXPECT_EQ(rule.Point2, 100 + n) << n;
    }
}

TEST_F(ReadOptionsTest, UserSeparatorsAreOneCharacterOrABlank) {
    // Only the first character of a stored separator is kept ("_-" gives "_"). An empty text gives
    // a blank, and two blanks give one.
    const std::pair<const char*, const char*> cases[] = {{"_-", "_"}, {"", " "}, {"#", "#"}, {"  ", " "}};
    for (const auto& [stored, expected] : cases) {
        Store("SourceSeparator", "TextSourceSeparator1", stored);
        GetFileNameTagCoordinatorOptions(coord);
        EXPECT_EQ(coord.strSourceSeparators[0], QString::fromUtf8(expected)) << "stored '" << stored << "'";
        // The second separator is never stored here, so it keeps its blank default whatever the
        // first one was.
        EXPECT_EQ(coord.strSourceSeparators[1], " ");
    }
}

TEST_F(ReadOptionsTest, ColoursReadAsDecimalOrHexadecimal) {
    // "&H" marks a hexadecimal value, read as 32 bits. 0x80000005 is 2147483653, which is over the
    // signed range, so the result is 2147483653 − 4294967296 = −2147483643.
    const std::pair<const char*, int32_t> cases[] = {
        {"255", 255}, {"-2147483640", -2147483640}, {"&H00C00000", 12582912}, {"&H80000005", -2147483643}};
    // Each case rewrites the same key, so the reads show each stored form on its own.
    for (const auto& [stored, expected] : cases) {
        Store("FileNameTagCoordinator", "ColourChange", stored);
        GetFileNameTagCoordinatorAdvOptions(adv);
        EXPECT_EQ(adv.lngColourChange, expected) << stored;
    }
}

TEST_F(ReadOptionsTest, SpecialWordListsFollowTheirCounts) {
    // The list number comes first, then the word number. "31" to "33" are words 1 to 3 of list 3,
    // which feeds the title's upper-case words.
    Store("SpecialWordsFormat", "3", "3");
    Store("SpecialWordsFormat", "31", "UK");
    Store("SpecialWordsFormat", "32", "USA");
    Store("SpecialWordsFormat", "33", "USSR");
    // List 2 feeds the artist's capitalised words. Its count of 2 makes the reader look for word
    // 22 as well.
    Store("SpecialWordsFormat", "2", "2");
    Store("SpecialWordsFormat", "21", "McCartney");  // word 2 of list 2 missing: empty
    // List 5 has no count yet, so this word is not read until its count is stored.
    Store("SpecialWordsFormat", "512", "word twelve");
    GetFileNameTagCoordinatorAdvOptions(adv);
    EXPECT_EQ(adv.intNumUpperCaseWords[TitleTarget], 3);
    // Exactly as many words as the count, in word-number order.
    EXPECT_EQ(adv.udtSpecialWords[TitleTarget].UpperCase, (std::vector<QString>{"UK", "USA", "USSR"}));
    EXPECT_EQ(adv.intNumCapitalisedWords[ArtistTarget], 2);
    EXPECT_EQ(adv.udtSpecialWords[ArtistTarget].Capitalised, (std::vector<QString>{"McCartney", ""}));

    // A count of 0 keeps the old words; the count says none apply.
    Store("SpecialWordsFormat", "3", "0");
    GetFileNameTagCoordinatorAdvOptions(adv);
    EXPECT_EQ(adv.intNumUpperCaseWords[TitleTarget], 0);
    // The count reads as 0, but the three old words stay in the vector.
    EXPECT_EQ(adv.udtSpecialWords[TitleTarget].UpperCase.size(), 3u);

    // Two-digit word numbers: list 5, word 12.
    Store("SpecialWordsFormat", "5", "12");
    GetFileNameTagCoordinatorAdvOptions(adv);
    // A count of 12 makes the reader take words 51 to 512. Only word 512 was stored, so words 1 to
    // 11 are empty.
    ASSERT_EQ(adv.udtSpecialWords[TitleTarget].Capitalised.size(), 12u);
    EXPECT_EQ(adv.udtSpecialWords[TitleTarget].Capitalised[11], "word twelve");
}

// ---- cataloguer ----------------------------------------------------------

// How an open cataloguer's label follows the extension read: tests/catwin
// (BuildAndViewTest.TheExtensionLabelFollowsTheOptionsReadAgainOnlyWithHtmlOutput).
TEST_F(ReadOptionsTest, HtmlExtensionIsReadIntoTheRecord) {
    // A stored extension replaces the "html" default as written.
    Store("MusicCataloguerHTML", "OutputExtension", "htm");
    GetMusicCataloguerHTMLOptions(html);
    EXPECT_EQ(html.strOutputExtension, "htm");
}

TEST_F(ReadOptionsTest, HtmlColumnsMissingHeadingIsEmptyAndZeroCountKeepsTheOldOnes) {
    // The count is 3, but only headings 1 and 2 are stored.
    Store("MusicCataloguerHTML", "NumColumnHeadings", "3");
    Store("MusicCataloguerHTML", "ColumnHeading1", "Artist");
    Store("MusicCataloguerHTML", "ColumnHeading2", "Title");
    GetMusicCataloguerHTMLOptions(html);
    EXPECT_EQ(html.intHTMLNumColumnHeadings, 3);
    // The missing third heading is read as an empty text, not as an error.
    EXPECT_EQ(html.strHTMLColumnHeadings, (std::vector<QString>{"Artist", "Title", ""}));

    Store("MusicCataloguerHTML", "NumColumnHeadings", "0");
    GetMusicCataloguerHTMLOptions(html);
    EXPECT_EQ(html.intHTMLNumColumnHeadings, 0);
    // A count of 0 leaves the vector holding the three old headings.
    EXPECT_EQ(html.strHTMLColumnHeadings.size(), 3u);
}

TEST_F(ReadOptionsTest, TextColumnWidthMustBeStoredAsAWholeNumber) {
    Store("MusicCataloguerText", "NumColumnHeadings", "3");
    Store("MusicCataloguerText", "ColumnHeading1", "File Name");
    // ColumnHeadingWidth3 is not stored, so reading it raises the error. Headings and widths come
    // before the sort keys in this reader.
    Store("MusicCataloguerText", "ColumnHeadingWidth1", "36");
    Store("MusicCataloguerText", "ColumnHeading2", "Artist");
    // A width with surrounding blanks is still accepted, reading as 20.
    Store("MusicCataloguerText", "ColumnHeadingWidth2", " 20 ");
    Store("MusicCataloguerText", "ColumnHeading3", "Title");
    Store("MusicCataloguerText", "SortBy", "1");
    // The sort keys are read after the columns. These copies of the scrambled values check that
    // the error stopped the read before them.
    const QString oldKey = txt.strSortKey;
    const int32_t oldOrder = txt.lngSortOrder;
    const bool oldSortBy = txt.blnSortBy;

    const SvError e = ErrorOf([&] { GetMusicCataloguerTextOptions(txt); });
    EXPECT_EQ(e.number(), ErrNo::TypeMismatch);
    EXPECT_TRUE(e.description().endsWith("|GetMusicCataloguerTextOptions"));
    // All three headings are assigned before the third width fails.
    EXPECT_EQ(txt.strColumnHeadings, (std::vector<QString>{"File Name", "Artist", "Title"}));
    ASSERT_EQ(txt.intColumnHeadingWidths.size(), 3u);
    EXPECT_EQ(txt.intColumnHeadingWidths[0], 36);
    EXPECT_EQ(txt.intColumnHeadingWidths[1], 20);
    // The sort fields keep their scrambled values, because the read stopped before them.
    EXPECT_EQ(txt.blnSortBy, oldSortBy);
    EXPECT_EQ(txt.strSortKey, oldKey);
    EXPECT_EQ(txt.lngSortOrder, oldOrder);

    Store("MusicCataloguerText", "ColumnHeadingWidth3", "wide");
    // A width that is not a number is refused like a missing one.
    EXPECT_EQ(ErrorOf([&] { GetMusicCataloguerTextOptions(txt); }).number(), ErrNo::TypeMismatch);
    Store("MusicCataloguerText", "ColumnHeadingWidth3", "25");
    // With all three widths readable the reader gets through to the sort keys.
    GetMusicCataloguerTextOptions(txt);
    EXPECT_EQ(txt.intColumnHeadingWidths[2], 25);
    // SortBy is now read from its stored "1".
    EXPECT_TRUE(txt.blnSortBy);
}

// ---- encoder -------------------------------------------------------------

TEST_F(ReadOptionsTest, EncoderValuesAndTheFirstKeysError) {
    Store("EncoderDecoder", "Bitrate", "18");
    Store("EncoderDecoder", "HighPassFilteringFreqkHz", "0.5");
    Store("EncoderDecoder", "UseFolder", "/music/out");
    Store("EncoderDecoder", "OnlyUseCustom", "1");
    // Each stored value, of each type, is taken as written.
    GetEncoderDecoderOptions(enc);
    EXPECT_EQ(enc.lngBitrate, 18);
    EXPECT_DOUBLE_EQ(enc.dblHighPassFilteringFreqkHz, 0.5);
    EXPECT_EQ(enc.strUseFolder, "/music/out");
    EXPECT_TRUE(enc.blnOnlyUseCustom);

    // Bitrate is read first: an unreadable one leaves the whole group as it was.
    Scramble(o);
    // An empty Bitrate is refused. Bitrate is the group's first key, so the error comes before any
    // field is assigned.
    Store("EncoderDecoder", "Bitrate", "");
    EXPECT_EQ(ErrorOf([&] { GetEncoderDecoderOptions(enc); }).number(), ErrNo::TypeMismatch);
    // Every field checked still holds its marker: 777 for numbers, "old" for texts.
    EXPECT_EQ(enc.lngBitrate, 777);
    EXPECT_EQ(enc.lngMode, 777);
    EXPECT_EQ(enc.strUseFolder, "old");
    EXPECT_EQ(enc.dblLowPassFilteringFreqkHz, 777);
}

// ---- all groups ----------------------------------------------------------

TEST_F(ReadOptionsTest, FirstStartReadsTheStartingValues) {
    // Registers the first-start file associations, so the read below runs the first-start path.
    InstallFirstRunAssociations();  // as the program does at start-up
    GetMainOptions(o);
    SetFirstRunRegistrations({});

    EXPECT_TRUE(pref.blnDisplayMessageBox);
    EXPECT_TRUE(pref.blnUseSkins);
    EXPECT_EQ(scanning.strScanFilter, "*.mp3");
    EXPECT_EQ(scanning.udtScanRules.size(), 1u);

    EXPECT_EQ(coord.strFileNameFormat, "%N2 - :%A - :%T");  // stored under the other spelling of the section
    // The first start keeps only the first separator set.
    EXPECT_EQ(coord.blnSourceSeparators, (std::array<bool, 6>{true, false, false, false, false, false}));
    EXPECT_EQ(coord.strOrder, (std::array<QString, 3>{"Album", "Artist", "Title"}));
    EXPECT_TRUE(coord.blnDoubleBarrel);
    EXPECT_EQ(coord.udtSimulateRules.size(), 1u);
    EXPECT_EQ(adv.blnCapitalise, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(adv.blnRemoveUnder, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(adv.strCSWFrom[0], "vs");
    EXPECT_EQ(adv.strCSWFrom[1], "featuring");
    EXPECT_EQ(adv.strCSWFrom[2], "feat");
    EXPECT_EQ(adv.strCSWTo[0], "vs.");
    EXPECT_EQ(adv.strCSWTo[1], "feat.");
    EXPECT_EQ(adv.strCSWTo[2], "feat.");
    // Only the first three word pairs are set. Pairs 3 to 13 are empty, and the loop reaches the
    // last index of both arrays.
    for (size_t i = 3; i < 14; ++i) EXPECT_TRUE(adv.strCSWFrom[i].isEmpty() && adv.strCSWTo[i].isEmpty()) << i;
    // The counts match the stored lists: five artist upper-case words and seven title lower-case
    // words.
    EXPECT_EQ(adv.intNumUpperCaseWords, (std::array<int, 2>{5, 3}));
    EXPECT_EQ(adv.intNumLowerCaseWords, (std::array<int, 2>{7, 7}));
    EXPECT_EQ(adv.intNumCapitalisedWords, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(adv.udtSpecialWords[ArtistTarget].UpperCase, (std::vector<QString>{"ABBA", "REM", "MC", "DJ", "USA"}));
    EXPECT_EQ(adv.udtSpecialWords[TitleTarget].LowerCase,
              (std::vector<QString>{"a", "an", "and", "in", "is", "of", "the"}));
    EXPECT_EQ(adv.intTrackNumLimit, 30);

    const std::vector<QString> columns = {"File Name", "Artist", "Title", "Length", "File Size"};
    EXPECT_EQ(html.strHTMLColumnHeadings, columns);
    EXPECT_EQ(txt.strColumnHeadings, columns);
    // One width for each of the five column headings, in the same order.
    EXPECT_EQ(txt.intColumnHeadingWidths, (std::vector<int>{36, 20, 25, 8, 9}));
    EXPECT_TRUE(html.blnHTMLSortBy);
    EXPECT_TRUE(txt.blnSortBy);
    EXPECT_EQ(html.strHTMLSortKey, "Artist");
    EXPECT_EQ(txt.strSortKey, "Artist");
    EXPECT_EQ(html.lngHTMLSortOrder, 0);
    EXPECT_EQ(txt.lngSortOrder, 0);
    EXPECT_EQ(html.strListTextFont, "Font: Tahoma, Size Default, Colour lime");
    EXPECT_EQ(html.strListTextColour, "black");
    EXPECT_EQ(html.strOutputExtension, "html");
    EXPECT_EQ(html.lngPageLinksAppear, 0);
    EXPECT_TRUE(html.blnHTMLHeaderTitle && html.blnHTMLColumnHeadings && txt.blnHeaderTitle && txt.blnColumnHeadings);
    EXPECT_EQ(html.strHTMLTitleText, "My Music Collection");
    EXPECT_EQ(txt.strTitleText, "My Music Collection");
    EXPECT_EQ(html.strPageTitle, "My Music Collection");
    EXPECT_EQ(html.strHeaderFont[1], "Font: Tahoma, Size +2, Colour lime, Bold");
    EXPECT_EQ(html.strHeaderColour, (std::array<QString, 5>{"black", "black", "black", "darkgreen", "darkgreen"}));
    EXPECT_EQ(html.strPageColour, (std::array<QString, 5>{"black", "lime", "lightblue", "blue", "lime"}));
    // A value-initialised array of four empty texts: no margin is set at first start.
    EXPECT_EQ(html.strMargin, (std::array<QString, 4>{}));

    EXPECT_EQ(enc.lngBitrate, 12);
    EXPECT_TRUE(enc.blnEnableVBR);

    // The first start leaves an association file for scan results.
    EXPECT_TRUE(QFileInfo::exists(AssociationDesktopFile(AssociatedType::ScanResults)));
    // The first-start read puts nothing before the user.
    EXPECT_TRUE(ui.shown.empty());
}

// The groups are read in one fixed order, and a group that fails for good
// stops the rest: here a refused value whose default cannot be written back
// (the store's folder is read-only).  When the default does go back, the
// group and the ones after it are read, and its error is the one raised.
TEST_F(ReadOptionsTest, GroupsAreReadInOrderUntilOneFails) {
    // A group reader in GetMainOptions' order, with one key that can be spoiled and a check that
    // the group was read.
    struct Group {
        const char* reader;
        const char* section;  // a key of the group that can be made unreadable (none: null)
        const char* key;
        // Each check tests a field that only that group assigns, against its "old" or 777 marker
        // from Scramble.
        std::function<bool()> read;  // the group's fields were assigned
    };
    const Group groups[] = {
        {"GetPreferences", "Preferences", "UseSkins", [&] { return pref.strSkinScheme != "old"; }},
        {"GetScanningCentreOptions", "MP3ScanningCentre", "ClearResults",
         [&] { return scanning.strScanFilter != "old"; }},
        {"GetFileNameTagCoordinatorOptions", "FileNameTagCoordinator", "DoubleBarrel",
         [&] { return coord.strFileNameFormat != "old"; }},
        {"GetFileNameTagCoordinatorAdvOptions", "FileNameTagCoordinator", "TheAtEnd",
         [&] { return adv.lngColourDelete != 777; }},
        {"GetMusicCataloguerHTMLOptions", "MusicCataloguerHTML", "SortOrder",
         [&] { return html.strOutputExtension != "old"; }},
        {"GetHTMLCataloguerHeaderOptions", "MusicCataloguerHTML", "PageLinksAppear",
         [&] { return html.strHTMLTitleText != "old"; }},
        {"GetHTMLPageProperties", nullptr, nullptr, [&] { return html.strPageTitle != "old"; }},
        {"GetMusicCataloguerTextOptions", "MusicCataloguerText", "SortOrder", [&] { return txt.strSortKey != "old"; }},
        {"GetTextCataloguerHeaderOptions", "MusicCataloguerText", "HeaderTitle",
         [&] { return txt.strTitleText != "old"; }},
        {"GetEncoderDecoderOptions", "EncoderDecoder", "Mode", [&] { return enc.strCustomOptions != "old"; }},
    };
    // For each group in turn, its key is made unreadable once with the repair able to be written
    // and once with it blocked.
    const size_t count = std::size(groups);
    for (size_t failing = 0; failing < count; ++failing) {
        // GetHTMLPageProperties has no key to spoil. It is checked only as a bystander of the
        // others.
        if (!groups[failing].section) continue;
        for (const bool repairable : {false, true}) {
            SCOPED_TRACE(std::string(groups[failing].reader) + (repairable ? ", repaired" : ", for good"));
            TempHome fresh;
            // The store counts as already started, so only the spoiled key differs from an empty
            // store.
            Store("Settings", "Initialised", "True");
            // "unreadable" is refused by every chosen key's reader, whatever that key's type.
            Store(groups[failing].section, groups[failing].key, "unreadable");
            Scramble(o);
            SvError e(0, QString(), QString());
            if (repairable) {
                e = ErrorOf([&] { GetMainOptions(o); });
            } else {
                // The store's folder, not its file, is made read-only, so the default cannot be
                // written back.
                const QString folder = QFileInfo(SettingsStorePath()).absolutePath();
                // The home stays writable and searchable, so the store file can still be opened
                // for reading.
                SetMode(fresh.path(), 0755);
                SetMode(folder, 0555);
                {
                    // The read happens inside this scope. The folder's rights are restored only
                    // after it ends.
                    WithoutFileRights reader;
                    e = ErrorOf([&] { GetMainOptions(o); });
                }
                // The folder is made writable again before Stored reads back the key, and before
                // fresh goes out of scope.
                SetMode(folder, 0755);
                // The key is still "unreadable", which proves the default was never written.
                EXPECT_EQ(Stored(groups[failing].section, groups[failing].key), "unreadable");
            }
            // Either way the error raised is the conversion's TypeMismatch.
            EXPECT_EQ(e.number(), ErrNo::TypeMismatch);
            // The failing reader's name comes just before GetMainOptions at the end of the trail.
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("|%1|GetMainOptions").arg(groups[failing].reader)))
                << e.description().toStdString();
            for (size_t g = 0; g < count; ++g) {
                // Whether a group that fails for good was read is not checked, since it may have
                // assigned some fields before the spoiled key.
                if (g == failing && !repairable) continue;
                // When repaired, all groups are read. When not, only those before the failing one
                // are: with failing at the TheAtEnd group, the first three are read and the rest
                // keep their markers.
                EXPECT_EQ(groups[g].read(), repairable || g < failing) << groups[g].reader;
            }
        }
    }
}

TEST_F(ReadOptionsTest, ReadingTwiceGivesTheSameValues) {
    // One scan rule and one simulate rule, so that appending on a second read would show in the
    // sizes.
    Store("ScanRules", "NumScanRules", "1");
    StoreScanRule(1, "Only include files", "containing", "Live", "in File Name", "0");
    Store("SimulateRules", "NumSimulateRules", "1");
    Store("SimulateRules", "1Choice", "Only include");
    GetMainOptions(o);
    const auto scanRules = scanning.udtScanRules.size();
    const auto simulateRules = coord.udtSimulateRules.size();
    // These are copies, so the second read cannot change them in place.
    const auto headings = html.strHTMLColumnHeadings;
    const auto words = adv.udtSpecialWords[ArtistTarget].UpperCase;

    GetMainOptions(o);
    EXPECT_EQ(scanning.udtScanRules.size(), scanRules);
    // One stored rule plus the trailing empty element, after both reads.
    EXPECT_EQ(scanning.udtScanRules.size(), 2u);
    EXPECT_EQ(coord.udtSimulateRules.size(), simulateRules);
    EXPECT_EQ(html.strHTMLColumnHeadings, headings);
    // The artist's upper-case words are neither doubled nor lost by reading twice.
    EXPECT_EQ(adv.udtSpecialWords[ArtistTarget].UpperCase, words);
}

// Without a record the readers fill the program-wide one, which windows read.
TEST_F(ReadOptionsTest, WithoutARecordTheProgramWideOnesAreFilled) {
    ScopedOptions kept;
    // UseSkins is stored as 0 and Bitrate as 18, so each change can be traced to the read.
    Store("Preferences", "UseSkins", "0");
    Store("EncoderDecoder", "Bitrate", "18");
    // The program-wide flag is set to true, so a read that reached it shows as false.
    Options().Preferences.blnUseSkins = true;
    // With no argument, GetMainOptions fills Options().
    GetMainOptions();
    EXPECT_FALSE(Options().Preferences.blnUseSkins);
    EXPECT_EQ(Options().EncoderDecoder.lngBitrate, 18);
    // The fixture's record keeps its 777 marker, so the read went only to Options().
    EXPECT_EQ(enc.lngBitrate, 777);  // the test's own record is left alone
}

// Each part reads its group through its own accessor: every accessor names
// the aggregate's one record of that group, so what the readers and the
// Options dialog put into Options() is what the part reads.
TEST_F(ReadOptionsTest, EachPartsAccessorNamesTheProgramWideRecordOfItsGroup) {
    // This local reference shadows the fixture's member o for the rest of the test.
    OptionRecords& o = Options();
    // Address equality shows that each accessor returns the aggregate's own group, not a copy.
    EXPECT_EQ(&Preferences(), &o.Preferences);
    EXPECT_EQ(&ScanningOptions(), &o.ScanningCentre);
    EXPECT_EQ(&FileNameTagCoordinatorOptions(), &o.Coordinator);
    EXPECT_EQ(&FileNameTagCoordinatorAdvOptions(), &o.CoordinatorAdv);
    EXPECT_EQ(&MusicCataloguerHTMLOptions(), &o.CataloguerHTML);
    EXPECT_EQ(&MusicCataloguerTextOptions(), &o.CataloguerText);
    EXPECT_EQ(&EncoderOptions(), &o.EncoderDecoder);

    ScopedOptions kept;
    // The arrays are given sizes that no reset gives, so ResetOptionRuleArrays' effect is visible.
    o.ScanningCentre.udtScanRules.resize(3);
    o.Coordinator.udtSimulateRules.resize(4);
    // The reset brings both program-wide rule arrays back to a single element.
    ResetOptionRuleArrays();
    // Both arrays hold one element after the reset, whatever size they had before.
    EXPECT_EQ(o.ScanningCentre.udtScanRules.size(), 1u);
    EXPECT_EQ(o.Coordinator.udtSimulateRules.size(), 1u);
}

}  // namespace
