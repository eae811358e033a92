// A window whose stored place says it was minimised loads minimised and is
// shown again at once: its controls stand where its layout puts them, as
// they do for a window that loaded in its normal state.

#include "allwindows/AllWindowsSupport.h"

#include "options/ProgramOptions.h"
#include "foundation/SettingsStore.h"
#include "foundation/WindowProtocol.h"

#include <QApplication>
#include <QResizeEvent>
#include <QWidget>

namespace {

class MinimisedStartTest : public AllWindowsTest {
protected:
    // Every named control of the window with its place, one per line.
    static QStringList Places(const QWidget* window) {
        QStringList places;
        for (const QObject* child : window->children()) {
            const auto* control = qobject_cast<const QWidget*>(child);
            if (!control || control->isWindow() || control->objectName().isEmpty()) continue;
            const QRect r = control->geometry();
            places << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(control->objectName())
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
        }
        return places;
    }
    // The places the window's layout gives its controls at its present size.
    static QStringList LaidOut(QWidget* window) {
        QResizeEvent same(window->size(), window->size());
        QApplication::sendEvent(window, &same);
        Settle();
        return Places(window);
    }
};

TEST_F(MinimisedStartTest, AWindowStoredMinimisedIsLaidOutWhenItShows) {
    for (const bool skins : {true, false}) {
        Options().Preferences.blnUseSkins = skins;
        for (const QString& name : {WindowNames::ScanningCentre, WindowNames::Coordinator, WindowNames::PlaylistManager,
                                    WindowNames::MusicCataloguer, WindowNames::DuplicateFinder,
                                    WindowNames::EncoderDecoder, WindowNames::CDRipper}) {
            SCOPED_TRACE(name.toStdString() + (skins ? ", skinned" : ", plain"));
            CloseToolWindows();
            SaveOptionSetting(QStringLiteral("WindowPositions"), name + QStringLiteral("State"), 1,
                              SettingType::Integer);
            // The main window loads as the program starts, then shows.
            if (name == WindowNames::ScanningCentre) OpenWindow();
            QWidget* w = Show(name);
            ASSERT_TRUE(w);
            Settle();
            EXPECT_FALSE(w->isMinimized());
            const QStringList shown = Places(w);
            EXPECT_EQ(shown, LaidOut(w));
        }
    }
}

}  // namespace
