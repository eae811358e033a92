// The ID3v1 genre table and the start-up sizing of the shared arrays.
#include "foundation/Genres.h"
#include "options/ProgramOptions.h"
#include "foundation/ui/GenreCombo.h"
#include "support/ScopedOptions.h"

#include <QComboBox>
#include <gtest/gtest.h>

// Each ID from 0 to kGenreCount - 1 must give its name, and the name must give the ID back, in
// either case. No name is empty or has outer spaces. Every byte after the table, up to 255, gives
// an empty string instead of a name.
TEST(Genres, BothWaysOverTheWholeTable) {
    InitialiseArrays();
    ASSERT_EQ(gstrGenres.size(), kGenreCount);
    for (int i = 0; i < kGenreCount; ++i) {
        EXPECT_EQ(GetGenreFromID(static_cast<uint8_t>(i)), gstrGenres[i]);
        EXPECT_EQ(GetIDFromGenre(gstrGenres[i]), i) << gstrGenres[i].toStdString();
        EXPECT_EQ(GetIDFromGenre(gstrGenres[i].toUpper()), i);
        EXPECT_FALSE(gstrGenres[i].isEmpty());
        EXPECT_EQ(gstrGenres[i], gstrGenres[i].trimmed());
    }
    for (int b = kGenreCount; b <= 255; ++b) EXPECT_EQ(GetGenreFromID(static_cast<uint8_t>(b)), QString());
}

// The lookup ignores case but otherwise takes the table's spelling exactly. "Phychedelic" finds 67
// while "Psychedelic" finds nothing. Empty text, an outer space or two names joined by "|" also
// give 255, the value for no match.
TEST(Genres, NamesAsTheTableSpellsThem) {
    struct {
        const char* name;
        uint8_t id;
    } cases[] = {
        {"Blues", 0},
        {"rock", 17},
        {"ROCK", 17},
        {"Synthpop", 147},
        {"Phychedelic", 67},
        {"Psychedelic", 255},
        {"Psychedelic Rock", 93},
        {"AlternRock", 40},
        {"Bebob", 85},
        {"Humour", 100},
        {"A Capella", 123},
        {"BritPop", 132},
        {"JPop", 146},
        {"R&B", 14},
        {"Rock & Roll", 78},
        {"Top 40", 60},
        {"Jazz+Funk", 29},
        {"Pop/Punk", 62},
        {"Drum & Bass", 127},
        {"", 255},
        {" Rock", 255},
        {"Rock ", 255},
        {"Blues|Classic Rock", 255},
    };
    for (const auto& c : cases) EXPECT_EQ(GetIDFromGenre(c.name), c.id) << c.name;
    EXPECT_EQ(GetGenreFromID(0), QStringLiteral("Blues"));
    EXPECT_EQ(GetGenreFromID(147), QStringLiteral("Synthpop"));
    EXPECT_EQ(GetGenreFromID(255), QString());
}

TEST(Genres, ComboBoxItems) {
    QComboBox plain;
    GenresIntoComboBox(&plain, false);
    // There is one item per genre in ID order, so an item's index is its ID: index 0 is Blues and
    // index 147 is Synthpop.
    ASSERT_EQ(plain.count(), 148);
    EXPECT_EQ(plain.itemText(0), QStringLiteral("Blues"));
    EXPECT_EQ(plain.itemText(147), QStringLiteral("Synthpop"));

    QComboBox withBlank;
    GenresIntoComboBox(&withBlank, true);
    // With the blank first item, every index shifts up by one.
    ASSERT_EQ(withBlank.count(), 149);
    EXPECT_EQ(withBlank.itemText(0), QString());
    EXPECT_EQ(withBlank.itemText(1), QStringLiteral("Blues"));

    // GenreComboItems(true) yields as many items as the blank-first combo, 149.
    EXPECT_EQ(GenreComboItems(true).size(), 149);
}

TEST(Genres, InitialiseArraysFillsTheTableAndLeavesTheOptionRecordsAlone) {
    ScopedOptions kept;
    std::vector<ScanRule>& scanRules = Options().ScanningCentre.udtScanRules;
    std::vector<SimulateRule>& simulateRules = Options().Coordinator.udtSimulateRules;
    // The two rule arrays are given 4 and 3 entries, and those sizes must survive the start-up
    // sizing.
    scanRules.assign(4, ScanRule{"Only include files", "equal to", "x", "in File Name", true});
    simulateRules.assign(3, SimulateRule{"Only include", "up to", 2, 3, "character"});
    // The table is emptied first so the size check below proves that InitialiseArrays refills it
    // itself.
    gstrGenres.clear();
    InitialiseArrays();
    EXPECT_EQ(gstrGenres.size(), kGenreCount);
    // The options size their own arrays (the start procedure's same step).
    EXPECT_EQ(scanRules.size(), 4u);
    EXPECT_EQ(simulateRules.size(), 3u);
}
