// Where the program's dialogs and boxes open under a real X server and window
// manager: framed_dialogs.sh runs this suite in Xvfb with openbox on screens
// of 1920x1080, 1366x768, 1024x768 and 800x600 (the offscreen runs of this
// program leave it out: they have no window manager to frame a window).
// Every dialog and box that the program's commands open, skinned and plain,
// on a first start and again from the places they stored, has its title bar
// on the screen once the window manager has framed it, so that it can be
// dragged by it.  The frame is the X server's own account: the window's
// place on the root window and the decorations the window manager says it
// put round it.  With SV_DIALOG_SHOTS naming a folder, the screen is saved
// there as each dialog of the first round comes up framed
// (scripts/screenshot-dialogs.sh).

#include "app/ui/ProgramWindows.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "coordinator/ui/ApplyChangesDialog.h"
#include "coordinator/ui/FileNameTagCoordinator.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolWindows.h"
#include "foundation/WindowProtocol.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ui/QtMessageUi.h"
#include "playlists/ui/AutoTidyResultsDialog.h"
#include "scanning/ui/FileInfoDialog.h"
#include "shell/menus/ui/Menus.h"
#include "shell/start/StartProcedure.h"
#include "shell/start/ui/StartHost.h"
#include "shell/ui/Launcher.h"
#include "support/Mp3Recipes.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <xcb/xcb.h>
#include <gtest/gtest.h>

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

QString NameOf(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

xcb_connection_t* Connection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t FrameExtentsAtom() {
    static const xcb_atom_t atom = [] {
        const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }();
    return atom;
}

// Frees a reply of the X server whatever way its reader leaves.
template <typename Reply>
struct Owned {
    Reply* reply;
    ~Owned() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

struct ServerPlace {
    QRect frame;   // the window manager's frame, title bar included
    QRect client;  // the window inside it
};

// Where the X server has `window` once it is mapped and the window manager
// has framed it; nothing before.
std::optional<ServerPlace> FramedPlace(const QWidget& window) {
    xcb_connection_t* c = Connection();
    if (!c || !window.internalWinId()) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    const Owned<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr)};
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
    const Owned<xcb_get_property_reply_t> extents{
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, FrameExtentsAtom(), XCB_ATOM_CARDINAL, 0, 4), nullptr)};
    if (!extents || xcb_get_property_value_length(extents.reply) != 4 * sizeof(uint32_t)) return std::nullopt;
    const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents.reply));
    const Owned<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr)};
    if (!geometry) return std::nullopt;
    const Owned<xcb_translate_coordinates_reply_t> corner{
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr)};
    if (!corner) return std::nullopt;
    const QRect client(corner->dst_x, corner->dst_y, geometry->width, geometry->height);
    return ServerPlace{client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3])), client};
}

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Whether the title bar of a window framed at `place` lies on the screen
// (the left end of it, where the window is wider than the screen).
bool TitleBarOnScreen(const ServerPlace& place) {
    const QRect screen = Screen();
    const QRect& frame = place.frame;
    const bool across = frame.width() > screen.width()
                            ? frame.left() == screen.left()
                            : frame.left() >= screen.left() && frame.right() <= screen.right();
    return across && frame.top() >= screen.top() && place.client.top() <= screen.bottom();
}

// Every dialog and box that shows: waited for until the window manager has
// framed it (or until it goes again unframed, as the Find dialog that its
// window loads hidden does), its place noted, what the test does inside it
// done, and then closed as its close box (or, for a box without one, Escape)
// would.
class FramedDialogs final : public QObject {
public:
    FramedDialogs() { qApp->installEventFilter(this); }
    ~FramedDialogs() override { qApp->removeEventFilter(this); }
    FramedDialogs(const FramedDialogs&) = delete;
    FramedDialogs& operator=(const FramedDialogs&) = delete;

    // What the test does inside a dialog (by name) before it is closed:
    // opens the dialogs that dialog opens.
    std::map<QString, std::function<void(QDialog&)>> inside;
    std::vector<QString> framed;            // each dialog framed, in order
    std::vector<std::string> titleBarsOff;  // "name at frame" for each whose title bar was off the screen
    // Where the screen is saved as each dialog comes up; none when empty.
    QString shots;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow() &&
            !dialog->windowFlags().testFlag(Qt::FramelessWindowHint))
            QTimer::singleShot(0, dialog, [this, dialog] { Look(dialog); });
        return false;
    }

private:
    // Once the dialog has drawn itself and the X server has what it drew.
    void SaveScreen(QDialog& dialog, const QString& name) const {
        if (!QTest::qWaitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }, 60000))
            return;
        QCoreApplication::processEvents();
        std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
        QDir().mkpath(shots);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(shots).arg(framed.size(), 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file.arg(name))) << Text(file);
    }

    void Look(QPointer<QDialog> dialog) {
        std::optional<ServerPlace> place;
        const bool settled = QTest::qWaitFor(
            [&] {
                if (!dialog || !dialog->isVisible()) return true;
                place = FramedPlace(*dialog);
                return place.has_value();
            },
            60000);
        if (!dialog || !dialog->isVisible()) return;
        const QString name = NameOf(*dialog);
        if (!settled) {
            ADD_FAILURE() << Text(name) << " was never framed";
        } else {
            framed.push_back(name);
            if (!shots.isEmpty()) SaveScreen(*dialog, name);
            const QRect& f = place->frame;
            if (!TitleBarOnScreen(*place))
                titleBarsOff.push_back(Text(name) + " at " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " " +
                                       std::to_string(f.width()) + "x" + std::to_string(f.height()));
        }
        if (const auto act = inside.find(name); act != inside.end()) act->second(*dialog);
        if (dialog) dialog->close();
        if (dialog && dialog->isVisible()) dialog->reject();
    }
};

QWidget* WindowOf(const QString& name) { return dynamic_cast<QWidget*>(WindowRegistry::Find(name)); }

template <typename Window>
Window* ToolWindow(const QString& name) {
    auto* window = dynamic_cast<Window*>(WindowOf(name));
    if (!window) ADD_FAILURE() << "no " << Text(name);
    return window;
}

// The child `name` of type T of the tool window `window`, or a failure.
template <typename T>
T* ChildOf(const QString& window, const QString& name) {
    QWidget* w = WindowOf(window);
    T* child = w ? w->findChild<T*>(name) : nullptr;
    if (!child) ADD_FAILURE() << "no " << Text(name) << " in " << Text(window);
    return child;
}

// The program with fresh settings, started skinned or plain with every tool
// window open, and the real boxes and dialogs (Qt's own file dialogs) in
// place of the scripted ones.
struct ProgramRun {
    explicit ProgramRun(bool skins) {
        RegisterProgramWindows();
        SaveOptionSetting("Preferences", "SplashScreen", false, SettingType::Boolean);
        SaveOptionSetting("Preferences", "RetainWindows", false, SettingType::Boolean);
        SaveOptionSetting("Preferences", "UseSkins", skins, SettingType::Boolean);
        StartHost host;
        Main(host, {});
        bar = FormIntegrator::Instance();
        for (const QString& name : ReopenableWindows()) WindowRegistry::Show(name);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        m_messages = SetMessageUi(&m_messageUi);
        m_dialogs = SetDialogUi(&m_dialogUi);
    }
    ~ProgramRun() {
        SetDialogUi(m_dialogs);
        SetMessageUi(m_messages);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TempHome home;
    ScriptedUi scripted;
    ScopedOptions options;
    FormIntegrator* bar = nullptr;

private:
    QtMessageUi m_messageUi;
    QtDialogUi m_dialogUi;
    IMessageUi* m_messages = nullptr;
    IDialogUi* m_dialogs = nullptr;
};

struct DialogCase {
    const char* name;
    std::function<void(ProgramRun&)> open;
};

// A command that clicks the menu item `item` of the tool window `window`.
std::function<void(ProgramRun&)> Item(const QString& window, const QString& item) {
    return [window, item](ProgramRun&) {
        if (auto* action = ChildOf<QAction>(window, item)) action->trigger();
    };
}

// A command that presses the button `button` of the tool window `window`.
std::function<void(ProgramRun&)> Press(const QString& window, const QString& button) {
    return [window, button](ProgramRun&) {
        if (auto* b = ChildOf<QAbstractButton>(window, button)) b->click();
    };
}

// Each command that opens a dialog or a box, from the launcher bar's menus
// and the tool windows.
const std::vector<DialogCase>& Cases() {
    static const std::vector<DialogCase> cases = {
        {"Options, page 1", [](ProgramRun& p) { p.bar->mnuOptions[1]->trigger(); }},
        {"Options, page 2, Advanced", [](ProgramRun& p) { p.bar->mnuOptions[2]->trigger(); }},
        {"Options, page 3, its font, page and header dialogs", [](ProgramRun& p) { p.bar->mnuOptions[3]->trigger(); }},
        {"Options, page 4, the text header", [](ProgramRun& p) { p.bar->mnuOptions[4]->trigger(); }},
        {"Preferences", [](ProgramRun& p) { p.bar->mnuOptionsPreferences->trigger(); }},
        {"Encoder Decoder Options", [](ProgramRun& p) { p.bar->mnuOptionsEncoderDecoder->trigger(); }},
        {"About", Item(WindowNames::ScanningCentre, QStringLiteral("mnuHelp_%1").arg(HelpItem::About))},
        {"Customise Columns", Item(WindowNames::ScanningCentre, "mnuActionsCustCols")},
        {"Save Scan Results", Item(WindowNames::ScanningCentre, "mnuFileSave")},
        {"File Information",
         [](ProgramRun& p) {
             QFile mp3(p.home.file("framed.mp3"));
             ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
             mp3.write(MakeMp3({}));
             mp3.close();
             DisplayFileInfoDialog(mp3.fileName());
         }},
        {"Save Playlist", Item(WindowNames::PlaylistManager, "mnuFileSave")},
        {"Auto-Tidy", Press(WindowNames::PlaylistManager, "BtnAutoTidy")},
        {"Auto-Tidy results",
         [](ProgramRun&) {
             AutoTidyReport report;
             report.found.push_back({QStringLiteral("A Title"), QStringLiteral("a.mp3"), QStringLiteral("/music/a")});
             DialogAutoTidyResults(report, WindowOf(WindowNames::PlaylistManager)).ShowModal();
         }},
        {"Add Entry and its Browse", Item(WindowNames::PlaylistManager, "mnuActionsAddEntry")},
        {"CD Ripper's Browse", Press(WindowNames::CDRipper, "BtnBrowse")},
        {"Duplicate Finder's Find", Press(WindowNames::DuplicateFinder, "BtnFind")},
        {"Encoder Decoder's Read", Press(WindowNames::EncoderDecoder, "BtnRead")},
        {"Coordinator's Simulate", Press(WindowNames::Coordinator, "BtnSimulate")},
        {"Apply's confirmation",
         [](ProgramRun&) {
             bool deleteFiles = false;
             if (auto* coordinator = ToolWindow<FormFileNameTagCoordinator>(WindowNames::Coordinator))
                 ConfirmApplyChanges(*coordinator, 1, deleteFiles);
         }},
        {"Cataloguer's Find", Item(WindowNames::MusicCataloguer, "mnuEditFind")},
        {"Cataloguer's Font", Item(WindowNames::MusicCataloguer, "mnuEditFont")},
        {"Cataloguer's Save without a file name",
         [](ProgramRun& p) {
             if (auto* name = ChildOf<QLineEdit>(WindowNames::MusicCataloguer, "TextOutputFileName")) name->clear();
             Item(WindowNames::MusicCataloguer, "mnuFileSave")(p);
         }},
    };
    return cases;
}

// The dialogs the dialogs open: every button of the Options dialog's pages
// that opens one, the colour dialog of the font dialog, every Change Font...
// of the HTML header's and the Browse of the playlist entry.
void OpenWhatTheyOpen(FramedDialogs& dialogs) {
    dialogs.inside[QStringLiteral("DialogOptions")] = [](QDialog& options) {
        for (const char* name : {"BtnAdvanced", "BtnChangeFont", "BtnPageProperties", "BtnHeaderHTML", "BtnHeaderText"})
            if (auto* button = options.findChild<QPushButton*>(QString::fromLatin1(name));
                button && button->isVisible())
                button->click();
    };
    dialogs.inside[QStringLiteral("DialogHTMLFont")] = [](QDialog& font) {
        if (QWidget* swatch = font.findChild<QWidget*>(QStringLiteral("PictureColour")))
            QTest::mouseClick(swatch, Qt::LeftButton);
    };
    dialogs.inside[QStringLiteral("DialogHTMLCataloguerHeader")] = [](QDialog& header) {
        int clicked = 0;
        for (QPushButton* button : static_cast<DialogHTMLCataloguerHeader&>(header).BtnChangeFont) {
            if (!button || !button->isEnabled()) continue;
            button->click();
            ++clicked;
        }
        EXPECT_GT(clicked, 0) << "no Change Font... of the HTML header";
    };
    dialogs.inside[QStringLiteral("DialogPlaylistEntry")] = [](QDialog& entry) {
        if (auto* browse = entry.findChild<QPushButton*>(QStringLiteral("BtnBrowse"))) browse->click();
        else ADD_FAILURE() << "no Browse in the playlist entry";
    };
}

}  // namespace

TEST(FramedChild, EveryDialogAndBoxOpensWithItsTitleBarOnTheScreen) {
    ASSERT_NE(Connection(), nullptr) << "runs on an X server only (framed_dialogs.sh)";
    for (const bool skins : {true, false}) {
        SCOPED_TRACE(skins ? "skinned" : "plain");
        ProgramRun program(skins);
        ASSERT_NE(program.bar, nullptr);
        FramedDialogs dialogs;
        OpenWhatTheyOpen(dialogs);
        if (const QString shots = qEnvironmentVariable("SV_DIALOG_SHOTS"); !shots.isEmpty())
            dialogs.shots = shots + (skins ? "/skinned" : "/plain");
        // A first start, then again where each stored its place.
        for (const char* round : {"first start", "stored places"}) {
            SCOPED_TRACE(round);
            for (const DialogCase& c : Cases()) {
                SCOPED_TRACE(c.name);
                const size_t before = dialogs.framed.size();
                c.open(program);
                QCoreApplication::processEvents();
                EXPECT_GT(dialogs.framed.size(), before) << "opened nothing";
            }
            dialogs.shots.clear();
        }
        std::string off;
        for (const std::string& dialog : dialogs.titleBarsOff) off += dialog + "\n";
        EXPECT_TRUE(dialogs.titleBarsOff.empty())
            << "screen " << Screen().width() << "x" << Screen().height() << ", title bar off the screen:\n"
            << off;
    }
}
