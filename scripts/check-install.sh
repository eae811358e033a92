#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that what is installed
# runs on its own: every companion file is in place and in the install
# manifest (the menu entry and the icons among them), no installed file leads
# back to the source or build folder (by their paths, by names spelled from
# one folder to the other, which only name a folder once the build folder lies
# elsewhere, by run paths or links), and, with the prefix moved to another
# folder and the source and build folders hidden, the tag library loads and
# offers its entry point and the installed program starts (offscreen, with a
# temporary home and settings folder), stays up and ends cleanly on SIGTERM.
# A build without debug information (Release, MinSizeRel) has no line tables
# to tell the names of the files compiled into its binaries: all the rest is
# checked, and the check ends as skipped, saying what it left unchecked.
#
#   check-install.sh [BUILD_DIR]     exit 0 passed, 77 skipped in part, else failed
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd -P)
build=$(realpath "${1:-build}")
work=$(mktemp -d)
# Only the end of the check skips: any other exit with the skip code (a
# command that happened to end so) is a failure.
skip=77
skipping=0
finish() {
    local status=$?
    rm -rf "$work"
    if [ "$status" = "$skip" ] && [ "$skipping" != 1 ]; then exit 1; fi
}
trap finish EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

fail=0
need() { [ -e "$prefix/$1" ] || { echo "not installed: $1"; fail=1; }; }
need bin/sonivard
need lib/sonivard/sonivard
need lib/sonivard/libquillmark.so
need include/quillmark/Quillmark.h
need "lib/sonivard/Skins/Fun Blue/Settings.ini"
need "lib/sonivard/Skins/Slate/TitleBar.jpg"
need lib/sonivard/WebHelp
need share/applications/sonivard.desktop
for size in 16 32 48 256; do need "share/icons/hicolor/${size}x${size}/apps/sonivard.png"; done
soname=$(objdump -p "$prefix/lib/sonivard/libquillmark.so" | awk '/SONAME/ {print $2}')
[ "$soname" = libquillmark.so.1 ] || { echo "the tag library's SONAME is '$soname'"; fail=1; }
need "lib/sonivard/$soname"
# Every installed file and link, the program's link in bin/, the menu entry
# and the icons among them, is in the install manifest, so whatever goes by
# it (an uninstall, a package) finds them all.
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
    echo "no install manifest: $manifest"; fail=1
else
    while IFS= read -r -d '' installed; do
        grep -qxF -- "$installed" "$manifest" || { echo "installed but not in the install manifest: ${installed#"$prefix"/}"; fail=1; }
    done < <(find "$prefix" \( -type f -o -type l \) -print0)
fi
# The menu entry: valid, starting the installed program, with the installed
# icon (each picture of its stated size).
entry=$prefix/share/applications/sonivard.desktop
if [ -f "$entry" ]; then
    if ! command -v desktop-file-validate >/dev/null; then
        echo "desktop-file-validate is not installed (scripts/install-deps.sh installs it)"
        fail=1
    elif ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
        echo "the menu entry does not validate:"; echo "$report"; fail=1
    fi
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ "$exec_line" = "\"$prefix/bin/sonivard\" %f" ] || { echo "the menu entry starts '$exec_line'"; fail=1; }
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ "$icon" = sonivard ] || { echo "the menu entry's icon is '$icon'"; fail=1; }
fi
[ ! -d "$prefix/share/icons/hicolor" ] || python3 - "$prefix/share/icons/hicolor" <<'PY' || fail=1
import os, struct, sys
for folder in sorted(os.listdir(sys.argv[1])):
    path = os.path.join(sys.argv[1], folder, "apps", "sonivard.png")
    with open(path, "rb") as f:
        head = f.read(24)
    size = struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None
    if folder != "%dx%d" % (size or (0, 0)):
        print("icon %s is %s" % (path, "%dx%d" % size if size else "no PNG"))
        sys.exit(1)
PY

# Nothing of the build machine's folders is in any installed file, debug
# information included: neither the source folder nor the build folder, as
# configured or as real paths, nor either as seen from the other when
# neither holds the other (generated files and compiler launchers may spell
# paths so).
folders=("$(pwd -P)" "$build")
for key in CMAKE_HOME_DIRECTORY CMAKE_CACHEFILE_DIR; do
    folder=$(sed -n "s/^$key:INTERNAL=//p" "$build/CMakeCache.txt")
    if [ -n "$folder" ]; then folders+=("$folder"); fi
done
for relative in "$(realpath -m --relative-to="$build" "$(pwd -P)")" "$(realpath -m --relative-to="$(pwd -P)" "$build")"; do
    if [[ $relative == ../* && $relative == *[^./]* ]]; then folders+=("$relative"); fi
done
mapfile -t folders < <(printf '%s\n' "${folders[@]}" | sort -u)
for folder in "${folders[@]}"; do
    found=$(grep -rlF -- "$folder" "$prefix" || true)
    [ -z "$found" ] || { echo "installed files hold the path $folder:"; echo "$found"; fail=1; }
done
# What the search cannot see: names spelled from one folder to the other
# (the debug information's file names among them), which name neither folder
# while the build folder lies inside the source folder but would from a build
# folder elsewhere, and run paths, needed libraries and links that lead out of
# the prefix.  scripts/check-install-paths.py says why this one build shows
# what any layout of the two folders would install.
unchecked=0
python3 scripts/check-install-paths.py "$source_dir" "$build" "$prefix" "${folders[@]}" && paths=0 || paths=$?
case $paths in
0) ;;
"$skip") unchecked=1 ;;
*) fail=1 ;;
esac
[ "$fail" = 0 ] || exit 1

# From here on the install is run from another folder than the one it was
# installed to, from a working folder outside the trees, and with the source
# and build folders hidden: each is covered by an empty folder in a mount
# namespace of its own (an unprivileged user namespace).  Where the system
# allows none, or the temporary folder lies inside them, what runs still
# sees them, and the check says so.
mkdir "$work/elsewhere"
mv "$prefix" "$work/elsewhere/sonivard"
prefix=$work/elsewhere/sonivard
cd "$work"
covered=("$source_dir")
case "$build/" in "${covered[0]}"/*) ;; *) covered+=("$build") ;; esac
hidden=()
# shellcheck disable=SC2016
cover='while [ "$1" != -- ]; do mount -t tmpfs -o ro tmpfs "$1" || exit 125; shift; done; shift; exec "$@"'
if case "$work/" in "${covered[0]}"/* | "${covered[1]:-${covered[0]}}"/*) false ;; esac &&
    unshare --user --map-root-user --mount -- sh -c "$cover" sh "${covered[@]}" -- true 2>/dev/null; then
    hidden=(unshare --user --map-root-user --mount -- sh -c "$cover" sh "${covered[@]}" --)
else
    echo "note: the source and build folders could not be hidden (no user namespaces, or $work lies inside them)"
fi

# A sanitizer build's library needs the sanitizer runtime loaded first, and
# python's own leaks are not ours.
preload=
if objdump -p "$prefix/lib/sonivard/libquillmark.so" | grep -q 'NEEDED.*libasan'; then
    preload=$(${CXX:-c++} -print-file-name=libasan.so)
fi
"${hidden[@]}" env LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 python3 - "$prefix/lib/sonivard/libquillmark.so" <<'PY' || exit 1
import ctypes, sys
ctypes.CDLL(sys.argv[1]).DllGetClassObject
PY

# The installed program alone: nothing of the build tree may be found.  It
# is ended by SIGTERM twice: while it is still starting, and once it is up.
unset SV_BIN_DIR
export QT_QPA_PLATFORM=offscreen
# The child is the program only once it has run it: until then it is a fork
# of this shell, which holds this shell's own handler of SIGTERM (that
# handler would run this script's EXIT trap, removing the install, and end
# the fork with 143).
program=$(realpath "$prefix/bin/sonivard")
runs_program() { [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$program" ]; }
catches_term() {
    local mask
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
run_and_end() {
    local after=$1 home=$work/home-$1
    mkdir -p "$home/config" "$home/data" "$home/cache"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
        "${hidden[@]}" "$prefix/bin/sonivard" >"$work/run.log" 2>&1 &
    local pid=$! rc
    # From the moment the program catches SIGTERM (before that the signal's
    # default action would end it), then `after` seconds more.  A loaded
    # machine may take long to start it: the wait is bounded by time, and a
    # program that never catches the signal is reported as such.
    local deadline=$((SECONDS + 90))
    until runs_program "$pid" && catches_term "$pid"; do
        kill -0 "$pid" 2>/dev/null || break
        if ((SECONDS >= deadline)); then
            kill -KILL "$pid"
            wait "$pid" 2>/dev/null || true
            echo "the installed program did not catch SIGTERM within 90 s of its start:"
            cat "$work/run.log"
            return 1
        fi
        sleep 0.05
    done
    sleep "$after"
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" && rc=0 || rc=$?
        echo "the installed program ended by itself (exit $rc):"
        cat "$work/run.log"
        return 1
    fi
    kill -TERM "$pid"
    for ((i = 0; i < 400; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null || true
        echo "the installed program did not end within 40 s of SIGTERM (sent after $after s)"
        return 1
    fi
    wait "$pid" && rc=0 || rc=$?
    [ "$rc" = 0 ] || { echo "the installed program ended with $rc on SIGTERM:"; cat "$work/run.log"; return 1; }
}
run_and_end 0
run_and_end "${SV_INSTALL_CHECK_SECONDS:-4}"
echo "passed: $prefix/bin/sonivard started and ended cleanly"
if [ "$unchecked" = 1 ]; then
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
    echo "skipped in part: this build (${build_type:-no build type}) compiles without debug information, so the"
    echo "names of the files compiled into its binaries were not checked for a spelling that leads from one"
    echo "folder to the other (a Debug or RelWithDebInfo build checks them).  Everything else was checked"
    echo "and passed: the installed files and manifest, the menu entry and icons, the folders' paths and"
    echo "relative names in every installed file, run paths, needed libraries and links, and the moved"
    echo "install with the source and build folders hidden."
    skipping=1
    exit "$skip"
fi
