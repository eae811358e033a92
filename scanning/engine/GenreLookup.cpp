#include "scanning/engine/GenreLookup.h"

#include "foundation/Genres.h"

#include <array>

QString ScanGenreName(uint8_t id) { return GetGenreFromID(id); }

QStringView ScanGenreNameView(uint8_t id) { return GenreNameView(id); }

namespace {
// The table's names by a quick hash of their exact spelling, in over three
// times as many slots as names: a genre cell costs little more than its
// length (the general, case-blind look-up copies and folds it).
constexpr size_t kSlots = 512;
struct Slot {
    QStringView name;  // empty: a free slot
    uint8_t id = kNoGenre;
};
size_t SpellingHash(QAnyStringView name) {
    return name.visit([](auto view) {
        uint32_t hash = 2166136261u;
        for (const auto c : view) hash = (hash ^ QChar(c).unicode()) * 16777619u;
        return hash % kSlots;
    });
}
const std::array<Slot, kSlots>& SlotsBySpelling() {
    static const std::array<Slot, kSlots> table = [] {
        std::array<Slot, kSlots> bySpelling;
        for (int id = 0; id < kGenreCount; ++id) {
            const QStringView name = GenreNameView(uint8_t(id));
            size_t at = SpellingHash(name);
            while (!bySpelling[at].name.isEmpty()) at = (at + 1) % kSlots;
            bySpelling[at] = Slot{name, uint8_t(id)};
        }
        return bySpelling;
    }();
    return table;
}
}  // namespace

uint8_t ScanGenreID(QAnyStringView name) {
    const std::array<Slot, kSlots>& table = SlotsBySpelling();
    for (size_t at = SpellingHash(name); !table[at].name.isEmpty(); at = (at + 1) % kSlots)
        if (QAnyStringView::equal(table[at].name, name)) return table[at].id;
    return GetIDFromGenre(name.toString());
}
