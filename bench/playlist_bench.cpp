// playlist_bench [ROUNDS]: a playlist of 100,000 entries built, saved and
// loaded in each of the three formats, shuffled, and sorted by path and by
// title (from a shuffled order, and with many equal titles).  Every step
// should take well under a second.
//
// The yardstick in the same run is playlist_floor.py (the same entries in
// plain Python: M3U and PLS built, saved and read back, shuffled, sorted by
// path and by title), run with /usr/bin/python3 from $SV_SHARED_BENCH, else
// ../shared/bench beside the source tree.  The bench and the floor take
// turns ROUNDS times (default 5, the one that goes first changing from round
// to round); in each round a step's figure is its best of three runs, as the
// floor takes its own, and the medians over the rounds give the ratios:
// each step against the floor's same step, and a B4S or PLS load against the
// M3U load of the same entries (loads of the three formats take turns).  A sort
// or shuffle is timed on a copy of the playlist made before the clock starts.

#include "bench/BenchSupport.h"
#include "playlists/PlaylistFiles.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kEntries = 100000;
constexpr int kRunsPerRound = 3;

// The floor's entries, one for one.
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
    return double(timer.nsecsElapsed()) / 1e9;
}

// Each step's best of three per round, in the order the steps first ran.
struct Figures {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> rounds;
    std::map<std::string, double> first;  // the very first run (fresh memory)

    void add(const std::string& step, double seconds) {
        if (!rounds.count(step)) {
            order.push_back(step);
            first[step] = seconds;
        }
        rounds[step].push_back(seconds);
    }
    double median(const std::string& step) const {
        const auto found = rounds.find(step);
        return found == rounds.end() ? 0 : Median(found->second);
    }
};

// The best of three runs of `step`, each after `prepare` (not timed).
double BestOf(const std::function<void()>& step, const std::function<void()>& prepare = {}) {
    double best = 1e9;
    for (int run = 0; run < kRunsPerRound; ++run) {
        if (prepare) prepare();
        best = std::min(best, Seconds(step));
    }
    return best;
}

const char* const kFormatNames[] = {"M3U", "PLS", "B4S"};

// One round of the bench's steps; false when a load did not give the
// entries saved.
bool BenchRound(int round, const QString& dir, Figures& figures) {
    const PlaylistEntries entries = MakeEntries(0);
    QString paths[3];
    for (int32_t format : {PlaylistFileFormat::M3U, PlaylistFileFormat::PLS, PlaylistFileFormat::B4S}) {
        const std::string name = kFormatNames[format];
        paths[format] = dir + QStringLiteral("/big%1.list").arg(format);
        QString text;
        figures.add(name + " build", BestOf([&] { text = ConstructPlaylist(format, entries); }));
        figures.add(name + " save", BestOf([&] { SavePlaylistFile(paths[format], text); }));
    }
    // The loads take turns, the first format changing from round to round.
    PlaylistEntries loaded[3];
    double bestLoad[3] = {1e9, 1e9, 1e9};
    for (int run = 0; run < kRunsPerRound; ++run)
        for (int k = 0; k < 3; ++k) {
            const int32_t format = (round + k) % 3;
            int32_t found = -1;
            bestLoad[format] = std::min(
                bestLoad[format], Seconds([&] { found = LoadPlaylistFile(paths[format], loaded[format], true); }));
            if (found != format || loaded[format] != entries) {
                std::printf("%s load gave format %d and %zu entries, not the ones saved\n", kFormatNames[format], found,
                            loaded[format].size());
                return false;
            }
        }
    for (int32_t format : {PlaylistFileFormat::M3U, PlaylistFileFormat::PLS, PlaylistFileFormat::B4S})
        figures.add(std::string(kFormatNames[format]) + " load", bestLoad[format]);

    for (int distinct : {0, 1000}) {
        const std::string suffix = distinct ? " (1,000 distinct)" : "";
        const PlaylistEntries start = MakeEntries(distinct);
        PlaylistEntries shuffled;
        QRandomGenerator random(1);
        figures.add("shuffle" + suffix,
                    BestOf([&] { RandomisePlaylist(shuffled, random); }, [&] { shuffled = start; }));
        for (int32_t key : {PlaylistSortKey::FileName, PlaylistSortKey::Title}) {
            PlaylistEntries work;
            const std::string step = key == PlaylistSortKey::Title ? "sort by title" : "sort by path";
            figures.add(step + suffix, BestOf([&] { SortPlaylist(work, key); }, [&] { work = shuffled; }));
        }
    }
    return true;
}

// One run of the floor: its steps' figures (each its best of three).
bool FloorRound(const QString& script, Figures& floor) {
    const std::optional<QByteArray> out = RunPython(script, {});
    if (!out) return false;
    static const QRegularExpression line(QStringLiteral("^(.*\\S)\\s+([0-9.]+)$"));
    int steps = 0;
    for (const QByteArray& text : out->split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(text));
        if (!m.hasMatch()) continue;
        floor.add(m.captured(1).toStdString(), m.captured(2).toDouble());
        ++steps;
    }
    return steps > 0;
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const QString floorScript = YardstickFolder() + QStringLiteral("/playlist_floor.py");
    if (!QFileInfo::exists(floorScript)) {
        std::fprintf(stderr, "no %s (set SV_SHARED_BENCH)\n", qPrintable(floorScript));
        return 2;
    }
    QTemporaryDir dir;
    Figures bench, floor;
    for (int round = 0; round < rounds; ++round) {
        const bool floorFirst = round % 2 == 1;
        if (floorFirst && !FloorRound(floorScript, floor)) return 2;
        if (!BenchRound(round, dir.path(), bench)) return 1;
        if (!floorFirst && !FloorRound(floorScript, floor)) return 2;
    }

    std::printf("%d entries; medians of %d rounds, each step's best of %d runs a round\n", kEntries, rounds,
                kRunsPerRound);
    std::printf("%-32s %9s %9s %9s %11s\n", "step", "bench", "first", "floor", "bench/floor");
    bool allUnderASecond = true;
    for (const std::string& step : bench.order) {
        const double ours = bench.median(step);
        allUnderASecond = allUnderASecond && ours < 1.0;
        std::printf("%-32s %7.1fms %7.1fms", step.c_str(), ours * 1e3, bench.first.at(step) * 1e3);
        if (floor.rounds.count(step))
            std::printf(" %7.1fms %11.2f\n", floor.median(step) * 1e3, ours / floor.median(step));
        else std::printf(" %9s %11s\n", "-", "-");
    }
    const double titleRatio = bench.median("sort by title") / floor.median("sort by title");
    const double titleRatioDistinct =
        bench.median("sort by title (1,000 distinct)") / floor.median("sort by title (1,000 distinct)");
    const double b4sRatio = bench.median("B4S load") / bench.median("M3U load");
    const double plsRatio = bench.median("PLS load") / bench.median("M3U load");
    const double plsFloorRatio = bench.median("PLS load") / floor.median("PLS load");
    std::printf("sort by title / floor's sort by title = %.2f (1,000 distinct titles: %.2f); goal at most 1.0\n",
                titleRatio, titleRatioDistinct);
    std::printf("B4S load / M3U load of the same entries = %.2f; goal at most 1.5\n", b4sRatio);
    std::printf("PLS load / M3U load of the same entries = %.2f; goal at most 1.5\n", plsRatio);
    std::printf("PLS load / floor's PLS load = %.2f; goal at most 1.0\n", plsFloorRatio);
    std::printf("%s\n", allUnderASecond ? "every step under a second" : "SOME STEP TOOK A SECOND OR MORE");
    return allUnderASecond ? 0 : 2;
}
