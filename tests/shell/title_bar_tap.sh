#!/bin/bash
# Starts the real program, skinned, under Xvfb with openbox as the window
# manager, and clicks its main window's picture title bar as a touchpad tap
# does (press and release sent together), then as a quick flick (press,
# motion and release sent together).  Neither may leave the window manager
# moving the window after the button is up: the pointer then wanders and the
# window must stay.  A slow drag by the title bar still moves the window.
#
#   title_bar_tap.sh PROGRAM   exit 0 passed, 77 skipped (no Xvfb, openbox
#                              or xdotool), else failed
set -u
program=$1
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/Sonivard" "$home/data"
printf '[Preferences]\r\nSplashScreen=False\r\nUseSkins=True\r\nInitialised=True\r\n' \
    > "$home/config/Sonivard/Sonivard.ini"
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" SV_TAP_PROGRAM="$program"

cat > "$home/inside.sh" <<'INSIDE'
#!/bin/bash
source "$SV_TAP_SCRIPTS/window-of.sh"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
managed=0
for ((i = 0; i < 600; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { managed=1; break; }
    sleep 0.1
done
[ "$managed" = 1 ] || { echo "the window manager did not come up"; kill "$wm" 2>/dev/null; exit 1; }
"$SV_TAP_PROGRAM" &
pid=$!
end() {
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    kill "$wm" 2>/dev/null
}
main=""
for ((i = 0; i < 900; i++)); do
    main=$(window_of FormMP3ScanningCentre)
    # Shown, framed by the window manager.
    [ -n "$main" ] && xwininfo -id "$main" | grep -q "IsViewable" &&
        xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q "=" && break
    main=""
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$main" ] || { echo "the main window did not come up"; end; exit 1; }
place() { xdotool getwindowgeometry "$main" | awk '/Position/ {print $2}'; }
# Waits until the window manager is done placing or moving the window: its
# place the same on ten looks in a row (at most a minute; a window that
# still follows the pointer stays put here, as the pointer does not move).
settled() {
    local last="" same=0 look
    for ((look = 0; look < 600 && same < 10; look++)); do
        local now
        now=$(place)
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
        sleep 0.1
    done
}
settled

# The window stays at $1 for three seconds while the pointer wanders.
stays_at() {
    local at=$1 step
    for ((step = 0; step < 30; step++)); do
        xdotool mousemove $((200 + step * 7)) $((300 + step * 5))
        sleep 0.1
        [ "$(place)" = "$at" ] || { echo "$2: the window follows the pointer ($at, now $(place))"; return 1; }
    done
}

fail=0
eval "$(xdotool getwindowgeometry --shell "$main")"
before=$(place)
xdotool mousemove $((X + 200)) $((Y + 10)) click 1
stays_at "$before" "after a tap" || fail=1
xdotool click 3 key Escape  # ends a move the window manager may have begun

eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 200)) $((Y + 10)) mousedown 1 mousemove $((X + 240)) $((Y + 40)) mouseup 1
settled
stays_at "$(place)" "after a flick" || fail=1
xdotool click 3 key Escape

# A drag with the button held moves the window.
eval "$(xdotool getwindowgeometry --shell "$main")"
before=$(place)
xdotool mousemove $((X + 200)) $((Y + 10)) mousedown 1
moved=0
for ((step = 1; step <= 600 && moved == 0; step++)); do
    xdotool mousemove $((X + 200 + step)) $((Y + 10 + step))
    sleep 0.1
    [ "$(place)" != "$before" ] && moved=1
done
xdotool mouseup 1
[ "$moved" = 1 ] || { echo "a drag by the title bar did not move the window"; fail=1; }
end
exit "$fail"
INSIDE
chmod +x "$home/inside.sh"
export SV_TAP_SCRIPTS
SV_TAP_SCRIPTS=$(cd "$(dirname "$0")/../../scripts" && pwd)

source "$(dirname "$0")/../support/in-xvfb.sh"
if ! in_xvfb 1366x768x24 timeout 150 "$home/inside.sh"; then
    echo "failed"
    exit 1
fi
echo "passed"
