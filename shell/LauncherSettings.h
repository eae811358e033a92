#pragma once
// The launcher bar's state from one run to the next: whether it stays on top.
// Starts at the defaults the window shows on a first run; how a window reads,
// shows and writes such a record, and how a bad entry ends the reading, is
// described in foundation/ControlSettings.h.

#include "foundation/ControlSettings.h"

// Section "Integrator", the launcher bar.
struct IntegratorSettings {
    // "StayOnTop" (integer, default 1): only 1 is on top.
    bool CheckStayOnTop = true;

    void Read();
    void Write() const;
    bool operator==(const IntegratorSettings&) const = default;
};
