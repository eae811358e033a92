// Scan-results list file of 100,000 rows by 40 columns: times the writer and
// the reader and prints rows per second.

#include "foundation/ListFiles.h"
#include "options/ProgramOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {
// Keeps each row as its checked flag and one QStringList of cell texts. main fills one directly as
// the source for the writer, and fresh ones serve as targets for the per-cell load.
class Rows final : public IListFileModel {
public:
    QString listName() const override { return ListFileName::ScanResults; }
    int rowCount() const override { return int(rows.size()); }
    int columnCount() const override { return 40; }
    bool isChecked(int row) const override { return rows[size_t(row)].first; }
    QString cellText(int row, int column) const override { return rows[size_t(row)].second[column]; }
    void clearRows() override { rows.clear(); }
    // Each cell view becomes its own QString, so a 40-column row costs forty allocations for the
    // texts plus one for the list.
    void appendRow(bool checked, std::span<const QStringView> cells) override {
        // What a results model that keeps one text per cell would do.
        QStringList texts;
        texts.reserve(qsizetype(cells.size()));
        for (QStringView cell : cells) texts << cell.toString();
        rows.emplace_back(checked, std::move(texts));
    }
    // Reserves the bench's 100,000 rows up front, so the vector never regrows during a load and
    // the timing shows only the per-row work.
    void beginLoad() override { rows.reserve(100000); }
    std::vector<std::pair<bool, QStringList>> rows;
};
// Keeps each row as one text with the cells' end offsets: two allocations a
// row instead of forty-one.
class CompactRows final : public IListFileModel {
public:
    QString listName() const override { return ListFileName::ScanResults; }
    int rowCount() const override { return int(rows.size()); }
    int columnCount() const override { return 40; }
    bool isChecked(int row) const override { return rows[size_t(row)].checked; }
    // Column c runs from the previous cell's end offset (0 for column 0) to ends[c]. For example,
    // cells "ab", "c" and "def" give text "abcdef" and ends {2,3,6}, so column 2 is mid(3, 6-3) =
    // "def".
    QString cellText(int row, int column) const override {
        const Row& r = rows[size_t(row)];
        const int begin = column == 0 ? 0 : r.ends[size_t(column - 1)];
        return r.text.mid(begin, r.ends[size_t(column)] - begin);
    }
    void clearRows() override { rows.clear(); }
    void beginLoad() override { rows.reserve(100000); }
    void appendRow(bool checked, std::span<const QStringView> cells) override {
        Row row;
        row.checked = checked;
        // The cell lengths are summed first so the row's text is reserved once and the appends
        // below never reallocate it.
        qsizetype total = 0;
        for (QStringView cell : cells) total += cell.size();
        row.text.reserve(total);
        row.ends.reserve(cells.size());
        for (QStringView cell : cells) {
            row.text += cell;
            // Records the offset just past the appended cell, so ends[i] is where cell i stops and
            // ends[i-1] is where it starts.
            row.ends.push_back(int(row.text.size()));
        }
        rows.push_back(std::move(row));
    }
    struct Row {
        bool checked = false;
        QString text;
        std::vector<int> ends;
    };
    std::vector<Row> rows;
};

// Takes the rows without keeping them: the reader's own cost.
class Counter final : public IListFileModel {
public:
    QString listName() const override { return ListFileName::ScanResults; }
    int rowCount() const override { return rows; }
    int columnCount() const override { return 40; }
    bool isChecked(int) const override { return false; }
    QString cellText(int, int) const override { return QString(); }
    void clearRows() override { rows = 0; }
    // Counts a row only when it brings at least one cell, so an empty span adds nothing. There is
    // no beginLoad override, because nothing is stored.
    void appendRow(bool, std::span<const QStringView> cells) override { rows += cells.empty() ? 0 : 1; }
    int rows = 0;
};
}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    Rows source;
    // Builds 100,000 rows of 40 cells. Column 0 is a file name with a non-ASCII letter, and rows
    // whose index is a multiple of 7 (0, 7, 14, ...) are left unchecked.
    for (int r = 0; r < 100000; ++r) {
        QStringList cells;
        for (int c = 0; c < 40; ++c)
            cells << (c == 0 ? QStringLiteral("%1 - Track Title Björk.mp3").arg(r)
                             : QStringLiteral("Field %1 of row %2").arg(c).arg(r));
        source.rows.emplace_back(r % 7 != 0, std::move(cells));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.scn"));
    QElapsedTimer timer;
    timer.start();
    WriteListFile(source, path);
    double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("write: 100000 rows in %.3f s = %.0f rows/s\n", seconds, 100000 / seconds);
    // Each load runs three times into a new, empty model, so every round repeats the same work and
    // the rounds can be compared.
    for (int round = 0; round < 3; ++round) {
        Rows loaded;
        timer.start();
        LoadTextFileToListView(loaded, path, QStringLiteral("invalid"));
        seconds = timer.nsecsElapsed() / 1e9;
        std::printf("load into per-cell texts: %zu rows in %.3f s = %.0f rows/s\n", loaded.rows.size(), seconds,
                    loaded.rows.size() / seconds);
    }
    // Same file and rounds as above, but storing each row as one text with end offsets. The
    // difference from the per-cell rounds is the cost of storing cells separately.
    for (int round = 0; round < 3; ++round) {
        CompactRows compact;
        timer.start();
        LoadTextFileToListView(compact, path, QStringLiteral("invalid"));
        seconds = timer.nsecsElapsed() / 1e9;
        std::printf("load into one text a row: %d rows in %.3f s = %.0f rows/s\n", compact.rowCount(), seconds,
                    compact.rowCount() / seconds);
    }
    // Rows are parsed and counted but nothing is kept, so this is the reader's floor for the same
    // file.
    for (int round = 0; round < 3; ++round) {
        Counter counter;
        timer.start();
        LoadTextFileToListView(counter, path, QStringLiteral("invalid"));
        seconds = timer.nsecsElapsed() / 1e9;
        std::printf("parse only:               %d rows in %.3f s = %.0f rows/s\n", counter.rows, seconds,
                    counter.rows / seconds);
    }
    // Builds the bytes for the same source without writing a file, to set beside the write time
    // above.
    timer.start();
    const QByteArray bytes = ListFileBytes(source);
    std::printf("format only: %lld bytes in %.3f s\n", static_cast<long long>(bytes.size()),
                timer.nsecsElapsed() / 1e9);
    return 0;
}
