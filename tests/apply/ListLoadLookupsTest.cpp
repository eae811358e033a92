// A list file's rows go into their list before their files are looked up:
// the load returns while the lookups still run, and whatever acts on a row
// at once after it waits for that row's file.  The lookups are held for
// real: the test program runs again as a child with a preloaded library
// that holds every look at the status of a file in one folder until the
// test lets it go (tests/mainwin/SlowReads.c), and the rows of those files
// come first.

#include "ApplySupport.h"

#include "foundation/FileUtils.h"
#include "foundation/ListFiles.h"
#include "foundation/NativePath.h"
#include "resources/StringIds.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/SortIntoFolders.h"
#include "support/ChildOfTest.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

constexpr int kSlowFiles = 3;
// Enough rows for the lookups to run on worker threads.
constexpr int kFastFiles = 300;

QString SlowFolder(const QString& root) { return root + QStringLiteral("/slow"); }
QString FastFolder(const QString& root) { return root + QStringLiteral("/fast"); }
QString ListPath(const QString& root, const char* extension) { return root + QStringLiteral("/list.") + extension; }

// The folder and name of each file a list names, the slow ones first.
std::vector<std::pair<QString, QString>> ListedFiles(const QString& root, const QString& kind) {
    std::vector<std::pair<QString, QString>> files;
    for (int i = 0; i < kSlowFiles; ++i)
        files.push_back({SlowFolder(root), QStringLiteral("slow-") + kind + QStringLiteral("-%1.mp3").arg(i)});
    for (int i = 0; i < kFastFiles; ++i) files.push_back({FastFolder(root), kind + QStringLiteral("-%1.mp3").arg(i)});
    return files;
}

// Whether a look at a slow file is held, waiting until one is (a bound for
// a fault only: a load that waited for its lookups would be held itself).
bool LookupHeld(const SlowDisk& slow) {
    QElapsedTimer timer;
    timer.start();
    while (slow.waiting() == 0) {
        if (timer.elapsed() > 60000) return false;
        QThread::usleep(200);
    }
    return true;
}

// Lets the held looks go once the thread that made it waits (is asleep),
// as what acts on a row does when the row's file is still being looked up;
// at the latest when it goes.
class ReleaseWhenThisThreadWaits {
public:
    explicit ReleaseWhenThisThreadWaits(const SlowDisk& slow)
        : m_slow(slow),
          m_stat(QStringLiteral("/proc/self/task/%1/stat").arg(::gettid())),
          m_releaser([this](std::stop_token stop) {
              while (!stop.stop_requested() && !Asleep()) QThread::usleep(200);
              m_slow.hold(0, 0);
              m_slow.release();
          }) {}
    ~ReleaseWhenThisThreadWaits() {
        m_releaser.request_stop();
        m_releaser.join();
    }

private:
    bool Asleep() const {
        QFile stat(m_stat);
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && end + 2 < line.size() && (line[end + 2] == 'S' || line[end + 2] == 'D');
    }
    const SlowDisk& m_slow;
    const QString m_stat;
    std::jthread m_releaser;
};

}  // namespace

TEST(ListLoadLookupsChild, Run) {
    const QString root = QFile::decodeName(qgetenv("SV_LOOKUP_CHILD_ROOT"));
    if (root.isEmpty()) GTEST_SKIP() << "runs only as the child of the list load test";
    const SlowDisk slow;
    ASSERT_TRUE(slow.loaded()) << "the slow-read library is not preloaded";
    ScanOptions options;
    ScriptedUi ui;

    // The results list: Sort into Folders takes every row's file before its
    // first move, so a file changed after that is skipped.
    ScanResultsModel results;
    ScanResultsListFile scnList(results);
    slow.hold(0, 1);
    LoadTextFileToListView(scnList, ListPath(root, "scn"), QStringLiteral("Invalid File"));
    ASSERT_EQ(results.rows(), kSlowFiles + kFastFiles);
    EXPECT_TRUE(LookupHeld(slow)) << "the load waited for its rows' files";
    RecordingHost host;
    host.onYield = [&] {
        if (host.yields == 1) WriteFile(SlowFolder(root), QStringLiteral("slow-scn-1.mp3"), "changed since");
    };
    {
        const ReleaseWhenThisThreadWaits release(slow);
        EXPECT_EQ(SortIntoFolders(results, ScanColumn::ID3v1Artist, root + QStringLiteral("/out"), host),
                  SortOutcome::Incomplete);
    }
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Coordinator::FileSkipped));

    // The simulate table: each row's file, as Apply takes it row by row, is
    // the file its cells name.
    SimResultsModel table;
    SimResultsListFile simList(table);
    slow.hold(0, 1);
    LoadTextFileToListView(simList, ListPath(root, "sim"), QStringLiteral("Invalid File"));
    ASSERT_EQ(table.rows(), kSlowFiles + kFastFiles);
    EXPECT_TRUE(LookupHeld(slow)) << "the load waited for its rows' files";
    std::vector<RowFile> files;
    {
        const ReleaseWhenThisThreadWaits release(slow);
        for (int r = 0; r < table.rows(); ++r) files.push_back(table.file(r));
    }
    const auto listed = ListedFiles(root, QStringLiteral("sim"));
    for (int r = 0; r < table.rows(); ++r) {
        const QByteArray path = NativePath(JoinPath(listed[size_t(r)].first, listed[size_t(r)].second));
        EXPECT_EQ(files[size_t(r)].path, path);
        EXPECT_EQ(files[size_t(r)].identity, IdentityOf(path)) << path.toStdString();
        EXPECT_TRUE(files[size_t(r)].identity.known());
    }
    std::printf("done\n");
}

TEST(ListLoadLookups, RowsGoInBeforeTheirFilesAreLookedUpAndWhatActsOnThemAtOnceWaitsForThem) {
    ScriptedUi ui;
    MusicFolder music;
    const QString root = music.path();
    ScanResultsModel results;
    for (const auto& [folder, name] : ListedFiles(root, QStringLiteral("scn"))) {
        WriteFile(folder, name, name.toUtf8());
        QStringList cells(kScanColumnCount, QString());
        cells[ScanColumn::FileName] = name;
        cells[ScanColumn::Folder] = folder;
        cells[ScanColumn::ID3v1Artist] = QStringLiteral("Artist");
        results.appendRow(true, cells);
    }
    WriteListFile(ScanResultsListFile(results), ListPath(root, "scn"));
    SimResultsModel table;
    for (const auto& [folder, name] : ListedFiles(root, QStringLiteral("sim"))) {
        WriteFile(folder, name, name.toUtf8());
        AddRow(table, folder, TestRow{name, QStringLiteral("new ") + name});
    }
    WriteListFile(SimResultsListFile(table), ListPath(root, "sim"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/out")));

    QProcess child;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAgainOnSlowDisk(
        child, {{QStringLiteral("SV_SLOW_READ_DIR"), SlowFolder(root)}, {QStringLiteral("SV_LOOKUP_CHILD_ROOT"), root}},
        "ListLoadLookupsChild.Run"));
    ASSERT_TRUE(child.waitForFinished(240000));
    const std::string out = child.readAllStandardOutput().toStdString();
    const std::string err = child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out << err;
    EXPECT_EQ(child.exitCode(), 0) << out << err;
    EXPECT_NE(out.find("\ndone\n"), std::string::npos) << out << err;
    // Every file of the results list but the changed one was sorted.
    for (const auto& [folder, name] : ListedFiles(root, QStringLiteral("scn")))
        EXPECT_EQ(QFileInfo(root + QStringLiteral("/out/Artist/") + name).isFile(),
                  name != QLatin1String("slow-scn-1.mp3"))
            << name.toStdString();
}
