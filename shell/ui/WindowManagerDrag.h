#pragma once
// The window manager's share in moving and sizing a frameless window by the
// mouse.  Handing a move or resize to it (QWindow::startSystemMove/Resize)
// takes effect only while the button that began it is still down: on X11 the
// window manager takes the pointer when its request arrives, and a request
// that arrives after the release (press, motion and release queued together
// on a busy or fast pointer) leaves it moving the window until the next click.
// So a hand-over first asks the display server whether the left button is
// still down, and a release that reaches the program after a hand-over
// cancels whatever move the window manager may have begun.  Where the
// platform is not X11 the hand-over is Qt's alone and a cancel does nothing.

#include <Qt>

class QWindow;

// Hands a move (`edges` empty) or a resize of `handle` to the window manager.
// False when it offers none or the left button is already up.
bool StartWindowManagerDrag(QWindow* handle, Qt::Edges edges);

// Asks the window manager to end a move or resize of `handle` begun by
// StartWindowManagerDrag; nothing happens when none runs.
void CancelWindowManagerDrag(QWindow* handle);
