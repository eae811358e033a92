// Runs the folder scan over a folder with the default scanning options and
// no window, and prints files per second.
//
// usage: scan_bench FOLDER [--scn FILE] [--rounds N] [--readers N [--window N]]
//                          [--floor IO_FLOOR]
//        scan_bench --rows N [--from FILE.scn | FOLDER] [--file] [--write-sim FILE.sim]
//        scan_bench --sim FILE.sim [--files]
//
// The first form scans FOLDER (subfolders included) N times (default 1) and
// prints each round's wall time and CPU time (user and system, every thread
// of the scan); with --scn it writes the last round's rows as a scan-results
// list file.  --readers and --window set how the scan reads ahead (by
// default as the folder's disk wants it; --readers 1 reads on the scan's own
// thread).  With --floor, each round first runs the I/O floor program on the
// same folder as a child process, and the end prints the medians of both
// and the scan's ratios to the floor: wall time and CPU time per file.  The
// second form fills the results model with N rows, taken from a
// scan-results file or a scan of FOLDER and repeated, and prints the
// resident memory before and after; with --file it first takes the file of
// the list's first row as a tool acting on it does (timed on its own as the
// whole program's time, "--rows 1" against the same without --file), and
// with --write-sim it writes a simulate-results list file whose rows name
// the list's files.  The third form loads a simulate-results list file into
// the simulate table, as the coordinator's Load does, and prints the time
// and rows; with --files it then takes every row's file, as Apply does.
// Both loads are meant to be timed as whole programs, in turns against a
// yardstick.

#include "coordinator/SimResultsModel.h"
#include "foundation/ListFiles.h"
#include "foundation/NativePath.h"
#include "options/ProgramOptions.h"
#include "scanning/engine/FolderScan.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// The scanning options of a first run: every file of the mask, no rules.
const ScanningCentreOptions& DefaultScanOptions() {
    static const ScanningCentreOptions options{true, true, true, true, true, QStringLiteral("*.mp3")};
    return options;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}
long ResidentKb() { return StatusKb("VmRSS"); }

int Usage() {
    std::fprintf(stderr,
                 "usage: scan_bench FOLDER [--scn FILE] [--rounds N] [--readers N [--window N]] [--floor IO_FLOOR]\n"
                 "       scan_bench --rows N [--from FILE.scn | FOLDER] [--file] [--write-sim FILE.sim]\n"
                 "       scan_bench --sim FILE.sim [--files]\n");
    return 2;
}

double Seconds(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }

// Wall time and CPU time (in user space and in the kernel, every thread
// counted) in seconds.
struct Cost {
    double wall = 0;
    double user = 0;
    double system = 0;
    double cpu() const { return user + system; }
};

Cost CostOf(const rusage& usage, double wall) { return Cost{wall, Seconds(usage.ru_utime), Seconds(usage.ru_stime)}; }

// The CPU time of this process so far.
Cost ProcessCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return CostOf(usage, 0);
}

// Runs `program folder` with its output dropped and returns its wall and CPU
// time; a negative wall time when it could not run or failed.
Cost RunChild(const char* program, const char* folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(folder), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return Cost{-1};
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return Cost{-1};
    return CostOf(usage, timer.nsecsElapsed() / 1e9);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of the rounds' times, each taken apart.
Cost Medians(const std::vector<Cost>& costs) {
    std::vector<double> wall, user, system;
    for (const Cost& c : costs) {
        wall.push_back(c.wall);
        user.push_back(c.user);
        system.push_back(c.system);
    }
    return Cost{Median(wall), Median(user), Median(system)};
}

// The median of the rounds' CPU times (user and kernel together).
double MedianCpu(const std::vector<Cost>& costs) {
    std::vector<double> cpu;
    for (const Cost& c : costs) cpu.push_back(c.cpu());
    return Median(cpu);
}

// Writes a simulate-results list file of a row for each of the results
// rows, each naming its row's file and a new name for it.
int WriteSimFrom(const ScanResultsModel& source, const QString& path) {
    SimResultsModel table;
    std::vector<SimResultsModel::NewRow> rows;
    for (int r = 0; r < source.rows(); ++r) {
        SimResultsModel::NewRow row{true, {}};
        row.cells[SimColumn::OldFileName] = source.text(r, ScanColumn::FileName);
        row.cells[SimColumn::Folder] = source.text(r, ScanColumn::Folder);
        row.cells[SimColumn::Track] = source.text(r, ScanColumn::ID3v2Track);
        row.cells[SimColumn::Album] = source.text(r, ScanColumn::ID3v2Album);
        row.cells[SimColumn::Artist] = source.text(r, ScanColumn::ID3v2Artist);
        row.cells[SimColumn::Title] = source.text(r, ScanColumn::ID3v2Title);
        row.cells[SimColumn::NewFileName] = QStringLiteral("renamed ") + row.cells[SimColumn::OldFileName];
        row.cells[SimColumn::Action] = QStringLiteral("Change");
        rows.push_back(std::move(row));
    }
    table.appendRows(std::move(rows));
    try {
        WriteListFile(SimResultsListFile(table), path);
    } catch (const SvError& e) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(e.description()));
        return 1;
    }
    std::printf("wrote %s: %d rows\n", qPrintable(path), table.rows());
    return 0;
}

int LoadSim(const QString& path, bool files) {
    QElapsedTimer timer;
    timer.start();
    SimResultsModel table;
    SimResultsListFile list(table);
    LoadTextFileToListView(list, path, QStringLiteral("Invalid File"));
    const double loaded = timer.nsecsElapsed() / 1e9;
    long known = 0;
    if (files)
        for (int r = 0; r < table.rows(); ++r) known += table.file(r).identity.known() ? 1 : 0;
    std::printf("%d rows loaded in %.3f s", table.rows(), loaded);
    if (files) std::printf(", their files taken in %.3f s (%ld there)", timer.nsecsElapsed() / 1e9 - loaded, known);
    std::printf("\n");
    return table.rows() > 0 ? 0 : 1;
}

int FillRows(long wanted, const QString& from, bool firstFile, const QString& simPath) {
    const long before = ResidentKb();
    ScanResultsModel source;
    if (from.endsWith(QLatin1String(".scn"), Qt::CaseInsensitive)) {
        ScanResultsListFile list(source);
        LoadTextFileToListView(list, from, QStringLiteral("Invalid File"));
    } else {
        JobHost host;
        FolderScan scan(source, host, DefaultScanOptions());
        scan.ScanFolder(from, true);
    }
    if (source.rows() == 0) {
        std::fprintf(stderr, "no rows to repeat\n");
        return 1;
    }
    if (firstFile) {
        const RowFile file = source.file(0);
        std::printf("first row's file %s, inode %llu\n", file.path.constData(),
                    static_cast<unsigned long long>(file.identity.inode));
    }
    if (!simPath.isEmpty()) return WriteSimFrom(source, simPath);
    const long afterSource = ResidentKb();
    // Rows are repeated by their texts, each a fresh copy as a scan or a
    // load would make it.
    ScanResultsModel model;
    std::vector<ScanResultsModel::NewRow> batch;
    for (long i = 0; i < wanted; ++i) {
        ScanResultsModel::NewRow row;
        const int r = static_cast<int>(i % source.rows());
        for (int c = 0; c < kScanColumnCount; ++c) row.texts[static_cast<size_t>(c)] = source.text(r, c);
        batch.push_back(std::move(row));
        if (batch.size() == 4096) {
            model.appendRows(std::move(batch));
            batch.clear();
        }
    }
    model.appendRows(std::move(batch));
    const long after = ResidentKb();
    std::printf(
        "source rows %d; VmRSS at start %ld kB, with source %ld kB, with %d rows %ld kB "
        "(peak %ld kB); the rows take %.1f MB\n",
        source.rows(), before, afterSource, model.rows(), after, StatusKb("VmHWM"), (after - afterSource) / 1024.0);
    return 0;
}

// A path argument's text, every byte of it kept (foundation/NativePath.h).
QString PathArgument(const char* bytes) { return PathFromNative(bytes, qsizetype(std::strlen(bytes))); }

}  // namespace

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QCoreApplication app(argc, argv);
    QString folder, scnPath, from, simPath, writeSim;
    const char* floorProgram = nullptr;
    bool firstFile = false, simFiles = false;
    long rows = 0;
    int rounds = 1;
    int readers = 0, window = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--scn") && i + 1 < argc) scnPath = PathArgument(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) rows = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--readers") && i + 1 < argc) readers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--window") && i + 1 < argc) window = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--from") && i + 1 < argc) from = PathArgument(argv[++i]);
        else if (!std::strcmp(argv[i], "--floor") && i + 1 < argc) floorProgram = argv[++i];
        else if (!std::strcmp(argv[i], "--file")) firstFile = true;
        else if (!std::strcmp(argv[i], "--write-sim") && i + 1 < argc) writeSim = PathArgument(argv[++i]);
        else if (!std::strcmp(argv[i], "--sim") && i + 1 < argc) simPath = PathArgument(argv[++i]);
        else if (!std::strcmp(argv[i], "--files")) simFiles = true;
        else if (argv[i][0] == '-') return Usage();
        else folder = PathArgument(argv[i]);
    }
    try {
        InitialiseQuillmarkClass();
    } catch (const SvError& e) {
        std::fprintf(stderr, "tag library: %s\n", qPrintable(e.description()));
        return 1;
    }
    if (!simPath.isEmpty()) return LoadSim(simPath, simFiles);
    if (rows > 0) return FillRows(rows, from.isEmpty() ? folder : from, firstFile, writeSim);
    if (folder.isEmpty() || rounds < 1) return Usage();

    ScanResultsModel model;
    JobHost host;
    FolderScan scan(model, host, DefaultScanOptions());
    if (readers > 0) scan.setReadPlan(readers, window > 0 ? window : readers * 32);
    const QByteArray folderBytes = NativePath(folder);
    std::vector<Cost> floorCosts, scanCosts;
    for (int round = 1; round <= rounds; ++round) {
        if (floorProgram) {
            const Cost floor = RunChild(floorProgram, folderBytes.constData());
            if (floor.wall < 0) {
                std::fprintf(stderr, "the floor %s did not run on %s\n", floorProgram, folderBytes.constData());
                return 1;
            }
            floorCosts.push_back(floor);
            std::printf("round %d: floor %.3f s, CPU %.3f s\n", round, floor.wall, floor.cpu());
        }
        const Cost cpuBefore = ProcessCpu();
        QElapsedTimer timer;
        timer.start();
        // The Scan button's steps, timed apart: the walk, then the reads.
        scan.InitialiseScan();
        scan.ScanFiles(folder, true);
        const double walked = timer.nsecsElapsed() / 1e9;
        scan.ConcludeScan();
        const double seconds = timer.nsecsElapsed() / 1e9;
        const Cost cpuAfter = ProcessCpu();
        const Cost cost{seconds, cpuAfter.user - cpuBefore.user, cpuAfter.system - cpuBefore.system};
        scanCosts.push_back(cost);
        std::printf("round %d: walk %.3f s, reads and rows %.3f s, CPU %.3f s\n", round, walked, seconds - walked,
                    cost.cpu());
        std::printf("round %d: %lld files, %d rows in %.3f s: %.0f files/s\n", round,
                    static_cast<long long>(scan.filesProcessed()), model.rows(), seconds,
                    scan.filesProcessed() / (seconds > 0 ? seconds : 1e-9));
    }
    if (floorProgram) {
        // Both go over the same files: the ratio of the times is that of the
        // time per file.
        const double us = 1e6 / double(std::max<int64_t>(scan.filesProcessed(), 1));
        const Cost f = Medians(floorCosts), s = Medians(scanCosts);
        const double fc = MedianCpu(floorCosts), sc = MedianCpu(scanCosts);
        std::printf(
            "medians of %d rounds, per file: floor %.2f us wall, %.2f us CPU (%.2f user, %.2f kernel); "
            "scan %.2f us wall, %.2f us CPU (%.2f user, %.2f kernel)\n",
            rounds, f.wall * us, fc * us, f.user * us, f.system * us, s.wall * us, sc * us, s.user * us, s.system * us);
        std::printf("ratio to the floor: wall %.2f, CPU per file %.2f\n", s.wall / f.wall, sc / (fc > 0 ? fc : 1e-9));
    }
    if (!scnPath.isEmpty()) {
        try {
            WriteListFile(ScanResultsListFile(model), scnPath);
        } catch (const SvError& e) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(scnPath), qPrintable(e.description()));
            return 1;
        }
        std::printf("wrote %s\n", qPrintable(scnPath));
    }
    std::printf("VmRSS %ld kB (peak %ld kB)\n", ResidentKb(), StatusKb("VmHWM"));
    return 0;
}
