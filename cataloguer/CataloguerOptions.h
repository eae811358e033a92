#pragma once
// The music cataloguer's option records: CataloguerHTMLOptions (section
// "MusicCataloguerHTML") and CataloguerTextOptions (section
// "MusicCataloguerText"); their keys, defaults and readers are beside them
// (cataloguer/CataloguerOptionSettings.h).  Field names are the settings'
// own (type prefix + key); before the first read every field is zero, false
// or empty.
//
// The program's records are reached through MusicCataloguerHTMLOptions() and
// MusicCataloguerTextOptions(): the program-wide aggregate of the option
// records (options/ProgramOptions.h) holds them and the composition root
// hands them down (foundation/HandedDownRecord.h), so the cataloguer never
// sees the other groups.  The catalogue and its page
// writers take records as parameters and never call the accessors.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct CataloguerHTMLOptions {
    int intHTMLNumColumnHeadings = 0;
    std::vector<QString> strHTMLColumnHeadings;  // size is the last count above 0
    bool blnHTMLSortBy = false;
    QString strHTMLSortKey;
    int32_t lngHTMLSortOrder = 0;  // 0 ascending, anything else descending
    QString strListTextFont;
    QString strListTextColour;
    QString strOutputExtension;
    // Page header.  The header parts by index: 0 page links, 1 title, 2
    // collection properties, 3 list properties, 4 column headings.
    int32_t lngPageLinksAppear = 0;  // 0 top and bottom, 1 top, 2 bottom
    bool blnHTMLHeaderTitle = false;
    QString strHTMLTitleText;
    bool blnHTMLCollectionProps = false;
    bool blnHTMLTotalNumFiles = false;
    bool blnHTMLTotalSizeFiles = false;
    bool blnHTMLTotalLengthFiles = false;
    bool blnHTMLListProps = false;
    bool blnHTMLListCreationDate = false;
    bool blnHTMLListCreationTime = false;
    bool blnHTMLNumPagesInList = false;
    bool blnHTMLColumnHeadings = false;
    std::array<QString, 5> strHeaderFont;
    std::array<QString, 5> strHeaderColour;
    // Page properties.  Page colours: 0 background, 1 text, 2 links, 3
    // visited links, 4 active links.  Margins: 0 left, 1 top, 2 width, 3 height.
    QString strPageTitle;
    QString strPageDescription;
    QString strPageKeywords;
    QString strBackgroundImage;
    std::array<QString, 5> strPageColour;
    std::array<QString, 4> strMargin;
    bool operator==(const CataloguerHTMLOptions&) const = default;
};

struct CataloguerTextOptions {
    int intNumColumnHeadings = 0;
    std::vector<QString> strColumnHeadings;  // size is the last count above 0
    std::vector<int> intColumnHeadingWidths;
    bool blnSortBy = false;
    QString strSortKey;
    int32_t lngSortOrder = 0;
    bool blnHeaderTitle = false;
    QString strTitleText;
    bool blnCollectionProps = false;
    bool blnTotalNumFiles = false;
    bool blnTotalSizeFiles = false;
    bool blnTotalLengthFiles = false;
    bool blnListProps = false;
    bool blnListCreationDate = false;
    bool blnListCreationTime = false;
    bool blnNumPagesInList = false;
    bool blnColumnHeadings = false;
    bool operator==(const CataloguerTextOptions&) const = default;
};

// The program's records (see options/ProgramOptions.h on who may assign them).
CataloguerHTMLOptions& MusicCataloguerHTMLOptions();
CataloguerTextOptions& MusicCataloguerTextOptions();
void SetCataloguerOptionsRecords(CataloguerHTMLOptions& html, CataloguerTextOptions& text);
