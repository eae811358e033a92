#include "cataloguer/TextCataloguePage.h"

#include "foundation/Errors.h"
#include "foundation/SharedServices.h"

#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");
}  // namespace

namespace {

// A Latin-1 byte or a UTF-16 unit as a character of the cell: a TAB, CR or
// LF becomes a blank, since in a fixed column a comment's line breaks would
// split the row.
inline QChar CellChar(char16_t c) { return c == '\t' || c == '\r' || c == '\n' ? QLatin1Char(' ') : QChar(c); }

// Writes `cell` as exactly `width` (0 or more) characters at `to`.
void WriteTextCell(QChar* to, QAnyStringView cell, qsizetype width) {
    qsizetype written = 0;
    // Up to `width` characters; a character made of two halves is never cut
    // in two.
    auto writeCut = [&](QStringView text) {
        qsizetype cut = std::min<qsizetype>(text.size(), width);
        if (cut < text.size() && cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate()) --cut;
        for (; written < cut; ++written) to[written] = CellChar(text[written].unicode());
    };
    cell.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            const qsizetype n = std::min<qsizetype>(view.size(), width);
            const char* from = view.data();
            for (; written < n; ++written) to[written] = CellChar(char16_t(uchar(from[written])));
        } else if constexpr (std::is_same_v<View, QStringView>) {
            writeCut(view);
        } else {
            writeCut(QAnyStringView(view).toString());
        }
    });
    std::fill(to + written, to + width, QLatin1Char(' '));
}

}  // namespace

void AppendTextCatalogueCell(QString& out, QAnyStringView cell, int width) {
    if (width < 0) RaiseError(ErrNo::InvalidCall);
    const qsizetype from = out.size();
    out.resize(from + width);
    WriteTextCell(out.data() + from, cell, width);
}

QString TextCatalogueCell(const QString& cellText, int width) {
    QString text;
    AppendTextCatalogueCell(text, cellText, width);
    return text;
}

TextCataloguePage::TextCataloguePage(const Catalogue& catalogue, const CataloguerTextOptions& options,
                                     const CataloguePageContext& context)
    : m_catalogue(catalogue), m_options(options), m_context(context) {}

QString TextCataloguePage::page(int page, JobHost& job) const {
    return WithTrail(CallSite(QStringLiteral("TextCataloguePage"), page), [&] {
        QString text = CreatePageHeader_Text();
        appendList(text, page, job);
        text += CRLF;
        text += CreateFooter_Text();
        return text;
    });
}

int TextCataloguePage::width(int column) const {
    const auto& widths = m_options.intColumnHeadingWidths;
    return size_t(column) < widths.size() ? widths[size_t(column)] : 0;
}

QString TextCataloguePage::CreatePageHeader_Text() const {
    return WithTrail(QStringLiteral("CreatePageHeader_Text"), [&] {
        return Title_Text() + CollectionProps_Text() + CRLF + CRLF + ListProps_Text() + ColumnHeadings_Text();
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

QString TextCataloguePage::ListProps_Text() const {
    if (!m_options.blnListProps) return QString();
    QString text;
    if (m_options.blnListCreationDate) {
        text = QStringLiteral("List Created: ") + CatalogueLongDate(m_context.now, m_context.locale);
        if (m_options.blnListCreationTime)
            text += QStringLiteral(", ") + CatalogueLongTime(m_context.now, m_context.locale);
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
        qsizetype line = CRLF.size();
        for (size_t j = 0; j < columns.size(); ++j) {
            widths.push_back(width(int(j)));
            line += std::max(widths.back(), 0) + 1;
        }
        const Catalogue::PageRange range = m_catalogue.pageEntries(page);
        out.reserve(out.size() + line * (range.end - range.first) + 256);

        // Each row is the same length: room for it is made once and its cells
        // are written in place.
        Catalogue::CellScratch scratch;
        ForEachPageEntry(m_catalogue, page, job, [&](int i) {
            const qsizetype start = out.size();
            out.resize(start + line);
            QChar* to = out.data() + start;
            for (size_t j = 0; j < columns.size(); ++j) {
                if (widths[j] < 0) {
                    out.resize(start);
                    RaiseError(ErrNo::InvalidCall);
                }
                WriteTextCell(to, m_catalogue.cellView(i, columns[j], m_context.preference, scratch), widths[j]);
                to += widths[j];
                *to++ = QLatin1Char(' ');
            }
            *to++ = QLatin1Char('\r');
            *to = QLatin1Char('\n');
        });
    });
}

QString TextCataloguePage::CreateFooter_Text() const {
    const CatalogueProgram& program = m_context.program;
    return CatalogueGeneratedUsing(program) + QStringLiteral(" by ") + program.company;
}
