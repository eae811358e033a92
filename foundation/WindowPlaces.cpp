#include "foundation/WindowPlaces.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Room left between the launcher bar and a window beside it.
constexpr int kGap = 8;

// The order in which the tool windows step away from the corner: the main
// window (and any window not in the reopen walk) first, then the windows the
// start reopens, in their order.
int CascadeSlot(const QString& name) { return static_cast<int>(ReopenableWindows().indexOf(name)) + 1; }

QSize Grown(const QSize& client, const QMargins& frame) {
    return QSize(client.width() + frame.left() + frame.right(), client.height() + frame.top() + frame.bottom());
}

bool Holds(const QRect& side, const QSize& frameSize) {
    return side.width() >= frameSize.width() && side.height() >= frameSize.height();
}

// Moves `start` back so that `length` ends inside [from, from + room), but
// never before `from`: a window longer than the room starts at its start.
int Within(int start, int length, int from, int room) { return std::max(from, std::min(start, from + room - length)); }

// The free parts of `screen` beside the launcher bar `bar`, in the order
// they are tried: right of the bar, below, left of it and above it.
std::array<QRect, 4> Sides(const QRect& screen, const QRect& bar) {
    return {
        QRect(QPoint(bar.right() + 1 + kGap, screen.top()), screen.bottomRight()),    // right
        QRect(QPoint(screen.left(), bar.bottom() + 1 + kGap), screen.bottomRight()),  // below
        QRect(screen.topLeft(), QPoint(bar.left() - 1 - kGap, screen.bottom())),      // left
        QRect(screen.topLeft(), QPoint(screen.right(), bar.top() - 1 - kGap)),        // above
    };
}

// The free part of `screen` beside the launcher bar `bar` that holds a frame
// of `smallest`: right of the bar, else below, left or above it.
std::optional<QRect> SideBeside(const QRect& screen, const QRect& bar, const QSize& smallest) {
    for (const QRect& side : Sides(screen, bar))
        if (Holds(side, smallest)) return side;
    return std::nullopt;
}

// The largest of the free parts of `screen` beside the launcher bar `bar`
// that hold a frame of `smallest`.
std::optional<QRect> LargestSideBeside(const QRect& screen, const QRect& bar, const QSize& smallest) {
    std::optional<QRect> largest;
    for (const QRect& side : Sides(screen, bar)) {
        const auto area = [](const QRect& r) { return int64_t(r.width()) * r.height(); };
        if (Holds(side, smallest) && (!largest || area(side) > area(*largest))) largest = side;
    }
    return largest;
}

// The side beside `bar` for a window of `smallest` frame that would rather
// be `working` wide: the first side that holds it that wide, else the first
// that holds it at all.
// Where no side holds it that wide but the screen does, none: the window
// takes the whole screen rather than being squeezed beside the bar.
std::optional<QRect> SideFor(const QRect& screen, const QRect& bar, const QSize& smallest, int working) {
    if (working > smallest.width()) {
        if (const auto side = SideBeside(screen, bar, QSize(working, smallest.height()))) return side;
        if (Holds(screen, QSize(working, smallest.height()))) return std::nullopt;
    }
    return SideBeside(screen, bar, smallest);
}

// A client width as the frame's width; 0 stays 0.
int FrameWidth(int clientWidth, const WindowPlaceRequest& request) {
    if (clientWidth <= 0) return 0;
    return clientWidth + request.frame.left() + request.frame.right();
}

// A client height as the frame's height; 0 stays 0.
int FrameHeight(int clientHeight, const WindowPlaceRequest& request) {
    if (clientHeight <= 0) return 0;
    return clientHeight + request.frame.top() + request.frame.bottom();
}

// The frame width from which the window shows whole what the user decides by.
int WorkingFrameWidth(const WindowPlaceRequest& request) { return FrameWidth(request.workingWidth, request); }

// The launcher bar's frame on `screen`, when it lies there.
std::optional<QRect> BarOn(const QRect& screen, const std::optional<QRect>& launcherFrame) {
    if (!launcherFrame || !launcherFrame->intersects(screen)) return std::nullopt;
    return launcherFrame->intersected(screen);
}

// A frame as large as `wanted`, as small as `room` needs, never below
// `smallest`, at the window's own step from the room's corner.
QRect PlaceInRoom(const WindowPlaceRequest& request, const QSize& wanted, const QSize& smallest, const QRect& room) {
    const QSize size(std::max(smallest.width(), std::min(wanted.width(), room.width())),
                     std::max(smallest.height(), std::min(wanted.height(), room.height())));
    const int step = WindowCascadeStep(request) * CascadeSlot(request.name);
    return QRect(Within(room.left() + step, size.width(), room.left(), room.width()),
                 Within(room.top() + step, size.height(), room.top(), room.height()), size.width(), size.height());
}

// The bar's corner: the top-left one, or the bottom-right one where the main
// window fits neither beside nor below a bar in the top-left corner.
QRect LauncherPlace(const WindowPlaceRequest& request, const QSize& bar, const QRect& screen) {
    const QRect topLeft(screen.topLeft(), bar);
    if (request.companion.isEmpty() || SideBeside(screen, topLeft, Grown(request.companion, request.frame)))
        return QRect(Within(screen.left(), bar.width(), screen.left(), screen.width()),
                     Within(screen.top(), bar.height(), screen.top(), screen.height()), bar.width(), bar.height());
    return QRect(Within(screen.right() + 1 - bar.width(), bar.width(), screen.left(), screen.width()),
                 Within(screen.bottom() + 1 - bar.height(), bar.height(), screen.top(), screen.height()), bar.width(),
                 bar.height());
}

}  // namespace

int WindowCascadeStep(const WindowPlaceRequest& request) {
    return std::max({request.frame.top(), request.ownTitleBar, 0}) + kGap + 4;
}

QRect DefaultWindowPlace(const WindowPlaceRequest& request, const QRect& screen,
                         const std::optional<QRect>& launcherFrame) {
    const QSize wanted = Grown(request.size.expandedTo(request.minimumSize), request.frame);
    if (request.name == kLauncherWindowName) return LauncherPlace(request, wanted, screen);

    const QSize smallest = Grown(request.minimumSize, request.frame);
    const int working = WorkingFrameWidth(request);
    QRect room = screen;
    bool free = true;  // no part of the room lies under the bar
    if (const auto bar = BarOn(screen, launcherFrame)) {
        const auto largest = request.largestRoom ? LargestSideBeside(screen, *bar, smallest) : std::nullopt;
        if (largest) room = *largest;
        else if (const auto side = SideFor(screen, *bar, smallest, working)) room = *side;
        free = room != screen;
    }
    // A window of a long list grows into free room only, never over the bar,
    // and leaves its step free on both sides: windows opened one after the
    // other in the same part then all show their corners.
    const bool grows = free || !request.largestRoom;
    const int step = WindowCascadeStep(request) * CascadeSlot(request.name);
    const int widthStep = request.largestRoom ? step : 0;
    const int ample = grows ? std::min(FrameWidth(request.ampleWidth, request), room.width() - widthStep) : 0;
    const int ampleHeight = grows ? std::min(FrameHeight(request.ampleHeight, request), room.height() - step) : 0;
    return PlaceInRoom(request, wanted.expandedTo(QSize(std::max(working, ample), ampleHeight)), smallest, room);
}

std::optional<QRect> StoredWindowPlace(const WindowPlaceRequest& request, const QPoint& stored, const QRect& screen,
                                       const std::optional<QRect>& launcherFrame) {
    const QSize wanted = Grown(request.size.expandedTo(request.minimumSize), request.frame);
    const QRect asStored(stored, wanted);
    if (screen.contains(asStored)) return asStored;
    if (!Holds(screen, wanted)) return std::nullopt;

    // Onto the screen at its stored size.
    const QRect moved(Within(stored.x(), wanted.width(), screen.left(), screen.width()),
                      Within(stored.y(), wanted.height(), screen.top(), screen.height()), wanted.width(),
                      wanted.height());
    // The bar moved onto a screen that has no room beside it for the main
    // window would lie under that window wherever the main window opened:
    // it goes to its first place instead, as the main window does, so its
    // captions stay in reach.
    if (request.name == kLauncherWindowName) {
        if (!request.companion.isEmpty() && !SideBeside(screen, moved, Grown(request.companion, request.frame)))
            return std::nullopt;
        return moved;
    }
    if (const auto bar = BarOn(screen, launcherFrame); bar && moved.intersects(*bar)) {
        if (const auto side = SideBeside(screen, *bar, wanted)) return PlaceInRoom(request, wanted, wanted, *side);
        return std::nullopt;
    }
    return moved;
}
