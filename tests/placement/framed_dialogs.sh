#!/bin/bash
# Runs the framed dialogs' test (test_placement's FramedChild suite) on an
# Xvfb screen of SIZE with openbox as the window manager, once openbox has
# taken the screen.
#
#   framed_dialogs.sh SIZE PROGRAM   exit 0 passed, else failed (a missing
#                                    Xvfb, openbox or xprop fails: the
#                                    set-up installs them)
set -u
size=$1 program=$2
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
export SV_FRAMED_PROGRAM="$program"

inside() {
    openbox --sm-disable >/dev/null 2>&1 &
    local wm=$! managed=0
    for ((i = 0; i < 600; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { managed=1; break; }
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$managed" != 1 ]; then
        echo "the window manager did not come up"
        kill "$wm" 2>/dev/null
        return 1
    fi
    local log rc
    log=$(mktemp)
    QT_QPA_PLATFORM=xcb "$SV_FRAMED_PROGRAM" --gtest_filter='FramedChild.*' 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    # A filter that matched nothing passes too: the test must have run.
    if [ "$rc" = 0 ] && ! grep -q '^\[  PASSED  \] 1 test' "$log"; then
        echo "the framed dialogs' test did not run"
        rc=1
    fi
    rm -f "$log"
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    return "$rc"
}

source "$(dirname "$0")/../support/in-xvfb.sh"
in_xvfb "${size}x24" inside
