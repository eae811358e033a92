#!/usr/bin/env bash
# Compares the folder scan with the I/O floor on a warm corpus: scan_bench
# runs the floor (one reader, as a child process) before each of its rounds,
# and prints the medians of both and the scan's ratios to the floor: wall
# time, and CPU time (user and kernel, every thread) per file.
#
# usage: scripts/bench-scan.sh [--busy] [CORPUS] [RUNS]
#   --busy  a busy loop runs on every core meanwhile: the wall ratio of a
#           busy machine
#   CORPUS  folder of MP3 files (default $TMPDIR/corpus20k, else
#           /tmp/corpus20k; made with make_corpus.py beside the floor's source
#           when missing)
#   RUNS    rounds of each (default 9)
# Environment: SCAN_BENCH (default build/bin/scan_bench), IO_FLOOR_SRC (the
# floor's C source, default ../shared/bench/io_floor.c from the project's
# root).
set -euo pipefail
cd "$(dirname "$0")/.."

busy=0
if [[ ${1:-} == --busy ]]; then
    busy=1
    shift
fi
corpus=${1:-${TMPDIR:-/tmp}/corpus20k}
runs=${2:-9}
scan_bench=${SCAN_BENCH:-build/bin/scan_bench}
floor_src=${IO_FLOOR_SRC:-../shared/bench/io_floor.c}
floor_bin=${TMPDIR:-/tmp}/io_floor.$$

if [[ ! -x $scan_bench ]]; then
    echo "no $scan_bench: build first (scripts/build.sh)" >&2
    exit 1
fi
if [[ ! -f $floor_src ]]; then
    echo "no $floor_src: set IO_FLOOR_SRC" >&2
    exit 1
fi
# The program's files (tag library, skins) are those of the build it belongs to.
SV_BIN_DIR=$(realpath "$(dirname "$scan_bench")")
export SV_BIN_DIR
if [[ ! -d $corpus ]]; then
    echo "making the corpus in $corpus ..." >&2
    /usr/bin/python3 "$(dirname "$floor_src")/make_corpus.py" "$corpus" 20000
fi
gcc -O2 "$floor_src" -o "$floor_bin"

loops=()
cleanup() {
    if ((${#loops[@]})); then
        kill "${loops[@]}" 2>/dev/null || true
        wait "${loops[@]}" 2>/dev/null || true
    fi
    rm -f "$floor_bin"
}
trap cleanup EXIT

# Warm the page cache and the directory entries.
"$floor_bin" "$corpus" >/dev/null
"$scan_bench" "$corpus" >/dev/null

if ((busy)); then
    for ((i = 0; i < $(nproc); i++)); do
        (while :; do :; done) &
        loops+=($!)
    done
fi
echo "files: $("$floor_bin" "$corpus" | awk '{ print $1 }')$( ((busy)) && echo ", a busy loop on each of $(nproc) cores")"
"$scan_bench" "$corpus" --rounds "$runs" --floor "$floor_bin" | grep -E '^(medians|ratio)'
