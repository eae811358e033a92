// The Playlist Manager's list and the Auto-Tidy Results dialog at the size
// they open with on the screens people have (1920x1080 down to 800x600),
// skinned and plain: the windows lie on the screen, the columns fill their
// lists without sideways scrolling, every caption shows whole, a name that
// is not UTF-8 shows as every list shows it, and a long path keeps its start
// and its end (losing its middle) with the whole path in its tool tip.

#include "playlistwin/PlaylistWinSupport.h"

#include "foundation/NativePath.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/WindowPositions.h"
#include "playlists/PlaylistModel.h"
#include "playlists/ui/AutoTidyResultsDialog.h"
#include "playlists/ui/PlaylistView.h"
#include "scanning/ui/WindowServices.h"
#include "shell/ui/Launcher.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

namespace {

const QRect kScreens[] = {{0, 0, 1920, 1080}, {0, 0, 1366, 768}, {0, 0, 1024, 768}, {0, 0, 800, 600}};

std::string ScreenName(const QRect& screen, bool skins) {
    return std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + (skins ? " skinned" : " plain");
}

const QString kLongFolder =
    QStringLiteral("/media/old disk/Collections/Various Artists/Greatest Hits of the Decade/Disc 2/Bonus Tracks");

// What a list shows of its texts: the columns whose caption does not show
// whole, whether the visible columns fill it without sideways scrolling, and
// the cells whose text is cut other than in its middle or whose tool tip is
// not the whole text.
struct ListCheck {
    QStringList cutCaptions;
    bool fills = false;
    QStringList badCells;
    int cutCells = 0;  // cells too narrow for their text (shown without their middle)
};

ListCheck Check(const QTreeView* list) {
    ListCheck check;
    const QHeaderView* h = list->header();
    const QAbstractItemModel* model = list->model();
    const int headerMargin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int cellMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    int total = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
        total += h->sectionSize(c);
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        if (h->sectionSize(c) < h->fontMetrics().horizontalAdvance(caption) + 2 * headerMargin)
            check.cutCaptions << caption;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            if (index.data(Qt::ToolTipRole).toString() != text) check.badCells << "tool tip of " + text;
            // The text's exact width against the cell's room for text.
            if (QFontMetricsF(list->font()).horizontalAdvance(text) <= h->sectionSize(c) - 2 * cellMargin) continue;
            ++check.cutCells;
            if (list->textElideMode() != Qt::ElideMiddle) check.badCells << "cut at its end: " + text;
        }
    }
    const int room = list->viewport()->width();
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    check.fills = total <= room && total >= room - scrollBar - 4;
    return check;
}

class OpeningSizeTest : public PlaylistWindowTest {
protected:
    void SetUp() override {
        PlaylistWindowTest::SetUp();
        Options().Preferences.blnRetainWindows = false;
    }
    void TearDown() override {
        CloseAll();
        SetScreenAreaForTesting({});
        PlaylistWindowTest::TearDown();
    }
    void CloseAll() {
        CloseManager();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.data() && w->isVisible()) w->close();
        Settle();
    }
    // The launcher bar, the main window and the Playlist Manager opened on
    // `screen` as the program opens them on a first start.
    void OpenOn(const QRect& screen, bool skins) {
        CloseAll();
        Options().Preferences.blnUseSkins = skins;
        DeleteOptionSetting(QStringLiteral("WindowPositions"));
        SetScreenAreaForTesting(screen);
        CloseWindow();
        (new FormIntegrator)->ShowWindow();
        OpenWindow();
        OpenManager();
        QCoreApplication::processEvents();
    }
    // Whether the window's frame lies on `screen`; `where` says where it is.
    static bool OnScreen(const QWidget* w, const QRect& screen, std::string* where) {
        const QRect frame(w->pos(), w->size().grownBy(WindowDecorations(w)));
        *where = std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) +
                 "x" + std::to_string(frame.height());
        return screen.contains(frame);
    }
};

TEST_F(OpeningSizeTest, ThePlaylistListFillsItsWidthAndKeepsTheEndOfALongPath) {
    const QString notUtf8 =
        WriteNamed(music + PathFromNative("/Caf\xE9 Sessions/Live at the Old Opera House, Second Night"),
                   "Caf\xE9 del Mar - Entr\xE9"
                   "e des Artistes (Extended Mix).mp3",
                   MakeMp3({}));
    const QString missing = kLongFolder + QStringLiteral("/Missing Artist - A Song Whose File Has Gone.mp3");
    for (const QRect& screen : kScreens) {
        for (const bool skins : {true, false}) {
            SCOPED_TRACE(ScreenName(screen, skins));
            gPlaylistEntries = {{notUtf8, PathFromNative("Caf\xE9 del Mar"), 1000}, {missing, "Gone", 2000}};
            OpenOn(screen, skins);
            manager->UpdatePlaylistDisplay();
            manager->OptionShow_Click(1);
            QCoreApplication::processEvents();
            std::string where;
            EXPECT_TRUE(OnScreen(manager, screen, &where)) << where;
            const ListCheck check = Check(manager->ListViewPlaylist);
            EXPECT_EQ(check.cutCaptions, QStringList());
            EXPECT_TRUE(check.fills);
            EXPECT_EQ(check.badCells, QStringList());
            // A name that is not UTF-8, as every list shows it.
            EXPECT_EQ(manager->Playlist()->index(0, PlaylistColumn::FileName).data().toString(),
                      PathForDisplay(notUtf8));
            EXPECT_FALSE(manager->Playlist()->isMissing(0));
            // Where the path is cut, its start and its end (the file's name) show.
            const QTreeView* list = manager->ListViewPlaylist;
            const QString shown = list->fontMetrics().elidedText(missing, list->textElideMode(),
                                                                 list->columnWidth(PlaylistColumn::FileName) - 8);
            EXPECT_TRUE(shown.endsWith(QStringLiteral("Has Gone.mp3"))) << shown;
            EXPECT_TRUE(shown.startsWith(QStringLiteral("/media/"))) << shown;
        }
    }
}

TEST_F(OpeningSizeTest, TheAutoTidyResultsOpenAsLargeAsTheirPathsNeedWithinTheScreen) {
    const QString deep = music + PathFromNative("/Caf\xE9 Sessions/Live at the Old Opera House, Second Night/Disc 2");
    const QByteArray name =
        "Caf\xE9 del Mar - Entr\xE9"
        "e des Artistes (Extended Mix).mp3";
    const QString found = WriteNamed(deep, name, MakeMp3({}));
    const QString gone = kLongFolder + QStringLiteral("/Missing Artist - A Song Whose File Has Gone.mp3");
    for (const QRect& screen : kScreens) {
        for (const bool skins : {true, false}) {
            SCOPED_TRACE(ScreenName(screen, skins));
            OpenOn(screen, skins);
            gPlaylistEntries = {{kLongFolder + QLatin1Char('/') + PathFromNative(name), "Moved", 1}, {gone, "Gone", 2}};
            manager->UpdatePlaylistDisplay();
            SetFolderBrowser([&](QWidget*, const QString&) { return music; });
            bool shown = false;
            SetAutoTidyResultsDialogDriver([&](DialogAutoTidyResults& d) {
                shown = true;
                std::string where;
                EXPECT_TRUE(OnScreen(&d, screen, &where)) << where;
                EXPECT_GE(d.width(), 480);
                EXPECT_GE(d.height(), 360);
                for (const QTreeView* list : {d.ListViewFound, d.ListViewUnfound}) {
                    SCOPED_TRACE(list->objectName().toStdString());
                    const ListCheck check = Check(list);
                    EXPECT_EQ(check.cutCaptions, QStringList());
                    EXPECT_TRUE(check.fills);
                    EXPECT_EQ(check.badCells, QStringList());
                    // A large screen gives the dialog the room its texts need.
                    if (screen.width() >= 1920) {
                        EXPECT_EQ(check.cutCells, 0);
                    }
                }
                // Names that are not UTF-8, as every list shows them.
                const QAbstractItemModel* rows = d.ListViewFound->model();
                EXPECT_EQ(rows->index(0, 1).data().toString(), PathForDisplay(PathFromNative(name)));
                EXPECT_EQ(rows->index(0, 2).data().toString(), PathForDisplay(deep));
            });
            ui.answers = {Mb::Yes, Mb::Yes};
            manager->BtnAutoTidy_Click();
            EXPECT_TRUE(shown) << Shown();
            ui.shown.clear();
            EXPECT_EQ(EntryFiles(), QStringList{found});
        }
    }
}

}  // namespace
