// Catalogue entries: the cells of each column, the tag preference, Build's
// rows, the page count and the page ranges.

#include "CatalogueFixtures.h"
#include "cataloguer/Catalogue.h"
#include "cataloguer/CatalogueColumns.h"
#include "foundation/Errors.h"
#include "foundation/SharedServices.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ScanResultsModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace ScanColumn;

// One row with every cell that a column reads.
QStringList FullEntry() {
    return EntryFrom({{FileName, "song.mp3"},
                      {Folder, "/music/x"},
                      {ID3v1Title, "T1"},
                      {ID3v1Artist, "A1"},
                      {ID3v1Track, ""},
                      {ID3v1Album, "Al1"},
                      {ID3v1Year, "1999"},
                      {ID3v1Comment, "C1"},
                      {ID3v1Genre, "No Such Genre"},
                      {ID3v2Title, "T2"},
                      {ID3v2Artist, ""},
                      {ID3v2Track, "5"},
                      {ID3v2Album, ""},
                      {ID3v2Year, "2001"},
                      {ID3v2Comment, "C2"},
                      {ID3v2Genre, "Jazz (v2)"},
                      {ID3v2Composer, "Comp"},
                      {ID3v2OrigArtist, "Orig"},
                      {ID3v2Copyright, "(c) Me"},
                      {ID3v2URL, "http://x/"},
                      {ID3v2EncodedBy, "Enc"},
                      {Size, "10000"},
                      {HeaderFoundAt, "417"},
                      {LengthMs, "61999"},
                      {MPEGVersion, "2"},
                      {LayerVersion, "3"},
                      {BitRate, "160"},
                      {Frames, "2372"},
                      {Frequency, "22050"},
                      {Mode, "Mono"},
                      {Private, "No"},
                      {CRCs, "Yes"},
                      {Copyrighted, "No"},
                      {Original, "Yes"},
                      {Emphasis, "50/15 ms"},
                      {Channels, "1"}});
}

// Each column name is looked up on one entry under both preferences. The two answers differ only
// for Comment, Title, Track and Year, where both tags hold text. Elsewhere the column has no tag
// pair, or one tag is empty or unknown and the other shows. A name that is not a column reads
// empty.
TEST(CatalogueColumns, EveryColumnCellUnderEachPreference) {
    // One entry, unsorted, one per page: entry 0 is always FullEntry's row.
    const Catalogue one = CatalogueOf({FullEntry()}, CatalogueOutput::HTML, 1);
    struct Case {
        const char* column;
        const char* underID3v1;
        const char* underID3v2;
    };
    // "Header Found At" is a cell of the row (417), not a catalogue column, so it reads empty like
    // a misspelt name. The empty name reads empty too.
    const Case cases[] = {
        {"Album", "Al1", "Al1"},  // the ID3v2 album is empty
        {"Artist", "A1", "A1"},   // the ID3v2 artist is empty
        {"Bitrate", "160", "160"},
        {"Comment", "C1", "C2"},
        {"Composer", "Comp", "Comp"},
        {"Copyright", "(c) Me", "(c) Me"},
        {"Copyrighted", "No", "No"},
        {"CRC's", "Yes", "Yes"},
        {"Emphasis", "50/15 ms", "50/15 ms"},
        {"Encoded by", "Enc", "Enc"},
        {"File Size", "10000", "10000"},
        {"File Name", "song.mp3", "song.mp3"},
        {"Frames", "2372", "2372"},
        {"Frequency", "22050", "22050"},
        {"Genre", "Jazz (v2)", "Jazz (v2)"},  // an unknown ID3v1 genre reads as none
        {"Layer Version", "3", "3"},
        {"Length", "00:01:01", "00:01:01"},  // 61,999 ms: whole seconds
        {"Mode", "Mono", "Mono"},
        {"MPEG Version", "2", "2"},
        {"Orig. Artist", "Orig", "Orig"},
        {"Original", "Yes", "Yes"},
        {"Path", "/music/x", "/music/x"},
        {"Private", "No", "No"},
        {"Title", "T1", "T2"},
        {"Track", "0", "5"},  // no ID3v1 track is "0", which is not empty
        {"URL", "http://x/", "http://x/"},
        {"Year", "1999", "2001"},
        {"title", "", ""},  // names match with their capitals
        {"Header Found At", "", ""},
        {"", "", ""},
    };
    // The column name is streamed into each failure so a broken case is named.
    for (const Case& c : cases) {
        EXPECT_EQ(one.cell(0, QString::fromUtf8(c.column), TagPreference::ID3v1), c.underID3v1) << c.column;
        EXPECT_EQ(one.cell(0, QString::fromUtf8(c.column), TagPreference::ID3v2), c.underID3v2) << c.column;
    }
    // The name list has 27 columns, and each name resolves back to a real column, so the name list
    // and the name lookup agree.
    EXPECT_EQ(CatalogueColumnNames().size(), 27);
    for (const QString& name : CatalogueColumnNames())
        EXPECT_NE(CatalogueColumnFromName(name), CatalogueColumn::Unknown) << name.toStdString();
}

// Numbers and lengths are written without the general number formatter, so
// the extremes are checked against it: signs, every digit count, hours past
// two digits and lengths below zero.
TEST(CatalogueColumns, NumbersAndLengthsReadAsTheGeneralFormattersWriteThem) {
    // 2147483648 is one past the largest 32-bit int, and the last two are the 64-bit limits. A
    // cell must still match what QString::number writes for the parsed value.
    const char* const numbers[] = {
        "0", "7", "10", "99", "-1", "-100", "123456", "2147483648", "-9223372036854775808", "9223372036854775807"};
    // 3599999 is one millisecond short of an hour, 359999999 is just under 100 hours and 360000000
    // is exactly 100 hours. 3600000000000 is a million hours, and the last two are below zero.
    const int64_t lengthsMs[] = {0,       999,       1000,      59999,         60000, 3599999,
                                 3600000, 359999999, 360000000, 3600000000000, -1,    -61000};
    for (const char* number : numbers) {
        const Catalogue one = CatalogueOf({EntryFrom({{Size, number}})}, CatalogueOutput::HTML, 1);
        const QString expected = QString::number(QString::fromLatin1(number).toLongLong());
        EXPECT_EQ(one.cell(0, CatalogueColumn::FileSize, TagPreference::ID3v1), expected) << number;
    }
    for (const int64_t ms : lengthsMs) {
        const Catalogue one = CatalogueOf({EntryFrom({{LengthMs, QString::number(ms)}})}, CatalogueOutput::HTML, 1);
        // Integer division truncates toward zero, so 61999 gives 61 seconds, -1 gives 0 and -61000
        // gives -61. The length cell must match TimeFromSeconds on those seconds.
        EXPECT_EQ(one.cell(0, CatalogueColumn::Length, TagPreference::ID3v1), TimeFromSeconds(ms / 1000)) << ms;
    }
}

// A number cell shows its own text only when that is the number in plain
// decimal; any other text of the list (an edited cell) is read and written
// anew, and an ID3v1 track text reads as the tag would store it.
TEST(CatalogueColumns, NumberTextsOfTheListReadAsTheirNumbers) {
    // Leading zeros, signs, a leading space, trailing letters, an empty text, an exponent, a slash
    // and a value past the 64-bit range. For each, the expected number is whatever toLongLong
    // yields: 0 when it fails, so "12x" expects "0" and "007" expects "7".
    const char* const texts[] = {"0",   "7",   "007", "00",   "+5",
                                 " 12", "12x", "",    "-0",   "-3",
                                 "1e3", "256", "999", "3/12", "1000000000000000000000"};
    // The same text goes into the size, bitrate and ID3v1 track cells of one checked row, so all
    // three readings of one text are checked side by side.
    ScanResultsModel model;
    for (const char* text : texts) {
        const QString cell = QString::fromLatin1(text);
        model.appendRow(true, RowCells({{FileName, "f"}, {Size, cell}, {BitRate, cell}, {ID3v1Track, cell}}));
    }
    CataloguerHTMLOptions html = FirstRunHTMLOptions();
    // Sorting is off so entry i stays row i and lines up with texts[i].
    html.blnHTMLSortBy = false;
    JobHost job;
    const Catalogue c = BuildCatalogue(model, {CatalogueOutput::HTML, QStringLiteral("100"), TagPreference::ID3v1},
                                       html, FirstRunTextOptions(), job);
    // Every row was appended checked, so each one must become an entry.
    ASSERT_EQ(c.entryCount(), int(std::size(texts)));
    for (int i = 0; i < c.entryCount(); ++i) {
        const QString text = QString::fromLatin1(texts[i]);
        const QString number = QString::number(text.toLongLong());
        EXPECT_EQ(c.cell(i, CatalogueColumn::FileSize, TagPreference::ID3v1), number) << texts[i];
        EXPECT_EQ(c.cell(i, CatalogueColumn::Bitrate, TagPreference::ID3v1), number) << texts[i];
        // An empty track text expects "0". Any other text expects what GetID3v1Track makes of it,
        // so the cell follows that function rather than toLongLong.
        const QString track = text.isEmpty() ? QStringLiteral("0") : QString::number(GetID3v1Track(text));
        EXPECT_EQ(c.cell(i, CatalogueColumn::Track, TagPreference::ID3v1), track) << texts[i];
    }
}

// A view with its scratch reused from cell to cell reads as the cell.
TEST(CatalogueColumns, CellViewsReadAsTheirCellsWithOneScratchText) {
    // The second entry adds a known genre, a track and an ID3v2 title with characters beyond
    // ASCII, one of which takes two UTF-16 units.
    const Catalogue entries = CatalogueOf(
        {FullEntry(), EntryFrom({{ID3v1Genre, "Rock"}, {ID3v1Track, "12"}, {ID3v2Title, "\u00e9t\u00e9 \U0001F3B5"}})},
        CatalogueOutput::HTML, 1);
    // One scratch is shared by every call. A view that kept text from an earlier cell, or pointed
    // into scratch overwritten since, shows up as a mismatch.
    Catalogue::CellScratch scratch;
    for (int entry = 0; entry < entries.entryCount(); ++entry)
        for (const TagPreference preference : {TagPreference::ID3v1, TagPreference::ID3v2})
            for (int c = 0; c <= int(CatalogueColumn::Unknown); ++c) {
                const auto column = static_cast<CatalogueColumn>(c);
                // toString copies the view before the next call reuses the scratch.
                EXPECT_EQ(entries.cellView(entry, column, preference, scratch).toString(),
                          entries.cell(entry, column, preference))
                    << entry << " " << c;
            }
}

// The preferred tag's text wins unless it is empty; then the other tag's text is taken. When both
// are empty the result is empty. A single space is text, not empty, so it still wins.
TEST(CatalogueColumns, ChooseID3FieldFallsBackToTheOtherTag) {
    struct Case {
        const char* v1;
        const char* v2;
        TagPreference preference;
        const char* expected;
    };
    const Case cases[] = {
        {"one", "two", TagPreference::ID3v1, "one"}, {"one", "two", TagPreference::ID3v2, "two"},
        {"", "two", TagPreference::ID3v1, "two"},    {"one", "", TagPreference::ID3v2, "one"},
        {"", "", TagPreference::ID3v1, ""},          {" ", "two", TagPreference::ID3v1, " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseID3Field(QString::fromUtf8(c.v1), QString::fromUtf8(c.v2), c.preference).toString(), c.expected)
            << c.v1 << "|" << c.v2;
}

// "rock" is stored under ID3v1 in small letters and "Metal" under ID3v2. Each preference shows its
// own tag's genre.
TEST(CatalogueColumns, KnownGenreNameShowsUnderEitherPreference) {
    const Catalogue one =
        CatalogueOf({EntryFrom({{ID3v1Genre, "rock"}, {ID3v2Genre, "Metal"}})}, CatalogueOutput::HTML, 1);
    // The name comes back in the genre table's spelling.
    EXPECT_EQ(one.cell(0, QStringLiteral("Genre"), TagPreference::ID3v1), "Rock");
    EXPECT_EQ(one.cell(0, QStringLiteral("Genre"), TagPreference::ID3v2), "Metal");
}

// ---- Build ----------------------------------------------------------------------

TEST(CatalogueBuild, CheckedRowsInListOrderWithEmptyNumbersAsZero) {
    ScanResultsModel model;
    // Eight rows, seven of them checked; the unchecked row must not reach the catalogue.
    AddSampleRows(model);
    RecordingJob job;
    CataloguerHTMLOptions html = FirstRunHTMLOptions();
    // Sorting is off, so entries keep list order and the row indices below hold.
    html.blnHTMLSortBy = false;
    // The box text "3" is turned into 3 entries per page.
    const Catalogue c = BuildCatalogue(model, {CatalogueOutput::HTML, QStringLiteral("3"), TagPreference::ID3v1}, html,
                                       FirstRunTextOptions(), job);
    ASSERT_EQ(c.entryCount(), 7);
    EXPECT_EQ(FileNames(c).join(QLatin1Char('|')),
              QString::fromUtf8("01 - Intro.mp3|AC-DC & Friends.mp3|<script>alert('x')</script>.mp3|"
                                "Bj\u00f6rk - J\u00f3ga.mp3|First Love.mp3|02 - Outro.mp3|03 - Reprise.mp3"));
    // Entry 5 is "02 - Outro.mp3", added without MPEG cells, so its empty size, length and bitrate
    // read as 0 and 00:00:00.
    EXPECT_EQ(c.cell(5, QStringLiteral("File Size"), TagPreference::ID3v1), "0");
    EXPECT_EQ(c.cell(5, QStringLiteral("Length"), TagPreference::ID3v1), "00:00:00");
    EXPECT_EQ(c.cell(5, QStringLiteral("Bitrate"), TagPreference::ID3v1), "0");
    EXPECT_EQ(c.cell(0, CatalogueColumn::Title, TagPreference::ID3v1), "Intro");
    EXPECT_EQ(c.output(), CatalogueOutput::HTML);
    EXPECT_EQ(c.entriesPerPage(), 3);
    // 7 entries at 3 per page make pages of 3, 3 and 1.
    EXPECT_EQ(c.pageCount(), 3);
    // The sizes of the six checked rows that have one; Outro adds 0 and the unchecked row's 1000
    // bytes are not counted.
    EXPECT_EQ(c.totalBytes(), 3145728 + 5242880 + 1048575 + 7340032 + 6291456 + 2097152);
    // Each entry's milliseconds are cut to whole seconds before summing: 61999 adds 61, 999 adds 0
    // and 305123 adds 305.
    EXPECT_EQ(c.totalSeconds(), 61 + 245 + 0 + 305 + 260 + 120);
    // The first status names the folder and file of the first row read.
    EXPECT_EQ(job.statuses.first(), "Reading Results: /music/Alpha/01 - Intro.mp3");
    EXPECT_EQ(job.lastMaximum, 7);  // the checked rows, once: no sort
}

// The same model is built once as HTML and once as Text. Each build sorts by the sort options of
// its own output only.
TEST(CatalogueBuild, SortFollowsTheSelectedOutputTypeOnly) {
    ScanResultsModel model;
    for (const char* artist : {"b", "C", "a", "B"})
        model.appendRow(true,
                        RowCells({{FileName, QString::fromUtf8(artist)}, {ID3v1Artist, QString::fromUtf8(artist)}}));
    CataloguerHTMLOptions html;
    CataloguerTextOptions text;
    html.blnHTMLSortBy = true;
    html.strHTMLSortKey = QStringLiteral("Artist");
    text.blnSortBy = true;
    text.strSortKey = QStringLiteral("Artist");
    // Sort order 1 on the Text options; the HTML options keep their default order.
    text.lngSortOrder = 1;
    // The lambda captures the options by reference, so edits made between calls apply to the next
    // build.
    auto order = [&](CatalogueOutput output) {
        RecordingJob job;
        const Catalogue c =
            BuildCatalogue(model, {output, QStringLiteral("100"), TagPreference::ID3v1}, html, text, job);
        return FileNames(c).join(QString());
    };
    // The comparison is by character code, so capitals come first (B C a b). The Text sort with
    // order 1 gives the reverse (b a C B).
    EXPECT_EQ(order(CatalogueOutput::HTML), "BCab");  // capitals first
    EXPECT_EQ(order(CatalogueOutput::Text), "baCB");
    html.strHTMLSortKey.clear();  // on, but no key: no sort
    EXPECT_EQ(order(CatalogueOutput::HTML), "bCaB");
    // The first-run Text options have five columns. The html record here never had columns set, so
    // only the Text output has columns.
    EXPECT_TRUE(HasCatalogueColumns(CatalogueOutput::Text, html, FirstRunTextOptions()));
    EXPECT_FALSE(HasCatalogueColumns(CatalogueOutput::HTML, html, FirstRunTextOptions()));
}

TEST(CatalogueBuild, StopKeepsTheRowsReadSoFarUnsorted) {
    ScanResultsModel model;
    // Rows are in reverse artist order, so a finished sort would visibly reorder them.
    for (const char* artist : {"d", "c", "b", "a", "e"})
        model.appendRow(true,
                        RowCells({{FileName, QString::fromUtf8(artist)}, {ID3v1Artist, QString::fromUtf8(artist)}}));
    RecordingJob job;
    // The job yields before every entry, so rows d, c and b are read before the fourth yield sets
    // the stop flag.
    job.stopAtYield = 4;  // Stop pressed before the fourth row
    const Catalogue c = BuildCatalogue(model, {CatalogueOutput::Text, QStringLiteral("2"), TagPreference::ID3v1},
                                       FirstRunHTMLOptions(), FirstRunTextOptions(), job);
    // The three rows read stay in list order, although the first-run Text options ask for an
    // Artist sort.
    EXPECT_EQ(FileNames(c).join(QString()), "dcb");
    // 3 entries at 2 per page give 2 pages.
    EXPECT_EQ(c.pageCount(), 2);
    EXPECT_EQ(job.statuses.last(), "Sorting interrupted by user");
}

// A host that runs `during` at one of its yields.
class ChangingJob : public RecordingJob {
public:
    // Calls the recording yield first, which raises the count. changeAtYield is therefore 1-based,
    // and the change happens after any stop check of that yield.
    void Yield() override {
        RecordingJob::Yield();
        if (yields == changeAtYield && during) during();
    }
    int changeAtYield = 0;
    // Run once the count reaches changeAtYield; an empty function is skipped.
    std::function<void()> during;
};

// A catalogue reads its rows' texts where the results list keeps them (or
// from a copy of its own when it takes only a few of the rows): either way
// every cell reads as it did after the list is changed, cleared or gone,
// also when that happens while Build yields.
TEST(CatalogueBuild, EntriesReadTheSameAfterTheListChangesOrGoes) {
    // Builds 300 rows. Row i is checked when i is a multiple of checkedEvery. Folders change every
    // 12 rows, artists repeat every 7, tracks run 1 to 12, and every fifth title uses non-Latin
    // text.
    auto fill = [](ScanResultsModel& model, int checkedEvery) {
        for (int i = 0; i < 300; ++i)
            model.appendRow(i % checkedEvery == 0,
                            RowCells({{FileName, QStringLiteral("%1.mp3").arg(i)},
                                      {Folder, QStringLiteral("/music/%1").arg(i / 12)},
                                      {ID3v1Artist, QStringLiteral("Artist %1").arg(i % 7)},
                                      {ID3v2Title, i % 5 ? QStringLiteral("Title %1").arg(i)
                                                         : QStringLiteral("\u97f3\u697d %1").arg(i)},
                                      {ID3v1Track, QString::number(i % 12 + 1)},
                                      {Size, QString::number(1000 + i)},
                                      {LengthMs, QString::number(60000 + i)}}));
    };
    // Every cell of every column before Unknown, under ID3v2, in entry order: a full snapshot of
    // what the catalogue shows.
    auto cells = [](const Catalogue& c) {
        QStringList all;
        for (int i = 0; i < c.entryCount(); ++i)
            for (int column = 0; column < int(CatalogueColumn::Unknown); ++column)
                all << c.cell(i, static_cast<CatalogueColumn>(column), TagPreference::ID3v2);
        return all;
    };
    for (const int checkedEvery : {1, 5}) {  // all rows read in place; a fifth copied
        auto model = std::make_unique<ScanResultsModel>();
        fill(*model, checkedEvery);
        JobHost job;
        const Catalogue c = BuildCatalogue(*model, {CatalogueOutput::Text, QStringLiteral("50"), TagPreference::ID3v1},
                                           FirstRunHTMLOptions(), FirstRunTextOptions(), job);
        // 300 rows give 300 entries when all are checked and 60 when every fifth is.
        ASSERT_EQ(c.entryCount(), 300 / checkedEvery);
        const QStringList before = cells(c);
        const int64_t bytes = c.totalBytes();
        // Rename, clear, refill and finally destroy the list, each of which could alter texts the
        // catalogue still reads.
        model->setText(0, FileName, QStringLiteral("renamed.mp3"));
        model->clear();
        fill(*model, 1);
        model.reset();
        EXPECT_EQ(cells(c), before) << checkedEvery;
        EXPECT_EQ(c.totalBytes(), bytes);
    }

    // The list emptied while Build yields before its third row: the two rows
    // read stay, whole.
    auto model = std::make_unique<ScanResultsModel>();
    fill(*model, 1);
    ChangingJob job;
    // The list is cleared inside the third yield, which comes before the third row is read, so
    // only rows 0 and 1 have been taken.
    job.changeAtYield = 3;
    job.during = [&] { model->clear(); };
    CataloguerTextOptions text = FirstRunTextOptions();
    // Sorting is off so the two surviving entries keep list order.
    text.blnSortBy = false;
    const Catalogue c = BuildCatalogue(*model, {CatalogueOutput::Text, QStringLiteral("50"), TagPreference::ID3v1},
                                       FirstRunHTMLOptions(), text, job);
    // The list is destroyed before any cell is read.
    model.reset();
    ASSERT_EQ(c.entryCount(), 2);
    EXPECT_EQ(FileNames(c), QStringList({"0.mp3", "1.mp3"}));
    EXPECT_EQ(c.cell(1, CatalogueColumn::Title, TagPreference::ID3v2), "Title 1");
}

// Leading digits are read ("12abc" gives 12). No digits, zero or a negative number give 1. A value
// past the int range is held at 2147483647.
TEST(CatalogueBuild, EntriesPerPageFromTheBoxText) {
    const std::pair<const char*, int> cases[] = {
        {"100", 100},
        {"1", 1},
        {"", 1},
        {"0", 1},
        {"abc", 1},
        {"-5", 1},
        {"12abc", 12},
        {"9999999", 9999999},
        {"99999999999", 2147483647},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EntriesPerPageFromText(QString::fromUtf8(text)), expected) << text;
}

// Pages count up from 1, and a page's range is first to one past its last entry. The page count is
// entries divided by the per-page value, rounded up: 250 at 100 per page gives pages 0–100,
// 100–200 and 200–250.
TEST(CatalogueBuild, PagesAndTheirEntries) {
    struct Case {
        int entries;
        int perPage;
        int pages;
        int lastFirst;  // 0-based first entry of the last page
        int lastEnd;
    };
    const Case cases[] = {
        {250, 100, 3, 200, 250},         {200, 100, 2, 100, 200}, {1, 100, 1, 0, 1}, {7, 3, 3, 6, 7},
        {40000, 35000, 2, 35000, 40000},                   // past 32,767 entries and a large last page
        {40000, 1, 40000, 39999, 40000}, {5, 0, 5, 4, 5},  // a page size below 1 counts as 1
    };
    for (const Case& c : cases) {
        // Empty rows are enough here, since only counts and ranges are checked.
        const Catalogue catalogue =
            CatalogueOf(std::vector<QStringList>(size_t(c.entries)), CatalogueOutput::Text, c.perPage);
        ASSERT_EQ(catalogue.pageCount(), c.pages) << c.entries << "/" << c.perPage;
        const Catalogue::PageRange last = catalogue.pageEntries(c.pages);
        EXPECT_EQ(last.first, c.lastFirst) << c.entries << "/" << c.perPage;
        EXPECT_EQ(last.end, c.lastEnd) << c.entries << "/" << c.perPage;
        EXPECT_EQ(catalogue.pageEntries(1).first, 0);
    }
    // A default catalogue has no entries and no pages.
    const Catalogue none;
    EXPECT_EQ(none.pageCount(), 0);
    const Catalogue three = CatalogueOf(std::vector<QStringList>(7), CatalogueOutput::Text, 3);
    // For 7 entries at 3 per page, page 0, page 4 and page -1 each throw SvError with
    // SubscriptOutOfRange instead of returning a range.
    for (const int page : {0, 4, -1}) {
        try {
            three.pageEntries(page);
            ADD_FAILURE() << "page " << page;
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
        }
    }
}

// Page numbers are padded to three digits, but a longer number is kept whole. A page file name is
// the output name, a space, the padded number, a dot and the extension.
TEST(CatalogueBuild, TabCaptionsKeepEveryDigit) {
    EXPECT_EQ(CataloguePageTabCaption(1), "Output 001");
    EXPECT_EQ(CataloguePageTabCaption(12), "Output 012");
    EXPECT_EQ(CataloguePageTabCaption(1000), "Output 1000");
    EXPECT_EQ(CataloguePageFileName(QStringLiteral("My Music Collection"), 1, QStringLiteral("html")),
              "My Music Collection 001.html");
}

}  // namespace
