// Catalogues at collection scale: 100,000 checked rows of typical texts made
// into an HTML and a text catalogue of 100 entries a page (read, sorted by
// artist as a first run sorts, every page made), each timed from the rows to
// the last page.  The yardstick is the floor of writing the same bytes as the
// same number of files (catalogue_floor_write, compiled from its C source with
// the system's cc), run in turns with the catalogue; the medians of the runs
// give two ratios per output type: the pages made to the floor, and the rows
// to the last page to the floor, each with the spread of the runs' own
// ratios.  The pages are timed as the writers make them (UTF-16 texts); the
// UTF-8 encoding and the durable write of Save are not part of the figure.
// Also prints one read of every row's cells, the two halves of a build
// apart, and the resident memory the entries take.
//
// Run by hand: build/bin/catalogue_bench [rows] [entries per page] [runs]
// The floor's source is $CATALOGUE_FLOOR_SRC, by default
// ../shared/bench/catalogue_floor_write.c from the current folder (the
// project's checkout).

#include "bench/BenchSupport.h"
#include "cataloguer/Catalogue.h"
#include "cataloguer/HtmlCataloguePage.h"
#include "cataloguer/TextCataloguePage.h"
#include "scanning/engine/ScanResultsModel.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void FillRows(ScanResultsModel& model, int rows) {
    for (int i = 0; i < rows; ++i) {
        ScanRecord r = SampleCollectionRecord(i);
        // Artists repeat (about 120 files each) all over the list, so the
        // sort has many ties to order.
        r.ID3v1Tag.Artist = r.ID3v2Tag.Artist = QStringLiteral("Artist Number %1").arg((i / 12 * 7919) % 833);
        model.appendRecord(r);
    }
}

// Five columns sorted by artist, every header part, fonts and colours on
// every cell: what a first run writes.
CataloguerHTMLOptions HtmlOptions() {
    CataloguerHTMLOptions o;
    o.strHTMLColumnHeadings = {QStringLiteral("File Name"), QStringLiteral("Artist"), QStringLiteral("Title"),
                               QStringLiteral("Length"), QStringLiteral("File Size")};
    o.intHTMLNumColumnHeadings = 5;
    o.blnHTMLSortBy = true;
    o.strHTMLSortKey = QStringLiteral("Artist");
    o.strListTextFont = QStringLiteral("Font: Tahoma, Size Default, Colour lime");
    o.strListTextColour = QStringLiteral("black");
    o.strOutputExtension = QStringLiteral("html");
    o.blnHTMLHeaderTitle = o.blnHTMLCollectionProps = o.blnHTMLTotalNumFiles = o.blnHTMLTotalSizeFiles =
        o.blnHTMLTotalLengthFiles = o.blnHTMLListProps = o.blnHTMLListCreationDate = o.blnHTMLListCreationTime =
            o.blnHTMLNumPagesInList = o.blnHTMLColumnHeadings = true;
    o.strHTMLTitleText = o.strPageTitle = o.strPageDescription = QStringLiteral("My Music Collection");
    o.strHeaderFont.fill(QStringLiteral("Font: Tahoma, Size +1, Colour lime, Bold"));
    o.strHeaderColour.fill(QStringLiteral("darkgreen"));
    o.strPageColour.fill(QStringLiteral("black"));
    return o;
}

CataloguerTextOptions TextOptions() {
    CataloguerTextOptions o;
    o.strColumnHeadings = {QStringLiteral("File Name"), QStringLiteral("Artist"), QStringLiteral("Title"),
                           QStringLiteral("Length"), QStringLiteral("File Size")};
    o.intColumnHeadingWidths = {36, 20, 25, 8, 9};
    o.intNumColumnHeadings = 5;
    o.blnSortBy = true;
    o.strSortKey = QStringLiteral("Artist");
    o.blnHeaderTitle = o.blnCollectionProps = o.blnTotalNumFiles = o.blnTotalSizeFiles = o.blnTotalLengthFiles =
        o.blnListProps = o.blnListCreationDate = o.blnListCreationTime = o.blnNumPagesInList = o.blnColumnHeadings =
            true;
    o.strTitleText = QStringLiteral("My Music Collection");
    return o;
}

// The floor program built into `dir`; empty when its source is missing or
// does not compile (said on standard error).
QString BuildFloor(const QString& dir) {
    QString source = qEnvironmentVariable("CATALOGUE_FLOOR_SRC");
    if (source.isEmpty()) source = QStringLiteral("../shared/bench/catalogue_floor_write.c");
    if (!QFileInfo::exists(source)) {
        std::fprintf(stderr, "no %s: set CATALOGUE_FLOOR_SRC\n", qPrintable(source));
        return QString();
    }
    const QString program = QDir(dir).filePath(QStringLiteral("catalogue_floor_write"));
    QProcess cc;
    cc.setProcessChannelMode(QProcess::ForwardedChannels);
    cc.start(QStringLiteral("cc"), {QStringLiteral("-O2"), source, QStringLiteral("-o"), program});
    if (!cc.waitForFinished(-1) || cc.exitCode() != 0) {
        std::fprintf(stderr, "could not compile %s\n", qPrintable(source));
        return QString();
    }
    return program;
}

// One run of the floor: `bytes` written as `pages` files into a new folder
// below `dir`; its own time in ms, or -1 when it fails.
double RunFloor(const QString& program, const QString& dir, qint64 bytes, int pages) {
    static int run = 0;
    const QString folder = QDir(dir).filePath(QStringLiteral("floor%1").arg(++run));
    QProcess floor;
    floor.start(program, {folder, QString::number(bytes), QString::number(pages)});
    if (!floor.waitForFinished(-1) || floor.exitCode() != 0) return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(floor.readAllStandardOutput()).trimmed().toDouble(&ok);
    QDir(folder).removeRecursively();
    return ok ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const QString perPage = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("100");
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 7;

    ScanResultsModel model;
    FillRows(model, rows);
    CataloguePageContext context;
    context.now = QDateTime::currentDateTime();
    context.outputFileName = QStringLiteral("My Music Collection");
    context.program = ThisProgram();
    const CataloguerHTMLOptions html = HtmlOptions();
    const CataloguerTextOptions text = TextOptions();
    JobHost job;
    QElapsedTimer timer;

    timer.start();
    qint64 cells = 0;
    for (int row = 0; row < rows; ++row) cells += model.rowTexts(row)[ScanColumn::FileName].size();
    const qint64 yardstickMs = std::max<qint64>(1, timer.elapsed());
    std::printf("yardstick: every row's cells read once: %lld ms (%lld)\n", yardstickMs, cells);

    {
        // The two halves of a build apart: reading the rows, then the sort.
        CataloguerHTMLOptions unsorted = html;
        unsorted.blnHTMLSortBy = false;
        timer.restart();
        Catalogue read =
            BuildCatalogue(model, {CatalogueOutput::HTML, perPage, TagPreference::ID3v1}, unsorted, text, job);
        const qint64 readMs = timer.elapsed();
        timer.restart();
        SortCatalogue(read, QStringLiteral("Artist"), false, TagPreference::ID3v1, job);
        std::printf("reading %d rows: %lld ms; sorting them by artist: %lld ms\n", read.entryCount(), readMs,
                    timer.elapsed());
    }

    QTemporaryDir scratch;
    const QString floorProgram = BuildFloor(scratch.path());
    for (const CatalogueOutput output : {CatalogueOutput::HTML, CatalogueOutput::Text}) {
        const char* kind = output == CatalogueOutput::HTML ? "HTML" : "text";
        std::vector<double> buildTimes, pageTimes, floorTimes;
        qint64 bytes = 0;
        int pages = 0;
        double entriesMB = 0;
        // Run 0 warms up and counts the pages' bytes (as UTF-8, what Save
        // writes); then catalogue and floor take turns, the first of each
        // pair alternating.
        for (int run = 0; run <= runs; ++run) {
            auto catalogueRun = [&] {
                const long before = ResidentKiB();
                QElapsedTimer timer;
                timer.start();
                const Catalogue catalogue =
                    BuildCatalogue(model, {output, perPage, TagPreference::ID3v1}, html, text, job);
                const double buildMs = timer.nsecsElapsed() / 1e6;
                const long after = ResidentKiB();
                std::vector<QString> made;
                if (run == 0) made.reserve(size_t(catalogue.pageCount()));
                timer.restart();
                qint64 chars = 0;
                if (output == CatalogueOutput::HTML) {
                    const HtmlCataloguePage writer(catalogue, html, context);
                    for (int p = 1; p <= catalogue.pageCount(); ++p) {
                        QString page = writer.page(p, job);
                        chars += page.size();
                        if (run == 0) made.push_back(std::move(page));
                    }
                } else {
                    const TextCataloguePage writer(catalogue, text, context);
                    for (int p = 1; p <= catalogue.pageCount(); ++p) {
                        QString page = writer.page(p, job);
                        chars += page.size();
                        if (run == 0) made.push_back(std::move(page));
                    }
                }
                const double pagesMs = timer.nsecsElapsed() / 1e6;
                if (run == 0) {
                    for (const QString& page : made) bytes += page.toUtf8().size();
                    pages = catalogue.pageCount();
                    entriesMB = (after - before) / 1024.0;
                    std::printf("%s: %d entries, %d pages, %lld characters, %lld bytes as UTF-8\n", kind,
                                catalogue.entryCount(), pages, chars, bytes);
                    return;
                }
                buildTimes.push_back(buildMs);
                pageTimes.push_back(pagesMs);
            };
            auto floorRun = [&] {
                if (run == 0 || floorProgram.isEmpty()) return;
                floorTimes.push_back(RunFloor(floorProgram, scratch.path(), bytes, pages));
            };
            if (run % 2) {
                catalogueRun();
                floorRun();
            } else {
                floorRun();
                catalogueRun();
            }
        }
        const double buildMs = Median(buildTimes), pagesMs = Median(pageTimes);
        std::vector<double> totals;
        for (size_t i = 0; i < buildTimes.size(); ++i) totals.push_back(buildTimes[i] + pageTimes[i]);
        const double totalMs = Median(totals);
        std::printf(
            "%s: rows read and sorted %.1f ms, pages made %.1f ms, rows to last page %.1f ms "
            "(medians of %d); entries take %.0f MB\n",
            kind, buildMs, pagesMs, totalMs, runs, entriesMB);
        if (floorTimes.empty() || *std::min_element(floorTimes.begin(), floorTimes.end()) <= 0) {
            std::printf("%s: no floor figures\n", kind);
            continue;
        }
        const double floorMs = Median(floorTimes);
        // The spread: each run's ratio to the floor run beside it.
        std::vector<double> pageRatios, totalRatios;
        for (size_t i = 0; i < floorTimes.size(); ++i) {
            pageRatios.push_back(pageTimes[i] / floorTimes[i]);
            totalRatios.push_back(totals[i] / floorTimes[i]);
        }
        const auto [pagesLow, pagesHigh] = std::minmax_element(pageRatios.begin(), pageRatios.end());
        const auto [totalLow, totalHigh] = std::minmax_element(totalRatios.begin(), totalRatios.end());
        const auto [floorLow, floorHigh] = std::minmax_element(floorTimes.begin(), floorTimes.end());
        std::printf(
            "%s: floor (same bytes as %d files) %.1f ms (runs %.1f-%.1f); pages / floor %.2f x (goal <= 2.0; "
            "runs %.2f-%.2f), rows to last page / floor %.2f x (goal <= 3.0; runs %.2f-%.2f)\n",
            kind, pages, floorMs, *floorLow, *floorHigh, pagesMs / floorMs, *pagesLow, *pagesHigh, totalMs / floorMs,
            *totalLow, *totalHigh);
    }
    return 0;
}
