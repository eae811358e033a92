/*
 * Implements the hand-over and the cancel on X11 through the xcb connection Qt already holds.
 * Where Qt reports no X11 connection, StartWindowManagerDrag hands over to Qt without the button
 * check, and CancelWindowManagerDrag returns at once.
 */
#include "shell/ui/WindowManagerDrag.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates its replies with malloc, so each reply is released with std::free when it goes out
// of scope.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The left button as the display server has it now, whatever events are
// still queued; True when it cannot tell.
bool LeftButtonDown(xcb_connection_t* connection, xcb_window_t window) {
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr), &std::free);
    // A failed query yields a null reply and counts as "down", so the hand-over still goes ahead.
    return !pointer || (pointer->mask & XCB_BUTTON_MASK_1) != 0;
}

}  // namespace

bool StartWindowManagerDrag(QWindow* handle, Qt::Edges edges) {
    if (!handle) return false;
    if (xcb_connection_t* connection = X11Connection();
        connection && !LeftButtonDown(connection, xcb_window_t(handle->winId())))
        return false;
    // Empty edges ask for a move; any edge set asks for a resize from those edges.
    return edges ? handle->startSystemResize(edges) : handle->startSystemMove();
}

void CancelWindowManagerDrag(QWindow* handle) {
    xcb_connection_t* connection = X11Connection();
    if (!handle || !connection) return;
    const auto window = xcb_window_t(handle->winId());
    // The atom is interned with only_if_exists set, so a server that lacks it answers
    // XCB_ATOM_NONE and nothing is sent.
    static const char kName[] = "_NET_WM_MOVERESIZE";
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr),
        &std::free);
    // The geometry reply supplies the root window, which the client message must be sent to.
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE || !geometry) return;
    // _NET_WM_MOVERESIZE_CANCEL, from a normal application.
    constexpr uint32_t kCancel = 11;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom->atom;
    message.data.data32[2] = kCancel;
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1;
    // Sent to the root with the substructure masks, as EWMH asks for requests to the window
    // manager; the flush sends it at once.
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}
