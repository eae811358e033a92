#include "cataloguer/Catalogue.h"

#include "foundation/Errors.h"
#include "foundation/Genres.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SharedServices.h"
#include "scanning/engine/GenreLookup.h"
#include "scanning/engine/ID3v1.h"
#include "foundation/NumberText.h"
#include "scanning/engine/ScanResultsModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <numeric>
#include <optional>

CatalogueSort SelectedCatalogueSort(CatalogueOutput output, const CataloguerHTMLOptions& html,
                                    const CataloguerTextOptions& text) {
    CatalogueSort s;
    if (output == CatalogueOutput::HTML) {
        s.sort = html.blnHTMLSortBy && !html.strHTMLSortKey.isEmpty();
        s.key = html.strHTMLSortKey;
        s.descending = html.lngHTMLSortOrder != 0;
    } else {
        s.sort = text.blnSortBy && !text.strSortKey.isEmpty();
        s.key = text.strSortKey;
        s.descending = text.lngSortOrder != 0;
    }
    return s;
}

bool HasCatalogueColumns(CatalogueOutput output, const CataloguerHTMLOptions& html, const CataloguerTextOptions& text) {
    return (output == CatalogueOutput::HTML ? html.intHTMLNumColumnHeadings : text.intNumColumnHeadings) > 0;
}

int EntriesPerPageFromText(const QString& text) {
    const double value = std::floor(LeadingNumber(text));
    if (!(value >= 1)) return 1;  // also NaN
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

QString CataloguePageNumber(int page) { return QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')); }

QString CataloguePageTabCaption(int page) {
    return GetResourceString(TextId::Cataloguer::OutputTab) + CataloguePageNumber(page);
}

// ---- Catalogue --------------------------------------------------------------

namespace {

// A numeric cell's value as the results list's records read it: the whole
// text as a decimal number, 0 when it is empty or holds none.
int64_t CellNumber(QAnyStringView cell) {
    // Nearly every cell is a few plain digits, which read the same directly.
    const int64_t plain = PlainDecimal(cell);
    if (plain >= 0) return plain;
    bool ok = false;
    const qlonglong value = cell.visit([&ok](auto view) -> qlonglong {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>)
            return QString::fromUtf8(view.data(), view.size()).toLongLong(&ok);
        else return view.toLongLong(&ok);
    });
    return ok ? value : 0;
}

}  // namespace

namespace {

// The text as a Latin-1 view when it is kept one byte a character.
inline std::optional<QLatin1StringView> Latin1Of(QAnyStringView text) {
    return text.visit([](auto view) -> std::optional<QLatin1StringView> {
        if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) return view;
        else return std::nullopt;
    });
}

// Whether two texts hold the same characters; texts kept one byte a
// character (nearly all) are compared as bytes.
inline bool SameText(QAnyStringView a, QAnyStringView b) {
    const std::optional<QLatin1StringView> x = Latin1Of(a), y = Latin1Of(b);
    if (x && y) return x->size() == y->size() && std::memcmp(x->data(), y->data(), size_t(x->size())) == 0;
    return a == b;
}

// Distinct texts, each numbered in the order first added, found by their
// characters: a text kept one byte a character equals the same characters
// kept in UTF-16.  A look-up makes no text of its own.  The texts must stay
// where they are while the table is used.
class DistinctTexts {
public:
    explicit DistinctTexts(size_t expected = 64) {
        size_t room = 64;
        while (room < expected * 2) room *= 2;
        m_slots.assign(room, -1);
    }
    size_t size() const { return m_texts.size(); }
    QAnyStringView text(int32_t number) const { return m_texts[size_t(number)]; }

    // The number of `text`, -1 when it is not in the table.
    int32_t find(QAnyStringView text) const {
        size_t slot;
        return find(text, Hash(text), slot);
    }
    // The number of `text`, which is added when new.
    int32_t add(QAnyStringView text) {
        const uint64_t hash = Hash(text);
        size_t slot;
        const int32_t known = find(text, hash, slot);
        if (known >= 0) return known;
        const auto number = static_cast<int32_t>(m_texts.size());
        m_slots[slot] = number;
        m_texts.push_back(text);
        m_hashes.push_back(hash);
        if (m_texts.size() * 2 > m_slots.size()) grow();
        return number;
    }

private:
    static uint64_t Hash(QAnyStringView text) {
        uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](char16_t unit) { hash = (hash ^ unit) * 1099511628211ull; };
        text.visit([&](auto view) {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QLatin1StringView>) {
                for (const char c : view) mix(char16_t(uchar(c)));
            } else if constexpr (std::is_same_v<View, QStringView>) {
                for (const QChar c : view) mix(c.unicode());
            } else {
                for (const QChar c : QAnyStringView(view).toString()) mix(c.unicode());
            }
        });
        return hash ^ (hash >> 29);
    }
    // The number of `text` or -1, with the slot where the search ended.
    int32_t find(QAnyStringView text, uint64_t hash, size_t& slot) const {
        for (slot = size_t(hash) & (m_slots.size() - 1); m_slots[slot] >= 0; slot = (slot + 1) & (m_slots.size() - 1)) {
            const auto number = size_t(m_slots[slot]);
            if (m_hashes[number] == hash && SameText(m_texts[number], text)) return m_slots[slot];
        }
        return -1;
    }
    void grow() {
        m_slots.assign(m_slots.size() * 2, -1);
        for (size_t number = 0; number < m_texts.size(); ++number) {
            size_t slot = size_t(m_hashes[number]) & (m_slots.size() - 1);
            while (m_slots[slot] >= 0) slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = static_cast<int32_t>(number);
        }
    }

    std::vector<int32_t> m_slots;  // numbers, -1 for a free slot
    std::vector<QAnyStringView> m_texts;
    std::vector<uint64_t> m_hashes;
};

}  // namespace

namespace {
// Asks for the cache lines of a packed row (a typical row's texts take about
// eight) to be fetched, for a reader that reads them a few rows later.
void PrefetchBlock(const uint32_t* block) {
    const auto* bytes = reinterpret_cast<const char*>(block);
    for (int line = 0; line < 9; ++line) __builtin_prefetch(bytes + 64 * line);
}
// How many rows ahead Build fetches.
constexpr int kRowsAhead = 4;
}  // namespace

namespace {
// a + b, held at the 64-bit limit it would pass: a list's number cells can
// hold any number, and a total must not wrap round to the other sign.
int64_t AddWithinRange(int64_t a, int64_t b) {
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
}  // namespace

void Catalogue::appendRow(const uint32_t* row, bool copy) {
    // The block is taken whole; the cells Build does not read stay unread.
    using namespace ScanColumn;
    Entry e;
    e.texts = copy ? m_texts.copy(row) : row;
    e.id3v1Track = RowStore::ID3v1Track(row);
    e.id3v1Genre = RowStore::ID3v1Genre(row);
    m_totalBytes = AddWithinRange(m_totalBytes, CellNumber(RowStore::Cell(row, Size)));
    m_totalSeconds = AddWithinRange(m_totalSeconds, CellNumber(RowStore::Cell(row, LengthMs)) / 1000);
    m_entries.push_back(e);
}

void Catalogue::finish(CatalogueOutput output, int entriesPerPage) {
    m_output = output;
    m_entriesPerPage = std::max(entriesPerPage, 1);
    const int64_t n = static_cast<int64_t>(m_entries.size());
    m_pageCount = static_cast<int>((n + m_entriesPerPage - 1) / m_entriesPerPage);
}

Catalogue::PageRange Catalogue::pageEntries(int page) const {
    if (page < 1 || page > m_pageCount)
        RaiseError(ErrNo::SubscriptOutOfRange, QStringLiteral("Sonivard"),
                   StandardErrorText(ErrNo::SubscriptOutOfRange) + QStringLiteral(" (page ") + QString::number(page) +
                       QStringLiteral(" of ") + QString::number(m_pageCount) + QLatin1Char(')'));
    const int64_t first = int64_t(page - 1) * m_entriesPerPage;
    const int64_t end = std::min<int64_t>(first + m_entriesPerPage, int64_t(m_entries.size()));
    return {static_cast<int>(first), static_cast<int>(end)};
}

QAnyStringView Catalogue::text(const Entry& e, int column) const { return RowStore::Cell(e.texts, column); }

void Catalogue::prefetch(int entry) const { PrefetchBlock(m_entries[size_t(entry)].texts); }

int64_t Catalogue::number(int entry, CatalogueColumn column) const {
    using namespace ScanColumn;
    const Entry& e = m_entries[size_t(entry)];
    switch (column) {
    case CatalogueColumn::Bitrate: return CellNumber(text(e, BitRate));
    case CatalogueColumn::MPEGVersion: return CellNumber(text(e, MPEGVersion));
    case CatalogueColumn::LayerVersion: return CellNumber(text(e, LayerVersion));
    case CatalogueColumn::FileSize: return CellNumber(text(e, Size));
    case CatalogueColumn::Frames: return CellNumber(text(e, Frames));
    case CatalogueColumn::Frequency: return CellNumber(text(e, Frequency));
    case CatalogueColumn::Length: return CellNumber(text(e, LengthMs));  // milliseconds, not the shown time
    default: return 0;
    }
}

namespace {

// `value` in decimal, as QString::number writes it, ending just before `end`;
// the first unit written.
char16_t* DecimalBefore(char16_t* end, int64_t value) {
    char16_t* first = end;
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        *--first = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = u'-';
    return first;
}

QStringView Decimal(Catalogue::CellScratch& scratch, int64_t value) {
    char16_t* end = std::end(scratch.units);
    return QStringView(DecimalBefore(end, value), end);
}

// A numeric cell as it shows: its own text when that is already the number
// in plain decimal (digits, no leading zero), else the number written anew.
QAnyStringView NumberCell(QAnyStringView cell, Catalogue::CellScratch& scratch) {
    if (const std::optional<QLatin1StringView> digits = Latin1Of(cell)) {
        const qsizetype n = digits->size();
        bool plain = n > 0 && n <= 18 && (digits->at(0) != QLatin1Char('0') || n == 1);
        for (qsizetype i = 0; plain && i < n; ++i)
            plain = digits->at(i) >= QLatin1Char('0') && digits->at(i) <= QLatin1Char('9');
        if (plain) return cell;
    }
    return Decimal(scratch, CellNumber(cell));
}

// TimeFromSeconds(seconds): hours, minutes and seconds, each of at least two
// digits.
QStringView Time(Catalogue::CellScratch& scratch, int64_t seconds) {
    const int64_t total = seconds < 0 ? 0 : seconds;
    const int64_t hours = total / 3600;
    const int64_t minutes = (total - hours * 3600) / 60;
    const int64_t secs = total - hours * 3600 - minutes * 60;
    char16_t* end = std::end(scratch.units);
    char16_t* to = end - 6;
    to[0] = u':';
    to[1] = char16_t(u'0' + minutes / 10);
    to[2] = char16_t(u'0' + minutes % 10);
    to[3] = u':';
    to[4] = char16_t(u'0' + secs / 10);
    to[5] = char16_t(u'0' + secs % 10);
    char16_t* first = DecimalBefore(to, hours);
    if (hours < 10) *--first = u'0';
    return QStringView(first, end);
}

}  // namespace

QAnyStringView Catalogue::cellView(int entry, CatalogueColumn column, TagPreference preference,
                                   CellScratch& scratch) const {
    using namespace ScanColumn;
    const Entry& e = m_entries[size_t(entry)];
    auto choose = [preference](QAnyStringView v1, QAnyStringView v2) { return ChooseID3Field(v1, v2, preference); };
    switch (column) {
    case CatalogueColumn::Album: return choose(text(e, ID3v1Album), text(e, ID3v2Album));
    case CatalogueColumn::Artist: return choose(text(e, ID3v1Artist), text(e, ID3v2Artist));
    case CatalogueColumn::Comment: return choose(text(e, ID3v1Comment), text(e, ID3v2Comment));
    case CatalogueColumn::Title: return choose(text(e, ID3v1Title), text(e, ID3v2Title));
    case CatalogueColumn::Year: return choose(text(e, ID3v1Year), text(e, ID3v2Year));
    case CatalogueColumn::Genre:
        scratch.text = GetGenreFromID(e.id3v1Genre);
        return choose(scratch.text, text(e, ID3v2Genre));
    case CatalogueColumn::Track: return choose(Decimal(scratch, e.id3v1Track), text(e, ID3v2Track));
    case CatalogueColumn::Composer: return text(e, ID3v2Composer);
    case CatalogueColumn::Copyright: return text(e, ID3v2Copyright);
    case CatalogueColumn::EncodedBy: return text(e, ID3v2EncodedBy);
    case CatalogueColumn::OrigArtist: return text(e, ID3v2OrigArtist);
    case CatalogueColumn::URL: return text(e, ID3v2URL);
    case CatalogueColumn::Copyrighted: return text(e, Copyrighted);
    case CatalogueColumn::CRCs: return text(e, CRCs);
    case CatalogueColumn::Emphasis: return text(e, Emphasis);
    case CatalogueColumn::Mode: return text(e, Mode);
    case CatalogueColumn::Original: return text(e, Original);
    case CatalogueColumn::Private: return text(e, Private);
    case CatalogueColumn::FileName: return text(e, FileName);
    case CatalogueColumn::Path: return text(e, Folder);
    case CatalogueColumn::Length: return Time(scratch, CellNumber(text(e, LengthMs)) / 1000);
    case CatalogueColumn::Bitrate: return NumberCell(text(e, BitRate), scratch);
    case CatalogueColumn::FileSize: return NumberCell(text(e, Size), scratch);
    case CatalogueColumn::Frames: return NumberCell(text(e, Frames), scratch);
    case CatalogueColumn::Frequency: return NumberCell(text(e, Frequency), scratch);
    case CatalogueColumn::LayerVersion: return NumberCell(text(e, LayerVersion), scratch);
    case CatalogueColumn::MPEGVersion: return NumberCell(text(e, MPEGVersion), scratch);
    case CatalogueColumn::Unknown: break;
    }
    return QAnyStringView();
}

QString Catalogue::cell(int entry, CatalogueColumn column, TagPreference preference) const {
    CellScratch scratch;
    return cellView(entry, column, preference, scratch).toString();
}

QString Catalogue::cell(int entry, const QString& columnName, TagPreference preference) const {
    return cell(entry, CatalogueColumnFromName(columnName), preference);
}

// ---- Build ------------------------------------------------------------------

Catalogue BuildCatalogue(const ScanResultsModel& rows, const CatalogueBuildRequest& request,
                         const CataloguerHTMLOptions& html, const CataloguerTextOptions& text, JobHost& job) {
    return WithTrail(QStringLiteral("BuildCatalogue"), [&] {
        const CatalogueSort sort = SelectedCatalogueSort(request.output, html, text);
        const int64_t checked = rows.checkedCount();
        const int64_t maximum = checked * (sort.sort ? 2 : 1);

        Catalogue catalogue;
        catalogue.m_entries.reserve(static_cast<size_t>(checked));
        // Most of the list: its rows' texts are read where they are.
        const bool copy = checked * 2 < rows.rows();
        StepYieldClock clock(job.YieldIntervalMs());
        for (int row = 0; row < rows.rows(); ++row) {
            if (clock.due()) {
                // The rows read so far stay readable whatever the list does
                // while the job yields.
                if (!copy) rows.keepRowTexts(catalogue.m_listTexts);
                job.ShowProgress(catalogue.entryCount(), maximum);
                job.ShowStatus(GetResourceString(TextId::Cataloguer::ReadingResults) + rows.fullPath(row));
                job.Yield();
                if (row >= rows.rows()) break;
            }
            if (job.mblnStopAll) break;
            if (!rows.isChecked(row)) continue;
            // The texts of the rows a little ahead are fetched meanwhile.
            if (row + kRowsAhead < rows.rows()) PrefetchBlock(rows.rowBlock(row + kRowsAhead));
            catalogue.appendRow(rows.rowBlock(row), copy);
        }
        if (!copy) rows.keepRowTexts(catalogue.m_listTexts);
        job.ShowProgress(catalogue.entryCount(), maximum);
        catalogue.finish(request.output, EntriesPerPageFromText(request.entriesPerPage));

        if (sort.sort) SortCatalogue(catalogue, sort.key, sort.descending, request.preference, job, checked, maximum);
        return catalogue;
    });
}

// ---- the sort ---------------------------------------------------------------

namespace {

// How a key compares.
enum class KeyKind { Number, Text, None };

KeyKind KindOfKey(CatalogueColumn column) {
    switch (column) {
    case CatalogueColumn::Bitrate:
    case CatalogueColumn::MPEGVersion:
    case CatalogueColumn::LayerVersion:
    case CatalogueColumn::FileSize:
    case CatalogueColumn::Frames:
    case CatalogueColumn::Frequency:
    case CatalogueColumn::Length: return KeyKind::Number;
    case CatalogueColumn::Unknown: return KeyKind::None;
    default: return KeyKind::Text;
    }
}

// Dense ranks 0.. of `keys` (equal keys, equal ranks), reversed when
// descending.
template <typename Key>
std::vector<int32_t> Ranks(const std::vector<Key>& keys, bool descending) {
    std::vector<int32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    std::vector<int32_t> ranks(keys.size());
    int32_t rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[size_t(order[i - 1])] < keys[size_t(order[i])]) ++rank;
        ranks[size_t(order[i])] = rank;
    }
    if (descending)
        for (int32_t& r : ranks) r = rank - r;
    return ranks;
}

// Counts of positions added so far below a position (a Fenwick tree).
class PositionCounter {
public:
    explicit PositionCounter(size_t n) : m_tree(n + 1, 0) {}
    void add(size_t position) {
        for (size_t i = position + 1; i < m_tree.size(); i += i & (~i + 1)) ++m_tree[i];
    }
    // How many added positions are below `position`.
    int32_t below(size_t position) const {
        int32_t count = 0;
        for (size_t i = position; i > 0; i -= i & (~i + 1)) count += m_tree[i];
        return count;
    }

private:
    std::vector<int32_t> m_tree;
};

void RotateLeft(std::deque<int32_t>& queue, int64_t steps) {
    if (queue.size() < 2) return;
    const auto size = static_cast<int64_t>(queue.size());
    int64_t r = steps % size;
    if (r <= size / 2) {
        for (; r > 0; --r) {
            queue.push_back(queue.front());
            queue.pop_front();
        }
    } else {
        for (r = size - r; r > 0; --r) {
            queue.push_front(queue.back());
            queue.pop_back();
        }
    }
}

}  // namespace

// Why this gives the exchange sort's order.  Pass i of that sort leaves at i
// the first of the smallest remaining items; what it does to the items of
// one rank x depends only on which remaining items are smaller (L), equal
// (E) or larger, and larger items never move an E.  While L items remain,
// each pass takes out the first L; when the first E comes before it, that E
// moves into the L's place, past the E items between.  Seen on the E and L
// items alone, the leading run of E items turns by one each time an L after
// it goes, and the run then grows by the E items up to the next L.  Once the
// L items are gone the E items leave in the order they then have.  So each
// rank's items are a queue that turns by the number of smaller items
// standing between its members in the list, which a count of smaller items
// before each position gives.
std::vector<int32_t> ExchangeSortOrder(std::span<const int32_t> ranks) {
    const size_t n = ranks.size();
    std::vector<int32_t> order;
    order.reserve(n);
    if (n == 0) return order;
    const int32_t highest = *std::max_element(ranks.begin(), ranks.end());
    // Positions of each rank, in list order (a counting sort).
    std::vector<int32_t> start(size_t(highest) + 2, 0);
    for (int32_t r : ranks) ++start[size_t(r) + 1];
    for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<int32_t> byRank(n);
    {
        std::vector<int32_t> next(start.begin(), start.end() - 1);
        for (size_t p = 0; p < n; ++p) byRank[size_t(next[size_t(ranks[p])]++)] = static_cast<int32_t>(p);
    }

    PositionCounter smaller(n);
    std::deque<int32_t> queue;
    for (size_t r = 0; r + 1 < start.size(); ++r) {
        const int32_t first = start[r], end = start[r + 1];
        if (first == end) continue;
        const int32_t smallerTotal = first;  // items of lower ranks
        queue.clear();
        int32_t passed = 0;  // smaller items before the last member
        for (int32_t k = first; k < end; ++k) {
            const auto p = size_t(byRank[size_t(k)]);
            const int32_t before = smaller.below(p);
            RotateLeft(queue, before - passed);
            queue.push_back(static_cast<int32_t>(p));
            passed = before;
        }
        RotateLeft(queue, smallerTotal - passed);
        order.insert(order.end(), queue.begin(), queue.end());
        for (int32_t k = first; k < end; ++k) smaller.add(size_t(byRank[size_t(k)]));
    }
    return order;
}

void SortCatalogue(Catalogue& catalogue, const QString& key, bool descending, TagPreference preference, JobHost& job,
                   int64_t progressBase, int64_t progressMaximum) {
    WithTrail(CallSite(QStringLiteral("SortCatalogue"), key, descending), [&] {
        const CatalogueColumn column = CatalogueColumnFromName(key);
        const KeyKind kind = KindOfKey(column);
        const int n = catalogue.entryCount();
        if (progressMaximum <= 0) progressMaximum = progressBase + n;

        // Each key once; a stop while reading them leaves the order alone.
        // Equal text keys are found through a table as they are read, so
        // only the distinct ones are sorted (a collection repeats its
        // artists, albums and genres on many entries).  The table looks into
        // the entries' own texts; only a distinct key made from a number or
        // the genre table is kept as a text of its own.
        std::vector<int64_t> numbers;
        std::vector<int32_t> keyNumbers;
        DistinctTexts distinct;
        std::deque<QString> madeKeys;
        const bool made = column == CatalogueColumn::Genre || column == CatalogueColumn::Track;
        Catalogue::CellScratch scratch;
        QAnyStringView lastKey;
        if (kind == KeyKind::Number) numbers.resize(size_t(n));
        if (kind == KeyKind::Text) keyNumbers.resize(size_t(n));
        StepYieldClock clock(job.YieldIntervalMs());
        for (int i = 0; i < n && kind != KeyKind::None; ++i) {
            if (clock.due()) {
                job.ShowProgress(progressBase + i, progressMaximum);
                job.ShowStatus(GetResourceString(TextId::Cataloguer::SortingResults) + QString::number(i + 1) +
                               GetResourceString(TextId::Cataloguer::Of) + QString::number(n) +
                               GetResourceString(TextId::Cataloguer::PleaseWait));
                job.Yield();
            }
            if (job.mblnStopAll) break;
            if (i + kRowsAhead < n) catalogue.prefetch(i + kRowsAhead);
            if (kind == KeyKind::Number) {
                numbers[size_t(i)] = catalogue.number(i, column);
                continue;
            }
            const QAnyStringView key = catalogue.cellView(i, column, preference, scratch);
            // Neighbouring entries often share the key (the songs of an
            // album share its artist, album and year).
            if (i > 0 && SameText(key, lastKey)) {
                keyNumbers[size_t(i)] = keyNumbers[size_t(i) - 1];
                continue;
            }
            int32_t number = distinct.find(key);
            if (number < 0) {
                if (made) madeKeys.push_back(key.toString());
                number = distinct.add(made ? QAnyStringView(madeKeys.back()) : key);
            }
            keyNumbers[size_t(i)] = number;
            lastKey = distinct.text(number);
        }
        // A build stopped while reading its rows comes here with the request
        // still set: the sort then ends at once.
        if (job.mblnStopAll) {
            job.ShowStatus(GetResourceString(TextId::Cataloguer::SortingInterrupted));
            return;
        }
        if (kind != KeyKind::None && n > 1) {
            std::vector<int32_t> ranks;
            if (kind == KeyKind::Number) {
                ranks = Ranks(numbers, descending);
            } else {
                std::vector<QAnyStringView> texts(distinct.size());
                for (size_t k = 0; k < texts.size(); ++k) texts[k] = distinct.text(static_cast<int32_t>(k));
                const std::vector<int32_t> distinctRanks = Ranks(texts, descending);
                ranks = std::move(keyNumbers);
                for (int32_t& rank : ranks) rank = distinctRanks[size_t(rank)];
            }
            const std::vector<int32_t> order = ExchangeSortOrder(ranks);
            std::vector<Catalogue::Entry> sorted;
            sorted.reserve(size_t(n));
            for (int32_t i : order) sorted.push_back(catalogue.m_entries[size_t(i)]);
            catalogue.m_entries = std::move(sorted);
        }
        job.ShowProgress(progressBase + n, progressMaximum);
        job.ShowStatus(GetResourceString(TextId::Cataloguer::SortingComplete));
    });
}
