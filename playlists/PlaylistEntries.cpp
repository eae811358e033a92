#include "playlists/PlaylistEntries.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/NativePath.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/MPEGHeader.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>

PlaylistEntries gPlaylistEntries;

// ---- adding and removing ------------------------------------------------------

void AddPlaylistEntry(PlaylistEntries& entries, const QString& fileName, const QString& title) {
    WithTrail(CallSite(QStringLiteral("AddPlaylistEntry"), fileName, title), [&] {
        entries.push_back(PlaylistEntryInfo{fileName, title, 0});
    });
}

void InsertPlaylistEntry(PlaylistEntries& entries, size_t index, const QString& fileName, const QString& title) {
    WithTrail(CallSite(QStringLiteral("InsertPlaylistEntry"), index, fileName, title), [&] {
        if (index > entries.size()) RaiseError(ErrNo::SubscriptOutOfRange);
        entries.insert(entries.begin() + std::ptrdiff_t(index), PlaylistEntryInfo{fileName, title, 0});
    });
}

void EditPlaylistEntry(PlaylistEntries& entries, size_t index, const QString& fileName, const QString& title) {
    WithTrail(CallSite(QStringLiteral("EditPlaylistEntry"), index, fileName, title), [&] {
        if (index >= entries.size()) RaiseError(ErrNo::SubscriptOutOfRange);
        entries[index].FileName = fileName;
        entries[index].Title = title;
    });
}

void RemovePlaylistEntry(PlaylistEntries& entries, size_t index) {
    WithTrail(CallSite(QStringLiteral("RemovePlaylistEntry"), index), [&] {
        if (index >= entries.size()) RaiseError(ErrNo::SubscriptOutOfRange);
        entries.erase(entries.begin() + std::ptrdiff_t(index));
    });
}

void RemovePlaylistEntries(PlaylistEntries& entries, const std::vector<size_t>& indexes) {
    WithTrail(QStringLiteral("RemovePlaylistEntries"), [&] {
        std::vector<char> doomed(entries.size(), 0);
        for (size_t i : indexes)
            if (i < doomed.size()) doomed[i] = 1;
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (doomed[i]) continue;
            if (kept != i) entries[kept] = std::move(entries[i]);
            ++kept;
        }
        entries.resize(kept);
    });
}

// ---- order --------------------------------------------------------------------

namespace {

// Counts of marked places 0..n-1 (a Fenwick tree).
class PositionCounts {
public:
    explicit PositionCounts(size_t n, bool allMarked = false) : m_tree(n + 1, 0) {
        while (m_topStep * 2 < m_tree.size()) m_topStep *= 2;
        if (!allMarked) return;
        // Every position marked: node i covers lowbit(i) positions.
        for (size_t i = 1; i <= n; ++i) m_tree[i] = uint32_t(i & (~i + 1));
    }
    void add(size_t position, int32_t delta) {
        for (size_t i = position + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] = uint32_t(int64_t(m_tree[i]) + delta);
    }
    // Marked positions below `end`.
    size_t before(size_t end) const {
        size_t sum = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1)) sum += m_tree[i];
        return sum;
    }
    // The marked position that has `rank` marked positions before it (rank
    // below the number marked).
    size_t findByRank(size_t rank) const {
        size_t position = 0;
        for (size_t step = m_topStep; step > 0; step /= 2) {
            const size_t next = position + step;
            if (next < m_tree.size() && m_tree[next] <= rank) {
                position = next;
                rank -= m_tree[next];
            }
        }
        // `position` marked-or-not positions hold at most `rank` marks; the
        // next one is the answer.
        return position;
    }

private:
    std::vector<uint32_t> m_tree;
    size_t m_topStep = 1;  // the largest power of two below m_tree.size()
};

// The keys in ascending order of character code, ties in playlist order:
// `order` lists the key indexes, `equalToPrevious[k]` tells whether the key
// at order[k] equals the one before it.
struct KeyOrder {
    std::vector<uint32_t> order;
    std::vector<uint8_t> equalToPrevious;
    bool anyEqual = false;
};

// The sort keys of all entries side by side in one block, so that reading a
// key again costs no trip to wherever its string lives.
struct Keys {
    std::vector<char16_t> units;
    std::vector<size_t> starts;  // key i is units[starts[i]] .. units[starts[i + 1]]
    size_t size() const { return starts.size() - 1; }
};

// How many keys ahead of the one being read the next ones are asked for.
constexpr size_t kReadAhead = 16;

Keys GatherKeys(const PlaylistEntries& entries, int32_t sortKey) {
    const auto keyOf = [&](size_t i) -> const QString& {
        return sortKey == PlaylistSortKey::Title ? entries[i].Title : entries[i].FileName;
    };
    Keys keys;
    keys.starts.resize(entries.size() + 1);
    size_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        keys.starts[i] = total;
        total += size_t(keyOf(i).size());
    }
    keys.starts.back() = total;
    keys.units.resize(total);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The strings lie anywhere: ask for them early.
        if (i + kReadAhead < entries.size()) __builtin_prefetch(keyOf(i + kReadAhead).constData());
        const QString& key = keyOf(i);
        if (!key.isEmpty()) std::memcpy(keys.units.data() + keys.starts[i], key.utf16(), size_t(key.size()) * 2);
    }
    return keys;
}

// Sorts the keys by their character codes without ever comparing two keys
// whole: the keys are ranked by a chunk of their characters packed into two
// 64-bit numbers (sixteen characters where they all fit a byte, else eight),
// and each group of keys whose chunks tie is ranked again by the next chunk,
// so a character is read about once whatever the keys have in common.  A
// key that ends inside a chunk ranks by its remaining length too, so a key
// sorts before longer ones that begin with it; keys that tie to the end
// stay in playlist order.
KeyOrder SortKeys(const Keys& keys) {
    struct Rank {
        uint64_t high, low;  // the chunk: its first and last half
        uint32_t rest;       // characters of the key in this chunk (all but the last chunk: full)
        uint32_t key;
    };
    const size_t n = keys.size();
    std::vector<Rank> ranks(n);
    for (size_t i = 0; i < n; ++i) ranks[i] = {0, 0, 0, uint32_t(i)};
    KeyOrder result;
    result.equalToPrevious.assign(n, 0);

    struct Group {
        size_t begin, end, depth;
    };
    std::vector<Group> pending;
    if (n > 1) pending.push_back({0, n, 0});
    while (!pending.empty()) {
        const Group g = pending.back();
        pending.pop_back();
        // This group's chunks: sixteen characters when they all fit a byte,
        // else eight.
        size_t width = 16;
        for (size_t r = g.begin; r < g.end; ++r) {
            if (r + kReadAhead < g.end)
                __builtin_prefetch(keys.units.data() + keys.starts[ranks[r + kReadAhead].key] + g.depth);
            const size_t start = keys.starts[ranks[r].key];
            const size_t size = keys.starts[ranks[r].key + 1] - start;
            const size_t rest = std::min(size - std::min(size, g.depth), width);
            const char16_t* c = keys.units.data() + start + std::min(size, g.depth);
            uint64_t half[2] = {0, 0};
            if (width == 16) {
                char16_t any = 0;
                for (size_t k = 0; k < rest; ++k) {
                    any |= c[k];
                    half[k / 8] |= uint64_t(c[k]) << (56 - 8 * (k % 8));
                }
                if (any >= 0x100) {
                    // Again from the group's start, eight a chunk (the
                    // loop's step makes this g.begin).
                    width = 8;
                    r = g.begin - 1;
                    continue;
                }
            } else {
                for (size_t k = 0; k < rest; ++k) half[k / 4] |= uint64_t(c[k]) << (48 - 16 * (k % 4));
            }
            ranks[r].high = half[0];
            ranks[r].low = half[1];
            ranks[r].rest = uint32_t(rest);
        }
        const auto chunkLess = [](const Rank& a, const Rank& b) {
            if (a.high != b.high) return a.high < b.high;
            if (a.low != b.low) return a.low < b.low;
            return a.rest < b.rest;
        };
        const auto sameChunk = [](const Rank& a, const Rank& b) {
            return a.high == b.high && a.low == b.low && a.rest == b.rest;
        };
        Rank* const first = ranks.data() + g.begin;
        Rank* const last = ranks.data() + g.end;
        // A chunk the whole group shares needs no sorting.
        bool allSame = true;
        for (const Rank* r = first + 1; r < last && allSame; ++r) allSame = sameChunk(*r, *first);
        if (!allSame) std::sort(first, last, chunkLess);
        for (Rank* run = first; run < last;) {
            Rank* runEnd = run + 1;
            while (runEnd < last && sameChunk(*runEnd, *run)) ++runEnd;
            if (runEnd - run > 1) {
                if (run->rest == width) {
                    pending.push_back({size_t(run - ranks.data()), size_t(runEnd - ranks.data()), g.depth + width});
                } else {
                    // Equal to the end: playlist order.
                    std::sort(run, runEnd, [](const Rank& a, const Rank& b) { return a.key < b.key; });
                    for (Rank* r = run + 1; r < runEnd; ++r) result.equalToPrevious[size_t(r - ranks.data())] = 1;
                    result.anyEqual = true;
                }
            }
            run = runEnd;
        }
    }
    result.order.resize(n);
    for (size_t i = 0; i < n; ++i) result.order[i] = ranks[i].key;
    return result;
}

// The exchange sort's order, without its quadratic work.  Two facts make it
// computable from ranks:
//  - While the entries of one key value v are being placed, each pass takes
//    the first remaining entry of key v and moves no other entry of key v, so
//    the entries of key v end in the order in which they stand when the
//    first of them is placed.
//  - Before that, while smaller keys are placed, the entries of key v move
//    (relative to each other) as if the larger keys were not there.  Reading
//    the entries of keys up to v from the start, the entries of key v so far,
//    kept as a list L, change only where entries of smaller keys follow:
//    each one of those rotates L by one (its first entry goes to its end),
//    and a later entry of key v joins L at its end.
// So for each key value the final order is: for each of its entries in
// playlist order, append the entry to L, then rotate L left by the number of
// smaller-key entries between it and the next entry of the same key (or the
// end of the playlist).  The rotations are kept as an offset into a circle
// (append = insert before the offset); the circle's final layout follows
// from the insertion points, undone from the last one with rank queries.
std::vector<uint32_t> ExchangeSortOrder(const Keys& keys) {
    KeyOrder sorted = SortKeys(keys);
    // Without equal keys every entry simply takes its key's place.
    if (!sorted.anyEqual) return std::move(sorted.order);
    const std::vector<uint32_t>& byKey = sorted.order;
    const size_t n = keys.size();

    // For each position, the entries of smaller keys before it: one pass
    // from the start, counting the ranks of the distinct keys seen so far.
    std::vector<uint32_t> rankAt(n);
    uint32_t distinct = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && !sorted.equalToPrevious[k]) ++distinct;
        rankAt[byKey[k]] = distinct;
    }
    std::vector<uint32_t> smallerBefore(n);
    PositionCounts ranksSeen(size_t(distinct) + 1);
    for (size_t p = 0; p < n; ++p) {
        smallerBefore[p] = uint32_t(ranksSeen.before(rankAt[p]));
        ranksSeen.add(rankAt[p], 1);
    }

    std::vector<uint32_t> result;
    result.reserve(n);
    std::vector<size_t> insertAt;
    std::vector<uint32_t> circle;
    for (size_t first = 0; first < n;) {
        size_t end = first + 1;
        while (end < n && sorted.equalToPrevious[end]) ++end;
        const size_t count = end - first;
        if (count == 1) {
            result.push_back(byKey[first]);
        } else {
            insertAt.resize(count);
            size_t offset = 0;
            for (size_t j = 0; j < count; ++j) {
                // Smaller keys between this entry and the next of its key;
                // after the last, all the smaller keys (`first`) are before.
                const size_t upToNext = j + 1 < count ? smallerBefore[byKey[first + j + 1]] : first;
                const size_t smaller = upToNext - smallerBefore[byKey[first + j]];
                insertAt[j] = offset;
                offset = (offset + 1 + smaller) % (j + 1);
            }
            PositionCounts free(count, true);
            circle.assign(count, 0);
            for (size_t j = count; j-- > 0;) {
                const size_t slot = free.findByRank(insertAt[j]);
                free.add(slot, -1);
                circle[slot] = byKey[first + j];
            }
            for (size_t t = 0; t < count; ++t) result.push_back(circle[(offset + t) % count]);
        }
        first = end;
    }
    return result;
}

}  // namespace

void SortPlaylist(PlaylistEntries& entries, int32_t sortKey) {
    WithTrail(CallSite(QStringLiteral("SortPlaylist"), sortKey), [&] {
        if (sortKey != PlaylistSortKey::FileName && sortKey != PlaylistSortKey::Title) return;
        if (entries.size() > std::numeric_limits<uint32_t>::max()) RaiseError(ErrNo::Overflow);
        const std::vector<uint32_t> order = ExchangeSortOrder(GatherKeys(entries, sortKey));
        PlaylistEntries sorted;
        sorted.reserve(entries.size());
        for (size_t k = 0; k < order.size(); ++k) {
            if (k + kReadAhead < order.size()) __builtin_prefetch(&entries[order[k + kReadAhead]]);
            sorted.push_back(std::move(entries[order[k]]));
        }
        entries = std::move(sorted);
    });
}

bool RandomisePlaylist(PlaylistEntries& entries) { return RandomisePlaylist(entries, *QRandomGenerator::global()); }

bool RandomisePlaylist(PlaylistEntries& entries, QRandomGenerator& generator) {
    return WithTrail(QStringLiteral("RandomisePlaylist"), [&] {
        if (entries.empty()) return false;
        // The distribution rejects the draws that would favour some indexes.
        for (size_t i = entries.size() - 1; i > 0; --i) {
            std::uniform_int_distribution<size_t> pick(0, i);
            const size_t j = pick(generator);
            if (j != i) std::swap(entries[i], entries[j]);
        }
        return true;
    });
}

// ---- titles, lengths and files -------------------------------------------------

bool TitleFromTags(const ID3v1Tag* v1, const ID3v2Tag* v2, QString& title) {
    QString artist, song;
    if (v2) {
        artist = v2->Artist.isEmpty() && v1 ? v1->Artist : v2->Artist;
        song = v2->Title.isEmpty() && v1 ? v1->Title : v2->Title;
    } else if (v1) {
        artist = v1->Artist;
        song = v1->Title;
    }
    if (!artist.isEmpty() && !song.isEmpty()) {
        title = artist + QStringLiteral(" - ") + song;
        return true;
    }
    if (!artist.isEmpty() || !song.isEmpty()) {
        title = artist.isEmpty() ? song : artist;
        return true;
    }
    return false;
}

namespace {
// GetTitleFromID3, with the tags read from `file` when it is given (open),
// else by `path`, each reader opening the file itself.  The trail and the
// reports are those of GetTitleFromID3 either way.
bool TitleFromID3(const QString& path, FileBytes* file, QString& title, bool useFileName) {
    return WithTrail(CallSite(QStringLiteral("GetTitleFromID3"), path, title, useFileName), [&] {
        ID3v1Tag v1;
        ID3v2Tag v2;
        bool hasV1 = false, hasV2 = false, filtered = false;
        if (file) {
            ReadID3v1TagInfo(*file, path, v1, hasV1, filtered, nullptr);
            ReadID3v2TagInfo(*file, path, v2, hasV2, filtered, nullptr);
        } else {
            ReadID3v1TagInfo(path, v1, hasV1, filtered, nullptr);
            ReadID3v2TagInfo(path, v2, hasV2, filtered, nullptr);
        }
        if (TitleFromTags(hasV1 ? &v1 : nullptr, hasV2 ? &v2 : nullptr, title)) return true;
        if (useFileName) title = BaseNamePart(path);
        return false;
    });
}
}  // namespace

bool GetTitleFromID3(const QString& path, QString& title, bool useFileName) {
    return TitleFromID3(path, nullptr, title, useFileName);
}

bool SyncTitleWithID3(PlaylistEntries& entries, size_t index, bool useFileName, const QString& playlistFile) {
    return WithTrail(CallSite(QStringLiteral("SyncTitleWithID3"), index, useFileName), [&] {
        if (index >= entries.size()) RaiseError(ErrNo::SubscriptOutOfRange);
        PlaylistEntryInfo& entry = entries[index];
        return GetTitleFromID3(GetFullPathOfFileInPlaylist(playlistFile, entry.FileName), entry.Title, useFileName);
    });
}

namespace {
// A relative entry written with backslashes between its folders, as
// playlists made on other systems name their entries ("sub\b.mp3"); not
// one that starts at a drive or its root ("C:\...", "\...").
bool IsRelativeWithBackslashes(const QString& fileName) {
    if (!fileName.contains(QLatin1Char('\\')) || fileName.startsWith(QLatin1Char('\\'))) return false;
    return !(fileName.size() >= 2 && fileName[1] == QLatin1Char(':') && fileName[0].isLetter());
}
}  // namespace

QString GetFullPathOfFileInPlaylist(const QString& playlistFile, const QString& fileName) {
    static const QRegularExpression url(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (fileName.isEmpty() || url.match(fileName).hasMatch()) return fileName;
    const bool absolute = fileName.startsWith(QLatin1Char('/'));
    const QString folder = absolute ? QString() : ParentFolder(playlistFile);
    const auto full = [&](const QString& name) { return folder.isEmpty() ? name : JoinPath(folder, name); };
    const QString path = full(fileName);
    const bool backslashes = !absolute && IsRelativeWithBackslashes(fileName);
    const bool raw = HasRawBytes(fileName);
    if ((!backslashes && !raw) || FileExists(path)) return path;
    // The other readings of the stored path, in turn: its backslashes as
    // folder separators, and its bytes that are not UTF-8 as Windows-1252
    // (the playlists of systems that wrote their names so).
    const auto separated = [](QString name) { return name.replace(QLatin1Char('\\'), QLatin1Char('/')); };
    QStringList others;
    if (backslashes) others << separated(fileName);
    if (raw) {
        others << PathForDisplay(fileName);
        if (backslashes) others << separated(PathForDisplay(fileName));
    }
    for (const QString& other : others)
        if (FileExists(full(other))) return full(other);
    return path;
}

bool FileInPlaylistExists(const QString& playlistFile, const QString& fileName) {
    return FileExists(GetFullPathOfFileInPlaylist(playlistFile, fileName));
}

namespace {
// PlaylistEntryForFile, read from `file` when it is given (open), else by
// `path` as TitleFromID3 says.
PlaylistEntryInfo EntryForFile(const QString& path, FileBytes* file) {
    return WithTrail(CallSite(QStringLiteral("PlaylistEntryForFile"), path), [&] {
        PlaylistEntryInfo entry;
        entry.FileName = path;
        TitleFromID3(path, file, entry.Title, true);
        bool found = false;
        const MPEGInfo info = file ? ReadMPEGInfo(*file, path, found) : ReadMPEGInfo(path, found);
        entry.Length = int32_t(std::clamp<int64_t>(info.LengthMs, 0, std::numeric_limits<int32_t>::max()));
        return entry;
    });
}
}  // namespace

PlaylistEntryInfo PlaylistEntryForFile(const QString& path) { return EntryForFile(path, nullptr); }

PlaylistEntryInfo PlaylistEntryForFile(const QString& path, const RowFile& file) {
    FileBytes bytes;
    bool opened = false;
    try {
        opened = bytes.open(file.path);
    } catch (...) {
        // Reported below.
    }
    // Without the open file (nothing there, no regular file, or an open that
    // failed) each reader opens the file by its text, as for a dropped file,
    // so the entry and every report are that form's.
    return EntryForFile(path, opened ? &bytes : nullptr);
}
