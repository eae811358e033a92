/*
 * Reads and writes the cataloguer's stored options in two sections, one for HTML and one for text.
 * The window-side classes (HTMLCatalogueChecks, the header and page-property settings, font
 * history) copy their controls' values to and from the store. The Get functions fill the program
 * records (CataloguerHTMLOptions, CataloguerTextOptions) from the same keys and defaults. Shared
 * key constants and the kHeaderChecks table keep both paths on one set of keys, and keys shared by
 * the sections differ only by section name. A check is stored as "1"/"0"; the window reads it as a
 * check state and the program as a Boolean.
 */
#include "cataloguer/CataloguerOptionSettings.h"

#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "foundation/StoredValues.h"

#include <iterator>

namespace {

// Section names. Every key below lives under one of them, and the column, sort and header-check
// keys appear under both.
const QString kHTML = QStringLiteral("MusicCataloguerHTML");
const QString kText = QStringLiteral("MusicCataloguerText");

// Appends the number to the key. For example, ("ColumnHeading", 3) gives "ColumnHeading3".
QString Numbered(const char* key, int n) { return QLatin1String(key) + QString::number(n); }

// ---- HTML columns: the keys in stored order, with their defaults ----

const QString kColumnCountKey = QStringLiteral("NumColumnHeadings");
// A first run therefore has no columns, and the heading loops below run zero times.
const QString kColumnCountDefault = QStringLiteral("0");
// Numbered from 1, unlike the page colour, margin and header keys, which start at 0.
const char* const kColumnKey = "ColumnHeading";  // 1 to the count, default ""
const QString kSortByKey = QStringLiteral("SortBy");
constexpr bool kSortByDefault = false;
const QString kSortKeyKey = QStringLiteral("SortKey");  // default ""
const QString kSortOrderKey = QStringLiteral("SortOrder");
const QString kSortOrderDefault = QStringLiteral("0");
const QString kListTextFontKey = QStringLiteral("ListTextFont");
const QString kListTextColourKey = QStringLiteral("ListTextColour");  // default ""
const QString kExtensionKey = QStringLiteral("OutputExtension");
const QString kExtensionDefault = QStringLiteral("html");

// The text columns use the same count, heading and sort keys, and after each
// heading its width (default "": a width must be stored).
const char* const kColumnWidthKey = "ColumnHeadingWidth";

// ---- page properties: the keys in stored order, with their defaults ----

// The single texts; the colours and margins follow them.
enum PageKey : int { PageTitle, PageDescription, PageKeywords, PageBackgroundImage };
const char* const kPageKeys[] = {"Title", "Description", "Keywords", "BackgroundImage"};
// Keeps the names array as long as the enum. A PageKey added without a name fails to compile.
static_assert(std::size(kPageKeys) == PageBackgroundImage + 1);
// The title and the description share the default catalogue title. The background image has no
// default text.
QString PageDefault(PageKey k) {
    switch (k) {
    case PageTitle:
    case PageDescription: return kDefaultCatalogueTitle;
    case PageKeywords: return DefaultPageKeywords();
    case PageBackgroundImage: break;
    }
    return QString();
}
// Used by both the window's Read and GetHTMLPageProperties, so each side sees the same defaults.
QString ReadPageText(PageKey k) { return Stored::Text(kHTML, QLatin1String(kPageKeys[k]), PageDefault(k)); }
void SavePageText(PageKey k, const QString& value) { Stored::SaveText(kHTML, QLatin1String(kPageKeys[k]), value); }

// The lengths of the window's colour and margin arrays, with indexes 0 to 4 and 0 to 3.
constexpr int kPageColours = 5;
constexpr int kMargins = 4;
const char* const kPageColourKey = "PageColour";  // 0 to 4
const QString kPageColourDefault = QStringLiteral("Default");
const char* const kMarginKey = "Margin";  // 0 to 3, default ""

// ---- page headers: the keys in stored order, with their defaults ----

// "PageLinksAppear" comes first in the HTML header: a place in a box of three.
const QString kPageLinksKey = QStringLiteral("PageLinksAppear");
const QString kPageLinksDefault = QStringLiteral("0");
// The highest stored index is one less than this, which is 2.
constexpr int kPageLinkPlaces = 3;

// Then the title: its check and its text.
const QString kTitleCheckKey = QStringLiteral("HeaderTitle");
constexpr bool kTitleCheckDefault = true;
const QString kTitleTextKey = QStringLiteral("TitleText");

// Then the other checks, the same in both sections, each ticked on a first
// run: the window records' field and the two program records' fields.
using Checks = CataloguerHeaderChecks;
// Ties one stored key to its field in three records through member pointers: the window's checks,
// the HTML options and the text options. One table then drives ReadChecks, WriteChecks and both
// Get functions in the same key order.
struct HeaderCheck {
    const char* key;
    bool Checks::*check;
    bool CataloguerHTMLOptions::*html;
    bool CataloguerTextOptions::*text;
};
constexpr bool kHeaderCheckDefault = true;
// The entries follow the stored order of the header keys. Adding a check here adds it to every
// reader and writer at once.
const HeaderCheck kHeaderChecks[] = {
    {"CollectionProps", &Checks::CheckCollectionProperties, &CataloguerHTMLOptions::blnHTMLCollectionProps,
     &CataloguerTextOptions::blnCollectionProps},
    {"TotalNumFiles", &Checks::CheckTotalNumFiles, &CataloguerHTMLOptions::blnHTMLTotalNumFiles,
     &CataloguerTextOptions::blnTotalNumFiles},
    {"TotalSizeFiles", &Checks::CheckTotalSizeFiles, &CataloguerHTMLOptions::blnHTMLTotalSizeFiles,
     &CataloguerTextOptions::blnTotalSizeFiles},
    {"TotalLengthFiles", &Checks::CheckTotalLengthFiles, &CataloguerHTMLOptions::blnHTMLTotalLengthFiles,
     &CataloguerTextOptions::blnTotalLengthFiles},
    {"ListProps", &Checks::CheckListProperties, &CataloguerHTMLOptions::blnHTMLListProps,
     &CataloguerTextOptions::blnListProps},
    {"ListCreationDate", &Checks::CheckListCreationDate, &CataloguerHTMLOptions::blnHTMLListCreationDate,
     &CataloguerTextOptions::blnListCreationDate},
    {"ListCreationTime", &Checks::CheckListCreationTime, &CataloguerHTMLOptions::blnHTMLListCreationTime,
     &CataloguerTextOptions::blnListCreationTime},
    {"NumPagesInList", &Checks::CheckNumPagesInList, &CataloguerHTMLOptions::blnHTMLNumPagesInList,
     &CataloguerTextOptions::blnNumPagesInList},
    {"ColumnHeadings", &Checks::CheckColumnHeadings, &CataloguerHTMLOptions::blnHTMLColumnHeadings,
     &CataloguerTextOptions::blnColumnHeadings},
};

// Last in the HTML header, for each of its five parts: "HeaderFont<n>" (a
// font description) and "HeaderColour<n>" (a colour text, default "").
constexpr int kHeaderParts = 5;
const char* const kHeaderFontKey = "HeaderFont";
const char* const kHeaderColourKey = "HeaderColour";

// A check as the window stores it ("1"/"0", read by number) and as the
// program reads it (a Boolean).
bool ReadCheck(const QString& section, const QString& key, bool defaultValue) {
    // Stored::Check receives the default in check-text form. This is the window's reading of a key
    // that the program reads through ReadTruth.
    return Stored::Check(section, key, Stored::CheckText(defaultValue));
}
bool ReadTruth(const QString& section, const QString& key, bool defaultValue) {
    // Stored::Truth receives the default in truth-text form. This is the program's reading of the
    // same key.
    return Stored::Truth(section, key, Stored::TruthText(defaultValue));
}

}  // namespace

// The page keywords' default: a comma-separated list of fixed words.
QString DefaultPageKeywords() {
    return QStringLiteral("Brellick Software, ") + QStringLiteral("Sonivard") + QStringLiteral(", MP3, Music");
}

// ---- HTML columns ---------------------------------------------------------------------

void HTMLCatalogueChecks::Read() {
    // Cleared first, so reading twice does not append the headings a second time.
    ListIncludedHTML.clear();
    const int count = Stored::Integer(kHTML, kColumnCountKey, kColumnCountDefault);
    // A count of zero or less leaves the list empty.
    for (int n = 1; n <= count; ++n) ListIncludedHTML << Stored::Text(kHTML, Numbered(kColumnKey, n));
    CheckSortByHTML = Stored::CheckState(kHTML, kSortByKey, Stored::CheckText(kSortByDefault));
    ComboSortKeyHTML = Stored::Text(kHTML, kSortKeyKey);
    // The order box offers two entries: another index is no value it can show.
    ComboOrderHTML = Stored::IntegerIn(kHTML, kSortOrderKey, kSortOrderDefault, -1, 1);
    LabelFont = Stored::Text(kHTML, kListTextFontKey, kDefaultListTextFont);
    ComboFill = Stored::Text(kHTML, kListTextColourKey);
    TextOutputFileNameExtension = Stored::Text(kHTML, kExtensionKey, kExtensionDefault);
}

void HTMLCatalogueChecks::Write() const {
    // The count is stored from the list's size, and headings 1 to n follow it. Higher-numbered
    // keys from a longer earlier list stay stored but are never read, because reading stops at the
    // count.
    Stored::SaveInteger(kHTML, kColumnCountKey, static_cast<int32_t>(ListIncludedHTML.size()));
    for (int n = 1; n <= ListIncludedHTML.size(); ++n)
        Stored::SaveText(kHTML, Numbered(kColumnKey, n), ListIncludedHTML[n - 1]);
    Stored::SaveInteger(kHTML, kSortByKey, CheckSortByHTML);
    Stored::SaveText(kHTML, kSortKeyKey, ComboSortKeyHTML);
    Stored::SaveInteger(kHTML, kSortOrderKey, ComboOrderHTML);
    Stored::SaveText(kHTML, kListTextFontKey, LabelFont);
    Stored::SaveText(kHTML, kListTextColourKey, ComboFill);
    Stored::SaveText(kHTML, kExtensionKey, TextOutputFileNameExtension);
}

void GetMusicCataloguerHTMLOptions(CataloguerHTMLOptions& o) {
    WithTrail(QStringLiteral("GetMusicCataloguerHTMLOptions"), [&] {
        // Read through GetOptionSetting, not Stored::Integer as the window does. The headings
        // vector is reassigned only when the count is above zero.
        const int count = GetOptionSetting(kHTML, kColumnCountKey, kColumnCountDefault, SettingType::Integer).toInt();
        o.intHTMLNumColumnHeadings = count;
        if (count > 0) {
            o.strHTMLColumnHeadings.assign(static_cast<size_t>(count), QString());
            for (int n = 1; n <= count; ++n)
                o.strHTMLColumnHeadings[static_cast<size_t>(n - 1)] = Stored::Text(kHTML, Numbered(kColumnKey, n));
        }
        o.blnHTMLSortBy = Stored::Truth(kHTML, kSortByKey, Stored::TruthText(kSortByDefault));
        o.strHTMLSortKey = Stored::Text(kHTML, kSortKeyKey);
        // Read as a strict integer with no range, unlike the window's read, which is limited to -1
        // to 1.
        o.lngHTMLSortOrder =
            GetOptionSetting(kHTML, kSortOrderKey, kSortOrderDefault, SettingType::StrictInteger).toInt();
        o.strListTextFont = Stored::Text(kHTML, kListTextFontKey, kDefaultListTextFont);
        o.strListTextColour = Stored::Text(kHTML, kListTextColourKey);
        o.strOutputExtension = Stored::Text(kHTML, kExtensionKey, kExtensionDefault);
    });
}

// ---- text columns ---------------------------------------------------------------------

void TextCatalogueChecks::Read() {
    ListIncludedText.clear();
    const int count = Stored::Integer(kText, kColumnCountKey, kColumnCountDefault);
    for (int n = 1; n <= count; ++n) {
        // Each column pairs its heading with its width, stored under keys of the same number.
        IncludedColumn column;
        column.name = Stored::Text(kText, Numbered(kColumnKey, n));
        column.width = Stored::Text(kText, Numbered(kColumnWidthKey, n));
        ListIncludedText.push_back(column);
    }
    CheckSortByText = Stored::CheckState(kText, kSortByKey, Stored::CheckText(kSortByDefault));
    ComboSortKeyText = Stored::Text(kText, kSortKeyKey);
    ComboOrderText = Stored::IntegerIn(kText, kSortOrderKey, kSortOrderDefault, -1, 1);
}

void TextCatalogueChecks::Write() const {
    Stored::SaveInteger(kText, kColumnCountKey, static_cast<int32_t>(ListIncludedText.size()));
    // Writes the name and the width of each column under the same number, so Read pairs them
    // again.
    for (int n = 1; n <= static_cast<int>(ListIncludedText.size()); ++n) {
        const IncludedColumn& column = ListIncludedText[static_cast<size_t>(n - 1)];
        Stored::SaveText(kText, Numbered(kColumnKey, n), column.name);
        Stored::SaveText(kText, Numbered(kColumnWidthKey, n), column.width);
    }
    Stored::SaveInteger(kText, kSortByKey, CheckSortByText);
    Stored::SaveText(kText, kSortKeyKey, ComboSortKeyText);
    Stored::SaveInteger(kText, kSortOrderKey, ComboOrderText);
}

void GetMusicCataloguerTextOptions(CataloguerTextOptions& o) {
    WithTrail(QStringLiteral("GetMusicCataloguerTextOptions"), [&] {
        const int count = GetOptionSetting(kText, kColumnCountKey, kColumnCountDefault, SettingType::Integer).toInt();
        o.intNumColumnHeadings = count;
        if (count > 0) {
            o.strColumnHeadings.assign(static_cast<size_t>(count), QString());
            // Sized alongside the headings, so both vectors hold `count` entries.
            o.intColumnHeadingWidths.assign(static_cast<size_t>(count), 0);
            for (int n = 1; n <= count; ++n) {
                o.strColumnHeadings[static_cast<size_t>(n - 1)] = Stored::Text(kText, Numbered(kColumnKey, n));
                o.intColumnHeadingWidths[static_cast<size_t>(n - 1)] =
                    GetOptionSetting(kText, Numbered(kColumnWidthKey, n), QString(), SettingType::StrictInteger)
                        .toInt();
            }
        }
        o.blnSortBy = Stored::Truth(kText, kSortByKey, Stored::TruthText(kSortByDefault));
        o.strSortKey = Stored::Text(kText, kSortKeyKey);
        o.lngSortOrder = GetOptionSetting(kText, kSortOrderKey, kSortOrderDefault, SettingType::StrictInteger).toInt();
    });
}

// ---- page properties ----------------------------------------------------------------

void HTMLPagePropertiesSettings::Read() {
    WithTrail(QStringLiteral("ReadHTMLPagePropertiesSettings"), [&] {
        TextTitle = ReadPageText(PageTitle);
        TextDescription = ReadPageText(PageDescription);
        TextKeywords = ReadPageText(PageKeywords);
        TextBackgroundImage = ReadPageText(PageBackgroundImage);
        for (int i = 0; i < kPageColours; ++i)
            ComboColour[i] = Stored::Text(kHTML, Numbered(kPageColourKey, i), kPageColourDefault);
        // The margins have no default text, unlike the colours, which default to "Default".
        for (int j = 0; j < kMargins; ++j) TextMargin[j] = Stored::Text(kHTML, Numbered(kMarginKey, j));
    });
}

void HTMLPagePropertiesSettings::Write() const {
    WithTrail(QStringLiteral("WriteHTMLPagePropertiesSettings"), [&] {
        SavePageText(PageTitle, TextTitle);
        SavePageText(PageDescription, TextDescription);
        SavePageText(PageKeywords, TextKeywords);
        SavePageText(PageBackgroundImage, TextBackgroundImage);
        for (int i = 0; i < kPageColours; ++i) Stored::SaveText(kHTML, Numbered(kPageColourKey, i), ComboColour[i]);
        for (int j = 0; j < kMargins; ++j) Stored::SaveText(kHTML, Numbered(kMarginKey, j), TextMargin[j]);
    });
}

void GetHTMLPageProperties(CataloguerHTMLOptions& o) {
    WithTrail(QStringLiteral("GetHTMLPageProperties"), [&] {
        o.strPageTitle = ReadPageText(PageTitle);
        o.strPageDescription = ReadPageText(PageDescription);
        o.strPageKeywords = ReadPageText(PageKeywords);
        o.strBackgroundImage = ReadPageText(PageBackgroundImage);
        // Loops over the record's own array sizes, not the window's constants.
        for (size_t i = 0; i < o.strPageColour.size(); ++i)
            o.strPageColour[i] = Stored::Text(kHTML, Numbered(kPageColourKey, int(i)), kPageColourDefault);
        for (size_t i = 0; i < o.strMargin.size(); ++i)
            o.strMargin[i] = Stored::Text(kHTML, Numbered(kMarginKey, int(i)));
    });
}

// ---- page headers ---------------------------------------------------------------------

void CataloguerHeaderChecks::ReadChecks(const QString& section) {
    // Shared by both sections through `section`. It reads the title check and text first, then
    // every table check, all defaulting to ticked.
    CheckTitle = ReadCheck(section, kTitleCheckKey, kTitleCheckDefault);
    TextTitle = Stored::Text(section, kTitleTextKey, kDefaultCatalogueTitle);
    for (const HeaderCheck& c : kHeaderChecks)
        this->*c.check = ReadCheck(section, QLatin1String(c.key), kHeaderCheckDefault);
}

void CataloguerHeaderChecks::WriteChecks(const QString& section) const {
    Stored::SaveCheck(section, kTitleCheckKey, CheckTitle);
    Stored::SaveText(section, kTitleTextKey, TextTitle);
    for (const HeaderCheck& c : kHeaderChecks) Stored::SaveCheck(section, QLatin1String(c.key), this->*c.check);
}

void HTMLCataloguerHeaderSettings::Read() {
    WithTrail(QStringLiteral("ReadHTMLCataloguerHeaderOptionsSettings"), [&] {
        // The page-links box has three places and refuses any other.
        ComboPageLinks = Stored::IntegerIn(kHTML, kPageLinksKey, kPageLinksDefault, 0, kPageLinkPlaces - 1);
        ReadChecks(kHTML);
        // Fonts and colours are read in pairs, 0 to 4. A missing colour has no default text.
        for (int n = 0; n < kHeaderParts; ++n) {
            LabelFont[n] = Stored::Text(kHTML, Numbered(kHeaderFontKey, n), kDefaultHeaderFont);
            ComboFill[n] = Stored::Text(kHTML, Numbered(kHeaderColourKey, n));
        }
    });
}

void HTMLCataloguerHeaderSettings::Write() const {
    WithTrail(QStringLiteral("WriteHTMLCataloguerHeaderOptionsSettings"), [&] {
        Stored::SaveInteger(kHTML, kPageLinksKey, ComboPageLinks);
        WriteChecks(kHTML);
        for (int n = 0; n < kHeaderParts; ++n) {
            Stored::SaveText(kHTML, Numbered(kHeaderFontKey, n), LabelFont[n]);
            Stored::SaveText(kHTML, Numbered(kHeaderColourKey, n), ComboFill[n]);
        }
    });
}

void TextCataloguerHeaderSettings::Read() {
    // The text section stores only the title and the checks: no page links, fonts or colours.
    WithTrail(QStringLiteral("ReadTextCataloguerHeaderOptionsSettings"), [&] { ReadChecks(kText); });
}

void TextCataloguerHeaderSettings::Write() const {
    WithTrail(QStringLiteral("WriteTextCataloguerHeaderOptionsSettings"), [&] { WriteChecks(kText); });
}

void GetHTMLCataloguerHeaderOptions(CataloguerHTMLOptions& o) {
    WithTrail(QStringLiteral("GetHTMLCataloguerHeaderOptions"), [&] {
        // Read as a strict integer with no range check, unlike the window's box, which refuses
        // values outside 0 to 2.
        o.lngPageLinksAppear =
            GetOptionSetting(kHTML, kPageLinksKey, kPageLinksDefault, SettingType::StrictInteger).toInt();
        o.blnHTMLHeaderTitle = ReadTruth(kHTML, kTitleCheckKey, kTitleCheckDefault);
        o.strHTMLTitleText = Stored::Text(kHTML, kTitleTextKey, kDefaultCatalogueTitle);
        for (const HeaderCheck& c : kHeaderChecks)
            o.*c.html = ReadTruth(kHTML, QLatin1String(c.key), kHeaderCheckDefault);
        // Indexes strHeaderColour by strHeaderFont's size, so it relies on the colour array being
        // at least as long.
        for (size_t i = 0; i < o.strHeaderFont.size(); ++i) {
            o.strHeaderFont[i] = Stored::Text(kHTML, Numbered(kHeaderFontKey, int(i)), kDefaultHeaderFont);
            o.strHeaderColour[i] = Stored::Text(kHTML, Numbered(kHeaderColourKey, int(i)));
        }
    });
}

void GetTextCataloguerHeaderOptions(CataloguerTextOptions& o) {
    WithTrail(QStringLiteral("GetTextCataloguerHeaderOptions"), [&] {
        o.blnHeaderTitle = ReadTruth(kText, kTitleCheckKey, kTitleCheckDefault);
        o.strTitleText = Stored::Text(kText, kTitleTextKey, kDefaultCatalogueTitle);
        for (const HeaderCheck& c : kHeaderChecks)
            o.*c.text = ReadTruth(kText, QLatin1String(c.key), kHeaderCheckDefault);
    });
}

// ---- font history -------------------------------------------------------------------------

void HTMLFontSettings::Read() {
    WithTrail(QStringLiteral("ReadHTMLFontSettings"),
              [&] { ComboFontCombination.Read(ComboName, Limit, QStringLiteral("Default")); });
}

void HTMLFontSettings::Write(bool typed) {
    WithTrail(QStringLiteral("WriteHTMLFontSettings"), [&] {
        // Only a text containing a comma is written to the history. Any other text leaves the
        // stored history as it was.
        if (ComboFontCombination.Text.contains(QLatin1Char(','))) ComboFontCombination.Write(ComboName, Limit, typed);
    });
}
