#!/bin/bash
# Starts the real program under Xvfb with a volume mounted under /media that
# does not answer: every call into it blocks for ever (StuckVolume.c,
# preloaded), and the last run left a folder on it selected.  The main window
# must show while the program's look at the volume is stuck, and SIGTERM (a
# logout) must end the program, with exit code 0.
#
# The volume is a real mount (a small tmpfs) in a mount namespace of the
# program's own, over a tmpfs of its own on /media, so nothing outside
# changes; that needs root.
#
#   stuck_volume.sh PROGRAM PRELOAD     exit 0 passed, 77 skipped, else failed
set -u
program=$1
preload=$2
command -v Xvfb >/dev/null || { echo "Xvfb is missing: skipped"; exit 77; }
command -v xwininfo >/dev/null && command -v xprop >/dev/null || { echo "x11-utils missing: skipped"; exit 77; }
command -v unshare >/dev/null || { echo "unshare is missing: skipped"; exit 77; }
[ -d /media ] || { echo "no /media to mount over: skipped"; exit 77; }
mount_volume='mount -t tmpfs sv-media /media && mkdir /media/Stuck && mount -t tmpfs -o size=1m sv-stuck /media/Stuck &&
    mkdir /media/Stuck/Music'
if ! unshare --mount --propagation private sh -c "$mount_volume" 2>/dev/null; then
    echo "no mount namespace of its own (needs root): skipped"
    exit 77
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/Sonivard" "$home/data"
printf '[MP3ScanningCentre]\r\nSelectedFolder=/media/Stuck/Music\r\nIncludeSubfolders=1\r\n' \
    > "$home/config/Sonivard/Sonivard.ini"
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export SV_STUCK_PROGRAM="$program" SV_STUCK_PRELOAD="$preload" SV_STUCK_MOUNT="$mount_volume"
export SV_STUCK_MARKS="$home/blocked"
export SV_WINDOW_SCRIPTS
SV_WINDOW_SCRIPTS=$(cd "$(dirname "$0")/../../scripts" && pwd)
# A library preloaded comes before the sanitizer's own, which it allows.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"

cat > "$home/inside.sh" <<'INSIDE'
#!/bin/bash
source "$SV_WINDOW_SCRIPTS/window-of.sh"
# unshare and sh each hand their process over (exec): $! is the program's.
unshare --mount --propagation private sh -c "$SV_STUCK_MOUNT && exec env LD_PRELOAD=\"\$SV_STUCK_PRELOAD\" \
    SV_STUCK_VOLUME=/media/Stuck SV_STUCK_MARK=\"\$SV_STUCK_MARKS\" \"\$SV_STUCK_PROGRAM\"" &
pid=$!
# However this script ends (a bound below, or the timeout around it), the
# program does not outlive it: one stuck for good answers no SIGTERM.
trap 'kill -KILL "$pid" 2>/dev/null' EXIT
trap 'exit 1' TERM INT
# The bounds are for a fault (a window that never comes, an end that never
# does), not a measure of speed.
up=0
SECONDS=0
while ((SECONDS < 120)); do
    look
    if has_window FormMP3ScanningCentre && ! has_window SplashScreen && [ -s "$SV_STUCK_MARKS" ]; then
        up=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
echo "calls that blocked:"
cat "$SV_STUCK_MARKS" 2>/dev/null
kill -TERM "$pid" 2>/dev/null
ended=0
SECONDS=0
while ((SECONDS < 60)); do
    kill -0 "$pid" 2>/dev/null || { ended=1; break; }
    sleep 0.1
done
[ "$ended" = 1 ] || kill -KILL "$pid" 2>/dev/null
wait "$pid"
rc=$?
# Gone and waited for: its number may be another process's from now on.
trap - EXIT
echo "window up=$up ended on SIGTERM=$ended rc=$rc"
[ "$up" = 1 ] && [ "$ended" = 1 ] && [ "$rc" = 0 ]
INSIDE
chmod +x "$home/inside.sh"

source "$(dirname "$0")/../support/in-xvfb.sh"
if ! in_xvfb 1280x900x24 timeout 250 "$home/inside.sh"; then
    echo "the main window did not show, or SIGTERM did not end the program, with a volume that does not answer"
    exit 1
fi
echo "passed"
