// A mounted volume that does not answer: the main window shows and answers
// while the look at it is held, the volume listed by its mount point without
// its details; the details come once the look is let go.

#include "mainwin/MainWinSupport.h"

#include "scanning/engine/MountedVolumes.h"
#include "scanning/ui/FolderTree.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The volumes the test mounts, and the looks at them: the look at `held`
// waits until the test lets it go.  Never destroyed: a look the test could
// not let go (a failed test) still waits on it.
struct Looks {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<MountedVolume> volumes;
    QByteArray held;
    bool holding = false;
    int waiting = 0;
    std::thread::id windowThread;
    QByteArrayList onWindowThread;  // looks run on the window's own thread
};
Looks& TheLooks() {
    static Looks* looks = new Looks;
    return *looks;
}

std::vector<MountedVolume> TestVolumes() {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    return TheLooks().volumes;
}

VolumeDetails TestLook(const QByteArray& path) {
    Looks& looks = TheLooks();
    std::unique_lock<std::mutex> lock(looks.mutex);
    if (std::this_thread::get_id() == looks.windowThread) {
        // A look there would hold the window for as long as the volume does
        // not answer: noted, and answered at once so the test can say so.
        looks.onWindowThread << path;
        return {};
    }
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    if (path == looks.held) {
        ++looks.waiting;
        looks.changed.notify_all();
        looks.changed.wait(lock, [&] { return !looks.holding; });
        --looks.waiting;
        return {true, QStringLiteral("Share of ") + QString::fromUtf8(name)};
    }
    if (name == "Gone") return {false, QStringLiteral("Gone")};  // not ready
    if (name == "Card") return {true, QStringLiteral("MEMORY CARD")};
    return {true, QString()};  // no label: shown by its mount point
}

void LetGo() {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    TheLooks().holding = false;
    TheLooks().changed.notify_all();
}

int Waiting() {
    std::lock_guard<std::mutex> lock(TheLooks().mutex);
    return TheLooks().waiting;
}

// Runs the event loop until `done` holds; a bound only for a fault (a
// minute without it).
template <typename F>
bool WaitFor(F done) {
    return QTest::qWaitFor(done, 60000);
}

QModelIndex BranchOf(const FolderTreeModel& model, const QString& path) {
    const QModelIndex desktop = model.desktopIndex();
    for (int r = 0; r < model.rowCount(desktop); ++r) {
        const QModelIndex branch = model.index(r, 0, desktop);
        if (model.filePath(branch) == path) return branch;
    }
    return {};
}

// Lists `volumes` (their folders made, the first held) as the mounted ones.
void MountAndHoldTheFirst(const QStringList& volumes) {
    {
        Looks& looks = TheLooks();
        std::lock_guard<std::mutex> lock(looks.mutex);
        looks.volumes.clear();
        for (const QString& name : volumes) looks.volumes.push_back({QFile::encodeName(name)});
        looks.held = QFile::encodeName(volumes.first());
        looks.holding = true;
        looks.windowThread = std::this_thread::get_id();
        looks.onWindowThread.clear();
    }
    SetVolumeListForTesting(&TestVolumes);
    SetVolumeLookForTesting(&TestLook);
}

void Unmount() {
    LetGo();
    SetVolumeListForTesting(nullptr);
    SetVolumeLookForTesting(nullptr);
}

class StuckVolumeTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const char* folder : {"Stuck/Inside", "Card/Albums", "Gone", "Plain"})
            ASSERT_TRUE(QDir().mkpath(work.filePath(folder)));
        stuck = work.filePath("Stuck");
        card = work.filePath("Card");
        plain = work.filePath("Plain");
        MountAndHoldTheFirst({stuck, card, work.filePath("Gone"), plain});
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        Unmount();
    }

    QString stuck, card, plain;
};

TEST_F(StuckVolumeTest, TheWindowShowsAndAnswersWhileAVolumeDoesNotAndTakesItsDetailsWhenItDoes) {
    OpenWindow();
    window->show();
    ASSERT_TRUE(window->isVisible());
    FolderTreeControl* tree = window->FolderTreeview;
    ASSERT_TRUE(tree->isVisible());
    FolderTreeModel& model = *tree->folderModel();
    ASSERT_TRUE(TheLooks().onWindowThread.isEmpty()) << TheLooks().onWindowThread.join(", ").toStdString();

    const QModelIndex desktop = model.desktopIndex();
    // The others answer through the window's event loop while the one look
    // is held: the loop runs.
    ASSERT_TRUE(WaitFor([&] { return Waiting() == 1 && BranchOf(model, card).data().toString() == "MEMORY CARD"; }));
    ASSERT_TRUE(WaitFor([&] { return !BranchOf(model, work.filePath("Gone")).isValid(); }));
    EXPECT_EQ(model.index(0, 0, desktop).data().toString(), "Home");
    EXPECT_EQ(model.index(1, 0, desktop).data().toString(), "File System");
    EXPECT_EQ(model.index(2, 0, desktop).data().toString(), stuck);
    EXPECT_EQ(model.index(3, 0, desktop).data().toString(), "MEMORY CARD");
    EXPECT_EQ(model.index(4, 0, desktop).data().toString(), plain);  // no label: its mount point

    // The held one: its mount point only, no folders, nothing to select.
    const QModelIndex held = BranchOf(model, stuck);
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(held.data().toString(), stuck);
    EXPECT_EQ(held.data(Qt::ToolTipRole).toString(), stuck);
    EXPECT_FALSE(model.hasChildren(held));
    EXPECT_EQ(model.rowCount(held), 0);
    EXPECT_FALSE(model.flags(held) & Qt::ItemIsSelectable);

    // The window answers: a folder on a volume that answered is selected and
    // can be scanned; one on the held volume is not looked at, and waits.
    tree->SetSelectedFolder(card + "/Albums");
    EXPECT_EQ(tree->SelectedFolder(), card + "/Albums");
    EXPECT_TRUE(window->mbuttonScan.Enabled());
    tree->SetSelectedFolder(stuck + "/Inside");
    EXPECT_EQ(tree->SelectedFolder(), card + "/Albums");
    EXPECT_EQ(Waiting(), 1);

    // Let go, the volume takes its label and folders, and the folder that
    // waited for it is selected.
    LetGo();
    ASSERT_TRUE(WaitFor([&] { return BranchOf(model, stuck).data().toString() == "Share of Stuck"; }));
    const QModelIndex answered = BranchOf(model, stuck);
    EXPECT_EQ(answered.row(), 2);
    EXPECT_TRUE(model.flags(answered) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model.hasChildren(answered));
    ASSERT_TRUE(WaitFor([&] { return tree->SelectedFolder() == stuck + "/Inside"; })) << tree->SelectedFolder();
    EXPECT_EQ(model.parent(tree->currentIndex()), answered);
    EXPECT_TRUE(window->mbuttonScan.Enabled());
    EXPECT_TRUE(TheLooks().onWindowThread.isEmpty());
}

TEST_F(StuckVolumeTest, TheWindowsEndDoesNotWaitForALookThatHasNotAnswered) {
    OpenWindow();
    ASSERT_TRUE(WaitFor([&] { return Waiting() == 1; }));
    CloseWindow();
    EXPECT_TRUE(window.isNull());
    // The look answers after the window went: its answer goes nowhere.
    LetGo();
    ASSERT_TRUE(WaitFor([&] { return Waiting() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(TheLooks().onWindowThread.isEmpty());
}

}  // namespace

namespace {

TEST(StuckVolumeTree, VolumesAnswerAndLeaveWithinQtsModelContract) {
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* folder : {"Desktop/Inbox", "home/Music", "Stuck/Inside", "Card/Albums", "Gone"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + folder));
    const QStringList volumes{root + "/Stuck", root + "/Card", root + "/Gone"};
    MountAndHoldTheFirst(volumes);
    const auto unmount = qScopeGuard([] { Unmount(); });
    FolderTreeControl tree(root + "/Desktop", {{"Home", root + "/home"}, {"Disk", root}}, ListRemovableVolumes());
    FolderTreeModel& model = *tree.folderModel();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex desktop = model.desktopIndex();
    // At once, before any answer: every volume listed by its mount point, in
    // the mount table's order.
    const QStringList before{"Home", "Disk", root + "/Stuck", root + "/Card", root + "/Gone"};
    ASSERT_GE(model.rowCount(desktop), 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(model.index(r, 0, desktop).data().toString(), before[r]);

    // Two answer (one to leave), the held one waits; the desktop's own
    // folders follow the branches.
    ASSERT_TRUE(WaitFor([&] {
        return Waiting() == 1 && model.rowCount(desktop) == 5 &&
               model.index(3, 0, desktop).data().toString() == "MEMORY CARD" &&
               model.index(4, 0, desktop).data().toString() == "Inbox";
    }));
    EXPECT_EQ(model.filePath(model.index(4, 0, desktop)), root + "/Desktop/Inbox");
    const QModelIndex held = model.index(2, 0, desktop);
    EXPECT_EQ(held.data().toString(), root + "/Stuck");
    EXPECT_EQ(model.flags(held), Qt::NoItemFlags);
    EXPECT_FALSE(model.canFetchMore(held));
    const QModelIndex cardBranch = model.index(3, 0, desktop);
    model.fetchMore(cardBranch);
    ASSERT_TRUE(WaitFor([&] { return model.rowCount(cardBranch) == 1; }));
    EXPECT_EQ(model.index(0, 0, cardBranch).data().toString(), "Albums");

    LetGo();
    ASSERT_TRUE(WaitFor([&] { return model.index(2, 0, desktop).data().toString() == "Share of Stuck"; }));
    const QModelIndex answered = model.index(2, 0, desktop);
    EXPECT_EQ(model.flags(answered), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    model.fetchMore(answered);
    ASSERT_TRUE(WaitFor([&] { return model.rowCount(answered) == 1; }));
    EXPECT_EQ(model.index(0, 0, answered).data().toString(), "Inside");
    EXPECT_EQ(model.filePath(model.index(0, 0, answered)), root + "/Stuck/Inside");
    EXPECT_TRUE(TheLooks().onWindowThread.isEmpty());
}

}  // namespace
