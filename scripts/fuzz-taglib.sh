#!/usr/bin/env bash
# Builds one of the tag library's libFuzzer targets with clang (fuzzer +
# address and undefined-behaviour sanitizers) and runs it for N seconds
# (default 60):
#   - "parse" (the default): the tag parser, seeded with the fixtures in
#     tests/data/taglib-corpus;
#   - "write": the library's write of a whole file with the oracle of
#     taglib/fuzz/WriteOracle.h (the audio the scan finds and every frame kept,
#     or the file byte-identical), seeded with tests/data/taglib-write-seeds
#     and the parser's corpus.  Its files are written under $TMPDIR (a tmpfs
#     such as /dev/shm keeps the runs fast).
# New inputs go to build-fuzz/corpus (build-fuzz/write-corpus); a crash or an
# input the oracle rejects is written to build-fuzz/ (crash-*): copy it into
# the target's seed folder, where the replay tests run it from then on.
#
# usage: scripts/fuzz-taglib.sh [parse|write] [SECONDS] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
target=parse
case "${1:-}" in
  parse|write) target=$1; shift ;;
esac
seconds="${1:-60}"
shift || true
out=build-fuzz
CXX="${CXX:-clang++}"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -Itaglib/include -Itaglib/src -Icodec)
if [ "$target" = parse ]; then
  mkdir -p "$out/corpus"
  "$CXX" "${flags[@]}" taglib/fuzz/FuzzTagParser.cpp taglib/src/*.cpp -o "$out/fuzz_taglib"
  cd "$out"
  exec ./fuzz_taglib -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=./ "$@" corpus ../tests/data/taglib-corpus
fi
mkdir -p "$out/write-corpus"
"$CXX" "${flags[@]}" taglib/fuzz/FuzzTagWrite.cpp taglib/src/*.cpp -o "$out/fuzz_taglib_write"
cd "$out"
exec ./fuzz_taglib_write -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=./ "$@" write-corpus ../tests/data/taglib-write-seeds ../tests/data/taglib-corpus
