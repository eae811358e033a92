#!/usr/bin/env bash
# Saves the screen as each dialog and box of the program comes up, framed by
# openbox, on Xvfb screens of 1920x1080, 1366x768, 1024x768 and 800x600: the
# framed dialogs' test (tests/placement/framed_dialogs.sh) run with
# SV_DIALOG_SHOTS, skinned and plain, on a first start.
#
#   scripts/screenshot-dialogs.sh [BUILD_DIR] [OUT_DIR]   (defaults: build, BUILD_DIR/dialog-shots)
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-$build/dialog-shots}")
for size in 1920x1080 1366x768 1024x768 800x600; do
    mkdir -p "$out/$size"
    SV_BIN_DIR="$build/bin" SV_DIALOG_SHOTS="$out/$size" \
        "$scripts/../tests/placement/framed_dialogs.sh" "$size" "$build/bin/test_placement" >/dev/null ||
        echo "$size: the framed dialogs' test failed (see its run in the test suite)" >&2
done
echo "screenshots in $out"
