#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the whole test suite there with leak detection on.
# Any report from our own code fails the run; the suppression file names only
# libraries of the system that leak by design.  Not part of CI (it is slow):
# run it by hand.  Usage: scripts/test-sanitizers.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${SV_SANITIZER_JOBS:-6}

# Applies to the build too: the skin generator runs during the build.
# intercept_tls_get_addr=0: the runtime of this compiler (GCC 12) takes a
# thread-local block that the loader puts in the heap for a library loaded at
# run time (the JPEG library under Qt's image plugin) and that happens to lie
# 16 bytes past a page boundary for the block of an old C library, reads a
# start and a size from the allocator's bytes in front of it, and the leak
# check at the program's end crashes scanning that range ("Tracer caught
# signal 11").  Without the interception the check still scans those blocks:
# the loader's blocks are reached from each thread's own.
# (tests/sanitizer/ExitLeakCheckTest.cpp puts such a block there.)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:allocator_may_return_null=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0"

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# The sanitizers write the compiled files' names into the program as the
# compiler is given them: the launcher gives them relative to the build
# folder, so nothing installed holds this folder's path.  A launcher named in
# the environment (ccache) runs after it.
launcher="$root/scripts/relative-paths-launcher.sh"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_COMPILER_LAUNCHER="$launcher${CMAKE_C_COMPILER_LAUNCHER:+;$CMAKE_C_COMPILER_LAUNCHER}" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher${CMAKE_CXX_COMPILER_LAUNCHER:+;$CMAKE_CXX_COMPILER_LAUNCHER}" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan -j "$jobs"
cd build-asan
ctest --output-on-failure -j "$jobs" --timeout 900 "$@"
