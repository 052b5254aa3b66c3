#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# under a virtual X server when there is no display, and with SDL's dummy
# audio driver when there is no sound device. Then the sanitizer stages:
# any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/check-format.sh
jobs=$(nproc)

# Each stage ends with the time it took, and the run with its total.
stage_start=$SECONDS
stage_done() {
  echo "== $1: $((SECONDS - stage_start)) s (total $SECONDS s)"
  stage_start=$SECONDS
}

if ! ls /dev/snd/pcm* >/dev/null 2>&1; then
  export SDL_AUDIODRIVER=dummy
fi
# Runs a command where there is a display, under Xvfb when there is none.
with_display() {
  if [ -z "${DISPLAY:-}" ]; then
    # -noreset: a server that resets when its first client leaves refuses
    # the next connection for a moment.
    xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "$@"
  else
    "$@"
  fi
}

# Line tables are all the debug information a test run needs: a backtrace
# and every sanitizer report still name file, line and inlined function,
# and the compiler spends far less time writing them (-g does not change
# the code, so the frames stay the same).
lines_only=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
cmake -G Ninja -S . -B build/test "${lines_only[@]}" >/dev/null
cmake --build build/test -j "$jobs"
stage_done "plain build"
with_display ctest --test-dir build/test --output-on-failure -j "$jobs"
stage_done "plain tests"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the leak check at the exit of every program (the demo included): a
# report makes that program fail. Static constructors must not read another
# file's statics before those are built. The options the leak check itself
# needs are built into every sanitized program
# (tools/sanitizers/runtime_options.cpp). It is built at -O1, the level
# AddressSanitizer is made for: higher levels can optimise a faulty access
# away, and build slower.
cmake -G Ninja -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DRUK_SANITIZE=address,undefined -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/asan -j "$jobs"
stage_done "ASan build"
export ASAN_OPTIONS=check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
with_display ctest --test-dir build/asan --output-on-failure -j "$jobs" --no-tests=error
stage_done "ASan tests"
# And the whole show, every frame from 0 to 155 s on the capture tool's
# fixed 1/30 s clock, down to the leak check at its exit.
echo "the show under AddressSanitizer and UndefinedBehaviorSanitizer (0 to 155 s)"
with_display build/asan/demos/orvanis/capture/orvanis-capture --until 155 --stats
stage_done "ASan show"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# The entity runtime's tests once more under ThreadSanitizer: the game and
# the main thread must share nothing unordered. Tile sets and samples are
# destroyed on the game thread, so theirs run there too. Mesa's own threads
# are left out (tools/sanitizers/tsan.supp).
cmake -G Ninja -S . -B build/tsan "${lines_only[@]}" -DRUK_SANITIZE=thread -DRUK_BUILD_BENCHMARKS=OFF \
  >/dev/null
cmake --build build/tsan -j "$jobs" --target entity_test ticker_test dict_test tileset_test sample_test \
  orvanis close_window
stage_done "TSan build"
export TSAN_OPTIONS=suppressions=$PWD/tools/sanitizers/tsan.supp
with_display ctest --test-dir build/tsan --output-on-failure -j "$jobs" --no-tests=error \
  -R '^(Entity|Ticker|Dict|TileSet|Sample)'
stage_done "TSan tests"
# And the real program for 20 seconds of its show, on its real clock with
# both threads, closed like a window: a report makes its exit status 66.
echo "the show under ThreadSanitizer (20 s)"
with_display build/tsan/tests/close_window --delay 20 build/tsan/demos/orvanis/orvanis
stage_done "TSan show"
