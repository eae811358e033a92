// What an option dialog stores is what the option readers read into the
// program's options: the same keys, the same value forms and, on an empty
// store, the same defaults.

#include "windowsettings/SettingsFixture.h"

#include "options/ProgramOptions.h"
#include "foundation/ReadOptions.h"
#include "cataloguer/CataloguerOptionSettings.h"
#include "coordinator/CoordinatorDialogSettings.h"
#include "support/ScopedOptions.h"

namespace {

// Joins the settings store of SettingsTest with a ScopedOptions member. gtest builds a new fixture
// object for each test, so both are made afresh each time.
class OptionReadersAgreeTest : public SettingsTest {
protected:
    // Lives for the whole test while the option readers write into Options().
    ScopedOptions saved;
};

// Copies the words into a std::vector<QString>, the form the program's word lists are compared in.
std::vector<QString> Words(const QStringList& list) { return {list.begin(), list.end()}; }

// Checks Options().CoordinatorAdv against the dialog object field by field. Call it after both the
// dialog and GetFileNameTagCoordinatorAdvOptions have read the same store.
void ExpectSameAdvanced(const FileNameTagCoordAdvSettings& s) {
    const CoordinatorAdvOptions& o = Options().CoordinatorAdv;
    EXPECT_EQ(o.blnUpperCase, s.OptionAllUppercase);
    EXPECT_EQ(o.blnLowerCase, s.OptionAllLowercase);
    EXPECT_EQ(o.blnCapitalise, s.OptionCapitaliseEachWord);
    EXPECT_EQ(o.blnDontChange, s.OptionDontChange);
    EXPECT_EQ(o.blnRemoveUnder, s.CheckRemoveUnderscores);
    EXPECT_EQ(o.strCSWFrom, s.TextChangeSpecialWordFrom);
    EXPECT_EQ(o.strCSWTo, s.TextChangeSpecialWordTo);
    // The six dialog lists map to two names of three kinds each, at index 3 * name + kind. The
    // kinds are upper case, lower case and capitalised, so list 4 is name 1, lower case.
    for (int name = 0; name < 2; ++name) {
        const SpecialWordLists& words = o.udtSpecialWords[name];
        const std::vector<QString>* lists[3] = {&words.UpperCase, &words.LowerCase, &words.Capitalised};
        const int counts[3] = {o.intNumUpperCaseWords[name], o.intNumLowerCaseWords[name],
                               o.intNumCapitalisedWords[name]};
        for (int kind = 0; kind < 3; ++kind) {
            const QStringList& stored = s.ListSpecialWordsFormat[3 * name + kind];
            EXPECT_EQ(counts[kind], stored.size());
            // A count of 0 leaves the program's old words; it goes by the count.
            if (!stored.isEmpty()) {
                EXPECT_EQ(*lists[kind], Words(stored));
            }
        }
    }
    EXPECT_EQ(o.blnTheAtEnd, s.CheckTheAtEnd);
    EXPECT_EQ(o.blnRemoveDoubleSpaces, s.CheckRemoveDoubleSpaces);
    EXPECT_EQ(o.blnRigorousTrackNum, s.CheckRigorousTrackNum);
    EXPECT_EQ(o.lngColourChange, s.PictureColour[0]);
    EXPECT_EQ(o.lngColourChangeQ, s.PictureColour[1]);
    EXPECT_EQ(o.lngColourNoChange, s.PictureColour[2]);
    EXPECT_EQ(o.lngColourDelete, s.PictureColour[3]);
    // The program keeps the limit as a number, so the dialog's text must be that number's decimal
    // form, such as 12 for the text 12.
    EXPECT_EQ(QString::number(o.intTrackNumLimit), s.TextTrackNumLimit);
}

// Checks Options().CataloguerHTML against both the page properties and the HTML header, which
// share one section.
void ExpectSameHTML(const HTMLPagePropertiesSettings& page, const HTMLCataloguerHeaderSettings& h) {
    const CataloguerHTMLOptions& o = Options().CataloguerHTML;
    EXPECT_EQ(o.strPageTitle, page.TextTitle);
    EXPECT_EQ(o.strPageDescription, page.TextDescription);
    EXPECT_EQ(o.strPageKeywords, page.TextKeywords);
    EXPECT_EQ(o.strBackgroundImage, page.TextBackgroundImage);
    EXPECT_EQ(o.strPageColour, page.ComboColour);
    EXPECT_EQ(o.strMargin, page.TextMargin);
    EXPECT_EQ(o.lngPageLinksAppear, h.ComboPageLinks);
    // The ten flags and the ten checks are listed in the same order, so one array comparison
    // covers them all.
    const std::array<bool, 10> flags{o.blnHTMLHeaderTitle,      o.blnHTMLCollectionProps,  o.blnHTMLTotalNumFiles,
                                     o.blnHTMLTotalSizeFiles,   o.blnHTMLTotalLengthFiles, o.blnHTMLListProps,
                                     o.blnHTMLListCreationDate, o.blnHTMLListCreationTime, o.blnHTMLNumPagesInList,
                                     o.blnHTMLColumnHeadings};
    const std::array<bool, 10> checks{h.CheckTitle,
                                      h.CheckCollectionProperties,
                                      h.CheckTotalNumFiles,
                                      h.CheckTotalSizeFiles,
                                      h.CheckTotalLengthFiles,
                                      h.CheckListProperties,
                                      h.CheckListCreationDate,
                                      h.CheckListCreationTime,
                                      h.CheckNumPagesInList,
                                      h.CheckColumnHeadings};
    EXPECT_EQ(flags, checks);
    EXPECT_EQ(o.strHTMLTitleText, h.TextTitle);
    // Fonts and colours are compared as whole arrays, all five places at once.
    EXPECT_EQ(o.strHeaderFont, h.LabelFont);
    EXPECT_EQ(o.strHeaderColour, h.ComboFill);
}

// The same check for the text header against Options().CataloguerText.
void ExpectSameText(const TextCataloguerHeaderSettings& h) {
    const CataloguerTextOptions& o = Options().CataloguerText;
    const std::array<bool, 10> flags{
        o.blnHeaderTitle, o.blnCollectionProps,  o.blnTotalNumFiles,    o.blnTotalSizeFiles, o.blnTotalLengthFiles,
        o.blnListProps,   o.blnListCreationDate, o.blnListCreationTime, o.blnNumPagesInList, o.blnColumnHeadings};
    const std::array<bool, 10> checks{h.CheckTitle,
                                      h.CheckCollectionProperties,
                                      h.CheckTotalNumFiles,
                                      h.CheckTotalSizeFiles,
                                      h.CheckTotalLengthFiles,
                                      h.CheckListProperties,
                                      h.CheckListCreationDate,
                                      h.CheckListCreationTime,
                                      h.CheckNumPagesInList,
                                      h.CheckColumnHeadings};
    EXPECT_EQ(flags, checks);
    EXPECT_EQ(o.strTitleText, h.TextTitle);
}

}  // namespace

// Each dialog reads first, then the program's reader fills Options(). On an empty store both fall
// back to their defaults, which the comparisons then have to match.
TEST_F(OptionReadersAgreeTest, OnAnEmptyStoreTheDialogsShowWhatTheProgramUses) {
    FileNameTagCoordAdvSettings advanced;
    advanced.Read();
    GetFileNameTagCoordinatorAdvOptions();
    ExpectSameAdvanced(advanced);

    HTMLPagePropertiesSettings page;
    page.Read();
    HTMLCataloguerHeaderSettings html;
    html.Read();
    // Both HTML readers run before the comparison, because ExpectSameHTML checks page and header
    // fields together.
    GetHTMLCataloguerHeaderOptions();
    GetHTMLPageProperties();
    ExpectSameHTML(page, html);

    TextCataloguerHeaderSettings text;
    text.Read();
    GetTextCataloguerHeaderOptions();
    ExpectSameText(text);
}

TEST_F(OptionReadersAgreeTest, WhatTheDialogsStoreTheProgramUses) {
    FileNameTagCoordAdvSettings advanced;
    // Artist gets don't change and Title gets lower case. With capitalise off for both, only the
    // chosen option of each name is true.
    advanced.OptionCapitaliseEachWord = {false, false};
    advanced.OptionDontChange = {true, false};
    advanced.OptionAllLowercase = {false, true};
    advanced.CheckRemoveUnderscores = {false, true};
    advanced.TextChangeSpecialWordFrom[3] = "featuring";
    advanced.TextChangeSpecialWordTo[3] = "feat.";
    advanced.TextChangeSpecialWordFrom[9] = "&";
    advanced.TextChangeSpecialWordTo[9] = "and";
    // The last list is empty, so its count of 0 is compared but its words are not; the program
    // keeps its old words for a count of 0.
    advanced.ListSpecialWordsFormat = {QStringList{"ABBA", "REM"}, {"of"}, {"DJ"}, {"UK"}, {"a", "an", "the"}, {}};
    advanced.CheckTheAtEnd = true;
    advanced.CheckRemoveDoubleSpaces = false;
    advanced.CheckRigorousTrackNum = false;
    // The cast keeps the bits: -2147483648 + 15 = -2147483633, and the program must read that same
    // signed value.
    advanced.PictureColour = {255, static_cast<int32_t>(0x8000000Fu), 0, 0x00FFFFFF};
    advanced.TextTrackNumLimit = "12";
    advanced.Write();
    GetFileNameTagCoordinatorAdvOptions();
    ExpectSameAdvanced(advanced);

    HTMLPagePropertiesSettings page;
    page.TextTitle = "Records";
    // An empty keywords text must reach the program as empty, not as the default.
    page.TextKeywords = "";
    page.TextBackgroundImage = "/pictures/back.png";
    page.ComboColour = {"black", "lime", "#C0C0C0", "Default", "navy"};
    page.TextMargin = {"10", "", "5", "0"};
    page.Write();
    HTMLCataloguerHeaderSettings html;
    html.ComboPageLinks = 2;
    html.CheckTitle = false;
    html.TextTitle = "Vinyl";
    html.CheckListCreationDate = false;
    html.LabelFont[3] = "Font: Tahoma, Size -1, Colour red, Italic Underline";
    html.ComboFill = {"black", "", "#00FF00", "darkgreen", "Default"};
    html.Write();
    GetHTMLCataloguerHeaderOptions();
    GetHTMLPageProperties();
    ExpectSameHTML(page, html);

    TextCataloguerHeaderSettings text;
    text.CheckTitle = false;
    text.TextTitle = "Tapes";
    text.CheckTotalSizeFiles = text.CheckColumnHeadings = false;
    text.Write();
    GetTextCataloguerHeaderOptions();
    ExpectSameText(text);
}
