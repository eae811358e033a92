#pragma once
// Where a window opens, so that every window opens wholly on its screen and
// no window covers another's title bar and menus.
//
// Nothing stored: the launcher bar takes the top-left corner of its screen,
// unless the screen cannot hold the main window (at its smallest) beside or
// below it; then the bar takes the bottom-right corner, so that the main
// window opens above it with its title bar, menus and folder tree clear.
// Every other window goes into the free part of the screen beside the
// launcher bar: to its right, else below it, else to its left, else above
// it; the first side that holds the window at its working width (the width
// from which it shows whole what the user decides by, where it names one)
// wins; where no side does but the screen does, the whole screen (the bar
// gives way to a window over it) rather than a side that would squeeze it;
// else the first side that holds it at its smallest size.  A window of a
// long list (the results of a whole collection, a list of paths), which any
// room serves, goes instead into the largest side that holds it.  A sizable
// window is made narrower or shorter (never below its minimum) to stay
// inside its room, but opens no narrower than its working width where the
// room holds that, and as wide as its ample width (from which no column of
// its list gives way to another) where the room holds that, else as wide as
// the room, and as high as its ample height where the room holds that, else
// as high as the room less its step (a window of a long list grows no wider
// than the room less its step either).  The tool windows each have their
// own step down and to the right of the side's corner, so windows opened
// one after the other do not lie exactly on top of each other.  When no
// side holds the window (a very small screen), the whole screen is used.
//
// A stored place is used as stored while the window lies wholly on the
// screen.  Otherwise a window whose stored size the screen holds is moved
// onto the screen with that size (its left at most the screen's width less
// its own, its top likewise), and when it would then lie under the launcher
// bar it goes beside the bar as above, at that size, where a side holds it.
// A stored place that cannot be kept so (a size stored on a larger screen,
// or no room beside the bar for it) counts for nothing: the window opens
// where a first start on this screen puts it, size and place, rather than
// squeezed into what room is left.  So does the launcher bar's, where the
// bar moved onto the screen leaves no room beside it for the main window
// (at its smallest): the main window would then open over the bar's
// captions.
//
// Everything is in pixels.  A window's frame is its client area plus the
// window manager's decorations; the result is the frame rectangle, whose
// top-left corner is the window's position (QWidget::move) and whose size less
// the decorations is its client size.

#include "foundation/ToolWindows.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

struct WindowPlaceRequest {
    QString name;       // the window's object name
    QSize size;         // the client size it would have
    QSize minimumSize;  // its smallest client size (its size when not sizable)
    QMargins frame;     // the decorations around the client area
    // The height of its title bar, when it draws its own (a frameless window):
    // the cascade steps by a title bar whichever kind the window has.
    int ownTitleBar = 0;
    // The launcher bar only: the smallest client size of the main window,
    // which opens beside the bar (with the same decorations).
    QSize companion;
    // The client width from which the window shows whole what the user
    // decides by (every caption of its list and the column the user decides
    // by); 0 where it names none.
    int workingWidth = 0;
    // The client width from which no column of its list has to give way to
    // another: a window opened at its default size is made up to this wide
    // as far as the room it opens in allows; 0 where it names none (or its
    // size was stored).
    int ampleWidth = 0;
    // The client height a window opened at its default size is made up to,
    // as far as the room it opens in allows less its own step (so windows
    // opened one after the other still show their title bars); 0 where it
    // names none (or its size was stored).
    int ampleHeight = 0;
    // It goes into the largest free part of the screen beside the launcher
    // bar that holds it, rather than the first: a window of a long list,
    // which any room serves.
    bool largestRoom = false;
};

// The launcher bar's object name.
inline const QString& kLauncherWindowName = WindowNames::Integrator;
// The size up to which a window of a long list grows into free room, in
// twips: a core tool window's size on a 1920 x 1080 screen (two thirds of
// its width, half of its height), where the screen is smaller.
constexpr double kLongListWidthTwips = 19200;
constexpr double kLongListHeightTwips = 8100;

// The smallest client area of the main window, in twips, which the launcher
// bar's first place leaves room for where the screen allows.
constexpr double kMainWindowMinWidthTwips = 8000;
constexpr double kMainWindowMinHeightTwips = 5280;

// The frame rectangle for `request` on the available area `screen`, clear of
// `launcherFrame` (the launcher bar's frame, when it is on that screen).
QRect DefaultWindowPlace(const WindowPlaceRequest& request, const QRect& screen,
                         const std::optional<QRect>& launcherFrame);

// The frame rectangle for `request` whose frame was stored at `stored`, with
// the size `request` gives; none where that place cannot be kept (the window
// then opens at its DefaultWindowPlace, with the size it has when nothing is
// stored).
std::optional<QRect> StoredWindowPlace(const WindowPlaceRequest& request, const QPoint& stored, const QRect& screen,
                                       const std::optional<QRect>& launcherFrame);

// The step between the corners of two tool windows opened one after the
// other: one title bar (the frame's, or the window's own) and a little more.
int WindowCascadeStep(const WindowPlaceRequest& request);
