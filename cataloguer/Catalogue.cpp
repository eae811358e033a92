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
#include <deque>
#include <limits>
#include <numeric>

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
    const int64_t plain = cell.visit([](auto view) -> int64_t {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView> || std::is_same_v<View, QStringView>) {
            const qsizetype n = view.size();
            if (n == 0 || n > 18) return -1;
            int64_t value = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = char16_t(view[i].unicode());
                if (c < '0' || c > '9') return -1;
                value = value * 10 + (c - '0');
            }
            return value;
        } else {
            return -1;
        }
    });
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
            if (m_hashes[number] == hash && m_texts[number] == text) return m_slots[slot];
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

// A function of a short text remembered per text: a collection repeats its
// genres and track numbers on many rows.
class Catalogue::TextMemo {
public:
    using Function = uint8_t (*)(const QString&);
    explicit TextMemo(Function function) : m_function(function) {}

    uint8_t operator()(QAnyStringView text) {
        const int32_t known = m_known.find(text);
        if (known >= 0) return m_values[size_t(known)];
        // The row's text is only borrowed: a new one is kept as a copy.
        QString own = text.toString();
        const uint8_t value = m_function(own);
        if (m_values.size() < kMostKept) {
            m_own.push_back(std::move(own));
            m_known.add(m_own.back());
            m_values.push_back(value);
        }
        return value;
    }

private:
    static constexpr size_t kMostKept = 4096;
    Function m_function;
    DistinctTexts m_known;
    std::deque<QString> m_own;
    std::vector<uint8_t> m_values;
};

Catalogue::Catalogue(const std::vector<ScanRecord>& records, CatalogueOutput output, int entriesPerPage) {
    m_entries.reserve(records.size());
    for (const ScanRecord& record : records) {
        const ScanRowTexts texts = ScanRecordTexts(record);
        std::array<QAnyStringView, kScanColumnCount> cells;
        for (int c = 0; c < kScanColumnCount; ++c) cells[size_t(c)] = texts[size_t(c)];
        append(cells.data());
    }
    finish(output, entriesPerPage);
}

void Catalogue::append(const QAnyStringView* row) {
    TextMemo track(GetID3v1Track), genre(ScanGenreID);
    append(row, track, genre);
}

namespace {
// The cells Build does not read: the header position and the file details.
bool IsUnreadCell(int column) {
    using namespace ScanColumn;
    return column == HeaderFoundAt || column == Attributes || column == Created || column == Modified ||
           column == Accessed;
}
}  // namespace

void Catalogue::append(const QAnyStringView* row, TextMemo& track, TextMemo& genre) {
    std::array<QAnyStringView, kScanColumnCount> cells;
    for (int c = 0; c < kScanColumnCount; ++c) cells[size_t(c)] = IsUnreadCell(c) ? QAnyStringView() : row[c];
    add(m_texts.pack(cells.data()), track, genre);
}

void Catalogue::appendRow(const uint32_t* row, TextMemo& track, TextMemo& genre) {
    // The block is copied whole; the cells Build does not read stay unread.
    add(m_texts.copy(row), track, genre);
}

void Catalogue::add(const uint32_t* texts, TextMemo& track, TextMemo& genre) {
    using namespace ScanColumn;
    auto cell = [texts](int column) { return RowStore::Cell(texts, column); };
    Entry e;
    e.texts = texts;
    e.fileSize = CellNumber(cell(Size));
    e.lengthMs = CellNumber(cell(LengthMs));
    e.frames = CellNumber(cell(Frames));
    e.version = CellNumber(cell(MPEGVersion));
    e.layer = CellNumber(cell(LayerVersion));
    e.bitrate = CellNumber(cell(BitRate));
    e.sampleRate = CellNumber(cell(Frequency));
    if (!cell(ID3v1Track).isEmpty()) e.id3v1Track = track(cell(ID3v1Track));
    if (!cell(ID3v1Genre).isEmpty()) e.id3v1Genre = genre(cell(ID3v1Genre));
    m_entries.push_back(e);
}

void Catalogue::finish(CatalogueOutput output, int entriesPerPage) {
    m_output = output;
    m_entriesPerPage = std::max(entriesPerPage, 1);
    const int64_t n = static_cast<int64_t>(m_entries.size());
    m_pageCount = static_cast<int>((n + m_entriesPerPage - 1) / m_entriesPerPage);
    m_totalBytes = m_totalSeconds = 0;
    for (const Entry& e : m_entries) {
        m_totalBytes += e.fileSize;
        m_totalSeconds += e.lengthMs / 1000;
    }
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

int64_t Catalogue::number(int entry, CatalogueColumn column) const {
    const Entry& e = m_entries[size_t(entry)];
    switch (column) {
    case CatalogueColumn::Bitrate: return e.bitrate;
    case CatalogueColumn::MPEGVersion: return e.version;
    case CatalogueColumn::LayerVersion: return e.layer;
    case CatalogueColumn::FileSize: return e.fileSize;
    case CatalogueColumn::Frames: return e.frames;
    case CatalogueColumn::Frequency: return e.sampleRate;
    case CatalogueColumn::Length: return e.lengthMs;  // milliseconds, not the shown time
    default: return 0;
    }
}

namespace {

// `value` in decimal, as QString::number writes it, in place of `out`'s text.
void SetDecimal(QString& out, int64_t value) {
    char digits[24];
    int n = 0;
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    out.resize(0);
    if (value < 0) out += QLatin1Char('-');
    while (n > 0) out += QLatin1Char(digits[--n]);
}

// At least two digits, as TimeFromSeconds pads each part.
void AppendTwoDigits(QString& out, int64_t value) {
    if (value < 10) out += QLatin1Char('0');
    QString digits;
    SetDecimal(digits, value);
    out += digits;
}

// TimeFromSeconds(seconds) in place of `out`'s text.
void SetTime(QString& out, int64_t seconds) {
    const int64_t total = seconds < 0 ? 0 : seconds;
    const int64_t hours = total / 3600;
    const int64_t minutes = (total - hours * 3600) / 60;
    out.resize(0);
    if (hours < 100) {
        out += QLatin1Char(char('0' + hours / 10));
        out += QLatin1Char(char('0' + hours % 10));
    } else {
        AppendTwoDigits(out, hours);
    }
    const int64_t rest[2] = {minutes, total - hours * 3600 - minutes * 60};
    for (const int64_t part : rest) {
        out += QLatin1Char(':');
        out += QLatin1Char(char('0' + part / 10));
        out += QLatin1Char(char('0' + part % 10));
    }
}

}  // namespace

QAnyStringView Catalogue::cellView(int entry, CatalogueColumn column, TagPreference preference,
                                   QString& scratch) const {
    using namespace ScanColumn;
    const Entry& e = m_entries[size_t(entry)];
    // The preferred tag's text when it is not empty, else the other's.
    auto choose = [preference](QAnyStringView v1, QAnyStringView v2) {
        if (preference == TagPreference::ID3v1) return v1.isEmpty() ? v2 : v1;
        return v2.isEmpty() ? v1 : v2;
    };
    switch (column) {
    case CatalogueColumn::Album: return choose(text(e, ID3v1Album), text(e, ID3v2Album));
    case CatalogueColumn::Artist: return choose(text(e, ID3v1Artist), text(e, ID3v2Artist));
    case CatalogueColumn::Comment: return choose(text(e, ID3v1Comment), text(e, ID3v2Comment));
    case CatalogueColumn::Title: return choose(text(e, ID3v1Title), text(e, ID3v2Title));
    case CatalogueColumn::Year: return choose(text(e, ID3v1Year), text(e, ID3v2Year));
    case CatalogueColumn::Genre: scratch = GetGenreFromID(e.id3v1Genre); return choose(scratch, text(e, ID3v2Genre));
    case CatalogueColumn::Track: SetDecimal(scratch, e.id3v1Track); return choose(scratch, text(e, ID3v2Track));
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
    case CatalogueColumn::Length: SetTime(scratch, e.lengthMs / 1000); return scratch;
    case CatalogueColumn::Bitrate:
    case CatalogueColumn::FileSize:
    case CatalogueColumn::Frames:
    case CatalogueColumn::Frequency:
    case CatalogueColumn::LayerVersion:
    case CatalogueColumn::MPEGVersion: SetDecimal(scratch, number(entry, column)); return scratch;
    case CatalogueColumn::Unknown: break;
    }
    return QAnyStringView();
}

QString Catalogue::cell(int entry, CatalogueColumn column, TagPreference preference) const {
    QString scratch;
    return cellView(entry, column, preference, scratch).toString();
}

QString Catalogue::cell(int entry, const QString& columnName, TagPreference preference) const {
    return cell(entry, CatalogueColumnFromName(columnName), preference);
}

ScanRecord Catalogue::record(int entry) const {
    const Entry& e = m_entries[size_t(entry)];
    QStringList texts;
    texts.reserve(kScanColumnCount);
    for (int c = 0; c < kScanColumnCount; ++c) texts << (IsUnreadCell(c) ? QString() : text(e, c).toString());
    return ScanRecordFromTexts(texts);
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
        Catalogue::TextMemo track(GetID3v1Track), genre(ScanGenreID);
        YieldClock clock(job.YieldIntervalMs());
        for (int row = 0; row < rows.rows(); ++row) {
            if (clock.due()) {
                job.ShowProgress(catalogue.entryCount(), maximum);
                job.ShowStatus(GetResourceString(TextId::Cataloguer::ReadingResults) + rows.fullPath(row));
                job.Yield();
            }
            if (job.mblnStopAll) break;
            if (!rows.isChecked(row)) continue;
            catalogue.appendRow(rows.rowBlock(row), track, genre);
        }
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

// Dense ranks 0.. of `keys` (equal keys, equal ranks), reversed when descending.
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

// The same for text keys: equal texts are found through a table, so only
// the distinct keys are sorted (a collection repeats its artists, albums
// and genres on many entries).
std::vector<int32_t> Ranks(const std::vector<QAnyStringView>& keys, bool descending) {
    DistinctTexts distinct(keys.size());
    std::vector<int32_t> numbers(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) numbers[i] = distinct.add(keys[i]);
    std::vector<QAnyStringView> texts(distinct.size());
    for (size_t k = 0; k < texts.size(); ++k) texts[k] = distinct.text(static_cast<int32_t>(k));
    const std::vector<int32_t> distinctRanks = Ranks<QAnyStringView>(texts, descending);
    std::vector<int32_t> ranks(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) ranks[i] = distinctRanks[size_t(numbers[i])];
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
        // Text keys are views into the entries' own texts; only a key made
        // from a number or the genre table is kept as a text of its own.
        std::vector<int64_t> numbers;
        std::vector<QAnyStringView> texts;
        std::vector<QString> madeTexts;
        QString scratch;
        if (kind == KeyKind::Number) numbers.resize(size_t(n));
        if (kind == KeyKind::Text) texts.resize(size_t(n));
        const bool madeKeys = column == CatalogueColumn::Genre || column == CatalogueColumn::Track;
        if (kind == KeyKind::Text && madeKeys) madeTexts.resize(size_t(n));
        YieldClock clock(job.YieldIntervalMs());
        for (int i = 0; i < n && kind != KeyKind::None; ++i) {
            if (clock.due()) {
                job.ShowProgress(progressBase + i, progressMaximum);
                job.ShowStatus(GetResourceString(TextId::Cataloguer::SortingResults) + QString::number(i + 1) +
                               GetResourceString(TextId::Cataloguer::Of) + QString::number(n) +
                               GetResourceString(TextId::Cataloguer::PleaseWait));
                job.Yield();
            }
            if (job.mblnStopAll) break;
            if (kind == KeyKind::Number) numbers[size_t(i)] = catalogue.number(i, column);
            else if (!madeKeys) texts[size_t(i)] = catalogue.cellView(i, column, preference, scratch);
            else texts[size_t(i)] = madeTexts[size_t(i)] = catalogue.cell(i, column, preference);
        }
        // A build stopped while reading its rows comes here with the request
        // still set: the sort then ends at once.
        if (job.mblnStopAll) {
            job.ShowStatus(GetResourceString(TextId::Cataloguer::SortingInterrupted));
            return;
        }
        if (kind != KeyKind::None && n > 1) {
            const std::vector<int32_t> ranks =
                kind == KeyKind::Number ? Ranks(numbers, descending) : Ranks(texts, descending);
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
