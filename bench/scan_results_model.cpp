// Results list at collection scale: fills 100,000 rows of typical texts,
// prints the memory they take and how long appending and sorting take.
// Run by hand: build/bin/scan_results_model [rows]

#include "bench/BenchSupport.h"
#include "scanning/engine/ScanResultsModel.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Measures ScanResultsModel at scale: it appends sample records while timing them and reports the
// rise in resident memory as a total and per row. It then times an ascending and a descending sort
// on each of six columns.
int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    // Read after the application object exists, so that object's own memory is left out of the
    // per-row figure.
    const long before = ResidentKiB();

    ScanResultsModel model;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i) model.appendRecord(SampleCollectionRecord(i));
    const qint64 appendMs = timer.elapsed();
    const long after = ResidentKiB();
    // The divisor is held at 1 ms or more; e.g. 100,000 rows appended in 250 ms print 400,000
    // rows/s.
    std::printf("%d rows appended in %lld ms (%.0f rows/s)\n", rows, appendMs,
                rows * 1000.0 / std::max<qint64>(1, appendMs));
    std::printf("resident memory: %.1f MB for the rows (%.0f bytes a row)\n", (after - before) / 1024.0,
                (after - before) * 1024.0 / rows);

    for (int column : {ScanColumn::FileName, ScanColumn::Folder, ScanColumn::ID3v1Title, ScanColumn::Size,
                       ScanColumn::ID3v1Genre, ScanColumn::Accessed}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            timer.restart();
            // Each sort starts from the order the previous one left in the model.
            model.sort(column, order);
            std::printf("sort by column %2d %s: %lld ms\n", column, order == Qt::AscendingOrder ? "up  " : "down",
                        timer.elapsed());
        }
    }
    return 0;
}
