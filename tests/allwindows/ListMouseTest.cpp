// The mouse on each window's results list and on the maker's logo: the right
// button pops up the window's Actions menu, readied for the selected row, at
// the mouse and waits for it to close (only while the list has rows, where
// the window says so); a double click on a selected row opens that row as the
// window does; the logo opens the maker's web site; keys and clicks given
// while the desktop's opener is awaited run nothing.

#include "allwindows/AllWindowsSupport.h"

#include "foundation/DesktopServices.h"
#include "foundation/MessageUi.h"
#include "foundation/WindowProtocol.h"
#include "shell/ui/SkinnedToolWindow.h"
#include "scanning/ui/FileInfoDialog.h"
#include "shell/menus/ui/KeyRouter.h"
#include "support/FakeOpener.h"
#include "support/ModalDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

class ListMouseTest : public AllWindowsTest {
protected:
    QAbstractItemView* ListOf(QWidget* window) {
        auto* host = dynamic_cast<IKeyHost*>(window);
        return host ? qobject_cast<QAbstractItemView*>(host->EditControl()) : nullptr;
    }
    static QPoint RowPoint(QAbstractItemView* list) {
        return list->model()->rowCount() > 0 ? list->visualRect(list->model()->index(0, 1)).center() : QPoint(10, 10);
    }
    static void SelectFirstRow(QAbstractItemView* list) {
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Right-clicks the list; the menu that shows is noted and closed.  Its
    // name, and whether File Information was on, are returned ("" for none).
    struct Popped {
        QString menu;
        bool fileInfoOn = false;
        bool openAfterTheClick = false;
    };
    Popped RightClick(QAbstractItemView* list) {
        Popped popped;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            popped.menu = menu->objectName();
            for (QAction* item : menu->actions())
                if (item->objectName() == QStringLiteral("mnuActionsFileInfo")) popped.fileInfoOn = item->isEnabled();
            menu->hide();
        });
        watch.start(10);
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, RowPoint(list));
        popped.openAfterTheClick = QApplication::activePopupWidget() != nullptr;
        SettleAfter([] { return true; });
        CloseMenus();
        return popped;
    }
};

TEST_F(ListMouseTest, TheRightButtonPopsUpTheReadiedActionsMenuAndADoubleClickOpensTheRow) {
    struct Case {
        QString window;
        const char* fill;     // the button that gives the list rows ("" : it has them)
        bool menuWhileEmpty;  // the window offers its menu on its empty list
        QString opened;       // what a double click opens ("" : nothing)
    };
    const Case cases[] = {
        {WindowNames::ScanningCentre, "", true, QStringLiteral("FormFileInfo")},
        {WindowNames::Coordinator, "BtnSimulate", false, QStringLiteral("FormFileInfo")},
        {WindowNames::PlaylistManager, "BtnRead", true, QStringLiteral("DialogPlaylistEntry")},
        {WindowNames::DuplicateFinder, "BtnFind", false, QString()},
        {WindowNames::EncoderDecoder, "BtnRead", false, QStringLiteral("FormFileInfo")},
    };
    QString opened;
    SetFileInfoDialogDriver([&](FormFileInfo& info) {
        opened = info.objectName();
        info.close();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        QWidget* window = Show(c.window);
        ASSERT_TRUE(window);
        QAbstractItemView* list = ListOf(window);
        ASSERT_TRUE(list);
        if (*c.fill) {
            ASSERT_EQ(list->model()->rowCount(), 0);
            EXPECT_EQ(RightClick(list).menu, c.menuWhileEmpty ? QStringLiteral("mnuActions") : QString());
            window->findChild<QAbstractButton*>(QString::fromLatin1(c.fill))->click();
            Settle();
        }
        ASSERT_GT(list->model()->rowCount(), 0);
        SelectFirstRow(list);
        const Popped popped = RightClick(list);
        EXPECT_EQ(popped.menu, QStringLiteral("mnuActions"));
        EXPECT_TRUE(popped.fileInfoOn);
        // The menu is modal: the click has returned once it was closed.
        EXPECT_FALSE(popped.openAfterTheClick);

        opened.clear();
        SelectFirstRow(list);
        if (c.opened == QStringLiteral("DialogPlaylistEntry"))
            OnNextModal([&](QDialog& dialog) {
                opened = dialog.objectName();
                dialog.close();
            });
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowPoint(list));
        SettleAfter([] { return true; });
        EXPECT_EQ(opened, c.opened);
    }
    SetFileInfoDialogDriver({});
}

TEST_F(ListMouseTest, TheMakersLogoOpensTheMakersWebSite) {
    for (const QString& name : {WindowNames::DuplicateFinder, WindowNames::PlaylistManager}) {
        SCOPED_TRACE(name.toStdString());
        desktop.opened.clear();
        QWidget* window = Show(name);
        ASSERT_TRUE(window);
        QWidget* logo = window->findChild<QWidget*>(QStringLiteral("ImageBrellick"));
        ASSERT_TRUE(logo);
        QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(3, 3));
        SettleAfter([&] { return !desktop.opened.isEmpty(); });
        EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://www.brellick.example/")});
        EXPECT_TRUE(ui.shown.empty()) << Shown();
    }
}

TEST_F(ListMouseTest, WhenNothingCanOpenARowTheSiteOrHelpABoxSaysWhereItIs) {
    const QString cannotOpen =
        "\r\n\r\nNo program could be started to open this. You may open it yourself from the location shown above.";
    const struct {
        QString window;
        const char* fill;  // the button that gives the list rows ("" : it has them)
    } windows[] = {
        {WindowNames::ScanningCentre, ""},         {WindowNames::Coordinator, "BtnSimulate"},
        {WindowNames::PlaylistManager, "BtnRead"}, {WindowNames::DuplicateFinder, "BtnFind"},
        {WindowNames::EncoderDecoder, "BtnRead"},
    };
    desktop.fails = true;
    auto expectOneBox = [&](const QString& title, const QString& prompt) {
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_EQ(ui.shown[0].title, title);
        EXPECT_EQ(ui.shown[0].prompt, prompt);
        EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
        ui.shown.clear();
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window.toStdString());
        auto* window = dynamic_cast<SkinnedMenuToolWindow*>(Show(w.window));
        ASSERT_TRUE(window);
        QAbstractItemView* list = ListOf(window);
        ASSERT_TRUE(list);
        if (*w.fill) {
            window->findChild<QAbstractButton*>(QString::fromLatin1(w.fill))->click();
            Settle();
        }
        ASSERT_GT(list->model()->rowCount(), 0);
        SelectFirstRow(list);
        ui.shown.clear();

        // Play on the selected row: the file's path.
        window->mnuActionsPlay->trigger();
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_TRUE(ui.shown[0].prompt.startsWith(music + "/")) << ui.shown[0].prompt.toStdString();
        EXPECT_TRUE(ui.shown[0].prompt.endsWith(".mp3" + cannotOpen)) << ui.shown[0].prompt.toStdString();
        EXPECT_EQ(ui.shown[0].title, "Cannot Open");
        ui.shown.clear();

        // Help > the maker's web site, and F1: the site's and the page's addresses.
        window->mnuHelp[3]->trigger();
        expectOneBox("Cannot Open", "https://www.brellick.example/" + cannotOpen);
        QTest::keyClick(list, Qt::Key_F1);
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_EQ(ui.shown[0].title, "Online Help Unavailable");
        EXPECT_TRUE(ui.shown[0].prompt.contains(".htm\r\n\r\nThe online Help system was unable to be loaded."))
            << ui.shown[0].prompt.toStdString();
        ui.shown.clear();
    }
    // The maker's logo.
    for (const QString& name : {WindowNames::DuplicateFinder, WindowNames::PlaylistManager}) {
        SCOPED_TRACE(name.toStdString());
        QWidget* logo = Show(name)->findChild<QWidget*>(QStringLiteral("ImageBrellick"));
        ASSERT_TRUE(logo);
        QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(3, 3));
        SettleAfter([&] { return !ui.shown.empty(); });
        expectOneBox("Cannot Open", "https://www.brellick.example/" + cannotOpen);
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// With the desktop's own services and a stand-in opener that answers once
// the test lets it: F1 opens its page once, and neither a second F1 nor a double click
// on a row given while the opener's answer is awaited runs anything, then or
// afterwards; Play on a row likewise.  Keys and clicks come through the
// window, as the window system hands them on.
TEST_F(ListMouseTest, KeysAndClicksGivenWhileTheOpenerAnswersRunNothing) {
    FakeOpener opener;
    opener.Answer("opens");
    IDesktopServices* recording = SetDesktopServices(nullptr);
    // The program waits far longer for the answer than the test takes to
    // give its keys and clicks and let the opener answer (two minutes: a
    // fault that keeps the opener from answering fails here).
    SetOpenerAnswerTimeForTesting(120000);
    const auto restore = qScopeGuard([] { SetOpenerAnswerTimeForTesting(0); });
    int infos = 0;
    SetFileInfoDialogDriver([&](FormFileInfo& info) {
        ++infos;
        info.close();
    });
    auto* window = dynamic_cast<SkinnedMenuToolWindow*>(Show(WindowNames::ScanningCentre));
    ASSERT_TRUE(window);
    QAbstractItemView* list = ListOf(window);
    ASSERT_TRUE(list);
    ASSERT_GT(list->model()->rowCount(), 0);
    SelectFirstRow(list);
    QWindow* handle = window->windowHandle();
    ASSERT_TRUE(handle);
    const QPoint row = list->viewport()->mapTo(window, RowPoint(list));
    // Once the opener has been called (its answer is awaited), a second F1
    // and a double click on the row; then the opener answers.
    int given = 0;
    QTimer meanwhile;
    QObject::connect(&meanwhile, &QTimer::timeout, window, [&] {
        if (opener.calls().size() <= given) return;
        QTest::keyClick(handle, Qt::Key_F1);
        QTest::mouseDClick(handle, Qt::LeftButton, {}, row);
        ++given;
        opener.Release();
    });
    meanwhile.start(10);

    const struct {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"F1", [&] { QTest::keyClick(handle, Qt::Key_F1); }},
        {"Play", [&] { window->mnuActionsPlay->trigger(); }},
    };
    int calls = 0;
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        c.command();
        ++calls;
        EXPECT_EQ(given, calls) << "the keys and clicks came while the answer was awaited";
        // Input held back would come now.
        SettleClicks();
        EXPECT_EQ(opener.calls().size(), calls) << opener.calls().join(' ').toStdString();
        EXPECT_EQ(infos, 0);
        EXPECT_TRUE(ui.shown.empty()) << Shown();
    }
    // The answer in, a double click opens the row again.
    meanwhile.stop();
    QTest::mouseDClick(handle, Qt::LeftButton, {}, row);
    SettleAfter([&] { return infos > 0; });
    EXPECT_EQ(infos, 1);
    SetFileInfoDialogDriver({});
    SetDesktopServices(recording);
}

}  // namespace
