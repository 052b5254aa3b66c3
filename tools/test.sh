#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# under a virtual X server when there is no display, and with SDL's dummy
# audio driver when there is no sound device. Then the sanitizer stages:
# any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)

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

cmake -G Ninja -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
with_display ctest --test-dir build/test --output-on-failure -j "$jobs"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the leak check at the exit of every program (the demo included): a
# report makes that program fail. Static constructors must not read another
# file's statics before those are built.
cmake -G Ninja -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUK_SANITIZE=address,undefined \
  -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1 \
  with_display ctest --test-dir build/asan --output-on-failure -j "$jobs" --no-tests=error

# The entity runtime's tests once more under ThreadSanitizer: the game and
# the main thread must share nothing unordered. Tile sets and samples are
# destroyed on the game thread, so theirs run there too.
cmake -G Ninja -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUK_SANITIZE=thread \
  -DRUK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target entity_test ticker_test dict_test tileset_test sample_test
with_display ctest --test-dir build/tsan --output-on-failure -j "$jobs" --no-tests=error \
  -R '^(Entity|Ticker|Dict|TileSet|Sample)'
