/*
 * Builds the HTML pages of a music catalogue from the HTML option record: a document head and body
 * tag, a header table with title, collection and list properties, the page-links table and column
 * headings, one page's rows, and a footer. page() joins these parts. The head is cached per
 * moment; the footer, links table and row tags are built once per writer, so a writer serves one
 * set of options and context, and makes() tells whether it fits new ones. Any text placed in a
 * page goes through AppendHtmlText, which copies runs of plain ASCII whole and writes every other
 * character as a reference.
 */
#include "cataloguer/HtmlCataloguePage.h"

#include "cataloguer/FontDescription.h"
#include "foundation/Errors.h"
#include "foundation/SharedServices.h"

#include <QUrl>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString TAB = QStringLiteral("\t");
const QString kDefault = QStringLiteral("Default");

bool IsDefaultColour(const QString& colour) {
    // Empty or "Default" in any case means the attribute is left out altogether.
    return colour.isEmpty() || colour.compare(kDefault, Qt::CaseInsensitive) == 0;
}

bool IsBareToken(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII letters and digits count; an empty text is not bare, so it would be quoted.
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) return false;
    }
    return !text.isEmpty();
}

// A colour as an attribute value: a name bare, anything else in double quotes.
QString ColourValue(const QString& colour) {
    // "navy" stays bare; "#000080" and "light blue" are escaped and put in double quotes.
    if (colour.startsWith(QLatin1Char('#')) || !IsBareToken(colour))
        return QLatin1Char('"') + HtmlText(colour) + QLatin1Char('"');
    return colour;
}

// " name=colour", or nothing for an empty or default colour.
QString ColourAttribute(const QString& name, const QString& colour) {
    // With name bgcolor, "navy" gives " bgcolor=navy" and "default" gives nothing.
    if (IsDefaultColour(colour)) return QString();
    return QLatin1Char(' ') + name + QLatin1Char('=') + ColourValue(colour);
}

// "Default" (exact capitals) leaves the value to the browser.
QString ValueOrEmpty(const QString& text) { return text == kDefault ? QString() : HtmlText(text); }

}  // namespace

namespace {

// A Latin-1 byte or a UTF-16 unit as the character it stands for.
inline char16_t Unit16(char c) { return char16_t(uchar(c)); }
inline char16_t Unit16(char16_t c) { return c; }

// Whether a UTF-16 unit stands for itself in a page: printable ASCII but the
// four characters with references.
constexpr bool IsPlainHtmlUnit(char16_t c) {
    // Tab, CR and LF are not plain here, so they leave the fast runs; AppendHtmlEscape then writes
    // them back unchanged.
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

// The escaped form of the characters that are not plain, one at a time;
// `i` moves past a surrogate pair.
template <typename Unit>
void AppendHtmlEscape(QString& out, const Unit* text, qsizetype n, qsizetype& i) {
    const char16_t c = Unit16(text[i]);
    switch (c) {
    case '&': out += QLatin1String("&amp;"); return;
    case '<': out += QLatin1String("&lt;"); return;
    case '>': out += QLatin1String("&gt;"); return;
    case '"': out += QLatin1String("&quot;"); return;
    // Line breaks and tabs inside a text survive as they are.
    case '\t':
    case '\r':
    case '\n': out += QChar(c); return;
    default: break;
    }
    char32_t code = c;
    // A high half followed by a low half becomes one code point written as one reference, and i
    // skips the low half: D83C DFB5 gives "&#127925;".
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(Unit16(text[i + 1]))) {
        code = QChar::surrogateToUcs4(c, Unit16(text[i + 1]));
        ++i;
    } else if (QChar::isSurrogate(c) || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        // Control characters and halves of a pair have no reference a
        // page may hold.
        code = c < 0x20 ? U' ' : U'\uFFFD';
    }
    // A C0 control mapped to a space is written bare rather than as a reference.
    if (code == U' ') {
        out += QLatin1Char(' ');
        return;
    }
    // Digits are collected least significant first and written in reverse. code cannot be 0 here,
    // because 0 became a space, so at least one digit exists: é (U+00E9) gives "&#233;".
    char digits[16];
    int d = 0;
    for (uint32_t v = uint32_t(code); v != 0; v /= 10) digits[d++] = char('0' + v % 10);
    out += QLatin1String("&#");
    while (d > 0) out += QLatin1Char(digits[--d]);
    out += QLatin1Char(';');
}

// Runs of plain characters go in whole; the others one by one.
template <typename Unit, typename Run>
void AppendHtmlUnits(QString& out, const Unit* text, qsizetype n) {
    // i is where the next run starts; an escape may have moved j past a surrogate pair, so the run
    // resumes after both halves.
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && IsPlainHtmlUnit(Unit16(text[j]))) ++j;
        // The run is appended whole, as a view of the input's own unit type.
        if (j > i) out += Run(text + i, j - i);
        if (j >= n) break;
        // j points at a unit that is not plain.
        AppendHtmlEscape(out, text, n, j);
        i = j + 1;
    }
}

#if defined(__SSE2__)
// Eight UTF-16 units to `to`; adds to `special` those that do not stand for
// themselves (IsPlainHtmlUnit).  Units from U+8000 up read as negative and
// count as below U+0020.
inline void CopyEightUnits(char16_t* to, __m128i units, __m128i& special) {
    // The units are stored before they are tested; if any is special, the caller discards the
    // copy.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
    // The comparisons are signed 16-bit, so units from 0x8000 up compare below 0x20 and are marked
    // special.
    const __m128i outside =
        _mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7E)));
    const __m128i marked = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')), _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))),
        _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('>')), _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
    // special accumulates over every call of one copy, so a single marked lane anywhere fails the
    // whole text.
    special = _mm_or_si128(special, _mm_or_si128(outside, marked));
}
inline __m128i EightUnits(const char* from) {
    // Eight Latin-1 bytes are widened to UTF-16 by interleaving them with zero bytes.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), _mm_setzero_si128());
}
inline __m128i EightUnits(const char16_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }
#endif

// Copies `n` units to `to` as UTF-16; whether every one stands for itself in
// a page.  On false, what was written is to be thrown away.
template <typename Unit>
bool CopyPlainUnits(char16_t* to, const Unit* from, qsizetype n) {
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight at a time, the last eight ending at n (overlapping the ones
        // before when n is no multiple of eight).
        __m128i special = _mm_setzero_si128();
        // For n = 20 the loop copies 0–7 and 8–15, then the last call copies 12–19. For n = 16 it
        // copies 0–7, then the last call copies 8–15.
        for (qsizetype i = 0; i + 8 < n; i += 8) CopyEightUnits(to + i, EightUnits(from + i), special);
        CopyEightUnits(to + n - 8, EightUnits(from + n - 8), special);
        // The mask is zero only if no lane of special has any bit set.
        return _mm_movemask_epi8(special) == 0;
    }
#endif
    // Under eight units, or without SSE2, a plain loop does the same work.
    bool plain = true;
    for (qsizetype i = 0; i < n; ++i) {
        to[i] = Unit16(from[i]);
        plain &= IsPlainHtmlUnit(to[i]);
    }
    return plain;
}

// Copies `n` UTF-16 units: the tags around each cell, too short for a call
// to the library's copy to pay.
inline char16_t* CopyUnits(char16_t* to, const char16_t* from, qsizetype n) {
#if defined(__SSE2__)
    if (n >= 8) {
        // The final eight rewrite units already copied with the same values, which is correct only
        // while source and target do not overlap.
        for (qsizetype i = 0; i + 8 < n; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 8),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 8)));
        return to + n;
    }
#endif
    for (qsizetype i = 0; i < n; ++i) to[i] = from[i];
    return to + n;
}

// A list cell whose text needs no escaping (nearly every one), written at
// `to` as its opening tags, the text and its closing tags, for which there
// must be room; the units written.  0 for any other text: what was written
// is to be thrown away.
qsizetype WritePlainCell(char16_t* to, QStringView open, QAnyStringView text, QStringView close) {
    char16_t* const start = to;
    to = CopyUnits(to, open.utf16(), open.size());
    const bool plain = text.visit([&](auto view) {
        using View = decltype(view);
        // A UTF-8 view is never treated as plain, so it always falls back to the escaping path,
        // which converts it.
        if constexpr (std::is_same_v<View, QLatin1StringView>) return CopyPlainUnits(to, view.data(), view.size());
        else if constexpr (std::is_same_v<View, QStringView>) return CopyPlainUnits(to, view.utf16(), view.size());
        else return false;
    });
    if (!plain) return 0;
    // CopyPlainUnits already wrote the text at `to`, so the closing tags go after its text.size()
    // units.
    to = CopyUnits(to + text.size(), close.utf16(), close.size());
    return to - start;
}

}  // namespace

void AppendHtmlText(QString& out, QAnyStringView text) {
    // Latin-1 and UTF-16 views are scanned in place. A UTF-8 view is first converted to UTF-16, so
    // surrogate pairs reach the escaper whole.
    text.visit([&out](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            AppendHtmlUnits<char, QLatin1StringView>(out, view.data(), view.size());
        } else if constexpr (std::is_same_v<View, QStringView>) {
            AppendHtmlUnits<char16_t, QStringView>(out, view.utf16(), view.size());
        } else {
            const QString utf16 = view.toString();
            AppendHtmlUnits<char16_t, QStringView>(out, QStringView(utf16).utf16(), utf16.size());
        }
    });
}

QString HtmlText(const QString& text) {
    QString out;
    // An eighth extra is reserved for references: 80 units reserve 90.
    out.reserve(text.size() + text.size() / 8);
    AppendHtmlText(out, text);
    return out;
}

// The name is percent-encoded as UTF-8, so letters, digits, '-', '.', '_' and '~' stay and a space
// becomes %20.
QString HtmlLinkTarget(const QString& fileName) { return QString::fromLatin1(QUrl::toPercentEncoding(fileName)); }

HtmlCataloguePage::HtmlCataloguePage(const Catalogue& catalogue, const CataloguerHTMLOptions& options,
                                     const CataloguePageContext& context)
    : m_catalogue(catalogue), m_options(options), m_context(context) {}

// Pages made through this overload carry the context's moment in their head.
QString HtmlCataloguePage::page(int page, JobHost& job) const { return this->page(page, m_context.now, job); }

QString HtmlCataloguePage::page(int page, const QDateTime& now, JobHost& job) const {
    // What stands before and after the rows is the same on every page of
    // the catalogue made at one moment: the head is made once per moment,
    // the footer once per writer.
    if (!m_headMade || now != m_headMoment) {
        // The flag is cleared first so that if building the head is left by an error, the next
        // call builds it again instead of using a head from another moment.
        m_headMade = false;
        m_head = CreateHTMLHeader_HTML() + pageHeader(now);
        m_headMoment = now;
        m_headMade = true;
    }
    QString text;
    // m_pageRoom is the longest page made so far, so later pages seldom have to grow their buffer.
    text.reserve(m_pageRoom);
    text += m_head;
    appendList(text, page, job);
    if (!m_footMade) {
        m_foot = CRLF + CreateFooter_HTML();
        m_footMade = true;
    }
    text += m_foot;
    m_pageRoom = std::max(m_pageRoom, text.size());
    return text;
}

bool HtmlCataloguePage::makes(const CataloguerHTMLOptions& options, const CataloguePageContext& context) const {
    // Options must be equal field by field. The context is compared by SamePagesExceptMoment, and
    // only the head is rebuilt when the moment changes.
    return options == m_options && SamePagesExceptMoment(context, m_context);
}

// ---- helpers ----------------------------------------------------------------

QString HtmlCataloguePage::bgcolor(const QString& colour) { return ColourAttribute(QStringLiteral("bgcolor"), colour); }

QString HtmlCataloguePage::FontTag(const QString& description, bool opening) {
    // The trail's last argument is 1 for an opening tag and 2 for a closing one.
    return WithTrail(CallSite(QStringLiteral("FontTag"), description, opening ? 1 : 2), [&] {
        const FontDescription font = ParseFontDescription(description);
        QString tag;
        if (opening) {
            // A size or faces of exactly "Default" gives an empty attribute value, and the colour
            // attribute is dropped for an empty or default colour.
            tag = QStringLiteral("<font size=\"") + ValueOrEmpty(font.size) + QStringLiteral("\" face=\"") +
                  ValueOrEmpty(font.faces) + QLatin1Char('"') + ColourAttribute(QStringLiteral("color"), font.colour) +
                  QLatin1Char('>');
            if (font.italic) tag += QStringLiteral("<i>");
            if (font.bold) tag += QStringLiteral("<b>");
            if (font.underline) tag += QStringLiteral("<u>");
        } else {
            // Closing tags come in the reverse order of the opening ones, so the nesting matches.
            if (font.underline) tag += QStringLiteral("</u>");
            if (font.bold) tag += QStringLiteral("</b>");
            if (font.italic) tag += QStringLiteral("</i>");
            tag += QStringLiteral("</font>");
        }
        return tag;
    });
}

// ---- the document head and the body tag -------------------------------------

QString HtmlCataloguePage::CreateHTMLHeader_HTML() const {
    return WithTrail(QStringLiteral("CreateHTMLHeader_HTML"), [&] {
        const CatalogueProgram& program = m_context.program;
        // The title, description, keywords, program title and company are all escaped. The head
        // ends with the body tag, so every page's rows follow it directly.
        return QStringLiteral("<html>") + CRLF + QStringLiteral("<head>") + CRLF + QStringLiteral("<title>") +
               HtmlText(m_options.strPageTitle) + QStringLiteral("</title>") + CRLF +
               QStringLiteral("<meta name=\"description\" content=\"") + HtmlText(m_options.strPageDescription) +
               QStringLiteral("\">") + CRLF + QStringLiteral("<meta name=\"keywords\" content=\"") +
               HtmlText(m_options.strPageKeywords) + QStringLiteral("\">") + CRLF +
               QStringLiteral("<meta name=\"generator\" content=\"") + HtmlText(program.title) +
               QStringLiteral(" by ") + HtmlText(program.company) + QStringLiteral("\">") + CRLF +
               QStringLiteral("</head>") + CRLF + bodyTag();
    });
}

QString HtmlCataloguePage::bodyTag() const {
    QString tag = QStringLiteral("<body");
    if (!m_options.strBackgroundImage.isEmpty())
        tag += QStringLiteral(" background=\"") + HtmlText(m_options.strBackgroundImage) + QLatin1Char('"');
    // The order matches strPageColour: 0 background, 1 text, 2 links, 3 visited, 4 active.
    static const char* const colourNames[5] = {"bgcolor", "text", "link", "vlink", "alink"};
    for (int k = 0; k < 5; ++k)
        tag += ColourAttribute(QString::fromLatin1(colourNames[k]), m_options.strPageColour[size_t(k)]);
    static const char* const marginNames[4] = {"leftmargin", "topmargin", "marginwidth", "marginheight"};
    for (int k = 0; k < 4; ++k) {
        const QString& margin = m_options.strMargin[size_t(k)];
        // A margin is written only when not empty, escaped and quoted.
        if (!margin.isEmpty())
            tag += QLatin1Char(' ') + QString::fromLatin1(marginNames[k]) + QStringLiteral("=\"") + HtmlText(margin) +
                   QLatin1Char('"');
    }
    return tag + QLatin1Char('>') + CRLF;
}

// ---- the page header --------------------------------------------------------

QString HtmlCataloguePage::CreatePageHeader_HTML() const { return pageHeader(m_context.now); }

QString HtmlCataloguePage::pageHeader(const QDateTime& now) const {
    // The trail carries the name CreatePageHeader_HTML, which reaches this method with the
    // context's moment.
    return WithTrail(QStringLiteral("CreatePageHeader_HTML"), [&] {
        const auto& font = m_options.strHeaderFont;
        const auto& fill = m_options.strHeaderColour;
        // The header table takes the page background, strPageColour[0].
        QString text = QStringLiteral("<table border=\"0\" width=\"100%\" cellpadding=\"4\" cellspacing=\"0\"") +
                       bgcolor(m_options.strPageColour[0]) + QLatin1Char('>') + CRLF;
        text += TAB + QStringLiteral("<tr>") + CRLF;
        // The first row holds the title and collection cells only as their checks allow; with both
        // off, the row is empty.
        if (m_options.blnHTMLHeaderTitle)
            text += TAB + TAB + QStringLiteral("<td") + bgcolor(fill[1]) + QStringLiteral(" align=\"left\" nowrap>") +
                    FontTag(font[1], true) + HtmlText(m_options.strHTMLTitleText) + FontTag(font[1], false) +
                    QStringLiteral("</td>") + CRLF;
        if (m_options.blnHTMLCollectionProps)
            text += TAB + TAB + QStringLiteral("<td") + bgcolor(fill[2]) + QStringLiteral(" align=\"center\" nowrap>") +
                    FontTag(font[2], true) + collectionProperties() + FontTag(font[2], false) +
                    QStringLiteral("</td>") + CRLF;
        text += TAB + QStringLiteral("</tr>") + CRLF;
        // List properties get a second row with an empty cell in the same fill beside them,
        // matching the first row's two cells.
        if (m_options.blnHTMLListProps) {
            text += TAB + QStringLiteral("<tr>") + CRLF;
            text += TAB + TAB + QStringLiteral("<td") + bgcolor(fill[3]) + QStringLiteral(" align=\"left\" nowrap>") +
                    FontTag(font[3], true) + listProperties(now) + FontTag(font[3], false) + QStringLiteral("</td>") +
                    CRLF;
            text += TAB + TAB + QStringLiteral("<td") + bgcolor(fill[3]) + QStringLiteral(" nowrap></td>") + CRLF;
            text += TAB + QStringLiteral("</tr>") + CRLF;
        }
        text += QStringLiteral("</table>") + CRLF;
        // The links go here when lngPageLinksAppear is 0 or 1. columnHeadings then opens the
        // list's table, which appendList closes.
        text += pageLinks(1);
        text += columnHeadings();
        return text;
    });
}

QString HtmlCataloguePage::collectionProperties() const {
    QString text;
    // The entry count, the megabytes in the context's locale and the total length are added only
    // as their checks allow.
    if (m_options.blnHTMLTotalNumFiles) text = QString::number(m_catalogue.entryCount()) + QStringLiteral(" Files");
    if (m_options.blnHTMLTotalSizeFiles)
        text += QStringLiteral(", ") + HtmlText(CatalogueMegabytes(m_catalogue.totalBytes(), m_context.locale)) +
                QStringLiteral("MB");
    if (m_options.blnHTMLTotalLengthFiles)
        text += QStringLiteral(", ") + TimeFromSeconds(m_catalogue.totalSeconds()) + QStringLiteral(" Total Length");
    return text;
}

QString HtmlCataloguePage::listProperties(const QDateTime& now) const {
    QString text;
    if (m_options.blnHTMLListCreationDate) {
        text = QStringLiteral("List Created: ") + HtmlText(CatalogueLongDate(now, m_context.locale));
        // The time is shown only together with the date.
        if (m_options.blnHTMLListCreationTime)
            text += QStringLiteral(", ") + HtmlText(CatalogueLongTime(now, m_context.locale));
    }
    if (m_options.blnHTMLNumPagesInList)
        text += CRLF + TAB + TAB + QStringLiteral("<br>Number of Pages: ") + QString::number(m_catalogue.pageCount());
    return text;
}

QString HtmlCataloguePage::pageLinks(int position) const {
    const int32_t where = m_options.lngPageLinksAppear;
    // 0 means both ends: with 0, the header call (1) and the footer call (2) both produce the
    // table; with 2, only the footer's does.
    if (where != 0 && where != position) return QString();
    return linksTable();
}

const QString& HtmlCataloguePage::linksTable() const {
    // Built once per writer, because the page count, the output name and the extension stay fixed
    // for it.
    if (m_linksMade) return m_links;
    const QString& font = m_options.strHeaderFont[0];
    QString text = QStringLiteral("<table border=\"0\" width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"") +
                   bgcolor(m_options.strHeaderColour[0]) + QLatin1Char('>') + CRLF;
    text += TAB + QStringLiteral("<tr>") + CRLF;
    text += TAB + TAB + QStringLiteral("<td align=\"center\">") + CRLF;
    text += TAB + TAB + TAB + FontTag(font, true) + CRLF;
    const int pages = m_catalogue.pageCount();
    // Every target is the output name, the number and the extension; the
    // name and the extension are encoded once.
    const QString name = HtmlLinkTarget(m_context.outputFileName + QLatin1Char(' '));
    const QString extension = HtmlLinkTarget(QLatin1Char('.') + m_options.strOutputExtension);
    const QString linkStart = TAB + TAB + TAB + QStringLiteral("<a href=\"") + name;
    // The 24 units per link leave room for the closing tags and the two number texts.
    text.reserve(text.size() + qsizetype(pages) * (linkStart.size() + extension.size() + 24) + 64);
    for (int q = 1; q <= pages; ++q)
        text += linkStart + CataloguePageNumber(q) + extension + QStringLiteral("\">") + QString::number(q) +
                QStringLiteral(" </a>") + CRLF;
    text += TAB + TAB + TAB + FontTag(font, false) + CRLF;
    text += TAB + TAB + QStringLiteral("</td>") + CRLF;
    text += TAB + QStringLiteral("</tr>") + CRLF;
    text += QStringLiteral("</table>") + CRLF;
    m_links = std::move(text);
    m_linksMade = true;
    return m_links;
}

QString HtmlCataloguePage::columnHeadings() const {
    QString text = QStringLiteral("<table border=\"0\" width=\"100%\" cellpadding=\"2\" cellspacing=\"0\">") + CRLF;
    // With headings off, only the table's opening tag is returned, since the rows still need it.
    if (!m_options.blnHTMLColumnHeadings) return text;
    const QString& font = m_options.strHeaderFont[4];
    const QString open = FontTag(font, true), close = FontTag(font, false);
    const QString cellStart = TAB + TAB + QStringLiteral("<td align=\"left\"") + bgcolor(m_options.strHeaderColour[4]) +
                              QLatin1Char('>') + open;
    text += TAB + QStringLiteral("<tr>") + CRLF;
    const auto& names = m_options.strHTMLColumnHeadings;
    // The count sets how many cells there are; a missing name gives an empty heading cell.
    for (int j = 0; j < m_options.intHTMLNumColumnHeadings; ++j) {
        const QString name = size_t(j) < names.size() ? names[size_t(j)] : QString();
        text += cellStart + HtmlText(name) + close + QStringLiteral("</td>") + CRLF;
    }
    text += TAB + QStringLiteral("</tr>") + CRLF;
    return text;
}

// ---- the rows ---------------------------------------------------------------

QString HtmlCataloguePage::CreateList_HTML(int page, JobHost& job) const {
    QString text;
    appendList(text, page, job);
    return text;
}

const HtmlCataloguePage::RowTags& HtmlCataloguePage::rowTags() const {
    // The row tags are built on first use and kept for every later page of this writer.
    if (!m_rowTags) {
        // The list font is the same for every cell.
        RowTags tags;
        tags.cellStart = TAB + TAB + TAB + QStringLiteral("<td align=\"left\"") + bgcolor(m_options.strListTextColour) +
                         QLatin1Char('>') + FontTag(m_options.strListTextFont, true);
        tags.cellEnd = FontTag(m_options.strListTextFont, false) + QStringLiteral("</td>") + CRLF;
        tags.rowStart = TAB + TAB + QStringLiteral("<tr>") + CRLF;
        tags.rowEnd = CRLF + TAB + TAB + QStringLiteral("</tr>") + CRLF;
        m_rowTags = std::move(tags);
    }
    return *m_rowTags;
}

void HtmlCataloguePage::appendList(QString& out, int page, JobHost& job) const {
    WithTrail(CallSite(QStringLiteral("CreateList_HTML"), page, m_catalogue.entriesPerPage()), [&] {
        const std::vector<CatalogueColumn> columns =
            CatalogueColumnsFromNames(m_options.strHTMLColumnHeadings, m_options.intHTMLNumColumnHeadings);
        const RowTags& tags = rowTags();
        const QStringView cellStart = tags.cellStart, cellEnd = tags.cellEnd, rowStart = tags.rowStart,
                          rowEnd = tags.rowEnd;
        // The rows are wrapped in a row of the table opened by columnHeadings, and that table is
        // closed at the end.
        out += TAB + QStringLiteral("<tr>") + CRLF;
        // Each column's cell has a scratch of its own: a row's cells are all
        // looked at before any is written.
        std::vector<Catalogue::CellScratch> scratch(columns.size());
        // cells is reused for every row to avoid allocating per row.
        std::vector<QAnyStringView> cells(columns.size());
        ForEachPageEntry(m_catalogue, page, job, [&](int i) {
            // Room for the row as if no cell needed escaping (nearly every
            // row): its tags and texts are written straight into it, and an
            // escaped cell goes in through the general path.
            qsizetype room = rowEnd.size();
            for (size_t j = 0; j < columns.size(); ++j) {
                cells[j] = m_catalogue.cellView(i, columns[j], m_context.preference, scratch[j]);
                room += cellStart.size() + cells[j].size() + cellEnd.size();
            }
            qsizetype at = out.size();
            // The buffer grows to its expected final size and is written through its data pointer;
            // resize keeps what was already appended.
            out.resize(at + rowStart.size() + room);
            CopyUnits(reinterpret_cast<char16_t*>(out.data()) + at, rowStart.utf16(), rowStart.size());
            at += rowStart.size();
            for (size_t j = 0; j < columns.size(); ++j) {
                // room now covers only the later cells and rowEnd; out.size() == at + room holds
                // after every cell.
                room -= cellStart.size() + cells[j].size() + cellEnd.size();
                char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
                if (const qsizetype written = WritePlainCell(to, cellStart, cells[j], cellEnd)) {
                    at += written;
                    continue;
                }
                // For a cell that needs escapes, the buffer is cut back to the cell's start and
                // the cell is appended through the escaping path, whose length is unknown in
                // advance. Exactly room units are then reopened for what follows.
                out.resize(at);
                out += cellStart;
                AppendHtmlText(out, cells[j]);
                out += cellEnd;
                at = out.size();
                out.resize(at + room);
            }
            // By the invariant above, exactly rowEnd's units remain, so the resize leaves the size
            // at at + rowEnd.size().
            CopyUnits(reinterpret_cast<char16_t*>(out.data()) + at, rowEnd.utf16(), rowEnd.size());
            out.resize(at + rowEnd.size());
        });
        out += TAB + QStringLiteral("</tr>") + CRLF + QStringLiteral("</table>");
    });
}

// ---- the footer -------------------------------------------------------------

QString HtmlCataloguePage::CreateFooter_HTML() const {
    // The bottom links appear when lngPageLinksAppear is 0 or 2, followed by a small line naming
    // the program that links to its web address.
    return WithTrail(QStringLiteral("CreateFooter_HTML"), [&] {
        const CatalogueProgram& program = m_context.program;
        return pageLinks(2) + QStringLiteral("<br>") + CRLF + QStringLiteral("<font size=1>") +
               HtmlText(CatalogueGeneratedUsing(program)) + QStringLiteral(" by <a href=\"") +
               HtmlText(program.webAddress) + QStringLiteral("\">") + HtmlText(program.company) +
               QStringLiteral("</a></font>");
    });
}
