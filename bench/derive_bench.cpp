// The derivation engine at collection scale: derives the simulate rows of
// 100,000 generated results rows with the options of a first run, plus one
// simulate rule of every kind (character and separator, each choice and
// range, with points that keep the names whole so every later step still
// has work), and adds them to the simulate results model.  The yardstick is
// reading, in the same run, the ten cells of every row that the derivation
// reads.
// Run by hand: build/bin/derive_bench [rows]

#include "bench/BenchSupport.h"
#include "coordinator/SimResultsModel.h"
#include "coordinator/SimulateChange.h"
#include "foundation/FirstRun.h"
#include "coordinator/CoordinatorDialogSettings.h"
#include "coordinator/CoordinatorOptionSettings.h"
#include "foundation/ReadOptions.h"
#include "options/FileAssociations.h"
#include "scanning/engine/ScanResultsModel.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

// Ten artists, taken in turn by row (i % 10), in mixed letter case and with non-ASCII letters,
// underscores, a hyphen and an apostrophe.
const char* const kArtists[] = {"the beatles",
                                "ABBA",
                                "Artist Number",
                                "dj shadow feat mc solo",
                                "Björk",
                                "nine_inch_nails",
                                "The Rolling Stones",
                                "rem",
                                "Massive-Attack",
                                "o'connor"};
// The title is indexed by (i / 10) % 10, so it changes every ten rows and repeats after a hundred.
const char* const kTitles[] = {
    "return of the king", "Song Title (live)",  "an end in the uk", "Good_Times",          "what it is of", "Jóga",
    "Paint It Black",     "losing my religion", "Teardrop",         "nothing compares 2 u"};
// The album changes every hundred rows and repeats after five hundred.
const char* const kAlbums[] = {"Abbey Road", "Gold", "Best Of", "Mezzanine", "Homogenic"};

// A results row of one of several name shapes, some with tags.
ScanRowTexts GeneratedRow(int i) {
    ScanRowTexts cells;
    const QString artist = QString::fromUtf8(kArtists[i % 10]);
    QString title = QString::fromUtf8(kTitles[(i / 10) % 10]);
    // Every seventh row gets a longer title: row 14 gets "... part 14", and row 56 gets "... part
    // 6" because 56 % 50 is 6.
    if (i % 7 == 0) title += QStringLiteral(" part %1").arg(i % 50);
    const QString album = QString::fromUtf8(kAlbums[(i / 100) % 5]);
    // Tracks run from 1 to 14: row 13 gets 14, and row 14 starts again at 1.
    const int track = i % 14 + 1;
    // The track is padded to two digits with zeros, so track 4 becomes "04".
    const QString nn = QStringLiteral("%1").arg(track, 2, 10, QLatin1Char('0'));
    QString base;
    // There are six name shapes, chosen by i % 6. Row 3 takes shape 3 with track "04", artist "dj
    // shadow feat mc solo", title "return of the king" and album "Abbey Road", giving "04. dj
    // shadow feat mc solo -- return of the king [Abbey Road]".
    switch (i % 6) {
    case 0: base = nn + " - " + artist + " - " + title; break;
    case 1: base = artist + " - " + title; break;
    case 2: base = album + " - " + artist + " - " + title; break;
    case 3: base = nn + ". " + artist + " -- " + title + " [" + album + "]"; break;
    case 4: base = title + " " + QString::number(track); break;
    case 5: base = nn + " - " + album + " - " + artist + " - " + title + " - bonus"; break;
    }
    cells[ScanColumn::FileName] = base + ".mp3";
    // Twelve rows share each folder number.
    cells[ScanColumn::Folder] = QStringLiteral("/home/someone/Music/Folder %1").arg(i / 12);
    // Rows not divisible by 3 get ID3v1 cells, cut to 30 characters, and even rows get ID3v2
    // cells. So i % 6 of 0 has only ID3v2, 1 and 5 have only ID3v1, 2 and 4 have both, and 3 has
    // no tags.
    if (i % 3 != 0) {
        cells[ScanColumn::ID3v1Title] = title.left(30);
        cells[ScanColumn::ID3v1Artist] = artist.left(30);
        cells[ScanColumn::ID3v1Track] = QString::number(track);
        cells[ScanColumn::ID3v1Album] = album;
    }
    if (i % 2 == 0) {
        cells[ScanColumn::ID3v2Title] = title;
        cells[ScanColumn::ID3v2Artist] = artist;
        // The ID3v2 track is written as "number/total", for example "4/14".
        cells[ScanColumn::ID3v2Track] = QStringLiteral("%1/14").arg(track);
        cells[ScanColumn::ID3v2Album] = album;
    }
    return cells;
}

// Both choices are paired with all four ranges, for character points and then for separator
// points: sixteen rules.
std::vector<SimulateRule> EveryRuleKind() {
    std::vector<SimulateRule> rules;
    // The arguments fill the rule's fields in the order choice, range, first point, second point,
    // point kind.
    const auto add = [&](const char* choice, const char* range, int p1, int p2, const char* point) {
        rules.push_back(SimulateRule{choice, range, p1, p2, point});
    };
    add("Only include", "up to", 250, 0, "character");
    add("Only include", "from", 1, 0, "character");
    add("Only include", "between", 1, 250, "character");
    add("Only include", "outside of", 251, 251, "character");
    add("Don't include", "up to", 0, 0, "character");
    add("Don't include", "from", 251, 0, "character");
    add("Don't include", "between", 251, 260, "character");
    add("Don't include", "outside of", 1, 250, "character");
    add("Only include", "up to", 20, 0, "separator");
    add("Only include", "from", 0, 0, "separator");
    add("Only include", "between", 0, 20, "separator");
    add("Only include", "outside of", 20, 30, "separator");
    add("Don't include", "up to", 0, 0, "separator");
    add("Don't include", "from", 20, 0, "separator");
    add("Don't include", "between", 20, 30, "separator");
    add("Don't include", "outside of", 0, 20, "separator");
    rules.push_back(SimulateRule{});  // the empty element after the rules
    return rules;
}

// CPU time of this thread, in nanoseconds: what the derivation costs, whatever
// else the machine runs at the time.
qint64 ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // The seconds are widened to 64 bits before the multiplication, so the nanosecond product
    // cannot overflow.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    // The row count defaults to 100,000. A zero, a negative or a non-numeric argument, which atoi
    // reads as 0, is raised to 1.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    // The options of a first run, from a settings store of its own.
    QTemporaryDir home;
    // Both XDG folders are pointed into the temporary folder before the first-run options are
    // made, so those options are kept apart from the user's own and go away with the folder.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    // The association refresher is replaced with a callback that does nothing.
    SetAssociationRefresher([](const QString&) {});
    InitialiseFirstTimeOptions();
    CoordinatorOptions options;
    CoordinatorAdvOptions adv;
    GetFileNameTagCoordinatorOptions(options);
    GetFileNameTagCoordinatorAdvOptions(adv);
    // If NORULES is set, even to an empty value, the first run's own simulate rules stay in place.
    if (!qEnvironmentVariableIsSet("NORULES")) options.udtSimulateRules = EveryRuleKind();

    ScanResultsModel results;
    {
        std::vector<ScanResultsModel::NewRow> batch;
        batch.reserve(size_t(rows));
        // Every generated row goes in checked, in one batch; reserving first avoids growing the
        // vector 100,000 times.
        for (int i = 0; i < rows; ++i) batch.push_back({true, GeneratedRow(i)});
        results.appendRows(std::move(batch));
    }
    // These are exactly the ten columns that GeneratedRow can fill.
    static const int readColumns[] = {ScanColumn::FileName,    ScanColumn::Folder,      ScanColumn::ID3v1Title,
                                      ScanColumn::ID3v1Artist, ScanColumn::ID3v1Track,  ScanColumn::ID3v1Album,
                                      ScanColumn::ID3v2Title,  ScanColumn::ID3v2Artist, ScanColumn::ID3v2Track,
                                      ScanColumn::ID3v2Album};

    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        qsizetype characters = 0;
        // The character count is summed and printed, so the reads produce a result that the output
        // uses.
        for (int row = 0; row < rows; ++row)
            for (int column : readColumns) characters += results.cellView(row, column).toString().size();
        const qint64 yardstickNs = timer.nsecsElapsed();

        const long residentBefore = ResidentKiB();
        timer.restart();
        const qint64 cpuStart = ThreadCpuNs();
        // The deriver is built inside the timed span, so its setup counts in both the wall-clock
        // time and the CPU time.
        const NameDeriver deriver(options, adv);
        std::vector<SimResultsModel::DerivedRow> derived;
        derived.reserve(size_t(rows));
        int failures = 0;
        std::map<QString, int> actions;
        for (int row = 0; row < rows; ++row) {
            // Failed rows are counted and left out, so the derived list can be shorter than the
            // results.
            SimulateOutcome out = deriver.simulate(results, row);
            if (!out.ok()) {
                ++failures;
                continue;
            }
            derived.push_back({std::move(out.cells), results.file(row)});
        }
        const qint64 deriveNs = timer.nsecsElapsed();
        // The CPU time of this thread alone sits beside the wall-clock time: a gap between the two
        // shows time lost to other work on the machine.
        const qint64 deriveCpuNs = ThreadCpuNs() - cpuStart;
        const long residentGrowth = ResidentKiB() - residentBefore;

        timer.restart();
        SimResultsModel table;
        // Adding to the table is timed apart from the derivation; after the move, derived is no
        // longer used.
        table.appendDerivedRows(std::move(derived), adv);
        const qint64 appendNs = timer.nsecsElapsed();
        // Actions are tallied per distinct text, and std::map prints them sorted by that text.
        for (int row = 0; row < table.rows(); ++row) ++actions[table.text(row, SimColumn::Action)];

        // For example, deriving in 600 ms against a 60 ms read gives a ratio of 10.0, and 100,000
        // rows in 500 ms give 200,000 rows/s.
        std::printf(
            "run %d: %d rows derived in %.0f ms (%.0f ms of CPU time, %.0f rows/s), added to the table in "
            "%.0f ms; yardstick (reading the cells, %lld characters) %.0f ms, ratio %.1f\n",
            run, rows, deriveNs / 1e6, deriveCpuNs / 1e6, rows / (deriveNs / 1e9), appendNs / 1e6,
            static_cast<long long>(characters), yardstickNs / 1e6, double(deriveNs) / double(yardstickNs));
        std::printf("       resident memory grew by %.1f MB while deriving\n", residentGrowth / 1024.0);
        // The failure count and the action tally are reset each run, so the summary shows the
        // third run's figures only.
        if (run == 3) {
            std::printf("failed rows: %d;", failures);
            for (const auto& [action, count] : actions) std::printf(" %s: %d;", qPrintable(action), count);
            // Row 3 has the fourth name shape and carries no tags.
            std::printf("\nexample: %s -> %s\n", qPrintable(results.text(3, 0)),
                        qPrintable(table.text(3, SimColumn::NewFileName)));
        }
    }
    return 0;
}
