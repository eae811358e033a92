// The HTML page writer's parts: escaping, colours, font tags, page links,
// page boundaries and Stop.

#include "CatalogueFixtures.h"
#include "cataloguer/HtmlCataloguePage.h"
#include "foundation/Errors.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace ScanColumn;

// HtmlText turns ampersand, angle brackets and the double quote into named entities and leaves the
// apostrophe alone. Characters past ASCII become decimal references, one per code point. Tab, CR
// and LF stay as they are, while other control characters become a space or the replacement
// character's reference, 65533.
TEST(HtmlPage, TextIsEscapedForElementsAndQuotedValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain text 123", "plain text 123"},
        {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
        {"R&B 'live'", "R&amp;B 'live'"},
        {"Bj\u00f6rk", "Bj&#246;rk"},
        {"\u5b87\u591a\u7530", "&#23431;&#22810;&#30000;"},
        {"\U0001F3B5", "&#127925;"},  // one reference for the pair of halves
        {"a\tb\r\nc", "a\tb\r\nc"},
        {"a\x01"
         "b",
         "a b"},  // control characters would make the page invalid
        {"\u0085", "&#65533;"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(HtmlText(QString::fromUtf8(text)), escaped) << text;
    // A lone high surrogate has no code point, so it is written as the replacement character.
    EXPECT_EQ(HtmlText(QString(QChar(0xD800))), "&#65533;");  // half a pair alone
    // Link targets are percent-encoded from UTF-8: a space becomes %20, the ampersand %26, and é
    // its two bytes %C3%A9. Letters, digits and dots stay as they are.
    EXPECT_EQ(HtmlLinkTarget(QString::fromUtf8("My Music & <Co> 100% #1 \u00e9 001.html")),
              "My%20Music%20%26%20%3CCo%3E%20100%25%20%231%20%C3%A9%20001.html");
}

// A bare colour name is written unquoted and a # value is quoted. "Default" in any capitals, or an
// empty colour, gives no attribute. A value holding a space or markup is quoted and escaped, so it
// stays one attribute value.
TEST(HtmlPage, ColourAttributes) {
    const std::pair<const char*, const char*> cases[] = {
        {"lime", " bgcolor=lime"},
        {"#1A2B3C", " bgcolor=\"#1A2B3C\""},
        {"Default", ""},
        {"DEFAULT", ""},  // "Default" in any capitals sets no colour
        {"default", ""},
        {"", ""},
        {"lime onclick=alert(1)", " bgcolor=\"lime onclick=alert(1)\""},
        {"#\"><b>", " bgcolor=\"#&quot;&gt;&lt;b&gt;\""},
    };
    for (const auto& [colour, attribute] : cases)
        EXPECT_EQ(HtmlCataloguePage::bgcolor(QString::fromUtf8(colour)), attribute) << colour;
}

// The opening tag is made with true and the closing tag with false. Inner tags open as i, b, u and
// close in reverse order. Only "Default" with its capital empties the size and face. An empty
// colour, or "Default", adds no color attribute. Faces are escaped inside their quotes.
TEST(HtmlPage, FontTagsOpenAndCloseInOrder) {
    struct Case {
        const char* description;
        const char* opening;
        const char* closing;
    };
    const Case cases[] = {
        {"Font: Tahoma, Size +2, Colour lime, Bold", "<font size=\"+2\" face=\"Tahoma\" color=lime><b>", "</b></font>"},
        {"Font: Default, Size Default, Colour Default", "<font size=\"\" face=\"\">", "</font>"},
        {"Font: Default, Size Default, Colour ", "<font size=\"\" face=\"\">", "</font>"},
        {"Font: Arial, Helvetica, Size 3, Colour #FF0000, Bold Italic Underline",
         "<font size=\"3\" face=\"Arial, Helvetica\" color=\"#FF0000\"><i><b><u>", "</u></b></i></font>"},
        {"Font: Arial, Size 1, Colour navy Underline", "<font size=\"1\" face=\"Arial\" color=navy><u>", "</u></font>"},
        {"Font: default, Size default, Colour default", "<font size=\"default\" face=\"default\">", "</font>"},
        {"Font: A\"B, Size 1, Colour red", "<font size=\"1\" face=\"A&quot;B\" color=red>", "</font>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlCataloguePage::FontTag(QString::fromUtf8(c.description), true), c.opening) << c.description;
        EXPECT_EQ(HtmlCataloguePage::FontTag(QString::fromUtf8(c.description), false), c.closing) << c.description;
    }
    // Text without the Font, Size, Colour shape throws InvalidCall. The trail ends with the
    // function's name, the text, and the opening flag written as 1.
    try {
        HtmlCataloguePage::FontTag(QStringLiteral("Tahoma bold"), true);
        ADD_FAILURE() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidCall);
        EXPECT_TRUE(e.description().endsWith("|FontTag;Tahoma bold;1")) << e.description().toStdString();
    }
}

// The tags of a page, in order, without their attributes.
QStringList Tags(const QString& page) {
    // The capture takes an optional slash and the tag's name, dropping attributes and text.
    // Comparing these lists therefore compares only the structure of two pages.
    static const QRegularExpression tag(QStringLiteral("<(/?[A-Za-z]+)"));
    QStringList tags;
    for (auto it = tag.globalMatch(page); it.hasNext();) tags << it.next().captured(1);
    return tags;
}

// The same text is placed in every cell, heading, page title, description, keywords, background
// image, margin, header font face and output file name. If hostile markup there is escaped
// everywhere, its page has exactly the tag sequence of the page built from "plain".
TEST(HtmlPage, HostileTextsLeaveTheMarkupAsPlainTextsDo) {
    const QString hostile = QStringLiteral("</td></tr></table><script>alert(\"x\")</script><a href='x'>&amp;\"");
    auto page = [](const QString& text) {
        std::vector<QStringList> entries;
        // One row per column index, each row holding the text in every cell.
        for (int column = 0; column < kScanColumnCount; ++column) {
            QStringList cells(kScanColumnCount, text);
            // These columns hold "1" in both pages, so only the other columns differ between the
            // plain and the hostile build.
            for (int n :
                 {Size, HeaderFoundAt, LengthMs, MPEGVersion, LayerVersion, BitRate, Frames, Frequency, Channels})
                cells[n] = QStringLiteral("1");
            entries.push_back(cells);
        }
        const Catalogue catalogue = CatalogueOf(entries, CatalogueOutput::HTML, 100);
        CataloguerHTMLOptions o = FirstRunHTMLOptions();
        // All the catalogue's column names plus the text as one more heading, with the heading
        // count kept equal to the list's size.
        o.strHTMLColumnHeadings = {CatalogueColumnNames().begin(), CatalogueColumnNames().end()};
        o.strHTMLColumnHeadings.push_back(text);
        o.intHTMLNumColumnHeadings = int(o.strHTMLColumnHeadings.size());
        o.strPageTitle = o.strPageDescription = o.strPageKeywords = o.strHTMLTitleText = o.strBackgroundImage = text;
        o.strMargin.fill(text);
        // The text becomes the face of header font 1, so it reaches a face attribute too.
        o.strHeaderFont[1] = QStringLiteral("Font: ") + text + QStringLiteral(", Size 2, Colour red");
        CataloguePageContext context = FixedContext();
        context.outputFileName = text;
        JobHost job;
        return HtmlCataloguePage(catalogue, o, context).page(1, job);
    };
    const QString plain = page(QStringLiteral("plain"));
    const QString made = page(hostile);
    EXPECT_EQ(Tags(made), Tags(plain));
    EXPECT_FALSE(made.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(made.contains(QStringLiteral("<a href='x'")));
}

// A catalogue of `count` entries named 1, 2, 3, ...
Catalogue Numbered(int count, int perPage) {
    std::vector<QStringList> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) entries[size_t(i)] = RowCells({{FileName, QString::number(i + 1)}});
    return CatalogueOf(entries, CatalogueOutput::HTML, perPage);
}

// A Default font on the list text renders cells as font size="" face="" with no color, which is
// the exact form RowNames matches.
CataloguerHTMLOptions FileNameOnly() {
    CataloguerHTMLOptions o = FirstRunHTMLOptions();
    SetHTMLColumns(o, {"File Name"});
    o.strListTextFont = QStringLiteral("Font: Default, Size Default, Colour Default");
    o.strListTextColour.clear();
    return o;
}

QStringList RowNames(const QString& page) {
    // The capture stops at the first '<', so a cell whose text became a tag would not match and
    // would drop out of the count.
    static const QRegularExpression cell(QStringLiteral("<td align=\"left\"><font size=\"\" face=\"\">([^<]*)</font>"));
    QStringList names;
    for (auto it = cell.globalMatch(page); it.hasNext();) names << it.next().captured(1);
    return names;
}

// With 250 entries at 100 a page, pages 1 to 3 hold entries 1–100, 101–200 and 201–250. The last
// status names the page's last entry against the catalogue's total of 250.
TEST(HtmlPage, EachPageHoldsItsOwnEntries) {
    const Catalogue catalogue = Numbered(250, 100);
    const CataloguerHTMLOptions options = FileNameOnly();
    const CataloguePageContext context = FixedContext();
    const HtmlCataloguePage writer(catalogue, options, context);
    const std::tuple<int, const char*, const char*, int> cases[] = {
        {1, "1", "100", 100}, {2, "101", "200", 100}, {3, "201", "250", 50}};
    for (const auto& [page, first, last, count] : cases) {
        RecordingJob job;
        const QStringList names = RowNames(writer.CreateList_HTML(page, job));
        ASSERT_EQ(names.size(), count) << page;
        EXPECT_EQ(names.first(), first);
        EXPECT_EQ(names.last(), last);
        EXPECT_EQ(job.lastMaximum, count + 1);  // the page's entries plus one
        EXPECT_EQ(job.statuses.last(),
                  QStringLiteral("Creating list item %1 of 250 - Please wait...").arg(QString::fromUtf8(last)));
    }
}

// List cells are checked and copied eight characters at a time: a text of
// every length around that step, with a character that needs a reference
// at each place, is escaped as HtmlText escapes it, from rows kept one byte
// a character and from rows kept in UTF-16.
TEST(HtmlPage, ListCellsOfEveryLengthAreEscapedAsTextsAre) {
    std::vector<QStringList> entries;
    QStringList titles;
    // For each storage kind, a length L adds one unescaped title plus one title for each of L
    // places and each of seven specials, so L = 8 adds 57 rows.
    for (const bool wide : {false, true})
        for (int length = 0; length <= 20; ++length)
            for (int at = -1; at < length; ++at)  // -1: nothing to escape
                for (const char16_t special : {u'&', u'"', u'<', u'\x7f', u'\x01', u'\u00e9', u'\u97f3'}) {
                    QString title;
                    for (int k = 0; k < length; ++k) title += QLatin1Char(char('a' + k % 26));
                    if (at >= 0) title[at] = QChar(special);
                    // A letter outside Latin-1 elsewhere keeps the row in UTF-16.
                    entries.push_back(
                        RowCells({{ID3v1Title, title}, {ID3v2Comment, wide ? QStringLiteral("\u97f3") : QString()}}));
                    titles << title;
                    // With nothing to escape, the title does not depend on the special character,
                    // so one row is enough.
                    if (at < 0) break;
                }
    // One page holds every row, so a single CreateList_HTML call covers all of them.
    const Catalogue catalogue = CatalogueOf(entries, CatalogueOutput::HTML, int(titles.size()));
    CataloguerHTMLOptions o = FileNameOnly();
    // Only the Title column is shown, keeping FileNameOnly's Default font so RowNames still finds
    // each cell.
    SetHTMLColumns(o, {"Title"});
    JobHost job;
    const QStringList cells = RowNames(HtmlCataloguePage(catalogue, o, FixedContext()).CreateList_HTML(1, job));
    ASSERT_EQ(cells.size(), titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i) EXPECT_EQ(cells[i], HtmlText(titles[i])) << titles[i].toStdString();
}

// A writer makes what every page shares once: each page it makes, in any
// order, is the page a writer of its own makes.
TEST(HtmlPage, AWriterOfManyPagesMakesEachAsAFreshWriterDoes) {
    // 25 entries at 10 a page make 3 pages. Pages are asked for out of order and page 2 twice, so
    // anything the writer keeps between calls must not change a later page.
    const Catalogue catalogue = Numbered(25, 10);
    const CataloguerHTMLOptions o = FirstRunHTMLOptions();
    const HtmlCataloguePage writer(catalogue, o, FixedContext());
    for (const int page : {2, 1, 3, 2}) {
        JobHost job;
        EXPECT_EQ(writer.page(page, job), HtmlCataloguePage(catalogue, o, FixedContext()).page(page, job)) << page;
    }
}

TEST(HtmlPage, PageLinksStandWhereTheOptionSays) {
    // 7 entries at 3 a page make 3 pages, so the link block below holds three links. Each target
    // is the encoded file name with a three-digit page number and the chosen extension.
    const Catalogue catalogue = Numbered(7, 3);
    const CataloguePageContext context = FixedContext();
    CataloguerHTMLOptions options = FileNameOnly();
    options.strOutputExtension = QStringLiteral("htm");
    const QString links = QStringLiteral(
        "<a href=\"My%20Music%20Collection%20001.htm\">1 </a>\r\n\t\t\t"
        "<a href=\"My%20Music%20Collection%20002.htm\">2 </a>\r\n\t\t\t"
        "<a href=\"My%20Music%20Collection%20003.htm\">3 </a>\r\n");
    // 0 puts links at the top and bottom, 1 only at the top, 2 only at the bottom, and 3 nowhere.
    const std::tuple<int, bool, bool> cases[] = {
        {0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& [where, top, bottom] : cases) {
        options.lngPageLinksAppear = where;
        const HtmlCataloguePage writer(catalogue, options, context);
        EXPECT_EQ(writer.CreatePageHeader_HTML().contains(links), top) << where;
        EXPECT_EQ(writer.CreateFooter_HTML().contains(links), bottom) << where;
    }
}

TEST(HtmlPage, StopEndsTheRowsButClosesTheTable) {
    const Catalogue catalogue = Numbered(10, 10);
    const HtmlCataloguePage writer(catalogue, FileNameOnly(), FixedContext());
    RecordingJob stopped;
    stopped.mblnStopAll = true;  // a Build that was stopped renders its first page
    // With no rows, only an empty row and the table's end are written.
    EXPECT_EQ(writer.CreateList_HTML(1, stopped), "\t<tr>\r\n\t</tr>\r\n</table>");

    RecordingJob job;
    // Rows made before the fourth yield are kept, then the open row and the table are still
    // closed.
    job.stopAtYield = 4;
    const QString list = writer.CreateList_HTML(1, job);
    EXPECT_EQ(RowNames(list), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(list.endsWith("\t</tr>\r\n</table>"));
}

TEST(HtmlPage, ListPropertiesFollowTheirSwitches) {
    const Catalogue catalogue = Numbered(7, 3);
    struct Case {
        bool date, time, pages;
        const char* expected;
    };
    // The date and time come from FixedContext's fixed moment. The page count follows a CRLF and a
    // br tag even when no date comes before it.
    const Case cases[] = {
        {true, true, true, "List Created: Monday, March 4, 2024, 3:04:05 PM\r\n\t\t<br>Number of Pages: 3"},
        {true, false, false, "List Created: Monday, March 4, 2024"},
        {false, true, true, "\r\n\t\t<br>Number of Pages: 3"},  // the time only with the date
        {false, false, false, ""},
    };
    for (const Case& c : cases) {
        CataloguerHTMLOptions o = FileNameOnly();
        o.blnHTMLListCreationDate = c.date;
        o.blnHTMLListCreationTime = c.time;
        o.blnHTMLNumPagesInList = c.pages;
        const QString header = HtmlCataloguePage(catalogue, o, FixedContext()).CreatePageHeader_HTML();
        const QString start =
            QStringLiteral("<td bgcolor=darkgreen align=\"left\" nowrap><font size=\"\" face=\"Tahoma\" color=lime>");
        // The slice runs from just after this cell's font opening to the next font and cell close,
        // which holds the list properties alone.
        const qsizetype from = header.indexOf(start) + start.size();
        EXPECT_EQ(header.mid(from, header.indexOf(QStringLiteral("</font></td>"), from) - from), c.expected)
            << c.date << c.time << c.pages;
    }
}

}  // namespace
