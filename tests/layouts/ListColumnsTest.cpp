// The columns and boxes a user decides by, at the size the windows open with
// on the screens people have, beside the launcher bar as the program opens
// them (on a first start, and with places stored on a larger screen): the
// coordinator's captions and every action of its Action column show whole,
// with the Action column in sight, after a sort by any column and also
// maximised; the coordinator and the Duplicate Finder open as wide as the
// free room lets their columns be, and the windows of long lists grow into
// the largest free room beside the bar; the Duplicate Finder's captions show
// whole and its folders show enough of both ends to tell two copies apart;
// File Information's title boxes hold a whole ID3v1 title; and the widths
// the scanning centre stored come back exactly as stored.  Measured with the
// lists' own font metrics, skinned and plain.

#include "coordinator/SimRow.h"
#include "coordinator/ui/FileNameTagCoordinator.h"
#include "coordinator/ui/SimResultsView.h"
#include "duplicates/DuplicatesModel.h"
#include "duplicates/ui/DuplicateFinder.h"
#include "encoder/ui/EncoderDecoder.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/ListColumns.h"
#include "foundation/ui/ResultsListView.h"
#include "foundation/ui/WindowPositions.h"
#include "mainwin/MainWinSupport.h"
#include "playlists/ui/PlaylistManager.h"
#include "scanning/ui/FileInfoDialog.h"
#include "scanning/ui/ScanResultsView.h"
#include "shell/ui/Launcher.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTreeView>
#include <type_traits>

namespace {

// Largest first.
const QRect kScreens[] = {{0, 0, 1920, 1080}, {0, 0, 1366, 768}, {0, 0, 1024, 768}, {0, 0, 800, 600}};

std::string ScreenName(const QRect& screen) {
    return std::to_string(screen.width()) + "x" + std::to_string(screen.height());
}

// The columns of `list` whose caption does not show whole: the header's text
// room (its width less a margin each side, and the sort arrow's room on the
// column sorted by) against the caption in the header's font.
QStringList CutCaptions(const QTreeView* list) {
    QStringList cut;
    const QHeaderView* h = list->header();
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int arrow = h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString caption = list->model()->headerData(c, Qt::Horizontal).toString();
        const bool sorted = h->isSortIndicatorShown() && h->sortIndicatorSection() == c;
        const int needed = h->fontMetrics().horizontalAdvance(caption) + 2 * margin + (sorted ? arrow : 0);
        if (h->sectionSize(c) < needed)
            cut << QStringLiteral("%1 (%2 of %3)").arg(caption).arg(h->sectionSize(c)).arg(needed);
    }
    return cut;
}

// Whether the Action column lies whole inside the list's visible part, as
// the list opens (scrolled to its left edge).
bool ActionColumnInSight(const QTreeView* list) {
    const QHeaderView* h = list->header();
    const int left = h->sectionViewportPosition(SimColumn::Action);
    return left >= 0 && left + h->sectionSize(SimColumn::Action) <= list->viewport()->width();
}

// The actions the Action column cannot show whole: the cell's text room (its
// width less the item margin each side) against the text in the list's font.
QStringList CutActions(const QTreeView* list) {
    QStringList cut;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int width = list->columnWidth(SimColumn::Action);
    for (const SimAction action : {SimAction::Change, SimAction::ChangeQ, SimAction::NoChange, SimAction::Delete}) {
        const QString text = SimActionText(action);
        if (list->fontMetrics().horizontalAdvance(text) + 2 * margin > width)
            cut << QStringLiteral("%1 (%2 wide)").arg(text).arg(width);
    }
    return cut;
}

class ListColumnsTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Options().Preferences.blnUseSkins = GetParam();
        Options().Preferences.blnRetainWindows = false;
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.data() && w->isVisible()) w->close();
        Settle();
        SetScreenAreaForTesting({});
        MainWindowTest::TearDown();
    }
    // `T` opened on `screen` as the program opens it: the launcher bar, then
    // the main window, then `T`, each at its default place and size on a
    // first start, or from the places `stored` holds (in twips, as a run on
    // a larger screen left them).
    template <typename T>
    T* OpenOn(const QRect& screen, const std::vector<std::pair<QString, QRectF>>& stored = {}) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.data() && w->isVisible()) w->close();
        Settle();
        SetScreenAreaForTesting(screen);
        // The main window's end unloads every window, the bar too, and
        // stores their places, which a first start has none of.
        CloseWindow();
        DeleteOptionSetting(QStringLiteral("WindowPositions"));
        for (const auto& [name, place] : stored) {
            SaveOptionSetting(QStringLiteral("WindowPositions"), name + "Left", place.left(), SettingType::Single);
            SaveOptionSetting(QStringLiteral("WindowPositions"), name + "Top", place.top(), SettingType::Single);
            SaveOptionSetting(QStringLiteral("WindowPositions"), name + "Width", place.width(), SettingType::Single);
            SaveOptionSetting(QStringLiteral("WindowPositions"), name + "Height", place.height(), SettingType::Single);
        }
        (new FormIntegrator)->ShowWindow();
        OpenWindow();
        auto* opened = new T;
        QCoreApplication::processEvents();
        return opened;
    }
};

// As a run on a 1920x1080 screen left them (twips, 15 a pixel).
const std::vector<std::pair<QString, QRectF>> kPlacesFromALargerScreen = {
    {WindowNames::Integrator, {0, 0, 6072, 4080}},
    {WindowNames::ScanningCentre, {6315, 0, 19200, 12000}},
    {WindowNames::Coordinator, {9000, 3000, 18000, 10500}},
    {WindowNames::DuplicateFinder, {18000, 9000, 9000, 6000}},
};

// The coordinator's list shows every caption and every action whole, the
// Action column in sight and no sideways scrolling.
void ExpectCoordinatorListWhole(QTreeView* list, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(CutCaptions(list), QStringList());
    EXPECT_EQ(CutActions(list), QStringList());
    EXPECT_TRUE(ActionColumnInSight(list)) << "list " << list->viewport()->width() << " wide";
    EXPECT_TRUE(list->header()->isSectionHidden(SimColumn::Folder));
    int total = 0;
    for (int c = 0; c < list->header()->count(); ++c)
        if (!list->header()->isSectionHidden(c)) total += list->header()->sectionSize(c);
    EXPECT_LE(total, list->viewport()->width()) << "sideways scrolling";
}

// A click on each shown caption in turn, as the user sorts.
template <typename Check>
void SortByEachColumn(QTreeView* list, Check check) {
    for (int c = 0; c < list->header()->count(); ++c) {
        if (list->header()->isSectionHidden(c)) continue;
        emit list->header()->sectionClicked(c);
        QCoreApplication::processEvents();
        check("sorted by " + list->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    }
}

TEST_P(ListColumnsTest, TheCoordinatorShowsEveryCaptionAndEveryActionWholeAfterAnySortAlsoMaximised) {
    for (const QRect& screen : kScreens) {
        for (const bool storedStart : {false, true}) {
            SCOPED_TRACE(ScreenName(screen) + (storedStart ? " places from a larger screen" : " first start"));
            QPointer<FormFileNameTagCoordinator> w = OpenOn<FormFileNameTagCoordinator>(
                screen, storedStart ? kPlacesFromALargerScreen : std::vector<std::pair<QString, QRectF>>{});
            QTreeView* list = w->ListViewSimResults;
            ExpectCoordinatorListWhole(list, "opening size");
            SortByEachColumn(list, [&](const std::string& sort) { ExpectCoordinatorListWhole(list, sort); });

            w->setWindowState(Qt::WindowMaximized);
            QCoreApplication::processEvents();
            ExpectCoordinatorListWhole(list, "maximised");
            w->close();
        }
    }
}

// On a first start a list window opens as wide as the free room on its side
// of the launcher bar lets its columns be: it reaches the screen's right
// edge, or is as wide as on the largest screen, where the room is plenty.
TEST_P(ListColumnsTest, TheListWindowsOpenAsWideAsTheFreeRoomLetsTheirColumnsBe) {
    auto check = [&]<typename T>(T*, const char* name) {
        SCOPED_TRACE(name);
        int widest = 0;
        for (const QRect& screen : kScreens) {
            SCOPED_TRACE(ScreenName(screen));
            QPointer<T> w = OpenOn<T>(screen);
            const QRect frame = w->frameGeometry();
            if (widest == 0) widest = w->width();
            EXPECT_TRUE(screen.contains(frame));
            EXPECT_TRUE(frame.right() >= screen.right() - 1 || w->width() >= widest)
                << "opens " << w->width() << " wide at " << frame.left() << ", " << widest << " on the largest screen";
            w->close();
        }
    };
    check(static_cast<FormFileNameTagCoordinator*>(nullptr), "coordinator");
    check(static_cast<FormDuplicateFinder*>(nullptr), "Duplicate Finder");
}

// On a first start the windows of long lists (the main window's results,
// the Encoder Decoder's and the Playlist Manager's paths) go into the
// largest free part of the screen beside the launcher bar and grow there,
// out to the screen's edges, or as large as on the largest screen where the
// room is plenty: on a 1024x768 screen none is left in the strip beside the
// bar, the part below it being larger, and none leaves the room under it
// empty.
TEST_P(ListColumnsTest, TheWindowsOfLongListsGrowIntoTheLargestFreeRoomBesideTheBar) {
    auto check = [&]<typename T>(T*, const char* name) {
        SCOPED_TRACE(name);
        QSize largest;
        for (const QRect& screen : kScreens) {
            SCOPED_TRACE(ScreenName(screen));
            QWidget* w = nullptr;
            QPointer<T> tool;
            if constexpr (std::is_same_v<T, FormMP3ScanningCentre>) {
                OpenOn<FormDuplicateFinder>(screen)->close();
                w = window.data();
            } else {
                tool = OpenOn<T>(screen);
                w = tool.data();
            }
            const QRect frame = w->frameGeometry();
            if (largest.isEmpty()) largest = w->size();
            EXPECT_TRUE(screen.contains(frame));
            if (screen.width() > 800) {
                EXPECT_FALSE(frame.intersects(FormIntegrator::Instance()->frameGeometry())) << "over the launcher bar";
                EXPECT_TRUE(frame.right() >= screen.right() - 1 || w->width() >= largest.width())
                    << "opens " << w->width() << " wide at " << frame.left();
                EXPECT_TRUE(frame.bottom() >= screen.bottom() - 1 || w->height() >= largest.height())
                    << "opens " << w->height() << " high at " << frame.top();
            }
            if (screen.width() == 1024) {
                EXPECT_GT(w->width(), 700) << "left in the strip beside the bar";
            }
            if (tool) tool->close();
        }
    };
    check(static_cast<FormMP3ScanningCentre*>(nullptr), "main window");
    check(static_cast<FormEncoderDecoder*>(nullptr), "Encoder Decoder");
    check(static_cast<FormPlaylistManager*>(nullptr), "Playlist Manager");
}

TEST_P(ListColumnsTest, TheDuplicateFinderShowsEveryCaptionWholeAndTellsTwoCopiesApartByTheirFolders) {
    const QString path = QStringLiteral(
        "/home/someone/Music/Collections/Various Artists/Greatest Hits of the "
        "Decade/Disc 2/Bonus Tracks");
    // Two copies whose folders differ near their start.
    const QString copies[] = {QStringLiteral("/home/someone/CD1/Music/Pink Floyd/The Wall/Side A"),
                              QStringLiteral("/home/someone/CD2/Music/Pink Floyd/The Wall/Side A")};
    for (const QRect& screen : kScreens) {
        for (const bool storedStart : {false, true}) {
            SCOPED_TRACE(ScreenName(screen) + (storedStart ? " places from a larger screen" : " first start"));
            QPointer<FormDuplicateFinder> w = OpenOn<FormDuplicateFinder>(
                screen, storedStart ? kPlacesFromALargerScreen : std::vector<std::pair<QString, QRectF>>{});
            ResultsListView* list = w->ListViewDuplicates;
            EXPECT_EQ(CutCaptions(list), QStringList());
            if (!storedStart) {
                int total = 0;
                for (int c = 0; c < list->header()->count(); ++c)
                    if (!list->header()->isSectionHidden(c)) total += list->header()->sectionSize(c);
                EXPECT_LE(total, list->viewport()->width()) << "sideways scrolling at the opening size";
            }
            SortByEachColumn(list,
                             [&](const std::string& sort) { EXPECT_EQ(CutCaptions(list), QStringList()) << sort; });
            // The folder's cell, as the list elides it at its width: its start
            // and the end where duplicates differ.
            ASSERT_EQ(list->textElideMode(), Qt::ElideMiddle);
            const QString shown = list->fontMetrics().elidedText(path, list->textElideMode(), list->columnWidth(0) / 2);
            const qsizetype dots = shown.indexOf(QChar(0x2026));
            ASSERT_GT(dots, 0) << "the path is long enough to be cut: " << shown;
            EXPECT_TRUE(path.startsWith(shown.left(dots))) << shown;
            EXPECT_TRUE(path.endsWith(shown.mid(dots + 1)) && dots + 1 < shown.size()) << shown;
            // The room the cell has for its text: the column less the cell's
            // margins and check box.
            const int room =
                list->columnWidth(DuplicateColumn::Folder) - list->CellWidthFor(DuplicateColumn::Folder, QString());
            const QString first = list->fontMetrics().elidedText(copies[0], list->textElideMode(), room);
            EXPECT_NE(first, list->fontMetrics().elidedText(copies[1], list->textElideMode(), room))
                << "both read " << first.toStdString();
            w->close();
        }
    }
}

// File Information opens as the program opens it, from a list beside the
// launcher bar: each title box holds a whole ID3v1 title (30 characters),
// and the window lies on the screen.
TEST_P(ListColumnsTest, FileInformationOpensWithRoomForAWholeTitle) {
    const QString mp3 = WriteFile(work.path(), QStringLiteral("Some Artist - Some Title.mp3"), MakeMp3({}));
    const QString title = QStringLiteral("Shine On You Crazy Diamond Pt2");
    ASSERT_EQ(title.size(), 30);
    for (const QRect& screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        OpenOn<FormDuplicateFinder>(screen)->close();
        auto* info = new FormFileInfo(mp3);
        info->setAttribute(Qt::WA_DeleteOnClose);
        info->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(screen.contains(info->frameGeometry()));
        for (QLineEdit* box : {info->TextID3v1Title, info->TextID3v2Title}) {
            // As a line edit lays its text out: its size hint is 17 "x" wide
            // and its margins.
            const QFontMetrics metrics = box->fontMetrics();
            const int margins = box->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
            EXPECT_GE(box->width(), metrics.horizontalAdvance(title) + margins)
                << box->objectName().toStdString() << " in a window " << info->width() << " wide";
        }
        info->close();
    }
}

TEST_P(ListColumnsTest, StoredColumnWidthsOfTheScanResultsLoadExactlyAsStored) {
    // Widths a user dragged, in whole pixels of twips (15 a pixel): some
    // narrower than their captions, one wide, one hidden.
    const struct {
        int column;
        const char* width;  // "" : stored hidden
    } stored[] = {{0, "1500"}, {1, "300"}, {2, "6000"}, {3, ""}, {8, "450"}};
    for (const auto& s : stored) {
        const QString key = QString::number(s.column + 1);
        SaveOptionSetting(QStringLiteral("ListViewScanResults"), key + "Visible", *s.width != 0, SettingType::Boolean);
        if (*s.width)
            SaveOptionSetting(QStringLiteral("ListViewScanResults"), key + "Width", QString::fromLatin1(s.width),
                              SettingType::String);
    }
    for (const QRect& screen : kScreens) {
        SCOPED_TRACE(ScreenName(screen));
        SetScreenAreaForTesting(screen);
        QTreeView* list = OpenWindow().ListViewScanResults;
        QCoreApplication::processEvents();
        for (const auto& s : stored)
            EXPECT_EQ(ColumnWidthTwips(list, s.column), *s.width ? QString::fromLatin1(s.width).toDouble() : 0.0)
                << "column " << s.column;
    }
}

INSTANTIATE_TEST_SUITE_P(SkinnedAndPlain, ListColumnsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Skinned" : "Plain"; });

}  // namespace
