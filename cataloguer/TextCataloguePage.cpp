#include "cataloguer/TextCataloguePage.h"

#include "foundation/Errors.h"
#include "foundation/SharedServices.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
const QString CRLF = QStringLiteral("\r\n");
}  // namespace

namespace {

// A TAB, CR or LF: in a fixed column a comment's line breaks would split the
// row, so these become blanks.
constexpr bool IsLineBreakUnit(char16_t c) { return c == '\t' || c == '\r' || c == '\n'; }

// Blanks for the TABs, CRs and LFs among `n` units.
void BlankLineBreaks(char16_t* to, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (IsLineBreakUnit(to[i])) to[i] = u' ';
}

#if defined(__SSE2__)
// Eight Latin-1 bytes (in the low half of `bytes`) as UTF-16 units at `to`;
// adds to `below` the bytes under U+0020.
inline void WidenEight(char16_t* to, __m128i bytes, __m128i& below) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i units = _mm_unpacklo_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), units);
    below = _mm_or_si128(below, _mm_cmplt_epi16(units, _mm_set1_epi16(0x20)));
}
#endif

// `n` Latin-1 bytes as UTF-16 units at `to`; whether any of them is below
// U+0020 (so might be a TAB, CR or LF).
bool WidenLatin1(char16_t* to, const char* from, qsizetype n) {
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight at a time, the last eight ending at n (overlapping the ones
        // before when n is no multiple of eight).
        __m128i below = _mm_setzero_si128();
        qsizetype i = 0;
        for (; i + 8 < n; i += 8)
            WidenEight(to + i, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i)), below);
        WidenEight(to + n - 8, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + n - 8)), below);
        return _mm_movemask_epi8(below) != 0;
    }
#endif
    bool control = false;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = uchar(from[i]);
        to[i] = char16_t(c);
        control |= c < 0x20;
    }
    return control;
}

// Writes the characters of `cell` that a cell of `width` shows at `to`: the
// text cut to `width` characters (a character made of two halves is never
// cut in two), TABs, CRs and LFs as blanks.  Returns how many were written;
// the blanks that pad the cell are the caller's.
qsizetype WriteCellText(char16_t* to, QAnyStringView cell, qsizetype width) {
    return cell.visit([&](auto view) -> qsizetype {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            const qsizetype n = std::min<qsizetype>(view.size(), width);
            if (WidenLatin1(to, view.data(), n)) BlankLineBreaks(to, n);
            return n;
        } else {
            const QString converted = [&] {
                if constexpr (std::is_same_v<View, QStringView>) return QString();
                else return QAnyStringView(view).toString();
            }();
            const QStringView text = [&] {
                if constexpr (std::is_same_v<View, QStringView>) return view;
                else return QStringView(converted);
            }();
            qsizetype cut = std::min<qsizetype>(text.size(), width);
            if (cut < text.size() && cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate()) --cut;
            const char16_t* from = text.utf16();
            bool control = false;
            for (qsizetype i = 0; i < cut; ++i) {
                to[i] = from[i];
                control |= from[i] < 0x20;
            }
            if (control) BlankLineBreaks(to, cut);
            return cut;
        }
    });
}

// `cell` as exactly `width` (0 or more) characters at `to`.
void WriteTextCell(char16_t* to, QAnyStringView cell, qsizetype width) {
    std::fill(to + WriteCellText(to, cell, width), to + width, u' ');
}

}  // namespace

void AppendTextCatalogueCell(QString& out, QAnyStringView cell, int width) {
    if (width < 0) RaiseError(ErrNo::InvalidCall);
    const qsizetype from = out.size();
    out.resize(from + width);
    WriteTextCell(reinterpret_cast<char16_t*>(out.data()) + from, cell, width);
}

QString TextCatalogueCell(const QString& cellText, int width) {
    QString text;
    AppendTextCatalogueCell(text, cellText, width);
    return text;
}

TextCataloguePage::TextCataloguePage(const Catalogue& catalogue, const CataloguerTextOptions& options,
                                     const CataloguePageContext& context)
    : m_catalogue(catalogue), m_options(options), m_context(context) {}

QString TextCataloguePage::page(int page, JobHost& job) const { return this->page(page, m_context.now, job); }

QString TextCataloguePage::page(int page, const QDateTime& now, JobHost& job) const {
    // The header is the same on every page of the catalogue made at one
    // moment, the footer on every page: the header is made once per moment,
    // the footer once per writer.
    if (!m_headerMade || now != m_headerMoment) {
        m_headerMade = false;
        m_header = pageHeader(now);
        m_headerMoment = now;
        m_headerMade = true;
    }
    QString text;
    text.reserve(m_header.size() + CRLF.size() + m_footer.size());
    text += m_header;
    appendList(text, page, job);
    text += CRLF;
    if (!m_footerMade) {
        m_footer = CreateFooter_Text();
        m_footerMade = true;
    }
    text += m_footer;
    return text;
}

bool TextCataloguePage::makes(const CataloguerTextOptions& options, const CataloguePageContext& context) const {
    return options == m_options && SamePagesExceptMoment(context, m_context);
}

qsizetype TextCataloguePage::lineLength() const {
    qsizetype line = CRLF.size();
    for (int j = 0; j < m_options.intNumColumnHeadings; ++j) line += std::max(width(j), 0) + 1;
    return line;
}

int TextCataloguePage::width(int column) const {
    const auto& widths = m_options.intColumnHeadingWidths;
    return size_t(column) < widths.size() ? widths[size_t(column)] : 0;
}

QString TextCataloguePage::CreatePageHeader_Text() const { return pageHeader(m_context.now); }

QString TextCataloguePage::pageHeader(const QDateTime& now) const {
    return WithTrail(QStringLiteral("CreatePageHeader_Text"), [&] {
        return Title_Text() + CollectionProps_Text() + CRLF + CRLF + listProps(now) + ColumnHeadings_Text();
    });
}

QString TextCataloguePage::Title_Text() const { return m_options.blnHeaderTitle ? m_options.strTitleText : QString(); }

QString TextCataloguePage::CollectionProps_Text() const {
    if (!m_options.blnCollectionProps) return QString();
    QString text;
    if (m_options.blnTotalNumFiles)
        text = QStringLiteral("\t\t") + QString::number(m_catalogue.entryCount()) + QStringLiteral(" Files");
    if (m_options.blnTotalSizeFiles)
        text += QStringLiteral(", ") + CatalogueMegabytes(m_catalogue.totalBytes(), m_context.locale) +
                QStringLiteral("MB");
    if (m_options.blnTotalLengthFiles)
        text += QStringLiteral(", ") + TimeFromSeconds(m_catalogue.totalSeconds()) + QStringLiteral(" Total Length");
    return text;
}

QString TextCataloguePage::listProps(const QDateTime& now) const {
    if (!m_options.blnListProps) return QString();
    QString text;
    if (m_options.blnListCreationDate) {
        text = QStringLiteral("List Created: ") + CatalogueLongDate(now, m_context.locale);
        if (m_options.blnListCreationTime) text += QStringLiteral(", ") + CatalogueLongTime(now, m_context.locale);
    }
    if (m_options.blnNumPagesInList)
        text += CRLF + QStringLiteral("Number of Pages: ") + QString::number(m_catalogue.pageCount());
    return text + CRLF + CRLF;
}

QString TextCataloguePage::ColumnHeadings_Text() const {
    return WithTrail(QStringLiteral("ColumnHeadings_Text"), [&] {
        if (!m_options.blnColumnHeadings) return QString();
        QString text;
        const auto& names = m_options.strColumnHeadings;
        for (int j = 0; j < m_options.intNumColumnHeadings; ++j)
            text +=
                TextCatalogueCell(size_t(j) < names.size() ? names[size_t(j)] : QString(), width(j)) + QLatin1Char(' ');
        return text + CRLF + CRLF;
    });
}

QString TextCataloguePage::CreateList_Text(int page, JobHost& job) const {
    QString text;
    appendList(text, page, job);
    return text;
}

void TextCataloguePage::appendList(QString& out, int page, JobHost& job) const {
    WithTrail(CallSite(QStringLiteral("CreateList_Text"), page, m_catalogue.entriesPerPage()), [&] {
        const std::vector<CatalogueColumn> columns =
            CatalogueColumnsFromNames(m_options.strColumnHeadings, m_options.intNumColumnHeadings);
        std::vector<int> widths;
        bool negative = false;
        for (size_t j = 0; j < columns.size(); ++j) {
            widths.push_back(width(int(j)));
            negative |= widths.back() < 0;
        }
        const qsizetype line = lineLength();
        const Catalogue::PageRange range = m_catalogue.pageEntries(page);

        // Every row is the same length: room for the page's rows is made
        // once, each row starts as blanks and its line end, its cells'
        // texts are written over the blanks, and the room of rows a stop
        // left unmade is given back.
        std::vector<char16_t> blankRow(size_t(line), u' ');
        blankRow[size_t(line) - 2] = u'\r';
        blankRow[size_t(line) - 1] = u'\n';
        const qsizetype start = out.size();
        out.resize(start + line * (range.end - range.first));
        auto* rows = reinterpret_cast<char16_t*>(out.data()) + start;
        qsizetype made = 0;
        Catalogue::CellScratch scratch;
        ForEachPageEntry(m_catalogue, page, job, [&](int i) {
            if (negative) {
                out.resize(start + made * line);
                RaiseError(ErrNo::InvalidCall);
            }
            char16_t* to = std::copy(blankRow.begin(), blankRow.end(), rows + made * line) - line;
            for (size_t j = 0; j < columns.size(); ++j) {
                WriteCellText(to, m_catalogue.cellView(i, columns[j], m_context.preference, scratch), widths[j]);
                to += widths[j] + 1;
            }
            ++made;
        });
        out.resize(start + made * line);
    });
}

QString TextCataloguePage::CreateFooter_Text() const {
    const CatalogueProgram& program = m_context.program;
    return CatalogueGeneratedUsing(program) + QStringLiteral(" by ") + program.company;
}
