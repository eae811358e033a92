// A playlist of 100,000 entries: builds, saves and loads it in each of the
// three formats, and sorts it by path and by title (from a shuffled order,
// and with many equal titles).  Each step should take well under a second.
// Yardsticks in the same run: decoding the saved file's lines alone
// (GetTextFromFile), and a plain stable sort of the keys.

#include "foundation/ListFiles.h"
#include "playlists/PlaylistFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

constexpr int kEntries = 100000;

PlaylistEntries MakeEntries(int distinctTitles) {
    PlaylistEntries entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const int artist = (i * 7919) % 997;
        const int song = distinctTitles > 0 ? i % distinctTitles : i;
        entries.push_back(
            {QStringLiteral("/music/Artist %1/Album %2/%3 - Song \u00E9\u6771 %4.mp3")
                 .arg(artist)
                 .arg(i % 13)
                 .arg(i % 20 + 1)
                 .arg(i),
             QStringLiteral("Artist %1 - Song Bj\u00F6rk %2").arg(distinctTitles > 0 ? 1 : artist).arg(song),
             int32_t(1000 * (120 + (i * 37) % 300))});
    }
    return entries;
}

double Seconds(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e9;
}

bool g_allUnderASecond = true;

// Runs `step` and its yardstick three times each, alternating, and prints
// the first run of the step (fresh memory: on a machine where first touches
// of memory are slow it costs most), the best run, and the best against the
// yardstick's best.  The goal applies to the best run.
void Measure(const char* what, const std::function<void()>& step, const std::function<void()>& yardstick = {}) {
    double first = 0, best = 1e9, bestYardstick = 1e9;
    for (int run = 0; run < 3; ++run) {
        if (yardstick) bestYardstick = std::min(bestYardstick, Seconds(yardstick));
        const double s = Seconds(step);
        if (run == 0) first = s;
        best = std::min(best, s);
    }
    if (best >= 1.0) g_allUnderASecond = false;
    std::printf("%-34s best %6.3f s  first %6.3f s", what, best, first);
    if (yardstick) std::printf("  (%.1f x the yardstick)", best / bestYardstick);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const PlaylistEntries entries = MakeEntries(0);
    std::printf("%d entries\n", kEntries);

    const char* names[] = {"M3U", "PLS", "B4S"};
    for (int32_t format : {PlaylistFileFormat::M3U, PlaylistFileFormat::PLS, PlaylistFileFormat::B4S}) {
        const QString path = dir.filePath(QStringLiteral("big%1.list").arg(format));
        QString text;
        char label[64];
        std::snprintf(label, sizeof label, "%s build text", names[format]);
        Measure(label, [&] { text = ConstructPlaylist(format, entries); });
        std::snprintf(label, sizeof label, "%s save (%lld bytes)", names[format],
                      static_cast<long long>(PlaylistFileBytes(text).size()));
        Measure(label, [&] { SavePlaylistFile(path, text); });
        PlaylistEntries loaded;
        int32_t found = -1;
        std::snprintf(label, sizeof label, "%s load", names[format]);
        // The least a reader of the text does: decode it line by line.
        Measure(
            label, [&] { found = LoadPlaylistFile(path, loaded, true); }, [&] { (void)GetTextFromFile(path); });
        if (found != format || loaded != entries) {
            std::printf("  load gave format %d and %zu entries, not the ones saved\n", found, loaded.size());
            return 1;
        }
    }

    for (int distinct : {0, 1000}) {
        const PlaylistEntries start = MakeEntries(distinct);
        PlaylistEntries shuffled;
        QRandomGenerator random(1);
        Measure(distinct ? "shuffle (1,000 distinct titles)" : "shuffle", [&] {
            shuffled = start;
            RandomisePlaylist(shuffled, random);
        });
        for (int32_t key : {PlaylistSortKey::FileName, PlaylistSortKey::Title}) {
            const auto keyOf = [&](int i) -> const QString& {
                return key == PlaylistSortKey::Title ? shuffled[size_t(i)].Title : shuffled[size_t(i)].FileName;
            };
            char label[64];
            std::snprintf(label, sizeof label, "sort by %s%s", key == PlaylistSortKey::Title ? "title" : "path",
                          distinct ? " (1,000 distinct)" : "");
            PlaylistEntries work;
            Measure(
                label,
                [&] {
                    work = shuffled;
                    SortPlaylist(work, key);
                },
                [&] {
                    std::vector<int> order(shuffled.size());
                    std::iota(order.begin(), order.end(), 0);
                    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyOf(a) < keyOf(b); });
                });
        }
    }
    std::printf("%s\n", g_allUnderASecond ? "every step under a second" : "SOME STEP TOOK A SECOND OR MORE");
    return g_allUnderASecond ? 0 : 2;
}
