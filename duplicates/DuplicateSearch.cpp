#include "duplicates/DuplicateSearch.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QChar>
#include <algorithm>
#include <utility>

namespace {

// One UTF-16 unit folded as the case-insensitive compare folds it: a high
// surrogate stays as it is, a low one after it stands for the folded code
// point of the pair.  `last` is the unit before it (0 at the start).  Plain
// ASCII, most of any title, folds without the character tables.
inline char32_t FoldUnit(char16_t unit, char16_t last) {
    if (unit < 0x80) return unsigned(unit) - u'A' < 26u ? char32_t(unit + 0x20) : char32_t(unit);
    char32_t code = unit;
    if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last)) code = QChar::surrogateToUcs4(last, unit);
    return QChar::toCaseFolded(code);
}

const char16_t* Units(const QString& text) { return reinterpret_cast<const char16_t*>(text.constData()); }

}  // namespace

FoldedKey FoldCaseKey(const QString& text) {
    FoldedKey key;
    key.resize(size_t(text.size()));
    const char16_t* units = Units(text);
    char16_t last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        key[size_t(i)] = FoldUnit(units[i], last);
        last = units[i];
    }
    return key;
}

ReadResults ReadCheckedResults(const ScanResultsModel& results, JobHost& job, int64_t progressMaximum) {
    return WithTrail(QStringLiteral("ReadCheckedResults"), [&] {
        ReadResults readRows;
        std::vector<DuplicateEntry>& entries = readRows.entries;
        entries.reserve(size_t(std::max<int64_t>(0, results.checkedCount())));
        readRows.rows.reserve(entries.capacity());
        const QString reading = GetResourceString(TextId::Duplicates::ReadingResults);
        StepYieldClock clock(job.YieldIntervalMs());
        for (int row = 0; row < results.rows(); ++row) {
            if (clock.due()) {
                job.ShowProgress(int64_t(entries.size()), progressMaximum);
                job.ShowStatus(reading + PathForDisplay(results.fullPath(row)));
                job.Yield();
            }
            if (job.mblnStopAll) break;
            // A yield may have emptied the list under the loop.
            if (row >= results.rows()) break;
            if (!results.isChecked(row)) continue;
            // A text equal to the same cell of the row read before, or to its
            // other tag version's, shares that string: the rows of an album
            // share a folder and an artist, and both tags often hold the same
            // title, so a long list is read with few new strings.
            const DuplicateEntry* before = entries.empty() ? nullptr : &entries.back();
            auto read = [&](int column, QString DuplicateEntry::*field, const QString* sameRow) {
                const QAnyStringView cell = results.cellView(row, column);
                if (!cell.isEmpty()) {
                    if (sameRow && *sameRow == cell) return *sameRow;
                    if (before && before->*field == cell) return before->*field;
                }
                return cell.toString();
            };
            DuplicateEntry e;
            e.FileName = read(ScanColumn::FileName, &DuplicateEntry::FileName, nullptr);
            e.Folder = read(ScanColumn::Folder, &DuplicateEntry::Folder, nullptr);
            e.ID3v1Artist = read(ScanColumn::ID3v1Artist, &DuplicateEntry::ID3v1Artist, nullptr);
            e.ID3v1Title = read(ScanColumn::ID3v1Title, &DuplicateEntry::ID3v1Title, nullptr);
            e.ID3v2Artist = read(ScanColumn::ID3v2Artist, &DuplicateEntry::ID3v2Artist, &e.ID3v1Artist);
            e.ID3v2Title = read(ScanColumn::ID3v2Title, &DuplicateEntry::ID3v2Title, &e.ID3v1Title);
            entries.push_back(std::move(e));
            readRows.rows.push_back({row, results.key(row)});
        }
        job.ShowProgress(int64_t(entries.size()), progressMaximum);
        return readRows;
    });
}

namespace {

// The search keeps no folded copies: a text's folded key is hashed and
// compared unit by unit straight from the text, so its loops allocate
// nothing per entry.

constexpr uint64_t kHashStart = 0xcbf29ce484222325u;

// Adds the folded key of `text` to a running hash.
inline uint64_t HashFolded(uint64_t hash, const QString& text) {
    const char16_t* units = Units(text);
    char16_t last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        hash = (hash ^ FoldUnit(units[i], last)) * 0x100000001b3u;
        last = units[i];
    }
    return hash;
}

// Spreads the bits of a finished hash over its low bits, which pick the slot.
inline uint64_t Spread(uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    return hash;
}

// FoldCaseKey(a) == FoldCaseKey(b), without making the keys.
bool SameFolded(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    const char16_t* x = Units(a);
    const char16_t* y = Units(b);
    char16_t lastX = 0, lastY = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if ((x[i] != y[i] || lastX != lastY) && FoldUnit(x[i], lastX) != FoldUnit(y[i], lastY)) return false;
        lastX = x[i];
        lastY = y[i];
    }
    return true;
}

// Open addressing over the ids of a caller's keys: made once for a search,
// at most half full.  A slot keeps the high half of its key's hash, so most
// slots of other keys are passed over without looking at their texts.
class KeySlots {
public:
    explicit KeySlots(size_t keys) {
        size_t capacity = 16;
        while (capacity < 2 * keys) capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
    }
    // The id of the key of `hash` that `same(id)` accepts; else `id` is
    // entered as a new key and -1 returned.
    template <typename Same>
    int32_t findOrAdd(uint64_t hash, int32_t id, Same same) {
        const uint32_t check = uint32_t(hash >> 32);
        for (size_t s = size_t(hash) & m_mask;; s = (s + 1) & m_mask) {
            Slot& slot = m_slots[s];
            if (slot.id < 0) {
                slot = Slot{check, id};
                return -1;
            }
            if (slot.check == check && same(slot.id)) return slot.id;
        }
    }

private:
    struct Slot {
        uint32_t check = 0;
        int32_t id = -1;
    };
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// A distinct folded title: its first entry (the entry's number for its ID3v1
// title, the number's complement for its ID3v2 title) and how many entries
// hold it.
struct TitleKey {
    int32_t first;
    int32_t count;
};

const QString& TitleOf(const std::vector<DuplicateEntry>& entries, int32_t first) {
    return first >= 0 ? entries[size_t(first)].ID3v1Title : entries[size_t(~first)].ID3v2Title;
}

}  // namespace

std::vector<int64_t> DuplicatePlaces(const std::vector<DuplicateEntry>& entries) {
    // Entry numbers and key ids are 32-bit: a results list's rows are
    // counted in an int, and no list in memory comes near 2^30 rows.
    const size_t n = entries.size();
    std::vector<TitleKey> keys;
    keys.reserve(2 * n);
    KeySlots titleSlots(2 * n);
    // The key ids of each entry's two titles (-1 for an empty title, the
    // second -1 as well when both fold alike).
    std::vector<int32_t> keyOf(2 * n, -1);
    auto keyId = [&](const QString& title, int32_t first) {
        const uint64_t hash = Spread(HashFolded(kHashStart, title));
        const int32_t id = int32_t(keys.size());
        const int32_t found = titleSlots.findOrAdd(
            hash, id, [&](int32_t other) { return SameFolded(TitleOf(entries, keys[size_t(other)].first), title); });
        if (found >= 0) return found;
        keys.push_back(TitleKey{first, 0});
        return id;
    };
    for (size_t i = 0; i < n; ++i) {
        const DuplicateEntry& e = entries[i];
        int32_t a = -1, b = -1;
        if (!e.ID3v1Title.isEmpty()) a = keyId(e.ID3v1Title, int32_t(i));
        if (!e.ID3v2Title.isEmpty()) b = keyId(e.ID3v2Title, ~int32_t(i));
        if (a < 0) std::swap(a, b);
        if (b == a) b = -1;
        keyOf[2 * i] = a;
        keyOf[2 * i + 1] = b;
        if (a >= 0) ++keys[size_t(a)].count;
        if (b >= 0) ++keys[size_t(b)].count;
    }
    std::vector<int64_t> places(n, -1);
    for (size_t i = 0; i < n; ++i) {
        bool shared = false;
        int64_t place = int64_t(i);
        for (size_t c = 0; c < 2; ++c) {
            const int32_t id = keyOf[2 * i + c];
            if (id < 0) continue;
            const TitleKey& use = keys[size_t(id)];
            if (use.count < 2) continue;
            shared = true;
            place = std::min<int64_t>(place, use.first >= 0 ? use.first : ~use.first);
        }
        if (shared) places[i] = place;
    }
    return places;
}

std::vector<ResultsRowRef> FoundResultsRows(const DuplicateSearchResult& found, const ReadResults& read) {
    std::vector<ResultsRowRef> rows;
    rows.reserve(found.found.size());
    for (const int64_t i : found.found) rows.push_back(read.rows[size_t(i)]);
    return rows;
}

DuplicateSearchResult FindDuplicates(const std::vector<DuplicateEntry>& entries, JobHost& job, int64_t progressBase,
                                     int64_t progressMaximum) {
    return WithTrail(QStringLiteral("FindDuplicates"), [&] {
        DuplicateSearchResult result;
        const int64_t n = int64_t(entries.size());
        if (n < 2) return result;
        const std::vector<int64_t> places = DuplicatePlaces(entries);

        // The entries of each pass, in entry order (a counting sort by place).
        std::vector<int64_t> start(size_t(n) + 1, 0);
        for (int64_t place : places)
            if (place >= 0) ++start[size_t(place) + 1];
        for (int64_t p = 0; p < n; ++p) start[size_t(p) + 1] += start[size_t(p)];
        std::vector<int64_t> byPlace(static_cast<size_t>(start[size_t(n)]));
        {
            std::vector<int64_t> next(start.begin(), start.end() - 1);
            for (int64_t i = 0; i < n; ++i)
                if (places[size_t(i)] >= 0) byPlace[size_t(next[size_t(places[size_t(i)])]++)] = i;
        }

        // A file (folder and file name, ignoring case) is listed once, where
        // it was first found; the slots hold the entries listed.
        KeySlots listed(byPlace.size());
        result.duplicates.reserve(byPlace.size());
        result.found.reserve(byPlace.size());
        const QString searching = GetResourceString(TextId::Duplicates::SearchingForDuplicates);
        const QString of = GetResourceString(TextId::Duplicates::Of);
        const QString wait = GetResourceString(TextId::Duplicates::PleaseWait);
        StepYieldClock clock(job.YieldIntervalMs());
        for (int64_t pass = 0; pass < n - 1; ++pass) {
            if (clock.due()) {
                job.ShowProgress(progressBase + pass, progressMaximum);
                job.ShowStatus(searching + QString::number(pass + 1) + of + QString::number(n) + wait);
                job.Yield();
            }
            if (job.mblnStopAll) {
                result.stopped = true;
                break;
            }
            for (int64_t k = start[size_t(pass)]; k < start[size_t(pass) + 1]; ++k) {
                const int64_t i = byPlace[size_t(k)];
                const DuplicateEntry& e = entries[size_t(i)];
                // The folder's key, a unit no folded text holds, the file name's key.
                const uint64_t hash =
                    Spread(HashFolded((HashFolded(kHashStart, e.Folder) ^ 0xFFFFFFFFu) * 0x100000001b3u, e.FileName));
                const int32_t before = listed.findOrAdd(hash, int32_t(i), [&](int32_t other) {
                    const DuplicateEntry& o = entries[size_t(other)];
                    return SameFolded(o.FileName, e.FileName) && SameFolded(o.Folder, e.Folder);
                });
                if (before < 0) {
                    result.duplicates.push_back(e);
                    result.found.push_back(i);
                }
            }
            result.passes = pass + 1;
        }
        job.ShowProgress(progressBase + result.passes, progressMaximum);
        return result;
    });
}
