#include "cataloguer/TextCataloguePage.h"

#include "foundation/Errors.h"
#include "foundation/SharedServices.h"

#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");
}  // namespace

void AppendTextCatalogueCell(QString& out, QAnyStringView cell, int width) {
    if (width < 0) RaiseError(ErrNo::InvalidCall);
    const qsizetype from = out.size();
    // Up to `width` characters; a character made of two halves is never cut
    // in two.
    auto appendCut = [&](QStringView text) {
        qsizetype cut = std::min<qsizetype>(text.size(), width);
        if (cut < text.size() && cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate()) --cut;
        out += text.first(cut);
    };
    cell.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>)
            out += view.first(std::min<qsizetype>(view.size(), width));
        else if constexpr (std::is_same_v<View, QStringView>) appendCut(view);
        else appendCut(QAnyStringView(view).toString());
    });
    // A comment may hold line breaks; in a fixed column they would split the row.
    QChar* c = out.data() + from;
    for (QChar* const end = out.data() + out.size(); c != end; ++c)
        if (*c == QLatin1Char('\t') || *c == QLatin1Char('\r') || *c == QLatin1Char('\n')) *c = QLatin1Char(' ');
    out.resize(from + width, QLatin1Char(' '));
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

QString TextCataloguePage::Title_Text() const {
    return m_options.blnHeaderTitle ? m_options.strTitleText : QString();
}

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
            text += TextCatalogueCell(size_t(j) < names.size() ? names[size_t(j)] : QString(), width(j)) +
                    QLatin1Char(' ');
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

        QString scratch;
        ForEachPageEntry(m_catalogue, page, job, [&](int i) {
            for (size_t j = 0; j < columns.size(); ++j) {
                AppendTextCatalogueCell(out, m_catalogue.cellView(i, columns[j], m_context.preference, scratch),
                                        widths[j]);
                out += QLatin1Char(' ');
            }
            out += CRLF;
        });
    });
}

QString TextCataloguePage::CreateFooter_Text() const {
    const CatalogueProgram& program = m_context.program;
    return CatalogueGeneratedUsing(program) + QStringLiteral(" by ") + program.company;
}
