// duplicates_bench [ROWS] [PAIRWISE_ROWS] [ROUNDS]: the duplicate search over a
// generated results list (default 100,000 rows, a tenth of them sharing a
// title with an earlier row in other letter case, titles in either or both tag
// versions): reading the checked rows, the search, and the list's sort, as
// Find Duplicates does them.  Its yardstick in the same run is the plain
// Python grouping of the same rows (duplicates_floor_group.py over the rows
// duplicates_rows.py writes, checked to be this list's rows): the two run
// in turns ROUNDS times (default 7), the first of each pair alternating,
// and the medians give the ratio.  The
// folder of those scripts is SV_SHARED_BENCH, else ../shared/bench beside the
// source tree; the interpreter is /usr/bin/python3.  Beside it: the pairwise
// comparison the search replaces, on a smaller list (default 5,000 rows), and
// the fast search on that same list, for the ratio; and a plain case-folded
// sort of the big list's titles.

#include "bench/BenchSupport.h"
#include "duplicates/DuplicateSearch.h"
#include "duplicates/DuplicatesModel.h"
#include "scanning/engine/ScanRecord.h"
#include "scanning/engine/ScanResultsModel.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

namespace {

bool Same(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The search as first written: every pair, and the found list scanned for
// each file recorded.
std::vector<DuplicateEntry> Pairwise(const std::vector<DuplicateEntry>& e) {
    std::vector<DuplicateEntry> found;
    auto titleMatch = [](const QString& mine, const QString& theirs) { return !mine.isEmpty() && Same(mine, theirs); };
    auto record = [&](const DuplicateEntry& x) {
        bool listed = false;
        for (const DuplicateEntry& d : found)
            if (Same(d.Folder, x.Folder) && Same(d.FileName, x.FileName)) listed = true;
        if (!listed) found.push_back(x);
    };
    for (size_t i = 0; i + 1 < e.size(); ++i)
        for (size_t j = i + 1; j < e.size(); ++j)
            if (titleMatch(e[i].ID3v1Title, e[j].ID3v1Title) || titleMatch(e[i].ID3v1Title, e[j].ID3v2Title) ||
                titleMatch(e[i].ID3v2Title, e[j].ID3v2Title) || titleMatch(e[i].ID3v2Title, e[j].ID3v1Title)) {
                record(e[i]);
                record(e[j]);
            }
    return found;
}

QString MixCase(QString text, std::mt19937& rng) {
    for (QChar& c : text)
        if (rng() % 2) c = c.isUpper() ? c.toLower() : c.toUpper();
    return text;
}

void Fill(ScanResultsModel& results, int rows, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<QString> titles;
    titles.reserve(size_t(rows));
    std::vector<ScanResultsModel::NewRow> batch;
    batch.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        QString title = QStringLiteral("Song Title Number %1").arg(i);
        if (i > 0 && rng() % 10 == 0) title = MixCase(titles[rng() % titles.size()], rng);
        titles.push_back(title);
        ScanResultsModel::NewRow row;
        row.checked = true;
        row.texts[ScanColumn::FileName] = QStringLiteral("%1 - Song.mp3").arg(i);
        row.texts[ScanColumn::Folder] = QStringLiteral("/home/someone/Music/Album %1").arg(i / 12);
        row.texts[ScanColumn::ID3v1Artist] = QStringLiteral("Artist %1").arg(i / 120);
        row.texts[ScanColumn::ID3v2Artist] = row.texts[ScanColumn::ID3v1Artist];
        switch (rng() % 3) {
        case 0: row.texts[ScanColumn::ID3v1Title] = title; break;
        case 1: row.texts[ScanColumn::ID3v2Title] = title; break;
        default:
            row.texts[ScanColumn::ID3v1Title] = title.left(30);  // an ID3v1 title holds 30 characters
            row.texts[ScanColumn::ID3v2Title] = title;
        }
        batch.push_back(std::move(row));
    }
    results.appendRows(std::move(batch));
}

struct Timed {
    double ms = 0;
    size_t found = 0;
    double readMs = 0, searchMs = 0, listMs = 0;
};

// Read, search, list: what Find Duplicates does without its window.
Timed FastFind(const ScanResultsModel& results) {
    Timed t;
    QElapsedTimer timer;
    timer.start();
    JobHost job;
    const ReadResults entries = ReadCheckedResults(results, job, 2 * results.rows());
    const qint64 read = timer.nsecsElapsed();
    DuplicateSearchResult found =
        FindDuplicates(entries.entries, job, int64_t(entries.entries.size()), 2 * results.rows());
    const qint64 searched = timer.nsecsElapsed();
    t.found = found.duplicates.size();
    const std::vector<ResultsRowRef> resultsRows = FoundResultsRows(found, entries);
    DuplicatesModel list;
    list.setEntries(std::move(found.duplicates), resultsRows);
    const qint64 listed = timer.nsecsElapsed();
    t.ms = double(listed) / 1e6;
    t.readMs = double(read) / 1e6;
    t.searchMs = double(searched - read) / 1e6;
    t.listMs = double(listed - searched) / 1e6;
    return t;
}

// The rows the yardstick groups must be this list's rows: folder, file and
// both titles, row by row.
bool SameRows(const ScanResultsModel& results, const QString& tsv) {
    QFile file(tsv);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    int row = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        if (row >= results.rows()) {
            std::fprintf(stderr, "the yardstick has more rows than the bench's %d\n", results.rows());
            return false;
        }
        const QStringList cells = QString::fromUtf8(line).split(QLatin1Char('\t'));
        const QStringList mine = {results.text(row, ScanColumn::Folder), results.text(row, ScanColumn::FileName),
                                  results.text(row, ScanColumn::ID3v1Title), results.text(row, ScanColumn::ID3v2Title)};
        if (cells != mine) {
            std::fprintf(stderr, "row %d differs: yardstick \"%s\", bench \"%s\"\n", row,
                         qPrintable(cells.join(QLatin1Char('|'))), qPrintable(mine.join(QLatin1Char('|'))));
            return false;
        }
        ++row;
    }
    if (row != results.rows()) std::fprintf(stderr, "yardstick has %d rows, bench %d\n", row, results.rows());
    return row == results.rows();
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pairwiseRows = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 7);
    const uint32_t seed = 1;

    ScanResultsModel big;
    Fill(big, rows, seed);

    // The yardstick's rows, checked against the list's.
    const QString scripts = YardstickFolder();
    const QString rowsScript = scripts + QStringLiteral("/duplicates_rows.py");
    const QString floorScript = scripts + QStringLiteral("/duplicates_floor_group.py");
    if (!QFileInfo::exists(rowsScript) || !QFileInfo::exists(floorScript)) {
        std::fprintf(stderr, "no yardstick scripts in %s (set SV_SHARED_BENCH)\n", qPrintable(scripts));
        return 2;
    }
    QTemporaryDir scratch;
    const QString tsv = scratch.filePath(QStringLiteral("rows.tsv"));
    if (!RunPython(rowsScript, {QString::number(rows), QString::number(seed), tsv}) || !SameRows(big, tsv)) {
        std::fprintf(stderr, "the yardstick's rows are not the bench's rows\n");
        return 2;
    }

    // The search and the yardstick, alternately.
    static const QRegularExpression floorLine(QStringLiteral("^floor ([0-9.]+) ms ([0-9]+) found"));
    std::vector<double> fastMs, floorMs, ratios, readMs, searchMs, listMs;
    Timed fast;
    size_t floorFound = 0;
    for (int round = 0; round < rounds; ++round) {
        // The one that goes first changes from round to round.
        std::optional<QByteArray> out;
        if (round % 2) out = RunPython(floorScript, {tsv});
        fast = FastFind(big);
        if (round % 2 == 0) out = RunPython(floorScript, {tsv});
        const QRegularExpressionMatch m = out ? floorLine.match(QString::fromUtf8(*out)) : QRegularExpressionMatch();
        if (!m.hasMatch()) {
            std::fprintf(stderr, "the yardstick printed no time\n");
            return 2;
        }
        floorMs.push_back(m.captured(1).toDouble());
        floorFound = m.captured(2).toULongLong();
        fastMs.push_back(fast.ms);
        readMs.push_back(fast.readMs);
        searchMs.push_back(fast.searchMs);
        listMs.push_back(fast.listMs);
        ratios.push_back(fast.ms / std::max(floorMs.back(), 0.001));
    }

    // Yardstick: one case-folded sort of every title of the big list.
    QElapsedTimer timer;
    timer.start();
    std::vector<QString> keys;
    keys.reserve(size_t(rows));
    for (int r = 0; r < big.rows(); ++r)
        keys.push_back((big.text(r, ScanColumn::ID3v1Title) + big.text(r, ScanColumn::ID3v2Title)).toCaseFolded());
    std::sort(keys.begin(), keys.end());
    const double sortMs = double(timer.nsecsElapsed()) / 1e6;

    ScanResultsModel small;
    Fill(small, pairwiseRows, 2);
    const Timed fastSmall = FastFind(small);
    JobHost job;
    const std::vector<DuplicateEntry> smallEntries = ReadCheckedResults(small, job, 0).entries;
    timer.restart();
    const size_t pairwiseFound = Pairwise(smallEntries).size();
    const double pairwiseMs = double(timer.nsecsElapsed()) / 1e6;

    const double fastMedian = Median(fastMs), floorMedian = Median(floorMs);
    std::printf("find duplicates, %d rows:     %9.1f ms median of %d, %zu found (%s a second)\n", rows, fastMedian,
                rounds, fast.found, fastMedian < 1000 ? "under" : "NOT under");
    std::printf("  reading %.1f ms, search %.1f ms, list %.1f ms (medians)\n", Median(readMs), Median(searchMs),
                Median(listMs));
    std::printf("python floor, same rows:       %9.1f ms median of %d, %zu found\n", floorMedian, rounds, floorFound);
    std::printf("find / floor = %.2f (medians; goal <= 1.0), %.2f (median of the rounds' ratios)\n",
                fastMedian / floorMedian, Median(ratios));
    std::printf("plain sort of %d titles:      %9.1f ms (find / sort = %.1f)\n", rows, sortMs, fastMedian / sortMs);
    std::printf("find duplicates, %d rows:       %9.1f ms, %zu found\n", pairwiseRows, fastSmall.ms, fastSmall.found);
    std::printf("pairwise search, %d rows:       %9.1f ms, %zu found (pairwise / find = %.0f)\n", pairwiseRows,
                pairwiseMs, pairwiseFound, pairwiseMs / std::max(fastSmall.ms, 0.001));
    return pairwiseFound == fastSmall.found && floorFound == fast.found ? 0 : 1;
}
